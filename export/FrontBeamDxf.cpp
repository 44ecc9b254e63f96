#include "export/FrontBeamDxf.h"

#include "export/DxfExportCommand.h"

#include "geometry/Primitives.h"
#include "platform/PlainText.h"
#include "platform/SafeFileName.h"

#include <QByteArray>
#include <QLocale>
#include <QSaveFile>
#include <QString>

#include <cmath>
#include <initializer_list>

namespace {
// Arc is an outer corner of radius r, Fillet an inner corner of radius R between web and flange;
// the two bend in opposite senses along the outline.
enum class TKind { Line, Arc, Fillet };
// One outline element in section coordinates, before Build moves and turns it: X runs from 0 to b
// across the flanges, Y from 0 to 2 * tf + hv.
struct TRow {
    TKind kind;
    TTocka p1, p2;
};

constexpr double QuarterTurn = 90.0;
constexpr double HalfTurn = 180.0;
// Factor on the bulge of fillets with a radius below ReduceBulgeBelowRadius. The end points stay,
// so the arc becomes flatter: a quarter circle's 0.4142 becomes about 0.29.
constexpr double ReducedBulge = 0.7;
constexpr double ReduceBulgeBelowRadius = 3.0;

// Makes one element per row, in row order. All rows get the same move and quarter turn, so ends
// that meet in the table still meet afterwards.
TArrayOfElements Build(const std::vector<TRow>& rows, const TFrontBeamSection& s, bool filletRadius)
{
    TArrayOfElements out;
    out.reserve(rows.size());
    for (const TRow& row : rows) {
        TElement e;
        e.point1 = row.p1;
        e.point2 = row.p2;
        TranslateSegment(e, TTocka{s.W / 2.0, s.H / 2.0}, 0.0, 0.0);
        RotateSegmentAboutPoint(e, 0.0, 0.0, QuarterTurn);
        // Bulges are worked out from the moved and turned points, the ones that are written. A
        // straight row keeps the element's initial bulge.
        if (row.kind == TKind::Arc) {
            e.bulgeFactor = BulgeFromRadius(e.point1, e.point2, s.r);
        } else if (row.kind == TKind::Fillet) {
            // The outline runs counter-clockwise in section coordinates, where an outer corner
            // turns left and a fillet turns right, hence the opposite sign.
            e.bulgeFactor = -BulgeFromRadius(e.point1, e.point2, s.R);
            // A radius above zero is what makes FrontBeamDxfText treat an element as a fillet that
            // can be reduced and measured. Only the U section asks for it.
            if (filletRadius)
                e.radius = s.R;
        }
        out.push_back(e);
    }
    return out;
}

// Shortest form with up to 15 significant digits and ".".
std::string Num(double v) { return QLocale::c().toString(v, 'g', 15).toStdString(); }

void Block(std::string& out, std::initializer_list<std::string> lines)
{
    std::string b;
    bool first = true;
    for (const std::string& l : lines) {
        if (!first)
            b += "\r\n";
        b += l;
        first = false;
    }
    // Only the end is trimmed: the leading blank of group codes such as " 10" has to survive.
    while (!b.empty() && (b.back() == ' ' || b.back() == '\t' || b.back() == '\r' || b.back() == '\n'))
        b.pop_back();
    out += b;
    out += "\r\n";
}
} // namespace

// The web is centred on the flange width: with b = 100 and tw = 10 its faces lie at X = 45 and 55,
// and with tf = 10 and hv = 80 the section is 100 high. Each row starts where the one before ends,
// and the last ends at the start of the first, so a changed point must be changed in both rows
// that share it.
TArrayOfElements MakeFront_I_BeamElements(const TFrontBeamSection& s)
{
    const double b = s.b, tf = s.tf, hv = s.hv, r = s.r, R = s.R, w2 = s.tw / 2.0, top = 2.0 * tf + hv;
    const double right = b / 2.0 + w2, left = b / 2.0 - w2;
    using K = TKind;
    const std::vector<TRow> rows = {
        {K::Arc, {0, r}, {r, 0}},
        {K::Line, {r, 0}, {b - r, 0}},
        {K::Arc, {b - r, 0}, {b, r}},
        {K::Line, {b, r}, {b, tf - r}},
        {K::Arc, {b, tf - r}, {b - r, tf}},
        {K::Line, {b - r, tf}, {right + R, tf}},
        {K::Fillet, {right + R, tf}, {right, tf + R}},
        {K::Line, {right, tf + R}, {right, tf + hv - R}},
        {K::Fillet, {right, tf + hv - R}, {right + R, tf + hv}},
        {K::Line, {right + R, tf + hv}, {b - r, tf + hv}},
        {K::Arc, {b - r, tf + hv}, {b, tf + hv + r}},
        {K::Line, {b, tf + hv + r}, {b, top - r}},
        {K::Arc, {b, top - r}, {b - r, top}},
        {K::Line, {b - r, top}, {r, top}},
        {K::Arc, {r, top}, {0, top - r}},
        {K::Line, {0, top - r}, {0, tf + hv + r}},
        {K::Arc, {0, tf + hv + r}, {r, tf + hv}},
        {K::Line, {r, tf + hv}, {left - R, tf + hv}},
        {K::Fillet, {left - R, tf + hv}, {left, tf + hv - R}},
        {K::Line, {left, tf + hv - R}, {left, tf + R}},
        {K::Fillet, {left, tf + R}, {left - R, tf}},
        {K::Line, {left - R, tf}, {r, tf}},
        {K::Arc, {r, tf}, {0, tf - r}},
        {K::Line, {0, tf - r}, {0, r}},
    };
    return Build(rows, s, false);
}

TArrayOfElements MakeFront_U_BeamElements(const TFrontBeamSection& s)
{
    // The web lies at the right, from b - tw to b, and the flanges open to the left. Its outer
    // face is the single last row, which leads back to the start of the first.
    const double b = s.b, tf = s.tf, hv = s.hv, r = s.r, R = s.R, tw = s.tw, top = 2.0 * tf + hv;
    using K = TKind;
    const std::vector<TRow> rows = {
        {K::Arc, {b, top - r}, {b - r, top}},
        {K::Line, {b - r, top}, {r, top}},
        {K::Arc, {r, top}, {0, top - r}},
        {K::Line, {0, top - r}, {0, tf + hv + r}},
        {K::Arc, {0, tf + hv + r}, {r, tf + hv}},
        {K::Line, {r, tf + hv}, {b - tw - R, tf + hv}},
        {K::Fillet, {b - tw - R, tf + hv}, {b - tw, tf + hv - R}},
        {K::Line, {b - tw, tf + hv - R}, {b - tw, tf + R}},
        {K::Fillet, {b - tw, tf + R}, {b - tw - R, tf}},
        {K::Line, {b - tw - R, tf}, {r, tf}},
        {K::Arc, {r, tf}, {0, tf - r}},
        {K::Line, {0, tf - r}, {0, r}},
        {K::Arc, {0, r}, {r, 0}},
        {K::Line, {r, 0}, {b - r, 0}},
        {K::Arc, {b - r, 0}, {b, r}},
        {K::Line, {b, r}, {b, top - r}},
    };
    TArrayOfElements out = Build(rows, s, true);
    // Done after the bulges are set: a turn, unlike a mirroring, does not change the sense in
    // which an arc bends.
    RotateSegmentsAboutPoint(out, 0.0, 0.0, HalfTurn);
    return out;
}

// The length along an element, with the bulge being the tangent of a quarter of the arc's angle. A
// quarter circle of radius 10 has chord 14.142 and bulge 0.4142, which gives back radius 10 and
// length 15.708. The sign tells only the side of the arc, so it is dropped; a zero bulge returns
// the chord, as the radius formula would divide by zero.
double BulgeArcLength(const TTocka& p1, const TTocka& p2, double bulge)
{
    const double c = UdaljenostDvajuTocaka(p1.X, p1.Y, p2.X, p2.Y);
    if (bulge == 0.0)
        return c;
    const double b = std::abs(bulge);
    const double radius = c * (b * b + 1.0) / (4.0 * b);
    return radius * 4.0 * std::atan(b);
}

// Returns the whole file text. The values in lengths are overwritten at each element with a
// radius, so afterwards they describe the last such element; without one they stay as the caller
// passed them.
std::string FrontBeamDxfText(const TArrayOfElements& elements, bool reduceArcBulge, TFrontBeamLengths& lengths)
{
    std::string out;
    Block(out, {"999", "Front beam"});
    Block(out, {"0", "SECTION", "2", "HEADER"});
    Block(out, {"9", "$INSUNITS", "70", "4"});
    Block(out, {"9", "$MEASUREMENT", "70", "1"});
    Block(out, {"9", "$ACADVER", "1", "AC1014"});
    // The seed can be fixed, since the file holds one entity with a fixed handle and all handles
    // written here are far lower.
    Block(out, {"9", "$HANDSEED", "5", "FFFF"});
    Block(out, {"0", "ENDSEC"});
    Block(out, {"0", "SECTION", "2", "TABLES"});
    Block(out, {"0", "TABLE", "2", "VPORT", "5", "8", "100", "AcDbSymbolTable", "0", "ENDTAB"});
    Block(out, {"0", "TABLE", "2", "LTYPE", "5", "5", "100", "AcDbSymbolTable"});
    Block(out, {"0", "LTYPE", "5", "14", "100", "AcDbSymbolTableRecord", "100", "AcDbLinetypeTableRecord", "2",
                "BYBLOCK", "70", "0"});
    Block(out, {"0", "LTYPE", "5", "15", "100", "AcDbSymbolTableRecord", "100", "AcDbLinetypeTableRecord", "2",
                "BYLAYER", "70", "0"});
    Block(out, {"0", "ENDTAB"});
    Block(out, {"0", "TABLE", "2", "LAYER", "5", "2", "100", "AcDbSymbolTable", "70", "2"});
    Block(out, {"0", "LAYER", "5", "50", "100", "AcDbSymbolTableRecord", "100", "AcDbLayerTableRecord", "2", "0", "70",
                "0", "6", "CONTINUOUS"});
    Block(out, {"0", "ENDTAB"});
    Block(out, {"0", "TABLE", "2", "STYLE", "5", "3", "100", "AcDbSymbolTable", "70", "1"});
    Block(out, {"0", "STYLE", "5", "11", "100", "AcDbSymbolTableRecord", "100", "AcDbTextStyleTableRecord", "2",
                "STANDARD", "70", "0"});
    Block(out, {"0", "ENDTAB"});
    Block(out, {"0", "TABLE", "2", "VIEW", "5", "6", "100", "AcDbSymbolTable", "70", "0", "0", "ENDTAB"});
    Block(out, {"0", "TABLE", "2", "UCS", "5", "7", "100", "AcDbSymbolTable", "70", "0", "0", "ENDTAB"});
    Block(out, {"0", "TABLE", "2", "APPID", "5", "9", "100", "AcDbSymbolTable", "70", "2"});
    Block(out, {"0", "APPID", "5", "12", "100", "AcDbSymbolTableRecord", "100", "AcDbRegAppTableRecord", "2", "ACAD",
                "70", "0"});
    Block(out, {"0", "ENDTAB"});
    Block(out, {"0", "TABLE", "2", "DIMSTYLE", "5", "A", "100", "AcDbSymbolTable", "70", "1", "0", "ENDTAB"});
    Block(out, {"0", "TABLE", "2", "BLOCK_RECORD", "5", "1", "100", "AcDbSymbolTable", "70", "1"});
    Block(out, {"0", "BLOCK_RECORD", "5", "1F", "100", "AcDbSymbolTableRecord", "100", "AcDbBlockTableRecord", "2",
                "*MODEL_SPACE"});
    Block(out, {"0", "BLOCK_RECORD", "5", "1B", "100", "AcDbSymbolTableRecord", "100", "AcDbBlockTableRecord", "2",
                "*PAPER_SPACE"});
    Block(out, {"0", "ENDTAB"});
    Block(out, {"0", "ENDSEC"});
    Block(out, {"0", "SECTION", "2", "ENTITIES"});
    Block(out, {"0", "LWPOLYLINE", "5", "21", "330", "1D", "100", "AcDbEntity", "8", "0", "100", "AcDbPolyline"});
    // Both ends of each element are written, so a shared corner appears twice and 24 elements give
    // 48 vertices. The count must match the pairs written in the loop below.
    Block(out, {"90", std::to_string(2 * elements.size())});
    Block(out, {"70", "1", "43", "0.0"});

    const size_t n = elements.size();
    for (size_t i = 0; i < n; ++i) {
        const TElement& e = elements[i];
        if (i == 5)
            lengths.reducedInnerFlangeLength =
                UdaljenostDvajuTocaka(e.point1.X, e.point1.Y, e.point2.X, e.point2.Y);
        if (e.radius > 0.0) {
            // The limit itself is not reduced: radius 2.5 gives 0.7, radius 3 gives 1.
            lengths.bulgeReduceFactor = (reduceArcBulge && e.radius < ReduceBulgeBelowRadius) ? ReducedBulge : 1.0;
            // Cleared first, so that a fillet that is not measured does not keep the lengths of
            // the one before.
            lengths.bulgeArcLengthPrev = lengths.bulgeArcLengthMid = lengths.bulgeArcLengthNext = 0.0;
            lengths.bulgeArcLength = 0.0;
            if (e.bulgeFactor != 0.0 && reduceArcBulge) {
                // The neighbours wrap around the closed outline; adding n before subtracting 1
                // keeps the unsigned index from running below zero at i = 0.
                const TElement& prev = elements[(i + n - 1) % n];
                const TElement& next = elements[(i + 1) % n];
                lengths.bulgeArcLengthPrev = BulgeArcLength(prev.point1, prev.point2, prev.bulgeFactor);
                // Only the fillet itself is measured with the reduced bulge, the same one that is
                // written below; its neighbours count with their own.
                lengths.bulgeArcLengthMid =
                    BulgeArcLength(e.point1, e.point2, e.bulgeFactor * lengths.bulgeReduceFactor);
                lengths.bulgeArcLengthNext = BulgeArcLength(next.point1, next.point2, next.bulgeFactor);
                lengths.bulgeArcLength =
                    lengths.bulgeArcLengthPrev + lengths.bulgeArcLengthMid + lengths.bulgeArcLengthNext;
            }
        }
        if (e.bulgeFactor == 0.0) {
            Block(out, {" 10", Num(e.point1.X), " 20", Num(e.point1.Y), " 10", Num(e.point2.X), " 20",
                        Num(e.point2.Y)});
        } else {
            // The factor was set for this very element above, since both places test for a radius
            // above zero.
            const double bulge = e.radius > 0.0 ? e.bulgeFactor * lengths.bulgeReduceFactor : e.bulgeFactor;
            // A bulge belongs to the vertex where its segment starts, so group 42 follows the
            // first point. The second point carries none, which keeps the step to the next element
            // straight.
            Block(out, {" 10", Num(e.point1.X), " 20", Num(e.point1.Y), " 42", Num(bulge), " 10", Num(e.point2.X),
                        " 20", Num(e.point2.Y)});
        }
    }
    Block(out, {"0", "ENDSEC", "0", "EOF"});
    return out;
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error)
{
    // QSaveFile writes to a temporary file and puts it in place of the target on commit, so a
    // failure on the way leaves an existing file as it was. Without the Text flag the CR LF line
    // ends are written unchanged.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString().toStdString();
        return false;
    }
    const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    // Catches a short write as well as the -1 of a failed one.
    if (file.write(bytes) != bytes.size()) {
        error = file.errorString().toStdString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString().toStdString();
        return false;
    }
    return true;
}

void UseTubeLayoutInFrontBeamName(const TNestingSession& session, TFrontBeamNameParts& p)
{
    TTubeNamePieces t;
    // For a layout that is not a tube or pipe, p keeps the values the caller gave it. Otherwise
    // only the texts are replaced; the switches that choose the pieces stay.
    if (!TubeLayoutNamePieces(session, t))
        return;
    p.code = t.code;
    p.width = t.W;
    p.height = t.H;
    p.radius = t.R;
    p.thickness = t.T;
    p.layoutValue = t.LRV;
}

// Joins the pieces that are switched on, in a fixed order: code "PIPE" and width 60 alone give
// "PIPE W60 " before cleaning. An empty layout value is skipped even when its switch is on, so no
// bare "LRV" appears.
std::string FrontBeamCustomName(const TFrontBeamNameParts& p)
{
    std::string name;
    if (p.withCode)
        name += p.code + " ";
    if (p.withWidth)
        name += "W" + p.width + " ";
    if (p.withHeight)
        name += "H" + p.height + " ";
    if (p.withRadius)
        name += "R" + p.radius + " ";
    if (p.withLayoutValue && !p.layoutValue.empty())
        name += "LRV" + p.layoutValue;
    if (p.withThickness)
        name += "T" + p.thickness + " ";
    return CleanNamePart(name);
}

std::string FrontBeamTargetPath(std::string_view chosen)
{
    std::string path(TrimSpaces(chosen));
    // Takes off repeated extensions, so that "front.dxf.dxf" becomes "front" after two rounds and
    // the result is "front.dxf". The loop ends once a round changes nothing, or after six.
    for (int k = 0; k < 6; ++k) {
        std::string stripped = StripNameExtension(path, ".dxf");
        if (stripped == path)
            break;
        path = std::move(stripped);
    }
    return path + ".dxf";
}

/*
 * Turns section contours, toolpath points and profile sizes into coloured lines, quads, points and
 * labels appended to the caller's TDrawList3D. A section supplies X and Y, and the body builders
 * sweep it along Z between -length/2 and +length/2, with further outlines at the cutting line.
 * Point i of a contour is paired with elements[i], whose type and startIndex decide whether the
 * segment to point i + 1 counts as a face, which colour it takes and where lengthwise lines run.
 * The ruler builders share one tick count, one colour classification and one label format, so
 * lines, labels and grid agree on positions. Nothing is kept between calls; the body, tube and
 * ruler builders test their sizes before appending, so rejected input leaves the list as it was.
 */
#include "simulation/FrontProfileDrawing.h"

#include "platform/PlainText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace simulation {

using toolpaths::TToolpathOrderSHAPED;
using toolpaths::TToolpathsCollection;
using namespace frontcolours;

namespace {

// NaN fails the comparison and infinity fails isfinite, so callers can divide by or count with the
// value afterwards.
bool PositiveFinite(double v) { return v > 0.0 && std::isfinite(v); }

// The bounds test lets callers walk the contour points even when there are fewer elements than
// points; a point without an element matches no kind.
bool IsElement(const TFrontBeamElementsArray& elements, size_t i, const char* kind)
{
    return i < elements.size() && elements[i].elementType == kind;
}

// The filled quadrilateral between section points a and b from z0 to z1, in the order
// (a, z0), (b, z0), (b, z1), (a, z1).
void AppendFace(TDrawList3D& out, const TTocka& a, const TTocka& b, double z0, double z1)
{
    out.Vertex(a.X, a.Y, z0);
    out.Vertex(b.X, b.Y, z0);
    out.Vertex(b.X, b.Y, z1);
    out.Vertex(a.X, a.Y, z1);
}

void AppendPolyline(TDrawList3D& out, const TockePatternsLayouts& points, double z, TDrawColour colour)
{
    out.Begin(TPrimitive::LineStrip, colour, 1.0);
    for (const TTocka& p : points)
        out.Vertex(p.X, p.Y, z);
    out.EndAtLeast(2);
}

// Lines from z0 to z1 through the points that keep(i) selects.
template <class Keep>
void AppendLongitudinals(TDrawList3D& out, const TockePatternsLayouts& points, double z0, double z1,
                         TDrawColour colour, Keep keep)
{
    out.Begin(TPrimitive::Lines, colour, 1.0);
    for (size_t i = 0; i < points.size(); ++i)
        if (keep(i)) {
            out.Vertex(points[i].X, points[i].Y, z0);
            out.Vertex(points[i].X, points[i].Y, z1);
        }
    out.EndAtLeast(2);
}

// The outlines at +L/2 and Zc with the longitudinal lines through every line point and every
// fifth arc point (the rectangular tube's drawing, and with the -L/2 outline the profile's).
void AppendOutlines(TDrawList3D& out, const TockePatternsLayouts& points, const TFrontBeamElementsArray& elements,
                    double half, double zc, bool backOutline)
{
    AppendPolyline(out, points, half, Outline);
    if (backOutline)
        AppendPolyline(out, points, -half, Outline);
    AppendPolyline(out, points, zc, Outline);
    // The arc test uses the index in the whole contour, not the position inside the arc. An arc
    // covering points 7 to 14 therefore gets a single line, at point 10, and a short arc between
    // two multiples of 5 gets none.
    AppendLongitudinals(out, points, half, zc, Outline, [&](size_t i) {
        return IsElement(elements, i, "LINE") || (IsElement(elements, i, "ARC") && i % 5 == 0);
    });
}

// The number of ruler ticks 0, 5, 10, ... up to size + 0.001 (0 when the ruler is too long).
size_t TickCount(double size, double step = 5.0)
{
    // The 0.001 allowance keeps the last tick when a size falls just short through rounding:
    // 9.9995 gives floor(10.0005 / 5) + 1 = 3 ticks, at 0, 5 and 10, while 12 also gives 3.
    const double n = std::floor((size + 0.001) / step) + 1.0;
    // The range is tested while n is still a double, because converting an oversized or NaN value
    // to size_t is undefined. Callers treat 0 as a signal to draw nothing.
    return n > 0.0 && n <= MaxRulerTicks ? static_cast<size_t>(n) : 0;
}

} // namespace

// The face number is the caller's running count of drawn faces, not an element index. The type is
// compared exactly as passed, so anything other than "I" or "U" is grey throughout.
TDrawColour FrontFaceColour(const std::string& profileType, bool oddPart, int face)
{
    // Per row: "I" even, "I" odd, "U" even, "U" odd.
    const auto pick = [&](TDrawColour iEven, TDrawColour iOdd, TDrawColour uEven, TDrawColour uOdd) {
        if (profileType == "I")
            return oddPart ? iOdd : iEven;
        if (profileType == "U")
            return oddPart ? uOdd : uEven;
        return Grey;
    };
    // Odd faces above 3 have no case and come out grey for both types, as do faces beyond 22.
    switch (face) {
    case 0: return pick(Blue, Violet, Violet, Blue);
    case 1:
    case 3: return pick(Blue, Violet, Grey, Grey);
    case 2: return pick(Blue, Violet, Yellow, Yellow);
    case 4: return pick(Blue, Violet, Blue, Violet);
    case 6: return pick(Yellow, Yellow, Blue, Violet);
    case 8: return pick(Violet, Blue, Blue, Violet);
    case 10: return pick(Violet, Blue, Brown, Brown);
    case 12:
    case 14: return pick(Violet, Blue, Violet, Blue);
    case 16: return pick(Violet, Blue, Grey, Grey);
    case 18: return pick(Brown, Brown, Grey, Grey);
    case 20:
    case 22: return pick(Blue, Violet, Grey, Grey);
    default: return Grey;
    }
}

// An empty result tells the caller to keep the colour it already has. It occurs only for even
// parts outside faces 0 to 3; odd parts get grey there.
std::optional<TDrawColour> TubeFaceColour(int face, bool oddPart)
{
    switch (face) {
    case 0: return oddPart ? Violet : Blue;
    case 1: return Yellow;
    case 2: return oddPart ? Blue : Violet;
    case 3: return Brown;
    default: return oddPart ? std::optional<TDrawColour>(Grey) : std::nullopt;
    }
}

void BuildFrontProfileBody(TDrawList3D& out, const TockePatternsLayouts& section,
                           const TFrontBeamElementsArray& elements, const std::string& profileType,
                           const TFrontSweep& sweep)
{
    if (section.empty() || !std::isfinite(sweep.length))
        return;
    const double half = sweep.length / 2;
    int face = 0;
    for (size_t i = 0; i < elements.size(); ++i) {
        // Skipped elements do not advance the face counter, so colours follow the sequence of real
        // faces. The second test also protects the read of section[i + 1] below.
        if (elements[i].startIndex == 0 || i + 1 >= section.size())
            continue;
        const TDrawColour colour = FrontFaceColour(profileType, sweep.oddPart, face++);
        // Transparency drops only the filled faces; the outlines after the loop are still added.
        if (sweep.transparent)
            continue;
        out.Join(TPrimitive::Quads, colour, 1.0);
        AppendFace(out, section[i], section[i + 1], -half, half);
    }
    if (profileType == "I" || profileType == "U")
        AppendOutlines(out, section, elements, half, sweep.cuttingLineZ, true);
}

void BuildFrontTubeInner(TDrawList3D& out, const TockePatternsLayouts& points, const TFrontBeamElementsArray& elements,
                         const std::string& tubeType, const TFrontSweep& sweep)
{
    if (points.empty() || !std::isfinite(sweep.length))
        return;
    const double half = sweep.length / 2, zc = sweep.cuttingLineZ;
    const bool rect = tubeType == "Rect.Tube", pipe = tubeType == "Pipe";
    // The colour a face is filled in; none: whatever colour is current when it is drawn.
    std::optional<TDrawColour> colour;
    int face = 0;
    for (size_t i = 0; i + 1 < elements.size() && i + 1 < points.size(); ++i) {
        if (rect) {
            // Only straight elements with a positive startIndex use up a face number. On an even
            // part four such faces give blue, yellow, violet and brown; a fifth gets no colour
            // from TubeFaceColour and keeps what came before, which is grey if an arc lies
            // between.
            if (elements[i].elementType == "LINE" && elements[i].startIndex > 0) {
                if (const std::optional<TDrawColour> c = TubeFaceColour(face++, sweep.oddPart))
                    colour = c;
            } else {
                colour = Grey;
            }
        } else if (pipe && elements[i].elementType == "ARC") {
            // Once the first arc has set this colour it stays for the remaining segments,
            // including straight ones. Segments ahead of the first arc have no colour yet.
            colour = PipeFace;
        }
        if (sweep.transparent)
            continue;
        // The uncoloured branch is reached by a pipe before its first arc and by tube types that
        // are neither "Rect.Tube" nor "Pipe". Rectangular tubes always have a colour from their
        // first segment.
        if (colour)
            out.Join(TPrimitive::Quads, *colour, 1.0);
        else
            out.Begin(TPrimitive::Quads, TDrawColour{}, 1.0, /*setsColour=*/false);
        AppendFace(out, points[i], points[i + 1], -half, half);
    }
    const size_t n = points.size();
    if (rect) {
        AppendOutlines(out, points, elements, half, zc, false);
    } else if (pipe) {
        AppendPolyline(out, points, half, Outline);
        AppendPolyline(out, points, zc, Outline);
        // These lines run from the cutting line to the -length/2 end, whereas the rectangular
        // tube's run from +length/2 to the cutting line.
        AppendLongitudinals(out, points, zc, -half, Outline, [&](size_t i) {
            // For an index inside the contour, i + 2 > n holds only for the last point. Written as
            // an addition it avoids n - 2, which would wrap around for a contour of one point.
            return IsElement(elements, i, "ARC") && (i % 20 == 0 || i + 2 > n);
        });
    }
}

// Two integer divisions thin the contour to roughly 32 points: n = 100 gives 25 / 8 = 3, n = 640
// gives 20, and n = 31 gives 0, raised to 1 so that the modulo in the caller never divides by
// zero.
int PipeOuterStep(size_t n) { return std::max<int>(1, static_cast<int>(n / 4 / 8)); }

// Adds lines only, no filled faces, so sweep.transparent and sweep.oddPart have no effect here.
void BuildFrontTubeOuter(TDrawList3D& out, const TockePatternsLayouts& points, const TFrontBeamElementsArray& elements,
                         const std::string& tubeType, const TFrontSweep& sweep)
{
    if (points.empty() || !std::isfinite(sweep.length))
        return;
    const double half = sweep.length / 2, zc = sweep.cuttingLineZ;
    if (tubeType == "Rect.Tube") {
        AppendOutlines(out, points, elements, half, zc, false);
        return;
    }
    if (tubeType != "Pipe")
        return;
    // A contour of fewer than 32 points would give a step of 0; it is drawn through every point.
    const size_t n = points.size(), s = static_cast<size_t>(PipeOuterStep(n));
    TockePatternsLayouts selected;
    // Holds the original contour index of each selected point. The element lookup below needs it,
    // because position k in the thinned list no longer matches elements[k].
    std::vector<size_t> index;
    for (size_t i = 0; i < n; ++i)
        if (i == 0 || i % s == 0 || i + 2 > n) {
            selected.push_back(points[i]);
            index.push_back(i);
        }
    AppendPolyline(out, selected, half, PipeOutline);
    AppendPolyline(out, selected, zc, PipeOutline);
    out.Begin(TPrimitive::Lines, PipeOutline, 1.0);
    for (size_t k = 0; k < selected.size(); ++k)
        if (IsElement(elements, index[k], "LINE") || IsElement(elements, index[k], "ARC")) {
            out.Vertex(selected[k].X, selected[k].Y, half);
            out.Vertex(selected[k].X, selected[k].Y, zc);
        }
    out.EndAtLeast(2);
}

// The position in the collection is the part number. With currentPart = 2, parts 0 and 1 take the
// finished colour, and part 2 onwards takes the transparent or solid one.
void BuildFrontToolpaths(TDrawList3D& out, const TToolpathsCollection& collection, int currentPart, bool transparent,
                         const std::vector<bool>& convertedToL)
{
    using K = TToolpathOrderSHAPED;
    for (size_t a = 0; a < collection.size(); ++a) {
        // The index is cast to int rather than currentPart to an unsigned type, so a negative
        // currentPart marks no part as done instead of all of them.
        const TDrawColour colour = static_cast<int>(a) < currentPart ? PathDone
                                   : transparent                     ? PathTransparent
                                                                     : PathSolid;
        // A flag list shorter than the collection is allowed; parts past its end count as not
        // converted.
        const bool lProfile = a < convertedToL.size() && convertedToL[a];
        for (const toolpaths::TToolpathsArray& path : collection[a]) {
            const K kind = path.toolpathOrderSHAPED;
            // The null test must come first, as the point list is optional, and a strip needs two
            // points to show a line.
            if (!path.finalToolpathsPoints || path.finalToolpathsPoints->size() < 2)
                continue;
            if (kind == K::toCONTROL_U || kind == K::toCONTROL_V || kind == K::toCONTROL_O)
                continue;
            if (lProfile && (kind == K::toInitial_U || kind == K::toFinal_U || kind == K::toBO_U))
                continue;
            out.Begin(TPrimitive::LineStrip, colour, 2.0);
            for (const toolpaths::TPoint3D& p : *path.finalToolpathsPoints)
                out.Vertex(p.X, p.Y, p.Z);
        }
    }
}

// Works on the denser point lists, not the final ones that BuildFrontToolpaths draws, and only for
// the initial and final path kinds.
void BuildSlowDownMarks(TDrawList3D& out, const TToolpathsCollection& collection, int currentPart)
{
    using K = TToolpathOrderSHAPED;
    const auto nonZero = [](const toolpaths::TPoint3D& p) { return p.X != 0.0 && p.Y != 0.0 && p.Z != 0.0; };
    for (size_t a = 0; a < collection.size(); ++a) {
        const TDrawColour colour = static_cast<int>(a) == currentPart ? SlowDownCurrent : SlowDownOther;
        for (const toolpaths::TToolpathsArray& path : collection[a]) {
            const K kind = path.toolpathOrderSHAPED;
            if (kind != K::toInitial_U && kind != K::toInitial_V && kind != K::toInitial_O && kind != K::toFinal_U
                && kind != K::toFinal_V && kind != K::toFinal_O)
                continue;
            if (!path.denserToolpathsPoints || path.denserToolpathsPoints->empty())
                continue;
            const toolpaths::TPointList3D& pts = *path.denserToolpathsPoints;
            // A mark needs a following point, so the last point never gets one and a single-point
            // path gives none. The bound is j + 1 < size because size - 1 would wrap on an empty
            // list. A point at Z = 20 yields two dots, at 21 and 19.
            for (size_t j = 0; j + 1 < pts.size(); ++j)
                if (nonZero(pts[j]) && nonZero(pts[j + 1])) {
                    out.Join(TPrimitive::Points, colour, 2.0);
                    out.Vertex(pts[j].X, pts[j].Y, pts[j].Z + 1);
                    out.Vertex(pts[j].X, pts[j].Y, pts[j].Z - 1);
                }
        }
    }
}

bool IsMajorRulerTick(double value)
{
    // The tolerance applies after dividing by 50, so it amounts to 0.05 in the value: 50.04 is
    // major, 50.06 is not. Zero is major too.
    return std::fabs(value / 50 - std::nearbyint(value / 50)) < 0.001;
}

namespace {

// The class of a tick value by r = Round(v): 0, a multiple of 50, of 20, of 10, or other.
enum class TTickClass { Zero, Fifty, Twenty, Ten, Other };

// The tests run from the coarsest class down, and the order decides the result: 100 divides by 50,
// 20 and 10 but must be Fifty, 40 is Twenty, 30 is Ten and 25 is Other.
TTickClass TickClassOf(double value)
{
    const double r = std::nearbyint(value);
    if (r == 0.0)
        return TTickClass::Zero;
    if (std::fmod(r, 50.0) == 0.0)
        return TTickClass::Fifty;
    if (std::fmod(r, 20.0) == 0.0)
        return TTickClass::Twenty;
    if (std::fmod(r, 10.0) == 0.0)
        return TTickClass::Ten;
    return TTickClass::Other;
}

} // namespace

TDrawColour SetRulerTickColor(double value)
{
    switch (TickClassOf(value)) {
    case TTickClass::Zero: return {0.01, 0.12, 0.03};
    case TTickClass::Fifty: return {0.02, 0.25, 0.07};
    case TTickClass::Twenty: return {0, 0, 0};
    case TTickClass::Ten: return {0.1, 0.65, 0.25};
    case TTickClass::Other: break;
    }
    return {0.35, 0.9, 0.5};
}

// Index 1 selects one palette and any other index the second; multiples of 20 that are not
// multiples of 50 are black in both.
TDrawColour SetFlangeRulerTickColor(double value, int flangeIndex)
{
    const bool o = flangeIndex == 1;
    switch (TickClassOf(value)) {
    case TTickClass::Zero: return o ? TDrawColour{0.15, 0.01, 0.12} : TDrawColour{0.01, 0.05, 0.2};
    case TTickClass::Fifty: return o ? TDrawColour{0.3, 0.03, 0.25} : TDrawColour{0.03, 0.12, 0.35};
    case TTickClass::Twenty: return {0, 0, 0};
    case TTickClass::Ten: return o ? TDrawColour{0.75, 0.15, 0.6} : TDrawColour{0.2, 0.45, 0.85};
    case TTickClass::Other: break;
    }
    return o ? TDrawColour{1, 0.5, 0.9} : TDrawColour{0.25, 0.7, 0.7};
}

std::string RulerLabel(double value)
{
    char text[48];
    // No decimal point and no grouping, so the locale plays no part.
    std::snprintf(text, sizeof text, "%.0f", value);
    return std::string(text) + "          ";
}

// The ruler is centred on (AX, AZ) in a plane of constant Y. Distances count from the +L/2 and
// +H/2 edges downwards, so with L = 1000 the tick labelled 50 lies at AZ + 450.
void BuildProfileRulerV(TDrawList3D& out, const simulation3d::TProfileLayoutParameters& record, double thicknessWeb,
                        double frameProfileWidth, double AY, double AX, double AZ)
{
    const double H = record.profileHeight, L = record.profileLength;
    if (!PositiveFinite(H) || !PositiveFinite(L))
        return;
    const size_t lengthTicks = TickCount(L), heightTicks = TickCount(H);
    if (lengthTicks == 0 || heightTicks == 0)
        return;
    // The type is normalised before comparison here, unlike in the body builders, which compare it
    // as given. For "I" and "U" the passed AY is replaced; other types keep it.
    const std::string type = UpperAscii(TrimControl(record.profileType));
    if (type == "I")
        AY = thicknessWeb / 2;
    else if (type == "U")
        AY = frameProfileWidth / 2;

    out.Begin(TPrimitive::Lines, {0.01, 0.12, 0.03}, 1.0);
    out.Vertex(AX, AY, AZ + L / 2);
    out.Vertex(AX, AY, AZ - L / 2);
    out.Vertex(AX + H / 2, AY, AZ);
    out.Vertex(AX - H / 2, AY, AZ);

    for (size_t k = 0; k < lengthTicks; ++k) {
        const double t = 5.0 * static_cast<double>(k), z = AZ + L / 2 - t;
        const bool major = IsMajorRulerTick(t);
        // Tick lines cross the whole profile and stick out on both sides, by 50 for labelled ticks
        // and 5 for the rest: with H = 200 they reach 150 or 105 from the centre.
        const double e = H / 2 + (major ? 50 : 5);
        const TDrawColour colour = SetRulerTickColor(t);
        out.Begin(TPrimitive::Lines, colour, 1.0);
        out.Vertex(AX - e, AY, z);
        out.Vertex(AX + e, AY, z);
        if (major)
            out.Text(AX, AY, z, RulerLabel(t), colour);
    }
    for (size_t k = 0; k < heightTicks; ++k) {
        const double u = 5.0 * static_cast<double>(k), x = AX + H / 2 - u;
        const bool major = IsMajorRulerTick(u);
        const double e = L / 2 + (major ? 50 : 5);
        const TDrawColour colour = SetRulerTickColor(u);
        out.Begin(TPrimitive::Lines, colour, 1.0);
        out.Vertex(x, AY, AZ - e);
        out.Vertex(x, AY, AZ + e);
        // A height label at the centre is moved by 1 in X, because the length label for L/2, when
        // that is a major tick, sits at exactly (AX, AY, AZ).
        if (major)
            out.Text(std::fabs(x - AX) < 0.1 ? x + 1 : x, AY, AZ, RulerLabel(u), colour);
    }
    // The product grows much faster than either tick count, so the grid has its own limit. It is
    // formed in double to avoid integer wrap-around, and exceeding it leaves the ticks and labels
    // already added in place.
    if (static_cast<double>(lengthTicks) * static_cast<double>(heightTicks) > MaxRulerGridLines)
        return;
    const double y0 = AY + 0.05;
    out.Begin(TPrimitive::Lines, {0, 1, 0.25}, 1.0);
    for (size_t i = 0; i < heightTicks; ++i)
        for (size_t k = 0; k < lengthTicks; ++k) {
            const double x = AX + H / 2 - 5.0 * static_cast<double>(i), z = AZ + L / 2 - 5.0 * static_cast<double>(k);
            out.Vertex(x, y0, z);
            out.Vertex(x, y0 + 10, z);
        }
}

// Centred on the origin in X and Z, with a free grid step. For H = 100 and a step of 25 the X
// positions are 50, 25, 0, -25 and -50. Too many spikes means none are drawn.
void BuildProfileRulerGridSpikes(TDrawList3D& out, const simulation3d::TProfileLayoutParameters& record, double AY,
                                 double AGridStep, double ASpikeLength)
{
    const double H = record.profileHeight, L = record.profileLength;
    if (!PositiveFinite(AGridStep) || !PositiveFinite(ASpikeLength) || !PositiveFinite(H) || !PositiveFinite(L))
        return;
    // X from H/2 down to -H/2 - 0.001 and Z from L/2 down to -L/2 - 0.001.
    const size_t nx = TickCount(H, AGridStep), nz = TickCount(L, AGridStep);
    if (nx == 0 || nz == 0 || static_cast<double>(nx) * static_cast<double>(nz) > MaxRulerGridLines)
        return;
    const double y0 = (UpperAscii(TrimControl(record.profileType)) == "U" ? record.profileWidth / 2 : AY) + 0.05;
    out.Begin(TPrimitive::Lines, {0, 0.1, 0.1}, 1.0);
    for (size_t i = 0; i < nx; ++i)
        for (size_t k = 0; k < nz; ++k) {
            const double x = H / 2 - AGridStep * static_cast<double>(i), z = L / 2 - AGridStep * static_cast<double>(k);
            out.Vertex(x, y0, z);
            out.Vertex(x, y0 + ASpikeLength, z);
        }
}

// A negative width is accepted through its absolute value, while zero or non-finite sizes and
// other flange indexes draw nothing.
void BuildProfileFlangeRuler(TDrawList3D& out, const simulation3d::TProfileLayoutParameters& record,
                             const std::string& AProfileType, double AProfileWidth, int AFlangeIndex)
{
    const double H = record.profileHeight, L = record.profileLength, W = std::fabs(AProfileWidth);
    if ((AFlangeIndex != 0 && AFlangeIndex != 1) || !PositiveFinite(H) || !PositiveFinite(L) || !PositiveFinite(W))
        return;
    const std::string type = UpperAscii(TrimControl(AProfileType));
    // The same index means opposite sides for the two types: index 0 is at +H/2 for "I" but at
    // -H/2 for "U". Any other type has no flange plane and ends the call.
    double x0 = 0.0;
    if (type == "I")
        x0 = AFlangeIndex == 0 ? H / 2 : -H / 2;
    else if (type == "U")
        x0 = AFlangeIndex == 0 ? -H / 2 : H / 2;
    else
        return;
    const size_t lengthTicks = TickCount(L), widthTicks = TickCount(W);
    if (lengthTicks == 0 || widthTicks == 0)
        return;
    // Shifts the label slightly away from the profile's centre, on whichever side the flange lies,
    // so it does not share the plane of the tick lines.
    const double labelX = x0 >= 0 ? x0 + 0.1 : x0 - 0.1;
    const auto zOf = [&](size_t k) { return L / 2 - 5.0 * static_cast<double>(k); };
    // Index 0 of an "I" counts upwards from -W/2, the other cases downwards from +W/2. With W =
    // 100, tick 2 (label value 10) is at -40 or at 40. Ticks and grid both use this function, so a
    // change here moves them together.
    const auto yOf = [&](size_t k) {
        const double e = 5.0 * static_cast<double>(k);
        return type == "I" && AFlangeIndex == 0 ? e - W / 2 : W / 2 - e;
    };
    for (size_t k = 0; k < lengthTicks; ++k) {
        const double s = 5.0 * static_cast<double>(k), z = zOf(k);
        const TDrawColour colour = SetFlangeRulerTickColor(s, AFlangeIndex);
        out.Begin(TPrimitive::Lines, colour, 1.0);
        out.Vertex(x0, -W / 2, z);
        out.Vertex(x0, W / 2, z);
        if (IsMajorRulerTick(s))
            out.Text(labelX, 0, z, RulerLabel(s), colour);
    }
    for (size_t k = 0; k < widthTicks; ++k) {
        const double e = 5.0 * static_cast<double>(k), y = yOf(k);
        const TDrawColour colour = SetFlangeRulerTickColor(e, AFlangeIndex);
        out.Begin(TPrimitive::Lines, colour, 1.0);
        out.Vertex(x0, y, L / 2);
        out.Vertex(x0, y, -L / 2);
        if (IsMajorRulerTick(e))
            out.Text(labelX, y, 0, RulerLabel(e), colour);
    }
    if (static_cast<double>(lengthTicks) * static_cast<double>(widthTicks) > MaxRulerGridLines)
        return;
    // Each grid line is a short stroke along X, 5 to either side of the flange plane, at a
    // crossing of a length tick and a width tick.
    out.Begin(TPrimitive::Lines, AFlangeIndex == 0 ? TDrawColour{0, 0.8, 1} : TDrawColour{1, 0, 1}, 1.0);
    for (size_t i = 0; i < widthTicks; ++i)
        for (size_t k = 0; k < lengthTicks; ++k) {
            const double y = yOf(i), z = zOf(k);
            out.Vertex(x0 - 5, y, z);
            out.Vertex(x0 + 5, y, z);
        }
}

} // namespace simulation

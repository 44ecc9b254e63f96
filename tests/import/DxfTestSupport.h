/*
 * Lets import tests write a drawing in code and load it without files or user input. TDxfText
 * collects group code and value pairs in call order, so a test writes the header, opens the
 * entities section, adds entities and ends it before taking Lines. TLoad passes those lines to
 * LoadDxfFiles with its own store, environment and scripted dialogs, and the test then reads the
 * parts and marker flags from the store. Answers and changed parameters have to be set before Run.
 */
#pragma once
// Helpers of the import tests: a small DXF text builder, a scripted dialog implementation
// and a load into a fresh result store.
#include "import/DxfReader.h"
#include "import/ImportDialogs.h"
#include "import/ImportStore.h"

#include <charconv>
#include <deque>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace vltp::test {

// Writes the shortest text that reads back as the same double, whatever the locale, so coordinates
// lose nothing on the way through the file. The shortest form can be an exponent: 100000 becomes
// 1e+05.
inline std::string Num(double v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Builds DXF text group by group. subclass adds the AcDb markers newer versions write.
class TDxfText {
public:
    explicit TDxfText(bool subclass = true) : subclass_(subclass) {}

    TDxfText& Group(int code, const std::string& value)
    {
        out_ << code << "\n" << value << "\n";
        return *this;
    }
    TDxfText& Group(int code, double value) { return Group(code, Num(value)); }

    // Without a value the section is still written but stays empty, which gives a drawing that
    // states no unit.
    TDxfText& Header(std::optional<int> insUnits)
    {
        Group(0, "SECTION").Group(2, "HEADER");
        if (insUnits)
            Group(9, "$INSUNITS").Group(70, std::to_string(*insUnits));
        return Group(0, "ENDSEC");
    }
    TDxfText& BeginEntities() { return Group(0, "SECTION").Group(2, "ENTITIES"); }
    TDxfText& EndEntities() { return Group(0, "ENDSEC").Group(0, "EOF"); }

    TDxfText& Line(double x1, double y1, double x2, double y2, const std::string& layer = "0", int colour = -1)
    {
        Group(0, "LINE");
        Common(layer, colour, "AcDbLine");
        return Group(10, x1).Group(20, y1).Group(30, 0.0).Group(11, x2).Group(21, y2).Group(31, 0.0);
    }
    TDxfText& Circle(double cx, double cy, double r, const std::string& layer = "0", int colour = -1)
    {
        Group(0, "CIRCLE");
        Common(layer, colour, "AcDbCircle");
        return Group(10, cx).Group(20, cy).Group(30, 0.0).Group(40, r);
    }
    TDxfText& Arc(double cx, double cy, double r, double a0, double a1, const std::string& layer = "0")
    {
        Group(0, "ARC");
        Common(layer, -1, "AcDbCircle");
        // Centre and radius belong to the circle marker and the angles, in degrees, to the arc
        // marker, so the second marker has to stand between them.
        Group(10, cx).Group(20, cy).Group(30, 0.0).Group(40, r);
        if (subclass_)
            Group(100, "AcDbArc");
        return Group(50, a0).Group(51, a1);
    }
    struct TVertex {
        double x, y, bulge = 0.0;
    };
    TDxfText& LwPolyline(const std::vector<TVertex>& v, bool closed, const std::string& layer = "0")
    {
        Group(0, "LWPOLYLINE");
        Common(layer, -1, "AcDbPolyline");
        Group(90, std::to_string(v.size())).Group(70, closed ? "1" : "0");
        for (const auto& p : v) {
            Group(10, p.x).Group(20, p.y);
            // A bulge applies to the segment that starts at the vertex just written, so it must
            // follow that vertex's coordinates. Zero means a straight segment and is left out.
            if (p.bulge != 0.0)
                Group(42, p.bulge);
        }
        return *this;
    }
    TDxfText& Polyline(const std::vector<TVertex>& v, bool closed, const std::string& layer = "0")
    {
        Group(0, "POLYLINE");
        Common(layer, -1, "AcDb2dPolyline");
        // Group 66 announces that vertices follow as entities of their own, which is why the list
        // has to be closed by SEQEND.
        Group(66, "1").Group(10, 0.0).Group(20, 0.0).Group(30, 0.0).Group(70, closed ? "1" : "0");
        for (const auto& p : v) {
            Group(0, "VERTEX");
            Common(layer, -1, "AcDbVertex");
            Group(10, p.x).Group(20, p.y).Group(30, 0.0);
            if (p.bulge != 0.0)
                Group(42, p.bulge);
        }
        Group(0, "SEQEND");
        return Group(8, layer);
    }
    // A spline with clamped uniform knots of the given degree.
    TDxfText& Spline(const std::vector<std::pair<double, double>>& ctrl, int degree,
                     const std::vector<double>& weights = {}, const std::vector<double>& knotsIn = {})
    {
        std::vector<double> knots = knotsIn;
        if (knots.empty()) {
            const int n = static_cast<int>(ctrl.size());
            // A spline needs control points + degree + 1 knots. Five points of degree 3 leave one
            // inner knot: four zeros, 0.5 and four ones make nine. There must be at least degree +
            // 1 control points for this count to come out right.
            const int inner = n - degree - 1;
            for (int i = 0; i <= degree; ++i)
                knots.push_back(0.0);
            for (int i = 1; i <= inner; ++i)
                knots.push_back(static_cast<double>(i) / (inner + 1));
            for (int i = 0; i <= degree; ++i)
                knots.push_back(1.0);
        }
        Group(0, "SPLINE");
        Common("0", -1, "AcDbSpline");
        // The flag value is 8 for a planar spline and 12 when it is also rational. If weights are
        // given, there must be one for each control point, as they are read by the same index.
        Group(70, weights.empty() ? "8" : "12").Group(71, std::to_string(degree));
        Group(72, std::to_string(knots.size())).Group(73, std::to_string(ctrl.size())).Group(74, "0");
        for (double k : knots)
            Group(40, k);
        for (size_t i = 0; i < ctrl.size(); ++i) {
            Group(10, ctrl[i].first).Group(20, ctrl[i].second).Group(30, 0.0);
            if (!weights.empty())
                Group(41, weights[i]);
        }
        return *this;
    }
    TDxfText& Raw(const std::string& text)
    {
        // The text goes in unchanged, so the caller supplies the line feeds and keeps codes and
        // values paired.
        out_ << text;
        return *this;
    }

    std::string Text() const { return out_.str(); }
    // Lines as the program hands them over (split at line feeds, trimmed).
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        std::istringstream in(Text());
        std::string s;
        while (std::getline(in, s)) {
            // The cast keeps bytes above 127 from counting as negative and being trimmed as
            // blanks. Lines that end up empty are kept, since dropping one would shift every later
            // code and value pair.
            while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32)
                s.pop_back();
            size_t b = 0;
            while (b < s.size() && static_cast<unsigned char>(s[b]) <= 32)
                ++b;
            lines.push_back(s.substr(b));
        }
        return lines;
    }

private:
    // Writes the groups shared by the entities and must directly follow their group 0. A negative
    // colour leaves group 62 out, while 0 is written.
    void Common(const std::string& layer, int colour, const char* subclass)
    {
        if (subclass_)
            Group(100, "AcDbEntity");
        Group(8, layer);
        if (colour >= 0)
            Group(62, std::to_string(colour));
        if (subclass_)
            Group(100, subclass);
    }

    bool subclass_;
    std::ostringstream out_;
};

// Answers the unit dialog from a script (nullopt: closed without Ok) and records the calls.
class TScriptedDialogs final : public TImportDialogs {
public:
    std::deque<std::optional<TUnitChoice>> unitAnswers;
    std::vector<std::string> unitQuestions;

    bool ChooseDxfUnit(const std::string& fileName, TUnitChoice& choice) override
    {
        unitQuestions.push_back(fileName);
        // An exhausted script acts like a closed dialog, and so does a nullopt entry, which is
        // used up by the call. In both cases choice stays as the caller passed it.
        if (unitAnswers.empty() || !unitAnswers.front()) {
            if (!unitAnswers.empty())
                unitAnswers.pop_front();
            return false;
        }
        choice = *unitAnswers.front();
        unitAnswers.pop_front();
        return true;
    }
    TPieceMarkAnswer RenamePieceMark(std::string&) override { return TPieceMarkAnswer::Cancel; }
    bool EditTubePipeParameters(TTubePipeParameters&) override { return false; }
};

// A fresh store with the usual loading parameters (arc point distance 0.1, no geometry
// tolerance, marker layer "MARKERS"), loaded with the given files.
struct TLoad {
    std::unique_ptr<TImportStore> store = std::make_unique<TImportStore>();
    TDxfEnvironment env;
    TScriptedDialogs dialogs;
    bool ok = false;

    TLoad()
    {
        store->ArcPointsDistance = 0.1;
        store->GeometryTolerance = 0.0;
        store->MarkersLayer = "MARKERS";
        env.insUnits = 4;
        // The environment points at this object's own dialogs, so a TLoad has to stay where it was
        // constructed.
        env.dialogs = &dialogs;
    }
    bool Run(const std::vector<std::vector<std::string>>& files)
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < files.size(); ++i)
            names.push_back("file" + std::to_string(i + 1) + ".dxf");
        ok = LoadDxfFiles(*store, env, files, names);
        return ok;
    }
    bool Run(const std::vector<std::string>& lines) { return Run(std::vector<std::vector<std::string>>{lines}); }

    const PartsContoursList& Parts() const { return store->parts; }
    int PartCount() const { return static_cast<int>(store->parts.size()); }
    bool Marker(int part, int contour) const
    {
        return store->Role(TRole::Markers)[static_cast<size_t>(part)][static_cast<size_t>(contour)];
    }
};

// Sums the trapezoids between each edge and the Y axis. Starting j at the last point closes the
// outline, and a repeated first point adds nothing. The rectangle (0,0), (2,0), (2,1), (0,1) sums
// to -4, so the area is 2; the absolute value makes the turning sense irrelevant.
inline double Area(const TContour& c)
{
    double s = 0.0;
    const int n = c.Count();
    for (int i = 0, j = n - 1; i < n; j = i++)
        s += (c[j].X + c[i].X) * (c[j].Y - c[i].Y);
    return std::abs(s / 2.0);
}

inline std::vector<std::string> ReadFixture(const std::string& name)
{
    // Binary mode hands the line ends to SplitDxfLines as they are stored. A file that cannot be
    // opened gives an empty text.
    std::ifstream in(std::string(VLT_FIXTURES_DIR) + "/dxf/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return SplitDxfLines(ss.str());
}

} // namespace vltp::test

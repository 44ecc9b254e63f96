#pragma once
// Helpers of the export tests: a nested layout made from drawings the import library has
// read (so the contours are shaped as loaded parts are), placed by hand on a sheet, and the
// read-back of a written DXF file through the same library.
#include "geometry/BoundingRect.h"
#include "geometry/PointList.h"
#include "geometry/PolygonTests.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"
#include "tests/import/DxfTestSupport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace exporttest {

using vltp::test::TDxfText;

// The arc point distance of the fixtures (the loader and the R12 writer use the same).
inline constexpr double kApd = 0.5;

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Parts read from DXF text by the import library at the fixtures' arc point distance.
inline PartsContoursList LoadParts(const std::string& dxfText, bool* ok = nullptr)
{
    vltp::test::TLoad load;
    load.store->ArcPointsDistance = kApd;
    load.store->GeometryTolerance = 2 * kApd;
    const bool loaded = load.Run(vltp::SplitDxfLines(dxfText));
    if (ok)
        *ok = loaded;
    return DeepCopyParts(load.Parts());
}

// The drawing of the fixture: a plate with a round hole and a slot, a plate with rounded
// corners (arcs) and a round hole, a half disc, and a plate with a concave bite.
inline std::string FixtureDrawing()
{
    TDxfText d;
    d.Header(4).BeginEntities();
    // Plate 100 x 60 with a hole of radius 10 and a slot of width 10.
    d.Line(0, 0, 100, 0).Line(100, 0, 100, 60).Line(100, 60, 0, 60).Line(0, 60, 0, 0);
    d.Circle(30, 30, 10);
    d.Line(60, 25, 80, 25).Arc(80, 30, 5, 270, 90).Line(80, 35, 60, 35).Arc(60, 30, 5, 90, 270);
    // Plate 80 x 40 with corners of radius 8 and a hole of radius 4, 200 mm to the right.
    d.Line(208, 0, 272, 0).Arc(272, 8, 8, 270, 360).Line(280, 8, 280, 32).Arc(272, 32, 8, 0, 90);
    d.Line(272, 40, 208, 40).Arc(208, 32, 8, 90, 180).Line(200, 32, 200, 8).Arc(208, 8, 8, 180, 270);
    d.Circle(240, 20, 4);
    // Half disc of radius 30.
    d.Line(400, 0, 460, 0).Arc(430, 0, 30, 0, 180);
    // Plate 60 x 40 with a concave bite of radius 15 in its top edge.
    d.Line(600, 0, 660, 0).Line(660, 0, 660, 40).Line(660, 40, 645, 40).Arc(630, 40, 15, 180, 360);
    d.Line(615, 40, 600, 40).Line(600, 40, 600, 0);
    d.EndEntities();
    return d.Text();
}

// Moves every contour of part p by (dx, dy).
inline void MovePart(TPartContours& part, double dx, double dy)
{
    for (auto& c : part)
        if (c)
            for (auto& pt : *c) {
                pt.X += dx;
                pt.Y += dy;
            }
}

inline TRectPoints PartBox(const TPartContours& part)
{
    return part.empty() || !part[0] ? TRectPoints{} : BoundingRectOfContour(*part[0]);
}

// A session of a 1000 x 500 sheet whose parts are the given ones, each placed so that its
// box starts at the next of the positions; every part present, on sheet 0, loaded from a file.
struct TLayoutSession {
    std::unique_ptr<TNestingSession> session = std::make_unique<TNestingSession>();
    std::unique_ptr<TSettingsMirror> mirror = std::make_unique<TSettingsMirror>();
    TRecordingReporter reporter;

    TLayoutSession()
    {
        TNestingSession& s = *session;
        s.reporter = &reporter;
        s.settingsMirror = mirror.get();
        s.NESTING_TYPE = "COMPLEX MIX";
        s.ARC_POINTS_DISTANCE = kApd;
        s.sheetWidth = 1000;
        s.sheetHeight = 500;
    }

    // Adds a part placed with its box's lower left corner at (x, y); returns its index.
    int AddPart(TPartContours part, double x, double y)
    {
        TNestingSession& s = *session;
        const TRectPoints box = PartBox(part);
        MovePart(part, x - box.BottomLeft.X, y - box.BottomLeft.Y);
        const int p = static_cast<int>(s.partsContoursList.size());
        s.partsContoursList.push_back(part);
        TPartContours kerf;
        for (const auto& c : part) {
            auto copy = NewContour();
            CopyPointList(*copy, c.get());
            kerf.push_back(copy);
        }
        s.PartsContoursListKERF_CHECK.push_back(kerf);
        s.deletedPatternIndex.push_back(-1);
        s.partsContoursListDXFParams[static_cast<size_t>(p)].FileName = "fixture.dxf";
        s.cbxPartsList.push_back(std::to_string(p + 1) + ". fixture.dxf");
        s.AllLoadedPartsCount = static_cast<int>(s.partsContoursList.size());
        return p;
    }

    // The fixture's parts placed apart on the sheet (4 parts).
    void AddFixtureParts()
    {
        const PartsContoursList parts = LoadParts(FixtureDrawing());
        const double xs[] = {20, 150, 260, 360, 500, 600, 700, 800};
        for (size_t i = 0; i < parts.size(); ++i)
            AddPart(parts[i], xs[i % 8], 40 + 150 * static_cast<double>(i / 8));
    }
};

// What the read-back compares of one part.
struct TPartMeasure {
    double outerArea = 0.0;
    double holesArea = 0.0;
    int holes = 0;
    TRectPoints box{};
};

inline TPartMeasure Measure(const TPartContours& part)
{
    TPartMeasure m;
    if (part.empty() || !part[0])
        return m;
    m.outerArea = PolygonArea(*part[0]);
    m.box = BoundingRectOfContour(*part[0]);
    for (size_t c = 1; c < part.size(); ++c)
        if (part[c] && part[c]->Count() > 2) {
            ++m.holes;
            m.holesArea += PolygonArea(*part[c]);
        }
    return m;
}

// The part of parts whose box centre lies nearest to the box centre of m (-1 for none).
inline int NearestPart(const PartsContoursList& parts, const TPartMeasure& m)
{
    const double cx = (m.box.BottomLeft.X + m.box.TopRight.X) / 2, cy = (m.box.BottomLeft.Y + m.box.TopRight.Y) / 2;
    int best = -1;
    double bestD = 1e300;
    for (size_t i = 0; i < parts.size(); ++i) {
        const TRectPoints b = PartBox(parts[i]);
        const double dx = (b.BottomLeft.X + b.TopRight.X) / 2 - cx, dy = (b.BottomLeft.Y + b.TopRight.Y) / 2 - cy;
        if (dx * dx + dy * dy < bestD) {
            bestD = dx * dx + dy * dy;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// A folder of its own under the system's temporary folder, removed with the object.
struct TTempFolder {
    std::filesystem::path path;
    TTempFolder()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vlt_export_XXXXXX").string();
        path = ::mkdtemp(tmpl.data());
    }
    ~TTempFolder()
    {
        std::error_code ec;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path, ec);
    }
    std::string File(const std::string& name) const { return (path / name).string(); }
};

} // namespace exporttest

namespace exporttest {

// One entity of a written file as its group pairs show it.
struct TEntity {
    std::string type;
    std::vector<std::string> layers;  // the " 8" values in order
    std::vector<std::string> colours; // the "62" values in order (blanks kept)
    std::vector<std::pair<int, double>> numbers; // every numeric group (10 .. 51)
    double Get(int code, int nth = 0) const
    {
        for (const auto& [c, v] : numbers)
            if (c == code && nth-- == 0)
                return v;
        return NAN;
    }
};

// The lines of a file split at CR LF (the file must use CR LF throughout).
inline std::vector<std::string> CrLfLines(const std::string& text, bool* onlyCrLf = nullptr)
{
    std::vector<std::string> lines;
    bool ok = true;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ok = false;
            lines.push_back(text.substr(start));
            break;
        }
        const std::string line = text.substr(start, end - start);
        if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos)
            ok = false;
        lines.push_back(line);
        start = end + 2;
    }
    if (onlyCrLf)
        *onlyCrLf = ok;
    return lines;
}

// The entities of the ENTITIES section (LINE, CIRCLE, ARC).
inline std::vector<TEntity> Entities(const std::string& text)
{
    const std::vector<std::string> lines = CrLfLines(text);
    std::vector<TEntity> out;
    bool inEntities = false;
    TEntity* current = nullptr;
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        const int code = std::stoi(lines[i]);
        const std::string& value = lines[i + 1];
        if (code == 2 && value == "ENTITIES")
            inEntities = true;
        if (code == 0) {
            current = nullptr;
            if (inEntities && (value == "LINE" || value == "CIRCLE" || value == "ARC")) {
                out.push_back(TEntity{value, {}, {}, {}});
                current = &out.back();
            }
            continue;
        }
        if (!current)
            continue;
        if (code == 8)
            current->layers.push_back(value);
        else if (code == 62)
            current->colours.push_back(value);
        else if (code >= 10 && code <= 51)
        {
            double v = NAN;
            std::from_chars(value.data(), value.data() + value.size(), v);
            current->numbers.emplace_back(code, v);
        }
    }
    return out;
}

inline int CountType(const std::vector<TEntity>& es, const std::string& type)
{
    return static_cast<int>(std::count_if(es.begin(), es.end(), [&](const TEntity& e) { return e.type == type; }));
}

} // namespace exporttest

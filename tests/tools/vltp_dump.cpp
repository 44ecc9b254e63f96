// vltp_dump: loads DXF or NC1 files (NC1 when the first name ends in .nc1 or .nc, any case)
// through the import library exactly as the program does and prints one line per part:
//   part <n> contours <c> area <outer> bbox <minX> <minY> <maxX> <maxY> holes [<a> ...] markers [<0|1> ...]
// and for NC1 loads also "roles <contour>:<letters> ..." (A main outer, V face-v outer, I inner,
// H hole, C hole control point, W hole warning, M marker, S strip, F layout frame, R face
// rectangle, B initial cut line, E final cut line), "type <profile code>" and, for parts with
// a profile layout record, "layout <type> <designation> <piece mark> length <L> height <S>".
// Files the reader refused while others loaded are printed as "diagnostic <text>" lines.
// NC1 options: --quantity (use the header's quantity), --plasma <kerf> (plasma torch with the
// cut path layer on and that kerf width), --size <0..5> (piece-mark size item), --torch
// (torch conversion of I and U end cuts), --shaped (shaped contours), --full (the full perimeter
// layout), --saw <kerf> (saw or blade with the cut path layer on and that kerf width),
// --initial and --final (initial and final cut lines), --tube-ok (confirm every tube and pipe
// dialog as filled; without it a bent plate counts as cancelled). A bent plate's record line
// ends with "tube <type> <height> <width> <diameter> <thickness>".
// Options: --apd <arc point distance> (0.1), --tolerance <geometry tolerance> (0),
// --markers <layer> ("MARKERS"), --units <0|1|4> (DXF_PARSER_INSUNITS, default 4),
// --spline <type> (0 rational, 1 uniform), --points (also print every contour's points). Exit status 0 when the load succeeded, 1 when
// the library refused the files, 2 on a usage or file error.
#include "model/NestingSession.h"
#include "geometry/PolygonTests.h"
#include "import/ImportDialogs.h"
#include "import/VltpInterface.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ReadLines(const std::string& path, bool& ok)
{
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        size_t b = start, e = end;
        while (b < e && static_cast<unsigned char>(text[b]) <= 32)
            ++b;
        while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32)
            --e;
        lines.emplace_back(text.substr(b, e - b));
        start = end + 1;
    }
    return lines;
}

double Area(const TContour& c) { return PolygonArea(c); }

std::string Fixed(double v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4);
    return std::string(buf, r.ptr);
}

bool ParseDouble(const char* s, double& v)
{
    const std::string t(s);
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

// Confirms the tube and pipe dialog of each file once as filled; answers nothing else.
class TConfirmingDialogs final : public vltp::TImportDialogs {
public:
    bool ChooseDxfUnit(const std::string&, vltp::TUnitChoice&) override { return false; }
    vltp::TPieceMarkAnswer RenamePieceMark(std::string&) override { return vltp::TPieceMarkAnswer::Cancel; }
    bool EditTubePipeParameters(vltp::TTubePipeParameters& v) override
    {
        if (v.fileName == last_)
            return false; // shown again after a warning: the values are not usable
        last_ = v.fileName;
        return true;
    }

private:
    std::string last_;
};

} // namespace

int main(int argc, char** argv)
{
    double apd = 0.1, tolerance = 0.0, units = 4, spline = 0;
    std::string markers = "MARKERS";
    bool points = false;
    double plasmaKerf = -1.0, sizeItem = 0;
    bool quantity = false, torch = false, shaped = false, full = false, initial = false, final = false, tubeOk = false;
    double sawKerf = -1.0;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](double& v) {
            if (i + 1 >= argc || !ParseDouble(argv[++i], v)) {
                std::fprintf(stderr, "bad value for %s\n", a.c_str());
                std::exit(2);
            }
        };
        if (a == "--apd")
            value(apd);
        else if (a == "--tolerance")
            value(tolerance);
        else if (a == "--units")
            value(units);
        else if (a == "--spline")
            value(spline);
        else if (a == "--plasma")
            value(plasmaKerf);
        else if (a == "--size")
            value(sizeItem);
        else if (a == "--quantity")
            quantity = true;
        else if (a == "--torch")
            torch = true;
        else if (a == "--shaped")
            shaped = true;
        else if (a == "--full")
            full = true;
        else if (a == "--saw")
            value(sawKerf);
        else if (a == "--initial")
            initial = true;
        else if (a == "--final")
            final = true;
        else if (a == "--tube-ok")
            tubeOk = true;
        else if (a == "--points")
            points = true;
        else if (a == "--markers" && i + 1 < argc)
            markers = argv[++i];
        else
            paths.push_back(a);
    }
    if (paths.empty()) {
        std::fprintf(stderr, "usage: vltp_dump [options] file.dxf ...\n");
        return 2;
    }

    std::vector<std::vector<std::string>> files;
    std::vector<std::string> names;
    for (const auto& p : paths) {
        bool ok = false;
        files.push_back(ReadLines(p, ok));
        if (!ok) {
            std::fprintf(stderr, "cannot open %s\n", p.c_str());
            return 2;
        }
        names.push_back(p.substr(p.find_last_of('/') + 1));
    }

    auto session = std::make_unique<TNestingSession>();
    TLoggingReporter reporter;
    session->reporter = &reporter;
    session->DXF_PARSER_INSUNITS = static_cast<int32_t>(units);
    VLTDLL_FreePartsContoursList();
    VLTDLL_SetGeometryLoadingParameters(apd, tolerance, tolerance, markers, "STRIPS");
    auto mirror = std::make_unique<TSettingsMirror>();
    mirror->FEnablePartQuantity = quantity;
    mirror->cbxPieceMarkSize = static_cast<int>(sizeItem);
    mirror->chkNC1TorchConversion = torch;
    mirror->chckShapedContours = shaped;
    if (plasmaKerf >= 0.0 || sawKerf >= 0.0) {
        mirror->chckEnableCuttingLayer = true;
        mirror->edKerfWidth = plasmaKerf >= 0.0 ? plasmaKerf : sawKerf;
        mirror->rgCutLayerTool = plasmaKerf >= 0.0 ? 1 : 0;
    }
    mirror->chckSawBladePlasmaCutting = full;
    mirror->chkInitalCut = initial;
    mirror->chckFinalCut = final;
    TConfirmingDialogs confirming;
    VLTDLL_SetImportDialogs(tubeOk ? &confirming : nullptr);
    VLTDLL_SetPartsCounter(session.get(), mirror.get(), 0, static_cast<int32_t>(spline));
    std::string first = names.front();
    for (auto& ch : first)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const bool nc1 = first.ends_with(".nc1") || first.ends_with(".nc");
    const bool ok = nc1 ? VLTDLL_LoadNC1(files, names) : VLTDLL_LoadDXF(files, names);
    if (!ok) {
        std::vector<std::string> diagnostics;
        VLTDLL_GetLoadDiagnostics(diagnostics);
        std::printf("load failed\n");
        for (const auto& d : diagnostics)
            std::printf("diagnostic %s\n", d.c_str());
        return 1;
    }
    {
        std::vector<std::string> diagnostics;
        VLTDLL_GetLoadDiagnostics(diagnostics);
        for (const auto& d : diagnostics)
            std::printf("diagnostic %s\n", d.c_str());
    }
    const PartsContoursList parts = *VLTDLL_GetPartsContoursList();
    auto markerTable = std::make_unique<ContourFlagTable>();
    VLTDLL_GetPartsMarkersList(*markerTable);
    struct TRoleLetter {
        char letter;
        void (*get)(ContourFlagTable&);
    };
    const TRoleLetter roleLetters[] = {{'A', VLTDLL_GetPartsMainAKContoursList}, {'V', VLTDLL_GetPartsAKVContoursList},
                                       {'I', VLTDLL_GetPartsIKContoursList}, {'H', VLTDLL_GetPartsBOHolesContoursList},
                                       {'C', VLTDLL_GetPartsBOControlPointsList}, {'W', VLTDLL_GetPartsHolesWarningList},
                                       {'M', VLTDLL_GetPartsMarkersList}, {'S', VLTDLL_GetPartsStripsList},
                                       {'F', VLTDLL_GetPartsLayoutFrameList}, {'R', VLTDLL_GetPartsUVOHRectanglesList},
                                       {'B', VLTDLL_GetPartsInitialCutLinesList}, {'E', VLTDLL_GetPartsFinalCutLinesList}};
    std::vector<std::unique_ptr<ContourFlagTable>> roleTables;
    for (const auto& r : roleLetters) {
        roleTables.push_back(std::make_unique<ContourFlagTable>());
        r.get(*roleTables.back());
    }
    auto types = std::make_unique<TProfileType>();
    VLTDLL_GetProfileTypeList(*types);
    for (size_t p = 0; p < parts.size(); ++p) {
        const auto& part = parts[p];
        std::string line = "part " + std::to_string(p) + " contours " + std::to_string(part.size());
        if (!part.empty() && part[0]) {
            const TContour& outer = *part[0];
            double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
            for (const auto& q : outer) {
                minX = std::min(minX, q.X);
                minY = std::min(minY, q.Y);
                maxX = std::max(maxX, q.X);
                maxY = std::max(maxY, q.Y);
            }
            line += " area " + Fixed(Area(outer)) + " bbox " + Fixed(minX) + " " + Fixed(minY) + " " + Fixed(maxX) +
                    " " + Fixed(maxY);
        }
        line += " holes [";
        for (size_t k = 1; k < part.size(); ++k)
            line += (k > 1 ? " " : "") + Fixed(part[k] ? Area(*part[k]) : 0.0);
        line += "] markers [";
        for (size_t k = 0; k < part.size(); ++k)
            line += std::string(k > 0 ? " " : "") +
                    ((p < MAX_PARTS && k < MAX_CONTOURS && (*markerTable)[p][k]) ? "1" : "0");
        line += "]";
        std::printf("%s\n", line.c_str());
        if (nc1 && p < MAX_PARTS) {
            std::string roles = "  roles";
            for (size_t k = 0; k < part.size() && k < MAX_CONTOURS; ++k) {
                std::string letters;
                for (size_t r = 0; r < roleTables.size(); ++r)
                    if ((*roleTables[r])[p][k])
                        letters += roleLetters[r].letter;
                if (!letters.empty())
                    roles += " " + std::to_string(k) + ":" + letters;
            }
            std::printf("%s\n  type %s\n", roles.c_str(), (*types)[p].c_str());
            const auto& layouts = session->profilesLayoutsParameters;
            if (p < layouts.size() && layouts[p]) {
                const TProfileLayoutParameters& r = *layouts[p];
                std::string tube;
                if (!r.tubeType.empty())
                    tube = " tube " + r.tubeType + " " + Fixed(r.profileHeight) + " " + Fixed(r.profileWidth) + " " +
                           Fixed(r.pipeDiameter) + " " + Fixed(r.pipeTubeThickness);
                std::printf("  layout %s %s %s length %s height %s%s\n", r.profileType.c_str(), r.profileCode.c_str(),
                            r.profilePieceMarkCode.c_str(), Fixed(r.profileLength).c_str(),
                            Fixed(r.profileFullLayoutHeight).c_str(), tube.c_str());
            }
        }
        if (points)
            for (size_t k = 0; k < part.size(); ++k) {
                std::string pl = "  contour " + std::to_string(k) + ":";
                if (part[k])
                    for (const auto& q : *part[k])
                        pl += " (" + Fixed(q.X) + " " + Fixed(q.Y) + ")";
                std::printf("%s\n", pl.c_str());
            }
    }
    VLTDLL_FreePartsContoursList();
    VLTDLL_SetImportDialogs(nullptr);
    return 0;
}

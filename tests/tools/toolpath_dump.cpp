// toolpath_dump: the tool-path entry on NC1 pieces, headless. Loads the files as the open
// command does (through the import library), prepares the parts, lays them along the stock
// with the profile layout nesting, writes the profile layout DXF into a temporary folder
// (which makes the kerf paths and face ends the builders read, and the simulation's copy of
// the profile records), then calls CallToolpathCreation in simulation or export mode and
// prints its messages, its outcome and a line per tool path (or every point); --session
// first prints the contours and roles of the layout the builders read. Tube and pipe layouts
// also print the export collection ("export path ..." lines), and every hole and inner
// contour path says whether its lead points lie inside its contour ("leads=inside",
// "leads=outside" or "leads=none"; the simulation's in the unrolled X-Z plane, the export's in
// the layout plane).
// In export mode a built I, U or L collection is then walked into the export list, printed a
// line per exported path (part, kind, order, group, point count, first and last torch position);
// a built tube or pipe collection (one the export may write from) becomes the tube and pipe
// export list, printed the same way with the face codes, angle and feed ranges of each path and
// its first and last point with their feeds (rectangular tubes in rotary form, or with
// --cartesian in the tube's own coordinates).
//
// Usage: toolpath_dump [--export] [--points] [--session] [--delete PART]... [--full-layout]
//                      [--shaped 0|1] [--memory BYTES] [--kerf MM] [--stock LENGTH HEIGHT]
//                      [--stock-cuts] [--type I|U] [--as-l] [--tube HEIGHT WIDTH RADIUS WALL DIAMETER] [--inner]
//                      [--cartesian] FILE.nc1...
// --tube answers the tube and pipe dialog of bent plates with these sizes (without it the
// dialog is closed and such a file is refused); --inner sets the inner contour mode;
// --cartesian checks "Cartesian g-code export".
// The nesting's host makes the area report as the main window's does (which marks the pieces
// on the stock as on the sheet: the layout writer makes kerf paths and face ends only for
// those). --full-layout lays the pieces out by their whole perimeter ("Saw / blade / plasma
// cutting (full layout)"), the layout whose writer makes kerf paths and face ends. --delete
// marks a part (0-based) deleted after the nesting, before the layout is written.
// --type is the section type chosen before loading (I by default); --as-l marks every loaded
// channel's record convertedToLProfile, as an order line "L" does.
// --stock-cuts turns on the initial and final cut of the stock (off by default: a single
// piece with both cuts ends up 4.8 mm left of the stock and the layout writer leaves it out).
// Exit status: 0 when the entry ran (whatever its outcome), 1 for a load or layout failure,
// 2 for a bad command line. A test tool: never installed.
#include "tests/toolpaths/ProfileLayoutHost.h"

#include "canvas/AreaReport.h"
#include "export/DxfLayoutWriters.h"
#include "import/ImportDialogs.h"
#include "import/VltpInterface.h"
#include "model/NestingSession.h"
#include "model/ProfileLayout.h"
#include "model/SettingsMirror.h"
#include "nesting/BeamLayouts.h"
#include "parts/PartLoading.h"
#include "parts/PartPreparation.h"
#include "parts/VltpPartLibrary.h"
#include "platform/MessageReporter.h"
#include "settings/SettingsDialogValues.h"
#include "simulation/SimulationFrameCore.h"
#include "toolpaths/LeadInOut.h"
#include "toolpaths/ToolpathEntry.h"

#include <algorithm>
#include <cinttypes>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

using namespace toolpaths;

namespace {

// Every message on stdout, one line: "message: <kind>: <text>" (line breaks as "\n").
class TPrintingReporter final : public TMessageReporter {
public:
    TMsgResult Show(TMsgKind kind, const std::string& caption, const std::string& text, TMsgButtons buttons) override
    {
        static const char* const kinds[] = {"information", "warning", "error", "question"};
        std::string flat;
        for (const char ch : text) {
            if (ch == '\r')
                flat += "\\r";
            else if (ch == '\n')
                flat += "\\n";
            else
                flat += ch;
        }
        std::printf("message: %s: %s%s%s\n", kinds[static_cast<int>(kind)], caption.c_str(), caption.empty() ? "" : ": ",
                    flat.c_str());
        return DefaultAnswer(buttons);
    }
};

// The tube and pipe dialog answered with the sizes of the command line; the other dialogs
// keep their proposals. A dialog shown again for values it refused ends the answers.
class TScriptedTubeDialogs final : public vltp::TImportDialogs {
public:
    std::string height, width, radius, wall, diameter;
    int answersLeft = 0;
    bool ChooseDxfUnit(const std::string&, vltp::TUnitChoice&) override { return true; }
    vltp::TPieceMarkAnswer RenamePieceMark(std::string&) override { return vltp::TPieceMarkAnswer::Ok; }
    bool EditTubePipeParameters(vltp::TTubePipeParameters& v) override
    {
        if (answersLeft-- <= 0)
            return false;
        v.height = height;
        v.width = width;
        v.edgeRadius = radius;
        v.tubeThickness = wall;
        v.diameter = diameter;
        return true;
    }
};

class TPrintingView final : public TToolpathView {
public:
    void SetDefaultCursor() override { std::printf("view: default cursor\n"); }
    void DrawOpenGL() override { std::printf("view: redraw\n"); }
};

const char* OutcomeName(TToolpathBuildOutcome o)
{
    switch (o) {
    case TToolpathBuildOutcome::NoRecords: return "no-records";
    case TToolpathBuildOutcome::NotEnoughMemory: return "not-enough-memory";
    case TToolpathBuildOutcome::ShapedOff: return "shaped-off";
    case TToolpathBuildOutcome::NoSectionMatch: return "no-section-match";
    case TToolpathBuildOutcome::NoBuilder: return "no-builder";
    case TToolpathBuildOutcome::Failed: return "failed";
    case TToolpathBuildOutcome::Built: return "built";
    }
    return "?";
}

size_t Size(const TOptPointList3D& l) { return l ? l->size() : 0; }

void PrintPoint(const char* label, const TPoint3D& p)
{
    std::printf(" %s=(%.4f %.4f %.4f)", label, p.X, p.Y, p.Z);
}

// (a, b) inside the closed polygon by the even-odd rule, or within 0.05 of its outline.
bool InsideOrOn(const std::vector<double>& pa, const std::vector<double>& pb, double a, double b)
{
    const size_t n = pa.size();
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const double da = pa[i] - pa[j], db = pb[i] - pb[j];
        const double len2 = da * da + db * db;
        double t = len2 > 0 ? ((a - pa[j]) * da + (b - pb[j]) * db) / len2 : 0.0;
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        if (std::hypot(pa[j] + t * da - a, pb[j] + t * db - b) <= 0.05)
            return true;
        if ((pb[i] > b) != (pb[j] > b) && a < pa[i] + (pa[j] - pa[i]) * (b - pb[i]) / (pb[j] - pb[i]))
            inside = !inside;
    }
    return inside;
}

// Whether the points a lead added in front of the contour of a hole or inner-contour path lie
// inside the contour: the contour is the run from the last point back to the first point equal
// to it (the closed outline), the points before that run are the lead.
const char* LeadsState(const TPointList3D& pts, bool layoutPlane)
{
    if (pts.size() < 4)
        return "none";
    const TPoint3D& last = pts.back();
    size_t start = pts.size();
    for (size_t i = 0; i + 3 < pts.size(); ++i)
        if (std::hypot(pts[i].X - last.X, pts[i].Y - last.Y, pts[i].Z - last.Z) < 1e-6) {
            start = i;
            break;
        }
    if (start == 0 || start == pts.size())
        return "none";
    std::vector<double> pa, pb;
    for (size_t i = start; i < pts.size(); ++i) {
        pa.push_back(layoutPlane ? pts[i].Y : pts[i].X);
        pb.push_back(layoutPlane ? pts[i].X : pts[i].Z);
    }
    for (size_t i = 0; i < start; ++i)
        if (!InsideOrOn(pa, pb, layoutPlane ? pts[i].Y : pts[i].X, layoutPlane ? pts[i].X : pts[i].Z))
            return "outside";
    return "inside";
}

// One line per path: position, slot, kind, the sizes of the stages (- for an absent list),
// the end points of the walked stage; with points, every point of it follows. Tube and pipe
// paths with leads say where their leads lie (see the file's head).
void PrintCollection(const TToolpathsCollection& collection, bool points, const char* label = "path",
                     bool leads = false, bool layoutPlane = false)
{
    for (size_t pos = 0; pos < collection.size(); ++pos)
        for (size_t slot = 0; slot < collection[pos].size(); ++slot) {
            const TToolpathsArray& t = collection[pos][slot];
            const auto stage = [](const TOptPointList3D& l) {
                return l ? std::to_string(l->size()) : std::string("-");
            };
            std::printf("%s position=%zu slot=%zu kind=%d order=%d placed=%s visual=%s final=%s denser=%s", label, pos,
                        slot, static_cast<int>(t.toolpathOrderSHAPED), t.toolpathOrderNum,
                        stage(t.toolpathsPoints).c_str(), stage(t.visualToolpathsPoints).c_str(), stage(t.finalToolpathsPoints).c_str(),
                        stage(t.denserToolpathsPoints).c_str());
            const TOptPointList3D& walked = t.visualToolpathsPoints ? t.visualToolpathsPoints : t.toolpathsPoints;
            if (Size(walked) > 0) {
                PrintPoint("first", walked->front());
                PrintPoint("last", walked->back());
            }
            if (leads && IsLeadKind(t.toolpathOrderSHAPED) && t.toolpathsPoints)
                std::printf(" leads=%s", LeadsState(*t.toolpathsPoints, layoutPlane));
            std::printf("\n");
            if (points && walked)
                for (const TPoint3D& p : *walked)
                    std::printf("  %.4f %.4f %.4f %.4f\n", p.X, p.Y, p.Z, p.A);
        }
}

// One line per contour of every part: its point count in partsContoursList and in the copy
// the face outlines come from (-1 for none), the roles it carries and its box.
void PrintSession(const TNestingSession& s)
{
    struct Role {
        const char* name;
        const ContourFlagTable* table;
    };
    const Role roles[] = {{"AK", &s.partsMainAKContoursListExportDXF}, {"BO", &s.partsBOContoursListExportDXF},
                          {"CP", &s.partsBOControlPointsListExportDXF}, {"IK", &s.partsIKContoursListExportDXF},
                          {"MK", &s.partsContoursListMarkerExportDXF},
                          {"RECT", &s.partsContoursListUVOHRectanglesExportDXF}, {"vLT", &s.vLT}, {"vRT", &s.vRT},
                          {"uLT", &s.uLT}, {"uRT", &s.uRT}, {"oLT", &s.oLT}, {"oRT", &s.oRT}};
    for (size_t p = 0; p < s.partsContoursList.size(); ++p)
        for (size_t j = 0; j < s.partsContoursList[p].size(); ++j) {
            const TContour* c = s.partsContoursList[p][j].get();
            const TContour* copy = ContourAt(s.partsContoursListCOPY, static_cast<int>(p), static_cast<int>(j));
            std::printf("contour part=%zu index=%zu points=%d copy=%d", p, j, c ? c->Count() : -1,
                        copy ? copy->Count() : -1);
            if (p < MAX_PARTS && j < MAX_CONTOURS)
                for (const Role& r : roles)
                    if ((*r.table)[p][j])
                        std::printf(" %s", r.name);
            if (c != nullptr && c->Count() > 0) {
                double x0 = (*c)[0].X, x1 = x0, y0 = (*c)[0].Y, y1 = y0;
                for (const TTocka& q : *c) {
                    x0 = std::min(x0, q.X);
                    x1 = std::max(x1, q.X);
                    y0 = std::min(y0, q.Y);
                    y1 = std::max(y1, q.Y);
                }
                std::printf(" box=(%.3f %.3f %.3f %.3f)", x0, y0, x1, y1);
            }
            std::printf("\n");
        }
}

// The export list: a header line with the outcome, then one line per exported path.
void PrintExportList(simulation::TSimulationFrameCore& frame, const TSettingsDialogValues& values)
{
    simulation::THoleCutDirections directions;
    directions.U_I = values.FChangeHolesCutDirection_U_I;
    directions.V_I = values.FChangeHolesCutDirection_V_I;
    directions.O_I = values.FChangeHolesCutDirection_O_I;
    directions.U_U = values.FChangeHolesCutDirection_U_U;
    directions.V_U = values.FChangeHolesCutDirection_V_U;
    directions.O_U = values.FChangeHolesCutDirection_O_U;
    const simulation::TExportListResult r = frame.CreateGCodeExportListProfiles_I_U(directions);
    size_t paths = 0;
    for (const auto& part : frame.gCodeExportArray)
        paths += part.size();
    std::printf("exportlist ok=%d parts=%zu paths=%zu%s%s\n", r.ok ? 1 : 0, frame.gCodeExportArray.size(), paths,
                r.ok ? "" : " error=", r.error.c_str());
    for (size_t d = 0; d < frame.gCodeExportArray.size(); ++d)
        for (const simulation::TGCodeToolpathType& t : frame.gCodeExportArray[d]) {
            std::printf("gcode part=%zu face=%s kind=%d type=\"%s\" order=%d group=%d count=%zu", d,
                        t.currSection.c_str(), static_cast<int>(t.toolpathExactType), t.toolpathType.c_str(),
                        t.cutOrderNo, t.cutGroupNo, t.Points.size());
            if (!t.Points.empty()) {
                const auto& a = t.Points.front();
                const auto& b = t.Points.back();
                std::printf(" first=(%.5f %.5f %.5f %.5f) last=(%.5f %.5f %.5f %.5f)", a.currTorchX, a.currTorchY,
                            a.currTorchZ, a.currAngle, b.currTorchX, b.currTorchY, b.currTorchZ, b.currAngle);
            }
            std::printf("\n");
        }
}

// The tube and pipe export list: the header line as for profiles, then a line per path with
// the face codes of its points (in order of appearance), the range of its angles and feeds
// and its first and last point (torch X, Y, Z, angle, feed); with points, every point.
void PrintTubeExportList(simulation::TSimulationFrameCore& frame, bool points)
{
    const simulation::TExportListResult r = frame.CreateGCodeExportList_Pipe_RectTube();
    size_t paths = 0;
    for (const auto& part : frame.gCodeExportArray)
        paths += part.size();
    std::printf("exportlist ok=%d parts=%zu paths=%zu%s%s\n", r.ok ? 1 : 0, frame.gCodeExportArray.size(), paths,
                r.ok ? "" : " error=", r.error.c_str());
    const auto point = [](const simulation::TGCodePointInfo& p) {
        char text[160];
        std::snprintf(text, sizeof text, "(%.5f %.5f %.5f %.5f %d)", p.currTorchX, p.currTorchY, p.currTorchZ,
                      p.currAngle, p.feedRate);
        return std::string(text);
    };
    for (size_t d = 0; d < frame.gCodeExportArray.size(); ++d)
        for (const simulation::TGCodeToolpathType& t : frame.gCodeExportArray[d]) {
            std::printf("gcode part=%zu face=%s kind=%d type=\"%s\" order=%d group=%d count=%zu", d,
                        t.currSection.c_str(), static_cast<int>(t.toolpathExactType), t.toolpathType.c_str(),
                        t.cutOrderNo, t.cutGroupNo, t.Points.size());
            if (!t.Points.empty()) {
                std::vector<int> faces;
                double a0 = t.Points.front().currAngle, a1 = a0;
                int f0 = t.Points.front().feedRate, f1 = f0;
                for (const auto& p : t.Points) {
                    if (std::find(faces.begin(), faces.end(), p.faceID) == faces.end())
                        faces.push_back(p.faceID);
                    a0 = std::min(a0, p.currAngle);
                    a1 = std::max(a1, p.currAngle);
                    f0 = std::min(f0, p.feedRate);
                    f1 = std::max(f1, p.feedRate);
                }
                std::printf(" faces=");
                for (size_t k = 0; k < faces.size(); ++k)
                    std::printf("%s%d", k ? "," : "", faces[k]);
                std::printf(" angles=[%.5f %.5f] feeds=[%d %d] first=%s last=%s", a0, a1, f0, f1,
                            point(t.Points.front()).c_str(), point(t.Points.back()).c_str());
            }
            std::printf("\n");
            if (points)
                for (const auto& p : t.Points)
                    std::printf("  %.5f %.5f %.5f %.5f %d %d\n", p.currTorchX, p.currTorchY, p.currTorchZ, p.currAngle,
                                p.feedRate, p.faceID);
        }
}

int Usage()
{
    std::fprintf(stderr, "usage: toolpath_dump [--export] [--points] [--session] [--delete PART]... [--full-layout] [--shaped 0|1] [--memory BYTES] [--kerf MM] "
                         "[--stock LENGTH HEIGHT] [--stock-cuts] [--type I|U] [--as-l] [--tube HEIGHT WIDTH RADIUS WALL DIAMETER] [--inner] [--cartesian] FILE.nc1...\n");
    return 2;
}

bool ReadNumber(const char* text, double& out)
{
    try {
        out = ReadEditNumber("argument", text);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C");
    bool exportMode = false, points = false, session = false, fullLayout = false, shaped = true, initialCut = false, finalCut = false;
    bool asL = false;
    std::string sheetType = "I";
    double memory = -1.0, kerf = 2.0, stockLength = 12000.0, stockHeight = 1500.0;
    bool tube = false, inner = false, cartesian = false;
    TScriptedTubeDialogs dialogs;
    std::vector<std::string> files;
    std::vector<int> deleted;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--export") {
            exportMode = true;
        } else if (a == "--stock-cuts") {
            initialCut = finalCut = true;
        } else if (a == "--delete" && more) {
            double n = 0;
            if (!ReadNumber(argv[++i], n) || n < 0 || n >= MAX_PARTS || n != static_cast<int>(n))
                return Usage();
            deleted.push_back(static_cast<int>(n));
        } else if (a == "--as-l") {
            asL = true;
        } else if (a == "--type" && more) {
            sheetType = argv[++i];
            if (sheetType != "I" && sheetType != "U")
                return Usage();
        } else if (a == "--tube" && i + 5 < argc) {
            for (int k = 1; k <= 5; ++k) {
                double v = 0;
                if (!ReadNumber(argv[i + k], v))
                    return Usage();
            }
            dialogs.height = argv[i + 1];
            dialogs.width = argv[i + 2];
            dialogs.radius = argv[i + 3];
            dialogs.wall = argv[i + 4];
            dialogs.diameter = argv[i + 5];
            tube = true;
            i += 5;
        } else if (a == "--inner") {
            inner = true;
        } else if (a == "--cartesian") {
            cartesian = true;
        } else if (a == "--full-layout") {
            fullLayout = true;
        } else if (a == "--session") {
            session = true;
        } else if (a == "--points") {
            points = true;
        } else if (a == "--shaped" && more) {
            shaped = std::strcmp(argv[++i], "0") != 0;
        } else if (a == "--memory" && more) {
            if (!ReadNumber(argv[++i], memory) || memory < 0)
                return Usage();
        } else if (a == "--kerf" && more) {
            if (!ReadNumber(argv[++i], kerf))
                return Usage();
        } else if (a == "--stock" && i + 2 < argc) {
            if (!ReadNumber(argv[i + 1], stockLength) || !ReadNumber(argv[i + 2], stockHeight))
                return Usage();
            i += 2;
        } else if (!a.empty() && a[0] == '-') {
            return Usage();
        } else {
            files.push_back(a);
        }
    }
    if (files.empty())
        return Usage();

    TPrintingReporter reporter;
    TSettingsMirror mirror;
    mirror.chkOnlyProfileNesting = true;
    mirror.chckShapedContours = shaped;
    mirror.chckEnableCuttingLayer = true;
    mirror.rgCutLayerTool = 1; // plasma
    mirror.chkInitalCut = initialCut;
    mirror.chckFinalCut = finalCut;
    mirror.chckSawBladePlasmaCutting = fullLayout;
    mirror.edKerfWidth = kerf;
    mirror.edTrimLineToDegrees = 45.0;
    TSettingsDialogValues values;
    values.trimOnFlangesEdge = "0.5";
    values.FPiercingDelay = 0.5;
    values.FMinHoleDiameter = 5.0;
    values.feedRate = "2000";
    values.FMaxFeedRate = 4000;
    values.FTubeContourMode = inner ? 1 : 0;
    mirror.FTubeContourMode = inner ? 1 : 0;

    TNestingSession s;
    s.reporter = &reporter;
    s.settingsMirror = &mirror;
    s.NESTING_TYPE = "PROFILES";
    s.IsBeamLayoutNestingType = true;
    s.sheetWidth = stockLength;
    s.sheetHeight = stockHeight;
    s.ARC_POINTS_DISTANCE = 1.0;
    s.MAX_TOLERANCE = 0.1;

    TVltpPartLibrary library(&mirror);
    library.FreePartsContoursList();
    library.SetGeometryLoadingParameters(s.ARC_POINTS_DISTANCE, s.MAX_TOLERANCE, "MARKERS", "STRIPS");
    dialogs.answersLeft = tube ? 2 * static_cast<int>(files.size()) : 0;
    VLTDLL_SetImportDialogs(&dialogs);
    TOpenOptions options;
    options.profilesMode = true;
    options.sheetProfileType = sheetType;
    const TOpenOutcome loaded = LoadPartFiles(s, library, files, options);
    FinishOpenCommand(s, library);
    VLTDLL_SetImportDialogs(nullptr);
    if (loaded.status != TOpenOutcome::Status::Loaded || s.partsContoursList.empty()) {
        std::fprintf(stderr, "toolpath_dump: no part loaded\n");
        library.FreePartsContoursList();
        return 1;
    }
    if (asL)
        for (const auto& record : s.profilesLayoutsParameters)
            if (record)
                record->convertedToLProfile = true;
    const std::string profileType = s.profileTypesListExportDXF[0];
    std::printf("loaded parts=%zu type=%s\n", s.partsContoursList.size(), profileType.c_str());

    simulation::TSimulationFrameCore frame;
    frame.session = &s;
    int status = 0;
    std::error_code ec;
    std::string folder = (std::filesystem::temp_directory_path(ec) / "toolpath_dump.XXXXXX").string();
    if (ec || mkdtemp(folder.data()) == nullptr) {
        std::fprintf(stderr, "toolpath_dump: no temporary folder\n");
        library.FreePartsContoursList();
        return 1;
    }
    try {
        PrepareParts(s, true, false, true, s.NESTING_TYPE);
        nc1rig::TAreaReportHost host(s);
        const TBeamRunResult run = NestingBeamLayouts(s, &mirror, reporter, host);
        std::printf("nested placed=%d excluded=%d\n", run.placed, run.excluded);
        // Parts deleted from the nested layout before it is saved.
        for (const int p : deleted)
            if (static_cast<size_t>(p) < s.deletedPatternIndex.size())
                s.deletedPatternIndex[static_cast<size_t>(p)] = 0;
        TProfileLayoutSteps steps;
        steps.simulationLayouts = &frame.FProfilesLayoutsParameters;
        if (!WriteProfilesLayoutDXF(s, folder + "/layout.dxf", nullptr, steps)) {
            std::fprintf(stderr, "toolpath_dump: the profile layout is empty\n");
            status = 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "toolpath_dump: %s\n", e.what());
        status = 1;
    }
    std::filesystem::remove_all(folder, ec);
    if (status != 0) {
        library.FreePartsContoursList();
        return status;
    }

    // The simulation window's choice: the profile type, and the section of
    // the record of the first part of the layout order, whose section the front-section
    // builder gives the frame.
    if (const auto first = PartAtPosition(s, frame, 0)) {
        frame.FCurPartIndex = first->part;
        frame.FProfileType = profileType;
        if (first->record)
            nc1rig::TakeSection(frame, *first->record);
    }
    frame.gCodeSaveMode = exportMode;
    if (session)
        PrintSession(s);
    std::printf("entry mode=%s type=%s part=%d positions=%d estimate=%" PRId64 "\n",
                exportMode ? "export" : "simulation", frame.FProfileType.c_str(), frame.FCurPartIndex,
                ToolpathPositionCount(s), EstimateExportMemory(s));

    TPrintingView view;
    const TToolpathBuilders builders = DefaultToolpathBuilders();
    TToolpathEntryServices services{reporter, view, builders, {}};
    if (memory >= 0)
        services.availableMemory = [memory] { return static_cast<int64_t>(memory); };
    const TToolpathBuildOutcome outcome = CallToolpathCreation(frame, s, mirror, values, services);
    std::printf("outcome=%s canSaveGcode=%d paths=%zu\n", OutcomeName(outcome), frame.canSaveGcode ? 1 : 0,
                frame.FToolpathsCollection.size());
    const bool tubeOrPipe = frame.FProfileType == "B";
    PrintCollection(frame.FToolpathsCollection, points, "path", tubeOrPipe, false);
    if (tubeOrPipe)
        PrintCollection(frame.FToolpathsCollection_Pipe_Tube, points, "export path", true,
                        frame.FTubeType == "Pipe");
    if (exportMode && outcome == TToolpathBuildOutcome::Built && !tubeOrPipe)
        PrintExportList(frame, values);
    if (exportMode && outcome == TToolpathBuildOutcome::Built && tubeOrPipe && frame.canSaveGcode) {
        frame.GCODE_CARTESIAN_3D_TEST = cartesian;
        PrintTubeExportList(frame, points);
    }
    library.FreePartsContoursList();
    return 0;
}

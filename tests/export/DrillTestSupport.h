#pragma once
// What the drilling tests share: a tool table in memory that counts its lookups and keeps
// what it was asked to store, the drill settings of the M/G-code page, and a small profile
// job laid out by hand (I or U pieces on a bar, with the strips of the normal layout, BO
// control points and round holes).
#include "export/SawJob.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"
#include "settings/SettingsDialogValues.h"
#include "settings/ToolTable.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

// The messages of a run but the warning of pieces no cut parts (the drilling rigs lay their
// pieces out with the final cut alone).
inline std::vector<TRecordedMessage> MessagesBesidesUnpartedPieces(const TRecordingReporter& reporter)
{
    std::vector<TRecordedMessage> kept;
    for (const TRecordedMessage& m : reporter.Messages())
        if (m.text.rfind(SawUnpartedPiecesText, 0) != 0)
            kept.push_back(m);
    return kept;
}

class TMemoryToolTable final : public TToolTable {
public:
    struct TRow {
        double diameter = 0.0;
        TToolRow row;
    };
    std::vector<TRow> rows;
    std::vector<std::vector<TToolUsageUpdate>> stored; // one entry per StoreUsageCounts call
    int lookups = 0;
    bool failStore = false;

    // A row with the tool number, speed and feed (empty: null) and the two counters.
    void Add(double diameter, const std::string& tool, std::optional<double> speed, std::optional<double> feed,
             long long usage = 0, long long max = 1000)
    {
        TRow r;
        r.diameter = diameter;
        r.row.id = static_cast<long long>(rows.size()) + 1;
        r.row.toolNumber = tool;
        r.row.spindleSpeed = speed;
        r.row.spindleFeed = feed;
        r.row.usageCounter = usage;
        r.row.maxUsageCounter = max;
        rows.push_back(r);
    }
    std::optional<TToolRow> ToolForDiameter(double diameter) override
    {
        ++lookups;
        for (const TRow& r : rows)
            if (r.diameter == diameter)
                return r.row;
        return std::nullopt;
    }
    void StoreUsageCounts(const std::vector<TToolUsageUpdate>& updates) override
    {
        if (failStore)
            throw EToolTableError("lock conflict on no wait transaction");
        stored.push_back(updates);
    }
};

// The settings of a drilled job: comments "( )", the tool change, vise and cycle settings,
// and each face with letters and commands of its own (U: Y/Z, G54 P1 G90; V: B/W, G55 P2
// G91, Y negative; O: C/V, G56 P3 G92), rotation speed command "M3 S".
inline void SetDrillSettings(TSettingsDialogValues& v)
{
    v.gcode = {{"G_COMMENT_TYPE", "0"}, {"G_COMMENT_PATH", "0"}, {"G_JOB_NAME", "0"}, {"G_PROFILE_CODE", "0"},
               {"G_PROFILE_TYPE", "0"}, {"G_JOB_DATE", "0"}, {"G_JOB_TOOL_LIST", "1"},
               {"G_JOB_SHEET_USED_LENGTH", "0"}, {"G_START_PROCESS_TEXT", "G90"}, {"G_END_PROCESS_TEXT", "M30"},
               {"G_BLADE_BEFORE_COMMAND", "M52"}, {"G_BLADE_BEFORE_M54", "M54"}, {"G_BLADE_AFTER_COMMAND", "M53"},
               {"G_LONG_AXIS", "X"}, {"G_BLADE_AFTER_PAUSE_CUT", "M00"}, {"G_PAUSE_INITIAL_CUT", "0"},
               {"G_PAUSE_FINAL_CUT", "0"}, {"G_TC_COMMENT", "Change tool"}, {"G_H_OFFSET", "H1"},
               {"G_TOOL_CHANGE", "M6"}, {"G_TOOL_CHANGE_GXKZ", "G43"}, {"G_DRILL_BEFORE_COMMAND", "M10"},
               {"G_DRILL_AFTER_COMMAND", "M11"}, {"G_CYCLE_R", "5"}, {"G_CYCLE_E", "2"}, {"G_CYCLE_SZ", "10"},
               {"G_BEAM_DRILL_POSITION", "0"}};
    const struct {
        const char* face;
        const char *y, *z, *before, *value, *after, *negative;
    } faces[] = {{"U", "Y", "Z", "G54", "P1", "G90", "0"},
                 {"V", "B", "W", "G55", "P2", "G91", "1"},
                 {"O", "C", "V", "G56", "P3", "G92", "0"}};
    for (const auto& f : faces) {
        const std::string k = std::string("G_") + f.face + "_";
        v.gcode[k + "AXIS_Y"] = f.y;
        v.gcode[k + "AXIS_Z"] = f.z;
        v.gcode[k + "BEFORE_COMMAND"] = f.before;
        v.gcode[k + "VALUE"] = f.value;
        v.gcode[k + "AFTER_COMMAND"] = f.after;
        v.gcode[k + "AXIS_NEGATIVE"] = f.negative;
        v.gcode[k + "AXIS_BEFORE_COMMAND"] = "M20";
        v.gcode[k + "AXIS_AFTER_COMMAND"] = "M21";
        v.gcode[k + "ROTATION_SPEED"] = "M3 S";
        v.gcode[k + "AXIS_Z_BEFORE_COMMAND"] = "M8";
        v.gcode[k + "COOLANT_OFF"] = "M9";
        v.gcode[k + "AXIS_FINAL"] = "M5";
    }
    v.initialScrapDistanceText = "0.0";
    v.finalScrapDistanceText = "0.0";
    v.materialDensityText = "7850";
}

// A job laid out by hand in the normal layout: each piece a frame 1000 long and 300 high at
// x0 (contour 0), the strips at y 100, 200 and 300 (so the faces U 0..100, V 100..200 and
// O 200..300 of an I profile), and BO control points whose first points are (x0 + 0.1, 0),
// (x0 + 0.1, 100) and (x0 + 0.1, 300).
struct TDrillRig {
    TNestingSession s;
    TSettingsMirror mirror;
    TRecordingReporter reporter;
    TSettingsDialogValues v;
    TMemoryToolTable tools;
    TSawJobHost host;
    TSawJobRun run;

    TDrillRig()
    {
        s.settingsMirror = &mirror;
        s.reporter = &reporter;
        s.NESTING_TYPE = "PROFILES";
        s.IsBeamLayoutNestingType = true;
        s.sheetWidth = 20000.0;
        s.sheetHeight = 400.0;
        mirror.sdSheetDimensionsListCODE = "IPE200";
        SetDrillSettings(v);
        host.tools = &tools;
    }

    int AddContour(int p, const std::vector<TTocka>& points)
    {
        auto c = NewContour();
        for (const TTocka& q : points)
            c->Add(q);
        auto& part = s.partsContoursList[static_cast<size_t>(p)];
        part.push_back(c);
        return static_cast<int>(part.size()) - 1;
    }
    // A piece of the type with its record (IPE200-like dimensions: h 200, b 100, tw 5.6, tf 8.5).
    int AddPiece(double x0, const std::string& mark, const std::string& type = "I", bool controlPoints = true)
    {
        const int p = static_cast<int>(s.partsContoursList.size());
        s.partsContoursList.emplace_back();
        s.deletedPatternIndex.push_back(-1);
        s.profileTypesListExportDXF[static_cast<size_t>(p)] = type;
        AddContour(p, {{x0, 0}, {x0 + 1000, 0}, {x0 + 1000, 300}, {x0, 300}, {x0, 0}});
        for (const double y : {100.0, 200.0, 300.0})
            Flag(s.partsContoursListStripExportDXF, p, AddContour(p, {{x0, y}, {x0 + 1000, y}}));
        if (controlPoints)
            for (const double y : {0.0, 100.0, 300.0}) {
                const int c = AddCircle(p, x0, y, 0.2);
                Flag(s.partsBOContoursListExportDXF, p, c);
                Flag(s.partsBOControlPointsListExportDXF, p, c);
            }
        auto r = std::make_shared<TProfileLayoutParameters>();
        r->profileType = type;
        r->profilePieceMarkCode = mark;
        r->profileLength = 1000;
        r->profileHeight = 200, r->profileWidth = 100, r->thicknessWeb = 5.6, r->thicknessFlange = 8.5;
        s.profilesLayoutsParameters.push_back(r);
        s.nestingOrderIndex.push_back(p);
        ++s.AllLoadedPartsCount;
        return p;
    }
    // A circle of 36 points, the first at angle 0 (cx + d/2, cy).
    int AddCircle(int p, double cx, double cy, double d)
    {
        std::vector<TTocka> pts;
        for (int k = 0; k <= 36; ++k) {
            const double a = k * std::numbers::pi / 18.0;
            pts.push_back({cx + d / 2 * std::cos(a), cy + d / 2 * std::sin(a)});
        }
        return AddContour(p, pts);
    }
    int AddHole(int p, double cx, double cy, double d)
    {
        const int c = AddCircle(p, cx, cy, d);
        Flag(s.partsBOContoursListExportDXF, p, c);
        return c;
    }
    static void Flag(ContourFlagTable& t, int p, int c) { t[static_cast<size_t>(p)][static_cast<size_t>(c)] = true; }

    // The cut path layer's final cut after the rightmost piece, added by the first Build to a
    // layout without any cut line (which gets no program). Off: the layout stays as laid.
    bool finalCut = true;
    TSawJobOutcome Build()
    {
        if (finalCut && !finalCutAdded_ && !AnyCutLine()) {
            finalCutAdded_ = true;
            int last = -1;
            double end = 0.0;
            for (size_t p = 0; p < s.partsContoursList.size(); ++p)
                for (const TTocka& q : *s.partsContoursList[p][0])
                    if (last < 0 || q.X > end) {
                        last = static_cast<int>(p);
                        end = q.X;
                    }
            if (last >= 0)
                Flag(s.partsContoursListFinalCutLinesExportDXF, last, AddContour(last, {{end + 1.0, 0}, {end + 1.0, 300}}));
        }
        return BuildSawJobLists(s, v, host, run);
    }

private:
    bool AnyCutLine() const
    {
        for (const ContourFlagTable* t : {&s.partsContoursListInitialCutLinesExportDXF,
                                          &s.partsContoursListCommonCutLinesExportDXF,
                                          &s.partsContoursListFinalCutLinesExportDXF})
            for (size_t p = 0; p < s.partsContoursList.size(); ++p)
                for (size_t c = 0; c < s.partsContoursList[p].size(); ++c)
                    if ((*t)[p][c])
                        return true;
        return false;
    }
    bool finalCutAdded_ = false;
};

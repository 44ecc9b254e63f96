// The saw program and the TXT nesting list built in memory by the Blade/Drill branch, on
// small layouts made by hand: one table of cases over comment styles, path lines, pauses,
// cut lines, lengths, weights, quantities and outside text, then the refusals.
#include "BeamSessionKit.h"
#include "DrillTestSupport.h"

#include "export/NestingList.h"
#include "export/SawJob.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"
#include "settings/SettingsDialogValues.h"
#include "settings/SettingsHints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// One piece of a hand-made layout: placed at x0 (a frame of length x 200 on the stock),
// with cut lines at the given X (each flagged in the table named by its role).
struct TPieceSpec {
    // An empty mark is allowed: the piece still gets its numbered line and counts in the total,
    // but has no quantity line of its own.
    std::string mark;
    double length = 1000.0;
    // X of the piece's left edge on the stock. Layouts here leave 2 mm between neighbours, so a
    // 1500 piece at 0 is followed by one at 1502.
    double x0 = 0.0;
    // Each X is measured on the stock, not from the piece's edge, so it is the same number the
    // program's G00 line is expected to show.
    std::vector<std::pair<char, double>> cuts; // 'i' initial, 'c' common, 'f' final
    std::string type = "I";
};

// Bundles the session, the settings and the callbacks that one build needs. The session keeps
// pointers to the rig's own members and the pause callback captures `this`, so a rig must stay
// where it was constructed and must not be copied or moved.
struct TSawRig {
    TNestingSession s;
    TSettingsMirror mirror;
    TRecordingReporter reporter;
    TSettingsDialogValues v;
    TSawJobHost host;
    TSawJobRun run;
    bool pauseAnswer = false;
    // Counts how often the build asks about the pause, which lets the tests tell whether a refusal
    // came before or after the question.
    int pauseQuestions = 0;

    TSawRig()
    {
        s.settingsMirror = &mirror;
        s.reporter = &reporter;
        mirror.sdSheetDimensionsListCODE = "HEA200";
        // Base settings for the cases, which change single keys with Set. The optional header
        // lines are off ("0"), so a case that wants one has to switch it on, and comment type "0"
        // gives comments in parentheses.
        v.gcode = {{"G_COMMENT_TYPE", "0"}, {"G_COMMENT_PATH", "1"}, {"G_JOB_NAME", "0"}, {"G_PROFILE_CODE", "0"},
                   {"G_PROFILE_TYPE", "0"}, {"G_JOB_DATE", "0"}, {"G_JOB_TOOL_LIST", "0"},
                   {"G_JOB_SHEET_USED_LENGTH", "0"}, {"G_JOB_SHEET_LENGTH_COMMENT", "Used:"},
                   {"G_START_PROCESS_TEXT", "G90"}, {"G_END_PROCESS_TEXT", "M30"},
                   {"G_BLADE_BEFORE_COMMAND", "M52"}, {"G_BLADE_BEFORE_M54", "M54"},
                   {"G_BLADE_AFTER_COMMAND", "M53"}, {"G_LONG_AXIS", "X"}, {"G_BLADE_AFTER_PAUSE_CUT", "M00"},
                   {"G_PAUSE_INITIAL_CUT", "0"}, {"G_PAUSE_FINAL_CUT", "0"}, {"G_H_OFFSET", "H1"},
                   {"G_TOOL_CHANGE", "T"}, {"G_TOOL_CHANGE_GXKZ", "G43"}};
        // With both scrap distances at zero, the used length is just the rightmost X after
        // rounding. A case that sets the final one to 10 moves 3508.4 to 3518.4, shown as 3518.
        v.initialScrapDistanceText = "0.0";
        v.finalScrapDistanceText = "0.0";
        v.materialDensityText = "7850";
        // The spaces around the name are deliberate: a later test expects the label to carry them
        // unchanged.
        v.labelSupplier = " Steel Ltd ";
        v.labelCustomer = "Yard";
        v.labelOrder = "42";
        host.askPauseBlade = [this] {
            ++pauseQuestions;
            return pauseAnswer;
        };
        // A fixed time keeps the date line predictable. tm_mon counts from 0 and tm_year from
        // 1900, so these values read 03.01.2027 07:05:09.
        host.clock = [] {
            std::tm t{};
            t.tm_mday = 3, t.tm_mon = 0, t.tm_year = 127, t.tm_hour = 7, t.tm_min = 5, t.tm_sec = 9;
            return t;
        };
    }

    // B12 of 1500 with the initial cut, B13 of 2000 with the common and the final cut.
    void TwoPieces()
    {
        // B13 starts at 1502, 2 mm after the end of B12. The cuts at 0.2, 1502.2 and 3504 give
        // three saw paths, the last of them carrying no piece mark.
        Pieces({{"B12", 1500, 0.0, {{'i', 0.2}}}, {"B13", 2000, 1502.0, {{'c', 1502.2}, {'f', 3504.0}}}});
        // The right end of the nesting is set by hand, as Pieces does not touch it. 3508.4 rounds
        // to a used length of 3508, and 3508 minus the pieces' 3500 leaves the scrap length of 8.
        s.krajnjaTockaDesnoNESTING_X = 3508.4;
    }

    // The pieces in nestingOrderIndex in the given order, on a 20 m stock.
    void Pieces(const std::vector<TPieceSpec>& pieces)
    {
        // Call this once on a fresh rig: records and order entries are appended, and Record(p)
        // relies on the record's position being the same as the piece index.
        TBeamSessionBuilder build(s, 20000.0, 400.0);
        for (const TPieceSpec& spec : pieces) {
            const int p = build.AddPiece(spec.length, 200.0, spec.x0, 0.0, spec.type);
            for (const auto& [role, x] : spec.cuts) {
                // Contours are stored relative to their piece, so the stock X is shifted back by
                // x0: the cut at 1502.2 on a piece at 1502 becomes a vertical line at 0.2 over the
                // full height of 200.
                const int c = build.AddTwoPoint(p, x - spec.x0, 0.0, x - spec.x0, 200.0);
                // Any role letter other than 'i' or 'c' lands in the final table, so a mistyped
                // role becomes a final cut without an error.
                auto& table = role == 'i'   ? s.partsContoursListInitialCutLinesExportDXF
                              : role == 'c' ? s.partsContoursListCommonCutLinesExportDXF
                                            : s.partsContoursListFinalCutLinesExportDXF;
                // A line counts as a cut only through this flag, found by piece index and contour
                // index. The indices must therefore be the ones the builder returned.
                table[static_cast<size_t>(p)][static_cast<size_t>(c)] = true;
            }
            auto record = std::make_shared<TProfileLayoutParameters>();
            record->profileType = spec.type;
            record->profilePieceMarkCode = spec.mark;
            record->profileLength = spec.length;
            s.profilesLayoutsParameters.push_back(record);
            // Listing order starts as the placing order. Tests swap entries here to show that
            // numbering follows this list while the cut positions stay where they are.
            s.nestingOrderIndex.push_back(p);
        }
    }
    // Dereferences the record without a check, so it must not be used after a case has replaced
    // the records with null pointers, as the designer tube cases do.
    TProfileLayoutParameters& Record(int p) { return *s.profilesLayoutsParameters[static_cast<size_t>(p)]; }
    // One I or U piece of the weight example: 200 x 190, web 6.5, flange 10, radius 18.
    void WeightExample(int p, const std::string& type, double length = 6000.0)
    {
        // At density 7850 and length 6000 the expected weights correspond to a section of 5591 mm2
        // for "I" (263.3361 kg) and 5125.25 mm2 for "U" (241.399275 kg).
        TProfileLayoutParameters& r = Record(p);
        r.profileType = type;
        r.profileWidth = 200, r.profileHeight = 190, r.thicknessWeb = 6.5, r.thicknessFlange = 10, r.webRadius = 18;
        r.profileLength = length;
    }
    TSawJobOutcome Build() { return BuildSawJobLists(s, v, host, run); }
};

// True when every line of `want` is in `lines`, in this order (other lines may lie between).
bool HasInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& want, std::string& missing)
{
    // The position only moves forward, so taking the earliest match for each wanted line is enough
    // to decide whether the whole sequence fits. An empty `want` is always satisfied, which is how
    // a case leaves the list or program unchecked.
    auto at = lines.begin();
    for (const std::string& w : want) {
        at = std::find(at, lines.end(), w);
        if (at == lines.end()) {
            // The reported line may still exist earlier in `lines`; it is missing only after the
            // match of the line before it.
            missing = w;
            return false;
        }
        // Steps past the match so that one line cannot satisfy two wanted entries: {"", ""} needs
        // two blank lines.
        ++at;
    }
    return true;
}

// Compares whole lines, so a forbidden line written in another comment style or with other spacing
// is not counted.
size_t CountOf(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

// ------------------------------------------------------------------------- the table of cases

struct TSawCase {
    // Also becomes the test's name suffix through INSTANTIATE_TEST_SUITE_P, so it must be unique
    // in the table and hold only letters, digits and underscores.
    const char* name;
    std::function<void(TSawRig&)> arrange;   // the layout and settings (default: TwoPieces)
    std::vector<std::string> program;        // lines of the program, in this order
    std::vector<std::string> list;           // lines of the TXT list, in this order
    std::vector<std::string> programLacks;   // lines the program must not have
    int pauseLines = -1;                     // number of "PAUSE BLADE CUT" lines (-1: not checked)
    std::string warning = {};                // the one message the run shows (empty: none)
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TSawCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const TSawCase& c, std::ostream* os) { *os << c.name; }

class SawLines : public ::testing::TestWithParam<TSawCase> {};

TEST_P(SawLines, ProgramAndListHoldTheirLines)
{
    const TSawCase& c = GetParam();
    TSawRig rig;
    if (c.arrange)
        c.arrange(rig);
    else
        rig.TwoPieces();
    // Stops the case here when the build is not Built, since the checks below read the lists, and
    // back() on an empty list would be undefined behaviour. The reporter's texts are printed to
    // show the reason.
    ASSERT_EQ(rig.Build(), TSawJobOutcome::Built) << ::testing::PrintToString(rig.reporter.Texts());
    std::string missing;
    EXPECT_TRUE(HasInOrder(rig.run.programLines, c.program, missing)) << "program lacks: " << missing;
    EXPECT_TRUE(HasInOrder(rig.run.listLines, c.list, missing)) << "list lacks: " << missing;
    for (const std::string& line : c.programLacks)
        EXPECT_EQ(CountOf(rig.run.programLines, line), 0u) << line;
    if (c.pauseLines >= 0) {
        // Searches for part of the line, as the command before it and the comment signs around it
        // depend on the settings.
        const auto pauses = std::count_if(rig.run.programLines.begin(), rig.run.programLines.end(),
                                          [](const std::string& l) { return l.find("PAUSE BLADE CUT") != std::string::npos; });
        EXPECT_EQ(pauses, c.pauseLines);
    }
    // The list never holds the program's own part, and both end as the Parts say.
    EXPECT_EQ(CountOf(rig.run.listLines, rig.run.Comment("START PROCESS")), 0u);
    // The scrap length has to be the very last line of the list. Only part of it is compared
    // because the number and the comment signs differ between cases.
    EXPECT_NE(rig.run.listLines.back().find("JOB SHEET SCRAP LENGTH"), std::string::npos);
    // Several cases leave pieces without a cut between them merely to keep the layout short. The
    // message about unparted pieces is therefore tolerated here, and a case that is about that
    // message states it in `warning`.
    if (c.warning.empty()) {
        EXPECT_TRUE(MessagesBesidesUnpartedPieces(rig.reporter).empty()) << ::testing::PrintToString(rig.reporter.Texts());
    } else {
        // Compares the whole vector, so a second message fails the case even when the expected one
        // is present.
        EXPECT_EQ(rig.reporter.Texts(), std::vector<std::string>{c.warning});
    }
}

// Adds the key or overwrites it. The value is the text a setting would hold, so ticked boxes are
// "1" and unticked ones "0".
void Set(TSawRig& r, const char* key, const char* value) { r.v.gcode[key] = value; }

// The record the tube designer keeps with a tube of width x height and wall t.
TDesignerPart Tube(double width, double height, double t)
{
    // Fields not set here keep their defaults; width, height and wall are enough for the weights
    // expected below.
    TDesignerPart d;
    d.kind = TDesignerKind::RectTube;
    d.width = width;
    d.height = height;
    d.thickness = t;
    return d;
}

// A null `arrange` means the TwoPieces layout. A case with its own lambda must call TwoPieces or
// Pieces itself, otherwise the session has no pieces at all. An empty string among the expected
// lines stands for a blank line of the output.
const TSawCase kSawCases[] = {
    {"PathLineInParentheses", nullptr,
     {"(BLADE)", "//$PATH=1 (B12 - Path for saw/blade cut)", "M52 (CODE BEFORE CUT)", "M54 (CODE BEFORE CUT)",
      "G00 X0.20 (MOVE TO INITIAL CUT POSITION)", "M53 (CODE AFTER CUT)", "", "(BLADE)",
      "//$PATH=2 (B13 - Path for saw/blade cut)", "G00 X1502.20 (MOVE TO COMMON CUT POSITION)", "(BLADE)",
      "//$PATH=3 (Path for saw/blade cut)", "G00 X3504.00 (MOVE TO FINAL CUT POSITION)", "M53 (CODE AFTER CUT)", "",
      "(END PROCESS)", "M30"},
     {}, {}, 0},
    {"PathLineWithSemicolons", [](TSawRig& r) { r.TwoPieces(), Set(r, "G_COMMENT_TYPE", "1"); },
     {"G21 ;All units in mm", ";$PATH=1 ;B12 - Path for saw/blade cut", ";$PATH=3 ;Path for saw/blade cut"},
     {";PROFILES NESTING LIST"}, {}},
    {"PathLineInAngleBrackets", [](TSawRig& r) { r.TwoPieces(), Set(r, "G_COMMENT_TYPE", "2"); },
     {"<START PROCESS>", "//$PATH=1 <B12 - Path for saw/blade cut>"}, {"<PROFILES NESTING LIST>"}, {}},
    {"PathLineWithSlashes", [](TSawRig& r) { r.TwoPieces(), Set(r, "G_COMMENT_TYPE", "3"); },
     {"//$PATH=1 //B12 - Path for saw/blade cut"}, {}, {}},
    {"PathCommentOff", [](TSawRig& r) { r.TwoPieces(), Set(r, "G_COMMENT_PATH", "0"); },
     {"$PATH=1 (B12 - Path for saw/blade cut)", "$PATH=3 (Path for saw/blade cut)"}, {}, {}},
    {"NoCommentStyle", [](TSawRig& r) { r.TwoPieces(), Set(r, "G_COMMENT_TYPE", "-1"); },
     {"This G-code file is created by Veltrop", "PROFILES NESTING LIST", "G21 All units in mm", "START PROCESS",
      "$PATH=1 B12 - Path for saw/blade cut"},
     {"This profile nesting list is created by Veltrop", "8 JOB SHEET SCRAP LENGTH"}, {}},
    {"PauseOnCommonCutsOnly",
     [](TSawRig& r) { r.TwoPieces(), r.pauseAnswer = true; },
     {"G00 X1502.20 (MOVE TO COMMON CUT POSITION)", "M53 (CODE AFTER CUT)", "M00 (PAUSE BLADE CUT)", ""}, {}, {}, 1},
    {"PauseOnInitialAndFinalCutsToo",
     [](TSawRig& r) {
         // A yes to the question alone pauses after the common cut only. The two settings below
         // add the initial and the final cut, giving 1 + 1 + 1 = 3 pause lines; with the answer
         // no, they add none.
         r.TwoPieces(), r.pauseAnswer = true;
         Set(r, "G_PAUSE_INITIAL_CUT", "1"), Set(r, "G_PAUSE_FINAL_CUT", "1");
     },
     {"G00 X0.20 (MOVE TO INITIAL CUT POSITION)", "M53 (CODE AFTER CUT)", "M00 (PAUSE BLADE CUT)",
      "G00 X3504.00 (MOVE TO FINAL CUT POSITION)", "M53 (CODE AFTER CUT)", "M00 (PAUSE BLADE CUT)", "",
      "(END PROCESS)"},
     {}, {}, 3},
    {"NoPauseWhenTheAnswerIsNo",
     [](TSawRig& r) { r.TwoPieces(), Set(r, "G_PAUSE_INITIAL_CUT", "1"), Set(r, "G_PAUSE_FINAL_CUT", "1"); }, {}, {},
     {}, 0},
    {"UsedAndScrapLengths", nullptr, {"3508 (JOB SHEET USED LENGTH)", "(8 JOB SHEET SCRAP LENGTH)", "", ""},
     {"3508 (JOB SHEET USED LENGTH)", "(8 JOB SHEET SCRAP LENGTH)"}, {}},
    {"UsedLengthHalvesToEven",
     [](TSawRig& r) { r.TwoPieces(), r.s.krajnjaTockaDesnoNESTING_X = 3508.25, r.v.finalScrapDistanceText = " 0.25 "; },
     {"3508 (JOB SHEET USED LENGTH)"}, {}, {}},
    {"UsedLengthWithCaption",
     [](TSawRig& r) { r.TwoPieces(), Set(r, "G_JOB_SHEET_USED_LENGTH", "1"), r.v.finalScrapDistanceText = "10"; },
     {"Used: 3518 (JOB SHEET USED LENGTH)", "(18 JOB SHEET SCRAP LENGTH)"},
     {"Used: 3518 (JOB SHEET USED LENGTH)"}, {}},
    // "Job tool list" unticked: no tool list, not even its heading.
    {"JobToolListUnticked", nullptr, {"3508 (JOB SHEET USED LENGTH)"}, {}, {"(JOB TOOL LIST)"}},
    {"JobToolListWithoutTools", [](TSawRig& r) { r.TwoPieces(), Set(r, "G_JOB_TOOL_LIST", "1"); },
     {"(JOB TOOL LIST)", "3508 (JOB SHEET USED LENGTH)"}, {"(JOB TOOL LIST)"}, {}},
    {"HeaderLines",
     [](TSawRig& r) {
         // The job name is put together from the rounded used length and the sheet's profile code,
         // here "3508 HEA200", so it changes with either of them.
         r.TwoPieces();
         for (const char* k : {"G_JOB_NAME", "G_PROFILE_CODE", "G_PROFILE_TYPE", "G_JOB_DATE"})
             Set(r, k, "1");
     },
     {"(This G-code file is created by Veltrop)", "", "(Job name: Veltrop 3508 HEA200)", "(Profile code: HEA200)",
      "(Profile type: I)", "(Date: 03.01.2027 07:05:09)", "", "", "(PROFILES NESTING LIST)"},
     {"(This profile nesting list is created by Veltrop)", "", "(Job name: Veltrop 3508 HEA200)",
      "(Profile code: HEA200)", "(Profile type: I)", "(Date: 03.01.2027 07:05:09)", "", "", "(PROFILES NESTING LIST)"},
     {}},
    // Without a profile layout chosen in the sheet list the bar's code is the designation
    // its pieces were read with.
    {"ProfileCodeOfThePiecesWithoutAChosenLayout",
     [](TSawRig& r) {
         r.TwoPieces();
         // With no code chosen, the job name ends after the used length without a trailing space,
         // while the profile code line falls back to the code of the piece's record.
         r.mirror.sdSheetDimensionsListCODE.clear();
         r.Record(0).profileCode = "IPE200";
         Set(r, "G_JOB_NAME", "1"), Set(r, "G_PROFILE_CODE", "1");
     },
     {"(Job name: Veltrop 3508)", "(Profile code: IPE200)"}, {"(Profile code: IPE200)"}, {"(Profile code: )"}},
    // The cuts keep their places along the bar whatever order the pieces are listed in.
    {"PieceLinesFollowTheNestingOrder",
     [](TSawRig& r) { r.TwoPieces(), std::swap(r.s.nestingOrderIndex[0], r.s.nestingOrderIndex[1]); },
     {"(1. B13  L = 2000)", "(2. B12  L = 1500)", "//$PATH=1 (B13 - Path for saw/blade cut)",
      "G00 X1502.20 (MOVE TO COMMON CUT POSITION)", "//$PATH=2 (B12 - Path for saw/blade cut)",
      "G00 X0.20 (MOVE TO INITIAL CUT POSITION)", "G00 X3504.00 (MOVE TO FINAL CUT POSITION)"},
     {"(1. B13  L = 2000)", "(2. B12  L = 1500)"}, {}},
    {"WeightOfAnIPiece", [](TSawRig& r) { r.Pieces({{"A", 6000, 0.0, {{'i', 0.2}}}}), r.WeightExample(0, "I"); },
     {"(1. A  L = 6000)", "(QUANTITY TOTAL: 1)", "(APROX. WEIGHT TOTAL: 263.34 Kg)"},
     {"(APROX. WEIGHT TOTAL: 263.34 Kg)"}, {}},
    {"WeightOfAUPiece", [](TSawRig& r) { r.Pieces({{"A", 6000, 0.0, {{'i', 0.2}}}}), r.WeightExample(0, "U"); },
     {"(APROX. WEIGHT TOTAL: 241.4 Kg)"}, {}, {}},
    {"LowerCaseTypeKeepsItsWeight",
     [](TSawRig& r) {
         // Neither type gets a computed weight: lower-case "i" is not taken for "I", so the stored
         // weights are summed. 12.5 + 0.125 = 12.625 is shown as 12.63, a half rounded up, unlike
         // the used length, where 3508.5 becomes 3508.
         r.Pieces({{"A", 6000, 0.0, {{'i', 0.2}}}, {"B", 1000, 6002.0, {}}});
         r.WeightExample(0, "i");
         r.Record(0).profileWeight = 12.5;
         r.Record(1).profileType = "B";
         r.Record(1).profileWeight = 0.125;
     },
     {"(APROX. WEIGHT TOTAL: 12.63 Kg)"}, {}, {}},
    {"EmptyOrder", [](TSawRig& r) { r.Pieces({}); },
     {"(PROFILES NESTING LIST)", "", "", "(QUANTITY TOTAL: 0)", "(APROX. WEIGHT TOTAL: 0 Kg)", "",
      "0 (JOB SHEET USED LENGTH)", "(0 JOB SHEET SCRAP LENGTH)"},
     {"(QUANTITY TOTAL: 0)", "(APROX. WEIGHT TOTAL: 0 Kg)"}, {"(BLADE)"}},
    {"LengthUnrounded", [](TSawRig& r) { r.Pieces({{"A", 1234.5, 0.0, {{'i', 0.2}}}}); }, {"(1. A  L = 1234.5)"},
     {"(1. A  L = 1234.5)"}, {}},
    {"WeightOfAHollowSection",
     [](TSawRig& r) {
         r.Pieces({{"T31", 1200, 0.0, {{'i', 0.2}}, "M"}});
         // The web thickness serves as the wall of the hollow section: 2 x 4 x (100 + 50 - 8) =
         // 1136 mm2, and 1136 mm2 x 1.2 m x 7850 kg/m3 = 10.70 kg, shown as 10.7.
         r.Record(0).profileHeight = 100, r.Record(0).profileWidth = 50, r.Record(0).thicknessWeb = 4;
     },
     {"(1. T31  L = 1200)", "(APROX. WEIGHT TOTAL: 10.7 Kg)"}, {"(APROX. WEIGHT TOTAL: 10.7 Kg)"}, {}},
    {"ScrapLengthOfTwoDecimals",
     [](TSawRig& r) {
         // The scrap is 1208 - 1200.37 = 7.63. The piece length enters unrounded, and decimals
         // appear only when there are some, as the 8 of other cases shows.
         r.Pieces({{"T31", 1200.37, 0.0, {{'i', 0.2}}, "M"}});
         r.s.krajnjaTockaDesnoNESTING_X = 1208.0;
     },
     {"1208 (JOB SHEET USED LENGTH)", "(7.63 JOB SHEET SCRAP LENGTH)"}, {"(1. T31  L = 1200.37)"}, {}},
    {"DesignerTubesAreListedByTheirOutlineAndName",
     [](TSawRig& r) {
         // Two designer tubes of 500: their outlines carry the 2 mm kerf, they have no record.
         r.Pieces({{"", 502, 0.0, {{'i', 0.2}}}, {"", 502, 504.0, {}}});
         // Null records force the build to take name, length and section from the designer's data.
         // Without that the pieces would be listed with no name and length 0, the line this case
         // forbids.
         r.s.profilesLayoutsParameters.assign(2, nullptr);
         // The names carry the parts list's own numbers, 4 and 5, which have to give way to the
         // nesting numbers 1 and 2. Both then share one name and count as a quantity of 2.
         r.s.cbxPartsList = {"4. Rectangular rounded tube", "5. Rectangular rounded tube"};
         // The kerf is taken off the outline length once, 502 - 2 = 500, which also makes the
         // scrap 1008 - 2 x 500 = 8.
         r.mirror.edKerfWidth = 2.0;
         r.s.sheetCamTubesNesting = r.s.rectTubeNesting = true;
         // Each tube has 2 x 3 x (90 + 40 - 6) = 744 mm2. Over 0.5 m at 7850 kg/m3 that is 2.92
         // kg, and 5.84 kg for the pair.
         for (size_t p = 0; p < 2; ++p)
             r.s.designerParts[p] = Tube(90, 40, 3);
         r.s.krajnjaTockaDesnoNESTING_X = 1008.0;
     },
     {"(1. Rectangular rounded tube  L = 500)", "(2. Rectangular rounded tube  L = 500)",
      "(Rectangular rounded tube QUANTITY: 2)", "(APROX. WEIGHT TOTAL: 5.84 Kg)", "(8 JOB SHEET SCRAP LENGTH)"},
     {"(APROX. WEIGHT TOTAL: 5.84 Kg)"}, {"(1.   L = 0)"}},
    {"DesignerTubesOfTwoSectionsWeighAsTheirOwn",
     [](TSawRig& r) {
         // 90 x 40 x 3 and 120 x 80 x 4, both 500 long, the larger one designed last.
         r.Pieces({{"", 502, 0.0, {{'i', 0.2}}}, {"", 502, 504.0, {}}});
         r.s.profilesLayoutsParameters.assign(2, nullptr);
         r.s.cbxPartsList = {"1. Rectangular rounded tube", "2. Rectangular rounded tube"};
         r.mirror.edKerfWidth = 2.0;
         r.s.sheetCamTubesNesting = r.s.rectTubeNesting = true;
         r.s.designerParts[0] = Tube(90, 40, 3);
         r.s.designerParts[1] = Tube(120, 80, 4);
         // The session's current tube is the larger one. Weighing both pieces by these shared
         // values would give 2 x 6.03 = 12.06 kg, the total this case forbids; each piece has to
         // use its own designer record.
         r.s.rectTubeWidth = 120, r.s.rectTubeHeight = 80, r.s.rectTubeThickness = 4;
     },
     // 2.92 kg + 2 x 4 x (120 + 80 - 8) mm2 x 0.5 m x 7850 kg/m3 = 2.92 + 6.03 kg.
     {"(APROX. WEIGHT TOTAL: 8.95 Kg)"}, {"(APROX. WEIGHT TOTAL: 8.95 Kg)"}, {"(APROX. WEIGHT TOTAL: 12.06 Kg)"}},
    {"MarksAAB",
     [](TSawRig& r) { r.Pieces({{"A", 1000, 0.0, {{'i', 0.2}}}, {"A", 1000, 1002.0, {}}, {"B", 1000, 2004.0, {}}}); },
     {"(A QUANTITY: 2)", "(B QUANTITY: 1)", "", "(QUANTITY TOTAL: 3)"}, {"(A QUANTITY: 2)", "(B QUANTITY: 1)"},
     {"(A QUANTITY: 1)"}},
    {"ReturningMarkCountsWithItsFirstEntry",
     [](TSawRig& r) { r.Pieces({{"A", 1000, 0.0, {{'i', 0.2}}}, {"B", 1000, 1002.0, {}}, {"A", 1000, 2004.0, {}}}); },
     {"(A QUANTITY: 2)", "(B QUANTITY: 1)", "", "(QUANTITY TOTAL: 3)"}, {}, {"(A QUANTITY: 1)"}},
    {"EmptyMarkHasAPieceLineButNoQuantity",
     [](TSawRig& r) { r.Pieces({{"", 1500, 0.0, {{'i', 0.2}}}, {"A", 1000, 1502.0, {}}}); },
     {"(1.   L = 1500)", "(2. A  L = 1000)", "", "(A QUANTITY: 1)", "", "(QUANTITY TOTAL: 2)"}, {},
     {"( QUANTITY: 1)"}},
    {"OutsideTextStaysInsideItsComment",
     [](TSawRig& r) {
         // Comment signs and line breaks are dropped from marks. A closing bracket left in place
         // would end the comment early and turn the M30 behind it into a command that ends the
         // program. The space after M30 survives, hence the three spaces before "L".
         r.Pieces({{"B1) M30 (", 1500, 0.0, {{'i', 0.2}}}, {"B2\r\nM30;", 1000, 1502.0, {{'c', 1502.2}}}});
         r.mirror.sdSheetDimensionsListCODE = "HEA(200)\nM30";
         // The profile type line comes from this list's first entry, so the unwanted signs are
         // planted here and not in the piece's record.
         r.s.profileTypesListExportDXF[0] = "I<b>";
         Set(r, "G_PROFILE_CODE", "1"), Set(r, "G_PROFILE_TYPE", "1");
     },
     {"(Profile code: HEA200M30)", "(Profile type: Ib)", "(1. B1 M30   L = 1500)", "(2. B2M30  L = 1000)",
      "(B1 M30  QUANTITY: 1)", "(B2M30 QUANTITY: 1)", "//$PATH=1 (B1 M30  - Path for saw/blade cut)",
      "//$PATH=2 (B2M30 - Path for saw/blade cut)"},
     {"(1. B1 M30   L = 1500)"}, {}},
    {"APieceWithTwoCutLinesKeepsTheCutsOfTheOthers",
     [](TSawRig& r) {
         // Piece A has two flagged lines but gets one saw block, at its initial cut; the common
         // cut at 500 is left out. B and C must still find their own lines, and the final cut of C
         // follows as an unmarked fourth path.
         r.Pieces({{"A", 1000, 0.0, {{'i', 0.2}, {'c', 500.0}}}, {"B", 1000, 1002.0, {{'c', 1002.2}}},
                   {"C", 1000, 2004.0, {{'c', 2004.2}, {'f', 3006.0}}}});
     },
     {"//$PATH=1 (A - Path for saw/blade cut)", "G00 X0.20 (MOVE TO INITIAL CUT POSITION)",
      "//$PATH=2 (B - Path for saw/blade cut)", "G00 X1002.20 (MOVE TO COMMON CUT POSITION)",
      "//$PATH=3 (C - Path for saw/blade cut)", "G00 X2004.20 (MOVE TO COMMON CUT POSITION)",
      "//$PATH=4 (Path for saw/blade cut)", "G00 X3006.00 (MOVE TO FINAL CUT POSITION)"},
     {}, {"G00 X500.00 (MOVE TO COMMON CUT POSITION)"}},
    {"APieceWithoutACutLineGetsNoSawBlock",
     [](TSawRig& r) {
         // B takes no path number, so C moves up to $PATH=2. Since no cut separates A from B, the
         // warning names them as the pair "A | B". With no final line flagged, the cut of C must
         // not be repeated as a final one.
         r.Pieces({{"A", 1000, 0.0, {{'i', 0.2}}}, {"B", 1000, 1002.0, {}}, {"C", 1000, 2004.0, {{'c', 2004.2}}}});
     },
     {"//$PATH=1 (A - Path for saw/blade cut)", "//$PATH=2 (C - Path for saw/blade cut)",
      "G00 X2004.20 (MOVE TO COMMON CUT POSITION)", "", "(END PROCESS)"},
     {}, {"//$PATH=2 (B - Path for saw/blade cut)", "(MOVE TO FINAL CUT POSITION)",
          "//$PATH=3 (Path for saw/blade cut)", "G00 X2004.20 (MOVE TO FINAL CUT POSITION)"}, -1,
     std::string(SawUnpartedPiecesText) + "\nA | B\n" + SawCutLayerHint()},
    {"OnlyPresentPiecesOnTheLayoutTakePart",
     [](TSawRig& r) {
         // OFF lies wholly left of the stock at -5000 and GONE is flagged as deleted below.
         // Neither is listed or counted, and the numbering closes up, so B becomes number 2.
         r.Pieces({{"A", 1000, 0.0, {{'i', 0.2}}}, {"GONE", 1000, 1002.0, {}}, {"OFF", 1000, -5000.0, {}},
                   {"B", 1000, 2004.0, {{'c', 2004.2}}}});
         r.s.deletedPatternIndex[1] = 1;
     },
     {"(1. A  L = 1000)", "(2. B  L = 1000)", "(QUANTITY TOTAL: 2)"}, {}, {"(GONE QUANTITY: 1)", "(OFF QUANTITY: 1)"}},
    {"MemoLinesTrimmedAsOneItem",
     [](TSawRig& r) { r.TwoPieces(), Set(r, "G_START_PROCESS_TEXT", "\n G90\nM03 \n"), Set(r, "G_END_PROCESS_TEXT", ""); },
     {"(START PROCESS)", "G90\nM03", "(BLADE)", "(END PROCESS)", ""}, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Saw, SawLines, ::testing::ValuesIn(kSawCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SawJob, TheRunKeepsTheJobPiecesLabelsAndWeights)
{
    TSawRig rig;
    rig.Pieces({{"A", 6000, 0.0, {{'i', 0.2}}}, {"B", 6000, 6002.0, {{'c', 6002.2}, {'f', 12004.0}}}});
    rig.WeightExample(0, "I");
    rig.WeightExample(1, "U");
    // Puts B first in the order while it stays second on the bar, so that results kept in listing
    // order can be told from results kept by piece index.
    std::swap(rig.s.nestingOrderIndex[0], rig.s.nestingOrderIndex[1]);
    ASSERT_EQ(rig.Build(), TSawJobOutcome::Built);
    // These are piece indices in listing order; the labels below follow the same order.
    EXPECT_EQ(rig.run.jobPieceOrder, (std::vector<int32_t>{1, 0}));
    ASSERT_EQ(rig.run.labels.size(), 2u);
    EXPECT_EQ(rig.run.labels[0].profilePieceMarkCode, "B");
    EXPECT_EQ(rig.run.labels[1].profilePieceMarkCode, "A");
    for (const TLabelData& l : rig.run.labels) {
        EXPECT_EQ(l.supplier, " Steel Ltd "); // as it stands, untrimmed
        EXPECT_EQ(l.customer, "Yard");
        EXPECT_EQ(l.order, "42");
    }
    // The record keeps the computed weight at full precision; rounding to two decimals happens
    // only in the printed total. Records are still indexed by piece, so the swap does not matter
    // here.
    EXPECT_NEAR(rig.Record(0).profileWeight, 263.3361, 1e-9);
    EXPECT_NEAR(rig.Record(1).profileWeight, 241.399275, 1e-9);
    EXPECT_EQ(rig.run.jobProfile.profileType, "I"); // the last piece of the job
    // The question is asked once for the job, not once for each of its three cuts.
    EXPECT_EQ(rig.pauseQuestions, 1);
}

// ------------------------------------------------------------------------- refusals

struct TRefusalCase {
    const char* name;
    std::function<void(TSawRig&)> arrange;
    // Refused comes with an information message and Failed with an error message, so outcome and
    // kind have to agree in each row.
    TSawJobOutcome outcome;
    TMsgKind kind;
    const char* caption;
    std::string message;
    // 0 means the build stopped before the pause question, 1 that it stopped after asking. This
    // pins the order of the checks.
    int pauseQuestions;
};

void PrintTo(const TRefusalCase& c, std::ostream* os) { *os << c.name; }

class SawRefusals : public ::testing::TestWithParam<TRefusalCase> {};

TEST_P(SawRefusals, ShowTheirMessageAndKeepNoLists)
{
    const TRefusalCase& c = GetParam();
    TSawRig rig;
    // The starting layout would build on its own, so the outcome can be put down to the one
    // setting that `arrange` spoils.
    rig.Pieces({{"A", 6000, 0.0, {{'i', 0.2}}}});
    rig.WeightExample(0, "I");
    rig.Record(0).profileWeight = 1.0;
    rig.pauseAnswer = true;
    c.arrange(rig);
    EXPECT_EQ(rig.Build(), c.outcome);
    const auto messages = rig.reporter.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, c.kind);
    EXPECT_EQ(messages[0].caption, c.caption);
    EXPECT_EQ(messages[0].text, c.message);
    // Failures that come after the pause question must leave the run as empty as early ones, so
    // that no half-made job is left for a caller to write or print.
    EXPECT_TRUE(rig.run.programLines.empty());
    EXPECT_TRUE(rig.run.listLines.empty());
    EXPECT_TRUE(rig.run.labels.empty());
    EXPECT_TRUE(rig.run.jobPieceOrder.empty());
    EXPECT_EQ(rig.pauseQuestions, c.pauseQuestions);
}

// The tool change settings are checked before the question; blank, empty and absent values count
// alike. The scrap distances and the density are read after it. A bad initial distance refuses
// with a general text, while a bad final distance or density fails with the trimmed text quoted,
// as in '10 mm'.
const TRefusalCase kRefusals[] = {
    {"BlankHOffset", [](TSawRig& r) { Set(r, "G_H_OFFSET", " \t "); }, TSawJobOutcome::Refused,
     TMsgKind::Information, "", ToolChangeIncompleteText(), 0},
    {"EmptyToolChange", [](TSawRig& r) { Set(r, "G_TOOL_CHANGE", ""); }, TSawJobOutcome::Refused,
     TMsgKind::Information, "", ToolChangeIncompleteText(), 0},
    {"MissingGxkz", [](TSawRig& r) { r.v.gcode.erase("G_TOOL_CHANGE_GXKZ"); }, TSawJobOutcome::Refused,
     TMsgKind::Information, "", ToolChangeIncompleteText(), 0},
    {"InitialScrapWithAComma", [](TSawRig& r) { r.v.initialScrapDistanceText = "1,5"; }, TSawJobOutcome::Refused,
     TMsgKind::Information, "", SawJobSetUpFailedText, 1},
    {"EmptyInitialScrap", [](TSawRig& r) { r.v.initialScrapDistanceText = " "; }, TSawJobOutcome::Refused,
     TMsgKind::Information, "", SawJobSetUpFailedText, 1},
    {"NoProfileTable", [](TSawRig& r) { r.s.settingsMirror = nullptr; }, TSawJobOutcome::Refused,
     TMsgKind::Information, "", SawJobSetUpFailedText, 1},
    {"FinalScrapNotANumber", [](TSawRig& r) { r.v.finalScrapDistanceText = " 10 mm "; }, TSawJobOutcome::Failed,
     TMsgKind::Error, "Veltrop", "'10 mm' is not a valid floating point value", 1},
    {"DensityNotANumber", [](TSawRig& r) { r.v.materialDensityText = "7850 kg"; }, TSawJobOutcome::Failed,
     TMsgKind::Error, "Veltrop", "'7850 kg' is not a valid floating point value", 1},
};

INSTANTIATE_TEST_SUITE_P(Saw, SawRefusals, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// A layout without any cut line (nested without "Enable cut path layer"): a program of it would
// drill the bar and part no piece, so none is made; the message names the setting and nothing
// is asked.
TEST(SawRefusals, ALayoutWithoutCutLinesGetsNoProgram)
{
    TSawRig rig;
    rig.Pieces({{"B12", 1500, 0.0, {}}, {"B13", 2000, 1502.0, {}}});
    EXPECT_EQ(rig.Build(), TSawJobOutcome::Refused);
    EXPECT_EQ(rig.reporter.Texts(), std::vector<std::string>{SawNoCutLinesRefusalText()});
    // Checks the wording itself, since the comparison above would still pass if the hint to the
    // setting vanished from the shared text.
    EXPECT_NE(SawNoCutLinesRefusalText().find("\"Enable cut path layer\" in Settings -> \"Profiles nesting\" -> Layout"),
              std::string::npos);
    // Missing cut lines are found before the pause question, so the user is not asked about a job
    // that cannot be made.
    EXPECT_EQ(rig.pauseQuestions, 0);
    EXPECT_TRUE(rig.run.programLines.empty());
    EXPECT_TRUE(rig.run.listLines.empty());
    // One cut line anywhere is a program (its warning names the pieces it leaves joined).
    TSawRig one;
    // The only cut is at the far end of B13, so the two pieces stay joined; that is worth a
    // warning but no refusal.
    one.Pieces({{"B12", 1500, 0.0, {}}, {"B13", 2000, 1502.0, {{'f', 3504.0}}}});
    EXPECT_EQ(one.Build(), TSawJobOutcome::Built);
    EXPECT_EQ(one.pauseQuestions, 1);
}

TEST(SawRefusals, ADensityThatIsNoNumberStoresNoWeight)
{
    TSawRig rig;
    rig.Pieces({{"A", 6000, 0.0, {{'i', 0.2}}}});
    rig.WeightExample(0, "I");
    rig.Record(0).profileWeight = 1.0;
    // Here the density is empty, not malformed, and it fails in the same way.
    rig.v.materialDensityText = "";
    EXPECT_EQ(rig.Build(), TSawJobOutcome::Failed);
    // The 1.0 set above must survive: the density has to be read before any computed weight is
    // stored, or a failed run would leave the records changed.
    EXPECT_EQ(rig.Record(0).profileWeight, 1.0);
}

TEST(SawRefusals, ADensityIsReadOnlyForPieces)
{
    TSawRig rig;
    rig.Pieces({});
    // With no pieces there is nothing to weigh, so this text is not parsed and cannot fail the
    // build.
    rig.v.materialDensityText = "none";
    EXPECT_EQ(rig.Build(), TSawJobOutcome::Built);
}

// ------------------------------------------------------------------------- the quantity rule

TEST(ProfileQuantities, OneEntryPerMarkInTheOrderOfItsFirstPiece)
{
    // Of the eight marks the two empty ones are skipped. A stands at positions 0, 3 and 6, B at 1
    // and 5, C at 4, giving 3, 2 and 1. Equal marks need not be neighbours.
    const auto q = ProfileQuantities({"A", "B", "", "A", "C", "B", "A", ""});
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].profilePieceMarkCode, "A");
    EXPECT_EQ(q[0].quantity, 3);
    EXPECT_EQ(q[1].profilePieceMarkCode, "B");
    EXPECT_EQ(q[1].quantity, 2);
    EXPECT_EQ(q[2].profilePieceMarkCode, "C");
    EXPECT_EQ(q[2].quantity, 1);
    // Input made only of empty marks gives no entries at all, not one entry with an empty mark.
    EXPECT_TRUE(ProfileQuantities({"", ""}).empty());
}

} // namespace

// The drilling of the saw and drill program on jobs laid out by hand: the drill cycle levels,
// the reference slots, the order of the holes, the lines of the four blocks and the stops
// (a tool the table lacks, a spindle speed command without "S", a position that is no
// number), then the job tool list and its counters, which wait for the job's files.
#include "DrillTestSupport.h"

#include "export/DrillProgram.h"
#include "export/ToolUsage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using ::testing::TestWithParam;

// Lines of the program from the first one equal to `from`, `count` of them.
std::vector<std::string> DrillLinesFrom(const std::vector<std::string>& lines, const std::string& from, size_t count)
{
    // A missing start line gives back a one-entry marker instead of an empty vector, so the failed
    // comparison prints which line was looked for.
    const auto it = std::find(lines.begin(), lines.end(), from);
    if (it == lines.end())
        return {"<no line " + from + ">"};
    // The count is cut to what is left of the program. If fewer lines follow, the comparison fails
    // on the length and nothing is read past the end.
    return std::vector<std::string>(it, it + std::min<ptrdiff_t>(count, lines.end() - it));
}

// Compares whole lines, so spacing matters: "M3 S1500(SPINDLE SPEED)" carries a speed from the
// tool table, while "M3 S1000 (SPINDLE SPEED)", with a space, carries a default one. The tests
// below tell the two apart in this way.
size_t LineCount(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

// Searching backwards from position 0 can match at the very start alone, so a prefix found further
// inside a line does not count.
size_t LinesStarting(const std::vector<std::string>& lines, const std::string& prefix)
{
    return static_cast<size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// --- drill cycle levels: h 200, b 100, tw 6, tf 10, R 5, E 2, SZ 10

struct TLevelRow {
    // The name becomes the last part of the test's name, so it has to be unique within the suite
    // and made of letters, digits and underscores.
    const char* name;
    const char* type;
    // Passed on as the lying-down flag; in the rows below it is set for the channel (U) alone.
    bool down;
    char face;
    // Expected levels on the axis of the face: where drilling starts, how deep it goes and where
    // the tool returns to.
    double start, depth, ret;
};

class DrillLevels : public TestWithParam<TLevelRow> {};

TEST_P(DrillLevels, FollowTheProfileFaceAndPosition)
{
    const TLevelRow& r = GetParam();
    // The distances are R 5, E 2 and SZ 10 in this order; the numbers before them are tw 6, tf 10,
    // h 200 and b 100.
    const auto l = DrillCycleLevels(r.type, 6, 10, 200, 100, r.down, TCycleDistances{5, 2, 10});
    ASSERT_TRUE(l.has_value());
    // Any letter other than U or V picks the O levels, so a mistyped face in a row would be
    // checked against O without notice.
    const TFaceLevels& f = r.face == 'U' ? l->U : r.face == 'V' ? l->V : l->O;
    EXPECT_DOUBLE_EQ(f.start, r.start);
    EXPECT_DOUBLE_EQ(f.depth, r.depth);
    EXPECT_DOUBLE_EQ(f.ret, r.ret);
}

INSTANTIATE_TEST_SUITE_P(Drill, DrillLevels, ::testing::Values(
    // The I profile's top flange returns to h + R + tf + E, not to its surface plus SZ.
    TLevelRow{"I_O", "I", false, 'O', 205, 188, 217},
    TLevelRow{"I_V", "I", false, 'V', 58, 45, 63},
    TLevelRow{"I_U", "I", false, 'U', 5, -12, 10},
    TLevelRow{"UUp_O", "U", false, 'O', 205, 188, 210},
    TLevelRow{"UUp_V", "U", false, 'V', 11, -2, 16},
    TLevelRow{"UUp_U", "U", false, 'U', 5, -12, 10},
    TLevelRow{"UDown_O", "U", true, 'O', 5, -12, 10},
    TLevelRow{"UDown_V", "U", true, 'V', 105, 92, 110},
    TLevelRow{"UDown_U", "U", true, 'U', 205, 188, 210}),
    [](const auto& info) { return std::string(info.param.name); });

// The type is compared with its case, so a small "i" has no levels either. The answer is then an
// empty optional, which a caller must test before reading a face.
TEST(DrillLevels, OnlyIAndUProfilesHaveLevels)
{
    for (const char* type : {"B", "L", "i", ""})
        EXPECT_FALSE(DrillCycleLevels(type, 6, 10, 200, 100, false, {}).has_value()) << type;
}

// --- reference slots

struct TSlotCase {
    const char* name;
    std::vector<TTocka> points;
    // The slots after all points were added; a slot left at (0, 0) is one that was not filled.
    std::array<TTocka, 3> expected;
};

class ReferenceSlots : public TestWithParam<TSlotCase> {};

TEST_P(ReferenceSlots, FillInOrder)
{
    // The braces set the slots to zero, which is the state of a free slot that
    // AddHoleReferencePoint starts from.
    std::array<TTocka, 3> referenceSlots{};
    // The points go in one by one because the result depends on their order: the first two keep
    // their slots, and the third slot holds the latest one.
    for (const TTocka& q : GetParam().points)
        AddHoleReferencePoint(referenceSlots, q);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(referenceSlots[i].X, GetParam().expected[i].X) << "slot " << i + 1;
        EXPECT_EQ(referenceSlots[i].Y, GetParam().expected[i].Y) << "slot " << i + 1;
    }
}

// As (0, 0) marks a free slot, a hole at the origin cannot be told from none and leaves no trace.
// Both coordinates have to be zero for that: (0, 5) and (7, 0) each take a slot.
INSTANTIATE_TEST_SUITE_P(Drill, ReferenceSlots, ::testing::Values(
    TSlotCase{"ThreePoints", {{1, 10}, {2, 20}, {3, 30}}, {{{1, 10}, {2, 20}, {3, 30}}}},
    TSlotCase{"OriginOccupiesNoSlot", {{0, 0}, {1, 10}, {0, 0}, {2, 20}}, {{{1, 10}, {2, 20}, {0, 0}}}},
    TSlotCase{"FourthReplacesTheThird", {{1, 10}, {2, 20}, {3, 30}, {4, 40}}, {{{1, 10}, {2, 20}, {4, 40}}}},
    TSlotCase{"OnlyAnAxisAtZeroStillCounts", {{0, 5}, {7, 0}}, {{{0, 5}, {7, 0}, {0, 0}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- hole order

THole MakeHole(double group, double d, double x, double y, const char* face = "U")
{
    THole h;
    // The group, diameter, X and Y are the four sort keys in this order. The face is no key, which
    // lets the tests tell apart two holes that compare as equal.
    h.MatrixGroupX = group, h.Diameter = d, h.X = x, h.Y = y, h.profileSection = face;
    return h;
}

TEST(HoleOrder, GroupThenDiameterThenXThenY)
{
    // Each key is set against the ones after it: the 22 mm hole has the smallest X but comes after
    // the 18 mm ones of its group, and the hole at X 300 comes after those at X 150 although its Y
    // of 9 is the smallest of the three.
    std::vector<THole> holes = {MakeHole(600, 18, 600, 70), MakeHole(200, 22, 100, 5), MakeHole(200, 18, 300, 9),
                                MakeHole(200, 18, 150, 40), MakeHole(200, 18, 150, 20)};
    SortHoles(holes);
    std::vector<std::string> order;
    for (const THole& h : holes)
        order.push_back(std::to_string(int(h.MatrixGroupX)) + "/" + std::to_string(int(h.Diameter)) + "/"
                        + std::to_string(int(h.X)) + "/" + std::to_string(int(h.Y)));
    EXPECT_EQ(order, (std::vector<std::string>{"200/18/150/20", "200/18/150/40", "200/18/300/9", "200/22/100/5",
                                               "600/18/600/70"}));
}

TEST(HoleOrder, EqualHolesKeepTheirOrderAndCompareBothWays)
{
    // The U and O holes agree in all four keys, so finding U still ahead of O shows that the sort
    // is stable.
    std::vector<THole> holes = {MakeHole(1, 18, 5, 5, "U"), MakeHole(1, 18, 5, 5, "O"), MakeHole(0, 18, 5, 5, "V")};
    SortHoles(holes);
    EXPECT_EQ(holes[0].profileSection, "V");
    EXPECT_EQ(holes[1].profileSection, "U");
    EXPECT_EQ(holes[2].profileSection, "O");
    EXPECT_EQ(CompareHoles(holes[1], holes[2]), 0);
    EXPECT_EQ(CompareHoles(holes[0], holes[1]), -1);
    EXPECT_EQ(CompareHoles(holes[1], holes[0]), 1);
    // A NaN group compares as -1 from both sides, which is no order a sort could work with.
    // SortHoles therefore has to turn such keys away, as the next test checks.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(CompareHoles(MakeHole(nan, 18, 5, 5), holes[0]), -1);
    EXPECT_EQ(CompareHoles(holes[0], MakeHole(nan, 18, 5, 5)), -1);
}

TEST(HoleOrder, AKeyThatIsNoNumberStopsWithAMessage)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The bad value sits in the group, in X and in Y by turns, and infinity counts as no number
    // just like NaN. The loop takes a copy because the part index is still to be set.
    for (THole bad : {MakeHole(nan, 18, 5, 5), MakeHole(1, 18, nan, 5), MakeHole(1, 18, 5, std::numeric_limits<double>::infinity())}) {
        // The part index counts from 0 and the message from 1, so index 3 must be reported as part
        // 4.
        bad.partIndex = 3;
        std::vector<THole> holes = {MakeHole(1, 18, 1, 1), bad};
        // This check has to stay beside the try block: if SortHoles did not throw, the catch below
        // would be skipped and the text would go unchecked without a failure.
        EXPECT_THROW(SortHoles(holes), EDrillProgramError);
        try {
            SortHoles(holes);
        } catch (const EDrillProgramError& e) {
            EXPECT_NE(std::string(e.what()).find("part 4"), std::string::npos) << e.what();
        }
    }
}

// --- the blocks

TEST(DrillBlocks, ToolChangeViseAndWorkOffsetOnlyWhenTheyChange)
{
    TDrillRig r;
    // The arguments are the diameter, the tool number, the spindle speed and the feed. The 22 mm
    // row leaves out the last two, so its holes show the defaults.
    r.tools.Add(18, "5", 1500, 120);
    r.tools.Add(22, "7", std::nullopt, std::nullopt);
    const int p = r.AddPiece(0, "B7");
    r.AddHole(p, 200, 30, 18);  // U
    r.AddHole(p, 200, 60, 18);  // U, same X: no vise, no work offset
    r.AddHole(p, 600, 50, 22);  // U: new diameter and X
    r.AddHole(p, 600, 150, 22); // V: same X and diameter, new face
    r.s.krajnjaTockaDesnoNESTING_X = 1000;
    ASSERT_EQ(r.Build(), TSawJobOutcome::Built) << ::testing::PrintToString(r.reporter.Texts());
    const auto& out = r.run.programLines;
    // The first hole takes 27 lines with its vise block ahead of the work offset block. The second
    // has the same diameter, X and face, so after its path line it goes straight to block 3; the
    // last 6 lines show that.
    EXPECT_EQ(DrillLinesFrom(out, "(DRILL)", 33), (std::vector<std::string>{
        "(DRILL)", "(Change tool)", "(TOOLCHANGE - DIAMETER 18.0)", "H1 T5 M6 (TOOLCHANGE)", "G43 (TOOLCHANGE)",
        "$PATH=1 (B7 - Path for drilling)",
        "(BLOCK 2 - U)", "M10 (OPEN VISE)", "G0 X200.00 (BO D18 U)", "M11 (CLOSE VISE)",
        "(BLOCK 1 - U)", "G54(BEFORE)", "P1(COMPARE)", "G90(AFTER)",
        "(BLOCK 3 - U)", "M20 (MACRO)", "G0 Y30.00 (BO D18 U)", "M21 (MACRO)", "M3 S1500(SPINDLE SPEED)",
        "M8(COOLANT ON)",
        "(BLOCK 4 - U)", "G0 Z5 (START DRILLING)", "G1 Z-10.5 F120(Drill depth)", "G0 Z10 (RETURN TO SAFE Z)",
        "M9 (COOLANT OFF)", "M5 (DRILL OFF)", "",
        "(DRILL)", "$PATH=2 (B7 - Path for drilling)", "(BLOCK 3 - U)", "M20 (MACRO)", "G0 Y60.00 (BO D18 U)",
        "M21 (MACRO)"}));
    // The 22 mm hole: a tool change with one decimal, the vise at its X, the defaults of 22.
    EXPECT_EQ(DrillLinesFrom(out, "(TOOLCHANGE - DIAMETER 22.0)", 4),
              (std::vector<std::string>{"(TOOLCHANGE - DIAMETER 22.0)", "H1 T7 M6 (TOOLCHANGE)", "G43 (TOOLCHANGE)",
                                        "$PATH=3 (B7 - Path for drilling)"}));
    // Both 22 mm holes fall back to the default speed, one on U and one on V. The default feed
    // below is found once, as the web's depth move does not use the Z letter.
    EXPECT_EQ(LineCount(out, "M3 S1000 (SPINDLE SPEED)"), 2u);
    EXPECT_EQ(LineCount(out, "G1 Z-10.5 F200 (Drill depth)"), 1u);
    // The web hole: same X and diameter, so no vise block; a new face, so block 1; Y negative.
    EXPECT_EQ(DrillLinesFrom(out, "$PATH=4 (B7 - Path for drilling)", 6),
              (std::vector<std::string>{"$PATH=4 (B7 - Path for drilling)", "(BLOCK 1 - V)", "G55(BEFORE)",
                                        "P2(COMPARE)", "G91(AFTER)", "(BLOCK 3 - V)"}));
    // The hole at y 150 lies 50 from the strip at y 100, and the web's positions are written as
    // negative values.
    EXPECT_EQ(LineCount(out, "G0 B-50.00 (BO D22 V)"), 1u);
    // One vise move for X 200 and one for X 600. The web hole shares X 600 with the hole before
    // it, so V gets no such block.
    EXPECT_EQ(LineCount(out, "(BLOCK 2 - U)"), 2u);
    EXPECT_EQ(LinesStarting(out, "(BLOCK 2 - V)"), 0u);
    EXPECT_EQ(LinesStarting(out, "(TOOLCHANGE - "), 2u);
    // The last vise move stays in the run: the web hole wrote none, so the text is still that of
    // the third hole, with its face U.
    EXPECT_EQ(r.run.gCommandMove, "G0 X600.00 (BO D22 U)");
    EXPECT_EQ(r.tools.lookups, 2 + 4) << "the tool list's two diameters, then one lookup per hole";
}

TEST(DrillBlocks, ThePreviousDiameterRunsOnFromPieceToPiece)
{
    TDrillRig r;
    r.tools.Add(18, "5", 1500, 120);
    const int a = r.AddPiece(0, "A1");
    const int b = r.AddPiece(1100, "A2");
    r.AddHole(a, 300, 50, 18);
    r.AddHole(b, 1400, 50, 18);
    r.s.krajnjaTockaDesnoNESTING_X = 2100;
    ASSERT_EQ(r.Build(), TSawJobOutcome::Built) << ::testing::PrintToString(r.reporter.Texts());
    const auto& out = r.run.programLines;
    // The previous diameter must not be reset at the start of a piece, or the program would change
    // to the tool it already holds and this count would be 2.
    EXPECT_EQ(LinesStarting(out, "(TOOLCHANGE - DIAMETER"), 1u);
    // Each piece's first hole gets its work offset again, and the vise.
    EXPECT_EQ(LineCount(out, "(BLOCK 1 - U)"), 2u);
    EXPECT_EQ(LineCount(out, "G0 X1400.00 (BO D18 U)"), 1u);
    // The path number runs on over the pieces too: the first hole of A2 is path 2.
    EXPECT_EQ(LineCount(out, "$PATH=2 (A2 - Path for drilling)"), 1u);
}

TEST(DrillBlocks, FifteenMillimetresTakeTheSmallDefaults)
{
    TDrillRig r;
    // The three diameters fall into three default bands: 15 gives S1200 and F300, 16 gives S1100
    // and F250, and 20 gives S1000.
    r.tools.Add(15, "3", std::nullopt, std::nullopt);
    r.tools.Add(16, "4", std::nullopt, std::nullopt);
    // Speed and feed fall back separately: this row has a feed but no speed, so the default S1000
    // stands beside its own F90.5, written with its decimal.
    r.tools.Add(20, "6", std::nullopt, 90.5);
    const int p = r.AddPiece(0, "P");
    r.AddHole(p, 100, 50, 15);
    r.AddHole(p, 300, 50, 16);
    r.AddHole(p, 500, 50, 20);
    ASSERT_EQ(r.Build(), TSawJobOutcome::Built) << ::testing::PrintToString(r.reporter.Texts());
    const auto& out = r.run.programLines;
    EXPECT_EQ(LineCount(out, "M3 S1200 (SPINDLE SPEED)"), 1u);
    EXPECT_EQ(LineCount(out, "G1 Z-10.5 F300 (Drill depth)"), 1u);
    EXPECT_EQ(LineCount(out, "M3 S1100 (SPINDLE SPEED)"), 1u);
    EXPECT_EQ(LineCount(out, "G1 Z-10.5 F250 (Drill depth)"), 1u);
    EXPECT_EQ(LineCount(out, "M3 S1000 (SPINDLE SPEED)"), 1u);
    EXPECT_EQ(LineCount(out, "G1 Z-10.5 F90.5(Drill depth)"), 1u);
}

TEST(DrillBlocks, AChannelLyingDownConvertsItsFlanges)
{
    TDrillRig r;
    // "1" lays the channel down. The first strip, which is face U on the upright profile, is then
    // face O, and the third is U.
    r.v.gcode["G_BEAM_DRILL_POSITION"] = "1";
    r.tools.Add(18, "5", 1500, 120);
    const int p = r.AddPiece(0, "C4", "U");
    r.AddHole(p, 100, 50, 18);  // first strip: O
    r.AddHole(p, 300, 150, 18); // second: V
    r.AddHole(p, 500, 250, 18); // third: U
    ASSERT_EQ(r.Build(), TSawJobOutcome::Built) << ::testing::PrintToString(r.reporter.Texts());
    const auto& out = r.run.programLines;
    EXPECT_EQ(LineCount(out, "(BLOCK 1 - O CONVERTED)"), 1u);
    EXPECT_EQ(LineCount(out, "(BLOCK 1 - U CONVERTED)"), 1u);
    // The web is not converted and writes no block 1 header at all, so a search for its offset has
    // to go by the G55 line.
    EXPECT_EQ(LinesStarting(out, "(BLOCK 1 - V"), 0u);
    // Face O takes the work offset and the Y sign of U and the other way round.
    EXPECT_EQ(DrillLinesFrom(out, "(BLOCK 1 - O CONVERTED)", 4),
              (std::vector<std::string>{"(BLOCK 1 - O CONVERTED)", "G54(BEFORE)", "P1(COMPARE)", "G90(AFTER)"}));
    EXPECT_EQ(DrillLinesFrom(out, "(BLOCK 1 - U CONVERTED)", 4),
              (std::vector<std::string>{"(BLOCK 1 - U CONVERTED)", "G56(BEFORE)", "P3(COMPARE)", "G92(AFTER)"}));
    // The web's offset lines without a header, after its vise block.
    EXPECT_EQ(DrillLinesFrom(out, "G0 X300.00 (BO D18 V)", 5),
              (std::vector<std::string>{"G0 X300.00 (BO D18 V)", "M11 (CLOSE VISE)", "G55(BEFORE)", "P2(COMPARE)",
                                        "G91(AFTER)"}));
    // Y across the web from r2 (y 100) and h = 200: 200 - |150 - 100|, negative on V; the
    // levels of a channel lying down.
    EXPECT_EQ(LineCount(out, "G0 B-150.00 (BO D18 V)"), 1u);
    // The start levels 5, 105 and 205 are those of the UDown rows above for O, V and U. Conversion
    // exchanges the work offsets but not the axis letters: U keeps Z.
    EXPECT_EQ(LineCount(out, "G0 V5 (START DRILLING)"), 1u);
    EXPECT_EQ(LineCount(out, "G0 W105 (START DRILLING)"), 1u);
    EXPECT_EQ(LineCount(out, "G0 Z205 (START DRILLING)"), 1u);
}

TEST(DrillBlocks, OtherProfilesAreSawnOnly)
{
    TDrillRig r;
    const int p = r.AddPiece(0, "T1", "B");
    r.AddHole(p, 200, 50, 18);
    // With the tool list off and no drilling, no tool is looked up. That is why the job is built
    // although the 18 mm hole has no row in the table.
    r.v.gcode["G_JOB_TOOL_LIST"] = "0";
    ASSERT_EQ(r.Build(), TSawJobOutcome::Built) << ::testing::PrintToString(r.reporter.Texts());
    EXPECT_EQ(LineCount(r.run.programLines, "(DRILL)"), 0u);
    EXPECT_EQ(r.tools.lookups, 0);
    EXPECT_TRUE(MessagesBesidesUnpartedPieces(r.reporter).empty());
}

TEST(DrillBlocks, HolesOnNoFaceAreNamedInOneWarning)
{
    TDrillRig r;
    r.tools.Add(18, "5", 1500, 120);
    const int p = r.AddPiece(0, "B7");
    r.AddHole(p, 200, 50, 18);
    // AddHole returns the contour index of the new hole, which the warning quotes. The faces reach
    // from y 0 to 300, so 350 and -50 miss them on either side.
    const int off1 = r.AddHole(p, 400, 350, 18); // above O
    const int off2 = r.AddHole(p, 500, -50, 18); // below U
    ASSERT_EQ(r.Build(), TSawJobOutcome::Built) << ::testing::PrintToString(r.reporter.Texts());
    // Holes off the faces do not stop the job: the one at y 50 is still drilled, and the other two
    // share a single message.
    EXPECT_EQ(LineCount(r.run.programLines, "(DRILL)"), 1u);
    ASSERT_EQ(MessagesBesidesUnpartedPieces(r.reporter).size(), 1u);
    const TRecordedMessage m = MessagesBesidesUnpartedPieces(r.reporter)[0];
    EXPECT_EQ(m.kind, TMsgKind::Warning);
    EXPECT_EQ(m.text, "These holes lie on no face (U, V, O) and are not drilled:\npiece B7, contour "
                          + std::to_string(off1) + "\npiece B7, contour " + std::to_string(off2));
}

TEST(DrillBlocks, AHoleInSeveralZonesIsDrilledOnEach)
{
    TDrillRig r;
    r.tools.Add(18, "5", 1500, 120);
    const int p = r.AddPiece(0, "B7");
    // The first two strips exchanged: U reaches from 0 to 200, V from 100 to 200 and O from
    // 100 to 300, so a hole at y 150 lies in all three zones.
    r.AddHole(p, 200, 150, 18);
    // Contours 1 and 2 are the strips that bound the zones, and their first two points carry the
    // border. Setting these Y values is enough to move the zones.
    for (const auto& [c, y] : {std::pair{1, 200.0}, {2, 100.0}})
        for (int k = 0; k < 2; ++k)
            (*r.s.partsContoursList[static_cast<size_t>(p)][static_cast<size_t>(c)])[k].Y = y;
    ASSERT_EQ(r.Build(), TSawJobOutcome::Built) << ::testing::PrintToString(r.reporter.Texts());
    // One block per zone that holds the point, not per hole: the single hole must appear three
    // times.
    EXPECT_EQ(LineCount(r.run.programLines, "(DRILL)"), 3u);
    for (const char* face : {"U", "V", "O"})
        EXPECT_EQ(LineCount(r.run.programLines, std::string("(BLOCK 3 - ") + face + ")"), 1u) << face;
}

// --- stops: the whole command ends with its message and keeps no list

struct TStopCase {
    const char* name;
    // Decides where a missing tool is noticed: while the job tool list is gathered, or, with the
    // list off, when the drill blocks are written. The message has to be the same.
    bool toolList;
    bool toolRow;       // the 22 mm tool has a row
    std::string tool;   // its tool number
    std::string speedCommand;
    const char* message;
};

class DrillStops : public TestWithParam<TStopCase> {};

TEST_P(DrillStops, EndTheCommandWithTheirMessage)
{
    const TStopCase& c = GetParam();
    TDrillRig r;
    r.v.gcode["G_JOB_TOOL_LIST"] = c.toolList ? "1" : "0";
    // Only the V command is changed. The hole at y 50 is on U and passes, so the stop comes at the
    // second hole, on the web.
    r.v.gcode["G_V_ROTATION_SPEED"] = c.speedCommand;
    r.tools.Add(18, "5", 1500, 120);
    if (c.toolRow)
        r.tools.Add(22, c.tool, 1000, 100);
    const int p = r.AddPiece(0, "B7");
    // This hole can be drilled and comes first in the order. With the tool list off the failure
    // therefore comes after lines for it could exist, and the empty lists below show that no half
    // program is kept.
    r.AddHole(p, 200, 50, 18);
    r.AddHole(p, 600, 150, 22);
    EXPECT_EQ(r.Build(), TSawJobOutcome::Failed);
    EXPECT_EQ(r.reporter.Texts(), std::vector<std::string>{c.message});
    EXPECT_TRUE(r.run.programLines.empty());
    EXPECT_TRUE(r.run.listLines.empty());
    EXPECT_TRUE(r.run.toolUsageUpdates.empty());
    EXPECT_TRUE(r.tools.stored.empty());
}

// A row with an empty tool number is treated like a missing row. In the last case the tool is
// complete, so the speed command is the only thing that can stop the job.
INSTANTIATE_TEST_SUITE_P(Drill, DrillStops, ::testing::Values(
    TStopCase{"NoRowInTheToolList", true, false, "", "M3 S", "Tool number for the hole 22 mm diameter is not defined!"},
    TStopCase{"NoRowInTheBlocks", false, false, "", "M3 S", "Tool number for the hole 22 mm diameter is not defined!"},
    TStopCase{"EmptyToolNumber", true, true, "", "M3 S", "Tool number for the hole 22 mm diameter is not defined!"},
    TStopCase{"SpeedCommandWithoutS", false, true, "7", "M3 ", "Spindle speed command has to have this format: M3 S"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrillStopsOnData, ALowerCaseSIsAnS)
{
    TDrillRig r;
    // The search for the S ignores case, but the command is written as it was entered, with the
    // speed put right behind it: "m3 s1500".
    r.v.gcode["G_U_ROTATION_SPEED"] = "m3 s";
    r.tools.Add(18, "5", 1500, 120);
    r.AddHole(r.AddPiece(0, "B7"), 200, 50, 18);
    ASSERT_EQ(r.Build(), TSawJobOutcome::Built) << ::testing::PrintToString(r.reporter.Texts());
    EXPECT_EQ(LineCount(r.run.programLines, "m3 s1500(SPINDLE SPEED)"), 1u);
}

TEST(DrillStopsOnData, CycleDistancesThatAreNoNumbersStopOnlyAJobWithHoles)
{
    TDrillRig r;
    // The decimal comma is not accepted. The distances are read when the first level is needed, so
    // the bad value goes unnoticed while the piece has no hole.
    r.v.gcode["G_CYCLE_E"] = "2,5";
    r.tools.Add(18, "5", 1500, 120);
    r.AddPiece(0, "B7");
    EXPECT_EQ(r.Build(), TSawJobOutcome::Built) << "no hole, so no level is needed";
    r.AddHole(0, 200, 50, 18);
    // Drops whatever the first build reported, as the check below compares the whole list of
    // messages.
    r.reporter.Clear();
    EXPECT_EQ(r.Build(), TSawJobOutcome::Failed);
    EXPECT_EQ(r.reporter.Texts(), std::vector<std::string>{"'2,5' is not a valid floating point value"});
    EXPECT_TRUE(r.run.programLines.empty());
}

TEST(DrillStopsOnData, AHolePositionThatIsNoNumberStopsTheCommand)
{
    TDrillRig r;
    r.tools.Add(18, "5", 1500, 120);
    const int p = r.AddPiece(0, "B7");
    const int c = r.AddHole(p, 200, 50, 18);
    // Its first point stays inside the U zone; another point is no number.
    (*r.s.partsContoursList[static_cast<size_t>(p)][static_cast<size_t>(c)])[5].X =
        std::numeric_limits<double>::quiet_NaN();
    // Without the tool list the hole is first examined for the drilling itself, so the message
    // comes from there.
    r.v.gcode["G_JOB_TOOL_LIST"] = "0";
    EXPECT_EQ(r.Build(), TSawJobOutcome::Failed);
    ASSERT_EQ(r.reporter.Count(), 1u);
    EXPECT_NE(r.reporter.Texts()[0].find("has no valid position or diameter"), std::string::npos)
        << r.reporter.Texts()[0];
    EXPECT_TRUE(r.run.programLines.empty());
}

TEST(DrillStopsOnData, AStripWithoutItsPointsIsReported)
{
    TDrillRig r;
    r.tools.Add(18, "5", 1500, 120);
    const int p = r.AddPiece(0, "B7");
    r.AddHole(p, 200, 50, 18);
    // A zone border takes two points of its strip. With one left the build has to stop with a
    // message instead of reading past the end.
    r.s.partsContoursList[static_cast<size_t>(p)][2]->Resize(1);
    EXPECT_EQ(r.Build(), TSawJobOutcome::Failed);
    EXPECT_EQ(r.reporter.Texts(), std::vector<std::string>{"The strip (contour 2) of piece B7 has fewer than 2 points."});
}

// --- the job tool list and its counters

TEST(ToolCounters, CountHoleDiameterLooksUpToTheLastIndex)
{
    std::vector<THole> list = {MakeHole(0, 18, 0, 0), MakeHole(0, 22, 0, 0)};
    // The second argument is the last index to search, itself included, and not a count. A match
    // raises that entry's holesCount by one.
    EXPECT_TRUE(CountHoleDiameter(list, 1, 22));
    EXPECT_EQ(list[1].holesCount, 1);
    EXPECT_FALSE(CountHoleDiameter(list, 0, 22)) << "22 lies past the last index";
    // The search does no rounding, so the diameters have to be rounded before they get here; the
    // next test shows 17.6 and 18.4 counted under 18.
    EXPECT_FALSE(CountHoleDiameter(list, 1, 18.4)) << "only an exact diameter counts";
    std::vector<THole> none;
    // An empty list must give false even though index 0 is named as the last one.
    EXPECT_FALSE(CountHoleDiameter(none, 0, 18));
}

TEST(ToolCounters, TwelveHolesOfEighteenOnAToolAtAHundred)
{
    TDrillRig r;
    // The last two numbers are the usage so far and the maximum. The 22 mm tool is added first and
    // its hole is placed first, so the list below shows that the lines are sorted by diameter.
    r.tools.Add(22, "9", 900, 90, 4, 1000);
    r.tools.Add(18, "5", 1500, 120, 100, 1000);
    const int p = r.AddPiece(0, "B7");
    r.AddHole(p, 900, 50, 22);
    for (int k = 0; k < 12; ++k)
        r.AddHole(p, 50 + 60.0 * k, 150, k % 2 ? 17.6 : 18.4); // both count under 18
    ASSERT_EQ(r.Build(), TSawJobOutcome::Built) << ::testing::PrintToString(r.reporter.Texts());
    EXPECT_EQ(DrillLinesFrom(r.run.programLines, "(JOB TOOL LIST)", 3),
              (std::vector<std::string>{"(JOB TOOL LIST)", "(T5 DIAMETER 18 COUNT: 12 USAGE COUNT: 112)",
                                        "(T9 DIAMETER 22 COUNT: 1 USAGE COUNT: 5)"}));
    EXPECT_EQ(DrillLinesFrom(r.run.listLines, "(JOB TOOL LIST)", 3), DrillLinesFrom(r.run.programLines, "(JOB TOOL LIST)", 3));
    // Each update pairs the row of the tool with its new count: 18 mm was added second and goes
    // from 100 to 112, 22 mm was added first and goes from 4 to 5.
    EXPECT_EQ(r.run.toolUsageUpdates, (std::vector<TToolUsageUpdate>{{2, 112}, {1, 5}}));
    EXPECT_TRUE(r.tools.stored.empty()) << "building the lines stores nothing";
    // Storing is a step of its own after the build, and it hands over all updates in a single
    // call.
    EXPECT_TRUE(StoreJobToolUsage(r.run, &r.reporter));
    ASSERT_EQ(r.tools.stored.size(), 1u);
    EXPECT_EQ(r.tools.stored[0], r.run.toolUsageUpdates);
}

struct TLimitCase {
    const char* name;
    long long usage, max;
    int holes;
    const char* line;
    // The count to be stored, which is 0 once the maximum is passed.
    long long stored;
    bool message;
};

class ToolLimit : public TestWithParam<TLimitCase> {};

TEST_P(ToolLimit, UpToTheMaximumCountsPastItStartsAgain)
{
    const TLimitCase& c = GetParam();
    TDrillRig r;
    r.tools.Add(18, "5", 1500, 120, c.usage, c.max);
    const int p = r.AddPiece(0, "B7");
    // The holes stand 60 apart on face U with one diameter, so a single tool collects the whole
    // count.
    for (int k = 0; k < c.holes; ++k)
        r.AddHole(p, 50 + 60.0 * k, 50, 18);
    ASSERT_EQ(r.Build(), TSawJobOutcome::Built);
    EXPECT_EQ(LineCount(r.run.programLines, c.line), 1u);
    EXPECT_EQ(r.run.toolUsageUpdates, (std::vector<TToolUsageUpdate>{{1, c.stored}}));
    const std::vector<TRecordedMessage> messages = MessagesBesidesUnpartedPieces(r.reporter);
    if (c.message) {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].kind, TMsgKind::Information);
        EXPECT_EQ(messages[0].caption, "");
        // The literal is split because a hex escape takes in every hex digit that follows, and the
        // 5 of the tool number is one.
        EXPECT_EQ(messages[0].text, "Tool \xC3\x98" "5 exceded max. usage limit!");
    } else {
        EXPECT_TRUE(messages.empty());
    }
}

// The maximum itself is still allowed: 990 + 10 = 1000 is kept without a message. 990 + 11 = 1001
// is past it, so the count becomes 0, not the 1 left over, and the user is told.
INSTANTIATE_TEST_SUITE_P(Drill, ToolLimit, ::testing::Values(
    TLimitCase{"ReachingTheMaximum", 990, 1000, 10, "(T5 DIAMETER 18 COUNT: 10 USAGE COUNT: 1000)", 1000, false},
    TLimitCase{"OneHolePast", 990, 1000, 11, "(T5 DIAMETER 18 COUNT: 11 USAGE COUNT: 0)", 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The tool list counts what the program drills: a hole on no face is not drilled, and a job
// of another profile is sawn only.
struct TDrilledCountCase {
    const char* name;
    const char* type;
    // The lines expected right behind the list's header. The used length line is included to show
    // that the list ends there and has no further tool.
    std::vector<std::string> toolLines;
    size_t drillBlocks;
};

// GoogleTest finds this function by its name and prints the case by it, instead of dumping the
// bytes of the struct.
void PrintTo(const TDrilledCountCase& c, std::ostream* os) { *os << c.name; }

class ToolListCounts : public TestWithParam<TDrilledCountCase> {};

TEST_P(ToolListCounts, TheHolesTheProgramDrills)
{
    const TDrilledCountCase& c = GetParam();
    TDrillRig r;
    r.tools.Add(18, "5", 1500, 120, 100, 1000);
    r.tools.Add(22, "9", 900, 90, 4, 1000);
    const int p = r.AddPiece(0, "B7", c.type);
    r.AddHole(p, 200, 50, 18);
    r.AddHole(p, 400, 150, 18);
    r.AddHole(p, 600, 350, 22); // above the top face
    ASSERT_EQ(r.Build(), TSawJobOutcome::Built) << ::testing::PrintToString(r.reporter.Texts());
    // One line more than expected is fetched for the header, which is then removed. Without a
    // header only the marker line would come back, and the comparison would fail on an empty
    // vector.
    std::vector<std::string> lines = DrillLinesFrom(r.run.programLines, "(JOB TOOL LIST)", c.toolLines.size() + 1);
    lines.erase(lines.begin());
    EXPECT_EQ(lines, c.toolLines);
    EXPECT_EQ(LineCount(r.run.programLines, "(DRILL)"), c.drillBlocks);
}

INSTANTIATE_TEST_SUITE_P(Drill, ToolListCounts, ::testing::Values(
    TDrilledCountCase{"IBeam", "I", {"(T5 DIAMETER 18 COUNT: 2 USAGE COUNT: 102)", "0 (JOB SHEET USED LENGTH)"}, 2},
    TDrilledCountCase{"OtherProfile", "B", {"0 (JOB SHEET USED LENGTH)"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToolCounters, AClearToolListBoxCountsNothing)
{
    TDrillRig r;
    r.v.gcode["G_JOB_TOOL_LIST"] = "0";
    r.tools.Add(18, "5", 1500, 120, 100, 1000);
    r.AddHole(r.AddPiece(0, "B7"), 200, 50, 18);
    ASSERT_EQ(r.Build(), TSawJobOutcome::Built);
    for (const auto* lines : {&r.run.programLines, &r.run.listLines})
        EXPECT_EQ(std::count(lines->begin(), lines->end(), "(JOB TOOL LIST)"), 0) << "no tool list asked for";
    EXPECT_TRUE(r.run.toolUsageUpdates.empty());
    // Having nothing to store counts as success, and the tool table is not called at all.
    EXPECT_TRUE(StoreJobToolUsage(r.run, &r.reporter));
    EXPECT_TRUE(r.tools.stored.empty());
}

TEST(ToolCounters, AHoleContourWithoutPointsEndsTheGathering)
{
    TDrillRig r;
    const int a = r.AddPiece(0, "A");
    const int b = r.AddPiece(1100, "B");
    r.AddHole(a, 200, 50, 18);
    const int empty = r.AddHole(b, 1200, 50, 22);
    // The hole keeps its place in the piece but has no points. The 30 mm hole added next shows
    // that the gathering ends here and does not just skip the empty contour.
    r.s.partsContoursList[static_cast<size_t>(b)][static_cast<size_t>(empty)]->Clear();
    r.AddHole(b, 1300, 50, 30);
    const std::vector<THole> list = GatherJobToolList(r.s, r.s.nestingOrderIndex);
    // What was gathered before the empty contour is kept: the 18 mm entry remains, and neither 22
    // nor 30 is added.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Diameter, 18);
    EXPECT_EQ(r.reporter.Texts(), std::vector<std::string>{"1   " + std::to_string(empty) + "  1"});
}

TEST(ToolCounters, AFailedStoreChangesNoCounterAndSaysSo)
{
    TDrillRig r;
    r.tools.Add(18, "5", 1500, 120, 100, 1000);
    r.AddHole(r.AddPiece(0, "B7"), 200, 50, 18);
    ASSERT_EQ(r.Build(), TSawJobOutcome::Built);
    // The messages of the build are dropped, so that the one counted below is that of the failed
    // store.
    r.reporter.Clear();
    r.tools.failStore = true;
    // The failure comes back as false together with one error message and not as an exception, so
    // a caller has to look at the result.
    EXPECT_FALSE(StoreJobToolUsage(r.run, &r.reporter));
    ASSERT_EQ(r.reporter.Count(), 1u);
    EXPECT_EQ(r.reporter.Messages()[0].kind, TMsgKind::Error);
    EXPECT_EQ(r.reporter.Messages()[0].caption, "Veltrop");
    EXPECT_EQ(r.reporter.Messages()[0].text,
              "The tool usage counters could not be stored: lock conflict on no wait transaction");
    EXPECT_TRUE(r.tools.stored.empty());
}

} // namespace

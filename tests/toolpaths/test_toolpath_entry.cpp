// The builder entry: the memory estimate and check, the dispatch to the builder of the
// section type, the "Shaped" check, a failing builder, the export flag, and the position of
// a part in the collection.
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"
#include "settings/SettingsDialogValues.h"
#include "toolpaths/ToolpathEntry.h"
#include "toolpaths/ToolpathErrors.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace toolpaths;

namespace {

// Counts the calls instead of drawing, so a test can tell whether an outcome redrew the view and
// restored the cursor. Assigning a fresh object sets the counters back to zero.
class TRecordingView final : public TToolpathView {
public:
    int defaultCursor = 0, draws = 0, busy = 0;
    void SetBusyCursor() override { ++busy; }
    void SetDefaultCursor() override { ++defaultCursor; }
    void DrawOpenGL() override { ++draws; }
};

// A session of one part with one contour of `points` points, taking part at position 0.
struct TEntryRig {
    // The defaults describe a run that succeeds: type I, one layout record, the shaped option on
    // and ample memory. A test changes just the input it is about before it runs Call().
    TNestingSession s;
    TSettingsMirror mirror;
    TSettingsDialogValues values;
    TRecordingReporter reporter;
    TRecordingView view;
    TToolpathBuilders builders;
    TToolpathFrame frame;
    // One tebibyte, far above the estimate for the rig's small contours, so the memory check
    // passes unless a test lowers this value.
    int64_t available = int64_t{1} << 40;
    // The kinds in the order their stub builders ran; it stays empty when the entry stops before a
    // builder.
    std::vector<TToolpathBuilderKind> ran;

    explicit TEntryRig(int points = 100)
    {
        auto c = NewContour();
        for (int i = 0; i < points; ++i)
            c->Add(i, 0.0);
        s.partsContoursList.push_back({c});
        // -1 marks the part as not deleted; a part with another pattern index here, such as 1 in
        // the positions test, is left out.
        s.deletedPatternIndex.push_back(-1);
        s.nestingOrderIndex.push_back(0);
        mirror.chckShapedContours = true;
        mirror.edKerfWidth = 2.0;
        mirror.edTrimLineToDegrees = 45.0;
        values.trimOnFlangesEdge = "0.5";
        frame.FProfilesLayoutsParameters.resize(1);
        frame.FProfileType = "I";
        for (int k = 0; k < ToolpathBuilderKindCount; ++k) {
            const auto kind = static_cast<TToolpathBuilderKind>(k);
            // The stub captures this, so a copied rig would still record into the original's list.
            // It replaces the old collection with one empty group, which lets a test see from the
            // collection whether a builder ran.
            builders[kind] = [this, kind](TToolpathBuildContext& c) {
                ran.push_back(kind);
                c.view.SetBusyCursor();
                ClearToolpathsCollection(c.frame.FToolpathsCollection);
                c.frame.FToolpathsCollection.resize(1);
            };
        }
    }
    TToolpathBuildOutcome Call()
    {
        // The services are put together anew for each call, and the memory figure is read through
        // a function, so changes to builders or available made after construction take effect.
        TToolpathEntryServices services{reporter, view, builders, [this] { return available; }};
        return CallToolpathCreation(frame, s, mirror, values, services);
    }
};

// ------------------------------------------------------------------ memory

TEST(ToolpathEntry, EstimateOfOnePartWithOneContourOf100Points)
{
    // The contour counts as its 100 points plus 500, times 404, which is 242400. A third of that
    // is added on top: 242400 + 80800 = 323200.
    TEntryRig rig;
    EXPECT_EQ(EstimateExportMemory(rig.s), 323200);
    // An absent contour list counts nothing; an empty one counts its 500.
    rig.s.partsContoursList[0].push_back(nullptr);
    EXPECT_EQ(EstimateExportMemory(rig.s), 323200);
    rig.s.partsContoursList[0].push_back(NewContour());
    // The empty contour brings the count to 600 + 500 = 1100. The third is an integer division, so
    // the remainder is lost: 444400 + 148133.
    const int64_t t = 404 * 1100;
    EXPECT_EQ(EstimateExportMemory(rig.s), t + t / 3);
}

TEST(ToolpathEntry, RequiredEqualToAllowedPasses)
{
    // The limit is inclusive: five halves of the available memory may be used up to the last byte.
    TEntryRig rig;
    rig.available = 129280; // x 5 div 2 = 323200
    EXPECT_EQ(AllowedExportMemory(rig.available), 323200);
    EXPECT_EQ(rig.Call(), TToolpathBuildOutcome::Built);
    EXPECT_TRUE(rig.reporter.Texts().empty());
    EXPECT_TRUE(rig.frame.canSaveGcode);
}

TEST(ToolpathEntry, OneByteMoreWarnsAndBuildsNothing)
{
    // One more point gives 601 * 404 = 242804, and 80934 on top after rounding down.
    TEntryRig rig(101); // estimate 323738
    const int64_t required = EstimateExportMemory(rig.s);
    ASSERT_EQ(required, 323738);
    // 129495 * 5 / 2 is 323737.5 and is cut to 323737, one byte short of what is required.
    rig.available = 129495;
    ASSERT_EQ(AllowedExportMemory(rig.available), required - 1);
    rig.frame.FLastPanX = 7;
    // Set beforehand so that the last check proves the call withdraws a permission left by an
    // earlier build, even when it stops at the memory check.
    rig.frame.canSaveGcode = true;
    EXPECT_EQ(rig.Call(), TToolpathBuildOutcome::NotEnoughMemory);
    const auto m = rig.reporter.Messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].kind, TMsgKind::Warning);
    EXPECT_EQ(m[0].buttons, TMsgButtons::Ok);
    // Both figures are far below one mebibyte, and the integer division shows them as 0.
    EXPECT_EQ(m[0].text, "Not enough memory for export.\r\n\r\nRequired: 0 MB\r\nMaximum allowed: 0 MB");
    EXPECT_TRUE(rig.ran.empty());
    EXPECT_EQ(rig.view.draws, 0);
    EXPECT_EQ(rig.frame.FLastPanX, 7) << "stops before the pan reset";
    EXPECT_FALSE(rig.frame.canSaveGcode);
}

TEST(ToolpathEntry, MemoryMessageInMebibytes)
{
    TEntryRig rig;
    for (int i = 0; i < 3; ++i) {
        auto c = NewContour();
        c->Resize(1000000);
        rig.s.partsContoursList[0].push_back(c);
    }
    // 100 MiB times five halves gives the 250 MB in the message; the three contours of a million
    // points need well over that.
    rig.available = 100ll << 20;
    EXPECT_EQ(rig.Call(), TToolpathBuildOutcome::NotEnoughMemory);
    const int64_t req = EstimateExportMemory(rig.s) / 1024 / 1024;
    EXPECT_EQ(rig.reporter.Texts().at(0), "Not enough memory for export.\r\n\r\nRequired: " + std::to_string(req)
                                              + " MB\r\nMaximum allowed: 250 MB");
    // A negative figure gives 0, and the largest one stays at the maximum instead of overflowing
    // when it is multiplied by 5.
    EXPECT_EQ(AllowedExportMemory(-5), 0);
    EXPECT_EQ(AllowedExportMemory(INT64_MAX), INT64_MAX);
}

// ------------------------------------------------------------------ dispatch

struct DispatchCase {
    const char* name;
    const char* profileType;
    const char* tubeType;
    bool convertedToL;
    // No value means that no builder fits the section, which is a different outcome from a builder
    // that is absent from the table.
    std::optional<TToolpathBuilderKind> builder;
};

class ToolpathDispatch : public ::testing::TestWithParam<DispatchCase> {};

// Besides the choice of builder, this fixes what happens either way: one redraw, the default
// cursor, the pan at zero and the plug-in output active. The permission to export is granted only
// if the builder ran.
TEST_P(ToolpathDispatch, RunsExactlyTheBuilderOfTheType)
{
    const DispatchCase& c = GetParam();
    TEntryRig rig;
    rig.frame.FProfileType = c.profileType;
    rig.frame.FProfilesLayoutsParameters[0].tubeType = c.tubeType;
    rig.frame.FProfilesLayoutsParameters[0].convertedToLProfile = c.convertedToL;
    // Both pan values start away from zero, so the zeros checked at the end come from the call
    // itself.
    rig.frame.FLastPanX = 3;
    rig.frame.FLastPanY = -4;
    rig.frame.canSaveGcode = true; // from an earlier build
    const TToolpathBuildOutcome out = rig.Call();
    EXPECT_EQ(DispatchToolpathBuilder(rig.frame), c.builder);
    if (c.builder) {
        EXPECT_EQ(out, TToolpathBuildOutcome::Built);
        EXPECT_EQ(rig.ran, std::vector<TToolpathBuilderKind>{*c.builder});
        EXPECT_TRUE(rig.frame.canSaveGcode);
        EXPECT_EQ(rig.frame.FToolpathsCollection.size(), 1u);
    } else {
        EXPECT_EQ(out, TToolpathBuildOutcome::NoSectionMatch);
        EXPECT_TRUE(rig.ran.empty());
        EXPECT_FALSE(rig.frame.canSaveGcode) << "no builder ran: the export may not write";
    }
    EXPECT_TRUE(rig.reporter.Texts().empty());
    // Redrawn with the default cursor either way; the pan reset, the plug-in output chosen.
    EXPECT_EQ(rig.view.draws, 1);
    EXPECT_EQ(rig.view.defaultCursor, 1);
    EXPECT_EQ(rig.frame.FLastPanX, 0);
    EXPECT_EQ(rig.frame.FLastPanY, 0);
    EXPECT_TRUE(rig.frame.PostprocessorDLLActive);
}

INSTANTIATE_TEST_SUITE_P(
    Types, ToolpathDispatch,
    ::testing::Values(DispatchCase{"I", "I", "", false, TToolpathBuilderKind::ProfileI},
                      DispatchCase{"IConvertedFlagIgnored", "I", "Pipe", true, TToolpathBuilderKind::ProfileI},
                      DispatchCase{"U", "U", "", false, TToolpathBuilderKind::ProfileU},
                      DispatchCase{"UConvertedIsL", "U", "", true, TToolpathBuilderKind::ProfileL},
                      DispatchCase{"RectTube", "B", "Rect.Tube", false, TToolpathBuilderKind::RectTube},
                      DispatchCase{"Pipe", "B", "Pipe", false, TToolpathBuilderKind::Pipe},
                      DispatchCase{"BOther", "B", "Square", false, std::nullopt},
                      DispatchCase{"BTubeTypeCaseSensitive", "B", "pipe", false, std::nullopt},
                      DispatchCase{"LowerCaseI", "i", "", false, std::nullopt},
                      DispatchCase{"Empty", "", "", false, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToolpathEntry, CurrentPartOutsideTheRecordsBuildsNothing)
{
    // The rig has one record, so 0 is the valid index. The values try one below, the first one
    // past the end and one far beyond.
    for (const int cur : {-1, 1, 1000}) {
        TEntryRig rig;
        // For U the choice between U and L depends on the current part's record, which cannot be
        // read at these indexes.
        rig.frame.FProfileType = "U";
        rig.frame.FCurPartIndex = cur;
        EXPECT_EQ(rig.Call(), TToolpathBuildOutcome::NoSectionMatch) << cur;
        EXPECT_TRUE(rig.ran.empty());
        EXPECT_EQ(rig.view.draws, 1);
    }
}

TEST(ToolpathEntry, NoRecordsDoesNothing)
{
    TEntryRig rig;
    rig.frame.FProfilesLayoutsParameters.clear();
    rig.frame.canSaveGcode = true;
    EXPECT_EQ(rig.Call(), TToolpathBuildOutcome::NoRecords);
    EXPECT_TRUE(rig.ran.empty());
    // Without records the call ends before the redraw, unlike a section that matches no builder,
    // but the export flag is still cleared.
    EXPECT_EQ(rig.view.draws + rig.view.defaultCursor, 0);
    EXPECT_FALSE(rig.frame.canSaveGcode);
}

TEST(ToolpathEntry, ShapedOffKeepsThePreviousPathsAndRefusesTheExport)
{
    TEntryRig rig;
    ASSERT_EQ(rig.Call(), TToolpathBuildOutcome::Built);
    // Three paths serve as a marker: a builder that ran again would leave a new group with none.
    rig.frame.FToolpathsCollection[0].resize(3);
    rig.mirror.chckShapedContours = false;
    rig.ran.clear();
    // The first call has already drawn once, so the counters start again for the call under test.
    rig.view = TRecordingView{};
    EXPECT_EQ(rig.Call(), TToolpathBuildOutcome::ShapedOff);
    ASSERT_EQ(rig.reporter.Messages().size(), 1u);
    EXPECT_EQ(rig.reporter.Messages()[0].kind, TMsgKind::Warning);
    EXPECT_EQ(rig.reporter.Texts()[0], "\"Shaped contours\" option required in Settings->Profiles nesting");
    EXPECT_TRUE(rig.ran.empty());
    EXPECT_EQ(rig.frame.FToolpathsCollection.size(), 1u);
    EXPECT_EQ(rig.frame.FToolpathsCollection[0].size(), 3u) << "the previous paths stay";
    EXPECT_EQ(rig.view.draws, 0);
    EXPECT_EQ(rig.view.defaultCursor, 0);
    EXPECT_FALSE(rig.frame.canSaveGcode);
}

TEST(ToolpathEntry, ShapedOffWithNoMatchingTypeShowsNothing)
{
    TEntryRig rig;
    rig.mirror.chckShapedContours = false;
    // B without a matching tube type finds no builder. The shaped option is therefore not asked
    // for, and the call ends like another unmatched section, with a redraw and no warning.
    rig.frame.FProfileType = "B";
    EXPECT_EQ(rig.Call(), TToolpathBuildOutcome::NoSectionMatch);
    EXPECT_TRUE(rig.reporter.Texts().empty());
    EXPECT_EQ(rig.view.draws, 1);
}

// The exception does not leave the call: it becomes the Failed outcome, and the busy cursor that
// the builder set is taken back. What was built up to the throw stays in the collection, so the
// export flag has to stay off.
TEST(ToolpathEntry, ThrowingBuilderKeepsItsPartialPathsAndRefusesTheExport)
{
    TEntryRig rig;
    rig.frame.canSaveGcode = true;
    rig.builders[TToolpathBuilderKind::ProfileI] = [](TToolpathBuildContext& c) {
        c.view.SetBusyCursor();
        ClearToolpathsCollection(c.frame.FToolpathsCollection);
        c.frame.FToolpathsCollection.resize(2);
        throw std::runtime_error("part 2 has no web");
    };
    EXPECT_EQ(rig.Call(), TToolpathBuildOutcome::Failed);
    ASSERT_EQ(rig.reporter.Messages().size(), 1u);
    // The reported text is fixed and compared to the letter; the exception's own words do not
    // appear in it.
    EXPECT_EQ(rig.reporter.Texts()[0], "CreateToolpathCollection3D faild!");
    EXPECT_EQ(rig.frame.FToolpathsCollection.size(), 2u) << "the partial collection stays and is drawn";
    EXPECT_EQ(rig.view.busy, 1);
    EXPECT_EQ(rig.view.defaultCursor, 1);
    EXPECT_EQ(rig.view.draws, 1);
    EXPECT_FALSE(rig.frame.canSaveGcode);
}

TEST(ToolpathEntry, BuilderNotAvailableIsReported)
{
    TEntryRig rig;
    rig.frame.FProfileType = "U";
    // An empty entry in the table is reported by name instead of being called, and the view is
    // still redrawn.
    rig.builders[TToolpathBuilderKind::ProfileU] = nullptr;
    EXPECT_EQ(rig.Call(), TToolpathBuildOutcome::NoBuilder);
    EXPECT_EQ(rig.reporter.Texts(), std::vector<std::string>{NoBuilderText(TToolpathBuilderKind::ProfileU)});
    EXPECT_EQ(rig.view.draws, 1);
    EXPECT_FALSE(rig.frame.canSaveGcode);
}

TEST(ToolpathEntry, TheProgramsTableReportsEveryMissingBuilder)
{
    const TToolpathBuilders defaults = DefaultToolpathBuilders();
    const struct {
        const char* type;
        const char* tube;
        bool toL;
        TToolpathBuilderKind kind;
    } types[] = {{"I", "", false, TToolpathBuilderKind::ProfileI},
                 {"U", "", false, TToolpathBuilderKind::ProfileU},
                 {"U", "", true, TToolpathBuilderKind::ProfileL},
                 {"B", "Rect.Tube", false, TToolpathBuilderKind::RectTube},
                 {"B", "Pipe", false, TToolpathBuilderKind::Pipe}};
    for (const auto& t : types) {
        // Kinds that have a builder are passed over, so the checks below cover just the empty
        // entries of the default table.
        if (defaults[t.kind])
            continue; // a builder that landed is tested with its own unit
        TEntryRig rig;
        // Replaces the recording stubs with the program's own table; the frame fields then steer
        // the dispatch to the kind under test.
        rig.builders = defaults;
        rig.frame.FProfileType = t.type;
        rig.frame.FProfilesLayoutsParameters[0].tubeType = t.tube;
        rig.frame.FProfilesLayoutsParameters[0].convertedToLProfile = t.toL;
        EXPECT_EQ(rig.Call(), TToolpathBuildOutcome::NoBuilder) << BuilderKindName(t.kind);
        EXPECT_EQ(rig.reporter.Texts(), std::vector<std::string>{NoBuilderText(t.kind)});
        EXPECT_EQ(rig.view.draws, 1);
        EXPECT_FALSE(rig.frame.canSaveGcode);
    }
}

// ------------------------------------------------------------------ edit texts

struct EditCase {
    const char* name;
    const char* cut;
    const char* torch;
    bool ok;
    double cutHeight;
    double torchRadius;
};

class ToolpathEditTexts : public ::testing::TestWithParam<EditCase> {};

// The two texts are read before the builder runs, so a bad one leaves the list of builders empty.
// The view is redrawn all the same.
TEST_P(ToolpathEditTexts, ReadTrimmedWithThePoint)
{
    const EditCase& c = GetParam();
    TEntryRig rig;
    rig.frame.edCutHeight = c.cut;
    rig.frame.edTorchDiameter = c.torch;
    const TToolpathBuildOutcome out = rig.Call();
    if (c.ok) {
        EXPECT_EQ(out, TToolpathBuildOutcome::Built);
        EXPECT_DOUBLE_EQ(rig.frame.FCutHeight, c.cutHeight);
        // The edit holds a diameter and the frame keeps the radius: "50" gives 25.
        EXPECT_DOUBLE_EQ(rig.frame.FTorchRadius, c.torchRadius);
    } else {
        EXPECT_EQ(out, TToolpathBuildOutcome::Failed);
        EXPECT_EQ(rig.reporter.Texts(), std::vector<std::string>{"CreateToolpathCollection3D faild!"});
        EXPECT_TRUE(rig.ran.empty());
        EXPECT_FALSE(rig.frame.canSaveGcode);
        EXPECT_EQ(rig.view.draws, 1);
        // Read directly, the bad text throws; inside the call the same error turns into the Failed
        // outcome and its message.
        EXPECT_THROW(ReadFrameEdits(rig.frame), EToolpathEditText);
    }
}

// Blanks, tabs and line ends around the number are accepted, as are a leading plus and an
// exponent. A comma, trailing letters, an empty text, inf and nan are refused. The zeros in the
// refused cases are not compared.
INSTANTIATE_TEST_SUITE_P(
    Texts, ToolpathEditTexts,
    ::testing::Values(EditCase{"Defaults", "1.5", "50", true, 1.5, 25.0},
                      EditCase{"Blanks", " \t2.25 \r\n", " 40 ", true, 2.25, 20.0},
                      EditCase{"PlusAndExponent", "+1e1", "5E1", true, 10.0, 25.0},
                      EditCase{"Comma", "1,5", "50", false, 0, 0},
                      EditCase{"Empty", "", "50", false, 0, 0},
                      EditCase{"Letters", "1.5mm", "50", false, 0, 0},
                      EditCase{"Infinity", "1.5", "inf", false, 0, 0},
                      EditCase{"NotANumber", "nan", "50", false, 0, 0},
                      EditCase{"DoubleSign", "+-1", "50", false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToolpathEntry, SettingsReachTheFrame)
{
    TEntryRig rig;
    rig.values.FPiercingDelay = 0.7;
    rig.values.FMinHoleDiameter = 5.0;
    ASSERT_EQ(rig.Call(), TToolpathBuildOutcome::Built);
    EXPECT_DOUBLE_EQ(rig.frame.FKerfWidth, 2.0);
    EXPECT_DOUBLE_EQ(rig.frame.FTrimWebAngle, 45.0);
    // One setting, the trim line angle of 45, fills both the web trim angle and the web start cut
    // angle.
    EXPECT_DOUBLE_EQ(rig.frame.FWebStartCutAngle, 45.0);
    EXPECT_DOUBLE_EQ(rig.frame.FTrimOnFlangeEdgeFactor, 0.5);
    EXPECT_DOUBLE_EQ(rig.frame.FPiercingDelay, 0.7);
    EXPECT_DOUBLE_EQ(rig.frame.FMinHoleDiameter, 5.0);
    rig.values.trimOnFlangesEdge = "x";
    EXPECT_EQ(rig.Call(), TToolpathBuildOutcome::Failed);
    // The factor is made readable again, so the second failure comes from the kerf width flag
    // alone.
    rig.values.trimOnFlangesEdge = "1";
    rig.mirror.edKerfWidthIsNumber = false;
    EXPECT_EQ(rig.Call(), TToolpathBuildOutcome::Failed);
}

// ------------------------------------------------------------------ positions

TEST(ToolpathPositions, CountOnlyThePartsThatTakePart)
{
    TEntryRig rig;
    TNestingSession& s = rig.s;
    s.deletedPatternIndex = {-1, 1, -1, -1};
    // Part 1 is marked deleted, and 7 and -2 name no part. What remains, in nesting order, is 3,
    // 0, 2, and these take the positions 0, 1 and 2.
    s.nestingOrderIndex = {3, 1, 0, 7, -2, 2};
    // Three records cover the parts 0 to 2, so part 3 has a position but no record.
    rig.frame.FProfilesLayoutsParameters.resize(3);
    EXPECT_EQ(ToolpathPositionCount(s), 3);
    const auto p0 = PartAtPosition(s, rig.frame, 0);
    ASSERT_TRUE(p0);
    EXPECT_EQ(p0->part, 3);
    EXPECT_EQ(p0->record, nullptr) << "no record for part 3";
    const auto p1 = PartAtPosition(s, rig.frame, 1);
    ASSERT_TRUE(p1);
    EXPECT_EQ(p1->part, 0);
    // The record is a pointer into the frame's vector, not a copy, so resizing that vector can
    // leave it dangling.
    EXPECT_EQ(p1->record, &rig.frame.FProfilesLayoutsParameters[0]);
    const auto p2 = PartAtPosition(s, rig.frame, 2);
    ASSERT_TRUE(p2);
    EXPECT_EQ(p2->part, 2);
    // Position 3 is one past the last; it gives no value, as does a negative position.
    EXPECT_FALSE(PartAtPosition(s, rig.frame, 3));
    EXPECT_FALSE(PartAtPosition(s, rig.frame, -1));
}

} // namespace

// Scoring and acceptance of trial positions: stored trial cases, the rules each fires and
// whether the position is accepted.
#include "Stage41Fixture.h"

#include "engines/core/CorePrimitives.h"
#include "engines/vlt41/TrialScoring.h"

#include <functional>

using namespace stage41test;

namespace {

using R = TScoreRule;

// Folds the listed rules into one mask with OR, the same form as the fired mask of a verdict, so
// order and repeats in the list don't matter and an empty list gives 0.
uint32_t Bits(std::initializer_list<TScoreRule> rules)
{
    uint32_t b = 0;
    for (TScoreRule r : rules)
        b |= RuleBit(r);
    return b;
}

// Spells a mask out as rule names so that a failed comparison prints which rules differ instead of
// two numbers. Bits 0 and 2 give "FirstTrapped FirstAccepted"; a zero mask gives an empty string.
std::string RuleNames(uint32_t bits)
{
    // Entry i names bit i, so the order here must follow the bits RuleBit gives. A bit past the
    // end of the table is not printed, so a new rule needs its name here for the comparison to see
    // it.
    static const char* names[] = {"FirstTrapped", "FirstCornerDoubled", "FirstAccepted", "ThinCandidates",
                                  "FreeRegions", "LevelRaised", "PendingDropped", "LargeCentreOutside",
                                  "StarTest", "StarDecrement", "CornerTest", "AllPartsCorner", "CornerShare",
                                  "UprightBoxLow", "HighFlatRight", "SlotShaped", "SlotShapedTop", "LargeSheet",
                                  "InHoleOfOther", "AboveLimit", "SmallIrregularHigh", "AllPartsSmallZero",
                                  "SmallHighOrFailed", "IrregularSheet", "Accepted"};
    std::string out;
    for (uint32_t i = 0; i < sizeof(names) / sizeof(names[0]); ++i)
        if (bits & (1u << i))
            out += std::string(out.empty() ? "" : " ") + names[i];
    return out;
}

// Part 0 is tried; part 1 is nested (far right unless given); parts 2 and 3 are parked.
// Every record's area is its box area.
struct TrialStage : Stage {
    // The layout has to be complete before the base is built, as Stage takes it in its
    // constructor; Init then works on the stage's own layout through L().
    TrialStage(std::vector<TTocka> trial, PartsContoursList nested = {}, double W = 3000, double H = 1500)
        : Stage(Build(std::move(trial), std::move(nested)), W, H)
    {
        Init();
    }
    // Takes a layout that already holds its parts, as read from a stored fixture. Nested list and
    // areas are still derived by Init.
    explicit TrialStage(const TLayout& l) : Stage(l) { Init(); }
    // Derives the nested list and the areas from the part positions, then starts part 0 as the
    // trial. A test's own settings are applied after this, so they replace what is set here.
    void Init()
    {
        TDynIntArray list;
        // Starts at 1 because part 0 is the one being tried and must not count as its own
        // neighbour.
        for (int i = 1; i < static_cast<int>(L().original.size()); ++i) {
            TRectPoints b{};
            PartBoundingBox(L().original, i, b);
            // Parked parts lie at negative X (left edge -500) and are left out; a part touching
            // the sheet's left edge at 0 still counts as nested.
            if (b.BottomLeft.X >= 0)
                list.push_back(i);
        }
        L().nestedList = list;
        for (int i = 0; i < static_cast<int>(L().original.size()); ++i) {
            TRectPoints b{};
            PartBoundingBox(L().original, i, b);
            // The box area ignores holes and notches: the U-shaped trial part below counts as 500
            // x 500 = 250000 although its notch takes 80000 away. Cases that need another size
            // overwrite the area afterwards.
            Rec(i).area = RectArea(b);
        }
        st.modeWord = TPlacementMode::MatrixField;
        StartTrialPart(st);
    }
    // Static because it runs while the base is still to be constructed. The trial part must come
    // first: Init and the calls to EvaluateTrialPosition all take index 0 as the part being tried.
    static PartsContoursList Build(std::vector<TTocka> trial, PartsContoursList nested)
    {
        PartsContoursList set{PartOf(trial)};
        // Without a given neighbour the list would be empty and the trial part would be judged as
        // the first one, so a 100 x 100 part is put far to the right.
        if (nested.empty())
            nested.push_back(PartOf(Rect(2000, 0, 2100, 100)));
        for (auto& p : nested)
            set.push_back(std::move(p));
        // Fills up to four parts, the count the corner share case relies on. The fillers sit at
        // negative X, which keeps them out of the nested list.
        while (set.size() < 4)
            set.push_back(PartOf(Rect(-500, -500, -400, -400)));
        return set;
    }
};

// One row of the table. The stage comes from a function, so it is built when its test runs and no
// case sees state left by another.
struct TrialCase {
    const char* name;
    std::function<std::unique_ptr<TrialStage>()> make;
    // The complete set of rules: an extra rule fails the case just as a missing one does.
    uint32_t fired;
    bool accepted;
    double score;   // NaN: not checked
};

// Must be tested with isnan, since NaN compares unequal to everything, itself included.
const double kAny = std::numeric_limits<double>::quiet_NaN();

// Builds a stage on the default 3000 x 1500 sheet; an empty trial means the part 500..800 x
// 500..700. The set-up runs after the constructor, so its values win over those of Init.
std::unique_ptr<TrialStage> Plain(std::function<void(TrialStage&)> setUp, std::vector<TTocka> trial = {},
                                  PartsContoursList nested = {})
{
    auto s = std::make_unique<TrialStage>(trial.empty() ? Rect(500, 500, 800, 700) : trial, std::move(nested));
    setUp(*s);
    return s;
}

std::unique_ptr<TrialStage> Fixture(const char* name, std::function<void(TrialStage&)> setUp)
{
    auto s = std::make_unique<TrialStage>(ReadFixture(name));
    setUp(*s);
    return s;
}

// With nothing nested the part is judged as the first one, where the First rules apply.
void FirstPart(TrialStage& s) { s.L().nestedList.clear(); }
// Cases using this expect none of ThinCandidates, FreeRegions or StarTest, which leaves the score
// they set by hand to the one rule under test.
void MatrixWord(TrialStage& s) { s.st.modeWord = TPlacementMode::Matrix; }

// Forty candidates below the bottom-left corner of the part 500..800 x 500..700 (e = 125).
void TrappedBelow(TrialStage& s)
{
    FirstPart(s);
    // X runs from 400 to 595 in steps of 5, all 50 below the part's lower edge.
    for (int i = 0; i < 40; ++i)
        s.st.candidates.push_back({400.0 + 5 * i, 450});
}

class TrialScoring : public ::testing::TestWithParam<TrialCase> {};

// Judges part 0 with candidate index 3, then compares the verdict with the row and checks what was
// left in the pending placement.
TEST_P(TrialScoring, FiredRulesAndAcceptance)
{
    const TrialCase& c = GetParam();
    auto s = c.make();
    const TTrialVerdict v = EvaluateTrialPosition(s->run, s->st, s->ctx, 0, 3);
    // The remaining checks mean nothing for a position that was not judged, so the test stops
    // here.
    ASSERT_TRUE(v.judged);
    EXPECT_EQ(RuleNames(v.fired), RuleNames(c.fired));
    EXPECT_EQ(v.accepted, c.accepted);
    // The part number is needed as well as the pending flag: one case stores a placement of part 2
    // beforehand, which must not pass for an acceptance of part 0.
    EXPECT_EQ(s->st.pendingPlacement.pending && s->st.pendingPlacement.part == 0, c.accepted);
    if (c.accepted) {
        EXPECT_EQ(s->st.pendingPlacement.candidateIndex, 3);
    }
    if (!std::isnan(c.score)) {
        EXPECT_NEAR(v.score, c.score, 1e-9);
    }
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Stored, TrialScoring,
    ::testing::Values(
        TrialCase{"FirstPartWithNoTrappedPoint", [] { return Plain(FirstPart); },
                  Bits({R::FirstTrapped, R::FirstAccepted}), true, kAny},
        TrialCase{"FirstPartOnANarrowSheetCountsNoPoints",
                  [] {
                      // Built directly because Plain has no sheet size. The same forty points as
                      // in the next case are present, yet on a 1500 wide sheet FirstTrapped stays
                      // out and the part is accepted.
                      auto s = std::make_unique<TrialStage>(Rect(500, 500, 800, 700), PartsContoursList{}, 1500, 1500);
                      TrappedBelow(*s);
                      return s;
                  },
                  Bits({R::FirstAccepted}), true, kAny},
        TrialCase{"FirstPartTrappingMoreThanItsAttempts", [] { return Plain(TrappedBelow); },
                  Bits({R::FirstTrapped}), false, kAny},
        TrialCase{"FirstPartInALaterRound",
                  [] {
                      return Plain([](TrialStage& s) {
                          TrappedBelow(s);
                          // Forty points stay within 45 attempts, so the position rejected in the
                          // case above is accepted here.
                          s.st.roundCounter = 2;   // 15 x 2 + 15 = 45 attempts
                      });
                  },
                  Bits({R::FirstTrapped, R::FirstAccepted}), true, kAny},
        TrialCase{"BesideAWallAboveTheLimit", [] { return Fixture("wall_stage.json", [](TrialStage&) {}); },
                  Bits({R::ThinCandidates, R::FreeRegions, R::LevelRaised, R::StarTest, R::AboveLimit}), false,
                  kRejectedScore},
        TrialCase{"BesideAWallOnALargeSheet",
                  [] { return Fixture("wall_stage.json", [](TrialStage& s) { s.run.savedHeight = 2500; }); },
                  Bits({R::ThinCandidates, R::FreeRegions, R::LevelRaised, R::StarTest, R::LargeSheet, R::Accepted}),
                  true, 0.0},
        TrialCase{"OpenSideScoresZero", [] { return Plain([](TrialStage&) {}, Rect(500, 0, 800, 200)); },
                  Bits({R::ThinCandidates, R::FreeRegions, R::LevelRaised, R::StarTest, R::Accepted}), true, 0.0},
        TrialCase{"LargePartWithItsCentreOutside",
                  [] {
                      // A U with its notch open at the top. The left edge at 50 keeps the
                      // free-region measure out, and the centre flag keeps the star test out, so
                      // the drop from 4.0 to 0 is not theirs.
                      return Plain(
                          [](TrialStage& s) {
                              s.Rec(0).isCentreOutside = true;
                              s.st.score = 4.0;
                          },
                          {{50, 500}, {550, 500}, {550, 1000}, {400, 1000}, {400, 600}, {200, 600}, {200, 1000},
                           {50, 1000}});
                  },
                  Bits({R::ThinCandidates, R::LevelRaised, R::LargeCentreOutside, R::Accepted}), true, 0.0},
        TrialCase{"InAHoleOfANestedFrame",
                  [] {
                      // The hole spans 1100..1500 x 400..800, which leaves 100 free on each side
                      // of the trial part.
                      return Plain([](TrialStage&) {}, Rect(1200, 500, 1400, 700),
                                   {PartOf(Rect(1000, 300, 1600, 900), {Rect(1100, 400, 1500, 800)})});
                  },
                  Bits({R::ThinCandidates, R::FreeRegions, R::LevelRaised, R::StarTest, R::InHoleOfOther,
                        R::Accepted}),
                  true, 0.0},
        TrialCase{"HighFlatPartBeyondTheOthers",
                  [] { return Plain([](TrialStage&) {}, Rect(2500, 1100, 2800, 1200), {PartOf(Rect(100, 0, 400, 100))}); },
                  Bits({R::ThinCandidates, R::FreeRegions, R::LevelRaised, R::StarTest, R::HighFlatRight}), false,
                  kRejectedScore},
        TrialCase{"SlotNearTheTop",
                  [] {
                      // The upper edge at 1460 is 40 below the sheet's top. The area is set to
                      // 60000, twice that of the 300 x 100 box.
                      return Plain(
                          [](TrialStage& s) {
                              MatrixWord(s);
                              s.Rec(0).isSlotShaped = true;
                              s.Rec(0).area = 60000;
                              s.st.score = 9.0;
                          },
                          Rect(500, 1360, 800, 1460));
                  },
                  Bits({R::LevelRaised, R::SlotShaped, R::SlotShapedTop, R::Accepted}), true, 0.75},
        TrialCase{"PendingDroppedOnceTheLevelPassesTheStep",
                  [] {
                      return Plain([](TrialStage& s) {
                          MatrixWord(s);
                          s.st.stepValue = 1.2;
                          TRectPoints box{};
                          // A placement of part 2 is already waiting. It has to be dropped before
                          // part 0 can take its place, which the acceptance check confirms.
                          StorePending(s.st.pendingPlacement, s.run, 2, box, 0);
                          s.st.score = 0.3;
                      });
                  },
                  Bits({R::LevelRaised, R::PendingDropped, R::Accepted}), true, 0.3},
        TrialCase{"IrregularSheetHalvesTheScore",
                  [] {
                      return Plain([](TrialStage& s) {
                          MatrixWord(s);
                          // The outline equals the whole sheet, so the part lies inside it and the
                          // score goes from 2.0 to 1.0 merely because an outline is given.
                          s.run.input.irregularSheet = Rect(0, 0, 3000, 1500);
                          s.st.score = 2.0;
                      });
                  },
                  Bits({R::LevelRaised, R::IrregularSheet, R::Accepted}), true, 1.0},
        TrialCase{"SmallIrregularPartAboveHalf",
                  [] {
                      // Acceptance and score are separate results: the position is accepted
                      // although its score ends as kRejectedScore.
                      return Plain([](TrialStage& s) {
                          MatrixWord(s);
                          s.Rec(0).area = 40000;
                          s.st.score = 0.8;
                      });
                  },
                  Bits({R::LevelRaised, R::SmallIrregularHigh, R::Accepted}), true, kRejectedScore},
        TrialCase{"AllPartsModeSmallPartScoresZero",
                  [] {
                      // Both small-part rules fire, and the final score is 0.0 instead of the
                      // kRejectedScore of the case above.
                      return Plain([](TrialStage& s) {
                          MatrixWord(s);
                          s.st.allPartsMode = true;
                          s.Rec(0).area = 20000;
                          s.st.score = 1.2;
                      });
                  },
                  Bits({R::LevelRaised, R::SmallIrregularHigh, R::AllPartsSmallZero, R::Accepted}), true, 0.0},
        TrialCase{"SmallPartNearTheTop",
                  [] {
                      return Plain(
                          [](TrialStage& s) {
                              MatrixWord(s);
                              s.Rec(0).isMostlyRectangular = true;
                              s.Rec(0).area = 20000;
                              s.st.score = 2.0;
                          },
                          Rect(500, 1300, 600, 1400));
                  },
                  Bits({R::LevelRaised, R::SmallHighOrFailed, R::Accepted}), true, 0.0},
        TrialCase{"UprightBoxLowAtTheLeft",
                  [] {
                      // A box 100 wide and 300 high, 50 from the left and 100 from the bottom; its
                      // score falls from 2.5 to 0.
                      return Plain(
                          [](TrialStage& s) {
                              MatrixWord(s);
                              s.Rec(0).isMostlyRectangular = true;
                              s.st.score = 2.5;
                          },
                          Rect(50, 100, 150, 400));
                  },
                  Bits({R::LevelRaised, R::UprightBoxLow, R::Accepted}), true, 0.0},
        // Moves round coordinates to 1e-8: a square whose width came out one unit above its
        // height is still a square, not a flat part.
        TrialCase{"SquareLowAtTheLeftWiderByTheMoveRounding",
                  [] {
                      return Plain(
                          [](TrialStage& s) {
                              MatrixWord(s);
                              s.Rec(0).isMostlyRectangular = true;
                              s.st.score = 2.5;
                          },
                          Rect(50, 100, 350.00000001, 400));
                  },
                  Bits({R::LevelRaised, R::UprightBoxLow, R::Accepted}), true, 0.0},
        TrialCase{"CornerPartInAllPartsMode",
                  [] {
                      return Plain([](TrialStage& s) {
                          MatrixWord(s);
                          s.st.allPartsMode = true;
                          s.Rec(0).orientationMode = 2;
                          s.st.score = 2.0;
                      });
                  },
                  Bits({R::LevelRaised, R::AllPartsCorner, R::Accepted}), true, 1.4},
        TrialCase{"ManyCornerTests",
                  [] {
                      return Plain([](TrialStage& s) {
                          MatrixWord(s);
                          // Three tests against four parts bring the score from 2.0 down to 0.6.
                          s.st.cornerTestCount = 3;   // of 4 parts
                          s.st.score = 2.0;
                      });
                  },
                  Bits({R::LevelRaised, R::CornerShare, R::Accepted}), true, 0.6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrialScoring, ASquareHighUpIsNotFlatWhateverTheMoveRounding)
{
    // Widths of exactly 300, one rounding unit more and one less, against a height of 300. The
    // neighbour stands where it does in the stored flat-part case, so the height is what sets the
    // two apart.
    for (const double right : {2800.0, 2800.00000001, 2799.99999999}) {
        TrialStage s(Rect(2500, 1100, right, 1400), {PartOf(Rect(100, 0, 400, 100))});
        const TTrialVerdict v = EvaluateTrialPosition(s.run, s.st, s.ctx, 0, 3);
        ASSERT_TRUE(v.judged);
        EXPECT_FALSE(v.Fired(R::HighFlatRight)) << RuleNames(v.fired) << " at right edge " << right;
    }
}

// The right edge at 3200 lies beyond the 3000 wide sheet. An unjudged position must report no
// fired rule, and a part number outside the four parts is turned down in the same way.
TEST(TrialScoring, APartOutsideTheWorkingAreaIsNotJudged)
{
    TrialStage s(Rect(2900, 500, 3200, 700));
    const TTrialVerdict v = EvaluateTrialPosition(s.run, s.st, s.ctx, 0, 0);
    EXPECT_FALSE(v.judged);
    EXPECT_EQ(v.fired, 0u);
    EXPECT_FALSE(EvaluateTrialPosition(s.run, s.st, s.ctx, 9, 0).judged);
}

// Both calls share one stage: the first acceptance records the edges 500 and 800 as reference, and
// the second is measured against them.
TEST(TrialScoring, MatrixFieldOnASmallSheetNeedsAPositionFurtherLeft)
{
    TrialStage s(Rect(500, 0, 800, 200), {PartOf(Rect(1200, 1300, 1300, 1400))}, 1500, 1500);
    s.st.smallSheet = true;
    EXPECT_TRUE(EvaluateTrialPosition(s.run, s.st, s.ctx, 0, 1).accepted);
    EXPECT_EQ(s.st.referenceLeft, 500);
    EXPECT_EQ(s.st.referenceRight, 800);
    // The same score further right is not taken.
    MovePartByOffset(s.L().original, s.L().originalCentres, 0, 50, 0);
    // Original and kerf contours describe the same part and must be moved together; the part now
    // spans 550..850.
    MovePartByOffset(s.L().kerf, s.L().kerfCentres, 0, 50, 0);
    // Set by hand so that the second result does not depend on the level the first call left
    // behind.
    s.st.acceptanceLevel = 1.0;
    EXPECT_FALSE(EvaluateTrialPosition(s.run, s.st, s.ctx, 0, 2).accepted);
    // A refused position must leave the earlier pending placement as it was.
    EXPECT_EQ(s.st.pendingPlacement.candidateIndex, 1);
}

// Stores the part, moves it by 100 in both directions and restores it. If the stored contours were
// shared with the layout, they would have moved along and the old points would be lost.
TEST(TrialScoring, ThePendingCopiesAreDeepAndComeBack)
{
    TrialStage s(Rect(500, 500, 800, 700));
    TRectPoints box{};
    PartBoundingBox(s.L().original, 0, box);
    StorePending(s.st.pendingPlacement, s.run, 0, box, 4);
    MovePartByOffset(s.L().original, s.L().originalCentres, 0, 100, 100);
    MovePartByOffset(s.L().kerf, s.L().kerfCentres, 0, 100, 100);
    RestorePending(s.st.pendingPlacement, s.run);
    EXPECT_EQ(OuterContour(s.L().original, 0)->Points(), Rect(500, 500, 800, 700));
    EXPECT_EQ(OuterContour(s.L().kerf, 0)->Points(), Rect(500, 500, 800, 700));
}

TEST(TrialScoring, AStarPartScoresLowerEachTimeByTheWorkersGrowingDecrement)
{
    TrialStage s(Rect(500, 500, 800, 700));
    s.st.modeWord = TPlacementMode::MatrixField;
    s.Rec(0).starChoice = 2;
    s.Rec(0).isCentreOutside = true;   // no star test, no free-region measure (minX > 100 measures: keep it out)
    s.st.star = {8.0, 0.4, 8.0};
    // This starting value must not survive: the free-region measure replaces it with 0, so the
    // result is 0 - 8 = -8 and not 20 - 8 = 12.
    s.st.score = 20.0;
    s.st.keepMode = TFieldKeepMode::UseKept;
    // minX 500 > 100 measures the free regions: the open side gives 0, then the decrement.
    TTrialVerdict v = EvaluateTrialPosition(s.run, s.st, s.ctx, 0, 0);
    EXPECT_TRUE(v.Fired(TScoreRule::StarDecrement));
    EXPECT_DOUBLE_EQ(v.score, -8.0);
    // Same stage again, so the decrement has grown by 0.4 to 8.4. The score starts from 0 once
    // more; the decrements don't add up to -16.4.
    v = EvaluateTrialPosition(s.run, s.st, s.ctx, 0, 0);
    EXPECT_DOUBLE_EQ(v.score, -8.4);
    EXPECT_EQ(s.st.starPartsSeen, 2);
}

} // namespace

// The torch-motion walk and the export list of profile layouts: face steps, stage ends and
// pacing; the export list against a predictor written from the collection alone; the
// list's thinning, hole reversal and face-order sorts; the regressions of the walk's ends.
#include "WalkFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

using namespace walkfixtures;
using simulation::TGCodePointInfo;
using simulation::TGCodePointInfoArray;
using simulation::TGCodeToolpathType;

namespace {

// ---------------------------------------------------------------- face steps

// A frame in the simulation with one part holding the given paths (the set-up stays where
// it was made: the frame points at its session).
struct TOnePart {
    // Heap ownership fixes the address of the set-up, so the reference below stays valid when the
    // struct itself is returned or moved.
    std::unique_ptr<TWalkSetup> owner;
    TSimulationFrameCore& frame;
};

// Puts the paths into a collection of a single part, makes that part current and has its holes
// sorted. The tests then set the point index and the stage flags by hand and call one face step
// directly, without the walk around it.
TOnePart OnePart(std::vector<TToolpathsArray> paths, const std::string& type = "I")
{
    // A count of 1 gives two session parts with none deleted, so position 0 maps to record 0.
    auto s = std::make_unique<TWalkSetup>(type, 1);
    s->frame.FToolpathsCollection.push_back(TToolpaths(paths.begin(), paths.end()));
    s->frame.FCurPartIndex = 0;
    // Comes after the part is in the collection and made current, because the sorted hole list is
    // built from that part. Tests that plant an index or a finished flag do so after this call.
    s->frame.ResetAndHolesOrder_I_U_Profiles(300);
    // Bound before the move: a braced list is evaluated left to right, so s is already null when
    // the second member is initialised.
    TSimulationFrameCore& f = s->frame;
    return TOnePart{std::move(s), f};
}

TEST(FaceStep, NegativeIndexDoesNothing)
{
    TOnePart s = OnePart({CutPath(K::toInitial_U, 0, 3)});
    // An odd colour value that a drawing step would overwrite; finding it again shows that the
    // step returned before touching any state.
    s.frame.FRedColor = 0.123f;
    EXPECT_FALSE(s.frame.DrawTorchMotionSection_U(s.frame.FToolpathsCollection, 0));
    EXPECT_FALSE(s.frame.DrawTorchMotionSection_V(s.frame.FToolpathsCollection, 0));
    EXPECT_FLOAT_EQ(s.frame.FRedColor, 0.123f);
    EXPECT_EQ(s.frame.FToolPathCurrPoint, -1);
}

// A path of n points takes n calls that return false, for indexes 0 to n - 1, and one more that
// returns true. With three points the end comes at index 3, and that call also resets the counters
// for the next stage.
TEST(FaceStep, StageEndsOnTheCallAfterItsLastIndex)
{
    TOnePart s = OnePart({CutPath(K::toInitial_U, 0, 3)});
    TSimulationFrameCore& f = s.frame;
    for (int i = 0; i < 3; ++i) {
        f.FToolPathCurrPoint = i;
        EXPECT_FALSE(f.DrawTorchMotionSection_U(f.FToolpathsCollection, 0)) << i;
    }
    f.FToolPathCurrPoint = 3;
    // Planted so that the reset to 0 below is visible; a counter already at 0 would prove nothing.
    f.gCodePointIndex = 5;
    EXPECT_TRUE(f.DrawTorchMotionSection_U(f.FToolpathsCollection, 0));
    EXPECT_TRUE(f.FInitialCutFinished_U);
    EXPECT_EQ(f.gcodeSubIndex, 1);
    EXPECT_EQ(f.gCodePointIndex, 0);
    // Back at -1, the index at which a face step does nothing, so the next stage cannot draw
    // before the index has been advanced.
    EXPECT_EQ(f.FToolPathCurrPoint, -1);
    EXPECT_EQ(f.FAccelerateStep, 0);
}

// The shorter path decides. Index 2 is still inside the five-point path but one past the end of
// the two-point path, and the whole stage ends although the longer one has points left.
TEST(FaceStep, TwoPathsOfOneKindEndWhenTheFirstRunsOut)
{
    TOnePart s = OnePart({CutPath(K::toInitial_O, 0, 5), CutPath(K::toInitial_O, 0, 2)});
    TSimulationFrameCore& f = s.frame;
    f.FToolPathCurrPoint = 2;
    EXPECT_TRUE(f.DrawTorchMotionSection_O(f.FToolpathsCollection, 0));
}

// With the initial web cut flagged as finished, the web step goes on to the holes. There are none,
// so it sets the holes' flag and falls through to the final web cut, which records its point 0 in
// the same call. Without that fall-through a call would pass with nothing recorded.
TEST(FaceStep, EmptyHoleListLetsTheFinalWebCutStepInTheSameCall)
{
    TOnePart s = OnePart({CutPath(K::toInitial_V, 0, 3), CutPath(K::toFinal_V, -100, 3)});
    TSimulationFrameCore& f = s.frame;
    f.FInitialWebCutFinished = true;
    f.gCodeSaveMode = true;
    // One part with two slots, in step with the two paths; the final cut is the second path and so
    // belongs to slot 1.
    f.gCodeExportArrayNULL.assign(1, simulation::TGCodeToolpathArray(2));
    // Room for more than the three points of the final cut. The slot of the initial cut gets none,
    // since that stage is already over.
    f.gCodeExportArrayNULL[0][1].Points.resize(8);
    f.FToolPathCurrPoint = 0;
    EXPECT_FALSE(f.DrawTorchMotionSection_V(f.FToolpathsCollection, 0));
    EXPECT_TRUE(f.FAllHolesCutFinished);
    // One point has been recorded, so the next one goes to position 1; the step returned false
    // because two points of the cut remain.
    EXPECT_EQ(f.gCodePointIndex, 1);
    EXPECT_EQ(f.gCodeExportArrayNULL[0][1].toolpathType, "Final cut");
}

TEST(FaceStep, StageWithoutAWalkablePathEndsAtOnce)
{
    // A web cut of one point cannot be walked: without another path the stage ends.
    TOnePart s = OnePart({CutPath(K::toInitial_V, 0, 1)});
    // Index 0 does exist in a one-point path, so the end comes from the path being too short and
    // not from the index running past it.
    s.frame.FToolPathCurrPoint = 0;
    EXPECT_TRUE(s.frame.DrawTorchMotionSection_V(s.frame.FToolpathsCollection, 0));
    EXPECT_TRUE(s.frame.FInitialWebCutFinished);
    // A part without any paths has to behave the same way, or the walk would wait for a stage that
    // cannot finish.
    TOnePart none = OnePart({});
    none.frame.FToolPathCurrPoint = 0;
    EXPECT_TRUE(none.frame.DrawTorchMotionSection_U(none.frame.FToolpathsCollection, 0));
}

// The sort keeps the short hole in its list, so the cutting step has to pass over it. HolePath
// starts at the largest Z, radius 10 above the centre: the first points lie at -40 and -50, which
// puts the one-point hole first and makes the skip necessary.
TEST(FaceStep, HoleOfFewerThanTwoPointsIsSkipped)
{
    TOnePart s = OnePart({CutPath(K::toInitial_V, 0, 3), HolePath(K::toBO_V, -50, 0, 1),
                            HolePath(K::toBO_V, -60, 0, 9), CutPath(K::toFinal_V, -100, 3)});
    TSimulationFrameCore& f = s.frame;
    ASSERT_EQ(f.FSortedHoles_All.size(), 2u);
    f.FInitialWebCutFinished = true;
    f.FToolPathCurrPoint = 0;
    EXPECT_FALSE(f.DrawTorchMotionSection_V(f.FToolpathsCollection, 0));
    EXPECT_EQ(f.FCurrHoleIndex_All, 1); // the one-point hole passed, the second being cut
    EXPECT_FALSE(f.FAllHolesCutFinished);
}

// Pacing: the jump of the next advance and the timer interval, in the simulation with
// "Lines segmentation" checked unless the case says otherwise.
struct TPaceCase {
    // One call of a face step is made per case. The step and interval fields hold what
    // FAccelerateStep and the timer interval must be after that call.
    const char* name;
    K kind;
    double spacing;      // along Z between the points
    double across;       // Y of flange points, X of web points
    int index;
    bool segmentation;
    // Sets gCodeSaveMode, in which points are recorded as well as drawn.
    bool exportMode;
    int step;
    int interval;        // 100 = untouched
};

// Lays n points in a straight line towards negative Z with the other coordinate fixed. The spacing
// is then the length of every segment, and the fixed coordinate alone sets how near the path runs
// to the edge of its face.
TToolpathsArray PacedPath(K kind, double spacing, double across, int n)
{
    TToolpathsArray t;
    t.toolpathOrderSHAPED = kind;
    TPointList3D pts;
    for (int i = 0; i < n; ++i) {
        TPoint3D p;
        // Web paths vary in X at half the web thickness, flange paths vary in Y at half the
        // height. A hole kind counts as web when its face index is 1.
        const bool web = kind == K::toInitial_V || simulation::HoleFaceIndex(kind) == 1;
        if (web) {
            p.X = across;
            p.Y = Tw / 2;
        } else {
            p.X = H / 2;
            p.Y = across;
        }
        p.Z = -spacing * i;
        pts.push_back(p);
    }
    t.visualToolpathsPoints = pts;
    return t;
}

class Pacing : public ::testing::TestWithParam<TPaceCase> {};

// Each case builds its own 30-point path, places the index on it and makes a single call, so the
// expected values do not depend on earlier steps.
TEST_P(Pacing, StepAndInterval)
{
    const TPaceCase& c = GetParam();
    const bool hole = simulation::IsHoleKind(c.kind);
    std::vector<TToolpathsArray> paths{PacedPath(c.kind, c.spacing, c.across, 30)};
    // The web step handles the initial cut before the holes. This path gives the part such a cut,
    // and the flag set further down marks it as finished, so the call reaches the hole.
    if (hole)
        paths.insert(paths.begin(), CutPath(K::toInitial_V, 100, 3));
    TOnePart s = OnePart(paths);
    TSimulationFrameCore& f = s.frame;
    f.chkLinesSegmentation = c.segmentation;
    f.gCodeSaveMode = c.exportMode;
    // Recording needs a slot per path with room for its points; 40 is more than the 30 points of
    // the paced path.
    if (c.exportMode) {
        f.gCodeExportArrayNULL.assign(1, simulation::TGCodeToolpathArray(paths.size()));
        for (auto& slot : f.gCodeExportArrayNULL[0])
            slot.Points.resize(40);
        f.gCodePointIndex = 0;
    }
    f.FToolPathCurrPoint = c.index;
    if (hole) {
        f.FInitialWebCutFinished = true;
        f.DrawTorchMotionSection_V(f.FToolpathsCollection, 0);
    } else if (c.kind == K::toInitial_V) {
        f.DrawTorchMotionSection_V(f.FToolpathsCollection, 0);
    } else {
        f.DrawTorchMotionSection_U(f.FToolpathsCollection, 0);
    }
    EXPECT_EQ(f.FAccelerateStep, c.step);
    EXPECT_EQ(f.timerMoveTorchInterval, c.interval);
}

// Most cases change one condition of a neighbour. FlangeMiddleJumps10 drops to a step of 1 near
// the tip (Y = 30), without segmentation, or in export mode, where a jump would leave points out.
// Holes jump by 10 even with segmentation off. Index 22 of 30 falls in a hole's last ten points
// and runs at interval 10. At index 0 no segment lies behind the point, so even a spacing of 6
// leaves the interval at 100 and the step at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Pacing,
    ::testing::Values(TPaceCase{"FlangeMiddleJumps10", K::toInitial_U, 1, 0, 8, true, false, 10, 100},
                      TPaceCase{"FlangeNearTipSteps1", K::toInitial_U, 1, W / 2 - 20, 8, true, false, 1, 100},
                      TPaceCase{"FlangeWithoutSegmentation", K::toInitial_U, 1, 0, 8, false, false, 1, 100},
                      TPaceCase{"FlangeLongSegmentPauses", K::toInitial_U, 6, 0, 8, true, false, 1, 1000},
                      TPaceCase{"FlangeExportSteps1", K::toInitial_U, 1, 0, 8, true, true, 1, 100},
                      TPaceCase{"WebFlatJumps5", K::toInitial_V, 1, 0, 8, true, false, 5, 100},
                      TPaceCase{"WebEdgeSteps1", K::toInitial_V, 1, H / 2, 8, true, false, 1, 100},
                      TPaceCase{"HoleJumps10", K::toBO_V, 1, 0, 8, false, false, 10, 100},
                      TPaceCase{"HoleLastTenRunFast", K::toBO_V, 1, 0, 22, false, false, 1, 10},
                      TPaceCase{"HoleLongSegment", K::toBO_V, 4, 0, 8, false, false, 1, 10},
                      TPaceCase{"IndexZeroIsNotPaced", K::toInitial_U, 6, 0, 0, true, false, 0, 100}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the predictor

// What the export list of a part must hold, worked out from the collection alone: the
// stages in the part's face order, the holes in their cutting order (first-point Z largest
// first, groups of 300 from a group's first hole, faces U V O then O V U), each with its
// visual points as the part points (Z, X, Y) they record.
struct TPredictedPath {
    // The points are those of the collection itself, not a copy, so a prediction is valid only
    // while the part it was made from stays alive and unchanged.
    K kind;
    const TPointList3D* points;
};

// Kept independent of the walk on purpose of comparison: it uses no walk state, just the part, its
// type and whether its position is odd. The result is one flat sequence of initial cuts, holes and
// final cuts. A type other than "I" takes the U order.
std::vector<TPredictedPath> Predict(const TToolpaths& part, const std::string& type, bool lProfile, bool odd)
{
    std::vector<K> initial, final;
    // Without a face U there is nothing to alternate, so parity plays no part here.
    if (lProfile) {
        initial = {K::toInitial_O, K::toInitial_V};
        final = {K::toFinal_V, K::toFinal_O};
    } else if (type == "I") {
        initial = odd ? std::vector<K>{K::toInitial_V, K::toInitial_U, K::toInitial_O}
                      : std::vector<K>{K::toInitial_V, K::toInitial_O, K::toInitial_U};
        final = odd ? std::vector<K>{K::toFinal_V, K::toFinal_O, K::toFinal_U}
                    : std::vector<K>{K::toFinal_V, K::toFinal_U, K::toFinal_O};
    } else {
        // Here the web lies between the flanges, and the final order is the initial one reversed:
        // part 0 starts O, V, U and ends U, V, O, part 1 the other way round.
        initial = odd ? std::vector<K>{K::toInitial_U, K::toInitial_V, K::toInitial_O}
                      : std::vector<K>{K::toInitial_O, K::toInitial_V, K::toInitial_U};
        final = odd ? std::vector<K>{K::toFinal_O, K::toFinal_V, K::toFinal_U}
                    : std::vector<K>{K::toFinal_U, K::toFinal_V, K::toFinal_O};
    }
    std::vector<TPredictedPath> out;
    // Several paths of one kind come out in collection order. Paths without visual points are
    // passed over, which also drops the empty last slot of a part.
    const auto cuts = [&](K kind) {
        for (const TToolpathsArray& t : part)
            if (t.toolpathOrderSHAPED == kind && t.visualToolpathsPoints && !t.visualToolpathsPoints->empty())
                out.push_back({kind, &*t.visualToolpathsPoints});
    };
    for (const K k : initial)
        cuts(k);
    // Holes of fewer than two points are left out because the web step skips them too.
    std::vector<const TToolpathsArray*> holes;
    // An L profile has no face U: its holes there are not cut.
    for (const TToolpathsArray& t : part)
        if (simulation::IsHoleKind(t.toolpathOrderSHAPED) && t.visualToolpathsPoints && t.visualToolpathsPoints->size() >= 2
            && !(lProfile && simulation::HoleFaceIndex(t.toolpathOrderSHAPED) == 0))
            holes.push_back(&t);
    // Stable, so holes whose first points share a Z keep their collection order.
    std::stable_sort(holes.begin(), holes.end(), [](const TToolpathsArray* a, const TToolpathsArray* b) {
        return a->visualToolpathsPoints->front().Z > b->visualToolpathsPoints->front().Z;
    });
    int group = 0;
    for (size_t r = 0; r < holes.size(); ++group) {
        // The reach is measured from the first hole of the group, not from the previous hole. For
        // first points at 310, 260, 210, -190 and -240, the third is 100 from the first and stays
        // in; the fourth is 500 away and opens the next group, where it becomes the new reference.
        size_t e = r;
        while (e < holes.size()
               && holes[r]->visualToolpathsPoints->front().Z - holes[e]->visualToolpathsPoints->front().Z <= 300)
            ++e;
        // Odd groups run the faces backwards, so a group starts on the flange where the one before
        // it ended.
        const int faces[3] = {group % 2 ? 2 : 0, 1, group % 2 ? 0 : 2};
        for (const int face : faces)
            for (size_t i = r; i < e; ++i)
                if (simulation::HoleFaceIndex(holes[i]->toolpathOrderSHAPED) == face)
                    out.push_back({holes[i]->toolpathOrderSHAPED, &*holes[i]->visualToolpathsPoints});
        // A hole is at distance 0 from itself, so e has passed r by at least one and the loop
        // moves on, provided that the Z values are numbers.
        r = e;
    }
    for (const K k : final)
        cuts(k);
    return out;
}

// The export list of one part in cutting order (by cutOrderNo; stable for equal numbers).
std::vector<const TGCodeToolpathType*> InCuttingOrder(const simulation::TGCodeToolpathArray& paths)
{
    // Sorting pointers leaves the list in its slot order; they hold only while the list is neither
    // resized nor destroyed.
    std::vector<const TGCodeToolpathType*> v;
    for (const TGCodeToolpathType& t : paths)
        v.push_back(&t);
    std::stable_sort(v.begin(), v.end(),
                     [](const TGCodeToolpathType* a, const TGCodeToolpathType* b) { return a->cutOrderNo < b->cutOrderNo; });
    return v;
}

// Compares every part path by path and point by point. An ASSERT in here ends this function but
// not the calling test, whose later checks still run.
void ExpectListMatchesPrediction(const TSimulationFrameCore& f, bool lProfile)
{
    ASSERT_EQ(f.gCodeExportArray.size(), f.FToolpathsCollection.size());
    for (size_t d = 0; d < f.FToolpathsCollection.size(); ++d) {
        // Parity follows the position in the collection, not the record that the session maps it
        // to.
        const auto predicted = Predict(f.FToolpathsCollection[d], f.FProfileType, lProfile, d % 2 != 0);
        const auto actual = InCuttingOrder(f.gCodeExportArray[d]);
        ASSERT_EQ(actual.size(), predicted.size()) << "part " << d;
        for (size_t i = 0; i < actual.size(); ++i) {
            SCOPED_TRACE("part " + std::to_string(d) + " path " + std::to_string(i));
            EXPECT_EQ(actual[i]->toolpathExactType, predicted[i].kind);
            ASSERT_FALSE(actual[i]->Points.empty());
            ASSERT_EQ(actual[i]->Points.size(), predicted[i].points->size());
            // For type "U", L profiles included, the flange cut that opens the part has its Y
            // recorded with the opposite sign: face O on even parts, face U on odd ones. The
            // remainder gives 0 for U and 2 for O. A point (100, 50, -1000) on face U is recorded
            // as (-1000, 100, -50) in part 1; holes keep their sign.
            const bool negated = f.FProfileType == "U" && !simulation::IsHoleKind(predicted[i].kind)
                                 && (((static_cast<int>(predicted[i].kind) - 1) % 3 == 0 && d % 2 != 0)
                                     || ((static_cast<int>(predicted[i].kind) - 1) % 3 == 2 && d % 2 == 0));
            for (size_t k = 0; k < actual[i]->Points.size(); ++k) {
                const TPoint3D& p = (*predicted[i].points)[k];
                EXPECT_NEAR(actual[i]->Points[k].currPointX, p.Z, 1e-3);
                EXPECT_NEAR(actual[i]->Points[k].currPointY, p.X, 1e-3);
                EXPECT_NEAR(actual[i]->Points[k].currPointZ, negated ? -p.Y : p.Y, 1e-3);
            }
        }
    }
}

// Holes on every face of a part, two Z groups.
std::vector<TToolpathsArray> HolesOfPart(int position)
{
    const double c = PartCentreZ(position);
    // No two of these holes have the same number of points, so a hole put in the wrong place fails
    // on its size as well as on its coordinates. Marking and IK kinds are mixed in to show that
    // they are ordered by face like the others.
    return {HolePath(K::toBO_V, c + 300, 20, 17), HolePath(K::toBO_U, c + 250, 10, 13),
            HolePath(K::toIK_O, c + 200, -10, 11), HolePath(K::toMARKER_V, c - 200, -30, 5),
            HolePath(K::toBO_O, c - 250, 0, 9)};
}

// An L profile has no type of its own here: it is type "U" with the flag set on its records.
struct TListCase {
    const char* name;
    const char* type;
    bool lProfile;
    int parts;
};

class ExportList : public ::testing::TestWithParam<TListCase> {};

// Runs the whole export on parts with cuts and holes on all three faces, then checks the list
// against the predictor and the state the frame is left in.
TEST_P(ExportList, EveryPartAndStageInOrderWithItsVisualPoints)
{
    const TListCase& c = GetParam();
    TWalkSetup s(c.type, c.parts, c.lProfile);
    for (int d = 0; d < c.parts; ++d) {
        TPartSpec spec;
        spec.holes = HolesOfPart(d);
        s.frame.FToolpathsCollection.push_back(MakePart(d, spec));
    }
    const simulation::TExportListResult r = s.frame.CreateGCodeExportListProfiles_I_U({});
    ASSERT_TRUE(r.ok) << r.error;
    ExpectListMatchesPrediction(s.frame, c.lProfile);
    for (const auto& part : s.frame.gCodeExportArray)
        for (const TGCodeToolpathType& t : part) {
            EXPECT_EQ(t.profileType, c.type);
            // Face U has to be absent from the list although every part of the collection holds
            // cuts and a hole there.
            if (c.lProfile) {
                EXPECT_NE(t.currSection, "U");
            }
        }
    // A successful export leaves the frame in save mode with the start button disabled, but
    // releases the busy cursor.
    EXPECT_TRUE(s.frame.gCodeSaveMode);
    EXPECT_FALSE(s.frame.btnStartSimulationEnabled);
    EXPECT_FALSE(s.frame.busyCursor);
}

// Three parts cover an even, an odd and again an even position. From two parts on, the set-up also
// has a deleted session part after the first, so positions and record indexes no longer agree.
INSTANTIATE_TEST_SUITE_P(Cases, ExportList,
                         ::testing::Values(TListCase{"IProfileThreeParts", "I", false, 3},
                                           TListCase{"UProfileThreeParts", "U", false, 3},
                                           TListCase{"LProfileThreeParts", "U", true, 3},
                                           TListCase{"IProfileOnePart", "I", false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Nothing to export counts as success with an empty list, not as an error.
TEST(ExportListEdges, EmptyCollectionGivesAnEmptyList)
{
    TWalkSetup s("I", 0);
    const auto r = s.frame.CreateGCodeExportListProfiles_I_U({});
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(s.frame.gCodeExportArray.empty());
}

TEST(ExportListEdges, CutOrderNumbersAndGroupsOfHoles)
{
    TWalkSetup s("I", 1);
    TPartSpec spec;
    spec.holes = HolesOfPart(0);
    s.frame.FToolpathsCollection.push_back(MakePart(0, spec));
    ASSERT_TRUE(s.frame.CreateGCodeExportListProfiles_I_U({}).ok);
    const auto v = InCuttingOrder(s.frame.gCodeExportArray[0]);
    // Three initial cuts, five holes and three final cuts; the empty twelfth slot of the part
    // leaves no entry behind.
    ASSERT_EQ(v.size(), 11u);
    for (size_t i = 0; i < v.size(); ++i)
        EXPECT_EQ(v[i]->cutOrderNo, static_cast<int>(i));
    // Group 1: U (250), V (300), O (200); group 2 reversed: O (-250), V (-200).
    const int groups[] = {0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0};
    // Cuts carry group 0. For holes the number rises with each face within a Z group, and again at
    // the next Z group: the two O holes that meet at the boundary get 3 and 4, not one shared
    // number.
    for (size_t i = 0; i < v.size(); ++i)
        EXPECT_EQ(v[i]->cutGroupNo, groups[i]) << i;
    EXPECT_EQ(v[3]->currSection, "U");
    EXPECT_EQ(v[3]->toolpathType, "Closed contour cut");
    // The torch X is measured from the beginning of the beam (the largest initial-cut Z).
    EXPECT_NEAR(v[0]->Points.front().currTorchX, 0.0, 1e-3);
}

// ---------------------------------------------------------------- regressions

TEST(ExportListRegressions, PartWithoutAFlangeFinalCutBeforeAnotherPart)
{
    // Part 0 is even, so its final order is V, U, O, and the missing U falls in the middle. The
    // walk has to pass that stage and still record O before it goes on to part 1.
    TWalkSetup s("I", 2);
    TPartSpec first;
    first.withFinalU = false;
    s.frame.FToolpathsCollection.push_back(MakePart(0, first));
    s.frame.FToolpathsCollection.push_back(MakePart(1, {}));
    const auto r = s.frame.CreateGCodeExportListProfiles_I_U({});
    ASSERT_TRUE(r.ok) << r.error;
    ExpectListMatchesPrediction(s.frame, false);
    EXPECT_EQ(s.frame.gCodeExportArray[1].size(), 6u);
}

TEST(ExportListRegressions, TenPartsOfTwentyHolesEndWithTheLastFinalCuts)
{
    // The holes stand 40 apart from 400 down to -360 about each part's centre, which makes groups
    // of 8, 8 and 4. Both group directions therefore occur in every part, over ten parts of
    // alternating parity.
    TWalkSetup s("I", 10);
    for (int d = 0; d < 10; ++d) {
        TPartSpec spec;
        for (int h = 0; h < 20; ++h)
            spec.holes.push_back(HolePath(h % 3 == 0 ? K::toBO_U : h % 3 == 1 ? K::toBO_V : K::toBO_O,
                                          PartCentreZ(d) + 400 - 40 * h, 0, 40));
        s.frame.FToolpathsCollection.push_back(MakePart(d, spec));
    }
    const auto r = s.frame.CreateGCodeExportListProfiles_I_U({});
    ASSERT_TRUE(r.ok) << r.error;
    ExpectListMatchesPrediction(s.frame, false);
    const auto last = InCuttingOrder(s.frame.gCodeExportArray[9]);
    // Three initial cuts, twenty holes and three final cuts.
    ASSERT_EQ(last.size(), 26u);
    EXPECT_EQ(last.back()->toolpathExactType, K::toFinal_U); // odd part: V, O, U
    // All 12 points of the default cut are there, so the walk did not stop part way through its
    // last path.
    EXPECT_EQ(last.back()->Points.size(), 12u);
}

// Parts cut without initial cuts (a common parting cut) are measured from where the layout's
// pieces begin: every torch X lies on the bar, never a million millimetres off it.
TEST(ExportListRegressions, PartsWithoutInitialCutsKeepTheirTorchOnThePart)
{
    TWalkSetup s("I", 2);
    for (int d = 0; d < 2; ++d) {
        TPartSpec spec;
        spec.holes = HolesOfPart(d);
        TToolpaths part = MakePart(d, spec);
        // Erases the three initial cuts and leaves the holes, the final cuts and the empty slot,
        // so the usual origin, the largest Z of an initial cut, is not available.
        part.erase(std::remove_if(part.begin(), part.end(),
                                  [](const TToolpathsArray& t) {
                                      return t.toolpathOrderSHAPED == K::toInitial_U
                                             || t.toolpathOrderSHAPED == K::toInitial_V
                                             || t.toolpathOrderSHAPED == K::toInitial_O;
                                  }),
                   part.end());
        s.frame.FToolpathsCollection.push_back(part);
    }
    const auto r = s.frame.CreateGCodeExportListProfiles_I_U({});
    ASSERT_TRUE(r.ok) << r.error;
    size_t points = 0;
    for (const auto& part : s.frame.gCodeExportArray)
        for (const TGCodeToolpathType& t : part)
            for (const TGCodePointInfo& p : t.Points) {
                ++points;
                EXPECT_GE(p.currTorchX, -1.0);
                // The two parts reach from Z = 500 to Z = -2000, a length of 2500; with 1 mm of
                // slack the limit is 1500 + 1000 + 1 = 2501.
                EXPECT_LE(p.currTorchX, -PartCentreZ(1) + PartLength + 1.0);
            }
    // Without this an empty list would pass, since the loops above would check nothing.
    EXPECT_GT(points, 0u);
}

// A torch position that is not a number refuses the list with a message naming the part.
TEST(ExportListRegressions, TorchPositionThatIsNotANumberRefusesTheList)
{
    TWalkSetup s("I", 1);
    TPartSpec spec;
    // The bad value goes into the fourth point of both lists. The first point stays a number, so
    // the hole can still be sorted and the fault turns up during recording.
    TToolpathsArray hole = HolePath(K::toBO_V, PartCentreZ(0), 0, 9);
    (*hole.toolpathsPoints)[3].Z = std::nan("");
    (*hole.visualToolpathsPoints)[3].Z = std::nan("");
    spec.holes = {hole};
    s.frame.FToolpathsCollection.push_back(MakePart(0, spec));
    const auto r = s.frame.CreateGCodeExportListProfiles_I_U({});
    EXPECT_FALSE(r.ok);
    // The message counts parts from one, so position 0 is reported as part 1.
    EXPECT_NE(r.error.find("part 1"), std::string::npos) << r.error;
    // The list is refused as a whole: paths recorded before the bad point are not kept, and saving
    // stays off.
    EXPECT_TRUE(s.frame.gCodeExportArray.empty());
    EXPECT_FALSE(s.frame.canSaveGcode);
}

TEST(ExportListRegressions, RecordingFailureReturnsAnErrorAndKeepsTheSession)
{
    TWalkSetup s("I", 2);
    s.frame.FToolpathsCollection.push_back(MakePart(0, {}));
    s.frame.FToolpathsCollection.push_back(MakePart(1, {}));
    // A full copy taken before the export, to compare the collection with afterwards.
    const auto before = s.frame.FToolpathsCollection;
    int calls = 0;
    // Lets 29 calls through and throws on the 30th, so the failure strikes when recording is
    // already under way and there is partial work to undo.
    s.frame.beforeRecord = [&calls] {
        if (++calls == 30)
            throw std::runtime_error("disk gone");
    };
    // A value that two parts could not produce by themselves: finding 5 again shows that the index
    // was put back and not just left where the walk stopped.
    s.frame.FCurPartIndex = 5;
    // Set as if an earlier export had succeeded; the failed one has to withdraw it.
    s.frame.canSaveGcode = true;
    const auto r = s.frame.CreateGCodeExportListProfiles_I_U({});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(s.frame.canSaveGcode);
    // The caller gets the fixed text, not the wording of the exception.
    EXPECT_EQ(r.error, simulation::RecordingErrorText);
    EXPECT_TRUE(s.frame.gCodeExportArray.empty());
    EXPECT_EQ(s.frame.FCurPartIndex, 5);
    ASSERT_EQ(s.frame.FToolpathsCollection.size(), before.size());
    // The paths are compared by number and by whether they have visual points, not by coordinates.
    for (size_t d = 0; d < before.size(); ++d) {
        ASSERT_EQ(s.frame.FToolpathsCollection[d].size(), before[d].size());
        for (size_t j = 0; j < before[d].size(); ++j)
            EXPECT_EQ(ListOf(s.frame.FToolpathsCollection[d][j].visualToolpathsPoints) != nullptr,
                      ListOf(before[d][j].visualToolpathsPoints) != nullptr);
    }
    // The next export of the same session succeeds.
    s.frame.beforeRecord = nullptr;
    EXPECT_TRUE(s.frame.CreateGCodeExportListProfiles_I_U({}).ok);
}

// ---------------------------------------------------------------- thinning

TGCodePointInfoArray Line(int n, double spacing, double angle = 0.0)
{
    // The torch X grows with the index, so after thinning a point's X tells which original point
    // it was. The other coordinates and the angle stay constant.
    TGCodePointInfoArray v;
    for (int i = 0; i < n; ++i) {
        TGCodePointInfo p;
        p.currTorchX = spacing * i;
        p.currTorchY = 1.0;
        p.currTorchZ = 2.0;
        p.currAngle = angle;
        v.push_back(p);
    }
    return v;
}

struct TThinCase {
    const char* name;
    int n;
    const char* type;
    K kind;
    std::vector<int> kept; // indices of the original kept, empty: unchanged
};

std::vector<int> ClosedEveryThird()
{
    // The first five and the last five points stay, and between them every third one: 7, 10 and so
    // on up to 244. A contour of 251 points is thus left with 5 + 80 + 5 = 90.
    std::vector<int> k{0, 1, 2, 3, 4};
    for (int i = 7; i <= 245; i += 3)
        k.push_back(i);
    for (int i = 246; i <= 250; ++i)
        k.push_back(i);
    return k;
}

class Thinning : public ::testing::TestWithParam<TThinCase> {};

TEST_P(Thinning, KeepsTheRightPoints)
{
    const TThinCase& c = GetParam();
    // An angle of 45 avoids the right angles that an open path keeps, and the original stays
    // untouched for the comparison, since thinning works in place.
    const TGCodePointInfoArray original = Line(c.n, 0.2, 45.0);
    TGCodePointInfoArray pts = original;
    simulation::ReduceGCodeToolpathPoints_I_U_PROFILES(pts, 250, c.type, c.kind);
    if (c.kept.empty()) {
        EXPECT_EQ(pts.size(), original.size());
        return;
    }
    ASSERT_EQ(pts.size(), c.kept.size());
    for (size_t i = 0; i < pts.size(); ++i)
        EXPECT_DOUBLE_EQ(pts[i].currTorchX, original[static_cast<size_t>(c.kept[i])].currTorchX) << i;
}

// The limit itself is still allowed: 250 points stay and 251 are thinned. The type text is
// compared without regard to case. Initial and final cuts are exempt by that text at whatever
// length, whereas markings are exempt by their kind, even when the text says closed contour.
INSTANTIATE_TEST_SUITE_P(
    Cases, Thinning,
    ::testing::Values(TThinCase{"Closed251", 251, "Closed contour cut", K::toBO_V, ClosedEveryThird()},
                      TThinCase{"Closed251AnyCase", 251, "CLOSED contour CUT", K::toBO_V, ClosedEveryThird()},
                      TThinCase{"TwoHundredFiftyUnchanged", 250, "Closed contour cut", K::toBO_V, {}},
                      TThinCase{"InitialCutUnchanged", 10000, "Initial cut", K::toInitial_V, {}},
                      TThinCase{"FinalCutUnchanged", 10000, "final cut", K::toFinal_V, {}},
                      TThinCase{"MarkingUnchanged", 10000, "Closed contour cut", K::toMARKER_U, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// "Other" is neither closed nor an initial or final cut, so it takes the open-path rule. The first
// line is at a right angle throughout; the second turns by 0.02 per point, from 10 to 15.98. Both
// shrink from 300 points to 255, five more than the limit passed in.
TEST(ThinningEdges, OpenPathKeepsRightAnglesAndAngleChanges)
{
    TGCodePointInfoArray pts = Line(300, 0.01, 90.0); // every point at a right angle
    simulation::ReduceGCodeToolpathPoints_I_U_PROFILES(pts, 250, "Other", K::toBO_V);
    EXPECT_EQ(pts.size(), 255u);
    TGCodePointInfoArray turning = Line(300, 0.01);
    for (size_t i = 0; i < turning.size(); ++i)
        turning[i].currAngle = 10.0 + 0.02 * static_cast<double>(i);
    simulation::ReduceGCodeToolpathPoints_I_U_PROFILES(turning, 250, "Other", K::toBO_V);
    EXPECT_EQ(turning.size(), 255u);
}

// The distance from p to the polyline of pts (X, Y).
double DistanceToPolyline(const TGCodePointInfo& p, const TGCodePointInfoArray& pts)
{
    // Starts so high that a list of fewer than two points, which has no segment, fails any bound
    // the callers set.
    double best = 1e300;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const double ax = pts[i].currTorchX, ay = pts[i].currTorchY;
        const double bx = pts[i + 1].currTorchX - ax, by = pts[i + 1].currTorchY - ay;
        const double l2 = bx * bx + by * by;
        // Position of the foot of the perpendicular along the segment, 0 at its start and 1 at its
        // end. Clamping makes the nearer end count when the foot falls outside: for a segment from
        // (0, 0) to (10, 0), the point (12, 0) gives 1.2, becomes 1 and is 2 away. A segment of no
        // length is measured from its start.
        double t = l2 > 0 ? ((p.currTorchX - ax) * bx + (p.currTorchY - ay) * by) / l2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(p.currTorchX - ax - t * bx, p.currTorchY - ay - t * by));
    }
    return best;
}

TEST(ThinningRegressions, LongClosedCircleKeepsItsWholeCourse)
{
    // Chosen for a circumference of 600, so the 600 segments are about 1 mm long; the 601st point
    // closes the circle.
    const double r = 600.0 / (2 * M_PI);
    TGCodePointInfoArray circle;
    for (int i = 0; i <= 600; ++i) {
        TGCodePointInfo p;
        p.currTorchX = 1000 + r * std::cos(2 * M_PI * i / 600);
        p.currTorchY = r * std::sin(2 * M_PI * i / 600);
        p.currTorchZ = 5;
        circle.push_back(p);
    }
    TGCodePointInfoArray pts = circle;
    simulation::ReduceGCodeToolpathPoints_I_U_PROFILES(pts, 250, "Closed contour cut", K::toBO_V);
    EXPECT_LE(pts.size(), 255u);
    // Measured from every original point to the thinned course, so a dropped stretch shows up even
    // if the remaining points are all correct. An even spread of 250 points would deviate by less
    // than 0.01 here, which makes 0.5 a test for gaps and not for fineness.
    for (const TGCodePointInfo& p : circle)
        EXPECT_LE(DistanceToPolyline(p, pts), 0.5);
}

// A long window with sharp corners: an even spread of 250 points over its 1700 would cut each
// corner by about 2 mm; the corners are kept.
TEST(ThinningRegressions, LongClosedRectangleKeepsItsCorners)
{
    TGCodePointInfoArray window;
    // Adds points every 0.5 mm from the start of an edge but leaves out its end, which the next
    // edge supplies; otherwise each corner would be there twice.
    const auto edge = [&](double x0, double y0, double x1, double y1) {
        const int steps = static_cast<int>(std::lround(std::hypot(x1 - x0, y1 - y0) / 0.5));
        for (int i = 0; i < steps; ++i) {
            TGCodePointInfo p;
            p.currTorchX = x0 + (x1 - x0) * i / steps;
            p.currTorchY = y0 + (y1 - y0) * i / steps;
            p.currTorchZ = 5;
            window.push_back(p);
        }
    };
    edge(0, 0, 400, 0);
    edge(400, 0, 400, 40);
    edge(400, 40, 0, 40);
    edge(0, 40, 0, 0);
    // Closes the contour, giving 800 + 80 + 800 + 80 + 1 = 1761 points.
    window.push_back(window.front());
    TGCodePointInfoArray pts = window;
    simulation::ReduceGCodeToolpathPoints_I_U_PROFILES(pts, 250, "Closed contour cut", K::toBO_V);
    EXPECT_LE(pts.size(), 255u);
    double worst = 0.0;
    for (const TGCodePointInfo& p : window)
        worst = std::max(worst, DistanceToPolyline(p, pts));
    // Points inside a straight edge can go without any deviation, so a limit this tight fails only
    // when a corner is lost or moved.
    EXPECT_LE(worst, 0.01);
}

// ---------------------------------------------------------------- reversal and sorts

TGCodeToolpathType Hole(const char* profile, const char* face, std::vector<double> xs)
{
    // The part X is set 100 above the torch X, so the tests can tell whether both were mirrored
    // and about which centre.
    TGCodeToolpathType t;
    t.profileType = profile;
    t.currSection = face;
    t.toolpathType = "Closed contour cut";
    for (const double x : xs) {
        TGCodePointInfo p;
        p.currTorchX = x;
        p.currPointX = x + 100;
        t.Points.push_back(p);
    }
    return t;
}

TEST(ReverseHoles, UProfilesByFaceAndSideOfTheFirstPoint)
{
    simulation::TGCodeArray list(2);
    // Index 1 makes this an odd part; the part before it stays empty.
    list[1] = {Hole("U", "O", {-5, -1}), Hole("U", "O", {5, 9}), Hole("U", "U", {-5, -1})};
    simulation::THoleCutDirections d;
    d.O_U = true;
    simulation::ReverseHoles_U_Profiles(list, d);
    // The points keep their places in the list and their X values are mirrored. With a torch range
    // of -5 to -1 the centre is -3, so -5 becomes -6 + 5 = -1. The part X uses the same centre: 95
    // becomes -6 - 95 = -101.
    EXPECT_DOUBLE_EQ(list[1][0].Points[0].currTorchX, -1); // mirrored about -3
    EXPECT_DOUBLE_EQ(list[1][0].Points[0].currPointX, -6 - 95);
    // Same face and flag, but the first point has a positive torch X, which on this part leaves
    // the hole as it was.
    EXPECT_DOUBLE_EQ(list[1][1].Points[0].currTorchX, 5);
    EXPECT_DOUBLE_EQ(list[1][2].Points[0].currTorchX, -5); // its face's flag is off
}

TEST(ReverseHoles, IProfilesByFaceFlag)
{
    simulation::TGCodeArray list(1);
    // One hole that qualifies, with its face in lower case to show that case is ignored, one on a
    // face whose flag is off, and one of another profile type. The first is mirrored about 5, so 0
    // becomes 10.
    list[0] = {Hole("I", "v", {0, 10}), Hole("I", "U", {0, 10}), Hole("U", "V", {0, 10})};
    simulation::THoleCutDirections d;
    d.V_I = true;
    simulation::ReverseHoles_I_Profiles(list, d);
    EXPECT_DOUBLE_EQ(list[0][0].Points[0].currTorchX, 10);
    EXPECT_DOUBLE_EQ(list[0][1].Points[0].currTorchX, 0);
    EXPECT_DOUBLE_EQ(list[0][2].Points[0].currTorchX, 0);
}

TGCodeToolpathType Kind(K k, int order)
{
    // Fills in the two fields that the sort cases compare, the kind and the cutting order number.
    TGCodeToolpathType t;
    t.toolpathExactType = k;
    t.cutOrderNo = order;
    return t;
}

// The input is given as kinds with their order numbers, the expected result as kinds alone,
// because the sort numbers the paths anew.
struct TSortCase {
    const char* name;
    bool typeI;
    int part;
    std::vector<TGCodeToolpathType> in;
    std::vector<K> out;
};

class ProfileSort : public ::testing::TestWithParam<TSortCase> {};

TEST_P(ProfileSort, FaceRankThenCutOrder)
{
    // A copy, because the sort works in place and the parameter is read again below for the
    // original numbers.
    TSortCase c = GetParam();
    // The sort takes the index of the last path, not the number of paths.
    const int last = static_cast<int>(c.in.size()) - 1;
    if (c.typeI)
        simulation::SortGCodeProfileToolpaths_I(c.in, last, c.part);
    else
        simulation::SortGCodeProfileToolpaths_U(c.in, last, c.part);
    ASSERT_EQ(c.in.size(), c.out.size());
    for (size_t i = 0; i < c.out.size(); ++i) {
        // The new numbers start at 1, unlike those of a finished export list, which start at 0.
        EXPECT_EQ(c.in[i].toolpathExactType, c.out[i]) << i;
        // Fewer than two paths are left as they are.
        EXPECT_EQ(c.in[i].cutOrderNo, c.in.size() < 2 ? GetParam().in[i].cutOrderNo : static_cast<int>(i) + 1);
    }
}

// The order numbers are set against the face rank to show which one wins. In the first case the
// final O cut has number 1 and still goes last, while the holes, equal in rank, follow their
// numbers 3 and 7. In the U case all numbers are 0, so rank alone decides. The single path keeps
// its 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileSort,
    ::testing::Values(
        TSortCase{"IEvenHolesKeepOrderFinalUBeforeO", true, 0,
                  {Kind(K::toFinal_O, 1), Kind(K::toBO_V, 7), Kind(K::toFinal_U, 9), Kind(K::toBO_U, 3),
                   Kind(K::toInitial_V, 5)},
                  {K::toInitial_V, K::toBO_U, K::toBO_V, K::toFinal_U, K::toFinal_O}},
        TSortCase{"IOddFinalOBeforeU", true, 1,
                  {Kind(K::toFinal_U, 1), Kind(K::toFinal_O, 2), Kind(K::toInitial_O, 3), Kind(K::toInitial_U, 4)},
                  {K::toInitial_U, K::toInitial_O, K::toFinal_O, K::toFinal_U}},
        TSortCase{"UEvenStartsWithO", false, 0,
                  {Kind(K::toInitial_V, 0), Kind(K::toInitial_U, 0), Kind(K::toInitial_O, 0), Kind(K::toFinal_O, 0)},
                  {K::toInitial_O, K::toInitial_V, K::toInitial_U, K::toFinal_O}},
        TSortCase{"OnePathUntouched", true, 0, {Kind(K::toFinal_O, 8)}, {K::toFinal_O}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

// Mirroring a part with its companion data, and the strict centre test.
#include "parts/PartPlacement.h"

#include "geometry/LayoutServices.h"
#include "geometry/PointList.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Points are stored exactly as given and the ring is not closed, so a caller that wants a closed
// outline repeats its first point at the end.
PContour Poly(std::initializer_list<TTocka> pts)
{
    auto c = NewContour();
    for (const auto& p : pts)
        c->Add(p);
    return c;
}

// Part 0 spans x 70..130 with its centre at x = 100 and a point at 160 on a second contour.
struct MirrorSession {
    std::unique_ptr<TNestingSession> s = std::make_unique<TNestingSession>();
    TRecordingReporter reporter;
    TSettingsMirror mirror;
    MirrorSession()
    {
        // The session keeps the addresses of this fixture's own members, so moving the fixture
        // would leave it pointing into the old object.
        s->reporter = &reporter;
        s->settingsMirror = &mirror;
        s->sheetWidth = 1000;
        s->sheetHeight = 500;
        s->partsContoursList = {{Poly({{70, 0}, {130, 0}, {130, 40}, {100, 50}, {70, 40}, {70, 0}}),
                                 Poly({{160, 10}, {161, 10}, {161, 11}})}};
        // The preparation tests mark part 0 as deleted by storing 0 here; -1 leaves it live.
        s->deletedPatternIndex = {-1};
        // The kerf-check contour is lopsided: its own rectangle is centred at x = 101.
        s->PartsContoursListKERF_CHECK = {{Poly({{69, -1}, {133, -1}, {133, 41}, {69, 41}, {69, -1}})}};
        // The centres are worked out only after both contour sets are filled, because the tests
        // mirror about the X of 100 found here.
        NadjiSredisteRotacije(*s, s->partsContoursList, 0);
        NadjiSredisteRotacijeKERF(*s, s->PartsContoursListKERF_CHECK, 0);
        s->partsContoursListColor = {{{TTriangle{{70, 0}, {130, 0}, {130, 40}}}}};
        s->vertexPartsList = {{Poly({{70, 0}, {130, 0}})}};
        s->partsContoursListToolPathsKerf = {{Poly({{68, 0}, {132, 0}})}};
        s->reflectionPatternIndex[0] = true;
    }
    // Two PatternMirror calls make one mirroring. The flags come in the order RefusalCase names
    // them: withFills, noRefusal, withRefusal.
    void MirrorBoth(bool a, bool b, bool c)
    {
        PatternMirror(*s, s->partsContoursList, 0, a, b, c);
        PatternMirror(*s, s->PartsContoursListKERF_CHECK, 0, a, b, c);
    }
    // Reads part 0 only and returns a reference into the live contour, so a value needed after
    // another mirroring must be copied first.
    const TTocka& P(const PartsContoursList& set, int c, int i) { return (*set[0][static_cast<size_t>(c)])[i]; }
};
} // namespace

TEST(PartMirror, PointsAboutTheCentreLine)
{
    MirrorSession M;
    ASSERT_DOUBLE_EQ(M.s->centerPartsRotation[0].X, 100);
    M.MirrorBoth(true, false, true);
    // A mirrored X is twice the centre minus the old X: 2 * 100 - 70 = 130.
    EXPECT_EQ(M.P(M.s->partsContoursList, 0, 0), (TTocka{130, 0})) << "70 -> 130";
    EXPECT_EQ(M.P(M.s->partsContoursList, 0, 3), (TTocka{100, 50})) << "100 stays";
    // The second contour turns about the outline's line, 200 - 160 = 40; about its own centre,
    // 160.5, the point would land on 161.
    EXPECT_EQ(M.P(M.s->partsContoursList, 1, 0), (TTocka{40, 10})) << "160 -> 40, Y unchanged";
    // 200 - 69 = 131, whereas the kerf contour's own centre of 101 would give 133 and shift it
    // against the part.
    EXPECT_EQ(M.P(M.s->PartsContoursListKERF_CHECK, 0, 0), (TTocka{131, -1})) << "kerf about the part's line";
    EXPECT_DOUBLE_EQ(M.s->centerPartsRotation[0].X, 100) << "a current centre stays";
    EXPECT_TRUE(M.reporter.Messages().empty());
}

TEST(PartMirror, CompanionDataMirroredOnceAndTwiceRestores)
{
    MirrorSession M;
    M.mirror.chbxEnableColor = false; // keep the moved fill instead of a rebuilt one
    // A deep copy is needed because the contours are held by handle and a plain copy would follow
    // the mirroring.
    const PartsContoursList parts = DeepCopyParts(M.s->partsContoursList);
    M.MirrorBoth(true, false, true);
    const TTriangle& t = M.s->partsContoursListColor[0][0][0];
    // If both calls in MirrorBoth moved the fill, the second would undo the first and P1 would be
    // back at 70.
    EXPECT_EQ(t.P1, (TTocka{130, 0}));
    EXPECT_EQ(t.P2, (TTocka{70, 0}));
    EXPECT_EQ((*M.s->vertexPartsList[0][0])[0], (TTocka{130, 0}));
    EXPECT_EQ((*M.s->partsContoursListToolPathsKerf[0][0])[0], (TTocka{132, 0}));
    M.MirrorBoth(true, false, true);
    EXPECT_EQ(M.P(M.s->partsContoursList, 0, 0), (*parts[0][0])[0]);
    EXPECT_EQ(M.s->partsContoursListColor[0][0][0].P1, (TTocka{70, 0}));
    EXPECT_EQ(M.s->rotationAngleIndex[0], 0.0);
}

TEST(PartMirror, FillRebuiltWhenColourOn)
{
    MirrorSession M;
    M.mirror.chbxEnableColor = true;
    M.MirrorBoth(true, false, true);
    // The fixture supplies a fill for one contour only, so two entries show that the fill was
    // built again for both.
    ASSERT_EQ(M.s->partsContoursListColor[0].size(), 2u);
    // Six stored points with the closing one repeated make five corners, and five corners give 5 -
    // 2 = 3 triangles.
    EXPECT_EQ(M.s->partsContoursListColor[0][0].size(), 3u) << "the mirrored pentagon triangulated again";
}

struct RefusalCase {
    const char* name;
    bool withFills, noRefusal, withRefusal;
    size_t messages;
};
class MirrorRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(MirrorRefusal, MessageOnlyForTheToolButton)
{
    const RefusalCase& c = GetParam();
    MirrorSession M;
    // Mirroring is on in Settings; this part alone may not be mirrored.
    M.mirror.chbxInverseItem = true;
    M.s->reflectionPatternIndex[0] = false;
    const PartsContoursList before = DeepCopyParts(M.s->partsContoursList);
    M.MirrorBoth(c.withFills, c.noRefusal, c.withRefusal);
    EXPECT_EQ(M.P(M.s->partsContoursList, 0, 0), (*before[0][0])[0]) << "the part does not change";
    // MirrorBoth asks twice, for the part and for its kerf contour, yet the tool button case
    // expects a single message.
    ASSERT_EQ(M.reporter.Count(), c.messages);
    if (c.messages) {
        EXPECT_EQ(M.reporter.Texts()[0], "This part can not be inversed (mirrored)!");
    }
}

// The case name becomes part of the test name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(PartMirror, MirrorRefusal,
                         ::testing::Values(RefusalCase{"ToolButton", true, false, true, 1},
                                           RefusalCase{"Duplication", true, false, false, 0},
                                           RefusalCase{"Preparation", false, true, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PartMirror, RefusalNamesTheSettingWhenMirroringIsOffThere)
{
    MirrorSession M;
    M.mirror.chbxInverseItem = false;
    M.s->reflectionPatternIndex[0] = false;
    M.MirrorBoth(true, false, true);
    // An assertion that stops the test, since the next line reads the first text and needs one to
    // exist.
    ASSERT_EQ(M.reporter.Count(), 1u);
    EXPECT_EQ(M.reporter.Texts()[0], "This part can not be inversed (mirrored)!\n"
                                     "Mirroring is switched off in Settings: Nesting, \"Enable inverse parts\".");
}

TEST(PartMirror, InvalidIndexDoesNothing)
{
    MirrorSession M;
    PatternMirror(*M.s, M.s->partsContoursList, -1, true, false, true);
    // With a single part, 1 is the first index past the end.
    PatternMirror(*M.s, M.s->partsContoursList, 1, true, false, true);
    PatternMirror(*M.s, M.s->partsContoursList, 5000, true, false, true);
    EXPECT_EQ(M.P(M.s->partsContoursList, 0, 0), (TTocka{70, 0}));
}

TEST(PartMirror, CentreOnTheSheetBorderIsNotInside)
{
    MirrorSession M;
    // The boxes are centred at x = 0 and x = 20, both at y = 15, so only X decides. The fixture's
    // stored centre, x = 100, is not refreshed here and would count as inside for part 0.
    M.s->partsContoursList = {{Poly({{-10, 10}, {10, 10}, {10, 20}, {-10, 20}, {-10, 10}})},
                              {Poly({{10, 10}, {30, 10}, {30, 20}, {10, 20}, {10, 10}})}};
    M.s->PartsContoursListKERF_CHECK = DeepCopyParts(M.s->partsContoursList);
    EXPECT_FALSE(ItemCenterInTable(*M.s, 0)) << "centre x = 0";
    EXPECT_TRUE(ItemCenterInTable(*M.s, 1));
    EXPECT_FALSE(ItemCenterInTable(*M.s, -1));
}

// The recording painter's 3D calls: the model-view stack carries what is sent into world
// coordinates as OpenGL would, and pushes pair with pops.
#include "view/RecordingPainter.h"

#include <gtest/gtest.h>

namespace {

// The point out is where the turn alone takes in; the test adds the translation (10, 20, 30)
// itself.
struct TTurnCase {
    const char* name;
    double degrees, ax, ay, az;
    TVertex3 in, out;
};

class RecordingPainterTurn : public ::testing::TestWithParam<TTurnCase> {};

TEST_P(RecordingPainterTurn, TranslateThenTurnAsGlDoes)
{
    const TTurnCase& c = GetParam();
    TRecordingPainter p;
    // The later call acts on the vertex first: the point is turned about its own origin and then
    // moved. In AboutZ, (1, 0, 0) turns to (0, 1, 0) and lands at (10, 21, 30); moved first and
    // then turned, it would land at (-20, 11, 30).
    p.Translate(10, 20, 30);
    p.Rotate(c.degrees, c.ax, c.ay, c.az);
    p.Draw3D(TPrimitive::Points, &c.in, 1);
    ASSERT_EQ(p.primitives3D.size(), 1u);
    const TVertex3& w = p.primitives3D[0].world[0];
    EXPECT_NEAR(w.x, 10 + c.out.x, 1e-12);
    EXPECT_NEAR(w.y, 20 + c.out.y, 1e-12);
    EXPECT_NEAR(w.z, 30 + c.out.z, 1e-12);
    // The tolerance of 0 asks for the exact value: vertices keeps the point as it was sent, only
    // world carries the matrix.
    EXPECT_NEAR(p.primitives3D[0].vertices[0].x, c.in.x, 0.0);
}

// The quarter turns fix the right-handed sense about each axis. The axis of length 5 must turn
// without scaling, and an axis of length 0, which has no direction, must leave the point where it
// is.
INSTANTIATE_TEST_SUITE_P(Cases, RecordingPainterTurn,
                         ::testing::Values(TTurnCase{"AboutZ", 90, 0, 0, 1, {1, 0, 0}, {0, 1, 0}},
                                           TTurnCase{"AboutX", 90, 1, 0, 0, {0, 1, 0}, {0, 0, 1}},
                                           TTurnCase{"AboutY", 90, 0, 1, 0, {0, 0, 1}, {1, 0, 0}},
                                           TTurnCase{"AboutUnnormalisedAxis", 180, 0, 0, 5, {1, 2, 3}, {-1, -2, 3}},
                                           TTurnCase{"ZeroAxisIsNoTurn", 45, 0, 0, 0, {1, 2, 3}, {1, 2, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordingPainter3D, PushPopRestoresAndCountsUnbalancedPops)
{
    TRecordingPainter p;
    p.PushMatrix(TMatrixStack::ModelView);
    p.Translate(5, 0, 0);
    p.PushMatrix(TMatrixStack::Projection);
    // Each stack has its own depth, so the projection push does not count towards the model-view.
    EXPECT_EQ(p.modelViewDepth, 1);
    EXPECT_EQ(p.projectionDepth, 1);
    p.PopMatrix(TMatrixStack::Projection);
    p.PopMatrix(TMatrixStack::ModelView);
    const TVertex3 v{1, 1, 1};
    const TRGB c{0.5, 0.25, 0.125};
    // The shift by 5 was made after the push and is gone with the pop, so the world x is 1 and not
    // 6. The colour pointer supplies one entry per vertex, here a single one.
    p.Draw3D(TPrimitive::TriangleFan, &v, 1, &c);
    EXPECT_DOUBLE_EQ(p.primitives3D[0].world[0].x, 1.0);
    EXPECT_DOUBLE_EQ(p.primitives3D[0].colours[0].g, 0.25);
    EXPECT_EQ(p.unbalancedPops, 0);
    // Both stacks are empty by now, so each of these pops adds one to the shared counter.
    p.PopMatrix(TMatrixStack::ModelView);
    p.PopMatrix(TMatrixStack::Projection);
    EXPECT_EQ(p.unbalancedPops, 2);
    p.SetPerspectiveProjection(45, 1.5, 1, 100);
    EXPECT_DOUBLE_EQ(p.perspectiveFovy, 45);
}

} // namespace

namespace {

TEST(RecordingPainter3D, AttributesComeBackAfterAPopAndTextsKeepTheirWorldPosition)
{
    TRecordingPainter p;
    // Colour and width are set before the push and must return with the pop. The depth state is
    // not set before it, so the values expected afterwards are the painter's initial ones.
    p.SetColor(0.1, 0.2, 0.3);
    p.SetLineWidth(2);
    p.PushAttributes();
    p.SetDepthTest(false);
    p.SetDepthMask(false);
    p.SetDepthFunction(TDepthFunction::LessEqual);
    p.SetColor(1, 1, 1);
    p.SetLineWidth(5);
    EXPECT_EQ(p.attributeDepth, 1);
    p.PopAttributes();
    EXPECT_EQ(p.attributeDepth, 0);
    EXPECT_TRUE(p.depthTest);
    EXPECT_TRUE(p.depthMask);
    EXPECT_EQ(p.depthFunction, TDepthFunction::Less);
    EXPECT_DOUBLE_EQ(p.CurrentColour().g, 0.2);
    EXPECT_DOUBLE_EQ(p.CurrentWidth(), 2.0);
    p.PopAttributes();
    EXPECT_EQ(p.unbalancedPops, 1);

    // The loaded matrix shifts z by 7, so raster z 3 gives world z 10, while at keeps the 3 that
    // was sent.
    p.LoadMatrix(TMatrixStack::ModelView, TranslationMatrix4(0, 0, 7));
    p.SetRasterPos3D(1, 2, 3);
    p.PrintText("100");
    ASSERT_EQ(p.texts3D.size(), 1u);
    EXPECT_DOUBLE_EQ(p.texts3D[0].at.z, 3.0);
    EXPECT_DOUBLE_EQ(p.texts3D[0].world.z, 10.0);
    EXPECT_DOUBLE_EQ(p.texts3D[0].colour.b, 0.3);
}

} // namespace

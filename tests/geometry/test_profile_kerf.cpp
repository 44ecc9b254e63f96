// Profile layout kerf contours: the corner points of one vertex, the kerf paths of a
// layout piece, the pieces that are translated copies of earlier ones, the face ends and
// the refusals; the strip line fitting.
#include "geometry/LineFitting.h"
#include "geometry/PointList.h"
#include "geometry/PolygonTests.h"
#include "geometry/ProfileKerf.h"
#include "model/SettingsMirror.h"

#include "KerfTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Records what the operation shows in the export's progress window.
class TRecordingProgress final : public TSavingItemsProgress {
public:
    void SetCaption(const std::string& caption) override { captions.push_back(caption); }
    void StepIt() override { ++steps; }
    std::vector<std::string> captions;
    int steps = 0;
};

bool Outside(const TContour& c, const TTocka& p) { return !PtInPolygonList(c, p.X, -p.Y); }

bool NoPointAt(const TTocka& p) { return p.X == 0.0 && p.Y == 0.0; }

void SetRole(ContourFlagTable& t, int p, int k, bool v = true)
{
    t[static_cast<size_t>(p)][static_cast<size_t>(k)] = v;
}
bool Role(const ContourFlagTable& t, int p, int k) { return t[static_cast<size_t>(p)][static_cast<size_t>(k)]; }

// ---------------------------------------------------------------------------------------
// Corner points of one vertex.

struct TCornerCase {
    const char* name;
    std::function<PContour()> contour;
    int vertex;        // index of B in the contour (A before it, C after it, closing point skipped)
    double d;
    bool isMainOuter;
    bool corner;       // previous and next points present
    bool mark;         // the vertex has no kerf point
    double fromB;      // expected |middle - B| (0: not checked)
};
class ProfileKerfCorner : public ::testing::TestWithParam<TCornerCase> {};

TEST_P(ProfileKerfCorner, PointsLieOnTheKerfSideAtTheKerfDistance)
{
    const auto& c = GetParam();
    kt::Session s;
    const PContour contour = c.contour();
    const int n = contour->Count() - 1; // closed: last repeats first
    const TTocka A = (*contour)[(c.vertex + n - 1) % n];
    const TTocka B = (*contour)[c.vertex];
    const TTocka C = (*contour)[(c.vertex + 1) % n];
    const TTockeKerfLine K = KerfCornerPoints_BEAMLAYERS(*s, A, B, C, c.d, c.isMainOuter, *contour);
    if (c.mark) {
        EXPECT_TRUE(IsNoPoint(K.middlePoint));
        EXPECT_TRUE(NoPointAt(K.prevPoint));
        EXPECT_TRUE(NoPointAt(K.nextPoint));
        return;
    }
    ASSERT_FALSE(IsNoPoint(K.middlePoint));
    std::vector<TTocka> points{K.middlePoint};
    EXPECT_EQ(!NoPointAt(K.prevPoint), c.corner);
    EXPECT_EQ(!NoPointAt(K.nextPoint), c.corner);
    if (c.corner) {
        points.push_back(K.prevPoint);
        points.push_back(K.nextPoint);
        EXPECT_NEAR(kt::Dist(K.prevPoint, B), c.d, 1e-6);
        EXPECT_NEAR(kt::Dist(K.nextPoint, B), c.d, 1e-6);
    }
    for (const TTocka& p : points) {
        EXPECT_EQ(Outside(*contour, p), c.isMainOuter) << p.X << " " << p.Y;
        // The torch circle of radius d about the point just touches the contour.
        EXPECT_NEAR(kt::ContourDist(p, *contour), c.d, 0.1) << p.X << " " << p.Y;
    }
    if (c.fromB > 0.0) {
        EXPECT_NEAR(kt::Dist(K.middlePoint, B), c.fromB, 0.1);
    }
}

PContour LShape(bool cw)
{
    // Concave corner at (1050, 1050).
    if (cw)
        return kt::Contour({{1000, 1000}, {1000, 1100}, {1050, 1100}, {1050, 1050}, {1100, 1050}, {1100, 1000}, {1000, 1000}});
    return kt::Contour({{1000, 1000}, {1100, 1000}, {1100, 1050}, {1050, 1050}, {1050, 1100}, {1000, 1100}, {1000, 1000}});
}

PContour Sliver()
{
    return kt::Contour({{1000, 1000}, {1100, 1000}, {1100, 1001}, {1000, 1000}});
}

INSTANTIATE_TEST_SUITE_P(
    Vertices, ProfileKerfCorner,
    ::testing::Values(
        TCornerCase{"ConvexCornerOfOuterCcw", [] { return kt::Rect(1000, 1000, 1100, 1050); }, 1, 1.0, true, true, false, 1.0},
        TCornerCase{"ConvexCornerOfOuterCw", [] { return kt::Rect(1000, 1000, 1100, 1050, true); }, 2, 1.0, true, true, false, 1.0},
        TCornerCase{"ConcaveCornerOfOuterCcw", [] { return LShape(false); }, 3, 1.0, true, false, false, std::sqrt(2.0)},
        TCornerCase{"ConcaveCornerOfOuterCw", [] { return LShape(true); }, 3, 1.0, true, false, false, std::sqrt(2.0)},
        TCornerCase{"CornerOfInnerRectangle", [] { return kt::Rect(1000, 1000, 1100, 1050); }, 1, 1.0, false, false, false, std::sqrt(2.0)},
        TCornerCase{"CornerOfInnerRectangleCw", [] { return kt::Rect(1000, 1000, 1100, 1050, true); }, 2, 1.5, false, false, false, 1.5 * std::sqrt(2.0)},
        TCornerCase{"PointOnAStraightEdgeOfOuter",
                    [] { return kt::Contour({{1000, 1000}, {1050, 1000}, {1100, 1000}, {1100, 1050}, {1000, 1050}, {1000, 1000}}); },
                    1, 1.0, true, false, false, 1.0},
        TCornerCase{"PointOnAStraightEdgeOfInner",
                    [] { return kt::Contour({{1000, 1000}, {1050, 1000}, {1100, 1000}, {1100, 1050}, {1000, 1050}, {1000, 1000}}); },
                    1, 1.0, false, false, false, 1.0},
        TCornerCase{"VertexOfATessellatedArc", [] { return kt::Circle(1200, 1200, 50, 200); }, 7, 1.0, true, false, false, 1.0},
        TCornerCase{"VertexOfATessellatedHole", [] { return kt::Circle(1200, 1200, 50, 200, true); }, 7, 1.0, false, false, false, 1.0},
        // Both directions leave the sliver at once: no kerf point, never an undefined angle.
        TCornerCase{"TrueVertexWithoutCandidate", Sliver, 1, 2.0, false, false, true, 0.0},
        TCornerCase{"ZeroDistance", [] { return kt::Rect(1000, 1000, 1100, 1050); }, 1, 0.0, true, false, true, 0.0},
        TCornerCase{"NegativeDistance", [] { return kt::Rect(1000, 1000, 1100, 1050); }, 1, -1.0, false, false, true, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileKerfCornerArea, ACornerOfATinyTriangleGetsASinglePoint)
{
    kt::Session s;
    // Sides above the arc point distance, area 2.5 mm² (not above 3): no corner construction.
    const PContour c = kt::Contour({{1000, 1000}, {1005, 1000}, {1005, 1001}, {1000, 1000}});
    const TTockeKerfLine K = KerfCornerPoints_BEAMLAYERS(*s, (*c)[0], (*c)[1], (*c)[2], 0.5, true, *c);
    EXPECT_TRUE(NoPointAt(K.prevPoint));
    EXPECT_TRUE(NoPointAt(K.nextPoint));
    EXPECT_NEAR(kt::Dist(K.middlePoint, (*c)[1]), 0.5, 1e-9);
}

// ---------------------------------------------------------------------------------------
// Kerf paths of a layout piece.

struct TPieceContours {
    enum : int { Frame, FaceRect, Face, Window, Hole, Marker, Strip, OnePoint, Empty, Absent, Count };
};

// A piece of the current layout at X offset x: frame, face rectangle, face outline (main
// outer), rectangular window (inner), round hole, marker, strip, a one-point and an empty
// contour and an absent slot.
int AddPiece(kt::Session& s, double x, const char* name = "piece.nc1")
{
    TPartContours part(TPieceContours::Count);
    part[TPieceContours::Frame] = kt::Rect(x, 0, x + 1000, 300);
    part[TPieceContours::FaceRect] = kt::Rect(x, 0, x + 1000, 100);
    part[TPieceContours::Face] = kt::Rect(x + 10, 10, x + 990, 90);
    part[TPieceContours::Window] = kt::Rect(x + 100, 30, x + 200, 70, true);
    part[TPieceContours::Hole] = kt::Circle(x + 500, 50, 10, 120);
    part[TPieceContours::Marker] = kt::Contour({{x + 600, 40}, {x + 610, 40}, {x + 605, 60}});
    part[TPieceContours::Strip] = kt::Contour({{x, 150}, {x + 1000, 150}});
    part[TPieceContours::OnePoint] = kt::Contour({{x + 700, 50}});
    part[TPieceContours::Empty] = NewContour();
    const int i = s.AddPart(std::move(part), name);
    SetRole(s->partsLayoutFrameExportDXF, i, TPieceContours::Frame);
    SetRole(s->partsContoursListUVOHRectanglesExportDXF, i, TPieceContours::FaceRect);
    SetRole(s->partsMainAKContoursListExportDXF, i, TPieceContours::Face);
    SetRole(s->partsIKContoursListExportDXF, i, TPieceContours::Window);
    SetRole(s->partsBOContoursListExportDXF, i, TPieceContours::Hole);
    SetRole(s->partsContoursListMarkerExportDXF, i, TPieceContours::Marker);
    SetRole(s->partsContoursListStripExportDXF, i, TPieceContours::Strip);
    s->profileTypesListExportDXF[static_cast<size_t>(i)] = "I";
    s->nestingOrderIndex.push_back(i);
    return i;
}

std::vector<TTocka> Points(const TContour* c) { return c ? c->Points() : std::vector<TTocka>{}; }

TEST(ProfileKerfPiece, OutlineGrowsWindowShrinksAndTheOtherContoursStay)
{
    kt::Session s;
    s->ARC_POINTS_DISTANCE = 0.5;
    const int i = AddPiece(s, 0.0);
    const PartsContoursList before = DeepCopyParts(s->partsContoursList);
    const double h = 1.0;
    TRecordingProgress progress;
    scalePolygonToolPathKerf_BEAMLAYERS(*s, h, &progress);

    EXPECT_TRUE(s->isPartListKerf);
    EXPECT_TRUE(s->toolPathsAdded);
    EXPECT_TRUE(s->layoutShapedConotursCreated);
    EXPECT_TRUE(s->partsContoursListToolPathsKerf.empty());
    EXPECT_EQ(s.reporter.Count(), 0u);
    const TPartContours& part = s->partsContoursList[static_cast<size_t>(i)];
    ASSERT_EQ(part.size(), static_cast<size_t>(TPieceContours::Count)); // no cut lines: no face ends
    for (int k : {+TPieceContours::Frame, +TPieceContours::FaceRect, +TPieceContours::Hole, +TPieceContours::Marker,
                  +TPieceContours::Strip, +TPieceContours::OnePoint, +TPieceContours::Empty}) {
        const auto a = Points(before[0][static_cast<size_t>(k)].get());
        const auto b = Points(part[static_cast<size_t>(k)].get());
        ASSERT_EQ(a.size(), b.size()) << k;
        for (size_t m = 0; m < a.size(); ++m)
            EXPECT_EQ(a[m], b[m]) << k;
    }
    EXPECT_FALSE(part[TPieceContours::Absent]);

    // The face: three points at each of its four corners, h - 0.01 outside.
    const TContour& face = *part[TPieceContours::Face];
    const TContour& faceSource = *before[0][TPieceContours::Face];
    ASSERT_EQ(face.Count(), 12);
    for (const TTocka& p : face) {
        EXPECT_TRUE(Outside(faceSource, p));
        EXPECT_NEAR(kt::ContourDist(p, faceSource), h - 0.01, 0.1);
    }
    // The window: one point at each corner, h inside, closed again as an inner contour.
    const TContour& window = *part[TPieceContours::Window];
    const TContour& windowSource = *before[0][TPieceContours::Window];
    ASSERT_EQ(window.Count(), 5);
    EXPECT_EQ(window.First(), window.Last());
    EXPECT_TRUE(Role(s->partsIKContoursListExportDXF, i, TPieceContours::Window));
    for (const TTocka& p : window) {
        EXPECT_FALSE(Outside(windowSource, p));
        EXPECT_NEAR(kt::ContourDist(p, windowSource), h, 0.1);
    }
    // Progress: the piece once, each of its two kerf contours once; the captions in order.
    EXPECT_EQ(progress.steps, 3);
    ASSERT_EQ(progress.captions.size(), 2u);
    EXPECT_EQ(progress.captions[0], ProfileKerfCreatingCaption);
    EXPECT_EQ(progress.captions[1], ProfileKerfSavingCaption);
}

// Holes and inner contours that the NC1 reader loaded as torch paths (its record says how
// far it offset them) keep their points, whatever the settings are by the time the layout is
// written; every other opening is shrunk by the half kerf, even when the settings would now
// have the reader offset it. The face outline grows in every case.
struct TReaderPathCase {
    const char* name;
    int record;           // -1: no record of the piece; else the record's offset at load
    bool plasmaSettings;  // cut path layer on, kerf 2, plasma torch (else the saw blade)
    bool mirror;
    bool keeps;           // window and slot keep their points
};
class ProfileKerfReaderPaths : public ::testing::TestWithParam<TReaderPathCase> {};

TEST_P(ProfileKerfReaderPaths, HolesAndInnerContoursOfTheReaderKeepTheirPoints)
{
    const auto& c = GetParam();
    kt::Session s;
    s->ARC_POINTS_DISTANCE = 0.5;
    TSettingsMirror mirror;
    mirror.chckEnableCuttingLayer = true;
    mirror.rgCutLayerTool = c.plasmaSettings ? 1 : 0;
    mirror.edKerfWidth = 2.0;
    if (c.mirror)
        s->settingsMirror = &mirror;
    const int i = AddPiece(s, 0.0);
    if (c.record >= 0) {
        s->profilesLayoutsParameters.resize(static_cast<size_t>(i) + 1);
        auto record = std::make_shared<TProfileLayoutParameters>();
        record->holesOffsetAtLoad = c.record;
        s->profilesLayoutsParameters[static_cast<size_t>(i)] = record;
    }
    // A slot drawn as a rectangle: a hole that is no circle.
    auto& contours = s->partsContoursList[static_cast<size_t>(i)];
    contours.push_back(kt::Rect(300, 40, 400, 60));
    const int slot = static_cast<int>(contours.size()) - 1;
    SetRole(s->partsBOContoursListExportDXF, i, slot);
    const PartsContoursList before = DeepCopyParts(s->partsContoursList);
    const double h = 1.0;
    scalePolygonToolPathKerf_BEAMLAYERS(*s, h);
    EXPECT_EQ(s.reporter.Count(), 0u);
    const TPartContours& part = s->partsContoursList[static_cast<size_t>(i)];
    EXPECT_EQ(part[TPieceContours::Face]->Count(), 12);
    for (const int k : {+TPieceContours::Window, slot}) {
        const TContour& source = *before[0][static_cast<size_t>(k)];
        const TContour& path = *part[static_cast<size_t>(k)];
        if (c.keeps) {
            EXPECT_EQ(path.Points(), source.Points()) << k;
            continue;
        }
        ASSERT_EQ(path.Count(), 5) << k;
        for (const TTocka& p : path) {
            EXPECT_FALSE(Outside(source, p)) << k;
            EXPECT_NEAR(kt::ContourDist(p, source), h, 0.1) << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ProfileKerfReaderPaths,
    ::testing::Values(TReaderPathCase{"OffsetAtLoad", 1, true, true, true},
                      TReaderPathCase{"OffsetAtLoadThenTheSawChosen", 1, false, true, true},
                      TReaderPathCase{"OffsetAtLoadWithoutSettings", 1, true, false, true},
                      TReaderPathCase{"NotOffsetAtLoadThenPlasmaChosen", 0, true, true, false},
                      TReaderPathCase{"NoRecordWithPlasmaSettings", -1, true, true, false},
                      TReaderPathCase{"NotOffsetWithTheSaw", 0, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A face whose kerf side runs along X = 0 or Y = 0 (a face drawn on the layout's lower edge):
// the kerf points there have a coordinate of exactly 0 and are real points; only (0, 0) is
// the corner constructions' "no point".
struct TZeroLineCase {
    const char* name;
    bool onY; // the kerf side on Y = 0, else on X = 0
};
class ProfileKerfZeroLine : public ::testing::TestWithParam<TZeroLineCase> {};

TEST_P(ProfileKerfZeroLine, KerfPointsOnTheLineAreKept)
{
    kt::Session s;
    const double h = 1.0;
    const double d = h - 0.01;
    // A clockwise face whose right side lies at X = -d, with a point in its middle; turned a
    // quarter for the Y case, its lower side at Y = d.
    std::vector<TTocka> pts{{-d - 100, 10}, {-d - 100, 60}, {-d, 60}, {-d, 35}, {-d, 10}, {-d - 100, 10}};
    if (GetParam().onY)
        for (TTocka& q : pts)
            q = {q.Y, -q.X};
    auto face = NewContour();
    for (const TTocka& q : pts)
        face->Add(q);
    TPartContours part{kt::Rect(-200, -200, 200, 200), face};
    s.AddPart(std::move(part));
    SetRole(s->partsMainAKContoursListExportDXF, 0, 1);
    const TContour source = *s->partsContoursList[0][1];
    scalePolygonToolPathKerf_BEAMLAYERS(*s, h);
    EXPECT_EQ(s.reporter.Count(), 0u);
    const TContour& path = *s->partsContoursList[0][1];
    // Three points at each of the four corners and the one beside the middle point.
    EXPECT_EQ(path.Count(), 13);
    int onLine = 0, exactlyZero = 0;
    for (const TTocka& p : path) {
        EXPECT_FALSE(p.X == 0.0 && p.Y == 0.0);
        EXPECT_TRUE(Outside(source, p)) << p.X << " " << p.Y;
        EXPECT_NEAR(kt::ContourDist(p, source), d, 0.1) << p.X << " " << p.Y;
        const double across = GetParam().onY ? p.Y : p.X;
        onLine += std::fabs(across) < 0.01 ? 1 : 0;
        exactlyZero += across == 0.0 ? 1 : 0;
    }
    EXPECT_EQ(onLine, 3); // the side points of the two corners there and the middle one
    EXPECT_GE(exactlyZero, 2);
}

INSTANTIATE_TEST_SUITE_P(Lines, ProfileKerfZeroLine,
                         ::testing::Values(TZeroLineCase{"X", false}, TZeroLineCase{"Y", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileKerfPiece, ContoursOfAnotherContourSetSharingThePieceStayAsTheyWere)
{
    kt::Session s;
    AddPiece(s, 0.0);
    s->partsContoursListCOPY = s->partsContoursList; // shares the contour lists
    const auto before = Points(s->partsContoursListCOPY[0][TPieceContours::Face].get());
    scalePolygonToolPathKerf_BEAMLAYERS(*s, 1.0);
    EXPECT_EQ(Points(s->partsContoursListCOPY[0][TPieceContours::Face].get()).size(), before.size());
    EXPECT_NE(s->partsContoursList[0][TPieceContours::Face], s->partsContoursListCOPY[0][TPieceContours::Face]);
}

struct TNotLayoutCase {
    const char* name;
    std::function<void(TNestingSession&, int)> change;
};
class ProfileKerfNotLayout : public ::testing::TestWithParam<TNotLayoutCase> {};

TEST_P(ProfileKerfNotLayout, PieceKeepsItsContours)
{
    kt::Session s;
    AddPiece(s, 0.0);
    const int i = AddPiece(s, 1100.0);
    GetParam().change(*s, i);
    const auto before = Points(s->partsContoursList[static_cast<size_t>(i)][TPieceContours::Face].get());
    scalePolygonToolPathKerf_BEAMLAYERS(*s, 1.0);
    const auto after = Points(s->partsContoursList[static_cast<size_t>(i)][TPieceContours::Face].get());
    ASSERT_EQ(before.size(), after.size());
    for (size_t m = 0; m < before.size(); ++m)
        EXPECT_EQ(before[m], after[m]);
    EXPECT_EQ(s->partsContoursList[0][TPieceContours::Face]->Count(), 12); // the other piece is kerfed
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, ProfileKerfNotLayout,
    ::testing::Values(
        TNotLayoutCase{"OnAnotherSheet", [](TNestingSession& s, int i) { s.partsContoursListDXFParams[static_cast<size_t>(i)].tableID = s.currTableID + 1; }},
        TNotLayoutCase{"WithoutFileName", [](TNestingSession& s, int i) { s.partsContoursListDXFParams[static_cast<size_t>(i)].FileName.clear(); }},
        TNotLayoutCase{"OutOfSheet", [](TNestingSession& s, int i) { s.outOfSheetPatternIndex[static_cast<size_t>(i)] = true; }},
        TNotLayoutCase{"Deleted", [](TNestingSession& s, int i) { s.deletedPatternIndex[static_cast<size_t>(i)] = 1; }}),
    [](const auto& info) { return std::string(info.param.name); });

class ProfileKerfRefused : public ::testing::TestWithParam<double> {};

TEST_P(ProfileKerfRefused, HalfKerfOfAtMostOneHundredthChangesNothing)
{
    kt::Session s;
    AddPiece(s, 0.0);
    const auto before = Points(s->partsContoursList[0][TPieceContours::Face].get());
    scalePolygonToolPathKerf_BEAMLAYERS(*s, GetParam());
    EXPECT_TRUE(s.reporter.Contains(ProfileKerfTooSmallText));
    EXPECT_FALSE(s->isPartListKerf);
    EXPECT_FALSE(s->toolPathsAdded);
    EXPECT_EQ(Points(s->partsContoursList[0][TPieceContours::Face].get()).size(), before.size());
}

INSTANTIATE_TEST_SUITE_P(HalfKerfs, ProfileKerfRefused, ::testing::Values(0.01, 0.0, -1.0, std::nan(""), INFINITY),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(ProfileKerfRefused, NoPartOrNoFirstContourDoesNothingSilently)
{
    kt::Session s;
    scalePolygonToolPathKerf_BEAMLAYERS(*s, 1.0);
    s->partsContoursList.push_back(TPartContours{nullptr, kt::Rect(0, 0, 10, 10)});
    scalePolygonToolPathKerf_BEAMLAYERS(*s, 1.0);
    EXPECT_EQ(s.reporter.Count(), 0u);
    EXPECT_FALSE(s->isPartListKerf);
    EXPECT_EQ(s->partsContoursList[0][1]->Count(), 5);
}

// ---------------------------------------------------------------------------------------
// Pieces that are translated copies of earlier pieces.

struct TCopyCase {
    const char* name;
    std::function<void(TNestingSession&)> change; // applied to piece 2
    bool copy;                                    // piece 2 takes piece 0's contours
};
class ProfileKerfCopies : public ::testing::TestWithParam<TCopyCase> {};

// A piece with a vertical initial cut line just left of its face, so that it gets face ends.
int AddPieceWithCutLine(kt::Session& s, double x)
{
    const int i = AddPiece(s, x);
    auto& part = s->partsContoursList[static_cast<size_t>(i)];
    part.push_back(kt::Contour({{x + 9.5, 20}, {x + 9.5, 80}}));
    SetRole(s->partsContoursListInitialCutLinesExportDXF, i, static_cast<int>(part.size()) - 1);
    return i;
}

TEST_P(ProfileKerfCopies, SameParityIdenticalPieceIsTheFirstMovedDifferentOnesAreComputed)
{
    const auto& c = GetParam();
    kt::Session s;
    for (double x : {0.0, 1100.0, 2200.0})
        AddPieceWithCutLine(s, x);
    c.change(*s);
    TRecordingProgress progress;
    scalePolygonToolPathKerf_BEAMLAYERS(*s, 1.0, &progress);
    // Each computed piece steps once and once for each of its two kerf contours.
    EXPECT_EQ(progress.steps, c.copy ? 6 : 9);
    const TPartContours& first = s->partsContoursList[0];
    const TPartContours& third = s->partsContoursList[2];
    ASSERT_EQ(first.size(), third.size());
    ASSERT_EQ(first.size(), static_cast<size_t>(TPieceContours::Count) + 2); // cut line and right end
    if (!c.copy)
        return;
    for (size_t k = 0; k < first.size(); ++k) {
        ASSERT_EQ(static_cast<bool>(first[k]), static_cast<bool>(third[k])) << k;
        if (!first[k])
            continue;
        ASSERT_EQ(first[k]->Count(), third[k]->Count()) << k;
        for (int m = 0; m < first[k]->Count(); ++m) {
            EXPECT_DOUBLE_EQ((*third[k])[m].X, (*first[k])[m].X + 2200.0);
            EXPECT_DOUBLE_EQ((*third[k])[m].Y, (*first[k])[m].Y);
        }
        EXPECT_NE(first[k], third[k]) << "a copy owns its lists";
    }
    for (ContourFlagTable* t : s->AllContourRoleTables())
        for (int k = 0; k < MAX_CONTOURS; ++k)
            EXPECT_EQ(Role(*t, 0, k), Role(*t, 2, k));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ProfileKerfCopies,
    ::testing::Values(
        TCopyCase{"Identical", [](TNestingSession&) {}, true},
        TCopyCase{"ProfileTypeInOtherCase", [](TNestingSession& s) { s.profileTypesListExportDXF[2] = "i"; }, true},
        TCopyCase{"RotationWithinAThousandth", [](TNestingSession& s) { s.rotationAngleIndex[2] = 0.0005; }, true},
        TCopyCase{"OtherRotation", [](TNestingSession& s) { s.rotationAngleIndex[2] = 0.002; }, false},
        TCopyCase{"Mirrored", [](TNestingSession& s) { s.reflectionPatternIndex[2] = true; }, false},
        TCopyCase{"OneRoleFlagMore", [](TNestingSession& s) { SetRole(s.partsContoursListRadiusExportDXF, 2, TPieceContours::Window); }, false},
        TCopyCase{"OnePointMoved", [](TNestingSession& s) { (*s.partsContoursList[2][TPieceContours::Window])[2].Y += 0.01; }, false},
        TCopyCase{"OtherProfileType", [](TNestingSession& s) { s.profileTypesListExportDXF[2] = "U"; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileKerfCopiesOrder, ThePieceBetweenIsNeverTheTemplateAndOrderDecidesParity)
{
    kt::Session s;
    for (double x : {0.0, 1100.0, 2200.0, 3300.0})
        AddPiece(s, x);
    // Left to right: 3, 1, 0, 2. Parity 0: pieces 3 and 0; parity 1: pieces 1 and 2.
    s->nestingOrderIndex = {3, 1, 0, 2};
    TRecordingProgress progress;
    scalePolygonToolPathKerf_BEAMLAYERS(*s, 1.0, &progress);
    EXPECT_EQ(progress.steps, 2 * 3); // pieces 3 and 1 computed; 0 and 2 are their copies
    const TContour& a = *s->partsContoursList[3][TPieceContours::Face];
    const TContour& b = *s->partsContoursList[0][TPieceContours::Face];
    ASSERT_EQ(a.Count(), b.Count());
    for (int m = 0; m < a.Count(); ++m)
        EXPECT_DOUBLE_EQ(b[m].X, a[m].X - 3300.0);
}

TEST(ProfileKerfCopiesOrder, EntriesOutsideTheSetAreSkippedAndPiecesOutOfTheOrderComputed)
{
    kt::Session s;
    for (double x : {0.0, 1100.0, 2200.0})
        AddPiece(s, x);
    // Pieces 2 and 0 are the first and second piece (other parities); piece 1 has no place.
    s->nestingOrderIndex = {2, -1, 7, 0};
    TRecordingProgress progress;
    scalePolygonToolPathKerf_BEAMLAYERS(*s, 1.0, &progress);
    EXPECT_EQ(progress.steps, 3 * 3);
    EXPECT_EQ(s->partsContoursList[1][TPieceContours::Face]->Count(), 12);
}

TEST(CopyTranslatedPartContours, CopiesPresentContoursMovedAndGrowsTheSet)
{
    PartsContoursList set;
    set.push_back({kt::Rect(0, 0, 10, 10), nullptr, kt::Contour({{1, 2}})});
    CopyTranslatedPartContours(set, 0, 3, 5.0, -1.0);
    ASSERT_EQ(set.size(), 4u);
    ASSERT_EQ(set[3].size(), 3u);
    EXPECT_FALSE(set[3][1]);
    EXPECT_EQ((*set[3][2])[0], (TTocka{6, 1}));
    EXPECT_EQ((*set[3][0])[2], (TTocka{15, 9}));
    CopyTranslatedPartContours(set, 7, 1, 1.0, 1.0); // no such template
    CopyTranslatedPartContours(set, -1, 1, 1.0, 1.0);
    EXPECT_TRUE(set[1].empty());
    CopyTranslatedPartContours(set, 0, 0, 1.0, 0.0); // onto itself: moved in place
    EXPECT_EQ((*set[0][2])[0], (TTocka{2, 2}));
}

// ---------------------------------------------------------------------------------------
// Face ends (on drawn contours: the step does not care whether they are kerf contours).

struct TFaceSession {
    kt::Session s;
    int i = -1;
    // Contour 0 frame, then the faces (main outer contours) of the given heights, stacked.
    explicit TFaceSession(std::vector<std::pair<double, double>> faces)
    {
        TPartContours part{kt::Rect(0, 0, 520, 400)};
        for (const auto& [y0, y1] : faces)
            part.push_back(kt::Rect(10, y0, 510, y1));
        i = s.AddPart(std::move(part));
        for (size_t k = 1; k <= faces.size(); ++k)
            SetRole(s->partsMainAKContoursListExportDXF, i, static_cast<int>(k));
    }
    int Add(PContour c)
    {
        auto& part = s->partsContoursList[static_cast<size_t>(i)];
        part.push_back(std::move(c));
        return static_cast<int>(part.size()) - 1;
    }
    int AddCutLine(double x, double y0, double y1, bool final = false)
    {
        const int k = Add(kt::Contour({{x, y0}, {x, y1}}));
        SetRole(final ? s->partsContoursListFinalCutLinesExportDXF : s->partsContoursListInitialCutLinesExportDXF, i, k);
        return k;
    }
    TPartContours& Part() { return s->partsContoursList[static_cast<size_t>(i)]; }
};

TEST(ProfileFaceEnds, CutLineJustLeftOfAFaceGivesBothEnds)
{
    TFaceSession f({{0, 100}});
    const int cut = f.AddCutLine(9.0, 20, 80);
    ProfileFaceEnds(*f.s, f.i, 1.0);
    ASSERT_EQ(f.Part().size(), 4u);
    // Left end in place of the face: its two cut points, on the crossings (the torch on the
    // kerf contour: a piece neither short at its left end nor long at its right).
    const TContour& left = *f.Part()[1];
    ASSERT_EQ(left.Count(), 2);
    for (const TTocka& p : left) {
        EXPECT_NEAR(p.X, 10.0, 0.03);
        EXPECT_TRUE(std::fabs(p.Y - 20) < 1e-9 || std::fabs(p.Y - 80) < 1e-9);
    }
    const TContour& right = *f.Part()[3];
    ASSERT_EQ(right.Count(), 2);
    for (const TTocka& p : right)
        EXPECT_NEAR(p.X, 510.0, 0.03);
    auto& s = *f.s;
    EXPECT_TRUE(Role(s.uLT, f.i, 1) && Role(s.partsExcludedBrokenSegmentsExportDXF, f.i, 1) &&
                Role(s.partsNewCutLinesAndSegmentsExportDXF, f.i, 1));
    EXPECT_TRUE(Role(s.uRT, f.i, 3) && Role(s.partsMainAKContoursListExportDXF, f.i, 3) &&
                Role(s.partsExcludedBrokenSegmentsExportDXF, f.i, 3) && Role(s.partsNewCutLinesAndSegmentsExportDXF, f.i, 3));
    EXPECT_FALSE(Role(s.uRT, f.i, 1) || Role(s.uLT, f.i, 3) || Role(s.vLT, f.i, 1) || Role(s.oRT, f.i, 3));
    EXPECT_TRUE(Role(s.partsExcludedCutLinesExportDXF, f.i, cut));
    EXPECT_TRUE(Role(s.partsContoursListInitialCutLinesExportDXF, f.i, cut)); // no "I" type
}

TEST(ProfileFaceEnds, CutLineInsideAFaceLeavesItWhole)
{
    TFaceSession f({{0, 100}});
    f.AddCutLine(100.0, 20, 80);
    ProfileFaceEnds(*f.s, f.i, 1.0);
    ASSERT_EQ(f.Part().size(), 3u);
    EXPECT_EQ(f.Part()[1]->Count(), 7); // two cut points on its right side
    EXPECT_FALSE(Role(f.s->uLT, f.i, 1));
    EXPECT_FALSE(Role(f.s->partsExcludedBrokenSegmentsExportDXF, f.i, 1));
}

TEST(ProfileFaceEnds, NoCutLineStillMarksAndClosesInnerContours)
{
    TFaceSession f({{0, 100}});
    const int nearlyClosed = f.Add(kt::Contour({{100, 30}, {200, 30}, {200, 70}, {100, 70}, {100, 30.005}}));
    const int open = f.Add(kt::Contour({{300, 30}, {400, 30}, {400, 70}, {300, 70}, {300, 30.02}}));
    const int line = f.Add(kt::Contour({{300, 80}, {400, 80}}));
    const int circle = f.Add(kt::Circle(450, 50, 10, 120));
    ProfileFaceEnds(*f.s, f.i, 1.0);
    auto& s = *f.s;
    ASSERT_EQ(f.Part().size(), 6u);
    EXPECT_EQ(f.Part()[1]->Count(), 5);
    EXPECT_TRUE(Role(s.partsIKContoursListExportDXF, f.i, nearlyClosed));
    EXPECT_TRUE(Role(s.partsIKContoursListExportDXF, f.i, open));
    EXPECT_FALSE(Role(s.partsIKContoursListExportDXF, f.i, line));
    EXPECT_FALSE(Role(s.partsIKContoursListExportDXF, f.i, circle));
    EXPECT_FALSE(Role(s.partsIKContoursListExportDXF, f.i, 1)); // the face itself
    EXPECT_EQ(f.Part()[static_cast<size_t>(nearlyClosed)]->Count(), 5);
    ASSERT_EQ(f.Part()[static_cast<size_t>(open)]->Count(), 6);
    EXPECT_EQ(f.Part()[static_cast<size_t>(open)]->Last(), (TTocka{300, 30}));
}

TEST(ProfileFaceEnds, OnlyTheFirstThreeFacesGetEndsAndEachItsOwnFlags)
{
    TFaceSession f({{0, 100}, {110, 200}});
    f.AddCutLine(9.0, 20, 80);
    f.AddCutLine(9.0, 130, 180);
    ProfileFaceEnds(*f.s, f.i, 1.0);
    auto& s = *f.s;
    ASSERT_EQ(f.Part().size(), 7u);
    EXPECT_TRUE(Role(s.uLT, f.i, 1) && Role(s.vLT, f.i, 2));
    EXPECT_TRUE(Role(s.uRT, f.i, 5) && Role(s.vRT, f.i, 6));
    for (int k = 0; k < 7; ++k)
        EXPECT_FALSE(Role(s.oLT, f.i, k) || Role(s.oRT, f.i, k));
    // Face v's left end stays in the left 45 %, its right end in the right 52 %.
    for (const TTocka& p : *f.Part()[2])
        EXPECT_LT(p.X, 10 + 0.45 * 500.2);
    for (const TTocka& p : *f.Part()[6])
        EXPECT_GT(p.X, 510.2 - 0.52 * 500.2);
}

struct TTypeCase {
    const char* name;
    const char* type;
    bool cleared;
};
class ProfileFaceEndsType : public ::testing::TestWithParam<TTypeCase> {};

TEST_P(ProfileFaceEndsType, OnlyAnIProfileLosesItsCutLineFlags)
{
    TFaceSession f({{0, 100}});
    const int initial = f.AddCutLine(9.0, 20, 80);
    const int final = f.AddCutLine(511.0, 20, 80, true);
    f.s->profileTypesListExportDXF[static_cast<size_t>(f.i)] = GetParam().type;
    ProfileFaceEnds(*f.s, f.i, 1.0);
    auto& s = *f.s;
    EXPECT_EQ(Role(s.partsContoursListInitialCutLinesExportDXF, f.i, initial), !GetParam().cleared);
    EXPECT_EQ(Role(s.partsContoursListFinalCutLinesExportDXF, f.i, final), !GetParam().cleared);
    EXPECT_TRUE(Role(s.partsExcludedCutLinesExportDXF, f.i, initial));
    EXPECT_TRUE(Role(s.partsExcludedCutLinesExportDXF, f.i, final));
}

INSTANTIATE_TEST_SUITE_P(Types, ProfileFaceEndsType,
                         ::testing::Values(TTypeCase{"UpperI", "I", true}, TTypeCase{"LowerI", "i", false},
                                           TTypeCase{"Channel", "U", false}, TTypeCase{"IWithBlank", "I ", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileFaceEnds, ARightEndBeyondTheContourTablesIsNotAddedAndReported)
{
    for (const int fill : {198, 197}) {
        TFaceSession f({{0, 100}});
        f.AddCutLine(9.0, 20, 80);
        for (int k = 0; k < fill; ++k)
            f.Add(kt::Contour({{20.0 + k, 50}, {21.0 + k, 50}}));
        const size_t count = f.Part().size(); // 201 or 200
        ProfileFaceEnds(*f.s, f.i, 1.0);
        EXPECT_TRUE(Role(f.s->uLT, f.i, 1)) << "the left end is rebuilt either way";
        if (count == MAX_CONTOURS) {
            EXPECT_EQ(f.Part().size(), count);
            EXPECT_EQ(f.s.reporter.Count(), 1u);
        } else {
            ASSERT_EQ(f.Part().size(), count + 1);
            EXPECT_TRUE(Role(f.s->uRT, f.i, MAX_CONTOURS - 1));
            EXPECT_EQ(f.s.reporter.Count(), 0u);
        }
    }
}

TEST(ProfileFaceEnds, ShortCutLinesAndIndicesOutsideDoNothingHarmful)
{
    TFaceSession f({{0, 100}});
    const int k = f.Add(kt::Contour({{9, 20}}));
    SetRole(f.s->partsContoursListInitialCutLinesExportDXF, f.i, k);
    ProfileFaceEnds(*f.s, f.i, 1.0);
    EXPECT_EQ(f.Part().size(), 3u);
    EXPECT_EQ(f.Part()[1]->Count(), 5);
    ProfileFaceEnds(*f.s, -1, 1.0);
    ProfileFaceEnds(*f.s, 5, 1.0);
    ProfileFaceEnds(*f.s, MAX_PARTS, 1.0);
}

// ---------------------------------------------------------------------------------------
// Strip line fitting.

struct TFitCase {
    const char* name;
    std::vector<TTocka> outline;
    TTocka p0, p1;
    TTocka q0, q1; // expected
};
class StripLineFitting : public ::testing::TestWithParam<TFitCase> {};

TEST_P(StripLineFitting, EndsGoToTheOutermostCrossingsInside)
{
    const auto& c = GetParam();
    PartsContoursList parts{{kt::FromArray(c.outline), kt::Contour({c.p0, c.p1})}};
    auto strips = std::make_unique<ContourFlagTable>();
    (*strips)[0][1] = true;
    FitHorizontalLinesToOutline(parts, *strips, 0);
    const TContour& line = *parts[0][1];
    EXPECT_NEAR(line[0].X, c.q0.X, 1e-9);
    EXPECT_NEAR(line[1].X, c.q1.X, 1e-9);
    EXPECT_EQ(line[0].Y, c.q0.Y);
    EXPECT_EQ(line[1].Y, c.q1.Y);
}

const std::vector<TTocka> kRect100x40 = {{0, 0}, {100, 0}, {100, 40}, {0, 40}, {0, 0}};
// A notch from the top down to Y 10 between X 40 and 60.
const std::vector<TTocka> kNotched = {{0, 0}, {100, 0}, {100, 40}, {60, 40}, {60, 10}, {40, 10}, {40, 40}, {0, 40}};

INSTANTIATE_TEST_SUITE_P(
    Outlines, StripLineFitting,
    ::testing::Values(
        TFitCase{"Rectangle", kRect100x40, {10, 20}, {30, 20}, {0.2, 20}, {99.8, 20}},
        TFitCase{"RectangleReversedLine", kRect100x40, {30, 20}, {10, 20}, {99.8, 20}, {0.2, 20}},
        TFitCase{"JustAboveTheOutline", kRect100x40, {10, 41}, {30, 41}, {0.2, 41}, {99.8, 41}},
        TFitCase{"FarAboveTheOutline", {{5, 0}, {95, 0}, {100, 40}, {0, 40}}, {10, 80}, {30, 80}, {0.2, 80}, {99.8, 80}},
        TFitCase{"NotchAtTheLinesHeight", kNotched, {45, 20}, {55, 20}, {0.2, 20}, {99.8, 20}},
        TFitCase{"SlantedSides", {{10, 0}, {90, 0}, {100, 40}, {0, 40}, {10, 0}}, {50, 20}, {60, 20}, {5.2, 20}, {94.8, 20}},
        TFitCase{"SharedVertexCountsOnce", {{0, 0}, {50, 20}, {100, 0}, {100, 40}, {0, 40}}, {40, 20}, {60, 20}, {0.2, 20}, {99.8, 20}},
        TFitCase{"LineWithSlope", kRect100x40, {10, 10}, {30, 30}, {0.2, 10}, {99.8, 30}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StripLineFittingScope, UnmarkedAndOtherContoursStayAndBadInputDoesNothing)
{
    PartsContoursList parts{{kt::FromArray(kRect100x40), kt::Contour({{10, 20}, {30, 20}}),
                             kt::Contour({{10, 30}, {20, 30}, {30, 30}}), kt::Contour({{10, 25}, {30, 25}}), nullptr}};
    auto strips = std::make_unique<ContourFlagTable>();
    (*strips)[0][2] = true; // three points: not a strip line
    (*strips)[0][3] = true;
    (*strips)[0][4] = true; // absent
    FitHorizontalLinesToOutline(parts, *strips, 0);
    EXPECT_EQ((*parts[0][1])[0].X, 10.0);
    EXPECT_EQ((*parts[0][2])[0].X, 10.0);
    EXPECT_NEAR((*parts[0][3])[0].X, 0.2, 1e-9);
    for (int index : {-1, 1, MAX_PARTS})
        FitHorizontalLinesToOutline(parts, *strips, index);
    PartsContoursList thin{{kt::Contour({{0, 0}, {100, 0}, {0, 0}}), kt::Contour({{10, 20}, {30, 20}})}};
    (*strips)[0][1] = true;
    FitHorizontalLinesToOutline(thin, *strips, 0);
    EXPECT_EQ((*thin[0][1])[0].X, 10.0);
    PartsContoursList none{{nullptr, kt::Contour({{10, 20}, {30, 20}})}, {}};
    FitHorizontalLinesToOutline(none, *strips, 0);
    FitHorizontalLinesToOutline(none, *strips, 1);
    EXPECT_EQ((*none[0][1])[0].X, 10.0);
}

} // namespace

// Profile layout kerf contours of NC1 pieces checked against GEOS: every kerf contour runs
// at its offset from its source contour on the kerf side (face outlines grown by half the
// kerf less 0.01, windows and slots shrunk by half the kerf), within 0.05 mm of GEOS's
// buffer away from sharp corners (where our corner construction and GEOS's round join
// differ by design); the face ends of an I piece with initial cut lines; and the piece
// that repeats the first one equals it moved.
#include "geometry/PolygonTests.h"
#include "geometry/ProfileKerf.h"
#include "import/ImportStore.h"
#include "import/Nc1Reader.h"
#include "model/SettingsMirror.h"
#include "geometry/PointList.h"

#include "GeosTestContext.h"
#include "KerfTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace vltp;

namespace {

constexpr double kHalfKerf = 1.0;
constexpr double kArcPoints = 0.5;
constexpr double kGap = 20.0;

// The GEOS side: buffers of a contour, and distances between points and rings.
class Geos {
public:
    Geos() = default;
    ~Geos()
    {
        for (GEOSGeometry* g : owned_)
            GEOSGeom_destroy_r(ctx_, g);
    }
    Geos(const Geos&) = delete;
    Geos& operator=(const Geos&) = delete;

    // The boundary of the contour's polygon buffered by d (negative: shrunk), round joins;
    // null when nothing is left.
    const GEOSGeometry* BufferBoundary(const TContour& c, double d)
    {
        GEOSGeometry* poly = GEOSGeom_createPolygon_r(ctx_, Ring(c), nullptr, 0);
        GEOSGeometry* buf = GEOSBufferWithStyle_r(ctx_, poly, d, 64, GEOSBUF_CAP_ROUND, GEOSBUF_JOIN_ROUND, 5.0);
        GEOSGeom_destroy_r(ctx_, poly);
        if (buf == nullptr || GEOSisEmpty_r(ctx_, buf)) {
            if (buf != nullptr)
                GEOSGeom_destroy_r(ctx_, buf);
            return nullptr;
        }
        return Own(GEOSBoundary_r(ctx_, Own(buf)));
    }
    // Our closed kerf path as a line string (its first point repeated at the end).
    const GEOSGeometry* ClosedLine(const TContour& c) { return Own(GEOSGeom_createLineString_r(ctx_, Seq(c, true))); }
    // Our open face end as a line string.
    const GEOSGeometry* OpenLine(const TContour& c) { return Own(GEOSGeom_createLineString_r(ctx_, Seq(c, false))); }
    bool Contains(const TContour& c, const TTocka& p)
    {
        GEOSGeometry* poly = GEOSGeom_createPolygon_r(ctx_, Ring(c), nullptr, 0);
        GEOSGeometry* pt = Point(p);
        const bool in = GEOSContains_r(ctx_, poly, pt) == 1;
        GEOSGeom_destroy_r(ctx_, pt);
        GEOSGeom_destroy_r(ctx_, poly);
        return in;
    }
    double Distance(const GEOSGeometry* g, const TTocka& p)
    {
        GEOSGeometry* pt = Point(p);
        double d = 1e300;
        GEOSDistance_r(ctx_, g, pt, &d);
        GEOSGeom_destroy_r(ctx_, pt);
        return d;
    }
    // The vertices of a boundary, segments split to at most step long.
    std::vector<TTocka> Densified(const GEOSGeometry* boundary, double step)
    {
        std::vector<TTocka> out;
        const int parts = GEOSGetNumGeometries_r(ctx_, boundary);
        for (int g = 0; g < parts; ++g) {
            const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(ctx_, GEOSGetGeometryN_r(ctx_, boundary, g));
            unsigned n = 0;
            GEOSCoordSeq_getSize_r(ctx_, seq, &n);
            TTocka prev{};
            for (unsigned i = 0; i < n; ++i) {
                TTocka q{};
                GEOSCoordSeq_getXY_r(ctx_, seq, i, &q.X, &q.Y);
                if (i > 0) {
                    const int k = static_cast<int>(std::ceil(kt::Dist(prev, q) / step));
                    for (int j = 1; j < k; ++j)
                        out.push_back({prev.X + (q.X - prev.X) * j / k, prev.Y + (q.Y - prev.Y) * j / k});
                }
                out.push_back(q);
                prev = q;
            }
        }
        return out;
    }

private:
    GEOSCoordSequence* Seq(const TContour& c, bool close)
    {
        const bool repeat = close && !(c.First() == c.Last());
        const unsigned n = static_cast<unsigned>(c.Count()) + (repeat ? 1u : 0u);
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx_, n, 2);
        for (unsigned i = 0; i < n; ++i) {
            const TTocka& p = c[static_cast<int>(i) % c.Count()];
            GEOSCoordSeq_setXY_r(ctx_, seq, i, p.X, p.Y);
        }
        return seq;
    }
    GEOSGeometry* Ring(const TContour& c) { return GEOSGeom_createLinearRing_r(ctx_, Seq(c, true)); }
    GEOSGeometry* Point(const TTocka& p) { return GEOSGeom_createPointFromXY_r(ctx_, p.X, p.Y); }
    const GEOSGeometry* Own(GEOSGeometry* g)
    {
        owned_.push_back(g);
        return g;
    }
    geostest::TContext context_;
    GEOSContextHandle_t ctx_ = context_.Handle();
    std::vector<GEOSGeometry*> owned_;
};

std::vector<std::string> ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(VLT_FIXTURES_DIR) + "/nc1/" + name, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The session tables the import roles fill.
ContourFlagTable& SessionTable(TNestingSession& s, TRole r)
{
    switch (r) {
    case TRole::Markers: return s.partsContoursListMarkerExportDXF;
    case TRole::Strips: return s.partsContoursListStripExportDXF;
    case TRole::Radius: return s.partsContoursListRadiusExportDXF;
    case TRole::UVOHRectangles: return s.partsContoursListUVOHRectanglesExportDXF;
    case TRole::InitialCutLines: return s.partsContoursListInitialCutLinesExportDXF;
    case TRole::FinalCutLines: return s.partsContoursListFinalCutLinesExportDXF;
    case TRole::LayoutFrame: return s.partsLayoutFrameExportDXF;
    case TRole::MainAK: return s.partsMainAKContoursListExportDXF;
    case TRole::AKV: return s.partsAKVContoursListExportDXF;
    case TRole::IK: return s.partsIKContoursListExportDXF;
    case TRole::BOHoles: return s.partsBOContoursListExportDXF;
    case TRole::BOControlPoints: return s.partsBOControlPointsListExportDXF;
    case TRole::HolesWarning:
    case TRole::Count: break;
    }
    return s.partsContoursListHolesWarningExportDXF;
}

bool Role(const ContourFlagTable& t, int p, size_t k) { return t[static_cast<size_t>(p)][k]; }

// A layout along the profile: the NC1 files' pieces one after the other, kGap apart.
struct TLayout {
    kt::Session s;
    std::vector<int> faceOuters[8]; // per piece: its face outlines (main outer contours)

    // Each file read with the settings of base (reporter and records aside).
    explicit TLayout(const std::vector<const char*>& files, const TNc1Environment& base = {})
    {
        s->ARC_POINTS_DISTANCE = kArcPoints;
        double x = 0.0;
        for (const char* file : files) {
            auto store = std::make_unique<TImportStore>();
            store->ArcPointsDistance = kArcPoints;
            TNc1Environment env = base;
            TRecordingReporter reporter;
            env.reporter = &reporter;
            TProfilesLayoutsParameters layouts;
            env.layouts = &layouts;
            EXPECT_TRUE(LoadNc1Files(*store, env, {ReadFixture(file)}, {file})) << file;
            EXPECT_EQ(store->parts.size(), 1u);
            TPartContours part = DeepCopyParts(store->parts)[0];
            double maxX = 0.0;
            for (const auto& c : part)
                if (c)
                    for (TTocka& q : *c) {
                        maxX = std::max(maxX, q.X);
                        q.X += x;
                    }
            const int i = s.AddPart(std::move(part), file);
            for (int r = 0; r < static_cast<int>(TRole::Count); ++r)
                SessionTable(*s, static_cast<TRole>(r))[static_cast<size_t>(i)] = store->Role(static_cast<TRole>(r))[0];
            s->profileTypesListExportDXF[static_cast<size_t>(i)] = store->profileTypes[0];
            s->profilesLayoutsParameters.resize(static_cast<size_t>(i) + 1);
            s->profilesLayoutsParameters[static_cast<size_t>(i)] = layouts.empty() ? nullptr : layouts[0];
            s->nestingOrderIndex.push_back(i);
            for (size_t k = 1; k < s->partsContoursList[static_cast<size_t>(i)].size(); ++k)
                if (Role(s->partsMainAKContoursListExportDXF, i, k))
                    faceOuters[i].push_back(static_cast<int>(k));
            x += maxX + kGap;
        }
    }

    // Adds to piece i, for each of its face outlines, a vertical initial cut line half the
    // kerf left of its left edge from 0.1 above its bottom to 0.1 below its top, leaving out
    // the heights where another face's kerf contour lies (the bands of a layout overlap by
    // the flange thickness). Returns the lines' heights, face by face.
    std::vector<std::pair<double, double>> AddInitialCutLines(int i)
    {
        TPartContours& part = s->partsContoursList[static_cast<size_t>(i)];
        std::vector<TRectPoints> faces;
        for (const int k : faceOuters[i])
            faces.push_back(BoundingRect(*part[static_cast<size_t>(k)]));
        std::vector<std::pair<double, double>> heights;
        for (size_t f = 0; f < faces.size(); ++f) {
            double y0 = faces[f].BottomLeft.Y + 0.1, y1 = faces[f].TopRight.Y - 0.1;
            for (size_t g = 0; g < faces.size(); ++g) {
                const double lo = faces[g].BottomLeft.Y - kHalfKerf, hi = faces[g].TopRight.Y + kHalfKerf;
                if (g == f || hi < y0 || lo > y1)
                    continue;
                if (lo <= y0)
                    y0 = hi + 0.1;
                else
                    y1 = lo - 0.1;
            }
            const double x = faces[f].BottomLeft.X - kHalfKerf;
            part.push_back(kt::Contour({{x, y0}, {x, y1}}));
            s->partsContoursListInitialCutLinesExportDXF[static_cast<size_t>(i)][part.size() - 1] = true;
            heights.push_back({y0, y1});
        }
        return heights;
    }

    static TRectPoints BoundingRect(const TContour& c)
    {
        TRectPoints r{{1e300, 1e300}, {}, {-1e300, -1e300}, {}};
        for (const TTocka& q : c) {
            r.BottomLeft = {std::min(r.BottomLeft.X, q.X), std::min(r.BottomLeft.Y, q.Y)};
            r.TopRight = {std::max(r.TopRight.X, q.X), std::max(r.TopRight.Y, q.Y)};
        }
        r.BottomRight = {r.TopRight.X, r.BottomLeft.Y};
        r.TopLeft = {r.BottomLeft.X, r.TopRight.Y};
        return r;
    }
};

// The source vertices that get a corner construction or turn noticeably: the contour
// turns there by more than 10 degrees, or the triangle with the neighbours has sides
// longer than the arc point distance and more than 3 mm² (a blunt corner beside a long edge).
std::vector<TTocka> CornerVertices(const TContour& c)
{
    std::vector<TTocka> out;
    const int n = c.First() == c.Last() ? c.Count() - 1 : c.Count();
    for (int i = 0; i < n; ++i) {
        const TTocka& a = c[(i + n - 1) % n];
        const TTocka& b = c[i];
        const TTocka& d = c[(i + 1) % n];
        const double t1 = std::atan2(b.Y - a.Y, b.X - a.X);
        const double t2 = std::atan2(d.Y - b.Y, d.X - b.X);
        double turn = std::fabs(t2 - t1);
        if (turn > M_PI)
            turn = 2 * M_PI - turn;
        const double area = std::fabs((b.X - a.X) * (d.Y - a.Y) - (b.Y - a.Y) * (d.X - a.X)) / 2.0;
        const bool longSides = kt::Dist(a, b) > kArcPoints && kt::Dist(b, d) > kArcPoints && kt::Dist(a, d) > kArcPoints;
        if (turn > 10.0 * M_PI / 180.0 || (longSides && area > 3.0))
            out.push_back(b);
    }
    return out;
}

bool NearAny(const std::vector<TTocka>& corners, const TTocka& p, double r)
{
    for (const TTocka& q : corners)
        if (kt::Dist(p, q) < r)
            return true;
    return false;
}

// Symmetric distance between our kerf path and GEOS's buffer boundary, away from corners.
struct TDeviation {
    double oursToGeos = 0.0;
    double geosToOurs = 0.0;
    int compared = 0;
};

TDeviation Deviation(Geos& geos, const TContour& source, const TContour& kerf, const GEOSGeometry* boundary)
{
    const std::vector<TTocka> corners = CornerVertices(source);
    const double away = 3.0 * kHalfKerf + 1.0;
    TDeviation d;
    for (const TTocka& p : kerf)
        if (!NearAny(corners, p, away)) {
            d.oursToGeos = std::max(d.oursToGeos, geos.Distance(boundary, p));
            ++d.compared;
        }
    const GEOSGeometry* ours = geos.ClosedLine(kerf);
    for (const TTocka& p : geos.Densified(boundary, 0.5))
        if (!NearAny(corners, p, away))
            d.geosToOurs = std::max(d.geosToOurs, geos.Distance(ours, p));
    return d;
}

TEST(ProfileKerfGeos, KerfContoursOfIAndChannelPiecesLieOnTheBuffers)
{
    TLayout l({"i_beam_holes_slot_marks.nc1", "u_channel_three_faces_notch_window.nc1", "i_beam_holes_slot_marks.nc1"});
    TNestingSession& s = *l.s;
    const PartsContoursList source = DeepCopyParts(s.partsContoursList);
    // What stays unchanged: contour 0, markers, face rectangles, circles, short contours.
    std::map<std::pair<int, size_t>, bool> keeps;
    for (int i = 0; i < 3; ++i)
        for (size_t k = 0; k < source[static_cast<size_t>(i)].size(); ++k)
            keeps[{i, k}] = k == 0 || source[static_cast<size_t>(i)][k]->Count() <= 2 ||
                            Role(s.partsContoursListMarkerExportDXF, i, k) ||
                            Role(s.partsContoursListUVOHRectanglesExportDXF, i, k) ||
                            DaLiJeKruznica(s, s.partsContoursList, i, static_cast<int>(k));
    ASSERT_EQ(l.faceOuters[0].size(), 3u);
    ASSERT_EQ(l.faceOuters[1].size(), 3u);

    scalePolygonToolPathKerf_BEAMLAYERS(s, kHalfKerf);
    EXPECT_EQ(l.s.reporter.Count(), 0u) << l.s.reporter.Texts().front();

    Geos geos;
    int kerfContours = 0, inner = 0, compared = 0;
    for (int i = 0; i < 2; ++i) {
        const TPartContours& part = s.partsContoursList[static_cast<size_t>(i)];
        ASSERT_EQ(part.size(), source[static_cast<size_t>(i)].size()); // no cut lines: no face ends
        for (size_t k = 0; k < part.size(); ++k) {
            const TContour& src = *source[static_cast<size_t>(i)][k];
            const TContour& kerf = *part[k];
            if (keeps[{i, k}]) {
                EXPECT_EQ(src.Points(), kerf.Points()) << i << "/" << k;
                continue;
            }
            // Hole control points are marks a few tenths across, not cuts.
            if (Role(s.partsBOControlPointsListExportDXF, i, k))
                continue;
            const bool outer = Role(s.partsMainAKContoursListExportDXF, i, k);
            const double d = outer ? kHalfKerf - 0.01 : -kHalfKerf;
            const GEOSGeometry* boundary = geos.BufferBoundary(src, d);
            ASSERT_NE(boundary, nullptr) << i << "/" << k;
            ASSERT_GE(kerf.Count(), 4) << i << "/" << k;
            for (const TTocka& p : kerf)
                EXPECT_EQ(geos.Contains(src, p), !outer) << i << "/" << k << ": " << p.X << " " << p.Y;
            const TDeviation dev = Deviation(geos, src, kerf, boundary);
            EXPECT_LE(dev.oursToGeos, 0.05) << i << "/" << k;
            EXPECT_LE(dev.geosToOurs, 0.05) << i << "/" << k;
            ++kerfContours;
            inner += outer ? 0 : 1;
            compared += dev.compared;
        }
    }
    // Three faces of the I piece and its slot; three faces of the channel and its window.
    EXPECT_EQ(kerfContours, 8);
    EXPECT_EQ(inner, 2);
    EXPECT_GT(compared, 150); // the points of the rounded corner, the notch and the slot

    // The third piece repeats the first (same parity): it is the first moved.
    const TPartContours& first = s.partsContoursList[0];
    const TPartContours& third = s.partsContoursList[2];
    ASSERT_EQ(first.size(), third.size());
    const double dx = (*source[2][0])[0].X - (*source[0][0])[0].X;
    for (size_t k = 0; k < first.size(); ++k) {
        ASSERT_EQ(first[k]->Count(), third[k]->Count()) << k;
        for (int m = 0; m < first[k]->Count(); ++m) {
            EXPECT_NEAR((*third[k])[m].X, (*first[k])[m].X + dx, 1e-9);
            EXPECT_NEAR((*third[k])[m].Y, (*first[k])[m].Y, 1e-9);
        }
    }
}

// The openings the both-windings channel fixture draws, in the coordinates of their face
// (the corner of the face's drawn outline): on the web (face v) and on each flange, a round
// hole (centre, radius) and two rectangles, the first drawn counter-clockwise, the second
// clockwise.
struct TDrawnOpening {
    bool web;
    double x0, y0, x1, y1, r;
};
constexpr TDrawnOpening kChannelOpenings[] = {
    {true, 150, 80, 0, 0, 10},    {true, 300, 50, 380, 110, 0}, {true, 500, 50, 580, 110, 0},
    {false, 200, 35, 0, 0, 9},    {false, 250, 35, 0, 0, 9},    {false, 400, 20, 460, 50, 0},
    {false, 600, 20, 660, 50, 0},
};

double SignedArea(const TContour& c)
{
    double a = 0.0;
    for (int i = 0, j = c.Count() - 1; i < c.Count(); j = i++)
        a += (c[j].X - c[i].X) * (c[j].Y + c[i].Y);
    return a / 2.0;
}

class ProfileKerfReaderOpenings : public ::testing::TestWithParam<double> {};

// The full shaped plasma layout as the program makes it: the reader offsets the holes and
// inner contours by half the kerf (cut path layer on, plasma torch), the layout's kerf step
// grows the face outlines and leaves the openings as the reader made them. Every opening
// then lies half the kerf inside the edge the file draws, in both windings.
TEST_P(ProfileKerfReaderOpenings, OpeningsLieHalfTheKerfInsideTheirDrawnEdges)
{
    const double kerf = GetParam();
    TNc1Environment env;
    env.cuttingLayer = true;
    env.kerfWidth = kerf;
    env.cutLayerTool = 1;
    env.fullLayout = true;
    env.shapedContours = true;
    TLayout l({"u_channel_holes_inner_contours_both_windings.nc1"}, env);
    TSettingsMirror mirror;
    mirror.chckEnableCuttingLayer = true;
    mirror.edKerfWidth = kerf;
    mirror.rgCutLayerTool = 1;
    mirror.chckSawBladePlasmaCutting = true;
    mirror.chckShapedContours = true;
    l.s->settingsMirror = &mirror;
    TNestingSession& s = *l.s;
    const PartsContoursList source = DeepCopyParts(s.partsContoursList);
    ASSERT_EQ(l.faceOuters[0].size(), 3u);

    scalePolygonToolPathKerf_BEAMLAYERS(s, kerf / 2.0);
    EXPECT_EQ(l.s.reporter.Count(), 0u);

    Geos geos;
    const TPartContours& part = s.partsContoursList[0];
    int rectangles = 0, circles = 0, clockwise = 0;
    for (size_t k = 1; k < part.size(); ++k) {
        const bool inner = Role(s.partsIKContoursListExportDXF, 0, k);
        const bool hole = Role(s.partsBOContoursListExportDXF, 0, k) && !Role(s.partsBOControlPointsListExportDXF, 0, k);
        if (!inner && !hole)
            continue;
        const TContour& path = *part[k];
        ASSERT_GE(path.Count(), 4) << k;
        TTocka mean{};
        for (const TTocka& q : path)
            mean = {mean.X + q.X / path.Count(), mean.Y + q.Y / path.Count()};
        // The face outline (as drawn, before the kerf step) the opening lies on.
        const TContour* face = nullptr;
        for (const int f : l.faceOuters[0])
            if (geos.Contains(*source[0][static_cast<size_t>(f)], mean))
                face = source[0][static_cast<size_t>(f)].get();
        ASSERT_NE(face, nullptr) << k;
        const TRectPoints box = TLayout::BoundingRect(*face);
        const bool web = box.TopRight.Y - box.BottomLeft.Y > 100.0;
        const TDrawnOpening* drawn = nullptr;
        TTocka c0{}, c1{};
        for (const TDrawnOpening& d : kChannelOpenings) {
            c0 = {box.BottomLeft.X + d.x0, box.BottomLeft.Y + d.y0};
            c1 = {box.BottomLeft.X + d.x1, box.BottomLeft.Y + d.y1};
            const bool hit = d.r > 0 ? kt::Dist(mean, c0) < d.r
                                     : mean.X > c0.X && mean.X < c1.X && mean.Y > c0.Y && mean.Y < c1.Y;
            if (d.web == web && hit) {
                drawn = &d;
                break;
            }
        }
        ASSERT_NE(drawn, nullptr) << k << ": " << mean.X << " " << mean.Y;
        if (drawn->r > 0) {
            ++circles;
            for (const TTocka& q : path)
                EXPECT_NEAR(kt::Dist(q, c0), drawn->r - kerf / 2.0, 0.05) << k;
            continue;
        }
        ++rectangles;
        clockwise += SignedArea(*source[0][k]) < 0 ? 1 : 0;
        const PContour edge = kt::Rect(c0.X, c0.Y, c1.X, c1.Y);
        const GEOSGeometry* boundary = geos.BufferBoundary(*edge, 0.0);
        ASSERT_NE(boundary, nullptr);
        for (const TTocka& q : path) {
            EXPECT_TRUE(geos.Contains(*edge, q)) << k << ": " << q.X << " " << q.Y;
            EXPECT_NEAR(geos.Distance(boundary, q), kerf / 2.0, 0.05) << k << ": " << q.X << " " << q.Y;
        }
    }
    EXPECT_EQ(rectangles, 6); // two on each face, one of each winding
    EXPECT_EQ(clockwise, 3);
    EXPECT_EQ(circles, 3);
}

INSTANTIATE_TEST_SUITE_P(Kerfs, ProfileKerfReaderOpenings, ::testing::Values(2.0, 4.0),
                         [](const auto& info) { return "Kerf" + std::to_string(static_cast<int>(info.param)); });

TEST(ProfileKerfGeos, FaceEndsOfAnIPieceWithInitialCutLines)
{
    TLayout l({"i_beam_holes_slot_marks.nc1"});
    TNestingSession& s = *l.s;
    const auto heights = l.AddInitialCutLines(0);
    ASSERT_EQ(heights.size(), 3u);
    const PartsContoursList source = DeepCopyParts(s.partsContoursList);
    const size_t count = source[0].size();
    scalePolygonToolPathKerf_BEAMLAYERS(s, kHalfKerf);
    EXPECT_EQ(l.s.reporter.Count(), 0u);
    const TPartContours& part = s.partsContoursList[0];
    ASSERT_EQ(part.size(), count + 3); // a right end for each of faces u, v and o

    Geos geos;
    const std::vector<ContourFlagTable*> left = {&s.uLT, &s.vLT, &s.oLT};
    const std::vector<ContourFlagTable*> right = {&s.uRT, &s.vRT, &s.oRT};
    const double halfWidths[3][2] = {{0.5, 0.5}, {0.45, 0.52}, {0.5, 0.5}};
    for (size_t f = 0; f < 3; ++f) {
        const int k = l.faceOuters[0][f];
        const size_t rk = count + f;
        const TContour& src = *source[0][static_cast<size_t>(k)];
        const TRectPoints r = TLayout::BoundingRect(src);
        const GEOSGeometry* boundary = geos.BufferBoundary(src, kHalfKerf - 0.01);
        for (size_t other = 0; other < part.size(); ++other) {
            EXPECT_EQ(Role(*left[f], 0, other), other == static_cast<size_t>(k)) << f << " " << other;
            EXPECT_EQ(Role(*right[f], 0, other), other == rk) << f << " " << other;
        }
        for (const size_t e : {static_cast<size_t>(k), rk}) {
            EXPECT_TRUE(Role(s.partsExcludedBrokenSegmentsExportDXF, 0, e));
            EXPECT_TRUE(Role(s.partsNewCutLinesAndSegmentsExportDXF, 0, e));
            EXPECT_TRUE(Role(s.partsMainAKContoursListExportDXF, 0, e));
        }
        const double width = r.TopRight.X - r.BottomLeft.X + 2 * (kHalfKerf - 0.01);
        const struct {
            const TContour& c;
            bool isLeft;
        } ends[2] = {{*part[static_cast<size_t>(k)], true}, {*part[rk], false}};
        for (const auto& end : ends) {
            ASSERT_GE(end.c.Count(), 2) << f;
            double yMin = 1e300, yMax = -1e300;
            for (const TTocka& p : end.c) {
                // On the face's kerf contour, or one of its cut points 0.1 beside it.
                EXPECT_LE(geos.Distance(boundary, p), 0.1 + 0.02) << f << ": " << p.X << " " << p.Y;
                if (end.isLeft)
                    EXPECT_LE(p.X, r.BottomLeft.X + halfWidths[f][0] * width);
                else
                    EXPECT_GE(p.X, r.TopRight.X - halfWidths[f][1] * width);
                yMin = std::min(yMin, p.Y);
                yMax = std::max(yMax, p.Y);
            }
            // From the height of the cut line's first point to that of its second.
            EXPECT_NEAR(yMin, heights[f].first, 0.06) << f;
            EXPECT_NEAR(yMax, heights[f].second, 0.06) << f;
        }
    }
    // The cut lines are left out of the DXF and, on an I piece, lose their role.
    for (size_t k = count - 3; k < count; ++k) {
        EXPECT_TRUE(Role(s.partsExcludedCutLinesExportDXF, 0, k));
        EXPECT_FALSE(Role(s.partsContoursListInitialCutLinesExportDXF, 0, k));
    }
}

} // namespace

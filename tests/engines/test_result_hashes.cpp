// Prepared parts, identical-part groups and layouts of fixed inputs, compared with recorded
// hashes. Part preparation, the identical-part search and the engines may be made faster,
// never different: a change that moves a point of a prepared part, changes a quantity record
// or a group, or changes the layout an engine makes for a seed fails here.
//
// To print the hashes anew (only after a change that is meant to change the results):
//   VLT_PRINT_RESULT_HASHES=1 build/bin/test_result_hashes
#include "../support/ResultHash.h"
#include "LayoutJson.h"
#include "NestRun.h"

#include "engines/core/IdenticalParts.h"
#include "geometry/LayoutServices.h"
#include "geometry/Overlap.h"
#include "model/NestingSession.h"
#include "nesting/PostRunCheck.h"
#include "parts/IdenticalParts.h"
#include "parts/PartPreparation.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

class THash : public TResultHash {
public:
    using TResultHash::Add;
    void Add(const PartsContoursList& set)
    {
        Add(static_cast<uint64_t>(set.size()));
        for (const TPartContours& part : set) {
            Add(static_cast<uint64_t>(part.size()));
            for (const PContour& c : part) {
                Add(static_cast<int64_t>(c ? c->Count() : -1));
                if (c)
                    for (const TTocka& p : *c)
                        Add(p);
            }
        }
    }
    void Add(const TQuantityItems& q)
    {
        Add(q.itemDuplicatesCount), Add(q.currentNestedIndex), Add(q.originalItemsCount), Add(q.rectLinesLength);
        Add(q.numOfSubitems), Add(q.lengthOfAllLines), Add(q.lengthStratPointsAllSubitems);
        Add(q.numPointsMainContour), Add(q.areaMainContour), Add(q.areaSubitems);
        for (int32_t d : q.itemsDuplicates)
            Add(d);
    }
};

bool Printing() { return std::getenv("VLT_PRINT_RESULT_HASHES") != nullptr; }

void ExpectHash(const std::string& what, const THash& h, const std::string& expected)
{
    if (Printing())
        std::cout << "HASH " << what << " " << h.Hex() << "\n";
    else
        EXPECT_EQ(h.Hex(), expected) << what;
}

// Everything the preparation leaves in the session for the parts: both sets, centres,
// quantity records, the parts' state, the count fields.
THash PreparedHash(const TNestingSession& s)
{
    THash h;
    h.Add(s.partsContoursList);
    h.Add(s.PartsContoursListKERF_CHECK);
    h.Add(s.partsContoursListVERTICES);
    const size_t n = std::min<size_t>(s.partsContoursList.size(), MAX_PARTS);
    for (size_t i = 0; i < n; ++i) {
        h.Add(s.centerPartsRotation[i]);
        h.Add(s.centerPartsRotationKERF[i]);
        h.Add(s.quantityPatternIndex[i]);
        h.Add(s.partsContoursListDXFParams[i].rotationAngle);
    }
    for (int32_t d : s.deletedPatternIndex)
        h.Add(d);
    h.Add(s.allItemsPointsCount), h.Add(s.allItemsPointsCountREDUCE);
    return h;
}

// The engines' identical-part groups of the prepared parts.
THash GroupingHash(const TNestingSession& s)
{
    std::vector<int32_t> partners, groups;
    std::vector<TArrayPairTemplate> templates;
    GroupIdenticalParts(s.partsContoursList, {}, s.deletedPatternIndex, s.quantityPatternIndex, partners, groups,
                        templates);
    THash h;
    for (int32_t v : partners)
        h.Add(v);
    for (int32_t v : groups)
        h.Add(v);
    return h;
}

std::string Fixture(const std::string& relative) { return std::string(VLT_FIXTURES_DIR) + "/" + relative; }

// ---------------------------------------------------------------- prepared fixtures

struct TFixtureCase {
    std::string name;
    std::string file;       // under tests/fixtures
    std::string prepared;   // PreparedHash after the start command's preparation
    std::string grouping;   // GroupingHash of the prepared parts
};
void PrintTo(const TFixtureCase& c, std::ostream* os) { *os << c.name; }

class PreparedFixtures : public ::testing::TestWithParam<TFixtureCase> {};

TEST_P(PreparedFixtures, SameAsRecorded)
{
    const TFixtureCase& c = GetParam();
    TLoggingReporter reporter;
    TNestOptions o;
    o.engine = 4;
    auto session = NewNestSession(o, &reporter);
    std::string error;
    ASSERT_TRUE(LoadNestInputs(*session, {Fixture(c.file)}, false, error)) << error;
    ASSERT_TRUE(PrepareNestParts(*session, error)) << error;
    ExpectHash(c.name + " prepared", PreparedHash(*session), c.prepared);
    ExpectHash(c.name + " grouping", GroupingHash(*session), c.grouping);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, PreparedFixtures,
    ::testing::Values(TFixtureCase{"mixed_part_set", "layouts/mixed_part_set.json", "8e97c117e6543f3a", "959504620d9ca445"},
                      TFixtureCase{"shop_mix", "layouts/shop_mix.json", "5ff3c7f977ab44f8", "86d9762d099ac6fa"},
                      TFixtureCase{"holes_and_circles", "layouts/holes_and_circles.json", "1d5a8b22f349c662", "e25c78ca6b25ea24"},
                      TFixtureCase{"flanges_60", "layouts/flanges_60.json", "50ab17b267772023", "36f0530654b2fb65"},
                      TFixtureCase{"identical_brackets_20", "nesting/identical_brackets_20.json", "c08e56e5d0fe0e1b", "725bdb2c1be04625"},
                      TFixtureCase{"equal_plates_with_holes", "nesting/equal_plates_with_holes.json", "11816ced2a851564", "c64f213c3d631804"},
                      TFixtureCase{"twenty_shop_parts_dxf", "dxf/twenty_shop_parts.dxf", "3999bd285bd080d6", "6be13d6622a7ccf1"}),
    [](const ::testing::TestParamInfo<TFixtureCase>& i) { return i.param.name; });

// ---------------------------------------------------------------- identical-part search

PContour Rect(double x, double y, double w, double h)
{
    auto c = NewContour();
    for (const TTocka& p : {TTocka{x, y}, TTocka{x, y + h}, TTocka{x + w, y + h}, TTocka{x + w, y}, TTocka{x, y}})
        c->Add(p);
    return c;
}

PContour Circle(double cx, double cy, double r, int n)
{
    auto c = NewContour();
    for (int i = 0; i < n; ++i) {
        const double a = -2 * std::numbers::pi * i / n;
        c->Add(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    c->Add(c->First());
    return c;
}

// Parts whose measures lie around the search's tolerances: widths in steps that move the
// perimeter by 100 (half the tolerance) and the area by multiples near 5000, holes that move
// the distance sum, point counts around the five-point allowance, and every part once more
// far away and turned by a right angle. Quick: outlines of many points, so that the session
// holds at least 250000 points and the quick comparison runs.
void AddToleranceParts(TNestingSession& s, bool quick)
{
    int i = 0;
    auto add = [&](TPartContours part) {
        s.partsContoursList.push_back(std::move(part));
        s.deletedPatternIndex.push_back(i % 23 == 22 ? 0 : -1);
        s.cbxPartsList.push_back(std::to_string(i + 1) + ". hash - Part");
        ++i;
    };
    for (int w = 0; w < 12; ++w)
        for (int hole = 0; hole < 4; ++hole) {
            const double width = 100.0 + 50.0 * w;
            const double x = -5000.0 - 1500.0 * (w * 4 + hole);
            TPartContours part{Rect(x, 0, width, 100)};
            if (hole > 0)
                part.push_back(Circle(x + 20 + 40.0 * hole, 50, 10, 16 + hole * 2));
            add(part);
            TPartContours turned{Rect(x, 4000, 100, width)};
            if (hole > 0)
                turned.push_back(Circle(x + 50, 4000 + 20 + 40.0 * hole, 10, 16 + hole * 2));
            add(turned);
        }
    for (int n = 0; n < 14; ++n)
        add({Circle(-3000.0 - 700.0 * n, -3000, 120 + n * 0.7, 40 + n)});
    if (quick)
        for (int k = 0; k < 60; ++k)
            add({Circle(-3000.0 - 700.0 * k, -9000, 200 + 3 * (k % 5), 4200 + (k % 9))});
    s.AllLoadedPartsCount = i;
}

struct TSearchCase {
    std::string name;
    bool quick = false;
    std::string expected;
};
void PrintTo(const TSearchCase& c, std::ostream* os) { *os << c.name; }

class IdenticalPartSearch : public ::testing::TestWithParam<TSearchCase> {};

// The start command's search over every part: the quantity records, the point count and
// the count each call returns.
TEST_P(IdenticalPartSearch, SameAsRecorded)
{
    auto s = std::make_unique<TNestingSession>();
    AddToleranceParts(*s, GetParam().quick);
    THash h;
    const int n = static_cast<int>(s->partsContoursList.size());
    for (int k = 0; k < n; ++k)
        h.Add(static_cast<int32_t>(KalkulirajBrojItema(*s, true, s->cbxPartsList[0], "SELECTED", k)));
    for (int k = 0; k < n; ++k)
        h.Add(s->quantityPatternIndex[static_cast<size_t>(k)]);
    h.Add(s->allItemsPointsCount);
    ExpectHash(GetParam().name, h, GetParam().expected);
}

bool SameRecord(const TQuantityItems& a, const TQuantityItems& b)
{
    THash ha, hb;
    ha.Add(a);
    hb.Add(b);
    return ha.Hex() == hb.Hex();
}

// The preparation's search over all parts at once gives what the calls part by part give,
// also with parts whose measures are not finite (a point at infinity or NaN) and a deleted
// part, which the buckets of the search cannot hold.
TEST_P(IdenticalPartSearch, AllPartsAtOnceAsPartByPart)
{
    auto one = std::make_unique<TNestingSession>();
    auto all = std::make_unique<TNestingSession>();
    for (TNestingSession* s : {one.get(), all.get()}) {
        AddToleranceParts(*s, GetParam().quick);
        const double inf = std::numeric_limits<double>::infinity();
        for (const double bad : {inf, std::nan(""), inf, 1e300}) {
            auto c = Rect(-900, -900, 100, 100);
            (*c)[2].X = bad;
            s->partsContoursList.push_back({c});
            s->deletedPatternIndex.push_back(-1);
        }
        s->AllLoadedPartsCount = static_cast<int>(s->partsContoursList.size());
    }
    const int n = static_cast<int>(one->partsContoursList.size());
    for (int k = 0; k < n; ++k)
        KalkulirajBrojItema(*one, true, "x", "SELECTED", k);
    KalkulirajBrojItemaAll(*all);
    EXPECT_EQ(one->allItemsPointsCount.load(), all->allItemsPointsCount.load());
    int grouped = 0;
    for (int k = 0; k < n; ++k) {
        const auto uk = static_cast<size_t>(k);
        EXPECT_TRUE(SameRecord(one->quantityPatternIndex[uk], all->quantityPatternIndex[uk])) << "part " << k;
        grouped += one->quantityPatternIndex[uk].itemDuplicatesCount > 0 ? 1 : 0;
    }
    EXPECT_GT(grouped, n / 4);
}

INSTANTIATE_TEST_SUITE_P(Tolerances, IdenticalPartSearch,
                         ::testing::Values(TSearchCase{"full", false, "5bbdba97ce1a353a"}, TSearchCase{"quick", true, "456ee55d28557132"}),
                         [](const ::testing::TestParamInfo<TSearchCase>& i) { return i.param.name; });

// The bench's plates with a round hole in seven widths, prepared in full.
TEST(PreparedPlates, SameAsRecorded)
{
    auto s = std::make_unique<TNestingSession>();
    s->sheetWidth = 3000;
    s->sheetHeight = 1500;
    s->itemsDistance = 10;
    s->NESTING_TYPE = "COMPLEX MIX";
    const int n = 300;
    for (int i = 0; i < n; ++i) {
        const double w = 100.0 + 40.0 * (i % 7);
        const double x = -20000.0 - 1000.0 * i;
        s->partsContoursList.push_back({Rect(x, 0, w, 200), Circle(x + w / 2, 100, 30, 72)});
        s->deletedPatternIndex.push_back(-1);
        s->cbxPartsList.push_back(std::to_string(i + 1) + ". bench - Part");
    }
    s->AllLoadedPartsCount = n;
    PrepareParts(*s, true, false, true, s->NESTING_TYPE);
    ExpectHash("plates prepared", PreparedHash(*s), "d6273efa501f5046");
    ExpectHash("plates grouping", GroupingHash(*s), "c6393aac7d55bf19");
}

// ---------------------------------------------------------------- post-run check

// The post-run check's marks and every part's own test result on the session as it stands.
THash PostRunCheckHash(TNestingSession& s)
{
    THash h;
    h.Add(static_cast<int32_t>(MarkOverlappingPartsAfterRun(s)));
    const int n = static_cast<int>(s.partsContoursList.size());
    for (int i = 0; i < n && i < MAX_PARTS; ++i)
        h.Add(static_cast<bool>(s.overlapedPatternIndex[static_cast<size_t>(i)]));
    for (int i = 0; i < n && i < MAX_PARTS; ++i) {
        const TOverlapedInfo info = CheckIfPartOverlaped_KERF(s, s.PartsContoursListKERF_CHECK, i);
        h.Add(info.isOverlaped), h.Add(info.OverlapedPartIndex), h.Add(info.intersectPoint);
    }
    return h;
}

std::vector<TTocka> Ring(double cx, double cy, double r, int n)
{
    std::vector<TTocka> pts;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    pts.push_back(pts.front());
    return pts;
}

// Parts strewn over the sheet from a seeded generator: rings, plates with a hole, small
// squares, many of them overlapping, touching or nested in a hole.
std::vector<TLayoutPart> Strewn(int count, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> x(0.0, 2900.0), y(0.0, 1400.0), r(15.0, 90.0);
    std::vector<TLayoutPart> parts;
    for (int i = 0; i < count; ++i) {
        TLayoutPart p;
        p.id = i;
        const double cx = x(gen), cy = y(gen), radius = r(gen);
        switch (i % 3) {
        case 0: p.outer = Ring(cx, cy, radius, 60 + i % 40); break;
        case 1:
            p.outer = {{cx - radius, cy - radius}, {cx + radius, cy - radius}, {cx + radius, cy + radius},
                       {cx - radius, cy + radius}, {cx - radius, cy - radius}};
            p.holes.push_back(Ring(cx, cy, radius * 0.6, 24));
            break;
        default: p.outer = {{cx, cy}, {cx + 20, cy}, {cx + 20, cy + 20}, {cx, cy + 20}, {cx, cy}}; break;
        }
        parts.push_back(std::move(p));
    }
    return parts;
}

struct TCheckCase {
    std::string name;
    int count = 0;
    unsigned seed = 0;
    std::string expected;
};
void PrintTo(const TCheckCase& c, std::ostream* os) { *os << c.name; }

class PostRunCheckMarks : public ::testing::TestWithParam<TCheckCase> {};

TEST_P(PostRunCheckMarks, SameAsRecorded)
{
    const TCheckCase& c = GetParam();
    TLoggingReporter reporter;
    TNestOptions o;
    o.engine = 4;
    auto session = NewNestSession(o, &reporter);
    const std::vector<TLayoutPart> strewn = Strewn(c.count, c.seed);
    AppendNestParts(*session, strewn, "strewn.json");
    std::string error;
    ASSERT_TRUE(PrepareNestParts(*session, error)) << error;
    // Back to the strewn places, as a run would leave them.
    TNestingSession& s = *session;
    for (int i = 0; i < c.count; ++i) {
        TTocka centre{0, 0};
        const auto& outer = strewn[static_cast<size_t>(i)].outer;
        for (size_t k = 0; k + 1 < outer.size(); ++k)
            centre.X += outer[k].X / static_cast<double>(outer.size() - 1),
            centre.Y += outer[k].Y / static_cast<double>(outer.size() - 1);
        PatternTranslationCenter(s, s.partsContoursList, s.centerPartsRotation, i, centre.X, centre.Y);
        PatternTranslationCenter(s, s.PartsContoursListKERF_CHECK, s.centerPartsRotationKERF, i, centre.X, centre.Y);
        NadjiSredisteRotacije(s, s.partsContoursList, i);
        NadjiSredisteRotacijeKERF(s, s.PartsContoursListKERF_CHECK, i);
        s.partsContoursListDXFParams[static_cast<size_t>(i)].FileName = "strewn.json";
        s.partsContoursListDXFParams[static_cast<size_t>(i)].tableID = s.currTableID;
    }
    ExpectHash(c.name + " marks", PostRunCheckHash(*session), c.expected);
    int marked = 0;
    for (int i = 0; i < c.count; ++i)
        marked += session->overlapedPatternIndex[static_cast<size_t>(i)] ? 1 : 0;
    EXPECT_GT(marked, 0) << "the strewn parts are meant to overlap";
    EXPECT_LT(marked, c.count) << "and to lie apart";
}

INSTANTIATE_TEST_SUITE_P(Strewn, PostRunCheckMarks,
                         ::testing::Values(TCheckCase{"strewn_60", 60, 11, "9ba157072417445a"}, TCheckCase{"strewn_240", 240, 5, "e819766251c8459b"}),
                         [](const ::testing::TestParamInfo<TCheckCase>& i) { return i.param.name; });

// ---------------------------------------------------------------- layouts

struct TLayoutCase {
    std::string name;
    int engine = 2;
    std::string file;
    std::string expected;   // the best worker's parts after the run
    std::string marks;      // the post-run check on that layout
};
void PrintTo(const TLayoutCase& c, std::ostream* os) { *os << c.name; }

class SeededLayouts : public ::testing::TestWithParam<TLayoutCase> {};

TEST_P(SeededLayouts, SameAsRecorded)
{
    const TLayoutCase& c = GetParam();
    TLoggingReporter reporter;
    TNestOptions o;
    o.engine = c.engine;
    o.workers = 1;
    o.seed = 7;
    o.timeLimit = 600;
    auto session = NewNestSession(o, &reporter);
    std::string error;
    ASSERT_TRUE(LoadNestInputs(*session, {Fixture(c.file)}, false, error)) << error;
    ASSERT_TRUE(PrepareNestParts(*session, error)) << error;
    const TNestRunResult r = RunNestWorkers(*session, o);
    ASSERT_FALSE(r.workers.empty());
    ASSERT_LT(r.stoppedAt, 0.0) << "the run must end by itself";
    const TWorkerOutcome& best = r.workers[static_cast<size_t>(r.best)];
    THash h;
    h.Add(best.parts);
    h.Add(best.kerf);
    ExpectHash(c.name + " layout", h, c.expected);
    // The post-run check on the layout the run made.
    session->partsContoursList = best.parts;
    session->PartsContoursListKERF_CHECK = best.kerf;
    for (int i = 0; i < static_cast<int>(best.parts.size()); ++i) {
        NadjiSredisteRotacije(*session, session->partsContoursList, i);
        NadjiSredisteRotacijeKERF(*session, session->PartsContoursListKERF_CHECK, i);
    }
    ExpectHash(c.name + " marks", PostRunCheckHash(*session), c.marks);
}

INSTANTIATE_TEST_SUITE_P(
    Engines, SeededLayouts,
    ::testing::Values(TLayoutCase{"engine2_mixed_part_set", 2, "layouts/mixed_part_set.json", "8141b9b5eba17e50", "e74b39cc33115bd"},
                      TLayoutCase{"engine3_triangles_mix", 3, "nesting/triangles_mix.json", "dafaae5a64a2a9ee", "a07b11e561bc233d"},
                      TLayoutCase{"engine5_identical_brackets_20", 5, "nesting/identical_brackets_20.json", "5895e70bbb9ee763", "a07b11e561bc233d"},
                      TLayoutCase{"engine1_shop_mix_12", 1, "nesting/shop_mix_12.json", "681f9a5de16fe47c", "886ee5b3b990bd3d"},
                      TLayoutCase{"engine4_mixed_part_set", 4, "layouts/mixed_part_set.json", "e3094b21fcb30dc0", "e74b39cc33115bd"}),
    [](const ::testing::TestParamInfo<TLayoutCase>& i) { return i.param.name; });

} // namespace

// The DXF layout writers: what they write, what they take out of the session, and the
// read-back of a nested layout through the import library in every flavour.
#include "ExportTestSupport.h"

#include "export/DxfLayoutWriters.h"
#include "geometry/ArcTessellation.h"
#include "geometry/ProfileShapedFrames.h"
#include "platform/ExportFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <numbers>
#include <set>
#include <sys/resource.h>
#include <unistd.h>

using namespace exporttest;

namespace {

PContour Points(std::initializer_list<TTocka> pts)
{
    auto c = NewContour();
    for (const auto& p : pts)
        c->Add(p);
    return c;
}

// A circle of n points (counter-clockwise, first point on the +X axis, not repeated).
PContour CirclePoints(double cx, double cy, double r, int n)
{
    auto c = NewContour();
    for (int i = 0; i < n; ++i) {
        const double t = 2 * std::numbers::pi * i / n;
        c->Add(cx + r * std::cos(t), cy + r * std::sin(t));
    }
    return c;
}

PContour Square(double x, double y, double size)
{
    return Points({{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}});
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

int FilesIn(const std::filesystem::path& folder)
{
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

// ------------------------------------------------------------------ sheet writer

bool Write(int flavour, TNestingSession& s, const std::string& file, TDxfWriteHost* host = nullptr);

TEST(SheetLayoutWriter, SquareGivesFourLinesAndOpenContoursThree)
{
    for (const bool leadIns : {false, true}) {
        TLayoutSession L;
        L.AddPart({Square(0, 0, 10)}, 100, 100);
        L.session->isLeadInInserted = leadIns;
        TTempFolder dir;
        ASSERT_TRUE(WriteSheetLayoutDXF(*L.session, dir.File("a.dxf")));
        const auto es = Entities(ReadText(dir.File("a.dxf")));
        EXPECT_EQ(CountType(es, "LINE"), leadIns ? 3 : 4);
        for (const auto& e : es) {
            EXPECT_EQ(e.layers, std::vector<std::string>{"Shapes"});
            EXPECT_EQ(e.colours, std::vector<std::string>{"     7"});
        }
    }
}

TEST(SheetLayoutWriter, CircleOfManyPointsIsOneCircleAndFewPointsStayLines)
{
    TLayoutSession L;
    const int withCircle = L.AddPart({Square(0, 0, 200), CirclePoints(110, 110, 10, 72)}, 0, 0);
    const int withPolygon = L.AddPart({Square(0, 0, 100), CirclePoints(50, 50, 10, 40)}, 400, 0);
    const int twoPoints = L.AddPart({Square(0, 0, 50), Points({{10, 10}, {20, 20}})}, 700, 0);
    TTempFolder dir;
    ASSERT_TRUE(WriteSheetLayoutDXF(*L.session, dir.File("c.dxf")));
    const auto es = Entities(ReadText(dir.File("c.dxf")));
    ASSERT_EQ(CountType(es, "CIRCLE"), 1);
    for (const auto& e : es)
        if (e.type == "CIRCLE") {
            EXPECT_NEAR(e.Get(10), 110, 1e-9);
            EXPECT_NEAR(e.Get(20), 110, 1e-9);
            EXPECT_NEAR(e.Get(40), 10, 1e-9);
            EXPECT_EQ(e.colours, std::vector<std::string>{"     2"});
        }
    // Three squares of four lines, and the 40-point hole as 40 lines; the two-point contour
    // is left out.
    EXPECT_EQ(CountType(es, "LINE"), 3 * 4 + 40);
    EXPECT_EQ(L.session->deletedPatternIndex[withCircle], withCircle);
    EXPECT_EQ(L.session->deletedPatternIndex[withPolygon], withPolygon);
    EXPECT_EQ(L.session->deletedPatternIndex[twoPoints], twoPoints);
}

// A shape as the part-creation windows build it: the outline repeats its first point as its
// last, and a 10 mm hole is sampled on an angle grid that has no point on the extremes of
// its box. Neither the sheet writer nor the R12 writer leaves a LINE of no length, and the
// hole keeps its radius and centre.
TEST(SheetLayoutWriter, RepeatedClosingPointsGiveNoEmptyLineAndSampledHolesKeepTheirRadius)
{
    for (const int flavour : {0, 1}) {
        SCOPED_TRACE(flavour);
        TLayoutSession L;
        auto outline = Square(0, 0, 100);
        outline->Add(TTocka{0, 0});
        auto hole = NewContour();
        for (int i = 0; i <= 285; ++i) {
            const double t = 2 * std::numbers::pi * (i + 0.37) / 285;
            hole->Add(40 + 5 * std::cos(t), 60 + 5 * std::sin(t));
        }
        L.AddPart({outline, hole}, 0, 0);
        TTempFolder dir;
        ASSERT_TRUE(Write(flavour, *L.session, dir.File("s.dxf")));
        const auto es = Entities(ReadText(dir.File("s.dxf")));
        int circles = 0;
        for (const auto& e : es) {
            if (e.type == "LINE") {
                EXPECT_GT(std::hypot(e.Get(11) - e.Get(10), e.Get(21) - e.Get(20)), 1e-6);
            }
            if (e.type == "CIRCLE") {
                ++circles;
                EXPECT_NEAR(e.Get(10), 40, 1e-9);
                EXPECT_NEAR(e.Get(20), 60, 1e-9);
                EXPECT_NEAR(e.Get(40), 5, 1e-9);
            }
        }
        EXPECT_EQ(circles, 1);
        EXPECT_EQ(CountType(es, "LINE"), 4);
    }
}

TEST(SheetLayoutWriter, HolesComeFirstTheOuterContourLastAndMarkersAreBlue)
{
    TLayoutSession L;
    const int p = L.AddPart({Square(0, 0, 100), Square(10, 10, 10), Square(50, 50, 10)}, 100, 100);
    L.session->partsContoursListMarkerExportDXF[p][0] = true;
    TTempFolder dir;
    ASSERT_TRUE(WriteSheetLayoutDXF(*L.session, dir.File("m.dxf")));
    const auto es = Entities(ReadText(dir.File("m.dxf")));
    ASSERT_EQ(es.size(), 12u);
    // Contour 2 first (it starts at 150, 150), then contour 1, the outer contour last.
    EXPECT_DOUBLE_EQ(es[0].Get(10), 150);
    EXPECT_DOUBLE_EQ(es[4].Get(10), 110);
    EXPECT_EQ(es[0].colours[0], "     2");
    EXPECT_EQ(es[11].colours[0], "     5");
}

TEST(SheetLayoutWriter, IrregularSheetOutlineEndsTheEntities)
{
    TLayoutSession L;
    L.AddPart({Square(0, 0, 10)}, 100, 100);
    L.session->irregularSheet = {{0, 0}, {900, 0}, {900, 400}, {0, 400}};
    TTempFolder dir;
    ASSERT_TRUE(WriteSheetLayoutDXF(*L.session, dir.File("i.dxf")));
    const std::string text = ReadText(dir.File("i.dxf"));
    const auto es = Entities(text);
    ASSERT_EQ(es.size(), 8u);
    for (size_t i = 4; i < 8; ++i) {
        EXPECT_EQ(es[i].layers[0], "IrregularSheet");
        EXPECT_EQ(es[i].colours[0], "     0");
    }
    // The end block is trimmed: its first line is "0", not "  0".
    EXPECT_NE(text.find("\r\n0\r\nLINE\r\n  5\r\n104\r\n330\r\n1F\r\n100\r\nAcDbEntity\r\n  8\r\nIrregularSheet"),
              std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 24), "0.0\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n");
}

TEST(SheetLayoutWriter, EmptyCuttingOrderWritesNothing)
{
    TLayoutSession L;
    L.AddPart({Square(0, 0, 10)}, 100, 100);
    L.session->deletedPatternIndex[0] = 0;
    const int count = L.session->nestingSaveSheetCount;
    TTempFolder dir;
    EXPECT_FALSE(WriteSheetLayoutDXF(*L.session, dir.File("e.dxf")));
    EXPECT_FALSE(FileExists(dir.File("e.dxf")));
    EXPECT_EQ(L.session->nestingSaveSheetCount, count);
}

// ------------------------------------------------------------------ failed writes

struct TFailCase {
    const char* name;
    int flavour; // 0 sheet, 1 R12, 2 tubes
};

class FailedWrite : public ::testing::TestWithParam<TFailCase> {};

bool Write(int flavour, TNestingSession& s, const std::string& file, TDxfWriteHost* host)
{
    switch (flavour) {
    case 0: return WriteSheetLayoutDXF(s, file, host);
    case 1: return WriteLayoutDXFR12(s, file, host);
    case 2: return WriteProfilesLayoutDXFTubes(s, file, host);
    default: return WriteProfilesLayoutDXF(s, file, host);
    }
}

// Flavour 2 is the tube layout, 3 the profile layout.
void PrepareFlavour(TLayoutSession& L, int flavour)
{
    if (flavour >= 2) {
        L.session->NESTING_TYPE = "PROFILES";
        L.session->sheetCamTubesNesting = flavour == 2;
        L.session->rectTubeNesting = flavour == 2;
        L.mirror->edKerfWidth = 2.0;
    }
}

class TButtonLog final : public TDxfWriteHost {
public:
    void PartTakenOut(int p) override { taken.push_back(p); }
    std::vector<int> taken;
};

TEST_P(FailedWrite, MissingFolderLeavesTheSessionAsItWas)
{
    TLayoutSession L;
    L.AddFixtureParts();
    PrepareFlavour(L, GetParam().flavour);
    const auto deleted = L.session->deletedPatternIndex;
    const auto nested = L.session->nestedItems;
    const int count = L.session->nestingSaveSheetCount;
    TTempFolder dir;
    TButtonLog log;
    EXPECT_THROW(Write(GetParam().flavour, *L.session, dir.File("missing/x.dxf"), &log), EExportFileError);
    EXPECT_EQ(L.session->deletedPatternIndex, deleted);
    EXPECT_EQ(L.session->nestedItems, nested);
    EXPECT_EQ(L.session->nestingSaveSheetCount, count);
    EXPECT_TRUE(log.taken.empty());
}

TEST_P(FailedWrite, ReadOnlyFolderLeavesNoFile)
{
    TLayoutSession L;
    L.AddFixtureParts();
    PrepareFlavour(L, GetParam().flavour);
    const auto deleted = L.session->deletedPatternIndex;
    TTempFolder dir;
    std::filesystem::permissions(dir.path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const auto refused = [&] {
        try {
            Write(GetParam().flavour, *L.session, dir.File("x.dxf"));
        } catch (const EExportFileError&) {
            return L.session->deletedPatternIndex == deleted;
        }
        return false;
    };
    if (::geteuid() != 0) {
        EXPECT_TRUE(refused()) << "the write into a read-only folder is refused and changes nothing";
    } else {
        // The superuser writes into read-only folders: the write is tried by the folder's
        // owner without privileges, in a child process.
        ASSERT_EQ(::chown(dir.path.c_str(), 65534, 65534), 0);
        EXPECT_EXIT(
            {
                if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                    std::_Exit(2);
                std::_Exit(refused() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << "the write into a read-only folder is refused and changes nothing";
    }
    EXPECT_EQ(FilesIn(dir.path), 0);
}

TEST_P(FailedWrite, FullDiskRemovesThePartialFileAndKeepsTheOldOne)
{
    TLayoutSession L;
    L.AddFixtureParts();
    PrepareFlavour(L, GetParam().flavour);
    const auto deleted = L.session->deletedPatternIndex;
    TTempFolder dir;
    const std::string target = dir.File("x.dxf");
    WriteExportFile(target, "old");
    // A file size limit makes the write fail part way, as a full disk does.
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    bool threw = false;
    try {
        Write(GetParam().flavour, *L.session, target);
    } catch (const EExportFileError&) {
        threw = true;
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(threw);
    EXPECT_EQ(ReadText(target), "old");
    EXPECT_EQ(FilesIn(dir.path), 1);
    EXPECT_EQ(L.session->deletedPatternIndex, deleted);
}

INSTANTIATE_TEST_SUITE_P(Flavours, FailedWrite,
                         ::testing::Values(TFailCase{"Sheet", 0}, TFailCase{"R12", 1}, TFailCase{"Tubes", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ geometry a file cannot carry

struct TDefectCase {
    const char* name;
    int flavour;
    int defect; // 0 a NaN coordinate, 1 an infinite one, 2 a contour of one point, 3 a NaN sheet corner
};

class UnwritableGeometry : public ::testing::TestWithParam<TDefectCase> {};

TEST_P(UnwritableGeometry, NamesThePartAndWritesNothing)
{
    TLayoutSession L;
    L.AddFixtureParts();
    PrepareFlavour(L, GetParam().flavour);
    TNestingSession& s = *L.session;
    const int bad = 2;
    switch (GetParam().defect) {
    case 0: (*s.partsContoursList[bad][0])[3].X = NAN; break;
    case 1: (*s.partsContoursList[bad][0])[5].Y = -INFINITY; break;
    case 2: s.partsContoursList[bad].push_back(Points({{455, 20}})); break;
    default: s.irregularSheet = {{0, 0}, {900, 0}, {NAN, 400}, {0, 400}}; break;
    }
    const auto deleted = s.deletedPatternIndex;
    const auto nested = s.nestedItems;
    const int count = s.nestingSaveSheetCount;
    TTempFolder dir;
    TButtonLog log;
    try {
        Write(GetParam().flavour, s, dir.File("x.dxf"), &log);
        ADD_FAILURE() << "written";
    } catch (const EDxfGeometryError& e) {
        if (GetParam().defect == 3) {
            EXPECT_TRUE(e.SheetOutline());
            EXPECT_TRUE(e.Parts().empty());
        } else {
            EXPECT_EQ(e.Parts(), std::vector<int>{bad});
            EXPECT_FALSE(e.SheetOutline());
        }
    }
    EXPECT_EQ(FilesIn(dir.path), 0);
    EXPECT_EQ(s.deletedPatternIndex, deleted);
    EXPECT_EQ(s.nestedItems, nested);
    EXPECT_EQ(s.nestingSaveSheetCount, count);
    EXPECT_TRUE(log.taken.empty());
    // The profile layout refuses before its preparation changes the session.
    EXPECT_TRUE(s.partsContoursListCOPY.empty());
    EXPECT_FALSE(s.layoutBeamNestingDXFExport);
}

INSTANTIATE_TEST_SUITE_P(Flavours, UnwritableGeometry,
                         ::testing::Values(TDefectCase{"SheetNaN", 0, 0}, TDefectCase{"SheetInfinity", 0, 1},
                                           TDefectCase{"SheetOutlineNaN", 0, 3}, TDefectCase{"R12NaN", 1, 0},
                                           TDefectCase{"R12Infinity", 1, 1}, TDefectCase{"R12OnePoint", 1, 2},
                                           TDefectCase{"TubesNaN", 2, 0}, TDefectCase{"ProfileNaN", 3, 0},
                                           TDefectCase{"ProfileInfinity", 3, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SheetLayoutWriter, HandlesAreUniqueAndTheSeedLiesAboveThem)
{
    for (const int flavour : {0, 1, 2, 3}) {
        TLayoutSession L;
        L.AddFixtureParts();
        PrepareFlavour(L, flavour);
        TTempFolder dir;
        ASSERT_TRUE(Write(flavour, *L.session, dir.File("h.dxf")));
        const std::vector<std::string> lines = CrLfLines(ReadText(dir.File("h.dxf")));
        std::set<unsigned long long> handles;
        unsigned long long seed = 0;
        size_t count = 0;
        for (size_t i = 0; i + 1 < lines.size(); i += 2) {
            if (lines[i] == "  9" && lines[i + 1] == "$HANDSEED") {
                seed = std::stoull(lines[i + 3], nullptr, 16);
                i += 2;
            } else if (std::stoi(lines[i]) == 5) {
                handles.insert(std::stoull(lines[i + 1], nullptr, 16));
                ++count;
            }
        }
        SCOPED_TRACE(flavour);
        EXPECT_GT(count, 30u);
        EXPECT_EQ(handles.size(), count);
        EXPECT_GT(seed, *handles.rbegin());
    }
}

// ------------------------------------------------------------------ read-back

class ReadBack : public ::testing::TestWithParam<TFailCase> {};

TEST_P(ReadBack, EveryPartComesBackWithItsAreaHolesAndBox)
{
    TLayoutSession L;
    L.AddFixtureParts();
    ASSERT_EQ(L.session->AllLoadedPartsCount, 4);
    PrepareFlavour(L, GetParam().flavour);
    std::vector<TPartMeasure> expected;
    for (const auto& part : L.session->partsContoursList)
        expected.push_back(Measure(part));
    TTempFolder dir;
    TButtonLog log;
    ASSERT_TRUE(Write(GetParam().flavour, *L.session, dir.File("layout.dxf"), &log));
    EXPECT_EQ(log.taken.size(), 4u);
    for (int p = 0; p < 4; ++p)
        EXPECT_NE(L.session->deletedPatternIndex[static_cast<size_t>(p)], -1);

    bool loaded = false;
    const std::string text = ReadText(dir.File("layout.dxf"));
    bool crlf = false;
    CrLfLines(text, &crlf);
    EXPECT_TRUE(crlf);
    const PartsContoursList back = LoadParts(text, &loaded);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(back.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const int j = NearestPart(back, expected[i]);
        ASSERT_GE(j, 0);
        const TPartMeasure got = Measure(back[static_cast<size_t>(j)]);
        SCOPED_TRACE("part " + std::to_string(i));
        EXPECT_NEAR(got.outerArea, expected[i].outerArea, 0.01);
        EXPECT_NEAR(got.holesArea, expected[i].holesArea, 0.01);
        EXPECT_EQ(got.holes, expected[i].holes);
        EXPECT_NEAR(got.box.BottomLeft.X, expected[i].box.BottomLeft.X, 0.001);
        EXPECT_NEAR(got.box.BottomLeft.Y, expected[i].box.BottomLeft.Y, 0.001);
        EXPECT_NEAR(got.box.TopRight.X, expected[i].box.TopRight.X, 0.001);
        EXPECT_NEAR(got.box.TopRight.Y, expected[i].box.TopRight.Y, 0.001);
    }
}

INSTANTIATE_TEST_SUITE_P(Flavours, ReadBack,
                         ::testing::Values(TFailCase{"Sheet", 0}, TFailCase{"R12", 1}, TFailCase{"Tubes", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ R12 runs

// The R12 entities of contour c of a one-part session.
std::vector<TEntity> R12Entities(TLayoutSession& L, int p, int c, bool close = true)
{
    TDxfLines lines;
    TDxfFile file(TDxfForm::R12);
    EXPECT_TRUE(AddR12ContourEntities(*L.session, p, c, close, file, lines));
    std::string text;
    AppendDxfBlock(text, DxfHeader(file), true);
    AppendDxfBlock(text, lines, false);
    return Entities(text);
}

// A contour of the rounded plate of the fixture: four corner arcs of radius 8.
TEST(R12Writer, EachTessellatedCornerBecomesOneArcWithItsCentreRadiusAndAngles)
{
    TLayoutSession L;
    const PartsContoursList parts = LoadParts(FixtureDrawing());
    ASSERT_EQ(parts.size(), 4u);
    const int p = L.AddPart(parts[1], 0, 0); // box from (0, 0) to (80, 40)
    const auto es = R12Entities(L, p, 0);
    ASSERT_EQ(CountType(es, "ARC"), 4);
    struct TCorner {
        double cx, cy, a0, a1;
    } corners[] = {{72, 8, -90, 0}, {72, 32, 0, 90}, {8, 32, 90, 180}, {8, 8, -180, -90}};
    // The first segments after a straight edge move the local centre, so a run starts up to
    // two grid steps into the corner.
    const double step = 360.0 / ArcStepCount(8, kApd);
    for (const auto& k : corners) {
        bool found = false;
        for (const auto& e : es) {
            if (e.type != "ARC" || std::fabs(e.Get(10) - k.cx) > 1e-3 || std::fabs(e.Get(20) - k.cy) > 1e-3)
                continue;
            found = true;
            EXPECT_NEAR(e.Get(40), 8, 1e-3);
            auto near = [&](double a, double b) {
                double d = std::fmod(std::fabs(a - b), 360.0);
                return std::min(d, 360.0 - d) <= 2.5 * step;
            };
            EXPECT_TRUE(near(e.Get(50), k.a0)) << e.Get(50);
            EXPECT_TRUE(near(e.Get(51), k.a1)) << e.Get(51);
        }
        EXPECT_TRUE(found) << k.cx << " " << k.cy;
    }
}

TEST(R12Writer, FullCircleIsOneCircleAndARectangleFourLines)
{
    TLayoutSession L;
    // 240 points: a quarter of them per quadrant, so the box is exactly the circle's.
    const int p = L.AddPart({Square(0, 0, 100), CirclePoints(50, 50, 20, 240)}, 0, 0);
    const auto hole = R12Entities(L, p, 1);
    ASSERT_EQ(hole.size(), 1u);
    EXPECT_EQ(hole[0].type, "CIRCLE");
    EXPECT_NEAR(hole[0].Get(40), 20, 1e-9);
    EXPECT_EQ(hole[0].colours[0], "     2");
    const auto outer = R12Entities(L, p, 0);
    EXPECT_EQ(CountType(outer, "LINE"), 4);
    EXPECT_EQ(CountType(outer, "ARC"), 0);
    EXPECT_EQ(outer[0].colours[0], "     7");
}

TEST(R12Writer, ShortRunBecomesOneChordAndOpenContoursHaveNoClosingLine)
{
    TLayoutSession L;
    // A square whose top edge starts with four segments of the arc point distance.
    auto c = NewContour();
    c->Add(0, 0);
    c->Add(10, 0);
    c->Add(10, 10);
    for (int i = 1; i <= 4; ++i)
        c->Add(10 - kApd * i, 10);
    c->Add(0, 10);
    const int p = L.AddPart({c}, 0, 0);
    const auto es = R12Entities(L, p, 0, false);
    EXPECT_EQ(CountType(es, "ARC"), 0);
    bool chord = false;
    for (const auto& e : es) {
        // No LINE ends at the first point again: the contour stays open.
        EXPECT_FALSE(e.Get(11) == 0 && e.Get(21) == 0);
        if (e.Get(10) == 10 && e.Get(20) == 10 && e.Get(11) == 10 - 4 * kApd && e.Get(21) == 10)
            chord = true;
    }
    EXPECT_TRUE(chord);
    const auto closed = R12Entities(L, p, 0, true);
    EXPECT_EQ(closed.size(), es.size() + 1);
}

TEST(R12Writer, StraightRunOfEqualSegmentsKeepsItsSegments)
{
    // Eight collinear segments of the arc point distance: a run without a circle through it.
    TLayoutSession L;
    auto c = NewContour();
    c->Add(0, 0);
    c->Add(10, 0);
    c->Add(10, 10);
    for (int i = 1; i <= 8; ++i)
        c->Add(10 - kApd * i, 10);
    c->Add(0, 10);
    const int p = L.AddPart({c}, 0, 0);
    const auto es = R12Entities(L, p, 0);
    EXPECT_EQ(CountType(es, "ARC"), 0);
    // Every point of the contour is still an end of a written LINE.
    for (const auto& pt : *L.session->partsContoursList[static_cast<size_t>(p)][0]) {
        bool found = false;
        for (const auto& e : es)
            if ((e.Get(10) == pt.X && e.Get(20) == pt.Y) || (e.Get(11) == pt.X && e.Get(21) == pt.Y))
                found = true;
        EXPECT_TRUE(found) << pt.X << " " << pt.Y;
    }
}

TEST(R12Writer, ArcsOfHolesAndConcaveBitesPassThroughTheirRuns)
{
    // Every ARC must contain the contour points of its run: the middle of each ARC lies on
    // the original contour within the sagitta of one arc point distance.
    TLayoutSession L;
    const PartsContoursList parts = LoadParts(FixtureDrawing());
    for (size_t i = 0; i < parts.size(); ++i)
        L.AddPart(parts[i], 50 + 200.0 * static_cast<double>(i), 50);
    for (int p = 0; p < L.session->AllLoadedPartsCount; ++p)
        for (int c = 0; c < static_cast<int>(L.session->partsContoursList[static_cast<size_t>(p)].size()); ++c) {
            const TContour& pts = *L.session->partsContoursList[static_cast<size_t>(p)][static_cast<size_t>(c)];
            for (const auto& e : R12Entities(L, p, c)) {
                if (e.type != "ARC")
                    continue;
                double a0 = e.Get(50), a1 = e.Get(51);
                while (a1 < a0)
                    a1 += 360;
                const double mid = (a0 + a1) / 2 * std::numbers::pi / 180;
                const TTocka m{e.Get(10) + e.Get(40) * std::cos(mid), e.Get(20) + e.Get(40) * std::sin(mid)};
                double best = 1e300;
                for (const auto& q : pts)
                    best = std::min(best, std::hypot(q.X - m.X, q.Y - m.Y));
                EXPECT_LT(best, kApd) << "part " << p << " contour " << c;
            }
        }
}

TEST(R12Writer, WrittenPartsTakeTheirCuttingOrderPosition)
{
    TLayoutSession L;
    L.AddFixtureParts();
    TTempFolder dir;
    ASSERT_TRUE(WriteLayoutDXFR12(*L.session, dir.File("r.dxf")));
    const auto& order = L.session->cuttOrderIndex;
    ASSERT_EQ(order.size(), 4u);
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(L.session->deletedPatternIndex[static_cast<size_t>(order[i])], static_cast<int>(i));
    EXPECT_EQ(L.session->itemsNestingCount, 4);
    const std::string text = ReadText(dir.File("r.dxf"));
    EXPECT_EQ(text.find("TABLES"), std::string::npos);
    for (const auto& e : Entities(text))
        EXPECT_EQ(e.layers, std::vector<std::string>{"Shapes"});
}

// ------------------------------------------------------------------ profile and tube layers

struct TProfileLayout {
    TLayoutSession L;
    TProfileLayout(bool tube)
    {
        TNestingSession& s = *L.session;
        s.NESTING_TYPE = "PROFILES";
        s.sheetWidth = 6000;
        s.sheetHeight = 300;
        s.sheetCamTubesNesting = tube;
        s.rectTubeNesting = tube;
        L.mirror->edKerfWidth = 2.0;
    }
};

TEST(TubeLayoutWriter, OuterContourIsALayoutFrameAndEveryRoundHoleACircle)
{
    TProfileLayout P(true);
    const int p = P.L.AddPart({Square(0, 0, 200), CirclePoints(50, 50, 0.4, 60), CirclePoints(150, 50, 10, 51)}, 10, 10);
    TTempFolder dir;
    ASSERT_FALSE(P.L.session->dxfProfileFileSavedWithDlg);
    ASSERT_TRUE(WriteProfilesLayoutDXFTubes(*P.L.session, dir.File("t.dxf")));
    // What the G-code command and the 3D button wait for, as after the profile writer.
    EXPECT_TRUE(P.L.session->dxfProfileFileSavedWithDlg);
    EXPECT_TRUE(P.L.session->show3DSimulator);
    EXPECT_TRUE(P.L.session->layoutBeamNestingPassed);
    const auto es = Entities(ReadText(dir.File("t.dxf")));
    // The 51-point hole (n = 50) is not tested as a circle here: 50 lines; the outer
    // square: 3 lines, for the writer does not close profile contours.
    EXPECT_EQ(CountType(es, "LINE"), 50 + 3);
    ASSERT_EQ(CountType(es, "CIRCLE"), 1);
    for (const auto& e : es) {
        if (e.type == "CIRCLE") {
            EXPECT_NEAR(e.Get(40), 0.4, 1e-9);
        } else if (e.Get(10) < 15 || e.Get(20) < 15) {
            // A segment of the outer contour.
            EXPECT_EQ(e.layers, std::vector<std::string>{"Layout frame"});
            EXPECT_EQ(e.colours, std::vector<std::string>{"     14"});
        }
    }
    EXPECT_EQ(P.L.session->deletedPatternIndex[static_cast<size_t>(p)], p);
    EXPECT_TRUE(P.L.reporter.Messages().empty());
}

TEST(ProfileLayoutWriter, LayersAndColoursFollowTheContourRoles)
{
    TProfileLayout P(false);
    TNestingSession& s = *P.L.session;
    const int p = P.L.AddPart({Square(0, 0, 200), Square(20, 20, 10), CirclePoints(100, 50, 11, 60),
                               CirclePoints(150, 50, 0.5, 60)},
                              10, 10);
    s.partsContoursListMarkerExportDXF[p][1] = true;
    s.partsContoursListStripExportDXF[p][1] = true;
    s.partsBOContoursListExportDXF[p][2] = true;
    TTempFolder dir;
    ASSERT_TRUE(WriteProfilesLayoutDXF(s, dir.File("p.dxf")));
    const auto es = Entities(ReadText(dir.File("p.dxf")));
    ASSERT_EQ(CountType(es, "CIRCLE"), 1); // the hole of diameter 1 is left out
    int outer = 0, marker = 0;
    for (const auto& e : es) {
        if (e.type == "CIRCLE") {
            EXPECT_EQ(e.layers, (std::vector<std::string>{"BO contours 22"}));
            EXPECT_EQ(e.colours, std::vector<std::string>{"     2"});
        } else if (e.layers.size() == 2 && e.layers[0] == "Layout frame") {
            ++outer;
            EXPECT_EQ(e.layers[1], "AK contours");
            EXPECT_EQ(e.colours, (std::vector<std::string>{"     2", "     14"}));
        } else {
            ++marker;
            EXPECT_EQ(e.layers, (std::vector<std::string>{"Markers", "Segments"}));
            EXPECT_EQ(e.colours, (std::vector<std::string>{"     5", "     14"}));
        }
    }
    EXPECT_EQ(outer, 3);
    EXPECT_EQ(marker, 3);
    EXPECT_TRUE(s.dxfProfileFileSavedWithDlg);
    EXPECT_TRUE(s.layoutBeamNestingPassed);
    EXPECT_EQ(s.deletedPatternIndex[static_cast<size_t>(p)], -1); // profile pieces stay
}

TEST(ProfileLayoutWriter, InitialCutOfTheFirstPieceIsLeftOutWhenSwitchedOff)
{
    TProfileLayout P(false);
    TNestingSession& s = *P.L.session;
    P.L.mirror->chckEnableCuttingLayer = true;
    P.L.mirror->chkInitalCut = false;
    P.L.mirror->chckFinalCut = true;
    for (double x : {10.0, 400.0}) {
        const int p = P.L.AddPart({Square(0, 0, 300), Points({{5, 0}, {5, 300}})}, x, 0);
        s.partsContoursListInitialCutLinesExportDXF[p][1] = true;
    }
    TTempFolder dir;
    ASSERT_TRUE(WriteProfilesLayoutDXF(s, dir.File("c.dxf")));
    int cuts = 0;
    for (const auto& e : Entities(ReadText(dir.File("c.dxf"))))
        if (!e.layers.empty() && e.layers[0] == "Initial cut") {
            ++cuts;
            EXPECT_GT(e.Get(10), 400);
        }
    EXPECT_EQ(cuts, 1);
    // The kerf width of 2 mm was read, so no zero-kerf message.
    EXPECT_FALSE(P.L.reporter.Contains("Kerf width = 0"));
}

TEST(ProfileLayoutWriter, ShapedPlasmaContoursGetTheirKerfToolPathsBeforeWriting)
{
    TProfileLayout P(false);
    P.L.mirror->chckShapedContours = true;
    P.L.mirror->chckSawBladePlasmaCutting = true;
    P.L.mirror->rgCutLayerTool = 1;
    const int p = P.L.AddPart({Square(0, 0, 200), Square(100, 50, 40)}, 10, 10);
    const TRectPoints hole = BoundingRectOfContour(*P.L.session->partsContoursList[static_cast<size_t>(p)][1]);
    TTempFolder dir;
    double halfKerf = -1;
    TProfileLayoutSteps steps;
    steps.kerfToolPaths = [&](TNestingSession&, double half) { halfKerf = half; };
    ASSERT_TRUE(WriteProfilesLayoutDXF(*P.L.session, dir.File("s.dxf"), nullptr, steps));
    EXPECT_DOUBLE_EQ(halfKerf, 1.0);
    // Without a step of its own the writer runs the kernel's kerf tool paths: the hole
    // shrinks by half the kerf width.
    TProfileLayout Q(false);
    Q.L.mirror->chckShapedContours = true;
    Q.L.mirror->chckSawBladePlasmaCutting = true;
    Q.L.mirror->rgCutLayerTool = 1;
    const int q = Q.L.AddPart({Square(0, 0, 200), Square(100, 50, 40)}, 10, 10);
    ASSERT_TRUE(WriteProfilesLayoutDXF(*Q.L.session, dir.File("k.dxf")));
    EXPECT_TRUE(Q.L.session->isPartListKerf);
    const TRectPoints shrunk = BoundingRectOfContour(*Q.L.session->partsContoursList[static_cast<size_t>(q)][1]);
    EXPECT_NEAR(shrunk.TopRight.X - shrunk.BottomLeft.X, hole.TopRight.X - hole.BottomLeft.X - 2.0, 0.05);
}

// The kerf tool paths follow the layout's parts: a layout holding a tube or a pipe (of the
// designer or a bent-plate NC1 record) takes its kerf on the cut lines instead, and the
// session's tube modes, left set by a tube deleted since, change nothing.
TEST(ProfileLayoutWriter, KerfToolPathsFollowThePartsNotTheTubeModes)
{
    struct TCase {
        const char* name;
        bool staleModes;
        TDesignerKind designer;
        const char* nc1TubeType;
        bool kerfToolPaths;
    };
    for (const TCase& c : {TCase{"Profile", false, TDesignerKind::None, "", true},
                           TCase{"ProfileWithTubeModesLeftSet", true, TDesignerKind::None, "", true},
                           TCase{"DesignerTube", false, TDesignerKind::RectTube, "", false},
                           TCase{"DesignerPipe", false, TDesignerKind::Pipe, "", false},
                           TCase{"BentPlatePipe", false, TDesignerKind::None, "Pipe", false}}) {
        SCOPED_TRACE(c.name);
        TProfileLayout P(false);
        P.L.mirror->chckShapedContours = true;
        P.L.mirror->chckSawBladePlasmaCutting = true;
        P.L.mirror->rgCutLayerTool = 1;
        TNestingSession& s = *P.L.session;
        const int p = P.L.AddPart({Square(0, 0, 200), Square(100, 50, 40)}, 10, 10);
        s.rectTubeNesting = s.pipeNesting = s.rotaryLayoutManualNested = s.tubePipeFrame = c.staleModes;
        s.designerParts[static_cast<size_t>(p)].kind = c.designer;
        if (*c.nc1TubeType) {
            auto record = std::make_shared<TProfileLayoutParameters>();
            record->tubeType = c.nc1TubeType;
            s.profilesLayoutsParameters.resize(static_cast<size_t>(p) + 1);
            s.profilesLayoutsParameters[static_cast<size_t>(p)] = record;
        }
        TTempFolder dir;
        int calls = 0;
        TProfileLayoutSteps steps;
        steps.kerfToolPaths = [&](TNestingSession&, double) { ++calls; };
        ASSERT_TRUE(WriteProfilesLayoutDXF(s, dir.File("s.dxf"), nullptr, steps));
        EXPECT_EQ(calls, c.kerfToolPaths ? 1 : 0);
    }
}

// Without a frame step of its own the writer gives placed I and U pieces their traced frames;
// a frame step of the caller replaces that.
// A frame's points, each within 1e-9.
void ExpectFramePoints(const TContour& frame, const std::vector<TTocka>& want)
{
    ASSERT_EQ(frame.Count(), static_cast<int>(want.size()));
    for (int i = 0; i < frame.Count(); ++i) {
        EXPECT_NEAR(frame[i].X, want[static_cast<size_t>(i)].X, 1e-9) << "point " << i;
        EXPECT_NEAR(frame[i].Y, want[static_cast<size_t>(i)].Y, 1e-9) << "point " << i;
    }
}

TEST(ProfileLayoutWriter, IAndUPiecesGetShapedFrames)
{
    for (const std::string type : {"I", "U"}) {
        for (bool ownStep : {false, true}) {
            TProfileLayout P(false);
            P.L.mirror->chckShapedContours = true;
            const int p = P.L.AddPart({Points({{0, 0}, {1000, 0}, {1000, 100}, {0, 100}, {0, 0}}),
                                       Points({{30, 0}, {40, 50}, {30, 100}}), Points({{970, 0}, {960, 50}, {970, 100}})},
                                      10, 10);
            TNestingSession& s = *P.L.session;
            s.profileTypesListExportDXF[static_cast<size_t>(p)] = type;
            s.uLT[static_cast<size_t>(p)][1] = true;
            s.uRT[static_cast<size_t>(p)][2] = true;
            int called = -1;
            TProfileLayoutSteps steps;
            if (ownStep) {
                steps.shapedFrameI = [&](TNestingSession&, int q) { called = q; };
                steps.shapedFrameU = steps.shapedFrameI;
            }
            TTempFolder dir;
            ASSERT_TRUE(WriteProfilesLayoutDXF(s, dir.File("f.dxf"), nullptr, steps));
            SCOPED_TRACE(type + (ownStep ? " own step" : ""));
            const TContour& frame = *s.partsContoursList[static_cast<size_t>(p)][0];
            if (ownStep) {
                EXPECT_EQ(called, p);
                EXPECT_EQ(frame.Count(), 5);
            } else {
                // From the end contours' outermost points (the piece lies at 10, 10), square
                // and across the bar as the frame was.
                ExpectFramePoints(frame, {{40, 10}, {980, 10}, {980, 110}, {40, 110}, {40, 10}});
            }
        }
    }
}

// Shaped plasma frames are as long as their pieces, so pieces closed up against one another
// would have two end cuts on one line: the writer keeps the torch's room between neighbouring
// frames, moving a piece and all after it along the bar, and keeps every piece on the bar (a
// contour over the bar's start moves the layout onto it). A layout that the room would take
// beyond the bar's end stays closed up.
TEST(ProfileLayoutWriter, ShapedPlasmaFramesKeepTheTorchRoomOnTheBar)
{
    struct TCase {
        const char* name;
        double barLength;
        double overStart; // how far the first piece's first cut reaches over the bar's start
        std::vector<double> framesFrom; // the frames' left ends after the writer
    };
    const double room = ShapedFrameTorchRoom;
    const TCase cases[] = {
        {"closed up", 6000, 0.0, {0, 300 + room, 600 + 2 * room}},
        {"over the bar's start", 6000, 0.5, {0.5, 300.5 + room, 600.5 + 2 * room}},
        {"no room before the bar's end", 905, 0.5, {0.5, 300.5, 600.5}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TProfileLayout P(false);
        TNestingSession& s = *P.L.session;
        s.sheetWidth = c.barLength;
        P.L.mirror->chckSawBladePlasmaCutting = true;
        P.L.mirror->chckEnableCuttingLayer = true;
        P.L.mirror->rgCutLayerTool = 1;
        P.L.mirror->chckShapedContours = true;
        for (int k = 0; k < 3; ++k) {
            // The frame, and a cut line at its left end (the first reaching over the start).
            const double reach = k == 0 ? c.overStart : 0.0;
            const int p = P.L.AddPart({Points({{0, 0}, {300, 0}, {300, 100}, {0, 100}, {0, 0}}),
                                       Points({{-reach, 10}, {-reach, 90}})},
                                      300.0 * k, 0);
            s.profileTypesListExportDXF[static_cast<size_t>(p)] = "I";
        }
        TProfileLayoutSteps steps;
        steps.kerfToolPaths = [](TNestingSession&, double) {};
        steps.shapedFrameI = [](TNestingSession&, int) {};
        TTempFolder dir;
        ASSERT_TRUE(WriteProfilesLayoutDXF(s, dir.File("f.dxf"), nullptr, steps));
        for (int p = 0; p < 3; ++p) {
            const TRectPoints frame = BoundingRectOfContour(*s.partsContoursList[static_cast<size_t>(p)][0]);
            EXPECT_NEAR(frame.BottomLeft.X, c.framesFrom[static_cast<size_t>(p)], 1e-9) << "piece " << p;
            EXPECT_NEAR(frame.TopRight.X - frame.BottomLeft.X, 300.0, 1e-9) << "piece " << p;
            EXPECT_GE(BoundingRectOfContour(*s.partsContoursList[static_cast<size_t>(p)][1]).BottomLeft.X, 0.0)
                << "piece " << p << " on the bar";
        }
    }
}

TEST(ProfileLayoutWriter, ZeroKerfIsReportedAndTheFileStillWritten)
{
    TProfileLayout P(false);
    P.L.mirror->edKerfWidth = 0;
    P.L.AddPart({Square(0, 0, 300)}, 10, 0);
    TTempFolder dir;
    EXPECT_TRUE(WriteProfilesLayoutDXF(*P.L.session, dir.File("k.dxf")));
    EXPECT_TRUE(P.L.reporter.Contains("Kerf width = 0, Offset cannot be created!"));
    EXPECT_TRUE(FileExists(dir.File("k.dxf")));
}

// The simulation window works from the writer's copy of the profile descriptions: each
// write of a "PROFILES" layout refills it; other layouts leave it alone.
TEST(ProfileLayoutWriter, RefillsTheSimulationListForProfileLayoutsOnly)
{
    TProfileLayout P(false);
    TNestingSession& s = *P.L.session;
    for (double x : {10.0, 400.0})
        P.L.AddPart({Square(0, 0, 300)}, x, 0);
    for (const char* mark : {"B-1", "B-2"}) {
        auto r = std::make_shared<TProfileLayoutParameters>();
        r->profileType = "I";
        r->profilePieceMarkCode = mark;
        r->profileLength = 300;
        r->profileFullLayoutHeight = 566;
        s.profilesLayoutsParameters.push_back(r);
    }
    simulation3d::TProfilesLayoutsParameters list(4);
    TProfileLayoutSteps steps;
    steps.simulationLayouts = &list;
    TTempFolder dir;
    for (const char* file : {"a.dxf", "b.dxf"}) {
        ASSERT_TRUE(WriteProfilesLayoutDXF(s, dir.File(file), nullptr, steps));
        ASSERT_EQ(list.size(), 2u) << file << ": the list is refilled, not appended to";
        EXPECT_EQ(list[0].profilePieceMarkCode, "B-1");
        EXPECT_EQ(list[1].profilePieceMarkCode, "B-2");
        EXPECT_EQ(list[1].profileLength, 300);
    }

    list.assign(3, {});
    s.NESTING_TYPE = "RECTANGULAR";
    WriteProfilesLayoutDXF(s, dir.File("c.dxf"), nullptr, steps);
    EXPECT_EQ(list.size(), 3u) << "a sheet layout leaves the simulation list alone";
}

TEST(ProfileLayoutWriter, NestingOrderFollowsTheLeftEdgeAndKeepsPartOrderForTies)
{
    TProfileLayout P(false);
    P.L.AddPart({Square(0, 0, 100)}, 2500, 0);
    P.L.AddPart({Square(0, 0, 100)}, 10, 0);
    P.L.AddPart({Square(0, 0, 100)}, 1200, 150);
    P.L.AddPart({Square(0, 0, 100)}, 1200, 0);
    BuildNestingOrderIndex(*P.L.session);
    EXPECT_EQ(P.L.session->nestingOrderIndex, (std::vector<int32_t>{1, 2, 3, 0}));
}

} // namespace

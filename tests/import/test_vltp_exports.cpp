// The library as the program binds it: dlopen libvltp.so and call its exports.
#include "DxfTestSupport.h"
#include "Nc1Fixture.h"
#include "import/VltpInterface.h"
#include "model/SettingsMirror.h"

#include <algorithm>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// Each test opens the library in SetUp and closes it in TearDown, so a pointer from Sym may be
// used only inside the test that fetched it. dlclose merely drops a reference, so a test should
// not rely on it to reset what the library holds.
class VltpLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves every undefined function when the library is opened, so a missing one
        // fails here with dlerror's text and not halfway through a test. RTLD_LOCAL keeps the
        // exports out of the global scope; they are reached through this handle.
        handle_ = dlopen(VLT_BIN_DIR "/libvltp.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
    }
    void TearDown() override
    {
        // TearDown runs even when the assertion in SetUp failed and the test body was skipped, so
        // the handle may still be null here.
        if (handle_ != nullptr)
            dlclose(handle_);
    }
    template <typename F>
    F* Sym(const char* name)
    {
        void* p = dlsym(handle_, name);
        // An ASSERT would need a void function, so a missing export is recorded here and null goes
        // back. The callers stop on it with their own ASSERT_TRUE before the first call.
        EXPECT_NE(p, nullptr) << name;
        return reinterpret_cast<F*>(p);
    }
    void* handle_ = nullptr;
};

std::vector<std::string> SquareWithMarker()
{
    vltp::test::TDxfText d;
    d.Header(4).BeginEntities();
    // The circle is written ahead of the square, yet the first test expects the marker flag at
    // contour 1 and none at contour 0: the expected contour order is not the order of the text.
    d.Circle(50, 50, 10, "MARKERS");
    d.LwPolyline({{1, 1}, {101, 1}, {101, 101}, {1, 101}}, true).EndEntities();
    return d.Lines();
}

TEST_F(VltpLibrary, LoadsAFileAndHandsOutPartsAndTables)
{
    auto setParams = Sym<decltype(VLTDLL_SetGeometryLoadingParameters)>("VLTDLL_SetGeometryLoadingParameters");
    auto setCounter = Sym<decltype(VLTDLL_SetPartsCounter)>("VLTDLL_SetPartsCounter");
    auto load = Sym<decltype(VLTDLL_LoadDXF)>("VLTDLL_LoadDXF");
    auto getParts = Sym<decltype(VLTDLL_GetPartsContoursList)>("VLTDLL_GetPartsContoursList");
    auto getMarkers = Sym<decltype(VLTDLL_GetPartsMarkersList)>("VLTDLL_GetPartsMarkersList");
    auto getStrips = Sym<decltype(VLTDLL_GetPartsStripsList)>("VLTDLL_GetPartsStripsList");
    auto shaped = Sym<decltype(VLTDLL_ShapedParts)>("VLTDLL_ShapedParts");
    auto corrupted = Sym<decltype(VLTDLL_GeometryCorruptedParts)>("VLTDLL_GeometryCorruptedParts");
    auto controlPoints = Sym<decltype(VLTDLL_GetLayoutsControlPoints)>("VLTDLL_GetLayoutsControlPoints");
    auto profileTypes = Sym<decltype(VLTDLL_GetProfileTypeList)>("VLTDLL_GetProfileTypeList");
    auto freeParts = Sym<decltype(VLTDLL_FreePartsContoursList)>("VLTDLL_FreePartsContoursList");
    ASSERT_TRUE(setParams && setCounter && load && getParts && getMarkers && getStrips && shaped && corrupted &&
                controlPoints && profileTypes && freeParts);

    TNestingSession session;
    session.DXF_PARSER_INSUNITS = 4;
    // "MARKERS" is the string the circle was written with, which is what lets the marker table
    // flag it. Nothing in the drawing carries "STRIPS", so the strips table must stay false for
    // the same contour.
    setParams(0.1, 0.0, 0.0, "MARKERS", "STRIPS");
    setCounter(&session, nullptr, 0, 0);
    ASSERT_TRUE(load({SquareWithMarker()}, {"plate.dxf"}));

    const PartsContoursList* parts = getParts();
    ASSERT_NE(parts, nullptr);
    ASSERT_EQ(parts->size(), 1u);
    ASSERT_EQ((*parts)[0].size(), 2u);
    // Taken before freeParts, because the pointer from getParts leads to the library's own list,
    // which is emptied below.
    const PartsContoursList shared = *parts; // the program's copy shares the contours

    auto markers = std::make_unique<ContourFlagTable>();
    auto again = std::make_unique<ContourFlagTable>();
    getMarkers(*markers);
    // A second read into another table must give the same answer, so reading the flags does not
    // use them up.
    getMarkers(*again);
    EXPECT_TRUE((*markers)[0][1]);
    EXPECT_FALSE((*markers)[0][0]);
    EXPECT_EQ(*markers, *again);
    // The table still holds true at [0][1] from the marker call. The false expected next shows
    // that the getter overwrites old contents and does not only add flags.
    getStrips(*again);
    EXPECT_FALSE((*again)[0][1]);

    TBoolPartTable flags{};
    shaped(flags);
    EXPECT_TRUE(std::none_of(flags.begin(), flags.end(), [](bool b) { return b; }));
    corrupted(flags);
    EXPECT_TRUE(std::none_of(flags.begin(), flags.end(), [](bool b) { return b; }));
    EXPECT_TRUE(controlPoints()->empty());
    auto types = std::make_unique<TProfileType>();
    profileTypes(*types);
    EXPECT_TRUE((*types)[0].empty());

    freeParts();
    // After the free the getter still returns a pointer that can be dereferenced, now to an empty
    // list.
    EXPECT_TRUE(getParts()->empty());
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_GT(shared[0][0]->Count(), 3); // still valid for the holder of the copy
}

TEST_F(VltpLibrary, MismatchedListsFailAndFreeTheSet)
{
    auto load = Sym<decltype(VLTDLL_LoadDXF)>("VLTDLL_LoadDXF");
    auto getParts = Sym<decltype(VLTDLL_GetPartsContoursList)>("VLTDLL_GetPartsContoursList");
    auto setCounter = Sym<decltype(VLTDLL_SetPartsCounter)>("VLTDLL_SetPartsCounter");
    auto diagnostics = Sym<decltype(VLTDLL_GetLoadDiagnostics)>("VLTDLL_GetLoadDiagnostics");
    ASSERT_TRUE(load && getParts && setCounter && diagnostics);
    TNestingSession session;
    session.DXF_PARSER_INSUNITS = 4;
    setCounter(&session, nullptr, 0, 0);
    ASSERT_TRUE(load({SquareWithMarker()}, {"a.dxf"}));
    // One text against two names. The call must return false and also drop the part that the
    // successful load just before it had left.
    EXPECT_FALSE(load({SquareWithMarker()}, {"a.dxf", "b.dxf"}));
    EXPECT_TRUE(getParts()->empty());
    std::vector<std::string> lines;
    diagnostics(lines);
    ASSERT_EQ(lines.size(), 1u);
}

TEST_F(VltpLibrary, EachPartOfADxfLoadNamesTheFileItCameFrom)
{
    auto load = Sym<decltype(VLTDLL_LoadDXF)>("VLTDLL_LoadDXF");
    auto getParts = Sym<decltype(VLTDLL_GetPartsContoursList)>("VLTDLL_GetPartsContoursList");
    auto setCounter = Sym<decltype(VLTDLL_SetPartsCounter)>("VLTDLL_SetPartsCounter");
    auto freeParts = Sym<decltype(VLTDLL_FreePartsContoursList)>("VLTDLL_FreePartsContoursList");
    auto partFiles = Sym<decltype(VLTDLL_GetPartFiles)>("VLTDLL_GetPartFiles");
    ASSERT_TRUE(load && getParts && setCounter && freeParts && partFiles);
    TNestingSession session;
    session.DXF_PARSER_INSUNITS = 4;
    setCounter(&session, nullptr, 0, 0);
    // Emptying the set first means that the parts counted below can come only from this load.
    freeParts();
    ASSERT_TRUE(load({SquareWithMarker(), SquareWithMarker()}, {"a.dxf", "b.dxf"}));
    const size_t parts = getParts()->size();
    // The number of parts per file is left open; what is fixed is one file number for each part.
    ASSERT_GE(parts, 2u);
    std::vector<int> files;
    partFiles(files);
    ASSERT_EQ(files.size(), parts);
    // File numbers count from 1 in the order of the call: the first part belongs to a.dxf (1), the
    // last to b.dxf (2).
    EXPECT_EQ(files.front(), 1);
    EXPECT_EQ(files.back(), 2);
    freeParts();
    // The vector goes in still filled from the call above, so the getter has to empty it and not
    // just leave it alone.
    partFiles(files);
    EXPECT_TRUE(files.empty());
}

TEST_F(VltpLibrary, Nc1LoadAppendsWithRolesAndARefusedFileIsNamedWhileTheOthersLoad)
{
    auto load = Sym<decltype(VLTDLL_LoadNC1)>("VLTDLL_LoadNC1");
    auto getParts = Sym<decltype(VLTDLL_GetPartsContoursList)>("VLTDLL_GetPartsContoursList");
    auto setCounter = Sym<decltype(VLTDLL_SetPartsCounter)>("VLTDLL_SetPartsCounter");
    auto freeParts = Sym<decltype(VLTDLL_FreePartsContoursList)>("VLTDLL_FreePartsContoursList");
    auto mainAk = Sym<decltype(VLTDLL_GetPartsMainAKContoursList)>("VLTDLL_GetPartsMainAKContoursList");
    auto types = Sym<decltype(VLTDLL_GetProfileTypeList)>("VLTDLL_GetProfileTypeList");
    auto diagnostics = Sym<decltype(VLTDLL_GetLoadDiagnostics)>("VLTDLL_GetLoadDiagnostics");
    ASSERT_TRUE(load && getParts && setCounter && freeParts && mainAk && types && diagnostics);
    TNestingSession session;
    setCounter(&session, nullptr, 0, 0);
    // One string per line of the NC1 text. Index 8 is the profile code "B" that the type table
    // must return, and the AK block repeats its first point to close the outline.
    const std::vector<std::string> plate = {
        "ST", "1", "D", "1", "P1", "S235", "1", "PL10", "B", "100.00", "10.00", "100.00", "10.00", "10.00", "0.00",
        "0", "0", "0", "0", "0", "AK", "v 0.00 0.00 0.00", "v 100.00 0.00 0.00", "v 100.00 100.00 0.00",
        "v 0.00 100.00 0.00", "v 0.00 0.00 0.00", "EN"};
    freeParts();
    ASSERT_TRUE(load({plate}, {"p.nc1"}));
    ASSERT_TRUE(load({plate}, {"p.nc1"})); // without a free in between: both calls' parts
    ASSERT_EQ(getParts()->size(), 2u);
    auto table = std::make_unique<ContourFlagTable>();
    mainAk(*table);
    // Row 1 is the part of the second call, so the role and type tables grow along with the parts
    // and keep the same index.
    EXPECT_TRUE((*table)[1][0]);
    auto t = std::make_unique<TProfileType>();
    types(*t);
    EXPECT_EQ((*t)[1], "B");

    auto broken = plate;
    broken[11] = "wide";
    // One refused file among good ones still gives true. When the only file is refused, as further
    // down, the result is false.
    EXPECT_TRUE(load({plate, broken, plate}, {"p.nc1", "q.nc1", "r.nc1"}));
    EXPECT_EQ(getParts()->size(), 4u); // the two of before, then files 1 and 3
    std::vector<std::string> lines;
    diagnostics(lines);
    ASSERT_EQ(lines.size(), 1u);
    // rfind from position 0 tests for a prefix, so the wording after the file and line numbers is
    // free to change.
    EXPECT_EQ(lines[0].rfind("file 2, line 12: ", 0), 0u) << lines[0];
    freeParts();
    EXPECT_FALSE(load({broken}, {"q.nc1"}));
    EXPECT_TRUE(getParts()->empty());
}

// One row per fixture. The roles string has a group per contour, separated by spaces, with "-" for
// a contour without a flag; "AV" is one contour with two roles. Every part of the file must match
// the same row.
struct TNc1ExportCase {
    const char* file;
    int parts;
    int contours;
    const char* roles; // S strip, F frame, A main outer, V face-v outer, I inner, H hole, C control point, M marker
    double maxX, maxY; // contour 0's box from (0, 0)
    double layoutHeight; // -1: no layout record
};
class VltpNc1Fixtures : public VltpLibrary, public ::testing::WithParamInterface<TNc1ExportCase> {};

TEST_P(VltpNc1Fixtures, GiveTheirPartsRolesAndLayoutRecordsThroughTheExports)
{
    const auto& c = GetParam();
    auto setParams = Sym<decltype(VLTDLL_SetGeometryLoadingParameters)>("VLTDLL_SetGeometryLoadingParameters");
    auto setCounter = Sym<decltype(VLTDLL_SetPartsCounter)>("VLTDLL_SetPartsCounter");
    auto load = Sym<decltype(VLTDLL_LoadNC1)>("VLTDLL_LoadNC1");
    auto getParts = Sym<decltype(VLTDLL_GetPartsContoursList)>("VLTDLL_GetPartsContoursList");
    auto freeParts = Sym<decltype(VLTDLL_FreePartsContoursList)>("VLTDLL_FreePartsContoursList");
    auto types = Sym<decltype(VLTDLL_GetProfileTypeList)>("VLTDLL_GetProfileTypeList");
    ASSERT_TRUE(setParams && setCounter && load && getParts && freeParts && types);
    using TGetter = void(ContourFlagTable&);
    // The order here fixes the order of letters within a group: H stands before C, so a contour
    // with both reads "HC". Reordering the entries would break the expected strings.
    const std::pair<char, const char*> getters[] = {
        {'S', "VLTDLL_GetPartsStripsList"},       {'F', "VLTDLL_GetPartsLayoutFrameList"},
        {'A', "VLTDLL_GetPartsMainAKContoursList"}, {'V', "VLTDLL_GetPartsAKVContoursList"},
        {'I', "VLTDLL_GetPartsIKContoursList"},   {'H', "VLTDLL_GetPartsBOHolesContoursList"},
        {'C', "VLTDLL_GetPartsBOControlPointsList"}, {'M', "VLTDLL_GetPartsMarkersList"}};

    auto session = std::make_unique<TNestingSession>();
    TSettingsMirror mirror;
    mirror.FEnablePartQuantity = true;
    // NC1 loads append, so parts left from before would spoil the part count and the indices.
    freeParts();
    setParams(0.5, 0.0, 0.0, "MARKERS", "STRIPS");
    setCounter(session.get(), &mirror, 0, 0);
    ASSERT_TRUE(load({ReadNc1FixtureLines(c.file)}, {c.file}));
    const PartsContoursList parts = *getParts();
    ASSERT_EQ(static_cast<int>(parts.size()), c.parts);
    std::vector<std::unique_ptr<ContourFlagTable>> tables;
    // tables[g] belongs to getters[g]; the role loop below relies on this pairing to find the
    // letter.
    for (const auto& g : getters) {
        tables.push_back(std::make_unique<ContourFlagTable>());
        auto get = Sym<TGetter>(g.second);
        ASSERT_TRUE(get);
        get(*tables.back());
    }
    auto t = std::make_unique<TProfileType>();
    types(*t);
    for (int p = 0; p < c.parts; ++p) {
        const auto& part = parts[static_cast<size_t>(p)];
        ASSERT_EQ(static_cast<int>(part.size()), c.contours);
        double maxX = -1e300, maxY = -1e300;
        for (const auto& q : *part[0])
            maxX = std::max(maxX, q.X), maxY = std::max(maxY, q.Y);
        EXPECT_NEAR(maxX, c.maxX, 1e-9);
        EXPECT_NEAR(maxY, c.maxY, 1e-9);
        // For the pipe fixture, contour 0 is flagged as strip and frame and gives "SF", contours 1
        // and 2 add " M" each, and contour 6 has no flag and adds " -".
        std::string roles;
        for (int k = 0; k < c.contours; ++k) {
            std::string r;
            for (size_t g = 0; g < tables.size(); ++g)
                if ((*tables[g])[static_cast<size_t>(p)][static_cast<size_t>(k)])
                    r += getters[g].first;
            roles += (k ? " " : "") + (r.empty() ? std::string("-") : r);
        }
        EXPECT_EQ(roles, c.roles);
        // The records are read from the session passed to setCounter, not through an export.
        const auto& layouts = session->profilesLayoutsParameters;
        // Only a negative height means no record, which may show as a list that is too short or as
        // an empty entry. The plate row's 0 still demands a record, with height 0.
        if (c.layoutHeight < 0.0) {
            EXPECT_TRUE(static_cast<size_t>(p) >= layouts.size() || !layouts[static_cast<size_t>(p)]);
        } else {
            ASSERT_LT(static_cast<size_t>(p), layouts.size());
            ASSERT_TRUE(layouts[static_cast<size_t>(p)]);
            EXPECT_NEAR(layouts[static_cast<size_t>(p)]->profileFullLayoutHeight, c.layoutHeight, 1e-9);
            EXPECT_EQ(layouts[static_cast<size_t>(p)]->profileType, (*t)[static_cast<size_t>(p)]);
        }
    }
    freeParts();
}

// The file names contain dots, which GoogleTest does not accept in a parameter name, so
// FixtureTestName supplies the suffix of each test.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, VltpNc1Fixtures,
    ::testing::Values(
        TNc1ExportCase{"i_beam_holes_slot_marks.nc1", 2, 18, "SF M M M M S S S A AV H H H A H HC HC HC", 1000, 566, 566},
        TNc1ExportCase{"u_channel_rounded_corner_notch.nc1", 1, 13, "SF M M S S S A AV H A HC HC HC", 800, 422, 422},
        TNc1ExportCase{"rect_tube_m.nc1", 1, 14, "SF M M S S S A AV H A HC HC HC HC", 600, 284, 284},
        TNc1ExportCase{"pipe_ru.nc1", 1, 14, "SF M M S S S - AV H H HC HC HC HC", 400, 225.2, 225.2},
        TNc1ExportCase{"plate_inner_contour_holes.nc1", 1, 8, "AV I H H M M M M", 300, 200, 0}),
    [](const auto& info) { return FixtureTestName(info.param.file); });

} // namespace

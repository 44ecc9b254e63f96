// The library as the program binds it: dlopen libvltp.so and call its exports.
#include "DxfTestSupport.h"
#include "import/VltpInterface.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

class VltpLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        handle_ = dlopen(VLT_BIN_DIR "/libvltp.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
    }
    void TearDown() override
    {
        if (handle_ != nullptr)
            dlclose(handle_);
    }
    template <typename F>
    F* Sym(const char* name)
    {
        void* p = dlsym(handle_, name);
        EXPECT_NE(p, nullptr) << name;
        return reinterpret_cast<F*>(p);
    }
    void* handle_ = nullptr;
};

std::vector<std::string> SquareWithMarker()
{
    vltp::test::TDxfText d;
    d.Header(4).BeginEntities();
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
    setParams(0.1, 0.0, 0.0, "MARKERS", "STRIPS");
    setCounter(&session, nullptr, 0, 0);
    ASSERT_TRUE(load({SquareWithMarker()}, {"plate.dxf"}));

    const PartsContoursList* parts = getParts();
    ASSERT_NE(parts, nullptr);
    ASSERT_EQ(parts->size(), 1u);
    ASSERT_EQ((*parts)[0].size(), 2u);
    const PartsContoursList shared = *parts; // the program's copy shares the contours

    auto markers = std::make_unique<ContourFlagTable>();
    auto again = std::make_unique<ContourFlagTable>();
    getMarkers(*markers);
    getMarkers(*again);
    EXPECT_TRUE((*markers)[0][1]);
    EXPECT_FALSE((*markers)[0][0]);
    EXPECT_EQ(*markers, *again);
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
    EXPECT_FALSE(load({SquareWithMarker()}, {"a.dxf", "b.dxf"}));
    EXPECT_TRUE(getParts()->empty());
    std::vector<std::string> lines;
    diagnostics(lines);
    ASSERT_EQ(lines.size(), 1u);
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
    EXPECT_TRUE((*table)[1][0]);
    auto t = std::make_unique<TProfileType>();
    types(*t);
    EXPECT_EQ((*t)[1], "B");

    auto broken = plate;
    broken[11] = "wide";
    EXPECT_TRUE(load({plate, broken, plate}, {"p.nc1", "q.nc1", "r.nc1"}));
    EXPECT_EQ(getParts()->size(), 4u); // the two of before, then files 1 and 3
    std::vector<std::string> lines;
    diagnostics(lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("file 2, line 12: ", 0), 0u) << lines[0];
    freeParts();
    EXPECT_FALSE(load({broken}, {"q.nc1"}));
    EXPECT_TRUE(getParts()->empty());
}

} // namespace

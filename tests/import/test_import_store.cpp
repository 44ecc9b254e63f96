// The library's result store and its parameter functions.
#include "import/VeltropDXFParser.h"

#include "DxfTestSupport.h"
#include "Nc1TestSupport.h"
#include "model/NestingSession.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

using namespace vltp;

namespace {

// Taking copies the flags to the caller's table and clears them in the store. The same table is
// passed twice, so the second call must also overwrite the true left there by the first.
TEST(ImportStore, ShapedAndCorruptedFlagsAreHandedOutOnce)
{
    auto store = std::make_unique<TImportStore>();
    store->shaped[3] = true;
    store->geometryCorrupted[7] = true;
    TBoolPartTable out{};
    TakeShapedParts(*store, out);
    EXPECT_TRUE(out[3]);
    TakeShapedParts(*store, out);
    EXPECT_FALSE(out[3]);
    TakeGeometryCorruptedParts(*store, out);
    EXPECT_TRUE(out[7]);
    TakeGeometryCorruptedParts(*store, out);
    EXPECT_FALSE(out[7]);
}

TEST(ImportStore, FreeEmptiesTheSetButCopiesKeepTheirContours)
{
    auto store = std::make_unique<TImportStore>();
    store->parts.resize(2);
    store->parts[0].push_back(std::make_shared<TContour>(std::vector<TTocka>{{1, 1}, {2, 2}, {3, 1}}));
    // The copy holds shared pointers to the same contours, not new contours. Freeing the store
    // drops its own references, and the contour with its three points lives on through the copy.
    const PartsContoursList copy = store->parts;
    store->FreeLoadedPartsContours();
    EXPECT_TRUE(store->parts.empty());
    ASSERT_EQ(copy[0].size(), 1u);
    EXPECT_EQ(copy[0][0]->Count(), 3);
}

TEST(ImportStore, ParametersAndSessionReachTheReaderEnvironment)
{
    auto store = std::make_unique<TImportStore>();
    // The flag is set beforehand to show that setting the parameters also resets it, so an earlier
    // "apply to all" answer does not carry over.
    store->ApplyUnitToAllFiles = true;
    SetGeometryLoadingParameters(*store, 0.25, 9.0, 0.3, "MARK", "STRIP");
    EXPECT_FALSE(store->ApplyUnitToAllFiles);
    EXPECT_EQ(store->ArcPointsDistance, 0.25);
    EXPECT_EQ(store->GeometryTolerance, 0.3);
    EXPECT_EQ(store->MarkersLayer, "MARK");
    EXPECT_EQ(store->StripsLayer, "STRIP");

    TNestingSession session;
    session.NESTING_TYPE = "PROFILES";
    session.DXF_PARSER_INSUNITS = 1;
    THeadlessImportDialogs dialogs;
    store->Dialogs = &dialogs;
    // The store remembers the session, from which DxfEnvironmentOf then reads the nesting type and
    // the units; the dialogs come from the store itself. The settings mirror may be null here.
    SetPartsCounter(*store, &session, nullptr, 12, 1);
    EXPECT_EQ(store->PartCount, 12);
    EXPECT_EQ(store->SplineType, 1);
    const TDxfEnvironment env = DxfEnvironmentOf(*store);
    EXPECT_EQ(env.nestingType, "PROFILES");
    EXPECT_EQ(env.insUnits, 1);
    EXPECT_EQ(env.dialogs, &dialogs);
}

TEST(ImportStore, LoadClearsRoleTablesAndProfileTypes)
{
    auto store = std::make_unique<TImportStore>();
    store->RoleRows(TRole::Strips, 2)[1][2] = true;
    store->profileTypes[5] = "I";
    // Even a load with no files clears what an earlier load left, so the clearing does not depend
    // on anything being read.
    LoadDXF(*store, {}, {});
    EXPECT_FALSE(store->Role(TRole::Strips)[1][2]);
    EXPECT_TRUE(store->profileTypes[5].empty());
}

TEST(ImportStore, ClearEmptiesTheRowsInUseOfEveryTable)
{
    auto store = std::make_unique<TImportStore>();
    EXPECT_EQ(store->RoleRowsInUse(), 0u);
    // RoleRows returns the table for writing and notes how many rows the caller will use; writing
    // to row 1 therefore needs a count of 2. The mark is shared by all roles and grows to the
    // highest count asked for. Clearing relies on it, so a flag written above the mark could stay
    // behind.
    store->RoleRows(TRole::Strips, 2)[1][2] = true;
    EXPECT_EQ(store->RoleRowsInUse(), 2u);
    store->RoleRows(TRole::Markers, 1)[0][0] = true; // a lower bound keeps the higher mark
    EXPECT_EQ(store->RoleRowsInUse(), 2u);
    store->RoleRows(TRole::HolesWarning, 1'000'000)[MAX_PARTS - 1][MAX_CONTOURS - 1] = true;
    EXPECT_EQ(store->RoleRowsInUse(), static_cast<size_t>(MAX_PARTS)); // bounded by the tables
    // Flags were set in three different tables, one of them in the very last cell, and a single
    // call must clear them all and bring the mark back to 0.
    store->ClearRoleTables();
    EXPECT_EQ(store->RoleRowsInUse(), 0u);
    EXPECT_FALSE(store->Role(TRole::Strips)[1][2]);
    EXPECT_FALSE(store->Role(TRole::Markers)[0][0]);
    EXPECT_FALSE(store->Role(TRole::HolesWarning)[MAX_PARTS - 1][MAX_CONTOURS - 1]);
}

// ---- Loads one after another in one store ----

// One load into a store, by either reader.
using TLoadInto = std::function<bool(TImportStore&)>;

// Returns a load that can be run several times, as it owns a copy of the file lines. Dialogs and
// environment are made anew in each run, so the store passed in is what can carry state from one
// run to the next.
TLoadInto DxfLoad(std::vector<std::vector<std::string>> files)
{
    return [files](TImportStore& store) {
        test::TScriptedDialogs dialogs;
        TDxfEnvironment env;
        env.insUnits = 4;
        env.dialogs = &dialogs;
        store.ArcPointsDistance = 0.5;
        store.MarkersLayer = "MARKERS";
        return LoadDxfFiles(store, env, files, std::vector<std::string>(files.size(), "d.dxf"));
    };
}

// The NC1 counterpart of DxfLoad. The fixture names serve both to find the lines and as the file
// names given to the reader. The reporter and the layouts are locals that env points to, so they
// last for one load.
TLoadInto Nc1Load(std::vector<std::string> fixtures, bool fullLayout)
{
    return [fixtures, fullLayout](TImportStore& store) {
        std::vector<std::vector<std::string>> files;
        for (const auto& f : fixtures)
            files.push_back(ReadNc1FixtureLines(f));
        TRecordingReporter reporter;
        TProfilesLayoutsParameters layouts;
        TNc1Environment env;
        env.reporter = &reporter;
        env.layouts = &layouts;
        env.fullLayout = fullLayout;
        env.enablePartQuantity = true;
        store.ArcPointsDistance = 0.5;
        return LoadNc1Files(store, env, files, fixtures);
    };
}

// Squares side by side, each with a marker circle inside (a marker row per part).
std::vector<std::string> MarkedSquares(int n)
{
    test::TDxfText d;
    d.Header(4).BeginEntities();
    for (int i = 0; i < n; ++i) {
        // Squares with a side of 50 start every 60, leaving gaps of 10: the first spans 1 to 51,
        // the second 61 to 111. The circle at (x + 25, 26) is in the middle of its square.
        const double x = 1.0 + 60.0 * i;
        d.LwPolyline({{x, 1}, {x + 50, 1}, {x + 50, 51}, {x, 51}}, true);
        d.Circle(x + 25, 26, 5, "MARKERS");
    }
    d.EndEntities();
    return d.Lines();
}

// Returns MAX_PARTS if no table has a flag at or above row from. The tables are searched one by
// one, so with flags in several of them the row found need not be the lowest; the callers just
// compare with MAX_PARTS.
size_t FirstNonClearRow(const TImportStore& store, size_t from)
{
    for (int r = 0; r < kRoleCount; ++r)
        for (size_t p = from; p < static_cast<size_t>(MAX_PARTS); ++p)
            for (const bool flag : store.Role(static_cast<TRole>(r))[p])
                if (flag)
                    return p;
    return static_cast<size_t>(MAX_PARTS);
}

struct TSequenceCase {
    const char* name;
    TLoadInto first;  // a large load
    TLoadInto second; // a small one after it
};
class LoadAfterLoad : public ::testing::TestWithParam<TSequenceCase> {};

// The clear of the rows in use leaves the second load's tables exactly those of the same
// load into a fresh store, and no load leaves a flag above the rows it noted.
TEST_P(LoadAfterLoad, GivesTheRoleTablesOfAFreshStore)
{
    // The first load leaves many flags, the second runs in the same store, and a fresh store
    // running the same second load gives the expected tables.
    const auto& c = GetParam();
    auto reused = std::make_unique<TImportStore>();
    ASSERT_TRUE(c.first(*reused));
    // A first load that used no rows would leave nothing to clear, and the comparison would be
    // empty.
    EXPECT_GT(reused->RoleRowsInUse(), 0u);
    EXPECT_EQ(FirstNonClearRow(*reused, reused->RoleRowsInUse()), static_cast<size_t>(MAX_PARTS));
    reused->FreeLoadedPartsContours();
    // The result is kept instead of asserted, because one case has a second load that may be
    // refused. What counts is that the fresh store gives the same answer.
    const bool reusedOk = c.second(*reused);
    EXPECT_EQ(FirstNonClearRow(*reused, reused->RoleRowsInUse()), static_cast<size_t>(MAX_PARTS));

    auto fresh = std::make_unique<TImportStore>();
    ASSERT_EQ(c.second(*fresh), reusedOk);
    ASSERT_EQ(fresh->parts.size(), reused->parts.size());
    // Whole tables are compared, including rows beyond the parts of the second load, where old
    // flags would otherwise go unnoticed.
    for (int r = 0; r < kRoleCount; ++r)
        EXPECT_EQ(std::memcmp(&fresh->Role(static_cast<TRole>(r)), &reused->Role(static_cast<TRole>(r)),
                              sizeof(ContourFlagTable)),
                  0)
            << "role table " << r;
}

// Several profile kinds in one load, so that flags of different roles are set before the smaller
// load follows. Nc1Load copies the list.
const std::vector<std::string> kNc1Profiles = {"i_beam_holes_slot_marks.nc1", "i_beam_full_perimeter.nc1",
                                               "u_channel_full_perimeter.nc1", "rect_tube_m.nc1", "pipe_ru.nc1",
                                               "plate_frame_holes.nc1", "plate_inner_contour_holes.nc1"};

// The pairs cover both readers in either order, each time a large load before a small one: after
// 40 squares, a load of 2 would show marker flags in later rows if they were not cleared. The last
// case has text where a coordinate is expected, so clearing is also checked when reading breaks
// off.
INSTANTIATE_TEST_SUITE_P(
    ImportStore, LoadAfterLoad,
    ::testing::Values(TSequenceCase{"DxfAfterDxf", DxfLoad({MarkedSquares(40)}), DxfLoad({MarkedSquares(2)})},
                      TSequenceCase{"DxfAfterNc1", Nc1Load(kNc1Profiles, true), DxfLoad({MarkedSquares(1)})},
                      TSequenceCase{"Nc1AfterNc1", Nc1Load(kNc1Profiles, true),
                                    Nc1Load({"plate_round_holes.nc1"}, false)},
                      TSequenceCase{"Nc1AfterDxf", DxfLoad({MarkedSquares(40)}),
                                    Nc1Load({"i_beam_holes_slot_marks.nc1"}, false)},
                      TSequenceCase{"RefusedDxfAfterNc1", Nc1Load(kNc1Profiles, true),
                                    DxfLoad({SplitDxfLines("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nabc\n")})}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

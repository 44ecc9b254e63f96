// The library's result store and its parameter functions.
#include "import/VeltropDXFParser.h"

#include "model/NestingSession.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vltp;

namespace {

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
    const PartsContoursList copy = store->parts;
    store->FreeLoadedPartsContours();
    EXPECT_TRUE(store->parts.empty());
    ASSERT_EQ(copy[0].size(), 1u);
    EXPECT_EQ(copy[0][0]->Count(), 3);
}

TEST(ImportStore, ParametersAndSessionReachTheReaderEnvironment)
{
    auto store = std::make_unique<TImportStore>();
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
    store->Role(TRole::Strips)[1][2] = true;
    store->profileTypes[5] = "I";
    LoadDXF(*store, {}, {});
    EXPECT_FALSE(store->Role(TRole::Strips)[1][2]);
    EXPECT_TRUE(store->profileTypes[5].empty());
}

} // namespace

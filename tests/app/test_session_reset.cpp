// The session's reset: every table back to its empty state, the limits and the part
// records' classification kept, and the settings mirror's rules.
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

// A session with a few parts and every kind of table marked.
std::unique_ptr<TNestingSession> DirtySession()
{
    auto s = std::make_unique<TNestingSession>();
    for (int p = 0; p < 3; ++p) {
        // Three points make an open triangle; the closing point is not added. Each pass pushes
        // this part into four lists and adds one -1 to deletedPatternIndex, so those five
        // containers all hold three entries, matching AllLoadedPartsCount.
        TPartContours part{NewContour()};
        part[0]->Add(0, 0);
        part[0]->Add(10, 0);
        part[0]->Add(10, 10);
        s->partsContoursList.push_back(part);
        s->PartsContoursListKERF_CHECK.push_back(part);
        s->partsContoursListCOPY.push_back(part);
        s->listVertexPoints.push_back(part);
        s->deletedPatternIndex.push_back(-1);
    }
    s->AllLoadedPartsCount = 3;
    s->CurrIndex = 2;
    s->CurrFunction = "Move";
    // Cell [1][5] is the probe: EmptiesEveryTableAndSet reads the same cell in each table after
    // the reset, so the two places have to change together.
    for (ContourFlagTable* t : s->AllContourRoleTables())
        (*t)[1][5] = true;
    // Slots 7, 4 and 9, used here and just below, fall between the sampled indices 0 and 199 of
    // the later loop. That is why the test reads them again by number.
    s->quantityPatternIndex[7].itemsDuplicates[3] = 42;
    s->quantityPatternIndex[7].itemDuplicatesCount = 5;
    s->quantityPatternIndex[7].rectLinesLength = 12.5;
    s->tockeIntersectCheck[4] = TTocka{3, 4};
    s->reducedPatternsIndex[9] = 9;
    s->removedDuplicatePointsPatternsIndex[9] = 9;
    s->nestedItems[1] = s->nestedItemsNF[1] = true;
    s->overlapedPatternIndex[2] = s->outOfSheetPatternIndex[2] = true;
    s->rotationAngleIndex[2] = 90;
    s->rotationAngleIndexNF[2] = 45;
    s->profileTypesListExportDXF[0] = "I";
    s->newProfileTypesList[0] = "U";
    s->geometryCorruptedParts[0] = true;
    // Record 1 mixes two kinds of fields. The file name, translation, rotation, mirror flag and
    // table number must be cleared by the reset, while itemID, the shape flags and
    // nestingTryCounter must survive it.
    TPatternDXFParameters& r = s->partsContoursListDXFParams[1];
    r.itemID = 17;
    r.FileName = "a.dxf";
    r.translationX = 5;
    r.rotationAngle = 30;
    r.canBeMirrored = true;
    r.tableID = 3;
    r.Rectangular = r.Concave = r.Circle = r.IsSmallPart = r.isSpline = true;
    r.nestingTryCounter = 4;
    // These two entries must outlive the reset, unlike the tables marked above.
    s->focusedPartsList[5] = true;
    s->itemFolderPath[5] = "/parts";
    // The scalars from here on differ from their values after a reset, for example exportFormat 7
    // against 2 and sheetQuantity 4 against 1, so a field the reset skipped would fail its check.
    s->kojiNesting = "VLT1";
    s->AllThreadsClosed = true;
    s->FNestingStoppedByUser = true;
    s->exportFormat = 7;
    s->sheetQuantity = 4;
    s->currTableID = 2;
    s->overlapedPartIndex = 3;
    s->toolPathsAdded = true;
    s->layoutShapedConotursCreated = true;
    s->cuttOrderIndex = {1, 2};
    s->fileNames = {"a.dxf"};
    s->tockeKerfCheck.resize(3);
    return s;
}

} // namespace

TEST(SessionReset, EmptiesEveryTableAndSet)
{
    auto s = DirtySession();
    TRecordingReporter reporter;
    s->reporter = &reporter;
    s->ResetNestingSession();

    // A release step that fails is reported rather than thrown, so a count of zero shows that no
    // group broke off early.
    EXPECT_EQ(reporter.Count(), 0u);
    EXPECT_EQ(s->AllLoadedPartsCount, 0);
    EXPECT_TRUE(s->partsContoursList.empty());
    EXPECT_TRUE(s->PartsContoursListKERF_CHECK.empty());
    EXPECT_TRUE(s->partsContoursListCOPY.empty());
    EXPECT_TRUE(s->listVertexPoints.empty());
    EXPECT_TRUE(s->partsContoursListVERTICES.empty());
    EXPECT_TRUE(s->deletedPatternIndex.empty());
    // An empty vector may still hold its storage, since clear() leaves the capacity alone. Zero
    // capacity shows that the memory was given back too.
    EXPECT_EQ(s->deletedPatternIndex.capacity(), 0u);
    EXPECT_TRUE(s->cuttOrderIndex.empty());
    EXPECT_TRUE(s->fileNames.empty());
    EXPECT_TRUE(s->tockeKerfCheck.empty());
    EXPECT_EQ(s->CurrIndex, -1);
    EXPECT_EQ(s->CurrFunction, "Select");
    EXPECT_EQ(s->kojiNesting, "MANUAL");
    EXPECT_FALSE(s->AllThreadsClosed);
    EXPECT_FALSE(s->FNestingStoppedByUser);
    EXPECT_EQ(s->exportFormat, 2);
    EXPECT_EQ(s->sheetQuantity, 1);
    EXPECT_EQ(s->currTableID, 0);
    EXPECT_EQ(s->overlapedPartIndex, -1);
    EXPECT_FALSE(s->toolPathsAdded);
    EXPECT_FALSE(s->layoutShapedConotursCreated);
    EXPECT_DOUBLE_EQ(s->PartRotationAngle, 1.0);
    EXPECT_DOUBLE_EQ(s->ScrapRotationAngle, 0.2);

    const auto tables = s->AllContourRoleTables();
    // The loop below proves something only for tables that are in the list, so the count is pinned
    // first. Adding or dropping a role table means changing this number.
    ASSERT_EQ(tables.size(), 36u);
    for (ContourFlagTable* t : tables)
        EXPECT_FALSE((*t)[1][5]);
    EXPECT_FALSE(s->uLT[1][5]);
    EXPECT_FALSE(s->partsContoursListMarkerExportDXF[1][5]);

    // The stride samples indices 0, 199, 398 and so on instead of walking the whole range. Index 0
    // also covers the profile types and the corrupted flag that DirtySession set there.
    for (int i = 0; i < MAX_PARTS; i += 199) {
        const TQuantityItems& q = s->quantityPatternIndex[i];
        EXPECT_EQ(q.itemDuplicatesCount, -1);
        EXPECT_EQ(q.currentNestedIndex, -1);
        EXPECT_DOUBLE_EQ(q.rectLinesLength, -1.0);
        EXPECT_EQ(q.areaSubitems, -1);
        EXPECT_EQ(s->tockeIntersectCheck[i], NoPoint);
        EXPECT_EQ(s->reducedPatternsIndex[i], -1);
        EXPECT_EQ(s->removedDuplicatePointsPatternsIndex[i], -1);
        EXPECT_FALSE(s->nestedItems[i]);
        EXPECT_FALSE(s->nestedItemsNF[i]);
        EXPECT_FALSE(s->overlapedPatternIndex[i]);
        EXPECT_FALSE(s->outOfSheetPatternIndex[i]);
        EXPECT_EQ(s->rotationAngleIndex[i], 0.0);
        EXPECT_EQ(s->rotationAngleIndexNF[i], 0.0);
        EXPECT_TRUE(s->profileTypesListExportDXF[i].empty());
        EXPECT_TRUE(s->newProfileTypesList[i].empty());
        EXPECT_FALSE(s->geometryCorruptedParts[i]);
    }
    // DirtySession stored 42 here, so -1 shows that the reset reaches the inner array of a slot as
    // well as its counters.
    EXPECT_EQ(s->quantityPatternIndex[7].itemsDuplicates[3], -1);
    EXPECT_EQ(s->tockeIntersectCheck[4], NoPoint);
    EXPECT_EQ(s->reducedPatternsIndex[9], -1);
}

TEST(SessionReset, PartRecordKeepsItsClassificationAndUntouchedTables)
{
    auto s = DirtySession();
    s->ResetNestingSession();
    const TPatternDXFParameters& r = s->partsContoursListDXFParams[1];
    EXPECT_TRUE(r.FileName.empty());
    EXPECT_EQ(r.translationX, 0.0);
    EXPECT_EQ(r.rotationAngle, 0.0);
    EXPECT_FALSE(r.canBeMirrored);
    EXPECT_EQ(r.tableID, 0);
    EXPECT_EQ(r.itemID, 17);
    EXPECT_TRUE(r.Rectangular && r.Concave && r.Circle && r.IsSmallPart && r.isSpline);
    EXPECT_EQ(r.nestingTryCounter, 4);
    // Selection and folders are not part of the reset.
    EXPECT_TRUE(s->focusedPartsList[5]);
    EXPECT_EQ(s->itemFolderPath[5], "/parts");
}

TEST(SessionReset, EmptySessionResetsSilently)
{
    TNestingSession s; // the large tables live on the heap: a stack session is fine
    TRecordingReporter reporter;
    s.reporter = &reporter;
    s.ResetNestingSession();
    // The second call runs on lists that are already released and must stay just as silent, so a
    // reset may be repeated.
    s.ResetNestingSession();
    EXPECT_EQ(reporter.Count(), 0u);
    EXPECT_EQ(s.AllLoadedPartsCount, 0);
    EXPECT_EQ(s.tockeIntersectCheck[1999], NoPoint);
    // Index 1999 in both dimensions checks the far end of the nested table, which a fill that
    // stopped early would miss.
    EXPECT_EQ(s.quantityPatternIndex[1999].itemsDuplicates[1999], -1);
}

TEST(SessionReset, MirrorFlagFollowsTheInverseSetting)
{
    for (bool inverse : {false, true}) {
        auto s = DirtySession();
        s->canItemsInverse = inverse;
        // Every flag starts as the opposite of the expected value, so a reset that left the table
        // untouched would fail in both passes.
        s->reflectionPatternIndex.fill(!inverse);
        s->ResetNestingSession();
        for (int i = 0; i < MAX_PARTS; i += 111)
            EXPECT_EQ(s->reflectionPatternIndex[i], inverse) << "part " << i;
    }
}

// One row of the table below: the settings before the reset and the state expected after it.
// beamLayout is an expected result only, while inverseBefore and inverseBox are the inverse
// checkbox before and after.
struct TProfileCase {
    const char* name;
    bool profileOnly;
    std::string nestingBefore;
    std::string nestingAfter;
    bool beamLayout;
    bool inverseBefore;
    bool inverseBox;
};

class SessionResetProfileMode : public ::testing::TestWithParam<TProfileCase> {};

TEST_P(SessionResetProfileMode, SettingsFixNestingType)
{
    const TProfileCase& c = GetParam();
    auto s = DirtySession();
    TSettingsMirror mirror;
    mirror.chkOnlyProfileNesting = c.profileOnly;
    mirror.chbxInverseItem = c.inverseBefore;
    s->settingsMirror = &mirror;
    s->NESTING_TYPE = c.nestingBefore;
    // Starting from the opposite of the expected flag forces the reset to write it, whether the
    // row expects true or false.
    s->IsBeamLayoutNestingType = !c.beamLayout;
    s->ResetNestingSession();
    EXPECT_EQ(s->NESTING_TYPE, c.nestingAfter);
    EXPECT_EQ(s->IsBeamLayoutNestingType, c.beamLayout);
    EXPECT_EQ(mirror.chbxInverseItem, c.inverseBox);
}

// The first row turns "COMPLEX MIX" into "PROFILES", sets the beam layout and unchecks inverse.
// The last row has the profile-only box off: lower-case "profiles" keeps its spelling and gets no
// beam layout, yet inverse is still unchecked. The name field becomes the test name, so it must be
// unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Modes, SessionResetProfileMode,
    ::testing::Values(TProfileCase{"ProfileOnlyForcesProfiles", true, "COMPLEX MIX", "PROFILES", true, true, false},
                      TProfileCase{"SheetModeKeepsType", false, "RECTANGULAR", "RECTANGULAR", false, true, true},
                      TProfileCase{"SheetModeKeepsInverseOff", false, "COMPLEX MIX", "COMPLEX MIX", false, false, false},
                      TProfileCase{"ProfilesUncheckInverse", false, "profiles", "profiles", false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SessionAlertLines, SecondLineCarriesFourBlanks)
{
    TNestingSession s;
    s.ShowAlertMessage_222("");
    // Even an empty message leaves the four blanks, so the line becomes truly empty only after the
    // hide call.
    EXPECT_EQ(s.AlertLines().line222, "    ");
    s.ShowAlertMessage_222("Nesting");
    EXPECT_EQ(s.formatAlertMessage_222_Str, "    Nesting");
    s.HideAlertMessage_222();
    EXPECT_TRUE(s.AlertLines().line222.empty());
    s.ShowAlertInfo_111("first");
    s.ShowAlertInfo_LoadingParts("loading");
    EXPECT_EQ(s.AlertLines().line111, "first");
    EXPECT_EQ(s.AlertLines().loading, "loading");
    s.HideAlertInfo_111();
    s.HideAlertInfo_LoadingParts();
    EXPECT_TRUE(s.AlertLines().line111.empty());
    EXPECT_TRUE(s.AlertLines().loading.empty());
}

namespace {
// A session whose fill triangles cannot be cleared.
class TFailingColourSession final : public TNestingSession {
protected:
    // ResetNestingSession reaches this override through the virtual call, which makes its second
    // release group fail midway.
    void ClearAllColorTriangles() override { throw std::runtime_error("triangles"); }
};
} // namespace

TEST(SessionReset, FailedReleaseGroupReportsAndTheNextGroupsStillRun)
{
    auto s = std::make_unique<TFailingColourSession>();
    TRecordingReporter reporter;
    s->reporter = &reporter;
    s->partsContoursList.resize(2);
    s->partsContoursListCOPY.resize(2);
    s->tockeKerfCheck.resize(2);
    s->deletedPatternIndex = {-1, -1};
    s->AllLoadedPartsCount = 2;
    s->ResetNestingSession();
    // A fatal check, because the next line indexes the first text. Exactly one report also shows
    // that the other groups did not fail in turn.
    ASSERT_EQ(reporter.Count(), 1u);
    EXPECT_EQ(reporter.Texts()[0], "Deallocation memory error 2");
    EXPECT_TRUE(s->partsContoursList.empty()) << "group 1 ran";
    EXPECT_TRUE(s->deletedPatternIndex.empty()) << "group 2 released its tables before the failing step";
    EXPECT_TRUE(s->tockeKerfCheck.empty()) << "group 3 still ran";
    EXPECT_TRUE(s->partsContoursListCOPY.empty());
    // The counter is cleared despite the exception, so it still agrees with the emptied part
    // lists.
    EXPECT_EQ(s->AllLoadedPartsCount, 0);
}

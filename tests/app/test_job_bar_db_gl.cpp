// The job bar of the main window on a real settings database: tolerance entries, the
// sub-item choice stored in the database, the nesting types and their commands, and the
// sheet choice in millimetres for an imperial job (standard sheets rounded, profile layout
// rows exact), with the blink-timer and sheet-rotation guards.
#include "DatabaseTestWindow.h"
#include "app/NestingTable.h"
#include "nesting/JobSetup.h"
#include "platform/MessageReporter.h"
#include "settings/SettingsDatabase.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// One imperial window over a database with a 48 × 96 in sheet, an irregular sheet and a
// 48 × 96 in profile layout row.
class JobBarDatabase : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The tests find these rows by their ids: SheetRow looks for 98 and 99 in the sheet list,
        // and 77 is the item data of the profile layout entry, so an id changed here must be
        // changed there too. The setting is switched to 1 by the first statement because the tests
        // expect widths and heights read as inches. The mixed case of 'Irregular-1' is needed by
        // the check that codes are compared in upper case.
        suite_.Open({"UPDATE SETTINGS SET CURRENT_VALUE = 1 WHERE VALUE_NAME = 'MEASUREMENT_SYSTEM'",
                     "INSERT INTO TABLE_DIMENSIONS (ID, NAME, WIDTH, HEIGHT, CODE, SHOW_WIDTH, SHOW_HEIGHT) "
                     "VALUES (98, '48 x 96', 48, 96, 'S48', -1, -1)",
                     "INSERT INTO TABLE_DIMENSIONS (ID, NAME, WIDTH, HEIGHT, CODE, SHOW_WIDTH, SHOW_HEIGHT) "
                     "VALUES (99, 'free form', 50, 97, 'Irregular-1', -1, -1)",
                     "INSERT INTO BEAM_LAYOUT_DIMENSIONS_LIST (ID, CODE, WIDTH, HEIGHT, SHOW_WIDTH, SHOW_HEIGHT) "
                     "VALUES (77, 'L48', 48, 96, -1, -1)"});
    }
    static void TearDownTestSuite() { suite_.Close(); }
    // The window is shared by the whole suite, so what one test leaves behind is seen by the next.
    // Only the three states that make the sheet choice take another path or be ignored are put
    // back here; chosen entries, tolerance and sheet size carry over, so a test must set the ones
    // it relies on.
    void SetUp() override
    {
        ASSERT_NE(suite_.window, nullptr);
        w = suite_.window;
        w->sheetListFromProfileLayouts = false;
        w->tableSheetRotationPos = false;
        w->TimerSheetRotationBlink->stop();
    }
    // Turns a database id into an index of sheetRows, which the tests also use as the index in the
    // sheet combo, so both lists must have the same order. Gives -1 for an unknown id; callers
    // assert on it first, because setCurrentIndex(-1) would clear the choice.
    int SheetRow(int id) const
    {
        for (size_t i = 0; i < w->sheetRows.size(); ++i)
            if (w->sheetRows[i].id == id)
                return static_cast<int>(i);
        return -1;
    }
    long long StoredSetting(const char* name) const { return StoredTestSetting(*w, name); }

    static TSuiteDatabaseWindow suite_;
    TfrmNestingTable* w = nullptr;
};

TSuiteDatabaseWindow JobBarDatabase::suite_;

TEST_F(JobBarDatabase, ToleranceEntriesGiveTheirMillimetres)
{
    ASSERT_EQ(w->cbxEndingPointsTolerance->count(), 15);
    EXPECT_EQ(w->cbxEndingPointsTolerance->itemText(6), QStringLiteral("0.1"));
    // The handler is called by hand after each change, so the check does not depend on whether the
    // combo's signal reaches it.
    w->cbxEndingPointsTolerance->setCurrentIndex(11);
    w->cbxEndingPointsToleranceChange();
    EXPECT_EQ(w->MAX_TOLERANCE, 1.0);
    w->cbxEndingPointsTolerance->setCurrentIndex(14);
    w->cbxEndingPointsToleranceChange();
    EXPECT_EQ(w->MAX_TOLERANCE, 5.0);
    // Index -1 is Qt's "no selection". The 5.0 set by entry 14 just before must survive it.
    w->cbxEndingPointsTolerance->setCurrentIndex(-1);
    w->cbxEndingPointsToleranceChange();
    EXPECT_EQ(w->MAX_TOLERANCE, 5.0) << "no entry keeps the value";
    // The second argument is the value to keep: entry 3 is in the list and gives 0.03 whatever is
    // passed, while 15 is one past the last entry (0 to 14), so the 9.0 comes back unchanged.
    EXPECT_EQ(ToleranceOfEntry(3, 9.0), 0.03);
    EXPECT_EQ(ToleranceOfEntry(15, 9.0), 9.0);
}

TEST_F(JobBarDatabase, SubItemChoiceIsStoredInTheDatabase)
{
    ASSERT_EQ(w->cbxExcludeSubitems->count(), 2);
    // The interface language may name the entries ("Nest parts in holes", "Exclude parts
    // in holes"); entry 0 keeps the parts in holes, entry 1 excludes them.
    EXPECT_FALSE(w->cbxExcludeSubitems->itemText(1).isEmpty());
    // Entry 1 is chosen before entry 0, so both writes are seen as a change, and the shared window
    // is left with the parts in holes kept.
    w->cbxExcludeSubitems->setCurrentIndex(1);
    w->cbxExcludeSubitemsChange();
    EXPECT_EQ(StoredSetting("EXCLUDE_SUBITEMS"), 1);
    EXPECT_EQ(w->EXCLUDE_SUBITEMS, 1);
    w->cbxExcludeSubitems->setCurrentIndex(0);
    w->cbxExcludeSubitemsChange();
    EXPECT_EQ(StoredSetting("EXCLUDE_SUBITEMS"), 0);
}

TEST_F(JobBarDatabase, NestingTypesSetTheEngineFlagsAndCommands)
{
    ASSERT_EQ(w->cbxNestingType->count(), 5);
    // Entries 2, 3 and 4 share one type name and differ only in the two flags. The order of the
    // rows matters: going from 3 to 4 shows that the experimental flag is cleared again, and going
    // from 1 to 2 shows that the fill-gaps command is disabled again.
    struct Case {
        int entry;
        const char* type;
        bool experimental, array, fillGaps;
    } cases[] = {{0, "TRIANGULAR", false, false, false},
                 {1, "RECTANGULAR", false, false, true},
                 {2, "COMPLEX MIX", false, false, false},
                 {3, "COMPLEX MIX", true, false, false},
                 {4, "COMPLEX MIX", false, true, false}};
    for (const Case& c : cases) {
        w->cbxNestingType->setCurrentIndex(c.entry);
        w->cbxNestingTypeChange();
        EXPECT_EQ(w->NESTING_TYPE, c.type) << c.entry;
        EXPECT_EQ(w->EXPERIMENTAL_NESTING_1, c.experimental) << c.entry;
        EXPECT_EQ(w->ARRAY_NESTING_1, c.array) << c.entry;
        EXPECT_EQ(w->Nestremainsfillthegaps1->isEnabled(), c.fillGaps) << c.entry;
        EXPECT_FALSE(w->tlbProfileViewer3D->isVisibleTo(w)) << "the 3D viewer is for profiles only";
    }
    // The plain function is asked directly for cases the combo does not offer here: with the
    // profile argument true, entry 1 gives PROFILES, and entry 7, beyond the five entries, gives
    // back the type that was passed in.
    const TNestingTypeChoice profiles = NestingTypeOfEntry(1, true, "RECTANGULAR");
    EXPECT_EQ(profiles.nestingType, "PROFILES");
    EXPECT_EQ(NestingTypeOfEntry(7, false, "TRIANGULAR").nestingType, "TRIANGULAR");
}

TEST_F(JobBarDatabase, ImperialStandardSheetIsRoundedToMillimetres)
{
    const int row = SheetRow(98);
    ASSERT_GE(row, 0);
    w->cbxTableDimensions->setCurrentIndex(row);
    w->cbxTableDimensionsChange();
    // 48 in is 48 × 25.4 = 1219.2 mm and 96 in is 2438.4 mm; rounding to whole millimetres gives
    // 1219 and 2438, which a double holds exactly, so plain equality is enough.
    EXPECT_EQ(w->sheetWidth, 1219.0);
    EXPECT_EQ(w->sheetHeight, 2438.0);
    EXPECT_EQ(w->tableDimensionsItemIndex, row);
    EXPECT_FALSE(w->IsIrregularSheetNesting);
    EXPECT_FALSE(w->CanColorItems);

    const int irregular = SheetRow(99);
    ASSERT_GE(irregular, 0);
    w->cbxTableDimensions->setCurrentIndex(irregular);
    w->cbxTableDimensionsChange();
    EXPECT_TRUE(w->IsIrregularSheetNesting) << "the code is compared in upper case";
    // 50 in is 1270 mm without a remainder, so rounding does not change this width.
    EXPECT_EQ(w->sheetWidth, 1270.0);
}

TEST_F(JobBarDatabase, ProfileLayoutRowIsConvertedExactly)
{
    // With this flag set the entry is taken as a profile layout row. The combo is filled by hand
    // with one entry whose data is 77, the id of the seeded row.
    w->sheetListFromProfileLayouts = true;
    w->cbxTableDimensions->clear();
    w->cbxTableDimensions->addItem(QStringLiteral("L48 48 x 96"), 77);
    w->cbxTableDimensions->setCurrentIndex(0);
    w->cbxTableDimensionsChange();
    // The same 48 in as the standard sheet, but kept at 1219.2. The margin of 1e-9 only allows for
    // floating point error; a width rounded to 1219 would miss by 0.2.
    EXPECT_NEAR(w->sheetWidth, 1219.2, 1e-9);
    EXPECT_NEAR(w->sheetHeight, 2438.4, 1e-9);
    // The combo still holds the single hand-made entry, which does not match sheetRows, so the
    // flag must be back to false before the enter handler runs for the standard list.
    w->sheetListFromProfileLayouts = false;
    w->cbxTableDimensionsEnter();
}

TEST_F(JobBarDatabase, BlinkTimerAndTurnedSheetKeepTheSheet)
{
    const int row = SheetRow(98), other = SheetRow(99);
    ASSERT_GE(row, 0);
    w->cbxTableDimensions->setCurrentIndex(row);
    w->cbxTableDimensionsChange();
    // Started only after row 98 has been chosen, otherwise that first choice would be ignored as
    // well. Sheet 99 would give a width of 1270, so 1219 afterwards proves that the second choice
    // had no effect, although the combo shows it.
    w->TimerSheetRotationBlink->start();
    w->cbxTableDimensions->setCurrentIndex(other);
    w->cbxTableDimensionsChange();
    EXPECT_EQ(w->sheetWidth, 1219.0) << "ignored while the blink timer runs";
    EXPECT_EQ(w->tableDimensionsItemIndex, row);
    // The timer must be stopped before the next part, or its guard would hide whether the one for
    // a turned sheet works.
    w->TimerSheetRotationBlink->stop();

    w->tableSheetRotationPos = true;
    // This is sheet 98 with width and height exchanged. Without the guard, choosing its row would
    // write 1219 × 2438 back over the turned size.
    w->sheetWidth = 2438.0;
    w->sheetHeight = 1219.0;
    w->cbxTableDimensions->setCurrentIndex(row);
    w->cbxTableDimensionsChange();
    EXPECT_EQ(w->sheetWidth, 2438.0) << "a turned sheet keeps its size";
    EXPECT_EQ(w->sheetHeight, 1219.0);
    w->tableSheetRotationPos = false;
}

} // namespace

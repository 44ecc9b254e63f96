// The sheet rotation button on a real settings database: the way back reads the sheet's size
// again from the sheet table, in millimetres for an imperial job.
#include "DatabaseTestWindow.h"
#include "../canvas/CanvasTestUtil.h"
#include "app/NestingTable.h"
#include "canvas/ToolButtons.h"
#include "geometry/LayoutServices.h"
#include "platform/MessageReporter.h"
#include "settings/SettingsDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Prepares a settings database with SQL, opens the nesting window over it and clicks the sheet
// rotation button twice, checking the sheet size after each click. The first test builds its own
// database and window; the parameterised one shares one window among its cases, so each case first
// puts the session and rotation flags back. Both place one part by hand before turning, and both
// need the rows and the imperial setting written before the window reads them.
TEST(SheetRotationDatabase, ImperialSheetComesBackInMillimetres)
{
    // Declared ahead of the window, so the directory and the reporter are destroyed after it.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("work")));
    TRecordingReporter reporter;
    const TMainWindowOptions o = DatabaseTestWindowOptions(reporter, dir.path());
    {
        TSettingsDatabase db(reporter, o.database);
        ASSERT_TRUE(db.OpenAtStart());
        ExecTestSql(db, "UPDATE SETTINGS SET CURRENT_VALUE = 1 WHERE VALUE_NAME = 'MEASUREMENT_SYSTEM'");
        // 120 x 60 in is 3048 x 1524 mm (120 x 25.4 = 3048), whole millimetres, so the exact
        // comparisons below hold even if the size is rounded.
        ExecTestSql(db, "INSERT INTO TABLE_DIMENSIONS (ID, NAME, WIDTH, HEIGHT, CODE, SHOW_WIDTH, SHOW_HEIGHT) "
                 "VALUES (99, '120 x 60', 120, 60, 'S120', -1, -1)");
        // Closed before the window is built on the same options, so the window starts with the
        // edited rows.
        db.CloseAtEnd();
    }
    auto w = std::make_unique<TfrmNestingTable>(o);
    ASSERT_TRUE(ShowAndAwaitFirstActivation(*w));
    ASSERT_EQ(w->MeasurementSystem, "IMPERIAL");
    // Stays -1 if the inserted row was not loaded; the assertion then stops the test before -1
    // reaches the combo box.
    int row = -1;
    for (size_t i = 0; i < w->sheetRows.size(); ++i)
        if (w->sheetRows[i].id == 99)
            row = static_cast<int>(i);
    ASSERT_GE(row, 0);
    w->cbxTableDimensions->setCurrentIndex(row);
    w->sheetWidth = 3048.0;
    w->sheetHeight = 1524.0;
    // One part takes an entry at index 0 in each of these parallel lists, and the count must agree
    // with them.
    w->partsContoursList.push_back({canvas_test::Rect(100, 200, 150, 260)});
    w->PartsContoursListKERF_CHECK.push_back({canvas_test::Rect(100, 200, 150, 260)});
    w->deletedPatternIndex.push_back(-1);
    w->AllLoadedPartsCount = 1;
    w->partsContoursListDXFParams[0].FileName = "plate";
    w->partsContoursListDXFParams[0].tableID = w->currTableID;

    w->btnSheetRotation->click();
    EXPECT_EQ(w->sheetWidth, 1524.0);
    EXPECT_EQ(w->sheetHeight, 3048.0);
    w->sheetWidth = 1.0; // the way back does not exchange: it reads the table
    w->btnSheetRotation->click();
    EXPECT_EQ(w->sheetWidth, 3048.0);
    // This check tells the two ways back apart: exchanging 1.0 x 3048 would also give the width
    // 3048, but a height of 1.0.
    EXPECT_EQ(w->sheetHeight, 1524.0);
    EXPECT_EQ(w->tableDimensionsItemIndex, row);
    // Two turns bring the part's first point back to X 100 as well; the tolerance allows for
    // floating-point error.
    EXPECT_NEAR((*w->partsContoursList[0][0])[0].X, 100.0, 1e-9);
    w->close();
}

// An imperial job chooses a sheet, turns it and turns it back: the sheet has the size it was
// chosen with, from the sheet table (rounded millimetres) and from the profile layout list
// (exact millimetres) alike.
struct TChooseTurnCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    bool profileLayouts;
    // The expected size in millimetres, as chosen and before any turn.
    double width, height;
};

// One imperial window over a database with a 48 x 96 in sheet and a 48 x 96 in profile
// layout row, for all cases.
class SheetChoiceAndRotation : public ::testing::TestWithParam<TChooseTurnCase> {
protected:
    static void SetUpTestSuite()
    {
        suite_.Open({"UPDATE SETTINGS SET CURRENT_VALUE = 1 WHERE VALUE_NAME = 'MEASUREMENT_SYSTEM'",
                     "INSERT INTO TABLE_DIMENSIONS (ID, NAME, WIDTH, HEIGHT, CODE, SHOW_WIDTH, SHOW_HEIGHT) "
                     "VALUES (98, '48 x 96', 48, 96, 'S48', -1, -1)",
                     "INSERT INTO BEAM_LAYOUT_DIMENSIONS_LIST (ID, CODE, WIDTH, HEIGHT, SHOW_WIDTH, SHOW_HEIGHT) "
                     "VALUES (77, 'L48', 48, 96, -1, -1)"});
    }
    static void TearDownTestSuite() { suite_.Close(); }

    static TSuiteDatabaseWindow suite_;
};

// Constructed with the program's other statics; the database and window come later, in
// SetUpTestSuite.
TSuiteDatabaseWindow SheetChoiceAndRotation::suite_;

TEST_P(SheetChoiceAndRotation, ChosenTurnedAndBackGivesTheChosenSize)
{
    const TChooseTurnCase& c = GetParam();
    ASSERT_NE(suite_.window, nullptr);
    TfrmNestingTable* w = suite_.window;
    ASSERT_EQ(w->MeasurementSystem, "IMPERIAL");
    // The window keeps its state from the previous case, which may have left another list, a part
    // or a turned sheet behind.
    w->ResetNestingSession();
    w->tableSheetRotationPos = false;
    w->sheetRotationPos = false;
    w->IsBeamLayoutNestingType = c.profileLayouts;
    w->sheetListFromProfileLayouts = false;
    w->cbxTableDimensionsEnter();
    // The profile list is put together by hand: one item whose data, 77, is the ID of the inserted
    // layout row.
    if (c.profileLayouts) {
        w->IsBeamLayoutNestingType = true;
        w->sheetListFromProfileLayouts = true;
        w->cbxTableDimensions->clear();
        w->cbxTableDimensions->addItem(QStringLiteral("L48 48 x 96"), 77);
        w->cbxTableDimensions->setCurrentIndex(0);
    } else {
        int row = -1;
        for (size_t i = 0; i < w->sheetRows.size(); ++i)
            if (w->sheetRows[i].id == 98)
                row = static_cast<int>(i);
        ASSERT_GE(row, 0);
        w->cbxTableDimensions->setCurrentIndex(row);
    }
    // Called directly, so the size is taken from the chosen item even when the index did not
    // change.
    w->cbxTableDimensionsChange();
    // The tolerance is tight enough to tell the rounded 1219 from the exact 1219.2.
    EXPECT_NEAR(w->sheetWidth, c.width, 1e-9);
    EXPECT_NEAR(w->sheetHeight, c.height, 1e-9);
    w->partsContoursList.push_back({canvas_test::Rect(100, 200, 150, 260)});
    w->PartsContoursListKERF_CHECK.push_back({canvas_test::Rect(100, 200, 150, 260)});
    w->deletedPatternIndex.push_back(-1);
    w->AllLoadedPartsCount = 1;
    w->partsContoursListDXFParams[0].FileName = "plate";
    w->partsContoursListDXFParams[0].tableID = w->currTableID;

    // Each size in turn lies whole in the view: the view is fitted to it.
    const auto expectFitted = [w](const char* when) {
        TZoomController& z = *w->zoomController;
        // Copied before the fit, since z refers to the live controller; a view already fitted
        // keeps all three values when fitted again.
        const float zoom = z.FZoomLevel, x = z.FTranslateX, y = z.FTranslateY;
        // A failure here leaves only the lambda, and the test goes on.
        ASSERT_TRUE(FitSheetInView(*w));
        EXPECT_FLOAT_EQ(zoom, z.FZoomLevel) << when;
        EXPECT_FLOAT_EQ(x, z.FTranslateX) << when;
        EXPECT_FLOAT_EQ(y, z.FTranslateY) << when;
    };
    expectFitted("chosen");
    w->btnSheetRotation->click();
    EXPECT_NEAR(w->sheetWidth, c.height, 1e-9);
    EXPECT_NEAR(w->sheetHeight, c.width, 1e-9);
    expectFitted("turned");
    w->btnSheetRotation->click();
    EXPECT_NEAR(w->sheetWidth, c.width, 1e-9);
    EXPECT_NEAR(w->sheetHeight, c.height, 1e-9);
    expectFitted("turned back");
}

// 48 x 96 in is 1219.2 x 2438.4 mm: the sheet table case expects it rounded to 1219 x 2438, the
// profile case exact.
INSTANTIATE_TEST_SUITE_P(Lists, SheetChoiceAndRotation,
                         ::testing::Values(TChooseTurnCase{"SheetTable", false, 1219.0, 2438.0},
                                           TChooseTurnCase{"ProfileLayouts", true, 1219.2, 2438.4}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// The sheet rotation button on a real settings database: the way back reads the sheet's size
// again from the sheet table, in millimetres for an imperial job.
#include "TestMainWindow.h"
#include "../canvas/CanvasTestUtil.h"
#include "app/NestingTable.h"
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

void Exec(TSettingsDatabase& db, const char* sql)
{
    QSqlQuery q(db.Connection().Database());
    ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << q.lastError().text().toStdString();
}

TEST(SheetRotationDatabase, ImperialSheetComesBackInMillimetres)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("work")));
    TRecordingReporter reporter;
    const TMainWindowOptions o = DatabaseTestWindowOptions(reporter, dir.path());
    {
        TSettingsDatabase db(reporter, o.database);
        ASSERT_TRUE(db.OpenAtStart());
        Exec(db, "UPDATE SETTINGS SET CURRENT_VALUE = 1 WHERE VALUE_NAME = 'MEASUREMENT_SYSTEM'");
        Exec(db, "INSERT INTO TABLE_DIMENSIONS (ID, NAME, WIDTH, HEIGHT, CODE, SHOW_WIDTH, SHOW_HEIGHT) "
                 "VALUES (99, '120 x 60', 120, 60, 'S120', -1, -1)");
        db.CloseAtEnd();
    }
    auto w = std::make_unique<TfrmNestingTable>(o);
    ASSERT_TRUE(ShowAndAwaitFirstActivation(*w));
    ASSERT_EQ(w->MeasurementSystem, "IMPERIAL");
    int row = -1;
    for (size_t i = 0; i < w->sheetRows.size(); ++i)
        if (w->sheetRows[i].id == 99)
            row = static_cast<int>(i);
    ASSERT_GE(row, 0);
    w->cbxTableDimensions->setCurrentIndex(row);
    w->sheetWidth = 3048.0;
    w->sheetHeight = 1524.0;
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
    EXPECT_EQ(w->sheetHeight, 1524.0);
    EXPECT_EQ(w->tableDimensionsItemIndex, row);
    EXPECT_NEAR((*w->partsContoursList[0][0])[0].X, 100.0, 1e-9);
    w->close();
}

} // namespace

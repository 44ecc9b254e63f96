// Where the main window puts things, under a virtual display: windows open inside the
// screen's available area (the cutting parameters window of a small main window among them),
// Esc fits the whole sheet into the view, the job lists are as wide as their entries and the
// status row shows each caption before its values.
#include "TestMainWindow.h"
#include "app/MainView.h"
#include "app/NestingTable.h"
#include "app/SettingsCommands.h"
#include "settings/dialogs/CuttingParameters.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

QRect Available(QWidget* w) { return w->screen()->availableGeometry(); }

class WindowLayoutGL : public TShownTestWindow {};

} // namespace

TEST_F(WindowLayoutGL, AWindowPlacedAboveTheScreenIsMovedInside)
{
    auto* dialog = new QDialog(w.get());
    dialog->resize(300, 200);
    dialog->move(Available(w.get()).left() + 100, Available(w.get()).top() - 28);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->frameGeometry().top() >= Available(w.get()).top(); }, 2000));
    EXPECT_TRUE(Available(w.get()).contains(dialog->frameGeometry()));
    EXPECT_EQ(dialog->frameGeometry().left(), Available(w.get()).left() + 100) << "moved no more than needed";
    delete dialog;
}

TEST_F(WindowLayoutGL, EscFitsTheWholeSheetIntoTheView)
{
    ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w, {DxfFixture("two_separate_parts.dxf")}));
    w->sheetWidth = 6000.0;
    w->sheetHeight = 2000.0;
    w->activateWindow();
    (void)QTest::qWaitForWindowActive(w.get(), 2000);
    QTest::keyClick(w.get(), Qt::Key_Escape);
    const QRect view = w->View()->rect();
    for (const auto& corner : {std::pair{-40.0, -40.0}, std::pair{6040.0, 2040.0}, std::pair{-40.0, 2040.0},
                               std::pair{6040.0, -40.0}}) {
        const QPoint at = WindowOf(corner.first, corner.second);
        EXPECT_TRUE(view.contains(at)) << corner.first << ", " << corner.second << " at " << at.x() << ", " << at.y();
    }
    // And not lost in a corner: the sheet takes most of the view's width or height.
    const QPoint a = WindowOf(0, 0), b = WindowOf(6000, 2000);
    EXPECT_TRUE(std::abs(b.x() - a.x()) > view.width() * 3 / 4 || std::abs(b.y() - a.y()) > view.height() * 3 / 4);
}

TEST_F(WindowLayoutGL, JobListsShowTheirWholeEntries)
{
    // Longer entries, as a translation gives them.
    w->cbxExcludeSubitems->setItemText(0, QStringLiteral("Nest parts in holes: No"));
    w->cbxExcludeSubitems->setItemText(1, QStringLiteral("Nest parts in holes: Yes"));
    QTest::qWait(50);
    for (QComboBox* c : {w->cbxExcludeSubitems, w->cbxNestingType})
        for (int i = 0; i < c->count(); ++i)
            EXPECT_GE(c->width(), c->fontMetrics().horizontalAdvance(c->itemText(i)) + 20)
                << c->objectName().toStdString() << ": " << c->itemText(i).toStdString();
}

TEST_F(WindowLayoutGL, TheStatusRowShowsEachCaptionBeforeItsValues)
{
    const auto x = [this](const char* name) {
        QWidget* l = w->findChild<QWidget*>(QLatin1String(name));
        EXPECT_NE(l, nullptr) << name;
        return l ? l->mapTo(w.get(), QPoint(0, 0)).x() : -1;
    };
    const char* order[] = {"lblStatusItemCountCaption", "lblStatusItemCount", "lblNestingStatusCaption",
                           "lblNestingStatus", "Label13", "lblUtilisation", "lblApproximateAreaCaption",
                           "lblApproximateArea", "lblApproximateItemsWeightCaption", "lblApproximateItemsWeight",
                           "lblScrapMaterialCaption", "lblScrapMaterial", "Label15", "lblPartsPointsCount"};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        EXPECT_LE(x(order[i]), x(order[i + 1])) << order[i] << " before " << order[i + 1];
}

// The cutting parameters window of a main window smaller than it opens inside the screen.
TEST(WindowLayoutDatabaseGL, CuttingParametersOpenInsideTheScreen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("work")));
    TRecordingReporter reporter;
    TfrmNestingTable w(DatabaseTestWindowOptions(reporter, dir.path()));
    ASSERT_TRUE(ShowAndAwaitFirstActivation(w));
    w.showNormal();
    w.resize(700, 420);
    w.move(Available(&w).topLeft());
    QTest::qWait(100);
    ASSERT_NE(w.settingsPeriphery, nullptr);
    TfrmCuttingParameters* parameters = w.settingsPeriphery->frmCuttingParameters;
    ASSERT_NE(parameters, nullptr);
    w.btnCuttingParameters->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return parameters->isVisible(); }, 2000));
    QTest::qWait(100);
    const QRect area = Available(&w);
    EXPECT_GE(parameters->frameGeometry().top(), area.top());
    EXPECT_GE(parameters->frameGeometry().left(), area.left());
    parameters->hide();
    w.close();
}

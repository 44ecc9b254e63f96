// The Qt forms of the import library's dialogs, answered by a timer while they are modal.
#include "app/ImportDialogsQt.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs act on the modal dialog as soon as it is shown.
void WhenModal(std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start();
}

TEST(UnitDialog, OkReturnsTheChosenUnitAndApplyToAll)
{
    TQtImportDialogs dialogs;
    WhenModal([](QWidget* w) {
        auto* dlg = qobject_cast<TfrmUnitMeasureDlg*>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Mesurement unit"));
        EXPECT_EQ(dlg->lblCurrentDXFFileName->text(), QStringLiteral("plate.dxf"));
        EXPECT_TRUE(dlg->rbMillimeters->isChecked());
        dlg->rbInches->setChecked(true);
        dlg->chckApplyToAllDXF->setChecked(true);
        dlg->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    });
    vltp::TUnitChoice choice;
    ASSERT_TRUE(dialogs.ChooseDxfUnit("plate.dxf", choice));
    EXPECT_EQ(choice.unitIndex, 1);
    EXPECT_TRUE(choice.applyToAll);
}

TEST(UnitDialog, ClosingWithoutOkIsNoChoice)
{
    TQtImportDialogs dialogs;
    WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    vltp::TUnitChoice choice;
    EXPECT_FALSE(dialogs.ChooseDxfUnit("plate.dxf", choice));
    EXPECT_EQ(choice.unitIndex, 0);
}

TEST(PieceMarkDialog, OkRenamesAndCancelAllIsReported)
{
    TQtImportDialogs dialogs;
    WhenModal([](QWidget* w) {
        auto* dlg = qobject_cast<TfrmRenamePieceMarkCodeDlg*>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->edPieceMarkCode->text(), QStringLiteral("P-1"));
        dlg->edPieceMarkCode->setText(QStringLiteral("a code much longer than twenty"));
        dlg->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    });
    std::string code = "P-1";
    EXPECT_EQ(dialogs.RenamePieceMark(code), vltp::TPieceMarkAnswer::Ok);
    EXPECT_EQ(code.size(), 20u);

    WhenModal([](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("Button1"))->click(); });
    EXPECT_EQ(dialogs.RenamePieceMark(code), vltp::TPieceMarkAnswer::CancelAll);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The Qt forms of the import library's dialogs, answered by a timer while they are modal,
// and a bent plate read through the library with the program's tube and pipe dialog.
#include "Nc1Fixture.h"
#include "app/ImportDialogsQt.h"
#include "import/VltpInterface.h"
#include "model/SettingsMirror.h"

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
#include <memory>

namespace {

// Runs act on the modal dialog as soon as it is shown.
void WhenModal(std::function<void(QWidget*)> act)
{
    // The timer must be started before the call that opens the dialog, because that call blocks in
    // its own modal event loop; the ticks are delivered inside that loop. It has no parent, so it
    // frees itself once it has found a dialog.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            // The timer is stopped before act runs, since act may process events and a further
            // tick would run it twice. deleteLater is needed in place of delete because this
            // lambda, with its captured copy of act, is still running from the timer's own signal.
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
    // The lambda checks how the form starts and then answers it; the code after ChooseDxfUnit
    // checks what came back. ASSERT_NE leaves the lambda, not the test.
    WhenModal([](QWidget* w) {
        auto* dlg = qobject_cast<TfrmUnitMeasureDlg*>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Measurement unit"));
        EXPECT_EQ(dlg->lblCurrentDXFFileName->text(), QStringLiteral("plate.dxf"));
        EXPECT_TRUE(dlg->rbMillimeters->isChecked());
        dlg->rbInches->setChecked(true);
        dlg->chckApplyToAllDXF->setChecked(true);
        dlg->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    });
    vltp::TUnitChoice choice;
    ASSERT_TRUE(dialogs.ChooseDxfUnit("plate.dxf", choice));
    // Inches is index 1; the form opened on millimetres, so this value can come only from the
    // click on rbInches.
    EXPECT_EQ(choice.unitIndex, 1);
    EXPECT_TRUE(choice.applyToAll);
}

TEST(UnitDialog, ClosingWithoutOkIsNoChoice)
{
    TQtImportDialogs dialogs;
    // reject() ends the modal loop as Escape would, without any button. The unit index must then
    // keep the 0 that a fresh TUnitChoice holds.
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
        // The text has 30 characters, so a result of 20 shows that the code is cut to its limit
        // somewhere between the edit field and the returned string.
        dlg->edPieceMarkCode->setText(QStringLiteral("a code much longer than twenty"));
        dlg->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    });
    std::string code = "P-1";
    EXPECT_EQ(dialogs.RenamePieceMark(code), vltp::TPieceMarkAnswer::Ok);
    EXPECT_EQ(code.size(), 20u);

    // A timer serves one dialog, so the second call needs a new one. Button1 is the button that
    // gives CancelAll, which the caller must be able to tell from Ok.
    WhenModal([](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("Button1"))->click(); });
    EXPECT_EQ(dialogs.RenamePieceMark(code), vltp::TPieceMarkAnswer::CancelAll);
}

// Runs act on the first modal dialog of type T shown (other modal windows are left alone).
template <typename T>
void WhenShown(std::function<void(T*)> act)
{
    // Works as WhenModal does, but keeps ticking until a dialog of the wanted type is up. This
    // lets a test arm it while another dialog is still open.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // A modal window of another type makes the cast null and the tick does nothing. Visibility
        // is required because the simulated keys and mouse clicks are meant for a widget that is
        // on screen.
        if (auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget()); dlg != nullptr && dlg->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(dlg);
        }
    });
    timer->start();
}

// Sends real key events where setText would replace the text directly, so a validator or an edit
// handler on the field takes part as it does for a user. The old text is selected and deleted
// first, otherwise the new characters would be added to it.
void TypeInto(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// A complete set of values for a pipe; a test changes the fields it needs. Numbers are held as
// strings, in the form in which the dialog shows them.
vltp::TTubePipeParameters PipeValues()
{
    vltp::TTubePipeParameters v;
    v.fileName = "pipe.nc1";
    v.tubeType = "Pipe";
    v.fullLength = "1000";
    v.profileType = "B";
    v.quantity = "1";
    v.codeName = "PL4x339.3";
    v.length = "1000";
    v.height = "0";
    v.width = "0";
    v.tubeThickness = "0";
    v.edgeRadius = "4";
    v.diameter = "108";
    return v;
}

TEST(TubePipeDialog, ShowsTheValuesEnablesTheFieldsOfItsKindAndReturnsTheEdits)
{
    TQtImportDialogs dialogs;
    WhenShown<TfrmTubePipeParameters>([](TfrmTubePipeParameters* dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Tube/pipe layout parameters"));
        EXPECT_EQ(dlg->lblFileName->text(), QStringLiteral("pipe.nc1"));
        EXPECT_EQ(dlg->lblTubeType->text(), QStringLiteral("Pipe"));
        EXPECT_EQ(dlg->lblTubeFullLength->text(), QStringLiteral("1000"));
        EXPECT_EQ(dlg->edDiameter->text(), QStringLiteral("108"));
        EXPECT_TRUE(dlg->edProfileType->isReadOnly());
        // The tube type string selects both the picture and the editable fields: "Pipe" gives
        // picture 1 and the diameter, "Rect.Tube" gives picture 0 with height, width and edge
        // radius.
        EXPECT_EQ(dlg->ImageIndex(), 1);
        EXPECT_TRUE(dlg->edDiameter->isEnabled());
        EXPECT_FALSE(dlg->edHeight->isEnabled() || dlg->edWidth->isEnabled() || dlg->edEdgeRadius->isEnabled());
        TypeInto(dlg->edQuantity, QStringLiteral("4"));
        TypeInto(dlg->edDiameter, QStringLiteral("110.5"));
        QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
    });
    vltp::TTubePipeParameters v = PipeValues();
    // v is both input and output: the two edited fields come back changed, while the tube type
    // stays as it was passed in.
    ASSERT_TRUE(dialogs.EditTubePipeParameters(v));
    EXPECT_EQ(v.quantity, "4");
    EXPECT_EQ(v.diameter, "110.5");
    EXPECT_EQ(v.tubeType, "Pipe");

    // A rectangular tube: the other fields; closing without Ok is no answer.
    WhenShown<TfrmTubePipeParameters>([](TfrmTubePipeParameters* dlg) {
        EXPECT_EQ(dlg->ImageIndex(), 0);
        EXPECT_FALSE(dlg->edDiameter->isEnabled());
        EXPECT_TRUE(dlg->edHeight->isEnabled() && dlg->edWidth->isEnabled() && dlg->edEdgeRadius->isEnabled());
        TypeInto(dlg->edQuantity, QStringLiteral("9"));
        dlg->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    });
    // Starts again from fresh values, because v now holds the quantity "4" from the first dialog.
    // The 9 typed before Cancel must not reach v, so the quantity is expected to be "1" still.
    v = PipeValues();
    v.tubeType = "Rect.Tube";
    EXPECT_FALSE(dialogs.EditTubePipeParameters(v));
    EXPECT_EQ(v.quantity, "1");
}

TEST(TubePipeDialog, TheQuantityEditedForABentPlateIsTheNumberOfPiecesLoaded)
{
    TQtImportDialogs dialogs;
    auto session = std::make_unique<TNestingSession>();
    TSettingsMirror mirror;
    mirror.FEnablePartQuantity = true;
    // The library keeps the dialogs pointer and the parts list between calls. The list is
    // therefore emptied before the load, and both are reset at the end, since dialogs is a local
    // object that the library must not use after this test.
    VLTDLL_SetImportDialogs(&dialogs);
    VLTDLL_FreePartsContoursList();
    VLTDLL_SetGeometryLoadingParameters(0.5, 0.0, 0.0, "MARKERS", "STRIPS");
    VLTDLL_SetPartsCounter(session.get(), &mirror, 0, 0);
    // The piece-mark dialog comes first (Ok), then the tube dialog: 2 pieces in the file, 3 typed.
    bool tubeShown = false;
    // The wait for the tube dialog is armed before Ok is clicked, so it is already ticking when
    // that dialog opens. The piece-mark dialog still on screen does not trigger it, as its type
    // differs.
    WhenShown<TfrmRenamePieceMarkCodeDlg>([&tubeShown](TfrmRenamePieceMarkCodeDlg* dlg) {
        WhenShown<TfrmTubePipeParameters>([&tubeShown](TfrmTubePipeParameters* tube) {
            tubeShown = true;
            EXPECT_EQ(tube->lblTubeType->text(), QStringLiteral("Rect.Tube"));
            EXPECT_EQ(tube->edQuantity->text(), QStringLiteral("2"));
            EXPECT_EQ(tube->edHeight->text(), QStringLiteral("110"));
            EXPECT_EQ(tube->edWidth->text(), QStringLiteral("210"));
            TypeInto(tube->edQuantity, QStringLiteral("3"));
            QTest::mouseClick(tube->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
        });
        dlg->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    });
    ASSERT_TRUE(VLTDLL_LoadNC1({ReadNc1FixtureLines("plate_bent_rect_tube.nc1")}, {"plate_bent_rect_tube.nc1"}));
    // Expectations inside a lambda prove nothing if the dialog is not shown; this flag makes a
    // skipped dialog a failure.
    EXPECT_TRUE(tubeShown);
    // The typed 3 replaces the 2 read from the file, giving three parts and one layout entry for
    // each. The size is asserted first because index 2 is read next.
    EXPECT_EQ(VLTDLL_GetPartsContoursList()->size(), 3u);
    ASSERT_EQ(session->profilesLayoutsParameters.size(), 3u);
    EXPECT_EQ(session->profilesLayoutsParameters[2]->tubeType, "Rect.Tube");
    EXPECT_TRUE(session->rectTubeNesting);
    VLTDLL_FreePartsContoursList();
    VLTDLL_SetImportDialogs(nullptr);
}

} // namespace

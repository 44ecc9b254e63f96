// The small windows: typed values reach the opener, bad entries are refused, Escape
// changes nothing.
#include "settings/dialogs/SmallDialogs.h"

#include "platform/MessageReporter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `act` once the modal window is up, then returns exec()'s result.
int ExecWith(QDialog& d, const std::function<void()>& act)
{
    // The timer fires only once exec() runs its event loop. Capturing act by reference holds
    // because exec() does not return before the window closes. The act must close the window
    // itself, or the test hangs.
    QTimer::singleShot(0, &d, [&] { act(); });
    return d.exec();
}

// make builds one of the dialogs that share the TNumberDialog base. value is compared only in the
// accepted cases; a refused entry is held against the value set before.
struct NumberCase {
    std::string name;
    std::function<TNumberDialog*(TMessageReporter&)> make;
    QString typed;
    bool accepted;
    double value;
};

class NumberDialogs : public ::testing::TestWithParam<NumberCase> {};

// A refused entry leaves the window open, so Escape is needed to end exec(). The 7 set beforehand
// must survive the refusal, and a message must be reported in exactly the refused cases.
TEST_P(NumberDialogs, TypedValueOrRefusal)
{
    TRecordingReporter rep;
    std::unique_ptr<TNumberDialog> d(GetParam().make(rep));
    d->value = 7.0;
    const int r = ExecWith(*d, [&] {
        d->edit->setText(GetParam().typed);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        if (d->isVisible())
            QTest::keyClick(d.get(), Qt::Key_Escape);
    });
    EXPECT_EQ(r == QDialog::Accepted, GetParam().accepted);
    EXPECT_EQ(rep.Count() > 0, !GetParam().accepted);
    EXPECT_DOUBLE_EQ(d->value, GetParam().accepted ? GetParam().value : 7.0);
}

// Each factory returns a new dialog, which the unique_ptr in the test then owns.
auto Scale = [](TMessageReporter& r) -> TNumberDialog* { return new TfrmScaleFactor(r); };
auto Kerf = [](TMessageReporter& r) -> TNumberDialog* { return new TfrmToolPathsKerf(r); };
auto Apd = [](TMessageReporter& r) -> TNumberDialog* { return new TfrmPointsDistanceLoadingDXF(r); };

// Blanks around a number are accepted, a decimal comma is not. "inf" needs its own row because
// Qt's number parsing can read it as a value greater than zero. The last dialog also has a lower
// limit: 0.5 passes and 0.001 does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberDialogs,
    ::testing::Values(NumberCase{"ScaleTwo", Scale, "2", true, 2.0}, NumberCase{"ScaleDecimal", Scale, " 1.5 ", true, 1.5},
                      NumberCase{"ScaleZero", Scale, "0", false, 0}, NumberCase{"ScaleNegative", Scale, "-2", false, 0},
                      NumberCase{"ScaleText", Scale, "abc", false, 0}, NumberCase{"ScaleComma", Scale, "1,5", false, 0},
                      NumberCase{"KerfOk", Kerf, "2.4", true, 2.4}, NumberCase{"KerfZero", Kerf, "0", false, 0},
                      NumberCase{"KerfInfinite", Kerf, "inf", false, 0}, NumberCase{"ApdOk", Apd, "0.5", true, 0.5},
                      NumberCase{"ApdBelowFloor", Apd, "0.001", false, 0}),
    [](const auto& info) { return info.param.name; });

// The 5 is a valid entry, so only the way the window closes keeps it from replacing the 3.
TEST(SmallDialogs, EscapeLeavesTheScaleFactor)
{
    TRecordingReporter rep;
    TfrmScaleFactor d(rep);
    d.value = 3.0;
    const int r = ExecWith(d, [&] {
        d.edit->setText(QStringLiteral("5"));
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(r, QDialog::Rejected);
    EXPECT_EQ(d.scaleFactor(), 3.0);
}

TEST(SmallDialogs, PauseBladeAnswers)
{
    TfrmPauseBlade d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Pause blade"));
    EXPECT_EQ(d.lblQuestion->text(), QStringLiteral("Do you want to include command for pausing the blade?"));
    EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
    // Equal minimum and maximum sizes mean that the window cannot be resized.
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
    const struct {
        const char* name;
        std::function<void()> act;
        bool yes;
    } cases[] = {
        {"Yes", [&] { d.btnYes->click(); }, true},
        {"No", [&] { d.btnNo->click(); }, false},
        {"Escape", [&] { QTest::keyClick(&d, Qt::Key_Escape); }, false},
        {"Enter", [&] { QTest::keyClick(&d, Qt::Key_Return); }, true},
    };
    // One dialog answers all four cases in turn, so an answer left from the previous round would
    // show up as a wrong result. Enter has to count as Yes and Escape as No.
    for (const auto& c : cases) {
        // Ask() runs the window itself and returns the answer, so the act is queued directly here
        // and not through ExecWith.
        QTimer::singleShot(0, &d, c.act);
        EXPECT_EQ(d.Ask(), c.yes) << c.name;
    }
}

// OK hands over 2 and puts the field back to 0 for the next use. In the second run "x" is refused
// with the only message of the test and the window stays open, so Cancel ends it.
// duplicateQuantity must then be 0, or the opener could use the earlier 2 again.
TEST(SmallDialogs, QuantityReachesTheOpenerAndResets)
{
    TRecordingReporter rep;
    TQuantityDlg d(rep);
    ExecWith(d, [&] {
        d.edQuantity->setText(QStringLiteral("2"));
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    });
    EXPECT_EQ(d.duplicateQuantity, 2);
    EXPECT_EQ(d.edQuantity->text(), QStringLiteral("0"));
    const int r = ExecWith(d, [&] {
        d.edQuantity->setText(QStringLiteral("x"));
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
    });
    EXPECT_EQ(r, QDialog::Rejected);
    EXPECT_EQ(d.duplicateQuantity, 0);
    EXPECT_EQ(rep.Count(), 1u);
}

// The opener fills the field before exec() and reads the new path from the same field afterwards,
// so OK must not clear it.
TEST(SmallDialogs, RenameFileNameGivesTheEditedPathOnOkOnly)
{
    TfrmRenameFilename d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Rename file name"));
    d.edRenamedFileName->setText(QStringLiteral("/jobs/001-a.nc1"));
    EXPECT_EQ(ExecWith(d, [&] {
                  d.edRenamedFileName->setText(QStringLiteral("/jobs/001-b.nc1"));
                  QTest::mouseClick(d.btnOk, Qt::LeftButton);
              }),
              QDialog::Accepted);
    EXPECT_EQ(d.edRenamedFileName->text(), QStringLiteral("/jobs/001-b.nc1"));
    EXPECT_EQ(ExecWith(d, [&] { QTest::mouseClick(d.btnCancel, Qt::LeftButton); }), QDialog::Rejected);
    EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint);
}

// After an accepted entry the angle stays in rotationAngleDegree while the field goes back to "0".
// Cancel sets the angle to 0, so the -22.5 of the run before cannot be applied again.
TEST(SmallDialogs, RotationAngleEnterPresetAndWheel)
{
    TRecordingReporter rep;
    TfrmRotationAngle d(rep);
    int r = ExecWith(d, [&] {
        d.edRotationAngleDegree->setText(QStringLiteral("30"));
        QTest::keyClick(d.edRotationAngleDegree, Qt::Key_Return);
    });
    EXPECT_EQ(r, QDialog::Accepted);
    EXPECT_EQ(d.rotationAngleDegree, 30.0);
    EXPECT_EQ(d.edRotationAngleDegree->text(), QStringLiteral("0"));
    // The act does nothing but choose the preset, so PresetClick has to close the window as well
    // as set the angle.
    r = ExecWith(d, [&] { d.PresetClick(QStringLiteral("-22.5")); });
    EXPECT_EQ(d.rotationAngleDegree, -22.5);
    r = ExecWith(d, [&] { QTest::mouseClick(d.btnCancel, Qt::LeftButton); });
    EXPECT_EQ(r, QDialog::Rejected);
    EXPECT_EQ(d.rotationAngleDegree, 0.0);
    // An emptied field reads 0.
    r = ExecWith(d, [&] {
        d.edRotationAngleDegree->setText(QString());
        QTest::mouseClick(d.ButtonOK, Qt::LeftButton);
    });
    EXPECT_EQ(r, QDialog::Accepted);
    EXPECT_EQ(d.rotationAngleDegree, 0.0);
}

// A tab counts as white space, so trimming leaves the separator empty. Column 0 is refused and
// keeps the window open, which is why the act calls reject(). The second column then still holds
// its default of 2.
TEST(SmallDialogs, ImportColumnsAndTrimmedDelimiter)
{
    TRecordingReporter rep;
    TfrmImportParameters d(rep);
    ExecWith(d, [&] {
        d.fields[0]->setText(QStringLiteral("3"));
        d.edSeparator->setText(QStringLiteral("\t"));
        d.Button1Click();
    });
    EXPECT_EQ(d.parametersOrder[0], 3);
    EXPECT_EQ(d.separatorChar, QString());
    const int r = ExecWith(d, [&] {
        d.fields[1]->setText(QStringLiteral("0"));
        d.Button1Click();
        d.reject();
    });
    EXPECT_EQ(r, QDialog::Rejected);
    EXPECT_EQ(d.parametersOrder[1], 2);
}

TEST(SmallDialogs, FeedbackMailIsAnEncodedMailtoUrl)
{
    const QUrl u = FeedbackMailUrl(QStringLiteral("support@example.com"));
    EXPECT_EQ(u.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(u.path(), QStringLiteral("support@example.com"));
    const QUrlQuery q(u);
    EXPECT_EQ(q.queryItemValue(QStringLiteral("subject")), QStringLiteral("Veltrop - Feedback"));
    // The key is tested on its own because queryItemValue also returns an empty string for a key
    // that is absent.
    EXPECT_TRUE(q.hasQueryItem(QStringLiteral("Body")));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("Body")), QString());
    TfrmFeedback f(QStringLiteral("a@b.c"), QStringLiteral("https://example.com/help"));
    QList<QUrl> opened;
    // Replacing openUrl records the addresses, so the test starts no mail program or browser.
    f.openUrl = [&](const QUrl& url) { opened.push_back(url); };
    f.lblBrenmoorFeedbackClick();
    f.Label17Click();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(opened[1].host(), QStringLiteral("example.com"));
}

TEST(SmallDialogs, ToolsPaletteRunsItsCommands)
{
    TfrmToolsActions p;
    EXPECT_EQ(p.size(), QSize(148, 316));
    // -1 is no command's number, so the check passes only if the click on the panel ran the action
    // stored under the same index.
    int ran = -1;
    p.actions[TfrmToolsActions::ChainJoin] = [&] { ran = TfrmToolsActions::ChainJoin; };
    QTest::mouseClick(p.panels[TfrmToolsActions::ChainJoin], Qt::LeftButton);
    EXPECT_EQ(ran, TfrmToolsActions::ChainJoin);
    EXPECT_EQ(p.panels[TfrmToolsActions::ScaleAllParts]->text(), QStringLiteral("Scale all parts"));
    p.PanelClick(TfrmToolsActions::Rotate); // no action set: nothing happens
}

} // namespace

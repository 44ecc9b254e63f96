// The Create NC1 dialog of a main window over a temporary settings database: the settings
// dialog's "Profiles nesting" row fills it and "Create holes matrix" opens it; hole matrices
// on faces o and v are saved as a numbered NC1 file in the job folder, which the import
// library reads back as one piece with its code, mark, sizes and a hole contour per accepted
// hole (area against a GEOS buffer of its centre) at its X in its face's band; the preview's
// picture and view commands through the recording painter.
#include "DatabaseTestWindow.h"
#include "GuiWait.h"
#include "app/MainView.h"
#include "geometry/GeosTestContext.h"
#include "import/DxfReader.h"
#include "import/ImportStore.h"
#include "import/Nc1Reader.h"
#include "parttools/CreateNC1.h"
#include "settings/SettingsStore.h"
#include "settings/dialogs/DbGrid.h"
#include "settings/dialogs/DbTableModel.h"
#include "settings/dialogs/SettingsDialog.h"
#include "view/RecordingPainter.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A HEA200 piece 1000 long among the profile layouts (flange edge radius 0.5, the least the
// settings dialog accepts).
const char* const kHea200 =
    "INSERT INTO BEAM_LAYOUT_DIMENSIONS (ID, NAME, WIDTH, HEIGHT, CODE, SHOW_WIDTH, SHOW_HEIGHT, PROFILE_TYPE, "
    "THICKNESS_WEB, THICKNESS_FLANGE, BEAM_HEIGHT, BEAM_WIDTH, WEB_RADIUS, FLANGE_RADIUS) "
    "VALUES (3, '1000 x 780', 1000, 780, 'HEA200', 0, 0, 'I', 6.5, 10, 190, 200, 18, 0.5)";

// Binary mode keeps CR LF pairs as they are on every platform, which the check of the file's last
// six bytes relies on. A file that cannot be opened gives an empty string.
std::string ReadBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Shoelace formula over the ring. j trails i and starts at the last point, so the closing edge is
// counted whether or not the contour repeats its first point, since a repeated point adds a zero
// term. For (0,0) (1,0) (1,1) (0,1) the only non-zero term is (1 + 1) * (0 - 1) = -2, giving an
// area of 1; fabs makes the direction of travel irrelevant. An empty contour gives 0.
double PolygonArea(const TContour& c)
{
    double s = 0.0;
    const int n = c.Count();
    for (int i = 0, j = n - 1; i < n; j = i++)
        s += (c[j].X + c[i].X) * (c[j].Y - c[i].Y);
    return std::fabs(s / 2.0);
}

// The area of a GEOS buffer of radius r around (x, y).
double BufferArea(double x, double y, double r)
{
    geostest::TContext g;
    GEOSGeometry* point = GEOSGeom_createPointFromXY_r(g.Handle(), x, y);
    // 64 segments per quarter circle make a polygon of 256 sides inscribed in the circle, about
    // 0.01 % smaller than the true disc, so its own error is small beside the 1 % the hole
    // comparison allows.
    GEOSGeometry* disc = GEOSBuffer_r(g.Handle(), point, r, 64);
    double area = 0.0;
    GEOSArea_r(g.Handle(), disc, &area);
    // Both geometries belong to the caller and must be destroyed through the same context handle,
    // while g is still alive.
    GEOSGeom_destroy_r(g.Handle(), disc);
    GEOSGeom_destroy_r(g.Handle(), point);
    return area;
}

// Fixture over one main window and settings database opened once for the whole suite. Whatever a
// test leaves in the dialog is therefore still there for the next one; SetUp renews only the job
// folder, the recorded messages and two stored settings. Tests that depend on the profile call
// ChooseHea200 first, then ShowDialog, and only then type matrices and click the panel's buttons.
class CreateNC1Window : public ::testing::Test {
protected:
    static void SetUpTestSuite() { suite_.Open({kHea200}); }
    static void TearDownTestSuite() { suite_.Close(); }

    void SetUp() override
    {
        // A fatal failure here skips the test body but not TearDown, so the pointers below may
        // still be null there.
        ASSERT_NE(suite_.window, nullptr);
        w_ = suite_.window;
        ASSERT_NE(w_->frmCreateNC1, nullptr);
        ASSERT_NE(w_->frmSettings, nullptr);
        d_ = w_->frmCreateNC1;
        ASSERT_TRUE(root_.isValid());
        // The reporter lives as long as the shared window; without clearing it, a message from an
        // earlier test would fail the checks for an empty list.
        Reporter().Clear();
        TSettingsStore store(w_->Database()->Connection());
        // root_ is a new directory for each test, so saved files start again at number 001. The
        // slash is part of the stored value and is expected back in the folder edit.
        store.ExecuteProcedure("SP_DEFAULT_FOLDER_PATH", {root_.path().toStdString() + "/"});
        store.ExecuteProcedure("SP_NC1_BO_TABLE_SETTINGS", {std::string("P"), std::string("JOB")});
    }
    void TearDown() override
    {
        // d_ is null when SetUp stopped early. A dialog left open by a failed assertion is closed
        // here, so that the next test finds it hidden.
        if (d_ && d_->isVisible())
            d_->btnCloseClick();
    }

    // The cast is unchecked: the suite's window must have been given a TRecordingReporter, and w_
    // must be set before the first call.
    TRecordingReporter& Reporter() { return *static_cast<TRecordingReporter*>(w_->reporter); }

    // The settings dialog's HEA200 row: it fills the dialog and resets it.
    void ChooseHea200()
    {
        TfrmSettings& s = *w_->frmSettings;
        TDbTableModel& rows = s.ProfileLayouts();
        // Stays -1 when no row has the code; if several had it, the last would be taken.
        int row = -1;
        for (int r = 0; r < rows.RecordCount(); ++r)
            if (rows.Value(r, QStringLiteral("CODE")).toString() == QLatin1String("HEA200"))
                row = r;
        ASSERT_GE(row, 0);
        // Selects another row first, so that choosing the wanted one is a real change of row even
        // when it was already current from an earlier test. This needs at least two rows in the
        // grid.
        s.Grid("dbgBeamLayouts")->SetCurrentRow(row == 0 ? 1 : 0);
        s.Grid("dbgBeamLayouts")->SetCurrentRow(row);
    }

    void ShowDialog()
    {
        // show() returns at once, unlike a modal run, so the test goes on to drive the dialog
        // itself. Waiting for exposure and then draining the event queue lets work queued by the
        // showing finish before anything is typed.
        d_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d_));
        QCoreApplication::processEvents();
    }

    // Only sets the texts; nothing is added until the caller clicks the face's button. "22", "2",
    // "3", "100", "40", "100", "50" describes two columns by three rows of 22 holes, at X 100 and
    // 200 and Y 50, 90 and 130. A successful add resets the first X, so the matrix has to be typed
    // again before each add.
    void TypeMatrix(TNC1Face face, const char* d, const char* columns, const char* rows, const char* h, const char* v,
                    const char* x, const char* y)
    {
        TNC1FacePanel& p = d_->Face(face);
        p.edHoleDiameter->setText(QLatin1String(d));
        p.edColumns->setText(QLatin1String(columns));
        p.edRows->setText(QLatin1String(rows));
        p.edHDistance->setText(QLatin1String(h));
        p.edVDistance->setText(QLatin1String(v));
        p.edFirstHoleX->setText(QLatin1String(x));
        p.edFirstHoleY->setText(QLatin1String(y));
    }

    static TSuiteDatabaseWindow suite_;
    TfrmNestingTable* w_ = nullptr;
    TfrmCreateNC1* d_ = nullptr;
    QTemporaryDir root_;
};

TSuiteDatabaseWindow CreateNC1Window::suite_;

TEST_F(CreateNC1Window, SettingsRowFillsTheDialog)
{
    ChooseHea200();
    EXPECT_EQ(d_->codeName.toStdString(), "HEA200");
    EXPECT_EQ(d_->ProfileType().toStdString(), "I");
    // These are the row's BEAM_HEIGHT and BEAM_WIDTH, not its HEIGHT of 780 and WIDTH of 1000; the
    // 1000 appears below as the length. Exact comparison works because all the values, 6.5 and 0.5
    // included, have exact binary forms.
    EXPECT_EQ(d_->profileHeight, 190.0);
    EXPECT_EQ(d_->profileWidth, 200.0);
    EXPECT_EQ(d_->flangeThickness, 10.0);
    EXPECT_EQ(d_->webThickness, 6.5);
    EXPECT_EQ(d_->webRadius, 18.0);
    EXPECT_EQ(d_->flangeEdgeRadius, 0.5);
    EXPECT_EQ(d_->edLength->text().toStdString(), "1000");
    const TNC1Lines lines = d_->Lines();
    // Fatal, because the fixed indexes below would otherwise read past the end of a shorter list.
    ASSERT_EQ(lines.size(), 48u);
    EXPECT_EQ(lines[kNC1CodeLine], "  HEA200");
    EXPECT_EQ(lines[kNC1LengthLine], "  1000");
    EXPECT_EQ(lines[14], "  6.5");
}

TEST_F(CreateNC1Window, CreateHolesMatrixOpensTheDialogAndCloseAllClosesSettingsToo)
{
    // Tells the two buttons apart: Close must leave the count at 0 and Close all must raise it to
    // 1. The spy is not reset between the two halves.
    QSignalSpy settingsClosed(w_->frmSettings, &QDialog::rejected);
    bool shown = false;
    QPushButton* createHolesMatrix = w_->frmSettings->findChild<QPushButton*>(QStringLiteral("btnCreateHolesMatrix"));
    ASSERT_NE(createHolesMatrix, nullptr);
    // Must be queued before the click: the click returns only after the modal dialog has closed,
    // so the lambda has to run from the dialog's own event loop, look at its state and close it.
    QTimer::singleShot(0, d_, [&] {
        shown = d_->isVisible() && d_->isModal();
        d_->btnClose->click();
    });
    createHolesMatrix->click();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(d_->isVisible());
    EXPECT_EQ(settingsClosed.count(), 0) << "Close leaves the settings open";

    // Read before the click, so that a repaint made while the dialogs are closing counts too.
    // Painting comes through the event loop, hence the wait at the end rather than an immediate
    // check.
    const int passes = w_->View()->PaintPasses();
    QTimer::singleShot(0, d_, [&] { d_->btnCloseAll->click(); });
    createHolesMatrix->click();
    EXPECT_EQ(settingsClosed.count(), 1) << "Close all closes the settings as well";
    EXPECT_FALSE(w_->nc1CloseSettings);
    VLT_WAIT_VERIFY(w_->View()->PaintPasses() > passes, 3000);
}

TEST_F(CreateNC1Window, HoleMatricesAreSavedAndReadBackAsOnePieceWithItsHoles)
{
    ChooseHea200();
    ShowDialog();
    EXPECT_EQ(d_->edDefaultFolderPath->text().toStdString(), root_.path().toStdString() + "/");
    EXPECT_EQ(d_->edJobName->text().toStdString(), "JOB");
    d_->edFilePrefix->setText(QStringLiteral("P"));
    // Typed in lower case on purpose: the file name and the piece read back both carry B12.
    d_->edPieceMarkCode->setText(QStringLiteral("b12"));
    TypeMatrix(TNC1Face::O, "22", "2", "3", "100", "40", "100", "50");
    d_->Face(TNC1Face::O).btnAddMatrix->click();
    // A single hole: with one row and one column the distances of 0 are accepted.
    TypeMatrix(TNC1Face::V, "18", "1", "1", "0", "0", "500", "95");
    d_->Face(TNC1Face::V).btnAddMatrix->click();
    ASSERT_TRUE(Reporter().Texts().empty()) << ::testing::PrintToString(Reporter().Texts());
    EXPECT_EQ(d_->Face(TNC1Face::O).HolesCounter(), 6u);
    EXPECT_EQ(d_->Face(TNC1Face::V).HolesCounter(), 1u);
    // Undo is offered only on the face that took the latest matrix, so adding on v has hidden the
    // button on o.
    EXPECT_TRUE(d_->Face(TNC1Face::V).btnUndo->isVisible());
    EXPECT_EQ(d_->Face(TNC1Face::V).btnUndo->text(), QString(QChar(0x21B6))) << "the undo arrow, read as UTF-8";
    EXPECT_FALSE(d_->Face(TNC1Face::O).btnUndo->isVisible());
    EXPECT_EQ(d_->Face(TNC1Face::O).edFirstHoleX->text().toStdString(), "0.0");

    d_->btnSaveAsNC1->click();
    ASSERT_TRUE(Reporter().Texts().empty()) << ::testing::PrintToString(Reporter().Texts());
    const fs::path folder = fs::path(root_.path().toStdString()) / "P-JOB" / "HEA200";
    const fs::path file = folder / "001-B12-HEA200 -I- L = 1000 H = 190 W = 200 TF = 10.nc1";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(d_->lblFileSavedMessage->text().toStdString(), "File saved successfully!");
    const std::string bytes = ReadBytes(file);
    // The searched text is six bytes long, so finding its last occurrence at size - 6 means the
    // file ends with the EN line and its line break.
    EXPECT_EQ(bytes.rfind("\r\nEN\r\n"), bytes.size() - 6);
    // No UTF-8 byte order mark anywhere in the file.
    EXPECT_EQ(bytes.find("\xEF\xBB\xBF"), std::string::npos);

    // Read back by the import library.
    vltp::TImportStore store;
    store.ArcPointsDistance = 0.5;
    vltp::TNc1Environment env;
    TProfilesLayoutsParameters layouts;
    // env only points at layouts and readerMessages, so both must outlive the load. The piece's
    // data arrive in layouts, its contours in store. The separate reporter keeps import messages
    // out of the window's own, which is checked again after the second save.
    env.layouts = &layouts;
    TRecordingReporter readerMessages;
    env.reporter = &readerMessages;
    ASSERT_TRUE(vltp::LoadNc1Files(store, env, {vltp::SplitDxfLines(bytes)}, {file.filename().string()}))
        << (store.diagnostics.empty() ? std::string() : store.diagnostics[0].text);
    ASSERT_EQ(store.parts.size(), 1u);
    ASSERT_EQ(layouts.size(), 1u);
    const TProfileLayoutParameters& piece = *layouts[0];
    EXPECT_EQ(piece.profileCode, "HEA200");
    EXPECT_EQ(piece.profilePieceMarkCode, "B12");
    EXPECT_EQ(piece.profileType, "I");
    EXPECT_EQ(piece.profileLength, 1000.0);
    EXPECT_EQ(piece.profileHeight, 190.0);
    EXPECT_EQ(piece.profileWidth, 200.0);
    EXPECT_EQ(piece.thicknessFlange, 10.0);
    EXPECT_EQ(piece.thicknessWeb, 6.5);

    // A hole to be found. Its Y is checked only against the band of its face, not as an exact
    // position.
    struct THole {
        double x, d, bandLow, bandHigh;
    };
    // Bands of an I piece without kerf: u 0 .. W, v W .. W + H - 2 tf, o above it.
    std::vector<THole> expected;
    // With W = 200, H = 190 and tf = 10, v spans 200 to 200 + 190 - 20 = 370 and o spans 370 to
    // 570. The three rows at one X give identical entries, so three separate contours are needed
    // to match them.
    for (double x : {100.0, 200.0})
        for (int row = 0; row < 3; ++row)
            expected.push_back({x, 22.0, 370.0, 570.0});
    expected.push_back({500.0, 18.0, 200.0, 370.0});
    const auto& part = store.parts[0];
    // The role lists run parallel to the part's contours, so one index k addresses the contour and
    // both of its flags.
    const auto& holes = store.Role(vltp::TRole::BOHoles)[0];
    // The face origins' control circles carry the hole role as well.
    const auto& controls = store.Role(vltp::TRole::BOControlPoints)[0];
    std::vector<bool> matched(expected.size(), false);
    int holeContours = 0;
    for (size_t k = 0; k < part.size(); ++k) {
        if (!holes[k] || controls[k] || !part[k])
            continue;
        ++holeContours;
        const TContour& c = *part[k];
        double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
        for (const auto& p : c) {
            minX = std::min(minX, p.X), maxX = std::max(maxX, p.X);
            minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
        }
        // The middle of the bounding box stands for the circle's centre, which avoids depending on
        // how the points are spread round the circle.
        const double cx = (minX + maxX) / 2.0, cy = (minY + maxY) / 2.0;
        for (size_t i = 0; i < expected.size(); ++i) {
            const THole& e = expected[i];
            if (matched[i] || std::fabs(cx - e.x) > 0.01 || cy < e.bandLow || cy > e.bandHigh)
                continue;
            const double area = BufferArea(cx, cy, e.d / 2.0);
            // 1 % still tells the diameters apart: a 22 hole has an area of about 380 and an 18
            // hole about 254.
            if (std::fabs(PolygonArea(c) - area) > 0.01 * area)
                continue;
            // Each expected hole is used up by one contour, so a contour drawn twice cannot stand
            // in for a missing one.
            matched[i] = true;
            break;
        }
    }
    // Six holes on o and one on v. This also catches surplus contours, which the matching alone
    // would let through.
    EXPECT_EQ(holeContours, 7);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(matched[i]) << "hole " << i << " at X " << expected[i].x;

    // Saving again takes the next number and leaves the first file as it was.
    d_->btnSaveAsNC1->click();
    EXPECT_TRUE(Reporter().Texts().empty()) << ::testing::PrintToString(Reporter().Texts());
    EXPECT_TRUE(fs::exists(folder / "002-B12-HEA200 -I- L = 1000 H = 190 W = 200 TF = 10.nc1"));
    EXPECT_EQ(ReadBytes(file), bytes);
}

TEST_F(CreateNC1Window, RefusedMatricesLeaveTextAndListsAndUndoTakesOneBack)
{
    ChooseHea200();
    ShowDialog();
    TypeMatrix(TNC1Face::O, "22", "1", "2", "0", "40", "100", "50");
    d_->Face(TNC1Face::O).btnAddMatrix->click();
    // Snapshot after the accepted matrix; both refusals and the later undo are compared with it.
    const TNC1Lines one = d_->Lines();
    // The same matrix again overlaps; a first X of 0 is refused with a message.
    TypeMatrix(TNC1Face::O, "22", "1", "2", "0", "40", "100", "50");
    d_->Face(TNC1Face::O).btnAddMatrix->click();
    EXPECT_TRUE(Reporter().Contains(kNC1OverlapText));
    TypeMatrix(TNC1Face::O, "22", "1", "2", "0", "40", "0", "50");
    d_->Face(TNC1Face::O).btnAddMatrix->click();
    EXPECT_TRUE(Reporter().Contains(kNC1FirstHoleText));
    EXPECT_EQ(d_->Lines(), one);
    EXPECT_EQ(d_->Face(TNC1Face::O).HolesCounter(), 2u);
    // Shifted by 1 mm it is accepted; Undo takes only that one back.
    TypeMatrix(TNC1Face::O, "22", "1", "2", "0", "40", "101", "50");
    // Holes of 22 shifted by 1 still cross the first ones, yet the matrix is accepted, so the
    // refusal above is not a general test for crossing circles.
    d_->Face(TNC1Face::O).btnAddMatrix->click();
    EXPECT_EQ(d_->Face(TNC1Face::O).HolesCounter(), 4u);
    d_->Face(TNC1Face::O).btnUndo->click();
    EXPECT_EQ(d_->Face(TNC1Face::O).HolesCounter(), 2u);
    EXPECT_EQ(d_->Lines(), one);
    // Undo goes one step back only: the button disappears although the first matrix is still in
    // the list.
    EXPECT_FALSE(d_->Face(TNC1Face::O).btnUndo->isVisible());
}

TEST_F(CreateNC1Window, DuplicatePlacesEachCopyOneDistanceFurther)
{
    ChooseHea200();
    ShowDialog();
    TNC1FacePanel& o = d_->Face(TNC1Face::O);
    TypeMatrix(TNC1Face::O, "22", "1", "2", "0", "40", "100", "50");
    o.btnAddMatrix->click();
    o.edDuplicateMatrix->setEnabled(true);
    o.edDuplicateMatrix->setText(QStringLiteral("300"));
    // A distance in the duplicate edit blocks adding until the copy has been made.
    EXPECT_FALSE(o.btnAddMatrix->isEnabled());
    o.btnDuplicateMatrix->click();
    ASSERT_EQ(o.HolesCounter(), 4u);
    // Entries 0 and 1 are the original at X 100, so entry 2 is the first hole of the copy at 100 +
    // 300. The first X then moves on to 700, where the next click places its copy without anything
    // being typed.
    EXPECT_EQ(o.holeMatrixArray[2].X, 400.0);
    EXPECT_EQ(o.edFirstHoleX->text().toStdString(), "700");
    EXPECT_TRUE(o.btnAddMatrix->isEnabled());
    o.btnDuplicateMatrix->click();
    ASSERT_EQ(o.HolesCounter(), 6u);
    EXPECT_EQ(o.holeMatrixArray[4].X, 700.0);
    const TNC1Lines lines = d_->Lines();
    // One BO block per matrix: the original and its two copies.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("BO")), 3);
    // The last hole written is the second row of the second copy: X 100 + 2 x 300 and Y 50 + 40.
    EXPECT_EQ(lines.back(), "  o    700.00s\t     90.00\t     22.00\t");
    EXPECT_TRUE(Reporter().Texts().empty()) << ::testing::PrintToString(Reporter().Texts());
}

TEST_F(CreateNC1Window, EnteringAnEditEmptiesItAndLeavingItEmptyFillsIt)
{
    ChooseHea200();
    ShowDialog();
    TNC1FacePanel& o = d_->Face(TNC1Face::O);
    // Delivers a focus event straight to the widget. The handlers run before sendEvent returns,
    // and neither the real focus nor an active window is involved, so the reason can be chosen
    // freely.
    auto focus = [](QWidget* w, QEvent::Type type, Qt::FocusReason reason) {
        QFocusEvent e(type, reason);
        QCoreApplication::sendEvent(w, &e);
    };
    o.edFirstHoleX->setText(QStringLiteral("120"));
    // The window losing and regaining the focus (a message box) leaves the text alone.
    focus(o.edFirstHoleX, QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    focus(o.edFirstHoleX, QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    EXPECT_EQ(o.edFirstHoleX->text().toStdString(), "120");
    focus(o.edFirstHoleX, QEvent::FocusIn, Qt::MouseFocusReason);
    EXPECT_TRUE(o.edFirstHoleX->text().isEmpty());
    focus(o.edFirstHoleX, QEvent::FocusOut, Qt::TabFocusReason);
    // The value filled in depends on the edit: the first X gets 1, the duplicate distance below
    // gets 0.0.
    EXPECT_EQ(o.edFirstHoleX->text().toStdString(), "1");
    focus(o.edDuplicateMatrix, QEvent::FocusIn, Qt::TabFocusReason);
    focus(o.edDuplicateMatrix, QEvent::FocusOut, Qt::TabFocusReason);
    EXPECT_EQ(o.edDuplicateMatrix->text().toStdString(), "0.0");
    // The text inputs are never filled.
    d_->edJobName->clear();
    focus(d_->edJobName, QEvent::FocusOut, Qt::TabFocusReason);
    EXPECT_TRUE(d_->edJobName->text().isEmpty());
    // Put back because the dialog is shared by the suite.
    d_->edJobName->setText(QStringLiteral("JOB"));
}

// The preview's redraw after a typed value fills the empty inputs with their defaults, but not
// the one just entered: a click into Columns right after typing the diameter leaves it empty
// for the number typed, which it keeps (it read 1, and the typed 3 became 13).
TEST_F(CreateNC1Window, TheRedrawLeavesTheEnteredEditEmptyForTheNumberTyped)
{
    ChooseHea200();
    ShowDialog();
    d_->activateWindow();
    // Real clicks and keys are used here, so the edits need the true keyboard focus, which only an
    // active window gives.
    ASSERT_TRUE(QTest::qWaitForWindowActive(d_));
    TNC1FacePanel& v = d_->Face(TNC1Face::V);
    struct TCase {
        QLineEdit* edit;
        const char* typed;
    };
    for (const TCase& c : {TCase{v.edColumns, "3"}, TCase{v.edRows, "2"}, TCase{v.edHDistance, "75"}}) {
        v.edHoleDiameter->setText(QStringLiteral("22")); // starts the redraw
        QTest::mouseClick(c.edit, Qt::LeftButton);
        ASSERT_TRUE(c.edit->hasFocus()) << c.edit->objectName().toStdString();
        // Long enough for the delayed redraw to run while the edit is entered and still empty.
        QTest::qWait(300);
        EXPECT_TRUE(c.edit->text().isEmpty()) << c.edit->objectName().toStdString() << ": " << c.edit->text().toStdString();
        QTest::keyClicks(c.edit, QLatin1String(c.typed));
        // Takes the focus away, so the typed number also has to survive the leaving of the edit
        // and one more redraw.
        QTest::mouseClick(v.edHoleDiameter, Qt::LeftButton);
        QTest::qWait(300);
        EXPECT_EQ(c.edit->text().toStdString(), c.typed);
        // Back to the starting text, so that 22 is a change again on the next pass.
        v.edHoleDiameter->setText(QStringLiteral("0.0"));
    }
    // Left empty, an input takes its default.
    QTest::mouseClick(v.edColumns, Qt::LeftButton);
    // Each click leaves the edit entered by the one before, still empty, and so makes it take its
    // default; the last click, into the diameter, does this for the horizontal distance.
    QTest::mouseClick(v.edRows, Qt::LeftButton);
    QTest::mouseClick(v.edHDistance, Qt::LeftButton);
    QTest::mouseClick(v.edHoleDiameter, Qt::LeftButton);
    EXPECT_EQ(v.edColumns->text().toStdString(), "1");
    EXPECT_EQ(v.edRows->text().toStdString(), "1");
    EXPECT_EQ(v.edHDistance->text().toStdString(), "1");
    v.edHDistance->setText(QStringLiteral("0.0"));
}

TEST_F(CreateNC1Window, PreviewPictureAndViewCommands)
{
    ChooseHea200();
    ShowDialog();
    // A U profile: its outline runs round the three strips to S6Y.
    d_->SetProfileType(QStringLiteral("U"));
    d_->SetProfileDimensions(200, 75, 11.5, 8.5, 11.5);
    d_->SetFlangeEdgeRadius(6);
    d_->RepaintLayout();
    TRecordingPainter p;
    d_->PaintLayout(p);
    const auto strips = p.Of(TPrimitive::LineStrip);
    ASSERT_FALSE(strips.empty());
    const double s6 = d_->layoutSegments.segments.S[6];
    // With an edge radius of 6, 63 is 75 - 2 x 6 and 188 is 200 - 2 x 6. Each arc is a quarter
    // circle, 6 x pi / 2 = 3 pi long, which makes about 342.27 in all.
    EXPECT_NEAR(s6, 63 + 188 + 63 + 3 * (3 * std::numbers::pi), 1e-9) << "fs + wU + fs + three edge arcs";
    EXPECT_EQ(strips.front()->vertices[2].x, 1000.0);
    // The strips are laid out downwards from 0, so the far corner has the piece length as X and
    // minus the full developed width as Y. The length of 1000 still comes from the HEA200 row.
    EXPECT_EQ(strips.front()->vertices[2].y, -s6);
    EXPECT_EQ(p.presents, 1);

    TZoomController& z = d_->zoomController;
    z.SetInitialPosition(250.0f, -400.0f, 0.002f);
    z.FRotationAngle = 0.0f;
    d_->FormMouseWheel(1.0, QPointF(d_->pnlLAYOUT->width() / 2.0, d_->pnlLAYOUT->height() / 2.0));
    // One wheel step multiplies the zoom by 1.1: 0.002 becomes 0.0022.
    EXPECT_NEAR(z.FZoomLevel, 0.0022f, 1e-7);
    // About 89 steps from 0.0022 reach 10, so 200 run far into the limit and the result can be
    // compared exactly.
    for (int i = 0; i < 200; ++i)
        d_->FormMouseWheel(1.0, QPointF(10, 10));
    EXPECT_EQ(z.FZoomLevel, 10.0f) << "the zoom level stays within 0.001 to 10";

    z.SetInitialPosition(250.0f, -400.0f, 0.002f);
    d_->btnLeftFast->click();
    // One click moves by 1000, from 250 to 1250. That is beyond the length of 1000, so the second
    // click does nothing.
    EXPECT_EQ(z.FTranslateX, 1250.0f);
    d_->btnLeftFast->click();
    EXPECT_EQ(z.FTranslateX, 1250.0f) << "\"<<\" stops once the view passed the length";
    EXPECT_TRUE(d_->imgLeftArrow->isVisible());
    z.SetInitialPosition(-500.0f, -400.0f, 0.002f);
    d_->btnRightFast->click();
    // The limit for L = 1000 is -528. The start at -500 is still above it, so one full step to
    // -1500 is made; from there the next click is ignored.
    EXPECT_EQ(z.FTranslateX, -1500.0f);
    d_->btnRightFast->click();
    EXPECT_EQ(z.FTranslateX, -1500.0f) << "\">>\" stops below L x -1320 / 2500";

    QTest::mouseClick(d_->chckRotateVisual, Qt::LeftButton);
    EXPECT_EQ(z.FRotationAngle, 180.0f);
    QTest::mouseClick(d_->chckRotateVisual, Qt::LeftButton);
    EXPECT_EQ(z.FRotationAngle, 0.0f);
    TRecordingPainter again;
    d_->PaintLayout(again);
    EXPECT_EQ(again.modelRotation, 0.0);

    // With a diameter text empty the pass draws nothing over the last picture.
    d_->Face(TNC1Face::V).edHoleDiameter->setText(QString());
    TRecordingPainter none;
    d_->PaintLayout(none);
    EXPECT_EQ(none.presents, 0);
    EXPECT_TRUE(none.primitives.empty());
    // Gives the shared dialog a diameter again, since the preview does not draw while one is
    // empty.
    d_->Face(TNC1Face::V).edHoleDiameter->setText(QStringLiteral("0.0"));
}

} // namespace

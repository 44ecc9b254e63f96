// The rectangular tube designer in the real main window under a virtual display, opened
// from the shapes gallery's tube picture: Create layout with and without rotary plasma cut
// (contours, roles, the session's tube flags, the settings boxes), slots as holes and inner
// contours, the edits' clearing rule, a thickness change that draws nothing, and every bad
// entry and refusal leaving the session as it was.
#include "FieldKeys.h"
#include "GuiWait.h"
#include "TestMainWindow.h"
#include "ViewPixels.h"
#include "app/NestingTable.h"
#include "app/PartToolsActions.h"
#include "parttools/FrameSlot.h"
#include "parttools/FrameTubeOpenGL.h"
#include "parttools/ShapeWindows.h"
#include "parttools/ShapesGallery.h"
#include "parttools/SlotList.h"
#include "parttools/TubeDesigner.h"
#include "parttools/CreateMatrixTube.h"
#include "parttools/CutAngleEdits.h"
#include "platform/InterfaceTexts.h"
#include "platform/MessageReporter.h"
#include "settings/dialogs/SettingsDialog.h"
#include "view/RecordingPainter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double Kerf = 2.0;

// What a recorded pass drew, as one list of numbers (primitive, width, vertices).
std::vector<double> Drawn(const TRecordingPainter& p)
{
    std::vector<double> out;
    for (const TRecordedPrimitive& r : p.primitives) {
        out.push_back(static_cast<double>(r.primitive));
        out.push_back(r.width);
        for (const TVertex2& v : r.vertices) {
            out.push_back(v.x);
            out.push_back(v.y);
        }
    }
    return out;
}

class TubeDesignerGL : public TShownTestWindow {
protected:
    void SetUp() override
    {
        TShownTestWindow::SetUp();
        w->NESTING_TYPE = "PROFILES";
        w->settingsMirror->edKerfWidth = Kerf;
        w->settingsMirror->rgCutLayerTool = 1; // plasma
    }
    TfrmVLShapes& Gallery() { return *w->partTools->frmVLShapes; }
    TfrmTube1& Tube() { return *w->partTools->frmTube1; }
    // The designer opened from the gallery's tube picture, without its modal loop.
    void OpenDesigner()
    {
        QTest::mouseClick(w->tlbShapes, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Gallery()));
        Gallery().pcVLShapes->setCurrentIndex(1);
        Gallery().openTubeDesigner = [this] { Tube().show(); };
        QTest::mouseClick(Gallery().Image21, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Tube()));
        reporter.Clear();
    }
    void CreateLayout() { QTest::mouseClick(Tube().btnAdd, Qt::LeftButton); }
    // The session's part count and first part's contours, to see that nothing changed.
    size_t Parts() const { return w->partsContoursList.size(); }
    void AddSlot(double cx, double cy, double length, double height, double radius)
    {
        TframeSlot& f = *Tube().frameSlot1;
        f.edSlotCenterX->setText(QString::number(cx));
        f.edSlotCenterY->setText(QString::number(cy));
        f.edSlotLength->setText(QString::number(length));
        f.edSlotHeight->setText(QString::number(height));
        f.edSlotRadius->setText(QString::number(radius));
        QTest::mouseClick(f.btnAdd, Qt::LeftButton);
    }
};

TEST_F(TubeDesignerGL, TubePictureOpensTheDesignerModally)
{
    QTest::mouseClick(w->tlbShapes, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Gallery()));
    bool modal = false;
    QSize client;
    QTimer::singleShot(300, w.get(), [&] {
        QWidget* m = QApplication::activeModalWidget();
        modal = m == &Tube();
        client = Tube().size();
        if (m)
            m->close();
    });
    QTest::mouseClick(Gallery().Image21, Qt::LeftButton);
    EXPECT_TRUE(modal);
    EXPECT_EQ(client, QSize(1504, 899));
    EXPECT_EQ(Tube().minimumWidth(), 1177);
    EXPECT_EQ(Tube().windowTitle(), QStringLiteral("Rectangular Tube"));
    EXPECT_TRUE(Tube().windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(Gallery().isVisible()) << "closing the designer closes the gallery";
}

TEST_F(TubeDesignerGL, DefaultsGiveTheRotaryPartWithItsRoles)
{
    ASSERT_NO_FATAL_FAILURE(OpenDesigner());
    TfrmTube1& t = Tube();
    EXPECT_EQ(t.lblKerfWidth->text(), QStringLiteral("2.00"));
    VLT_WAIT_VERIFY(t.frameOpenGL1->DrawnPictures() > 0, 5000);
    SaveArtefact(t.grab().toImage(), QStringLiteral("tube_designer.png"));
    const int number = w->uniqueNO;
    CreateLayout();
    ASSERT_EQ(Parts(), 1u) << (reporter.Count() ? reporter.Texts()[0] : "");
    EXPECT_TRUE(t.FrameShapeAdded1->imgAdded->isVisible());
    const TPartContours& part = w->partsContoursList[0];
    ASSERT_EQ(part.size(), 22u);
    EXPECT_EQ(static_cast<TNestingSession&>(*w).cbxPartsList[0], std::to_string(number) + ". Rectangular rounded tube");
    EXPECT_TRUE(w->partsLayoutFrameExportDXF[0][0]);
    for (int i : {1, 12, 21})
        EXPECT_TRUE(w->partsContoursListStripExportDXF[0][i] && w->partsExcludedBrokenSegmentsExportDXF[0][i]) << i;
    for (int i = 13; i <= 20; ++i) {
        EXPECT_TRUE(w->partsMainAKContoursListExportDXF[0][i]) << i;
        EXPECT_EQ(w->partsContoursListInitialCutLinesExportDXF[0][i], i % 2 == 1) << i;
        EXPECT_EQ(w->partsContoursListFinalCutLinesExportDXF[0][i], i % 2 == 0) << i;
    }
    // A final cut line runs reversed: from its corner's end back to the face before it.
    EXPECT_GT(part[14]->First().Y, part[14]->Last().Y);
    EXPECT_LT(part[13]->First().Y, part[13]->Last().Y);
    EXPECT_TRUE(w->rectTubeNesting);
    EXPECT_TRUE(w->tubePipeFrame);
    EXPECT_FALSE(w->rotaryLayoutManualNested);
    EXPECT_FALSE(w->settingsMirror->chbxInverseItem);
    EXPECT_FALSE(w->settingsMirror->chbxEnableColor);
    // The pause before the window is shown anew is a timer: Create layout returned at once.
    EXPECT_TRUE(t.TimerAfterCreate->isSingleShot());
    EXPECT_TRUE(t.TimerAfterCreate->isActive());
    VLT_WAIT_VERIFY(w->tbtnNFClient->isEnabled(), 5000);
    EXPECT_EQ(reporter.Count(), 0u) << (reporter.Count() ? reporter.Texts()[0] : "");
}

TEST_F(TubeDesignerGL, WithoutRotaryCutTheOutlineAndSlotsWithoutLineRoles)
{
    ASSERT_NO_FATAL_FAILURE(OpenDesigner());
    TfrmTube1& t = Tube();
    QTest::mouseClick(t.chkRotaryPlasmaCut, Qt::LeftButton);
    ASSERT_FALSE(t.chkRotaryPlasmaCut->isChecked());
    EXPECT_FALSE(t.chkTrimRaidus->isVisible());
    AddSlot(100, 10, 0, 0, 5);   // a hole
    AddSlot(250, 20, 40, 10, 0); // a rectangle
    ASSERT_EQ(t.slotList.slotsDraw.size(), 2u);
    CreateLayout();
    ASSERT_EQ(Parts(), 1u) << (reporter.Count() ? reporter.Texts()[0] : "");
    const TPartContours& part = w->partsContoursList[0];
    ASSERT_EQ(part.size(), 3u);
    EXPECT_EQ(part[0]->Points(), t.layoutMainContour);
    // The outline: (500 + k) by the unrolled circumference.
    const double P = 2 * 40 + 2 * 90 + 4 * 5 * std::numbers::pi / 2;
    double minX = 1e9, maxX = -1e9, maxY = -1e9;
    for (const TTocka& p : part[0]->Points()) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        maxY = std::max(maxY, p.Y);
    }
    EXPECT_NEAR(minX, 0, 1e-9);
    EXPECT_NEAR(maxX, 500 + Kerf, 1e-9);
    EXPECT_NEAR(maxY, P, 1e-9);
    for (int c = 0; c < 3; ++c) {
        EXPECT_FALSE(w->partsLayoutFrameExportDXF[0][c] || w->partsContoursListStripExportDXF[0][c] ||
                     w->partsMainAKContoursListExportDXF[0][c])
            << c;
    }
    EXPECT_TRUE(w->partsBOContoursListExportDXF[0][1]) << "the hole";
    EXPECT_FALSE(w->partsIKContoursListExportDXF[0][1]);
    EXPECT_TRUE(w->partsIKContoursListExportDXF[0][2]) << "the rectangle";
    EXPECT_FALSE(w->partsBOContoursListExportDXF[0][2]);
    EXPECT_TRUE(w->settingsMirror->chbxInverseItem);
    EXPECT_TRUE(w->settingsMirror->chbxEnableColor);
    EXPECT_EQ(reporter.Count(), 0u) << (reporter.Count() ? reporter.Texts()[0] : "");
}

// The outline of a created part's hole is as long and as high as typed: a 10 by 10 hole of
// radius 5 on U, and a 20 by 20 one of radius 10 at CY 25 on the 50 mm face V (which fits).
TEST_F(TubeDesignerGL, CreatedHolesAreAsLongAndAsHighAsTyped)
{
    ASSERT_NO_FATAL_FAILURE(OpenDesigner());
    TfrmTube1& t = Tube();
    QTest::mouseClick(t.chkRotaryPlasmaCut, Qt::LeftButton);
    ASSERT_FALSE(t.chkRotaryPlasmaCut->isChecked());
    AddSlot(100, 20, 10, 10, 5);
    t.speedbtn[1]->click(); // V
    AddSlot(300, 25, 20, 20, 10);
    ASSERT_EQ(t.slotList.slotsDraw.size(), 2u);
    for (const TSlot& s : t.slotList.slotsDraw)
        EXPECT_FALSE(s.misplaced);
    CreateLayout();
    ASSERT_EQ(Parts(), 1u) << (reporter.Count() ? reporter.Texts()[0] : "");
    const TPartContours& part = w->partsContoursList[0];
    ASSERT_EQ(part.size(), 3u);
    EXPECT_DOUBLE_EQ(w->partsWallThickness[0], 3.0) << "the tube weighs as its wall";
    const double typed[3] = {0, 10, 20};
    for (int c = 1; c < 3; ++c) {
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (const TTocka& p : part[static_cast<size_t>(c)]->Points()) {
            minX = std::min(minX, p.X);
            maxX = std::max(maxX, p.X);
            minY = std::min(minY, p.Y);
            maxY = std::max(maxY, p.Y);
        }
        // The quarter arcs are sampled every 4 degrees: a side lies r (1 - cos 2°) inside.
        const double sampling = 2 * (typed[c] / 2) * (1 - std::cos(2 * std::numbers::pi / 180)) + 1e-6;
        EXPECT_NEAR(maxX - minX, typed[c], sampling) << c;
        EXPECT_NEAR(maxY - minY, typed[c], sampling) << c;
    }
}

// Through the keyboard as a user goes: Tab runs through the boxes in the order they are
// shown and entering a box keeps every value; only a typed value sets those it excludes to
// "0.0", and the info line names them.
TEST_F(TubeDesignerGL, TabKeepsTheAnglesAndOnlyATypedValueExcludesOthers)
{
    ASSERT_NO_FATAL_FAILURE(OpenDesigner());
    TfrmTube1& t = Tube();
    t.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
    const std::vector<QLineEdit*> order{t.edTubeLength,    t.edTubeRadius,     t.edTubeThickness,
                                        t.edTubeHeight,    t.edTubeWidth,      t.edLeftCutAngleU,
                                        t.edRightCutAngleU, t.edLeftCutAngleV, t.edRightCutAngleV};
    order[0]->setFocus();
    QApplication::processEvents();
    for (size_t i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "Tab " << i << " lands on " << order[i]->objectName().toStdString();
    }
    const auto typeThenTab = [](QLineEdit* e, const char* text) {
        ASSERT_EQ(QApplication::focusWidget(), e) << e->objectName().toStdString();
        e->selectAll();
        QTest::keyClicks(e, QLatin1String(text));
        QTest::keyClick(e, Qt::Key_Tab);
    };
    t.edLeftCutAngleU->setFocus();
    QApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(typeThenTab(t.edLeftCutAngleU, "45"));
    ASSERT_NO_FATAL_FAILURE(typeThenTab(t.edRightCutAngleU, "30"));
    // Into the top view and through it: nothing typed, nothing lost.
    EXPECT_EQ(QApplication::focusWidget(), t.edLeftCutAngleV);
    QTest::keyClick(t.edLeftCutAngleV, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), t.edRightCutAngleV);
    QTest::keyClick(t.edRightCutAngleV, Qt::Key_Tab);
    EXPECT_EQ(t.edLeftCutAngleU->text(), QStringLiteral("45"));
    EXPECT_EQ(t.edRightCutAngleU->text(), QStringLiteral("30"));
    EXPECT_EQ(t.leftCutAngleU, 45.0);
    EXPECT_EQ(t.rightCutAngleU, 30.0);
    EXPECT_TRUE(t.lblInvalidSlotPlacement->text().isEmpty()) << t.lblInvalidSlotPlacement->text().toStdString();
    // A typed right V angle excludes the right U angle only: left U with right V is the mixed view.
    t.edRightCutAngleV->setFocus();
    QApplication::processEvents();
    t.edRightCutAngleV->selectAll();
    QTest::keyClicks(t.edRightCutAngleV, QStringLiteral("20"));
    EXPECT_EQ(t.edRightCutAngleU->text(), QStringLiteral("0.0"));
    EXPECT_EQ(t.edLeftCutAngleU->text(), QStringLiteral("45"));
    EXPECT_EQ(t.edRightCutAngleV->text(), QStringLiteral("20"));
    EXPECT_TRUE(t.mixedView);
    EXPECT_EQ(t.lblInvalidSlotPlacement->text().toStdString(),
              "Front view: Right cut angle set to 0.0: front and top view angles combine only as the front view's "
              "left cut with the top view's right cut.");
    // A typed right U angle excludes both top view angles; only the one holding a value is named.
    t.edRightCutAngleU->setFocus();
    QApplication::processEvents();
    t.edRightCutAngleU->selectAll();
    QTest::keyClicks(t.edRightCutAngleU, QStringLiteral("15"));
    EXPECT_EQ(t.edRightCutAngleV->text(), QStringLiteral("0.0"));
    EXPECT_EQ(t.edLeftCutAngleV->text(), QStringLiteral("0"));
    EXPECT_EQ(t.edLeftCutAngleU->text(), QStringLiteral("45"));
    EXPECT_TRUE(t.lblInvalidSlotPlacement->text().startsWith(QStringLiteral("Top view: Right cut angle set to 0.0:")))
        << t.lblInvalidSlotPlacement->text().toStdString();
    // A zero typed into the other view excludes nothing.
    t.edLeftCutAngleV->setFocus();
    QApplication::processEvents();
    t.edLeftCutAngleV->selectAll();
    QTest::keyClicks(t.edLeftCutAngleV, QStringLiteral("0"));
    EXPECT_EQ(t.edLeftCutAngleU->text(), QStringLiteral("45"));
    EXPECT_EQ(t.edRightCutAngleU->text(), QStringLiteral("15"));
    EXPECT_TRUE(t.lblInvalidSlotPlacement->text().isEmpty()) << t.lblInvalidSlotPlacement->text().toStdString();
    // A text that is no number loses its last character.
    t.edTubeLength->setText(QStringLiteral("500x"));
    EXPECT_EQ(t.edTubeLength->text(), QStringLiteral("500"));
}

// The notice is the language's: its sentence and the names of the views and boxes.
TEST_F(TubeDesignerGL, TheClearedAnglesNoticeSpeaksTheLanguageInUse)
{
    ASSERT_NO_FATAL_FAILURE(OpenDesigner());
    TfrmTube1& t = Tube();
    QHash<QString, QString> german;
    german.insert(QString::fromLatin1(kCutAnglesClearedNotice), QStringLiteral("%1 auf 0.0 gesetzt."));
    german.insert(QStringLiteral("Top view"), QStringLiteral("Draufsicht"));
    german.insert(QStringLiteral("Left cut angle"), QStringLiteral("Linker Schnittwinkel"));
    german.insert(QStringLiteral("Right cut angle"), QStringLiteral("Rechter Schnittwinkel"));
    SetInterfaceTexts(german);
    t.edLeftCutAngleV->setText(QStringLiteral("12"));
    t.edRightCutAngleV->setText(QStringLiteral("7"));
    t.edRightCutAngleU->setFocus();
    QApplication::processEvents();
    t.edRightCutAngleU->selectAll();
    QTest::keyClicks(t.edRightCutAngleU, QStringLiteral("5"));
    const QString shown = t.lblInvalidSlotPlacement->text();
    SetInterfaceTexts({});
    EXPECT_EQ(shown, QStringLiteral("Draufsicht: Linker Schnittwinkel, Draufsicht: Rechter Schnittwinkel auf 0.0 gesetzt."));
}

TEST_F(TubeDesignerGL, AThicknessChangeAloneDrawsNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenDesigner());
    TfrmTube1& t = Tube();
    VLT_WAIT_VERIFY(t.frameOpenGL1->DrawnPictures() > 0, 5000);
    QTest::qWait(300);
    TRecordingPainter before;
    DrawTubePreview(before, t.frameOpenGL1->zoomController, *t.frameOpenGL1);
    const int drawn = t.frameOpenGL1->DrawnPictures();
    t.edTubeThickness->setText(QStringLiteral("4"));
    QTest::qWait(300);
    EXPECT_EQ(t.frameOpenGL1->DrawnPictures(), drawn);
    EXPECT_EQ(t.tubeThickness, 4.0);
    TRecordingPainter after;
    DrawTubePreview(after, t.frameOpenGL1->zoomController, *t.frameOpenGL1);
    EXPECT_FALSE(before.primitives.empty());
    EXPECT_EQ(Drawn(after), Drawn(before));
    // A length change draws again.
    t.edTubeLength->setText(QStringLiteral("400"));
    VLT_WAIT_VERIFY(t.frameOpenGL1->DrawnPictures() > drawn, 5000);
}

struct TBadEntry {
    const char* name;
    const char* edit;
    const char* text;
    const char* message;
};

class TubeDesignerBadEntries : public TubeDesignerGL, public ::testing::WithParamInterface<TBadEntry> {};

TEST_P(TubeDesignerBadEntries, MessageAndNothingCreated)
{
    const TBadEntry& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenDesigner());
    TfrmTube1& t = Tube();
    auto* ed = t.findChild<QLineEdit*>(QLatin1String(c.edit));
    ASSERT_TRUE(ed);
    if (std::string(c.edit) == "edLeftCutAngleU")
        t.edTubeLength->setText(QStringLiteral("50"));
    ed->setText(QLatin1String(c.text));
    EXPECT_EQ(t.lblInvalidSlotPlacement->text().toStdString(), c.message);
    EXPECT_FALSE(t.frameOpenGL1->canDraw);
    const int number = w->uniqueNO;
    CreateLayout();
    EXPECT_EQ(Parts(), 0u);
    EXPECT_EQ(w->uniqueNO, number);
    EXPECT_FALSE(w->rectTubeNesting);
    EXPECT_FALSE(t.FrameShapeAdded1->imgAdded->isVisible());
    ASSERT_EQ(reporter.Count(), 1u);
    EXPECT_NE(reporter.Texts()[0].find(c.message), std::string::npos) << reporter.Texts()[0];
}

INSTANTIATE_TEST_SUITE_P(
    Designer, TubeDesignerBadEntries,
    ::testing::Values(TBadEntry{"ZeroWidth", "edTubeWidth", "0", "Width has to be above 0 and at most 100000!"},
                      TBadEntry{"NegativeHeight", "edTubeHeight", "-3", "Height has to be above 0 and at most 100000!"},
                      TBadEntry{"HugeWidth", "edTubeWidth", "99999999", "Width has to be above 0 and at most 100000!"},
                      // Text that is no number is cleared to "0.0" by the edit and named.
                      TBadEntry{"LengthNotANumber", "edTubeLength", "abc", "Length has to be above 0 and at most 100000!"},
                      TBadEntry{"RadiusAboveHalf", "edTubeRadius", "26", TubeRadiusTooLargeText},
                      TBadEntry{"ThicknessAtHalf", "edTubeThickness", "25", TubeThicknessTooLargeText},
                      TBadEntry{"CutsMeet", "edLeftCutAngleU", "80", TubeCutsMeetText}),
    [](const auto& info) { return std::string(info.param.name); });

// Return in a field presses no button: no Reset of the tube or of the slot fields, and the
// window stays open.
TEST_F(TubeDesignerGL, ReturnInAFieldKeepsTheValues)
{
    ASSERT_NO_FATAL_FAILURE(OpenDesigner());
    TfrmTube1& t = Tube();
    t.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
    TframeSlot& f = *t.frameSlot1;
    f.edSlotRadius->setText(QStringLiteral("5"));
    const std::vector<QLineEdit*> fields{t.edTubeLength, t.edTubeRadius, t.edTubeThickness, t.edTubeHeight,
                                         t.edTubeWidth,  f.edSlotRadius, f.edSlotCenterX};
    ExpectReturnInEachFieldChangesNone(fields);
    EXPECT_TRUE(t.isVisible());
    EXPECT_TRUE(t.slotList.slotsDraw.empty()) << "Return added no slot";
}

// A longer tube stays in view: the preview is fitted to the new layout (X from 0 to the
// length with the kerf, Y drawn negated from 0 to minus the unrolled circumference).
TEST_F(TubeDesignerGL, PreviewRefitsWhenTheLengthChanges)
{
    ASSERT_NO_FATAL_FAILURE(OpenDesigner());
    TfrmTube1& t = Tube();
    VLT_WAIT_VERIFY(t.frameOpenGL1->DrawnPictures() > 0, 5000);
    const double P = 2 * 40 + 2 * 90 + 4 * 5 * std::numbers::pi / 2;
    for (const char* length : {"600", "2000", "150"}) {
        t.edTubeLength->setText(QString::fromLatin1(length));
        const TZoomController& z = t.frameOpenGL1->zoomController;
        ASSERT_GT(z.FZoomLevel, 0.0f);
        const double halfW = z.Aspect() / z.FZoomLevel, halfH = 1.0 / z.FZoomLevel;
        const double L = std::atof(length) + Kerf;
        EXPECT_LE(z.FTranslateX - halfW, 0.0) << length;
        EXPECT_GE(z.FTranslateX + halfW, L) << length;
        EXPECT_LE(z.FTranslateY - halfH, -P) << length;
        EXPECT_GE(z.FTranslateY + halfH, 0.0) << length;
        // Filled: the layout takes most of the view one way or the other.
        EXPECT_TRUE(L > 1.5 * halfW || P > 1.5 * halfH) << length;
    }
}

// A kerf of 0 is said in the window, not by a box after every key: keys typed into the cut
// angles all arrive.
TEST_F(TubeDesignerGL, KerfZeroIsShownInTheWindowAndTypedKeysArrive)
{
    w->settingsMirror->edKerfWidth = 0;
    ASSERT_NO_FATAL_FAILURE(OpenDesigner());
    TfrmTube1& t = Tube();
    t.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
    for (auto [edit, text] : {std::pair{t.edLeftCutAngleU, "30"}, std::pair{t.edRightCutAngleU, "15"}}) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
        EXPECT_EQ(edit->text().toStdString(), text);
    }
    EXPECT_FALSE(reporter.Contains(TubeKerfZeroText)) << ::testing::PrintToString(reporter.Texts());
    EXPECT_TRUE(t.lblKerfZero->isVisible());
    EXPECT_EQ(t.lblKerfZero->text().toStdString(), TubeKerfZeroText);
    EXPECT_EQ(t.lblKerfWidth->text(), QStringLiteral("0.00"));
    // A kerf again: the warning goes with the next computation.
    w->settingsMirror->edKerfWidth = Kerf;
    t.edTubeLength->setText(QStringLiteral("400"));
    EXPECT_FALSE(t.lblKerfZero->isVisible());
    EXPECT_EQ(t.lblKerfWidth->text(), QStringLiteral("2.00"));
}

// Opening drawings leaves the settings' kerf alone: the designer opened afterwards shows and
// uses the kerf the settings hold.
TEST_F(TubeDesignerGL, OpeningDrawingsKeepsTheSettingsKerfForTheDesigner)
{
    w->NESTING_TYPE = "COMPLEX MIX";
    ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w, {DxfFixture("lines_square_r12.dxf")}));
    EXPECT_EQ(w->settingsMirror->edKerfWidth, Kerf);
    w->NESTING_TYPE = "PROFILES";
    ASSERT_NO_FATAL_FAILURE(OpenDesigner());
    EXPECT_EQ(Tube().lblKerfWidth->text(), QStringLiteral("2.00"));
    EXPECT_FALSE(Tube().lblKerfZero->isVisible());
    EXPECT_EQ(Tube().kerfWidth, Kerf);
}

TEST_F(TubeDesignerGL, SlotAcrossTheCornerIsRefusedAndNothingAdded)
{
    ASSERT_NO_FATAL_FAILURE(OpenDesigner());
    TfrmTube1& t = Tube();
    const bool inverse = w->settingsMirror->chbxInverseItem, colour = w->settingsMirror->chbxEnableColor;
    AddSlot(200, 38, 0, 0, 5);
    ASSERT_EQ(t.slotList.slotsDraw.size(), 1u);
    EXPECT_EQ(t.lblInvalidSlotPlacement->text(), QStringLiteral("Invalid contour placement!"));
    reporter.Clear();
    CreateLayout();
    EXPECT_EQ(Parts(), 0u);
    EXPECT_FALSE(w->tubePipeFrame);
    ASSERT_EQ(reporter.Count(), 1u);
    EXPECT_EQ(reporter.Texts()[0], TubeSlotOutsideText(0));
    EXPECT_EQ(w->settingsMirror->chbxInverseItem, inverse) << "the settings boxes untouched";
    EXPECT_EQ(w->settingsMirror->chbxEnableColor, colour);
    VLT_WAIT_VERIFY(t.lblInvalidSlotPlacement->text().isEmpty(), 3000);
}

TEST_F(TubeDesignerGL, SawToolIsNamedOnShowing)
{
    w->settingsMirror->rgCutLayerTool = 0;
    QTest::mouseClick(w->tlbShapes, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Gallery()));
    Gallery().openTubeDesigner = [this] { Tube().show(); };
    reporter.Clear();
    QTest::mouseClick(Gallery().Image21, Qt::LeftButton);
    // The notice says that the window works, names the setting's page and what the saw changes.
    ASSERT_EQ(reporter.Count(), 1u) << ::testing::PrintToString(reporter.Texts());
    EXPECT_EQ(reporter.Messages()[0].kind, TMsgKind::Information);
    for (const char* part : {"The window opens", "\"Cut layer tool\" is set to \"Saw, blade\"",
                             "(Settings -> Profiles nesting -> Layout)", "until it is set to \"Plasma\"",
                             "written for the saw"})
        EXPECT_TRUE(reporter.Contains(part)) << part << " in " << ::testing::PrintToString(reporter.Texts());
    // The window works all the same: a layout is created after the notice.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Tube()));
    reporter.Clear();
    CreateLayout();
    EXPECT_EQ(Parts(), 1u) << ::testing::PrintToString(reporter.Texts());
}

TEST_F(TubeDesignerGL, MatrixCopiesBecomeContoursOfThePart)
{
    ASSERT_NO_FATAL_FAILURE(OpenDesigner());
    TfrmTube1& t = Tube();
    AddSlot(100, 10, 0, 0, 3);
    QTest::mouseClick(t.BitBtn1, Qt::LeftButton);
    TfrmCreateMatrixTube& m = *t.frmCreateMatrixTube;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    m.edColumns->setText(QStringLiteral("3"));
    m.edRows->setText(QStringLiteral("2"));
    m.edHDistance->setText(QStringLiteral("20"));
    m.edVDistance->setText(QStringLiteral("12"));
    QTest::mouseClick(m.btnAddMatrix, Qt::LeftButton);
    ASSERT_EQ(t.slotList.slotsDraw.size(), 6u);
    EXPECT_EQ(t.frameOpenGL1->LSlotsDraw.size(), 6u);
    EXPECT_TRUE(t.lblInvalidSlotPlacement->text().isEmpty()) << "every copy lies on face U";
    CreateLayout();
    ASSERT_EQ(Parts(), 1u) << (reporter.Count() ? reporter.Texts()[0] : "");
    EXPECT_EQ(w->partsContoursList[0].size(), 22u + 6u);
    for (int c = 22; c < 28; ++c)
        EXPECT_TRUE(w->partsBOContoursListExportDXF[0][c]) << c;
    // Closing the designer closes the matrix window too.
    t.close();
    EXPECT_FALSE(m.isVisible());
}

// The designer keeps its slots and its slot inputs when it is closed; reopened, an Add with
// the same inputs would place the listed hole a second time, and the part would have it
// twice. It is refused with a message; the next part has the hole once.
TEST_F(TubeDesignerGL, ReopenedWithItsHoleAnAddOfTheSameHoleAddsNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenDesigner());
    TfrmTube1& t = Tube();
    AddSlot(100, 10, 0, 0, 5);
    ASSERT_EQ(t.slotList.slotsDraw.size(), 1u);
    CreateLayout();
    ASSERT_EQ(Parts(), 1u) << ::testing::PrintToString(reporter.Texts());
    VLT_WAIT_VERIFY(!t.TimerAfterCreate->isActive(), 5000);
    t.close();
    ASSERT_NO_FATAL_FAILURE(OpenDesigner());
    ASSERT_EQ(t.slotList.slotsDraw.size(), 1u) << "the window keeps its slots between showings";
    QTest::mouseClick(t.frameSlot1->btnAdd, Qt::LeftButton);
    EXPECT_EQ(t.slotList.slotsDraw.size(), 1u);
    EXPECT_EQ(t.frmCreateMatrixTube->LSlotsDraw.size(), 1u);
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{SlotAlreadyPlacedText});
    reporter.Clear();
    CreateLayout();
    ASSERT_EQ(Parts(), 2u) << ::testing::PrintToString(reporter.Texts());
    int holes = 0;
    for (size_t c = 0; c < w->partsContoursList[1].size(); ++c)
        holes += w->partsBOContoursListExportDXF[1][c] ? 1 : 0;
    EXPECT_EQ(holes, 1);
    // Another hole is still taken.
    AddSlot(200, 10, 0, 0, 5);
    EXPECT_EQ(t.slotList.slotsDraw.size(), 2u);
}

TEST_F(TubeDesignerGL, FaceButtonsPlacementModeShapedFrameAndPanelSide)
{
    ASSERT_NO_FATAL_FAILURE(OpenDesigner());
    TfrmTube1& t = Tube();
    EXPECT_TRUE(t.speedbtn[FaceU]->isChecked()) << "face U pressed on showing";
    QTest::mouseClick(t.speedbtn[FaceO], Qt::LeftButton);
    EXPECT_TRUE(t.speedbtn[FaceO]->isChecked());
    EXPECT_FALSE(t.speedbtn[FaceU]->isChecked());
    EXPECT_EQ(t.slotList.currentSectionPlacement, FaceO);
    EXPECT_EQ(t.frameOpenGL1->LCurrentSectionPlacement, FaceO);
    EXPECT_EQ(t.frmCreateMatrixTube->LCurrentSection, FaceO);
    EXPECT_EQ(t.frameSlot1->currentSection, FaceO);
    EXPECT_EQ(t.frameSlot1->NP_Point, t.slotList.NP_O);

    QTest::mouseClick(t.rbCustom, Qt::LeftButton);
    EXPECT_TRUE(t.rbDSTV->isChecked()) << "the placement mode stays DSTV";

    QTest::mouseClick(t.chkShapedFrame, Qt::LeftButton);
    EXPECT_EQ((*t.partsContoursListPreview)[0]->Points(), t.layoutShapedFrame);
    CreateLayout();
    ASSERT_EQ(Parts(), 1u);
    EXPECT_TRUE(w->rotaryLayoutManualNested);
    EXPECT_EQ(w->partsContoursList[0][0]->Points(), t.layoutShapedFrame);

    const int panelX = t.pnlCreateTube->x();
    QTest::mouseClick(t.btnLeftRightSide, Qt::LeftButton);
    VLT_WAIT_VERIFY(t.pnlCreateTube->x() > panelX, 2000);
    EXPECT_LT(t.pnlDisplay->x(), t.pnlCreateTube->x());
    QTest::mouseClick(t.btnLeftRightSide, Qt::LeftButton);
    VLT_WAIT_VERIFY(t.pnlCreateTube->x() == panelX, 2000);

}

// Reset brings back the tube the window opens with, and the picture follows; a long message
// shows whole on the info line.
TEST_F(TubeDesignerGL, ResetBringsBackTheOpeningTubeAndItsPicture)
{
    ASSERT_NO_FATAL_FAILURE(OpenDesigner());
    TfrmTube1& t = Tube();
    VLT_WAIT_VERIFY(t.frameOpenGL1->DrawnPictures() > 0, 5000);
    const auto extent = [&t] {
        double maxX = 0, maxY = 0;
        for (const TTocka& p : t.layoutMainContour) {
            maxX = std::max(maxX, p.X);
            maxY = std::max(maxY, p.Y);
        }
        return std::pair{maxX, maxY};
    };
    const auto opening = extent();
    EXPECT_NEAR(opening.first, 500 + Kerf, 1e-6);
    EXPECT_NEAR(opening.second, 2 * 40 + 2 * 90 + 4 * 5 * std::numbers::pi / 2, 1e-3);
    t.edTubeLength->setText(QStringLiteral("300"));
    t.edTubeWidth->setText(QStringLiteral("80"));
    t.edTubeThickness->setText(QStringLiteral("4"));
    t.edLeftCutAngleU->setText(QStringLiteral("20"));
    ASSERT_NE(extent(), opening) << "the changed tube is drawn";

    QTest::mouseClick(t.btnResetTube, Qt::LeftButton);
    const std::pair<QLineEdit*, const char*> expected[] = {
        {t.edTubeLength, "500"}, {t.edTubeRadius, "5"},    {t.edTubeThickness, "3"},
        {t.edTubeHeight, "50"},  {t.edTubeWidth, "100"},   {t.edLeftCutAngleU, "0"},
        {t.edRightCutAngleU, "0"}, {t.edLeftCutAngleV, "0"}, {t.edRightCutAngleV, "0"}};
    for (const auto& [edit, text] : expected)
        EXPECT_EQ(edit->text().toStdString(), text) << edit->objectName().toStdString();
    EXPECT_TRUE(t.partsContoursListPreview);
    EXPECT_TRUE(t.frameOpenGL1->canDraw);
    EXPECT_TRUE(t.lblInvalidSlotPlacement->text().isEmpty()) << t.lblInvalidSlotPlacement->text().toStdString();
    EXPECT_EQ(extent(), opening);
    EXPECT_EQ(t.tubeThickness, 3.0);
    EXPECT_FALSE(t.frontView);

    // Every dimension at 0 gives the longest message: it shows whole.
    for (QLineEdit* e : {t.edTubeLength, t.edTubeRadius, t.edTubeThickness, t.edTubeHeight, t.edTubeWidth})
        e->setText(QStringLiteral("0"));
    const std::string all = "Length has to be above 0 and at most 100000! Corner radius has to be above 0 and at most "
                            "100000! Thickness has to be above 0 and at most 100000! Height has to be above 0 and at "
                            "most 100000! Width has to be above 0 and at most 100000!";
    EXPECT_EQ(t.lblInvalidSlotPlacement->text().toStdString(), all);
    QTest::qWait(100); // the layouts settle from the label up
    QLabel& line = *t.lblInvalidSlotPlacement;
    SaveArtefact(t.grab().toImage(), QStringLiteral("tube_designer_all_zero.png"));
    EXPECT_TRUE(line.wordWrap() || line.width() >= line.sizeHint().width()) << "the line is cut";
    if (line.wordWrap()) {
        EXPECT_GE(line.height(), line.heightForWidth(line.width())) << "the wrapped lines are cut";
    }
    const QRect inWindow(line.mapTo(&t, QPoint(0, 0)), line.size());
    EXPECT_TRUE(t.rect().contains(inWindow));
}

// Over a real settings database: Create layout shows its two settings boxes in the settings
// dialog at once.
TEST(TubeDesignerDatabase, SettingsDialogShowsTheBoxesAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("work")));
    TRecordingReporter reporter;
    TMainWindowOptions o = DatabaseTestWindowOptions(reporter, dir.path());
    o.fitHeightToWorkArea = false;
    auto w = std::make_unique<TfrmNestingTable>(o);
    ASSERT_TRUE(ShowAndAwaitFirstActivation(*w));
    ASSERT_TRUE(w->frmSettings);
    w->NESTING_TYPE = "PROFILES";
    TfrmTube1& t = *w->partTools->frmTube1;
    w->partTools->frmVLShapes->openTubeDesigner = [&t] { t.show(); };
    QTest::mouseClick(w->tlbShapes, Qt::LeftButton);
    QTest::mouseClick(w->partTools->frmVLShapes->Image21, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
    QTest::mouseClick(t.chkRotaryPlasmaCut, Qt::LeftButton);
    QTest::mouseClick(t.btnAdd, Qt::LeftButton);
    ASSERT_EQ(w->partsContoursList.size(), 1u) << (reporter.Count() ? reporter.Texts().back() : "");
    EXPECT_TRUE(w->frmSettings->Ck("chbxInverseItem")->isChecked());
    EXPECT_TRUE(w->frmSettings->Ck("chbxEnableColor")->isChecked());
    EXPECT_TRUE(w->settingsMirror->chbxInverseItem);
    QTest::mouseClick(t.chkRotaryPlasmaCut, Qt::LeftButton);
    QTest::mouseClick(t.btnAdd, Qt::LeftButton);
    ASSERT_EQ(w->partsContoursList.size(), 2u);
    EXPECT_FALSE(w->frmSettings->Ck("chbxInverseItem")->isChecked());
    EXPECT_FALSE(w->frmSettings->Ck("chbxEnableColor")->isChecked());
    t.close();
    w->close();
}

} // namespace

// The beam road as a new user walks it, in the real main window over a fresh settings
// database: profiles mode ticked in the settings, a bar chosen, the pieces opened through the
// open command (NC1 files) or made by the tube designer, Autonest, then every output through
// the program's own buttons, clicked where the user sees them: ".dxf", the first ".nc" with
// the default fabrication method (the Blade/Drill job: program, TXT list, labels) and, after
// switching to Plasma, the plasma program. Each case leaves its files in
// $VLT_ARTEFACTS_DIR/profile_road/<case>/ with manifest.json, for profile_road_check.py to
// read with ezdxf, rs274 and pdftotext.
#include "GuiWait.h"
#include "TestMainWindow.h"
#include "app/ExportQuestion.h"
#include "app/NestingTable.h"
#include "app/PartToolsActions.h"
#include "app/UtilisationWindows.h"
#include "import/ImportDialogs.h"
#include "model/SettingsMirror.h"
#include "platform/InterfaceTexts.h"
#include "parttools/Pipe1.h"
#include "parttools/ShapesGallery.h"
#include "parttools/TubeDesigner.h"
#include "platform/MessageReporter.h"
#include "settings/SettingsDatabase.h"
#include "settings/SettingsHints.h"
#include "settings/dialogs/DbGrid.h"
#include "settings/dialogs/DbTableModel.h"
#include "settings/dialogs/RadioGroup.h"
#include "settings/dialogs/SettingsDialog.h"
#include "settings/dialogs/SmallDialogs.h"
#include "export/GCodeExportChecks.h"
#include "export/SawProgram.h"
#include "simulation/ProfileGCodeExport.h"
#include "simulation/SimulationShow.h"
#include "simulation/gui/Simulation3D.h"
#include "simulation/gui/SimulationGLFrame.h"
#include "toolpaths/ToolpathEntry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <tuple>

namespace {

// A piece as the manifest names it: its file (or the designer), its mark and its length.
struct TRoadPiece {
    const char* file; // NC1 fixture under tests/fixtures/nc1/road, or "" for a designer tube
    const char* mark;
    double length;
    double kgPerMetre; // the file header's mass per metre; 0 for a designer tube
};

struct TRoadCase {
    const char* name;
    const char* profileType; // of the manifest
    const char* barCode;     // the profile row chosen as the bar
    std::vector<TRoadPiece> pieces;
    bool plasmaProgram; // Plasma writes a program for this section (else it says why not)
    // Without a program: part of the message that says why; nullptr for the text of a section
    // that has no plasma paths.
    const char* plasmaRefusal = nullptr;
    // "Enable cut path layer" with "Initial cut" and "Final cut" ticked (saw, blade) before the
    // pieces are opened; else the new user's settings, whose layout has no cut lines.
    bool cutPathLayer = false;
    // Part of the load's message, which names what the layout leaves out; nullptr: none.
    const char* loadNote = nullptr;
    // "Saw / blade / plasma cutting (full layout)" and "Shaped contours" ticked before the
    // pieces are opened (with the cut path layer: the saw's cuts round the whole section).
    bool fullLayoutShaped = false;
    // Pieces added to a nested bar: a designer tube made and deleted in the session first
    // (none, before the files are opened, or beside the first file's piece).
    enum class TDesignerTube { None, Before, Beside } designerTube = TDesignerTube::None;
};

void PrintTo(const TRoadCase& c, std::ostream* os) { *os << c.name; }

// The designer's tube as the user leaves its length.
constexpr double kDesignerTubeLength = 500.0;
constexpr const char* kDesignerTubeMark = "Rectangular rounded tube";
constexpr const char* kDesignerPipeMark = "Pipe";

const TRoadCase kRoadCases[] = {
    {"i_beam_holes_no_ak", "I", "IPE200",
     // Without AK blocks the pieces are plain straight-cut beams: their faces are the header's.
     {{"ib_b11_holes_no_ak.nc1", "B11", 2400.0, 22.4}, {"ib_b12_holes_no_ak.nc1", "B12", 1800.5, 22.4}}, true},
    {"u_channel", "U", "UPN200", {{"u_c21_holes.nc1", "C21", 1500.0, 25.3}, {"u_c22_holes.nc1", "C22", 950.0, 25.3}}, true},
    // A channel outlined on its web alone, with the saw's cuts: its holes drilled where the
    // file says, the flange's too.
    {"u_channel_web_outline", "U", "UPN200",
     {{"u_c23_web_outline.nc1", "C23", 1200.0, 25.3}, {"u_c22_holes.nc1", "C22", 950.0, 25.3}}, true, nullptr, true},
    // The files outline face v alone: walls u and o are cut straight, the web's holes laid out.
    {"hollow_section_m", "M", "RHS100x50x4",
     {{"m_t31_hole.nc1", "T31", 1200.0, 9.1}, {"m_t32_hole.nc1", "T32", 750.5, 9.1}}, false},
    {"designer_tube", "B", "IPE200",
     {{"", kDesignerTubeMark, kDesignerTubeLength, 0.0}, {"", kDesignerTubeMark, kDesignerTubeLength, 0.0}}, true},
    {"designer_pipe", "B", "IPE200",
     {{"", kDesignerPipeMark, kDesignerTubeLength, 0.0}, {"", kDesignerPipeMark, kDesignerTubeLength, 0.0}}, true},
    // The saw's cut lines: every frame stays as long as its piece, the last one too.
    {"i_beam_cut_path", "I", "IPE200",
     {{"ib_b11_holes_no_ak.nc1", "B11", 2400.0, 22.4}, {"ib_b12_holes_no_ak.nc1", "B12", 1800.5, 22.4}}, true, nullptr,
     true},
    // The saw's final cut round the full layout's shaped contours: the last frame too stays as
    // long as its piece.
    {"i_beam_full_layout_saw", "I", "IPE200",
     {{"ib_b11_holes_no_ak.nc1", "B11", 2400.0, 22.4}, {"ib_b12_holes_no_ak.nc1", "B12", 1800.5, 22.4}}, true, nullptr,
     true, nullptr, true},
};

// A road case by its name (the table grows; the suites below pick their cases by name).
const TRoadCase& RoadCase(std::string_view name)
{
    for (const TRoadCase& c : kRoadCases)
        if (name == c.name)
            return c;
    std::abort();
}


QString RoadFixture(const char* file) { return QStringLiteral(VLT_FIXTURES_DIR "/nc1/road/") + QLatin1String(file); }

// The button as a user meets it: shown, enabled, wide and high enough to hit, and the widget
// under its middle is the button itself; then a click there.
void ClickAsUser(QWidget& window, QPushButton* button)
{
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_GE(button->width(), 40) << button->objectName().toStdString() << " is too narrow to click";
    EXPECT_GE(button->height(), 16) << button->objectName().toStdString();
    const QPoint middle = button->mapTo(&window, button->rect().center());
    ASSERT_EQ(window.childAt(middle), button) << button->objectName().toStdString() << " is covered";
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

// Clicks the button of the first modal dialog that comes up while `action` runs (its Yes or
// No button, or rejects it); returns whether one came.
bool AnswerModal(QPushButton* (*pick)(QWidget*), const std::function<void()>& action)
{
    bool asked = false;
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        asked = true;
        if (QPushButton* b = pick(modal))
            b->click();
        else if (auto* d = qobject_cast<QDialog*>(modal))
            d->reject();
    });
    timer.start();
    action();
    timer.stop();
    return asked;
}

QPushButton* PauseBladeNo(QWidget* modal)
{
    auto* q = dynamic_cast<TfrmPauseBlade*>(modal);
    return q ? q->btnNo : nullptr;
}

QPushButton* NestingAreaPicture(QWidget* modal)
{
    auto* q = dynamic_cast<TfrmUtilisationCalculation*>(modal);
    return q ? q->imgNestingArea : nullptr;
}

// The first number of a label's text ("." as the separator), NaN when there is none.
double FirstNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("-?\\d+(\\.\\d+)?"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(0).toDouble() : std::numeric_limits<double>::quiet_NaN();
}

class ProfileRoad : public ::testing::TestWithParam<TRoadCase> {
protected:
    // The folder of the case's files under the artefacts: the outside check reads every case
    // folder of "profile_road/".
    virtual QString ArtefactFolder() const { return QStringLiteral("profile_road/"); }
    // Rows a suite adds to the settings database before the window starts.
    virtual std::vector<const char*> ExtraRows() const { return {}; }
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("work")));
        qputenv("VELTROP_POSTPROCESSOR", QByteArray(VLT_POSTPROCESSOR_FILE));
        const QString artefacts = qEnvironmentVariable("VLT_ARTEFACTS_DIR", dir_.filePath(QStringLiteral("artefacts")));
        out_ = QDir(artefacts).filePath(ArtefactFolder() + QLatin1String(GetParam().name));
        QDir(out_).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(out_));
        TMainWindowOptions o = DatabaseTestWindowOptions(reporter_, dir_.path());
        o.importDialogs = &dialogs_;
        {
            // A hollow-section bar beside the seeded beam and channel bars.
            TSettingsDatabase db(reporter_, o.database);
            ASSERT_TRUE(db.OpenAtStart());
            QSqlQuery q(db.Connection().Database());
            for (const char* sql :
                 {"INSERT INTO BEAM_LAYOUT_DIMENSIONS (ID, NAME, WIDTH, HEIGHT, CODE, SHOW_WIDTH, SHOW_HEIGHT, "
                  "PROFILE_TYPE, THICKNESS_WEB, THICKNESS_FLANGE, BEAM_HEIGHT, BEAM_WIDTH, WEB_RADIUS, FLANGE_RADIUS) "
                  "VALUES (3, '12000 x 300', 12000, 300, 'RHS100x50x4', 0, 0, 'M', 4, 4, 100, 50, 8, 0.5)",
                  "INSERT INTO BEAM_LENGTH (ID, LENGTH, FK_LAYOUT_DIMENSIONS_ID) VALUES (3, 12000, 3)",
                  // The profile layout list of the main window's sheet list (not applied
                  // until the user ticks "Apply to 'Sheet Dimensions' menu").
                  "INSERT INTO BEAM_LAYOUT_DIMENSIONS_LIST (ID, CODE, WIDTH, HEIGHT, SHOW_WIDTH, SHOW_HEIGHT) "
                  "VALUES (1, 'IPE200', 12000, 566, 0, 0)",
                  "INSERT INTO BEAM_LAYOUT_DIMENSIONS_LIST (ID, CODE, WIDTH, HEIGHT, SHOW_WIDTH, SHOW_HEIGHT) "
                  "VALUES (2, 'UPN200', 12000, 504, 0, 0)"})
                ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << q.lastError().text().toStdString();
            for (const char* sql : ExtraRows())
                ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << q.lastError().text().toStdString();
            db.CloseAtEnd();
        }
        w_ = std::make_unique<TfrmNestingTable>(o);
        ASSERT_TRUE(ShowAndAwaitFirstActivation(*w_));
        ASSERT_NE(w_->frmSettings, nullptr);
        QTest::qWait(50);
    }
    void TearDown() override
    {
        if (w_) {
            w_->layoutNotExported_ = false;
            if (w_->frmDeleteNestedParts)
                w_->frmDeleteNestedParts->hide();
            w_->close();
        }
        w_.reset();
        qunsetenv("VELTROP_POSTPROCESSOR");
    }
    TfrmSettings& Settings() { return *w_->frmSettings; }
    std::string Texts() const { return ::testing::PrintToString(reporter_.Texts()); }
    bool Shown(const std::string& part) const
    {
        for (const std::string& t : reporter_.Texts())
            if (t.find(part) != std::string::npos)
                return true;
        return false;
    }

    // Settings -> Profiles nesting: the row of the bar's code, as the user selects it, and
    // the bar of that row in the main window's sheet list.
    void ChooseBar(const char* code)
    {
        TfrmSettings& s = Settings();
        TDbTableModel& rows = s.ProfileLayouts();
        int row = -1;
        for (int r = 0; r < rows.RecordCount(); ++r)
            if (rows.Value(r, QStringLiteral("CODE")).toString() == QLatin1String(code))
                row = r;
        ASSERT_GE(row, 0) << code;
        s.Grid("dbgBeamLayouts")->SetCurrentRow(row == 0 ? 1 : 0);
        s.Grid("dbgBeamLayouts")->SetCurrentRow(row);
        s.PlasmaFieldsChanged(); // what the dialog holds now reaches the program
        const double length = rows.Value(row, QStringLiteral("WIDTH")).toDouble();
        const double height = rows.Value(row, QStringLiteral("HEIGHT")).toDouble();
        int entry = -1;
        for (int i = 0; i < w_->cbxTableDimensions->count(); ++i)
            if (w_->cbxTableDimensions->itemText(i).contains(QLatin1String(code)))
                entry = i;
        if (entry >= 0) {
            w_->cbxTableDimensions->setCurrentIndex(entry);
            emit w_->cbxTableDimensions->activated(entry);
        }
        if (entry < 0 || w_->sheetWidth != length) {
            // The main window's list does not offer the profile row: the bar as the row says.
            w_->sheetWidth = length;
            w_->sheetHeight = height;
            w_->stockChosen = true;
        }
        ASSERT_EQ(w_->sheetWidth, length);
        ASSERT_EQ(w_->settingsMirror->sdBeamSheetDimensionsPROFILE_TYPE,
                  rows.Value(row, QStringLiteral("PROFILE_TYPE")).toString().trimmed().toStdString());
    }

    // The bar picked in the main window's sheet list, as a user picks it.
    void PickInTheSheetList(const char* code)
    {
        // The end-of-run blink holds the job bar until it is over.
        VLT_WAIT_VERIFY(!w_->TimerSheetRotationBlink || !w_->TimerSheetRotationBlink->isActive(), 10000);
        int entry = -1;
        for (int i = 0; i < w_->cbxTableDimensions->count(); ++i)
            if (w_->cbxTableDimensions->itemText(i).contains(QLatin1String(code)))
                entry = i;
        ASSERT_GE(entry, 0) << code;
        w_->cbxTableDimensions->setCurrentIndex(entry);
        emit w_->cbxTableDimensions->activated(entry);
    }
    // The bar's row through the settings, the layout list applied to the sheet list, and the
    // bar picked in the main window's list.
    void ChooseInTheSheetList(const char* code)
    {
        TfrmSettings& st = Settings();
        ASSERT_NO_FATAL_FAILURE(ChooseBar(code));
        st.Ck("chckApplyToSheetDimensionsMenu")->setChecked(true);
        st.PlasmaFieldsChanged();
        st.PopulateDimensionSheet();
        ASSERT_TRUE(w_->sheetListFromProfileLayouts);
        ASSERT_NO_FATAL_FAILURE(PickInTheSheetList(code));
    }

    // The pieces of the case: NC1 files through the open command, or tubes from the designer.
    void LoadPieces(const TRoadCase& c)
    {
        if (*c.pieces.front().file) {
            QStringList files;
            for (const TRoadPiece& p : c.pieces)
                files << RoadFixture(p.file);
            ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w_, files)) << Texts();
        } else {
            ASSERT_NO_FATAL_FAILURE(DesignTubes(static_cast<int>(c.pieces.size()),
                                                std::string(c.pieces.front().mark) == kDesignerPipeMark));
        }
        ASSERT_EQ(w_->AllLoadedPartsCount, static_cast<int>(c.pieces.size())) << Texts();
    }

    // The tube (or the pipe) designer from the shapes gallery, "Create layout" once per piece.
    void DesignTubes(int count, bool pipes)
    {
        TfrmVLShapes& gallery = *w_->partTools->frmVLShapes;
        TfrmTube1& tube = *w_->partTools->frmTube1;
        TfrmPipe1& pipe = *w_->partTools->frmPipe1;
        const int before = w_->AllLoadedPartsCount;
        QTest::mouseClick(w_->tlbShapes, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&gallery));
        gallery.pcVLShapes->setCurrentIndex(1);
        if (pipes) {
            gallery.openPipeDesigner = [&pipe] { pipe.show(); };
            QTest::mouseClick(gallery.Image22, Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&pipe));
            pipe.edPipeLength->setText(QString::number(kDesignerTubeLength));
            for (int k = 0; k < count; ++k) {
                QTest::mouseClick(pipe.btnAdd, Qt::LeftButton);
                VLT_WAIT_COMPARE(w_->AllLoadedPartsCount, before + k + 1, 5000);
            }
            pipe.close();
        } else {
            gallery.openTubeDesigner = [&tube] { tube.show(); };
            QTest::mouseClick(gallery.Image21, Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&tube));
            tube.edTubeLength->setText(QString::number(kDesignerTubeLength));
            for (int k = 0; k < count; ++k) {
                QTest::mouseClick(tube.btnAdd, Qt::LeftButton);
                VLT_WAIT_COMPARE(w_->AllLoadedPartsCount, before + k + 1, 5000);
                VLT_WAIT_VERIFY(!tube.TimerAfterCreate->isActive(), 5000);
            }
            tube.close();
        }
        gallery.close();
        VLT_WAIT_VERIFY(!w_->TimerAfterLoadDXF->isActive() && w_->CurrFunction == "Select", 10000);
    }

    void Autonest()
    {
        ASSERT_TRUE(w_->tbtnNFClient->isEnabled());
        QTest::mouseClick(w_->tbtnNFClient, Qt::LeftButton);
        VLT_WAIT_VERIFY(w_->SDIAppForm_Veltrop == nullptr, 20000);
        ASSERT_TRUE(w_->layoutBeamNestingPassed) << Texts();
    }

    // The X extent of each piece's outline (contour 0), in the session's part order.
    std::vector<double> PieceExtents() const
    {
        std::vector<double> extents;
        for (const TPartContours& part : w_->partsContoursList) {
            double lo = 1e300, hi = -1e300;
            if (!part.empty() && part[0])
                for (const TTocka& p : *part[0]) {
                    lo = std::min(lo, p.X);
                    hi = std::max(hi, p.X);
                }
            extents.push_back(hi - lo);
        }
        return extents;
    }

    void WriteManifest(const TRoadCase& c, double kerf, bool sawJob)
    {
        QJsonArray pieces;
        for (const TRoadPiece& p : c.pieces)
            pieces.append(QJsonObject{{"file", QLatin1String(p.file)}, {"mark", QLatin1String(p.mark)},
                                      {"length", p.length}});
        const QJsonObject manifest{{"profile_type", QLatin1String(c.profileType)},
                                   {"kerf", kerf},
                                   {"plasma_program", c.plasmaProgram},
                                   {"cut_path_layer", c.cutPathLayer},
                                   {"saw_job", sawJob},
                                   {"pieces", pieces}};
        QFile f(QDir(out_).filePath(QStringLiteral("manifest.json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(manifest).toJson());
    }

    // ".dxf" through the save dialog answered with `file`; a question after the export
    // (the designers' layouts take their pieces out) is answered No: the pieces stay.
    void ExportDxf(const QString& file, QString* proposedName = nullptr)
    {
        w_->saveDxfFileDialog = [file, proposedName](QWidget*, const QString&, const QString& proposed, const QString&,
                                                     bool& confirmed) {
            if (proposedName)
                *proposedName = proposed;
            confirmed = false;
            return file;
        };
        VLT_WAIT_VERIFY(w_->btnExportDXF->isEnabled(), 5000);
        ASSERT_NO_FATAL_FAILURE(ClickAsUser(*w_, w_->btnExportDXF));
        ASSERT_TRUE(QFileInfo(file).isFile()) << Texts();
        if (w_->frmDeleteNestedParts->isVisible())
            w_->frmDeleteNestedParts->btnDeleteItemsNo->click();
        ASSERT_TRUE(w_->dxfProfileFileSavedWithDlg) << Texts();
        EXPECT_FALSE(w_->LayoutNotExported());
    }

    QTemporaryDir dir_;
    QString out_;
    TRecordingReporter reporter_;
    vltp::THeadlessImportDialogs dialogs_;
    std::unique_ptr<TfrmNestingTable> w_;
};

TEST_P(ProfileRoad, EveryOutputIsReachedAndHoldsThePieces)
{
    const TRoadCase& c = GetParam();
    TfrmSettings& st = Settings();

    // A new user's settings: only profiles mode is ticked and the bar chosen.
    st.Ck("chkOnlyProfileNesting")->setChecked(true);
    ASSERT_EQ(w_->NESTING_TYPE, "PROFILES");
    ASSERT_NO_FATAL_FAILURE(ChooseBar(c.barCode));
    if (c.cutPathLayer) {
        st.Ck("chckEnableCuttingLayer")->setChecked(true);
        st.Ck("chkInitalCut")->setChecked(true);
        st.Ck("chckFinalCut")->setChecked(true);
        st.Rg("rgCutLayerTool")->SetItemIndex(0);
        st.PlasmaFieldsChanged();
        ASSERT_TRUE(w_->settingsMirror->chckEnableCuttingLayer);
    }
    if (c.fullLayoutShaped) {
        st.Ck("chckSawBladePlasmaCutting")->setChecked(true);
        st.Ck("chckShapedContours")->setChecked(true);
        st.PlasmaFieldsChanged();
        ASSERT_TRUE(w_->settingsMirror->chckShapedContours);
    }
    const double kerf = w_->settingsMirror->edKerfWidth;
    ASSERT_GT(kerf, 0.0);
    // Blade/Drill writes its job where the layout has saw cuts: NC1 pieces get cut lines only
    // with the cut path layer; the designer's tubes bring their own end cuts. A shaped layout
    // has no Blade/Drill job.
    const bool sawJob = !c.fullLayoutShaped && (c.cutPathLayer || !*c.pieces.front().file);
    ASSERT_NO_FATAL_FAILURE(WriteManifest(c, kerf, sawJob));

    reporter_.Clear();
    ASSERT_NO_FATAL_FAILURE(LoadPieces(c));
    if (c.loadNote)
        EXPECT_TRUE(Shown(c.loadNote)) << Texts();
    else
        EXPECT_FALSE(Shown("left out")) << Texts();
    // The export buttons are there to be clicked from the first loaded piece on.
    for (QPushButton* b : {w_->btnExportDXF, w_->btnExportGCode}) {
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
        EXPECT_GE(b->width(), 40) << b->objectName().toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(Autonest());
    SCOPED_TRACE(Texts());
    // The window as the user sees it after the run, its rows laid out (the README's picture
    // is a copy of one).
    QTest::qWait(300);
    EXPECT_TRUE(w_->grab().save(QDir(out_).filePath(QStringLiteral("window.png"))));

    // Each piece's frame is as long as its file (or the designer) says, within the kerf.
    std::vector<double> extents = PieceExtents();
    std::vector<double> lengths;
    for (const TRoadPiece& p : c.pieces)
        lengths.push_back(p.length);
    std::sort(extents.begin(), extents.end());
    std::sort(lengths.begin(), lengths.end());
    ASSERT_EQ(extents.size(), lengths.size());
    for (size_t k = 0; k < lengths.size(); ++k)
        EXPECT_NEAR(extents[k], lengths[k], kerf + 0.5) << "piece " << k;

    // The figures of a bar, as "Calculate Area/Weight" -> the nesting area shows them beside
    // the layout: used within 100 %, no negative scrap, the pieces' weight.
    ASSERT_TRUE(AnswerModal(NestingAreaPicture, [&] { ClickAsUser(*w_, w_->btnCalculateAreaWeight); }));
    QTest::qWait(50);
    const double utilisation = FirstNumber(w_->lblUtilisation->text());
    EXPECT_GT(utilisation, 0.0) << w_->lblUtilisation->text().toStdString();
    EXPECT_LE(utilisation, 100.0) << w_->lblUtilisation->text().toStdString();
    const double scrap = FirstNumber(w_->lblScrapMaterial->text());
    EXPECT_FALSE(scrap < 0.0) << w_->lblScrapMaterial->text().toStdString();
    // Along a bar the scrap is the bar left beyond the layout's last cut: the bar less the farthest
    // point of any piece's contours (a final cut line's kerf is less than the shown digits'
    // half step plus the kerf), not the bar less the pieces' lengths.
    double layoutEnd = 0.0;
    for (int k = 0; k < w_->AllLoadedPartsCount; ++k)
        for (const PContour& contour : w_->partsContoursList[static_cast<size_t>(k)])
            if (contour && w_->deletedPatternIndex[static_cast<size_t>(k)] == -1)
                for (const TTocka& p : *contour)
                    layoutEnd = std::max(layoutEnd, p.X);
    // (A layout whose pieces have no profile records shows the plate's scrap area instead.)
    if (w_->lblScrapMaterial->text().contains(QRegularExpression(QStringLiteral("^[-0-9.]+ m\\s")))) {
        EXPECT_NEAR(scrap, (w_->sheetWidth - layoutEnd) / 1000.0, 0.005 + kerf / 1000.0)
            << w_->lblScrapMaterial->text().toStdString() << ", the layout ends at " << layoutEnd;
    }
    // The pieces' weight as their files give it: mass per metre times length.
    double kg = 0.0;
    for (const TRoadPiece& p : c.pieces)
        kg += p.kgPerMetre * p.length / 1000.0;
    if (kg > 0.0) {
        EXPECT_NEAR(FirstNumber(w_->lblApproximateItemsWeight->text()), kg, kg * 0.01)
            << w_->lblApproximateItemsWeight->text().toStdString();
    }

    // ".dxf": the program's own layout DXF. A shaped layout is written with the plasma's
    // fabrication method (Blade/Drill refuses shaped profiles, and says so).
    if (c.fullLayoutShaped) {
        st.Rg("rgJobSelection")->SetItemIndex(1);
        st.PlasmaFieldsChanged();
    }
    ASSERT_NO_FATAL_FAILURE(ExportDxf(QDir(out_).filePath(QStringLiteral("layout.dxf"))));
    if (c.fullLayoutShaped) {
        st.Rg("rgJobSelection")->SetItemIndex(0);
        st.PlasmaFieldsChanged();
    }

    // ".nc" with the default fabrication method: the Blade/Drill job (not of a shaped layout).
    if (!c.fullLayoutShaped) {
        // ".nc" with the default fabrication method: the Blade/Drill job under the typed name.
        ASSERT_EQ(w_->settingsMirror->rgJobSelection, 0) << "Blade/Drill is the default method";
        const QString job = QDir(out_).filePath(QStringLiteral("job"));
        const QString typed = QStringLiteral("road ") + QLatin1String(c.name);
        w_->saveDialogGCode = [&](QWidget*, const QString&, const QString&, const QString& filter) {
            const QString ext = filter.section(QLatin1Char(' '), 0, 0);
            return job + QLatin1Char('/') + typed + QLatin1Char('.') + ext;
        };
        reporter_.Clear();
        const bool asked = AnswerModal(PauseBladeNo, [&] { ClickAsUser(*w_, w_->btnExportGCode); });
        EXPECT_FALSE(Shown("Incomplete Tool Change Configuration")) << Texts();
        if (!sawJob) {
            // A saw program without cuts would part no piece: refused, naming the setting.
            EXPECT_FALSE(asked) << "no question before the refusal";
            EXPECT_TRUE(Shown(SawNoCutLinesRefusalText())) << Texts();
            EXPECT_TRUE(Shown("\"Enable cut path layer\" in Settings -> \"Profiles nesting\" -> Layout")) << Texts();
            EXPECT_FALSE(QDir(job).exists()) << "no job folder";
        } else {
            EXPECT_TRUE(asked) << "the Pause blade question";
            const QString ext = QString::fromStdString(st.Values().fileExtension);
            const QString program = job + QStringLiteral("/G-CODE/") + typed + QLatin1Char('.') + ext;
            const QString list = job + QStringLiteral("/TXT/") + typed + QStringLiteral(".txt");
            for (const QString& f : {program, list, job + QStringLiteral("/DXF/") + typed + QStringLiteral(".dxf"),
                                     job + QStringLiteral("/PRINT/") + typed + QStringLiteral(".pdf")})
                EXPECT_TRUE(QFileInfo(f).isFile()) << f.toStdString() << " " << Texts();
            QFile txt(list);
            ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
            const QByteArray listText = txt.readAll();
            for (const TRoadPiece& p : c.pieces) {
                const QByteArray line = QByteArray(p.mark) + "  L = " + QByteArray::number(p.length, 'g', 10);
                EXPECT_TRUE(listText.contains(line)) << line.constData() << "\n" << listText.constData();
            }
            EXPECT_FALSE(listText.contains("L = 0)")) << listText.constData();
            EXPECT_FALSE(listText.contains("WEIGHT TOTAL: 0 Kg")) << listText.constData();
            // The delete question after the job: No, the pieces stay for the plasma program.
            VLT_WAIT_VERIFY(w_->frmDeleteNestedParts->isVisible(), 5000);
            w_->frmDeleteNestedParts->btnDeleteItemsNo->click();
        }
    }

    // Plasma: shaped contours, the program's folder and name; then the layout again (the
    // shaped frames are made by the DXF) and ".nc".
    st.Ck("chckSawBladePlasmaCutting")->setChecked(true);
    st.Ck("chckEnableCuttingLayer")->setChecked(true);
    st.Rg("rgCutLayerTool")->SetItemIndex(1);
    st.Ck("chckShapedContours")->setChecked(true);
    st.Rg("rgJobSelection")->SetItemIndex(1);
    st.Ed("edDefaultDirectory")->setText(out_);
    st.Ed("edFileName")->setText(QStringLiteral("plasma-"));
    st.PlasmaFieldsChanged();
    ASSERT_EQ(w_->settingsMirror->rgJobSelection, 1);
    // A fresh layout of the same pieces with the plasma settings.
    w_->frmDeleteNestedParts->ShowOverOwner();
    w_->frmDeleteNestedParts->btnDeleteItemsYes->click();
    VLT_WAIT_COMPARE(w_->AllLoadedPartsCount, 0, 5000);
    w_->layoutNotExported_ = false;
    ASSERT_NO_FATAL_FAILURE(LoadPieces(c));
    ASSERT_NO_FATAL_FAILURE(Autonest());
    // Without "Initial cut" and "Final cut" no end of a beam's or channel's piece would be
    // cut: ".nc" says so and writes nothing; the help's settings tick them.
    const std::string type = c.profileType;
    const auto refusedForTheEndCuts = [&] {
        reporter_.Clear();
        ASSERT_NO_FATAL_FAILURE(ClickAsUser(*w_, w_->btnExportGCode));
        EXPECT_TRUE(Shown(NoEndCutsText())) << Texts();
        EXPECT_TRUE(QDir(out_).entryList({QStringLiteral("plasma-*")}, QDir::Files).isEmpty());
    };
    const bool beams = !c.cutPathLayer && (type == "I" || type == "U");
    if (beams)
        ASSERT_NO_FATAL_FAILURE(refusedForTheEndCuts());
    st.Ck("chkInitalCut")->setChecked(true);
    st.Ck("chckFinalCut")->setChecked(true);
    st.PlasmaFieldsChanged();
    if (beams) {
        // Ticked now, but the pieces were opened without their end cuts: the layout and a DXF
        // written from it still have none, and neither has a program; Autonest again lays
        // none out. Opened again, as the message says, the pieces bring them.
        ASSERT_NO_FATAL_FAILURE(ExportDxf(QDir(out_).filePath(QStringLiteral("layout_plasma_uncut.dxf"))));
        ASSERT_NO_FATAL_FAILURE(refusedForTheEndCuts());
        ASSERT_NO_FATAL_FAILURE(Autonest());
        ASSERT_NO_FATAL_FAILURE(refusedForTheEndCuts());
        w_->frmDeleteNestedParts->ShowOverOwner();
        w_->frmDeleteNestedParts->btnDeleteItemsYes->click();
        VLT_WAIT_COMPARE(w_->AllLoadedPartsCount, 0, 5000);
        w_->layoutNotExported_ = false;
        ASSERT_NO_FATAL_FAILURE(LoadPieces(c));
        ASSERT_NO_FATAL_FAILURE(Autonest());
    }
    ASSERT_NO_FATAL_FAILURE(ExportDxf(QDir(out_).filePath(QStringLiteral("layout_plasma.dxf"))));
    reporter_.Clear();
    ASSERT_NO_FATAL_FAILURE(ClickAsUser(*w_, w_->btnExportGCode));
    QStringList programs; // the programs, without a plug-in's record of its call
    for (QDirIterator it(out_, {QStringLiteral("plasma-*")}, QDir::Files); it.hasNext();) {
        const QString file = it.next();
        if (!file.endsWith(QStringLiteral(".txt")))
            programs << file;
    }
    if (c.plasmaProgram) {
        EXPECT_EQ(programs.size(), 1) << Texts();
        EXPECT_TRUE(Shown("Plasma g-code file is saved to:")) << Texts();
        // The pieces' marks went to the post-processor as marking, and the user is told; the
        // designer's tubes carry no piece mark of a file.
        EXPECT_EQ(Shown(simulation::MarkingPathsNoteText), *c.pieces.front().file != '\0') << Texts();
        // "3D": without "Shaped contours" its warning and nothing else, no empty window; with
        // it the simulation of the layout.
        ASSERT_TRUE(w_->show3DSimulator);
        st.Ck("chckShapedContours")->setChecked(false);
        st.PlasmaFieldsChanged();
        reporter_.Clear();
        w_->tlbProfileViewer3D->click();
        QTest::qWait(100);
        EXPECT_TRUE(Shown(ShapedRequiredText())) << Texts();
        EXPECT_FALSE(w_->frmSimulation3D->isVisible());
        st.Ck("chckShapedContours")->setChecked(true);
        st.PlasmaFieldsChanged();
        reporter_.Clear();
        w_->tlbProfileViewer3D->click();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w_->frmSimulation3D));
        EXPECT_FALSE(Shown(ShapedRequiredText())) << Texts();
        EXPECT_FALSE(w_->frmSimulation3D->SimulationGLFrame->FToolpathsCollection.empty()
                     && w_->frmSimulation3D->SimulationGLFrame->FToolpathsCollection_Pipe_Tube.empty());
        w_->frmSimulation3D->close();
    } else {
        EXPECT_TRUE(programs.isEmpty()) << programs.join(' ').toStdString();
        if (c.plasmaRefusal) {
            EXPECT_TRUE(Shown(c.plasmaRefusal)) << Texts();
        } else {
            EXPECT_TRUE(Shown(simulation::NoToolpathSectionText(std::string(c.profileType) == "B" ? "" : c.profileType)))
                << Texts();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Road, ProfileRoad, ::testing::ValuesIn(kRoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What the user sees of a layout: every live piece's place and contours and the figures the
// window shows beside it (recomputed as any later step would).
struct TLayoutPicture {
    std::vector<double> places;
    std::vector<std::vector<std::vector<TTocka>>> contours;
    std::vector<int> live;
    double usedLength = 0.0;
    std::string area, weight, scrap, utilisation;
};

class ExportLeavesTheLayout : public ProfileRoad {
protected:
    QString ArtefactFolder() const override { return QStringLiteral("profile_road_untouched/"); }
    TLayoutPicture Picture()
    {
        w_->updateAreaFigures();
        TLayoutPicture pic;
        pic.places = w_->LayoutPlaces();
        for (int p = 0; p < w_->AllLoadedPartsCount; ++p) {
            if (w_->deletedPatternIndex[static_cast<size_t>(p)] != -1)
                continue;
            pic.live.push_back(p);
            std::vector<std::vector<TTocka>> part;
            for (const PContour& c : w_->partsContoursList[static_cast<size_t>(p)])
                part.push_back(c ? std::vector<TTocka>(c->begin(), c->end()) : std::vector<TTocka>());
            pic.contours.push_back(std::move(part));
        }
        pic.usedLength = w_->krajnjaTockaDesnoNESTING_X;
        pic.area = w_->lblApproximateArea->text().toStdString();
        pic.weight = w_->lblApproximateItemsWeight->text().toStdString();
        pic.scrap = w_->lblScrapMaterial->text().toStdString();
        pic.utilisation = w_->lblUtilisation->text().toStdString();
        return pic;
    }
    // The first difference of two pictures, empty when they are the same.
    static std::string Difference(const TLayoutPicture& a, const TLayoutPicture& b)
    {
        if (a.live != b.live)
            return "the live pieces " + ::testing::PrintToString(a.live) + " became " + ::testing::PrintToString(b.live);
        if (a.places != b.places)
            return "the places " + ::testing::PrintToString(a.places) + " became " + ::testing::PrintToString(b.places);
        for (size_t k = 0; k < a.contours.size(); ++k) {
            if (a.contours[k].size() != b.contours[k].size())
                return "piece " + std::to_string(a.live[k]) + " has " + std::to_string(b.contours[k].size())
                       + " contours, was " + std::to_string(a.contours[k].size());
            for (size_t c = 0; c < a.contours[k].size(); ++c) {
                const auto& pa = a.contours[k][c];
                const auto& pb = b.contours[k][c];
                bool same = pa.size() == pb.size();
                for (size_t i = 0; same && i < pa.size(); ++i)
                    same = pa[i].X == pb[i].X && pa[i].Y == pb[i].Y;
                if (!same)
                    return "piece " + std::to_string(a.live[k]) + " contour " + std::to_string(c) + " moved"
                           + (pa.empty() || pb.empty() ? std::string()
                                                       : " (first point " + std::to_string(pa[0].X) + ", "
                                                             + std::to_string(pa[0].Y) + " -> " + std::to_string(pb[0].X)
                                                             + ", " + std::to_string(pb[0].Y) + ")");
            }
        }
        for (const auto& [what, x, y] :
             {std::tuple{"area", a.area, b.area}, std::tuple{"weight", a.weight, b.weight},
              std::tuple{"scrap", a.scrap, b.scrap}, std::tuple{"utilisation", a.utilisation, b.utilisation},
              std::tuple{"used length", std::to_string(a.usedLength), std::to_string(b.usedLength)}})
            if (x != y)
                return std::string(what) + " " + x + " became " + y;
        return std::string();
    }
};

// ".dxf" and ".nc" write the layout the user sees and leave it as it was: places, contours and
// figures, with the new user's settings (the Blade/Drill job) and with the plasma's shaped
// contours.
TEST_P(ExportLeavesTheLayout, DxfAndNc)
{
    const TRoadCase& c = GetParam();
    TfrmSettings& st = Settings();
    st.Ck("chkOnlyProfileNesting")->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(ChooseBar(c.barCode));
    st.Ck("chckEnableCuttingLayer")->setChecked(true);
    st.Ck("chkInitalCut")->setChecked(true);
    st.Ck("chckFinalCut")->setChecked(true);
    st.Rg("rgCutLayerTool")->SetItemIndex(0);
    st.PlasmaFieldsChanged();
    ASSERT_NO_FATAL_FAILURE(LoadPieces(c));
    ASSERT_NO_FATAL_FAILURE(Autonest());
    SCOPED_TRACE(Texts());
    const TLayoutPicture nested = Picture();
    ASSERT_FALSE(nested.places.empty());

    ASSERT_NO_FATAL_FAILURE(ExportDxf(QDir(out_).filePath(QStringLiteral("layout.dxf"))));
    EXPECT_EQ(Difference(nested, Picture()), "") << "after .dxf";
    EXPECT_FALSE(w_->LayoutNotExported());

    const QString job = QDir(out_).filePath(QStringLiteral("job"));
    w_->saveDialogGCode = [&](QWidget*, const QString&, const QString&, const QString& filter) {
        return job + QStringLiteral("/road.") + filter.section(QLatin1Char(' '), 0, 0);
    };
    EXPECT_TRUE(AnswerModal(PauseBladeNo, [&] { ClickAsUser(*w_, w_->btnExportGCode); })) << Texts();
    VLT_WAIT_VERIFY(w_->frmDeleteNestedParts->isVisible(), 5000);
    w_->frmDeleteNestedParts->btnDeleteItemsNo->click();
    EXPECT_EQ(Difference(nested, Picture()), "") << "after the Blade/Drill .nc";
    EXPECT_FALSE(w_->LayoutNotExported());

    // Plasma with shaped contours on a fresh layout of the same pieces.
    st.Ck("chckSawBladePlasmaCutting")->setChecked(true);
    st.Rg("rgCutLayerTool")->SetItemIndex(1);
    st.Ck("chckShapedContours")->setChecked(true);
    st.Rg("rgJobSelection")->SetItemIndex(1);
    st.Ed("edDefaultDirectory")->setText(out_);
    st.Ed("edFileName")->setText(QStringLiteral("plasma-"));
    st.PlasmaFieldsChanged();
    w_->frmDeleteNestedParts->ShowOverOwner();
    w_->frmDeleteNestedParts->btnDeleteItemsYes->click();
    VLT_WAIT_COMPARE(w_->AllLoadedPartsCount, 0, 5000);
    w_->layoutNotExported_ = false;
    ASSERT_NO_FATAL_FAILURE(LoadPieces(c));
    ASSERT_NO_FATAL_FAILURE(Autonest());
    const TLayoutPicture plasma = Picture();
    ASSERT_NO_FATAL_FAILURE(ExportDxf(QDir(out_).filePath(QStringLiteral("layout_plasma.dxf"))));
    EXPECT_EQ(Difference(plasma, Picture()), "") << "after the plasma .dxf";
    // The layout as written, which the program is cut from: every piece on the bar.
    w_->OverWrittenProfileLayout([&] {
        for (int p = 0; p < w_->AllLoadedPartsCount; ++p)
            if (w_->deletedPatternIndex[static_cast<size_t>(p)] == -1 && !w_->partsContoursList[static_cast<size_t>(p)].empty())
                for (const PContour& contour : w_->partsContoursList[static_cast<size_t>(p)])
                    if (contour)
                        for (const TTocka& q : *contour)
                            ASSERT_GE(q.X, 0.0) << "piece " << p << " reaches over the bar's start";
    });
    reporter_.Clear();
    ASSERT_NO_FATAL_FAILURE(ClickAsUser(*w_, w_->btnExportGCode));
    EXPECT_TRUE(Shown("Plasma g-code file is saved to:")) << Texts();
    EXPECT_EQ(Difference(plasma, Picture()), "") << "after the plasma .nc";
    EXPECT_FALSE(w_->LayoutNotExported());
}

INSTANTIATE_TEST_SUITE_P(Road, ExportLeavesTheLayout, ::testing::Values(RoadCase("i_beam_holes_no_ak"), RoadCase("u_channel"), RoadCase("designer_tube")),
                         [](const auto& info) { return std::string(info.param.name); });

// The plasma settings of a beam row stay through "Save parameters"; a row that becomes a
// hollow section (M), which has no full layout here, or a hollow-section row chosen, turns
// the full layout off and says so.
struct TSaveParametersCase {
    const char* name;
    int profileTypeIndex; // of "cbxProfileType" when saved: 0 I, 2 M
    bool kept;
};

class SaveParametersOfTheBar : public ProfileRoad {
protected:
    QString ArtefactFolder() const override { return QStringLiteral("profile_road_parameters/"); }
};

TEST_P(SaveParametersOfTheBar, KeepsThePlasmaSettingsOrSaysWhyNot)
{
    const TRoadCase& c = GetParam();
    TfrmSettings& st = Settings();
    st.Ck("chkOnlyProfileNesting")->setChecked(true);
    for (const TSaveParametersCase& k : {TSaveParametersCase{"beam_row_saved", 0, true},
                                         TSaveParametersCase{"row_saved_as_hollow_section", 2, false}}) {
        SCOPED_TRACE(k.name);
        ASSERT_NO_FATAL_FAILURE(ChooseBar(c.barCode));
        st.Cb("cbxProfileType")->setCurrentIndex(0);
        st.Ck("chckSawBladePlasmaCutting")->setChecked(true);
        st.Ck("chckEnableCuttingLayer")->setChecked(true);
        st.Rg("rgCutLayerTool")->SetItemIndex(1);
        st.Ck("chckShapedContours")->setChecked(true);
        st.PlasmaFieldsChanged();
        ASSERT_TRUE(st.Ck("chckSawBladePlasmaCutting")->isChecked()) << Texts();
        reporter_.Clear();
        st.Cb("cbxProfileType")->setCurrentIndex(k.profileTypeIndex);
        emit st.Cb("cbxProfileType")->activated(k.profileTypeIndex);
        st.Ed("edWebThickness")->setText(QStringLiteral("5.6"));
        ASSERT_TRUE(st.Bt("btnSaveParameters")->isEnabled());
        QTest::mouseClick(st.Bt("btnSaveParameters"), Qt::LeftButton);
        EXPECT_FALSE(st.Bt("btnSaveParameters")->isEnabled()) << Texts();
        EXPECT_EQ(st.Ck("chckSawBladePlasmaCutting")->isChecked(), k.kept) << Texts();
        EXPECT_EQ(st.Rg("rgCutLayerTool")->ItemIndex(), k.kept ? 1 : 0);
        EXPECT_TRUE(st.Ck("chckEnableCuttingLayer")->isChecked());
        EXPECT_EQ(Shown("is a hollow section (type M)"), !k.kept) << Texts();
        EXPECT_EQ(reporter_.Texts().size(), k.kept ? 0u : 1u) << "one message says what changed: " << Texts();
        st.PlasmaFieldsChanged();
        EXPECT_EQ(w_->settingsMirror->chckSawBladePlasmaCutting, k.kept);
    }
    // The hollow-section bar chosen while the full layout is on.
    ASSERT_NO_FATAL_FAILURE(ChooseBar(c.barCode));
    st.Cb("cbxProfileType")->setCurrentIndex(0);
    QTest::mouseClick(st.Bt("btnSaveParameters"), Qt::LeftButton);
    st.Ck("chckSawBladePlasmaCutting")->setChecked(true);
    ASSERT_TRUE(st.Ck("chckSawBladePlasmaCutting")->isChecked()) << Texts();
    reporter_.Clear();
    ASSERT_NO_FATAL_FAILURE(ChooseBar("RHS100x50x4"));
    EXPECT_FALSE(st.Ck("chckSawBladePlasmaCutting")->isChecked());
    EXPECT_TRUE(Shown(InterfaceFormat(std::string(HollowBarFullLayoutText), {"RHS100x50x4"}))) << Texts();
    EXPECT_EQ(reporter_.Texts().size(), 1u) << Texts();
}

INSTANTIATE_TEST_SUITE_P(Road, SaveParametersOfTheBar, ::testing::Values(RoadCase("i_beam_holes_no_ak")),
                         [](const auto& info) { return std::string(info.param.name); });

// The bar chosen in the main window's sheet list, after another type's bar was in force
// through the settings, is the bar of the job: Open's type check, the run and the figures.
class BarOfTheSheetList : public ProfileRoad {
protected:
    // Beside the road's own cases, which these runs would otherwise empty.
    QString ArtefactFolder() const override { return QStringLiteral("profile_road_bar/"); }
    // "Calculate Area/Weight": the pieces' lengths with their kerf over the bar, the pieces'
    // weight by their files' mass per metre, some bar left.
    void ExpectTheBarsFigures(const TRoadCase& c)
    {
        ASSERT_TRUE(AnswerModal(NestingAreaPicture, [&] { ClickAsUser(*w_, w_->btnCalculateAreaWeight); }));
        QTest::qWait(50);
        double length = 0.0, kg = 0.0;
        for (const TRoadPiece& p : c.pieces) {
            length += p.length;
            kg += p.kgPerMetre * p.length / 1000.0;
        }
        const double kerf = w_->settingsMirror->edKerfWidth;
        EXPECT_NEAR(FirstNumber(w_->lblUtilisation->text()),
                    100.0 * (length + kerf * static_cast<double>(c.pieces.size())) / w_->sheetWidth, 1.0)
            << w_->lblUtilisation->text().toStdString();
        EXPECT_NEAR(FirstNumber(w_->lblApproximateItemsWeight->text()), kg, kg * 0.01)
            << w_->lblApproximateItemsWeight->text().toStdString();
        EXPECT_GT(FirstNumber(w_->lblScrapMaterial->text()), 0.0) << w_->lblScrapMaterial->text().toStdString();
    }
};

TEST_P(BarOfTheSheetList, IsTheBarInForce)
{
    const TRoadCase& c = GetParam();
    TfrmSettings& st = Settings();
    st.Ck("chkOnlyProfileNesting")->setChecked(true);
    ASSERT_EQ(w_->NESTING_TYPE, "PROFILES");
    // The other type's bar through the settings, the layout list applied to the sheet list.
    ASSERT_NO_FATAL_FAILURE(ChooseBar(std::string(c.barCode) == "IPE200" ? "UPN200" : "IPE200"));
    st.Ck("chckApplyToSheetDimensionsMenu")->setChecked(true);
    st.PlasmaFieldsChanged();
    st.PopulateDimensionSheet();
    ASSERT_TRUE(w_->sheetListFromProfileLayouts);
    ASSERT_NE(w_->settingsMirror->sdBeamSheetDimensionsPROFILE_TYPE, c.profileType);

    // The user picks the case's bar in the list and nothing else.
    int entry = -1;
    for (int i = 0; i < w_->cbxTableDimensions->count(); ++i)
        if (w_->cbxTableDimensions->itemText(i).contains(QLatin1String(c.barCode)))
            entry = i;
    ASSERT_GE(entry, 0) << c.barCode;
    w_->cbxTableDimensions->setCurrentIndex(entry);
    emit w_->cbxTableDimensions->activated(entry);
    EXPECT_EQ(w_->settingsMirror->sdBeamSheetDimensionsPROFILE_TYPE, c.profileType);

    reporter_.Clear();
    ASSERT_NO_FATAL_FAILURE(LoadPieces(c));
    EXPECT_FALSE(Shown("does not fit")) << Texts();
    ASSERT_NO_FATAL_FAILURE(Autonest());
    SCOPED_TRACE(Texts());
    ExpectTheBarsFigures(c);
}

// The bar chosen in the sheet list stays the bar in force while the user browses the
// settings' profile table to another row: Open loads the list bar's own pieces and its
// warning about a file of another section names the list's bar, not the row of the settings.
TEST_P(BarOfTheSheetList, OpenWeighsTheFilesAgainstTheListsBar)
{
    const TRoadCase& c = GetParam();
    TfrmSettings& st = Settings();
    st.Ck("chkOnlyProfileNesting")->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(ChooseInTheSheetList(c.barCode));
    const double barHeight = w_->sheetHeight;

    // The hollow-section row, which is not in the list, looked at in the settings.
    TDbTableModel& rows = st.ProfileLayouts();
    const int rhs = rows.Locate(QStringLiteral("CODE"), QStringLiteral("RHS100x50x4"));
    ASSERT_GE(rhs, 0);
    st.Grid("dbgBeamLayouts")->SetCurrentRow(rhs);
    st.PlasmaFieldsChanged();
    ASSERT_EQ(w_->settingsMirror->sdBeamSheetDimensionsCODE, "RHS100x50x4");
    ASSERT_TRUE(w_->cbxTableDimensions->currentText().contains(QLatin1String(c.barCode)));
    ASSERT_EQ(w_->sheetHeight, barHeight);

    reporter_.Clear();
    ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w_, {RoadFixture(c.pieces[0].file)})) << Texts();
    EXPECT_EQ(w_->AllLoadedPartsCount, 1) << Texts();
    reporter_.Clear();
    ASSERT_TRUE(OpenDrawingsThroughTheWindow(
        *w_, {QStringLiteral(VLT_FIXTURES_DIR "/nc1/i_beam_h300_holes_inner_contour_ccw.nc1")}))
        << Texts();
    EXPECT_EQ(w_->AllLoadedPartsCount, 1) << Texts();
    // The beam file is of the beam bar's type but not its section; of another type than the
    // channel bar.
    EXPECT_TRUE(Shown(std::string(c.profileType) == "I" ? std::string("is not that of the bar ") + c.barCode
                                                          : std::string("the bar of type \"") + c.profileType + "\""))
        << Texts();
    EXPECT_FALSE(Shown("RHS100x50x4")) << Texts();
    EXPECT_FALSE(Shown("type \"M\"")) << Texts();
}

// The exports name the bar chosen in the sheet list while the settings' profile table and
// profile layout list are browsed to other bars' rows: the proposed ".dxf" name and the
// Blade/Drill job's name (the bar's code and flange thickness), and its program's profile
// code.
TEST_P(BarOfTheSheetList, ExportsNameTheListsBar)
{
    const TRoadCase& c = GetParam();
    TfrmSettings& st = Settings();
    st.Ck("chkOnlyProfileNesting")->setChecked(true);
    // The saw's cuts, so that the Blade/Drill job is written.
    st.Ck("chckEnableCuttingLayer")->setChecked(true);
    st.Ck("chkInitalCut")->setChecked(true);
    st.Ck("chckFinalCut")->setChecked(true);
    st.Rg("rgCutLayerTool")->SetItemIndex(0);
    ASSERT_NO_FATAL_FAILURE(ChooseInTheSheetList(c.barCode));
    reporter_.Clear();
    ASSERT_NO_FATAL_FAILURE(LoadPieces(c));
    ASSERT_NO_FATAL_FAILURE(Autonest());
    SCOPED_TRACE(Texts());

    const std::string other = std::string(c.barCode) == "IPE200" ? "UPN200" : "IPE200";
    const int otherEntry = st.ProfileLayoutList().Locate(QStringLiteral("CODE"), QString::fromStdString(other));
    ASSERT_GE(otherEntry, 0);
    st.Grid("dbgSheetDimensionsList")->SetCurrentRow(otherEntry);
    const int rhs = st.ProfileLayouts().Locate(QStringLiteral("CODE"), QStringLiteral("RHS100x50x4"));
    ASSERT_GE(rhs, 0);
    st.Grid("dbgBeamLayouts")->SetCurrentRow(rhs);
    st.PlasmaFieldsChanged();
    ASSERT_EQ(w_->settingsMirror->sdSheetDimensionsListCODE, other);
    ASSERT_EQ(w_->settingsMirror->sdBeamSheetDimensionsCODE, "RHS100x50x4");
    ASSERT_TRUE(w_->cbxTableDimensions->currentText().contains(QLatin1String(c.barCode)));

    // The bar's own flange thickness, not the hollow section's 4.
    const int barRow = st.ProfileLayouts().Locate(QStringLiteral("CODE"), QLatin1String(c.barCode));
    ASSERT_GE(barRow, 0);
    const std::string tf =
        "TF=" + QString::number(st.ProfileLayouts().Value(barRow, QStringLiteral("THICKNESS_FLANGE")).toDouble()).toStdString();
    ASSERT_NE(tf, "TF=4");
    const auto namesTheBar = [&](const QString& name) {
        const std::string n = name.toStdString();
        EXPECT_NE(n.find(std::string(" ") + c.barCode + " " + tf), std::string::npos) << n;
        EXPECT_EQ(n.find(other), std::string::npos) << n;
        EXPECT_EQ(n.find("RHS"), std::string::npos) << n;
    };
    QString proposed;
    ASSERT_NO_FATAL_FAILURE(ExportDxf(QDir(out_).filePath(QStringLiteral("layout.dxf")), &proposed));
    namesTheBar(proposed);

    proposed.clear();
    const QString job = QDir(out_).filePath(QStringLiteral("job"));
    w_->saveDialogGCode = [&](QWidget*, const QString&, const QString& name, const QString& filter) {
        proposed = name;
        return job + QStringLiteral("/bar.") + filter.section(QLatin1Char(' '), 0, 0);
    };
    EXPECT_TRUE(AnswerModal(PauseBladeNo, [&] { ClickAsUser(*w_, w_->btnExportGCode); })) << "the Pause blade question";
    VLT_WAIT_VERIFY(w_->frmDeleteNestedParts->isVisible(), 5000);
    w_->frmDeleteNestedParts->btnDeleteItemsNo->click();
    namesTheBar(proposed);
    QFile program(job + QStringLiteral("/G-CODE/bar.") + QString::fromStdString(st.Values().fileExtension));
    ASSERT_TRUE(program.open(QIODevice::ReadOnly)) << program.fileName().toStdString();
    const QByteArray text = program.readAll();
    ASSERT_TRUE(text.contains("Profile code: ")) << text.left(400).constData();
    EXPECT_TRUE(text.contains(QByteArray("Profile code: ") + c.barCode)) << text.left(400).constData();
}

// The plasma's full layout with shaped contours: the figures of the bar all the same.
TEST_P(BarOfTheSheetList, FiguresOfTheFullLayoutWithShapedContours)
{
    const TRoadCase& c = GetParam();
    TfrmSettings& st = Settings();
    st.Ck("chkOnlyProfileNesting")->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(ChooseBar(c.barCode));
    st.Ck("chckSawBladePlasmaCutting")->setChecked(true);
    st.Ck("chckShapedContours")->setChecked(true);
    st.PlasmaFieldsChanged();
    reporter_.Clear();
    ASSERT_NO_FATAL_FAILURE(LoadPieces(c));
    ASSERT_NO_FATAL_FAILURE(Autonest());
    SCOPED_TRACE(Texts());
    ExpectTheBarsFigures(c);
}

// Pieces opened after a run are added to the nested bar: the first file's piece stays where
// the run put it and the next Autonest lays the new one after it, also after a designer tube
// was made and deleted earlier in the session.
class AddedToANestedBar : public ProfileRoad {
protected:
    QString ArtefactFolder() const override { return QStringLiteral("profile_road_added/"); }
    void DesignAndDeleteATube()
    {
        const int before = w_->AllLoadedPartsCount;
        ASSERT_NO_FATAL_FAILURE(DesignTubes(1, false));
        ASSERT_EQ(w_->AllLoadedPartsCount, before + 1);
        w_->CurrIndex = before;
        w_->miDeleteFocusedPartClick();
        // Deleted, or gone with the job when it was the last part.
        const auto& deleted = w_->deletedPatternIndex;
        ASSERT_TRUE(deleted.size() <= static_cast<size_t>(before) || deleted[static_cast<size_t>(before)] != -1);
    }
    // The X range of a piece's frame (contour 0).
    struct TSpan {
        double minX = 1e300, maxX = -1e300;
    };
    TSpan FrameBox(int p) const
    {
        TSpan s;
        for (const TTocka& q : *w_->partsContoursList[static_cast<size_t>(p)][0]) {
            s.minX = std::min(s.minX, q.X);
            s.maxX = std::max(s.maxX, q.X);
        }
        return s;
    }
};

TEST_P(AddedToANestedBar, PlacedPiecesStayAndTheNewOnesFollow)
{
    const TRoadCase& c = GetParam();
    TfrmSettings& st = Settings();
    st.Ck("chkOnlyProfileNesting")->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(ChooseBar(c.barCode));
    if (c.cutPathLayer) {
        st.Ck("chckEnableCuttingLayer")->setChecked(true);
        st.Ck("chkInitalCut")->setChecked(true);
        st.Ck("chckFinalCut")->setChecked(true);
        st.PlasmaFieldsChanged();
    }
    using TTube = TRoadCase::TDesignerTube;
    if (c.designerTube == TTube::Before)
        ASSERT_NO_FATAL_FAILURE(DesignAndDeleteATube());
    reporter_.Clear();
    ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w_, {RoadFixture(c.pieces[0].file)})) << Texts();
    const int first = w_->AllLoadedPartsCount - 1;
    if (c.designerTube == TTube::Beside)
        ASSERT_NO_FATAL_FAILURE(DesignAndDeleteATube());
    ASSERT_NO_FATAL_FAILURE(Autonest());
    const TSpan placed = FrameBox(first);
    ASSERT_GE(placed.minX, 0.0);

    ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w_, {RoadFixture(c.pieces[1].file)})) << Texts();
    const int added = w_->AllLoadedPartsCount - 1;
    EXPECT_DOUBLE_EQ(FrameBox(first).minX, placed.minX) << "the placed piece stays";
    reporter_.Clear();
    ASSERT_NO_FATAL_FAILURE(Autonest());
    EXPECT_FALSE(Shown("Re-nesting is not allowed")) << Texts();
    EXPECT_DOUBLE_EQ(FrameBox(first).minX, placed.minX) << "the placed piece stays";
    EXPECT_GE(FrameBox(added).minX, placed.maxX - w_->settingsMirror->edKerfWidth);
    EXPECT_LT(FrameBox(added).maxX, w_->sheetWidth);
}

const TRoadCase kAddedCases[] = {
    {"plain", "I", "IPE200",
     {{"ib_b11_holes_no_ak.nc1", "B11", 2400.0, 22.4}, {"ib_b12_holes_no_ak.nc1", "B12", 1800.5, 22.4}}, true},
    {"cut_path", "I", "IPE200",
     {{"ib_b11_holes_no_ak.nc1", "B11", 2400.0, 22.4}, {"ib_b12_holes_no_ak.nc1", "B12", 1800.5, 22.4}}, true, nullptr,
     true},
    {"designer_tube_before", "I", "IPE200",
     {{"ib_b11_holes_no_ak.nc1", "B11", 2400.0, 22.4}, {"ib_b12_holes_no_ak.nc1", "B12", 1800.5, 22.4}}, true, nullptr,
     false, nullptr, false, TRoadCase::TDesignerTube::Before},
    {"designer_tube_beside", "I", "IPE200",
     {{"ib_b11_holes_no_ak.nc1", "B11", 2400.0, 22.4}, {"ib_b12_holes_no_ak.nc1", "B12", 1800.5, 22.4}}, true, nullptr,
     false, nullptr, false, TRoadCase::TDesignerTube::Beside},
};

INSTANTIATE_TEST_SUITE_P(Road, AddedToANestedBar, ::testing::ValuesIn(kAddedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A tube designed beside the beams and deleted leaves the session's tube mode set; the beams'
// ".dxf" is still the profile writer's (the pieces' outlines on "AK contours", which the tube
// writer never writes), and its layout as written is kept aside for the programs as after
// any beam layout.
class BeamsAfterADeletedTube : public AddedToANestedBar {
protected:
    QString ArtefactFolder() const override { return QStringLiteral("profile_road_deleted_tube/"); }
};

TEST_P(BeamsAfterADeletedTube, AreWrittenByTheProfileWriter)
{
    const TRoadCase& c = GetParam();
    TfrmSettings& st = Settings();
    st.Ck("chkOnlyProfileNesting")->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(ChooseBar(c.barCode));
    ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w_, {RoadFixture(c.pieces[0].file), RoadFixture(c.pieces[1].file)}))
        << Texts();
    ASSERT_NO_FATAL_FAILURE(DesignAndDeleteATube());
    ASSERT_TRUE(w_->sheetCamTubesNesting) << "the designer's mode stays after the deletion";
    ASSERT_NO_FATAL_FAILURE(Autonest());
    const QString file = QDir(out_).filePath(QStringLiteral("beams.dxf"));
    ASSERT_NO_FATAL_FAILURE(ExportDxf(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("AK contours")) << "the beams' outlines are cut contours";
    EXPECT_TRUE(w_->writtenProfileLayout_) << "the written beam layout stands in for the programs";
}

INSTANTIATE_TEST_SUITE_P(Road, BeamsAfterADeletedTube, ::testing::Values(RoadCase("i_beam_holes_no_ak")),
                         [](const auto& info) { return std::string(info.param.name); });

// A bar is cut into pieces of its own section only: a file of another designation of the same
// profile type is refused at open, naming the file, its designation and the bar's, and the
// pieces on the bar stay where they are; Autonest then says there is nothing new to lay out.
struct TForeignSectionCase {
    const char* name;
    const char* barCode;
    const char* onBar;   // road fixture of the bar's own section
    const char* foreign; // fixture under tests/fixtures/nc1 of another section
    const char* designation;
};

const TForeignSectionCase kForeignSectionCases[] = {
    {"ipe300_onto_ipe200", "IPE200", "ib_b11_holes_no_ak.nc1", "i_beam_h300_holes_inner_contour_ccw.nc1", "IPE300"},
    {"upe160_onto_upn200", "UPN200", "u_c21_holes.nc1", "u_channel_drill_holes_down.nc1", "UPE160"},
};

class BarOfOneSection : public ProfileRoad {
protected:
    QString ArtefactFolder() const override { return QStringLiteral("profile_road_section/"); }
};

TEST_P(BarOfOneSection, ForeignSectionIsRefusedAndThePlacedPiecesStay)
{
    const TForeignSectionCase& f =
        *std::find_if(std::begin(kForeignSectionCases), std::end(kForeignSectionCases),
                      [](const TForeignSectionCase& k) { return std::string_view(k.name) == GetParam().name; });
    TfrmSettings& st = Settings();
    st.Ck("chkOnlyProfileNesting")->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(ChooseBar(f.barCode));
    ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w_, {RoadFixture(f.onBar)})) << Texts();
    ASSERT_EQ(w_->AllLoadedPartsCount, 1);
    ASSERT_NO_FATAL_FAILURE(Autonest());
    const std::vector<double> before = PieceExtents();
    double placedMinX = 1e300;
    for (const TTocka& q : *w_->partsContoursList[0][0])
        placedMinX = std::min(placedMinX, q.X);
    ASSERT_GE(placedMinX, 0.0);

    reporter_.Clear();
    ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w_, {QStringLiteral(VLT_FIXTURES_DIR "/nc1/") + QLatin1String(f.foreign)}))
        << Texts();
    EXPECT_TRUE(Shown(f.foreign)) << Texts();
    EXPECT_TRUE(Shown(std::string("\"") + f.designation + "\"")) << Texts();
    EXPECT_TRUE(Shown(f.barCode)) << Texts();
    EXPECT_EQ(w_->AllLoadedPartsCount, 1);
    EXPECT_EQ(PieceExtents(), before);
    double minX = 1e300;
    for (const TTocka& q : *w_->partsContoursList[0][0])
        minX = std::min(minX, q.X);
    EXPECT_DOUBLE_EQ(minX, placedMinX) << "the placed piece stays";

    // Nothing waits beside the bar: Autonest says so.
    reporter_.Clear();
    QTest::mouseClick(w_->tbtnNFClient, Qt::LeftButton);
    VLT_WAIT_VERIFY(w_->SDIAppForm_Veltrop == nullptr, 20000);
    EXPECT_FALSE(reporter_.Texts().empty()) << "Autonest ended without a word";
}

// The road cases that carry the names of the table above (the fixture's folder is named by them).
const TRoadCase kForeignSectionRoadCases[] = {
    {"ipe300_onto_ipe200", "I", "IPE200", {{"", "", 0.0, 0.0}}, true},
    {"upe160_onto_upn200", "U", "UPN200", {{"", "", 0.0, 0.0}}, true},
};

INSTANTIATE_TEST_SUITE_P(Road, BarOfOneSection, ::testing::ValuesIn(kForeignSectionRoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Bars listed 0 high by an older version: one whose section gives its height is offered at
// that height; one whose section is incomplete is left out of the sheet list, and the user is
// told once which row to complete, even when it was the bar chosen last.
class OldBarsZeroHigh : public ProfileRoad {
protected:
    QString ArtefactFolder() const override { return QStringLiteral("profile_road_zero_high/"); }
    std::vector<const char*> ExtraRows() const override
    {
        return {"INSERT INTO BEAM_LAYOUT_DIMENSIONS (ID, NAME, WIDTH, HEIGHT, CODE, SHOW_WIDTH, SHOW_HEIGHT, "
                "PROFILE_TYPE, THICKNESS_WEB, THICKNESS_FLANGE, BEAM_HEIGHT, BEAM_WIDTH, WEB_RADIUS, FLANGE_RADIUS) "
                "VALUES (4, '12000 x 0', 12000, 0, 'HEA100', 0, 0, 'I', 0, 0, 0, 0, 0, 0)",
                "INSERT INTO BEAM_LAYOUT_DIMENSIONS (ID, NAME, WIDTH, HEIGHT, CODE, SHOW_WIDTH, SHOW_HEIGHT, "
                "PROFILE_TYPE, THICKNESS_WEB, THICKNESS_FLANGE, BEAM_HEIGHT, BEAM_WIDTH, WEB_RADIUS, FLANGE_RADIUS) "
                "VALUES (5, '12000 x 0', 12000, 0, 'HEB100', 0, 0, 'I', 6, 10, 100, 100, 12, 0.5)",
                "INSERT INTO BEAM_LAYOUT_DIMENSIONS_LIST (ID, CODE, WIDTH, HEIGHT, SHOW_WIDTH, SHOW_HEIGHT) "
                "VALUES (4, 'HEA100', 12000, 0, 0, 0)",
                "INSERT INTO BEAM_LAYOUT_DIMENSIONS_LIST (ID, CODE, WIDTH, HEIGHT, SHOW_WIDTH, SHOW_HEIGHT) "
                "VALUES (5, 'HEB100', 12000, 0, 0, 0)",
                "UPDATE OR INSERT INTO SETTINGS (VALUE_NAME, CURRENT_VALUE) VALUES ('PROFILE_BAR_CHOSEN', 4) MATCHING (VALUE_NAME)"};
    }
};

TEST_P(OldBarsZeroHigh, AreNeverOfferedZeroHigh)
{
    TfrmSettings& st = Settings();
    st.Ck("chkOnlyProfileNesting")->setChecked(true);
    reporter_.Clear();
    st.Ck("chckApplyToSheetDimensionsMenu")->setChecked(true);
    st.PlasmaFieldsChanged();
    st.PopulateDimensionSheet();
    ASSERT_TRUE(w_->sheetListFromProfileLayouts);
    QStringList entries;
    for (int i = 0; i < w_->cbxTableDimensions->count(); ++i)
        entries << w_->cbxTableDimensions->itemText(i);
    SCOPED_TRACE(entries.join(QStringLiteral("; ")).toStdString());
    EXPECT_FALSE(entries.join(QLatin1Char(';')).contains(QLatin1String("HEA100")));
    // 2 W + 2 (H - 2 tf) of its section.
    EXPECT_TRUE(entries.contains(QStringLiteral("HEB100 12000 x 360")));
    EXPECT_TRUE(Shown("The bar HEA100 is left out of the \"Sheet Dimensions\" list: its layout height is 0")) << Texts();
    for (int i = 0; i < w_->cbxTableDimensions->count(); ++i) {
        w_->cbxTableDimensions->setCurrentIndex(i);
        emit w_->cbxTableDimensions->activated(i);
        EXPECT_GT(w_->sheetHeight, 0.0) << entries[i].toStdString();
    }
    reporter_.Clear();
    st.PopulateDimensionSheet();
    EXPECT_FALSE(Shown("HEA100")) << "told once: " << Texts();
}

INSTANTIATE_TEST_SUITE_P(Road, OldBarsZeroHigh, ::testing::Values(RoadCase("i_beam_holes_no_ak")),
                         [](const auto& info) { return std::string(info.param.name); });

// The bar switched in the sheet list from the hollow section to the beam after a run: the
// hollow-section piece leaves the beam bar, the bar is nested no more and its figures follow;
// the beam's own pieces are then laid out on it alone.
class BarSwitchedAfterARun : public ProfileRoad {
protected:
    QString ArtefactFolder() const override { return QStringLiteral("profile_road_switched/"); }
    std::vector<const char*> ExtraRows() const override
    {
        return {"INSERT INTO BEAM_LAYOUT_DIMENSIONS_LIST (ID, CODE, WIDTH, HEIGHT, SHOW_WIDTH, SHOW_HEIGHT) "
                "VALUES (3, 'RHS100x50x4', 12000, 300, 0, 0)"};
    }
    bool OnTheBar(int p) const
    {
        if (w_->outOfSheetPatternIndex[static_cast<size_t>(p)])
            return false;
        for (const TTocka& q : *w_->partsContoursList[static_cast<size_t>(p)][0])
            if (q.X < -1.0 || q.X > w_->sheetWidth + 1.0 || q.Y < -1.0 || q.Y > w_->sheetHeight + 1.0)
                return false;
        return true;
    }
};

TEST_P(BarSwitchedAfterARun, TakesThePiecesOfAnotherSectionOff)
{
    TfrmSettings& st = Settings();
    st.Ck("chkOnlyProfileNesting")->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(ChooseInTheSheetList("RHS100x50x4"));
    ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w_, {RoadFixture("m_t31_hole.nc1")})) << Texts();
    ASSERT_EQ(w_->AllLoadedPartsCount, 1) << Texts();
    ASSERT_NO_FATAL_FAILURE(Autonest());
    ASSERT_TRUE(OnTheBar(0));
    ASSERT_GT(FirstNumber(w_->lblUtilisation->text()), 0.0) << w_->lblUtilisation->text().toStdString();

    reporter_.Clear();
    ASSERT_NO_FATAL_FAILURE(PickInTheSheetList("IPE200"));
    EXPECT_FALSE(OnTheBar(0)) << "the hollow-section piece stays on the beam bar";
    EXPECT_FALSE(w_->layoutBeamNestingPassed);
    EXPECT_TRUE(Shown("The bar IPE200 takes pieces of its own section only")) << Texts();
    EXPECT_EQ(FirstNumber(w_->lblUtilisation->text()), 0.0) << w_->lblUtilisation->text().toStdString();

    // The same bar chosen again moves nothing and says nothing.
    reporter_.Clear();
    ASSERT_NO_FATAL_FAILURE(PickInTheSheetList("IPE200"));
    EXPECT_FALSE(Shown("takes pieces of its own section only")) << Texts();

    // Autonest does not lay the hollow-section piece on the beam bar: it says which piece
    // waits and what to do; with it deleted, the beam's piece is laid out.
    ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w_, {RoadFixture("ib_b11_holes_no_ak.nc1")})) << Texts();
    ASSERT_EQ(w_->AllLoadedPartsCount, 2) << Texts();
    reporter_.Clear();
    QTest::mouseClick(w_->tbtnNFClient, Qt::LeftButton);
    VLT_WAIT_VERIFY(w_->SDIAppForm_Veltrop == nullptr, 20000);
    EXPECT_FALSE(OnTheBar(0)) << "the hollow-section piece is laid out on the beam bar";
    EXPECT_TRUE(Shown("Pieces of another section than the bar wait beside it (T31 (RHS100x50*4))")) << Texts();
    w_->CurrIndex = 0;
    w_->miDeleteFocusedPartClick();
    ASSERT_NO_FATAL_FAILURE(Autonest());
    EXPECT_TRUE(OnTheBar(1));
}

INSTANTIATE_TEST_SUITE_P(Road, BarSwitchedAfterARun, ::testing::Values(RoadCase("i_beam_holes_no_ak")),
                         [](const auto& info) { return std::string(info.param.name); });

// A round bar set up as a new user does, in the simple and in the full layout: its row takes
// the height of the band frame its pieces are laid out in when it is added to the list, and
// the pipe's piece is laid out on it within its height.
class RoundBar : public ProfileRoad {
protected:
    QString ArtefactFolder() const override { return QStringLiteral("profile_road_round/"); }
    std::vector<const char*> ExtraRows() const override
    {
        return {"INSERT INTO BEAM_LAYOUT_DIMENSIONS (ID, NAME, WIDTH, HEIGHT, CODE, SHOW_WIDTH, SHOW_HEIGHT, "
                "PROFILE_TYPE, THICKNESS_WEB, THICKNESS_FLANGE, BEAM_HEIGHT, BEAM_WIDTH, WEB_RADIUS, FLANGE_RADIUS) "
                "VALUES (6, '6000 x 0', 6000, 0, 'RO60.3x4', 0, 0, 'RU', 4, 4, 60.3, 60.3, 2, 0.5)",
                "INSERT INTO BEAM_LENGTH (ID, LENGTH, FK_LAYOUT_DIMENSIONS_ID) VALUES (6, 6000, 6)"};
    }
};

TEST_P(RoundBar, IsAsHighAsItsPiecesFrames)
{
    const TRoadCase& c = GetParam();
    TfrmSettings& st = Settings();
    st.Ck("chkOnlyProfileNesting")->setChecked(true);
    st.Ck("chckSawBladePlasmaCutting")->setChecked(c.fullLayoutShaped);
    ASSERT_EQ(st.Ck("chckSawBladePlasmaCutting")->isChecked(), c.fullLayoutShaped);
    TDbTableModel& rows = st.ProfileLayouts();
    const int row = rows.Locate(QStringLiteral("ID"), 6);
    ASSERT_GE(row, 0);
    st.Grid("dbgBeamLayouts")->SetCurrentRow(row);
    reporter_.Clear();
    st.dbgBeamLayoutsDblClick(false);
    ASSERT_FALSE(Shown("is not added to the list")) << Texts();
    st.Ck("chckApplyToSheetDimensionsMenu")->setChecked(true);
    st.PlasmaFieldsChanged();
    st.PopulateDimensionSheet();
    int entry = -1;
    for (int i = 0; i < w_->cbxTableDimensions->count(); ++i)
        if (w_->cbxTableDimensions->itemText(i).contains(QLatin1String("RO60.3x4")))
            entry = i;
    ASSERT_GE(entry, 0) << Texts();
    w_->cbxTableDimensions->setCurrentIndex(entry);
    emit w_->cbxTableDimensions->activated(entry);
    EXPECT_NEAR(w_->sheetHeight, 2 * 60.3 + 2 * 52.3, 0.01);

    ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w_, {QStringLiteral(VLT_FIXTURES_DIR "/nc1/pipe_ru.nc1")})) << Texts();
    ASSERT_EQ(w_->AllLoadedPartsCount, 1) << Texts();
    ASSERT_NO_FATAL_FAILURE(Autonest());
    double lo = 1e300, hi = -1e300, left = 1e300;
    for (const TTocka& q : *w_->partsContoursList[0][0]) {
        lo = std::min(lo, q.Y);
        hi = std::max(hi, q.Y);
        left = std::min(left, q.X);
    }
    EXPECT_GE(left, 0.0);
    EXPECT_GE(lo, -0.01);
    EXPECT_LE(hi, w_->sheetHeight + 0.01);
    EXPECT_NEAR(hi - lo, w_->sheetHeight, 0.5) << "the frame fills the bar's height";
}

const TRoadCase kRoundBarCases[] = {
    {"round_simple", "RU", "RO60.3x4", {{"pipe_ru.nc1", "P9", 400.0, 22.4}}, false},
    {"round_full", "RU", "RO60.3x4", {{"pipe_ru.nc1", "P9", 400.0, 22.4}}, false, nullptr, false, nullptr, true},
};

INSTANTIATE_TEST_SUITE_P(Road, RoundBar, ::testing::ValuesIn(kRoundBarCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Profiles mode switched off with a nested bar and on again: the pieces lie beside the bar,
// which holds none of them any more, and Autonest lays them out again.
class ModeSwitchedOffAndOn : public AddedToANestedBar {};

TEST_P(ModeSwitchedOffAndOn, LaysThePiecesOutAgain)
{
    const TRoadCase& c = GetParam();
    TfrmSettings& st = Settings();
    st.Ck("chkOnlyProfileNesting")->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(ChooseBar(c.barCode));
    ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w_, {RoadFixture(c.pieces[0].file), RoadFixture(c.pieces[1].file)}))
        << Texts();
    ASSERT_NO_FATAL_FAILURE(Autonest());
    st.Ck("chkOnlyProfileNesting")->setChecked(false);
    QTest::qWait(50);
    st.Ck("chkOnlyProfileNesting")->setChecked(true);
    QTest::qWait(50);
    ASSERT_NO_FATAL_FAILURE(ChooseBar(c.barCode));
    reporter_.Clear();
    QTest::mouseClick(w_->tbtnNFClient, Qt::LeftButton);
    VLT_WAIT_VERIFY(w_->SDIAppForm_Veltrop == nullptr, 20000);
    SCOPED_TRACE(Texts());
    ASSERT_TRUE(w_->layoutBeamNestingPassed);
    for (int p : {0, 1}) {
        EXPECT_GE(FrameBox(p).minX, -w_->settingsMirror->edKerfWidth) << p;
        EXPECT_LT(FrameBox(p).maxX, w_->sheetWidth) << p;
    }
}

INSTANTIATE_TEST_SUITE_P(Road, ModeSwitchedOffAndOn, ::testing::Values(kAddedCases[0]),
                         [](const auto& info) { return std::string(info.param.name); });

// A designer's tube made beside a beam's NC1 piece: Autonest names both pieces and what to do
// (never that the user stopped the run), lays nothing out, and with the beam's piece deleted
// lays the tube out.
class DesignerTubeBesideABeam : public AddedToANestedBar {};

TEST_P(DesignerTubeBesideABeam, IsRefusedWithBothPiecesNamed)
{
    const TRoadCase& c = GetParam();
    Settings().Ck("chkOnlyProfileNesting")->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(ChooseBar(c.barCode));
    ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w_, {RoadFixture(c.pieces[0].file)})) << Texts();
    ASSERT_NO_FATAL_FAILURE(DesignTubes(1, false));
    ASSERT_EQ(w_->AllLoadedPartsCount, 2) << Texts();
    reporter_.Clear();
    QTest::mouseClick(w_->tbtnNFClient, Qt::LeftButton);
    VLT_WAIT_VERIFY(w_->SDIAppForm_Veltrop == nullptr, 20000);
    SCOPED_TRACE(Texts());
    bool named = false;
    for (const std::string& t : reporter_.Texts())
        named = named || (t.find("cannot be nested on one bar (") != std::string::npos
                          && t.find(kDesignerTubeMark) != std::string::npos
                          && t.find("; B11 (IPE200)): ") != std::string::npos);
    EXPECT_TRUE(named) << "the message names the tube and the beam's piece";
    EXPECT_FALSE(Shown("stopped"));
    EXPECT_EQ(w_->AlertLines().line222.find("stopped"), std::string::npos) << w_->AlertLines().line222;
    EXPECT_FALSE(w_->layoutBeamNestingPassed);

    w_->CurrIndex = 0;
    w_->miDeleteFocusedPartClick();
    ASSERT_NO_FATAL_FAILURE(Autonest());
    EXPECT_GE(FrameBox(1).minX, -w_->settingsMirror->edKerfWidth);
    EXPECT_LT(FrameBox(1).maxX, w_->sheetWidth);
}

INSTANTIATE_TEST_SUITE_P(Road, DesignerTubeBesideABeam, ::testing::Values(kAddedCases[0]),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Road, BarOfTheSheetList, ::testing::Values(RoadCase("i_beam_holes_no_ak"), RoadCase("u_channel")),
                         [](const auto& info) { return std::string(info.param.name); });

// The save dialogs of ".dxf" and of the Blade/Drill job start in the program's folders for
// those files (the settings' ".dxf" folder and the export directory of M/G-code -> Plasma
// -> File; the home folder when none is set), not in the folder the NC1 files were just
// opened from, which a file dialog would offer by itself.
class SaveDialogFolders : public ProfileRoad {
protected:
    QString ArtefactFolder() const override { return QStringLiteral("profile_road_dialogs/"); }
    // The folder each file dialog of an action starts in; the dialogs are cancelled, the
    // Pause blade question is answered No and any other question is dismissed.
    QStringList DialogFolders(const std::function<void()>& action)
    {
        QStringList folders;
        QTimer timer;
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* d = qobject_cast<QFileDialog*>(modal)) {
                folders << d->directory().absolutePath();
                d->reject();
            } else if (QPushButton* no = PauseBladeNo(modal)) {
                no->click();
            } else if (auto* other = qobject_cast<QDialog*>(modal)) {
                other->reject();
            }
        });
        timer.start();
        action();
        timer.stop();
        return folders;
    }
};

TEST_P(SaveDialogFolders, StartInTheOutputFolders)
{
    const TRoadCase& c = GetParam();
    TfrmSettings& st = Settings();
    st.Ck("chkOnlyProfileNesting")->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(ChooseBar(c.barCode));
    st.Ck("chckEnableCuttingLayer")->setChecked(true);
    st.Ck("chkInitalCut")->setChecked(true);
    st.Ck("chckFinalCut")->setChecked(true);
    st.Rg("rgCutLayerTool")->SetItemIndex(0);
    const QString dxfFolder = QDir(out_).filePath(QStringLiteral("dxf out"));
    const QString gcodeFolder = QDir(out_).filePath(QStringLiteral("gcode out"));
    st.Ed("edDefaultDXFSaveFolder")->setText(dxfFolder);
    st.Ed("edDefaultDirectory")->setText(gcodeFolder);
    st.PlasmaFieldsChanged();

    // Opened from the fixtures' folder.
    const QFileInfo nc1(RoadFixture(c.pieces[0].file));
    ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w_, {nc1.absoluteFilePath()})) << Texts();
    ASSERT_EQ(w_->AllLoadedPartsCount, 1) << Texts();
    ASSERT_NO_FATAL_FAILURE(Autonest());
    SCOPED_TRACE(Texts());

    EXPECT_EQ(DialogFolders([&] { ClickAsUser(*w_, w_->btnExportDXF); }), QStringList{dxfFolder});
    EXPECT_EQ(DialogFolders([&] { ClickAsUser(*w_, w_->btnExportGCode); }), QStringList{gcodeFolder});
    // Without a folder in the settings: the home folder.
    st.Ed("edDefaultDXFSaveFolder")->setText(QString());
    st.Ed("edDefaultDirectory")->setText(QString());
    st.PlasmaFieldsChanged();
    EXPECT_EQ(DialogFolders([&] { ClickAsUser(*w_, w_->btnExportDXF); }), QStringList{QDir::homePath()});
    EXPECT_EQ(DialogFolders([&] { ClickAsUser(*w_, w_->btnExportGCode); }), QStringList{QDir::homePath()});
    // Nothing was written beside the NC1 files.
    EXPECT_TRUE(QDir(nc1.absolutePath()).entryList({QStringLiteral("*.dxf")}, QDir::Files).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Road, SaveDialogFolders, ::testing::Values(RoadCase("i_beam_cut_path")),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

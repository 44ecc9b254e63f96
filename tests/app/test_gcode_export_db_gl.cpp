// The ".gcode" button of a window on a real settings database: an I beam NC1 piece opened,
// nested as "PROFILES" with shaped contours, saved as DXF, and exported as Plasma G-code
// through the reference post-processor plug-in. The message names the file the plug-in
// wrote, LinuxCNC's rs274 reads it (tests/support/rs274_check.py compares its feed moves with
// what the plug-in received), and the repaint timer is as it was before. With "Blade/Drill"
// the same piece becomes the saw program, drilled with the tools of the database, and TXT
// nesting list of the job, after the "Pause blade" question, and then the job's four files,
// up to the delete question.
#include "GuiWait.h"
#include "TestMainWindow.h"
#include "app/ExportQuestion.h"
#include "app/MainView.h"
#include "app/NestingTable.h"
#include "export/SawProgram.h"
#include "import/ImportDialogs.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"
#include "settings/SettingsDatabase.h"
#include "settings/dialogs/RadioGroup.h"
#include "settings/dialogs/SettingsDialog.h"
#include "settings/dialogs/SmallDialogs.h"
#include "simulation/ProfileGCodeExport.h"
#include "simulation/gui/Simulation3D.h"
#include "view/RecordingPainter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QOpenGLContext>
#include <QSlider>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class GCodeExportWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("work")));
        qputenv("VELTROP_POSTPROCESSOR", QByteArray(VLT_POSTPROCESSOR_FILE));
        TMainWindowOptions o = DatabaseTestWindowOptions(reporter_, dir_.path());
        o.importDialogs = &dialogs_;
        w_ = std::make_unique<TfrmNestingTable>(o);
        ASSERT_TRUE(ShowAndAwaitFirstActivation(*w_));
        ASSERT_NE(w_->frmSettings, nullptr);
    }
    void TearDown() override
    {
        if (w_) {
            w_->layoutNotExported_ = false;
            w_->close();
        }
        w_.reset();
        qunsetenv("VELTROP_POSTPROCESSOR");
    }
    bool Shown(const QString& text) const
    {
        const auto texts = reporter_.Texts();
        return std::find(texts.begin(), texts.end(), text.toStdString()) != texts.end();
    }

    QTemporaryDir dir_;
    TRecordingReporter reporter_;
    vltp::THeadlessImportDialogs dialogs_;
    std::unique_ptr<TfrmNestingTable> w_;
};

// Opens the I beam NC1 piece and nests it as "PROFILES" along a 12 m stock.
void OpenAndNestIBeam(TfrmNestingTable& w, const TRecordingReporter& reporter)
{
    w.sheetWidth = 12000.0;
    w.stockChosen = true; // the stock, as if chosen in the sheet list
    w.sheetHeight = 1500.0;
    w.settingsMirror->sdBeamSheetDimensionsPROFILE_TYPE = "I";
    w.openDrawingFilesDialog = [](QWidget*, const QString&, const QString&, const QString&) {
        return QStringList{QStringLiteral(VLT_FIXTURES_DIR "/nc1/i_beam_holes_slot_marks.nc1")};
    };
    // The kerf is set before the open, as a user sets it: the piece is read with it.
    w.settingsMirror->edKerfWidth = 2.0;
    w.tbtnFile->click();
    VLT_WAIT_VERIFY(!w.TimerAfterLoadDXF->isActive() && w.CurrFunction == "Select", 5000);
    ASSERT_EQ(w.partsContoursList.size(), 1u) << ::testing::PrintToString(reporter.Texts());
    w.tbtnNFClient->click();
    VLT_WAIT_VERIFY(w.SDIAppForm_Veltrop == nullptr, 10000);
    ASSERT_TRUE(w.layoutBeamNestingPassed) << ::testing::PrintToString(reporter.Texts());
}

// Answers the "Pause blade" question once it is up; any other modal window is rejected.
// `asked` tells whether the question came.
void AnswerPauseBlade(TfrmNestingTable& w, bool yes, bool& asked)
{
    asked = false;
    QTimer::singleShot(50, &w, [&w, yes, &asked] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != w.frmPauseBlade) {
            if (auto* other = qobject_cast<QDialog*>(modal))
                other->reject();
            return;
        }
        asked = true;
        (yes ? w.frmPauseBlade->btnYes : w.frmPauseBlade->btnNo)->click();
    });
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Profiles nesting, plasma with shaped contours, the export folder and file name prefix.
void UsePlasmaShaped(TfrmSettings& st, const QString& folder, const QString& prefix)
{
    st.Ck("chkOnlyProfileNesting")->setChecked(true);
    st.Ck("chckEnableCuttingLayer")->setChecked(true);
    st.Rg("rgCutLayerTool")->SetItemIndex(1);
    st.Ck("chckShapedContours")->setChecked(true);
    st.Rg("rgJobSelection")->SetItemIndex(1);
    st.Ed("edDefaultDirectory")->setText(folder);
    st.Ed("edFileName")->setText(prefix);
}

// Saves the nested layout as DXF through the save dialog answered with `dxf`.
void SaveLayoutDxf(TfrmNestingTable& w, const QString& dxf, const TRecordingReporter& reporter)
{
    w.saveDxfFileDialog = [dxf](QWidget*, const QString&, const QString&, const QString&, bool& confirmed) {
        confirmed = false;
        return dxf;
    };
    VLT_WAIT_VERIFY(w.btnExportDXF->isEnabled(), 5000);
    w.btnExportDXF->click();
    ASSERT_TRUE(w.dxfProfileFileSavedWithDlg) << ::testing::PrintToString(reporter.Texts());
}

TEST_F(GCodeExportWindow, NestedSavedIBeamLeavesAsGCodeThatRs274Reads)
{
    // Profiles nesting, plasma with shaped contours, the export folder and a header that
    // names the file, the post-processor (a name that would close its comment) and the date.
    TfrmSettings& st = *w_->frmSettings;
    UsePlasmaShaped(st, dir_.filePath(QStringLiteral("nc")), QStringLiteral("Plasma-"));
    st.Ed("edPostprocessor")->setText(QStringLiteral("Mach3 (x)"));
    st.Mm("memHeader")->setPlainText(QStringLiteral("(Filename:)\n(Postprocessor:)\n(Date:)\nG21\nG90"));
    st.PlasmaFieldsChanged();
    ASSERT_EQ(w_->NESTING_TYPE, "PROFILES");
    ASSERT_TRUE(w_->btnExportGCode->isVisibleTo(w_.get()));
    ASSERT_EQ(w_->settingsMirror->rgJobSelection, 1);
    ASSERT_TRUE(w_->settingsMirror->chckShapedContours);

    ASSERT_NO_FATAL_FAILURE(OpenAndNestIBeam(*w_, reporter_));

    // Before the DXF the command refuses.
    reporter_.Clear();
    w_->btnExportGCode->click();
    EXPECT_EQ(reporter_.Texts(), std::vector<std::string>{
                                     "Please, save layout as dxf before you save as a g-code! Saving as dxf creates "
                                     "shaped toolpaths"});

    ASSERT_NO_FATAL_FAILURE(SaveLayoutDxf(*w_, dir_.filePath(QStringLiteral("layout.dxf")), reporter_));

    // ".gcode": the frame builds the paths without showing the simulation, the plug-in writes.
    w_->TimerRepaintWindow->start();
    reporter_.Clear();
    w_->btnExportGCode->click();
    // The program is named by the profile code and the layout's piece marks.
    const QString file = dir_.filePath(QStringLiteral("nc/Plasma-")) +
                         QString::fromStdString(w_->profilesLayoutsParameters[0]->profileCode).remove(' ') +
                         QLatin1Char('-') + QString::fromStdString(w_->profilesLayoutsParameters[0]->profilePieceMarkCode) +
                         QStringLiteral(".gcode");
    // The beam's piece mark strokes went to the plug-in as marking, and the message says so.
    EXPECT_TRUE(Shown(QStringLiteral("Plasma g-code file is saved to:\r\n") + file + QStringLiteral("\r\n\r\n4") +
                      QLatin1String(simulation::MarkingPathsNoteText)))
        << ::testing::PrintToString(reporter_.Texts());
    ASSERT_TRUE(QFile::exists(file));
    ASSERT_TRUE(QFile::exists(file + QStringLiteral(".abi.txt")));
    EXPECT_FALSE(w_->frmSimulation3D->isVisible());
    EXPECT_FALSE(w_->frmSimulation3D->SimulationGLFrame->gCodeSaveMode);
    EXPECT_TRUE(w_->TimerRepaintWindow->isActive());
    EXPECT_FALSE(w_->frmSimulation3D->TimerRepaint->isActive());

    QFile g(file);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QByteArray head = g.read(200);
    EXPECT_TRUE(head.startsWith("(Filename: Plasma-")) << head.constData();
    EXPECT_TRUE(head.contains("\r\n(Postprocessor: Mach3 x)\r\n(Date: ")) << head.constData();

    // The piece's holes, slot and marks reached the plug-in.
    QFile abi(file + QStringLiteral(".abi.txt"));
    ASSERT_TRUE(abi.open(QIODevice::ReadOnly));
    const QByteArray record = abi.readAll();
    const qsizetype at = record.indexOf("\nToolpathCount=");
    ASSERT_GE(at, 0);
    const int paths = record.mid(at + 15, record.indexOf('\n', at + 1) - at - 15).toInt();
    EXPECT_GE(paths, 4);

    QProcess check;
    check.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(VLT_RS274_CHECK), file});
    ASSERT_TRUE(check.waitForFinished(120000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().constData()
                                   << check.readAllStandardError().constData();

    // The same name again: replaced only after a Yes (the recording reporter answers No).
    reporter_.Clear();
    const QDateTime written = QFileInfo(file).lastModified();
    w_->btnExportGCode->click();
    ASSERT_EQ(reporter_.Messages().size(), 1u) << ::testing::PrintToString(reporter_.Texts());
    EXPECT_EQ(reporter_.Messages()[0].kind, TMsgKind::Question);
    EXPECT_EQ(QFileInfo(file).lastModified(), written);
}

// The 3D button on the nested, DXF-saved beam opens the simulation: the section and the tool
// paths of the layout, the view 500 ms later, the torch over every part; "Cartesian g-code
// export" exports from there, and the close gives the main view its context back.
TEST_F(GCodeExportWindow, NestedSavedIBeamOpensTheSimulationAndTheTorchWalksEveryPart)
{
    TfrmSettings& st = *w_->frmSettings;
    UsePlasmaShaped(st, dir_.filePath(QStringLiteral("nc")), QStringLiteral("Sim-"));
    st.PlasmaFieldsChanged();
    // Every show of the simulation loads the plasma settings from the store.
    st.SavePlasmaSettings();
    ASSERT_NO_FATAL_FAILURE(OpenAndNestIBeam(*w_, reporter_));
    ASSERT_NO_FATAL_FAILURE(SaveLayoutDxf(*w_, dir_.filePath(QStringLiteral("layout.dxf")), reporter_));
    ASSERT_TRUE(w_->show3DSimulator) << ::testing::PrintToString(reporter_.Texts());

    reporter_.Clear();
    w_->tlbProfileViewer3D->click();
    TfrmSimulation3D* sim = w_->frmSimulation3D;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sim));
    EXPECT_EQ(sim->windowTitle(), "Simulation");
    TSimulationGLFrame& frame = *sim->SimulationGLFrame;
    EXPECT_EQ(frame.FProfileType, "I");
    ASSERT_EQ(frame.FToolpathsCollection.size(), 1u) << ::testing::PrintToString(reporter_.Texts());
    EXPECT_FALSE(frame.FTockeFrontProfile.empty());
    EXPECT_TRUE(frame.canSaveGcode);
    VLT_WAIT_VERIFY(frame.HasOpenGLContext(), 5000);
    VLT_WAIT_VERIFY(frame.ui.pnlGL->PaintPasses() > 0, 5000);

    frame.ui.tbSpeed->setValue(200);
    frame.ui.btnStartSimulation->click();
    VLT_WAIT_VERIFY(frame.timerMoveTorch->isActive(), 5000);
    // The rest of the walk at full speed: each tick's work (the index step and one frame,
    // which walks) through a painter that counts, until the torch stops after the last part.
    frame.timerMoveTorch->stop();
    TRecordingPainter painter(/*keepVertices=*/false);
    int ticks = 0;
    while (frame.timerMoveTorchActive && ticks < 200000) {
        frame.AdvanceTorchIndex();
        painter.Reset();
        frame.PaintFrame(painter);
        ++ticks;
    }
    EXPECT_FALSE(frame.timerMoveTorchActive) << "the walk did not finish in " << ticks << " ticks";
    EXPECT_TRUE(frame.FTorchMotionFinishead_All);
    EXPECT_EQ(frame.FCurPartIndex, 0) << "one part: the index stays on it";
    EXPECT_TRUE(reporter_.Texts().empty()) << ::testing::PrintToString(reporter_.Texts());

    // "Cartesian g-code export" runs the main window's export; the view comes back after it.
    frame.ui.chkPureCartesian->setChecked(true);
    // The program is named by the profile code and the layout's piece marks.
    const QString file = dir_.filePath(QStringLiteral("nc/Sim-")) +
                         QString::fromStdString(w_->profilesLayoutsParameters[0]->profileCode).remove(' ') +
                         QLatin1Char('-') + QString::fromStdString(w_->profilesLayoutsParameters[0]->profilePieceMarkCode) +
                         QStringLiteral(".gcode");
    // The beam's piece mark strokes went to the plug-in as marking, and the message says so.
    EXPECT_TRUE(Shown(QStringLiteral("Plasma g-code file is saved to:\r\n") + file + QStringLiteral("\r\n\r\n4") +
                      QLatin1String(simulation::MarkingPathsNoteText)))
        << ::testing::PrintToString(reporter_.Texts());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(frame.gCodeSaveMode);
    EXPECT_TRUE(frame.HasOpenGLContext());

    sim->close();
    EXPECT_FALSE(frame.HasOpenGLContext());
    EXPECT_FALSE(frame.ui.chkPureCartesian->isChecked());
    EXPECT_FALSE(frame.timerPozicTorch->isActive());
    EXPECT_EQ(QOpenGLContext::currentContext(), w_->View()->context());
}

TEST_F(GCodeExportWindow, BladeDrillBuildsTheSawProgramAndNestingList)
{
    TfrmSettings& st = *w_->frmSettings;
    st.Ck("chkOnlyProfileNesting")->setChecked(true);
    st.Ck("chckEnableCuttingLayer")->setChecked(true);
    st.Rg("rgCutLayerTool")->SetItemIndex(0);
    st.Ck("chkInitalCut")->setChecked(true);
    st.Ck("chckFinalCut")->setChecked(true);
    st.Ck("chckShapedContours")->setChecked(false);
    st.Rg("rgJobSelection")->SetItemIndex(0);
    st.Rg("rgCommentType")->SetItemIndex(0);
    st.Ed("edHOffsetTAG")->setText(QStringLiteral("H"));
    st.Ed("edToolChangeTAG")->setText(QStringLiteral("T"));
    st.Ed("edToolChangeGXKZ")->setText(QStringLiteral("G43"));
    st.Ed("edPauseCut")->setText(QStringLiteral("M00"));
    st.Ck("edPauseInitialCut")->setChecked(true);
    st.Ck("edPauseFinalCut")->setChecked(true);
    st.Ed("edInitialScrapDistance")->setText(QStringLiteral("0.00"));
    st.Ed("edSupplier")->setText(QStringLiteral("Acme Steel "));
    st.Ed("edCustomer")->setText(QStringLiteral("Harbour Works"));
    st.Ed("edOrderData")->setText(QStringLiteral("PO-17"));
    st.PlasmaFieldsChanged();
    ASSERT_EQ(w_->settingsMirror->rgJobSelection, 0);
    ASSERT_TRUE(w_->settingsMirror->chkInitalCut && w_->settingsMirror->chckFinalCut);
    ASSERT_NO_FATAL_FAILURE(OpenAndNestIBeam(*w_, reporter_));

    // The piece's slot is no hole a drill makes: a tool of its length changes nothing.
    const QSqlDatabase db = w_->Database()->Connection().Database();
    QSqlQuery add(db);
    ASSERT_TRUE(add.exec(QStringLiteral("INSERT INTO SPINDLE_FEED_DIAMETERS (TOOL_NUMBER, DRILL_DIAMETER, SPINDLE_SPEED, "
                                        "SPINDLE_FEED, MAX_USAGE_COUNTER, USAGE_COUNTER) VALUES (8, 80, 300, 50, 1000, 0)")))
        << add.lastError().text().toStdString();
    const auto usage = [&db] {
        QSqlQuery q(db);
        return q.exec(QStringLiteral("SELECT SUM(USAGE_COUNTER) FROM SPINDLE_FEED_DIAMETERS")) && q.next()
                   ? q.value(0).toLongLong()
                   : -1LL;
    };
    const long long usageBefore = usage();

    std::vector<TSawJobRun> runs;
    const auto writeJobFiles = w_->sawJobFileSet;
    ASSERT_TRUE(writeJobFiles);
    w_->sawJobFileSet = [&runs](const TSawJobRun& run) { runs.push_back(run); };

    // Yes: the program pauses at the cuts; the lists and labels follow the one piece.
    bool asked = false;
    reporter_.Clear();
    AnswerPauseBlade(*w_, true, asked);
    w_->btnExportGCode->click();
    EXPECT_TRUE(asked);
    // The slot's X in the layout: the file's 730 and the shift the reader gives the piece in
    // its frame with the cut path layer on (half the settings' kerf and more, NC1 reader).
    const std::vector<std::string> slotWarning{std::string(SlotsNotDrilledText)
                                               + "\npiece B-12, contour 12: 80.0 x 20.0 mm at X 731.20"};
    EXPECT_EQ(reporter_.Texts(), slotWarning);
    ASSERT_EQ(runs.size(), 1u);
    const TSawJobRun yes = runs[0];
    EXPECT_TRUE(yes.pauseBlade);
    EXPECT_EQ(yes.jobPieceOrder, std::vector<int32_t>{0});
    EXPECT_EQ(yes.commentOpen, "(");
    EXPECT_EQ(yes.commentClose, ")");
    ASSERT_FALSE(yes.programLines.empty());
    ASSERT_FALSE(yes.listLines.empty());
    EXPECT_TRUE(HasLine(yes.listLines, "(PROFILES NESTING LIST)"))
        << ::testing::PrintToString(yes.listLines);
    const std::string mark = w_->profilesLayoutsParameters[0]->profilePieceMarkCode;
    ASSERT_EQ(yes.labels.size(), 1u);
    EXPECT_EQ(yes.labels[0].supplier, "Acme Steel ");
    EXPECT_EQ(yes.labels[0].customer, "Harbour Works");
    EXPECT_EQ(yes.labels[0].order, "PO-17");
    EXPECT_EQ(yes.labels[0].profilePieceMarkCode, mark);
    EXPECT_TRUE(std::any_of(yes.programLines.begin(), yes.programLines.end(), [](const std::string& l) {
        return l.find("(MOVE TO FINAL CUT POSITION)") != std::string::npos;
    })) << ::testing::PrintToString(yes.programLines);
    const auto pauses = [](const TSawJobRun& run) {
        return std::count_if(run.programLines.begin(), run.programLines.end(),
                             [](const std::string& l) { return l.rfind("M00", 0) == 0; });
    };
    EXPECT_EQ(pauses(yes), 2) << ::testing::PrintToString(yes.programLines);
    // The holes of the web and the top flange are drilled, each with its tool: the web's 18
    // and 22 (by diameter), then the flange's 22; the slot is not.
    EXPECT_EQ(std::count(yes.programLines.begin(), yes.programLines.end(), "(DRILL)"), 3)
        << ::testing::PrintToString(yes.programLines);
    EXPECT_EQ(std::count_if(yes.programLines.begin(), yes.programLines.end(),
                            [](const std::string& l) { return l.rfind("(TOOLCHANGE - DIAMETER ", 0) == 0; }),
              2);
    // The settings show the program's last vise move line.
    ASSERT_FALSE(yes.gCommandMove.empty());
    EXPECT_EQ(yes.gCommandMove.rfind("G0 ", 0), 0u) << yes.gCommandMove;
    EXPECT_EQ(st.Ed("edGCommandMove")->text().toStdString(), yes.gCommandMove);
    EXPECT_TRUE(st.Ed("edGCommandMove")->isReadOnly());
    EXPECT_TRUE(HasLine(yes.programLines, yes.gCommandMove)) << ::testing::PrintToString(yes.programLines);
    // Nothing is counted before the job's files are written.
    EXPECT_EQ(usage(), usageBefore);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // No: the same lists without a pause.
    AnswerPauseBlade(*w_, false, asked);
    w_->btnExportGCode->click();
    EXPECT_TRUE(asked);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FALSE(runs[1].pauseBlade);
    EXPECT_EQ(pauses(runs[1]), 0);
    EXPECT_EQ(runs[1].listLines.size(), yes.listLines.size());

    // A blank tool-change setting refuses before the question; nothing reaches the file set.
    st.Ed("edToolChangeTAG")->setText(QStringLiteral("  "));
    st.PlasmaFieldsChanged();
    reporter_.Clear();
    AnswerPauseBlade(*w_, true, asked);
    w_->btnExportGCode->click();
    QTest::qWait(100);
    EXPECT_FALSE(asked);
    EXPECT_EQ(runs.size(), 2u);
    EXPECT_EQ(reporter_.Texts(),
              std::vector<std::string>{"Warning: Incomplete Tool Change Configuration! Some required values are "
                                       "missing in the Tool change section under Settings -> M/G-code -> Blade/Drill. "
                                       "Please review "
                                       "and complete all necessary fields."});

    // The job file set: the dialog's folder gets the four sub-folders and the job's four
    // files under the name typed in it; the delete question follows.
    st.Ed("edToolChangeTAG")->setText(QStringLiteral("T"));
    st.PlasmaFieldsChanged();
    w_->sawJobFileSet = writeJobFiles;
    const QString job = dir_.filePath(QStringLiteral("job"));
    QStringList titles, proposals, filters;
    bool cancel = true;
    w_->saveDialogGCode = [&](QWidget*, const QString& title, const QString& proposed, const QString& filter) {
        titles << title;
        proposals << proposed;
        filters << filter;
        return cancel ? QString() : job + QStringLiteral("/typed name");
    };
    // Cancelled: no folder, no file, no question.
    reporter_.Clear();
    AnswerPauseBlade(*w_, false, asked);
    w_->btnExportGCode->click();
    EXPECT_TRUE(asked);
    ASSERT_EQ(titles.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(job));
    EXPECT_FALSE(w_->frmDeleteNestedParts->isVisible());

    cancel = false;
    EXPECT_EQ(usage(), usageBefore) << "a cancelled job counts no holes";
    int stored = 0;
    const auto storeUsage = w_->storeSawJobToolUsage;
    ASSERT_TRUE(storeUsage);
    w_->storeSawJobToolUsage = [&](const TSawJobRun& run) {
        ++stored;
        storeUsage(run);
    };
    AnswerPauseBlade(*w_, false, asked);
    reporter_.Clear();
    w_->btnExportGCode->click();
    EXPECT_TRUE(asked);
    EXPECT_EQ(reporter_.Texts(), slotWarning);
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles[1], QStringLiteral("Save As   [Metric - mm]"));
    const QString ext = QString::fromStdString(w_->frmSettings->Values().fileExtension);
    EXPECT_EQ(filters[1], ext + QStringLiteral(" (*.") + ext + QStringLiteral(")"));
    EXPECT_TRUE(proposals[1].startsWith(QStringLiteral("Veltrop "))) << proposals[1].toStdString();
    EXPECT_FALSE(proposals[1].contains(QStringLiteral("  "))) << proposals[1].toStdString();
    const QString name = QStringLiteral("typed name");
    for (const QString& file : {job + QStringLiteral("/G-CODE/") + name + QStringLiteral(".") + ext,
                                job + QStringLiteral("/TXT/") + name + QStringLiteral(".txt"),
                                job + QStringLiteral("/DXF/") + name + QStringLiteral(".dxf"),
                                job + QStringLiteral("/PRINT/") + name + QStringLiteral(".pdf")})
        EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    EXPECT_FALSE(QFileInfo::exists(job + QStringLiteral("/typed name"))) << "the job's sub-folders only";
    QFile list(job + QStringLiteral("/TXT/") + name + QStringLiteral(".txt"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_TRUE(list.readAll().contains("(PROFILES NESTING LIST)\r\n"));
    QFile pdf(job + QStringLiteral("/PRINT/") + name + QStringLiteral(".pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(4) == "%PDF");
    EXPECT_EQ(stored, 1);
    EXPECT_TRUE(w_->dxfProfileFileSavedWithDlg);
    VLT_WAIT_VERIFY(w_->frmDeleteNestedParts->isVisible(), 5000);
    w_->frmDeleteNestedParts->hide();
}

} // namespace

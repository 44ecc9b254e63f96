// The export handlers of the main window: the ".dxf" button over the export command,
// the progress window the writers report to, the question after an export, the ".gcode"
// button over the G-code export, the "Print" button over the print picture, and the 3D
// simulation window with its copy of the profile descriptions.
#include "app/ExportQuestion.h"
#include "app/MainView.h"
#include "app/NestingTable.h"
#include "app/ViewCapture.h"
#include "canvas/AreaReport.h"
#include "canvas/PartDeletion.h"
#include "canvas/PartsBackup.h"
#include "canvas/PartAdjustment.h"
#include "export/DxfExportCommand.h"
#include "export/GCodeExportChecks.h"
#include "export/PrintPicture.h"
#include "export/SawJob.h"
#include "export/SawJobFiles.h"
#include "export/ToolUsage.h"
#include "platform/ExportFile.h"
#include "platform/MessageReporter.h"
#include "platform/PlainText.h"
#include "platform/UrlOpener.h"
#include "model/RotarySections.h"
#include "model/SettingsMirror.h"
#include "settings/DatabaseToolTable.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsDatabase.h"
#include "settings/SettingsHints.h"
#include "settings/dialogs/SettingsDialog.h"
#include "settings/dialogs/SmallDialogs.h"
#include "simulation/PlasmaGCodeExport.h"
#include "simulation/PostprocessorHandoff.h"
#include "simulation/SimulationShow.h"
#include "simulation/gui/Simulation3D.h"
#include "simulation/gcode/PostprocessorDllLoader.h"
#include "toolpaths/ToolpathEntry.h"
#include "view/ZoomController.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Calls a handler when the watched widget gets an event of one type (the handler runs before
// the widget's own handling).
class TEventHandlerFilter final : public QObject {
public:
    TEventHandlerFilter(QObject* parent, QEvent::Type type, std::function<void()> handler)
        : QObject(parent), type_(type), handler_(std::move(handler))
    {
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == type_)
            handler_();
        return QObject::eventFilter(watched, e);
    }

private:
    QEvent::Type type_;
    std::function<void()> handler_;
};

// The command's view of the main window.
class TWindowExportUi final : public TDxfExportUi, public TDxfWriteHost {
public:
    explicit TWindowExportUi(TfrmNestingTable& w) : w_(w) {}

    void StopRepaintTimer() override { w_.LastRepaintAfterNesting->stop(); }
    void StopTimers() override
    {
        for (QTimer* t : {w_.TimerEscape, w_.TimerCheckNestingProcess, w_.timerSlowPopup})
            if (t)
                t->stop();
    }
    void ClickSelectTool() override { w_.tbtnSelectClick(); }
    std::string PartsListText() override { return w_.currentPartsListEntry(); }
    void ShowPartCount(int count) override
    {
        w_.lblStatusItemCount->setText(QString::number(count));
        w_.syncStatusCaptions();
        w_.lblStatusItemCount->repaint();
    }
    std::string ChooseSaveFile(const std::string& proposedName, bool& replaceConfirmed) override
    {
        const QString chosen = w_.saveDxfFileDialog(&w_, QStringLiteral("Save As   [Metric - mm]"),
                                                    QString::fromStdString(proposedName),
                                                    QStringLiteral("dxf (*.dxf)"), replaceConfirmed);
        return chosen.toStdString();
    }
    void Busy(bool on) override
    {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
    TDxfWriteHost* ShowProgress() override
    {
        int contours = 1;
        for (const auto& part : w_.partsContoursList)
            contours += static_cast<int>(part.size());
        w_.frmSavingItems->setWindowTitle(QStringLiteral("Saving parts, please wait..."));
        w_.frmSavingItems->ProgressBar1->setRange(0, contours);
        w_.frmSavingItems->ProgressBar1->setValue(0);
        w_.frmSavingItems->show();
        return this;
    }
    void HideProgress() override
    {
        w_.frmSavingItems->ProgressBar1->setValue(w_.frmSavingItems->ProgressBar1->maximum());
        w_.frmSavingItems->hide();
    }
    // The profile layout writer slides each piece against the previous one and refills the
    // simulation window's profile descriptions.
    TProfileLayoutSteps ProfileSteps() override
    {
        TProfileLayoutSteps steps;
        if (w_.frmSimulation3D)
            steps.simulationLayouts = &w_.frmSimulation3D->profilesLayoutsParameters;
        steps.adjustProfilePiece = [](TNestingSession& s, int previous, bool, bool, const TRectPoints& previousRect,
                                      int p) { AdjustProfilePiece(s, previous, p, previousRect); };
        return steps;
    }
    void AskDeleteNestedParts() override { w_.frmDeleteNestedParts->ShowOverOwner(); }
    void PartsRestored(const std::vector<int>& parts) override
    {
        for (int p : parts)
            setEnabled(p, true);
        w_.FormPaint();
    }

    void ProgressStep(int item) override
    {
        ProgressBarStep();
        w_.frmSavingItems->lblItem->setText(QString::number(item));
        w_.frmSavingItems->lblItem->repaint();
    }
    void PartTakenOut(int p) override { setEnabled(p, false); }
    void ProgressCaption(const std::string& caption) override
    {
        w_.frmSavingItems->setWindowTitle(QString::fromStdString(caption));
    }
    void ProgressBarStep() override
    {
        QProgressBar* bar = w_.frmSavingItems->ProgressBar1;
        bar->setValue(std::min(bar->value() + 1, bar->maximum()));
    }

private:
    void setEnabled(int p, bool on) { w_.setPartButtonsEnabled(p, on); }

    TfrmNestingTable& w_;
};

// The cursor of the tool-path build and the export; an export draws nothing.
class TExportCursorView final : public toolpaths::TToolpathView {
public:
    void SetBusyCursor() override { QApplication::setOverrideCursor(Qt::WaitCursor); }
    void SetDefaultCursor() override
    {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
    void DrawOpenGL() override {}
};

// What the Plasma export uses of the main window and the simulation window.
class TWindowPlasmaHost final : public simulation::TPlasmaExportHost {
public:
    TWindowPlasmaHost(TfrmNestingTable& w, TExportCursorView& cursor) : w_(w), cursor_(cursor) {}

    bool MainRepaintTimerActive() const override { return w_.TimerRepaintWindow->isActive(); }
    void SetMainRepaintTimer(bool on) override { Set(w_.TimerRepaintWindow, on); }
    bool SimulationRepaintTimerActive() const override { return w_.frmSimulation3D->TimerRepaint->isActive(); }
    void SetSimulationRepaintTimer(bool on) override { Set(w_.frmSimulation3D->TimerRepaint, on); }
    void CleanupFrameOpenGL() override { w_.frmSimulation3D->SimulationGLFrame->CleanupOpenGL(); }
    void EnableMainOpenGLContext() override
    {
        if (w_.View())
            w_.View()->EnableOpenGLContext();
    }
    void SetDefaultCursor() override
    {
        cursor_.SetDefaultCursor();
        if (w_.View())
            w_.View()->setCursor(Qt::ArrowCursor);
    }
    void RepaintMainWindow() override { w_.FormPaint(); }

private:
    static void Set(QTimer* t, bool on)
    {
        if (!t)
            return;
        if (on && !t->isActive())
            t->start();
        else if (!on)
            t->stop();
    }

    TfrmNestingTable& w_;
    TExportCursorView& cursor_;
};

// What the "Print" command uses of the main window.
class TWindowPrintHost final : public TPrintPictureHost {
public:
    explicit TWindowPrintHost(TfrmNestingTable& w) : w_(w) {}

    // The settings dialog's box when there is a dialog, and the mirror the view reads.
    bool PartsNumeration() override
    {
        if (QCheckBox* box = NumerationBox())
            return box->isChecked();
        return w_.settingsMirror && w_.settingsMirror->ckckEnablePartsNumeration;
    }
    void SetPartsNumeration(bool on) override
    {
        if (QCheckBox* box = NumerationBox())
            box->setChecked(on);
        if (w_.settingsMirror)
            w_.settingsMirror->ckckEnablePartsNumeration = on;
    }
    void Repaint() override { w_.FormPaint(); }
    void Wait(int ms) override
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    std::string Caption() override { return w_.windowTitle().toStdString(); }
    std::string NestingTime() override { return w_.lblNestingStatus->text().toStdString(); }
    // The sheet's rectangle on the view with a margin; the parts beside the sheet, the part
    // buttons and the panels stay out of the picture.
    std::string CapturePicture(const std::string& header) override
    {
        if (!w_.View() || !w_.zoomController)
            throw EExportFileError("The sheet view could not be copied into the print picture.");
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (!w_.zoomController->SceneToWindow(0.0, 0.0, x0, y0)
            || !w_.zoomController->SceneToWindow(w_.sheetWidth, -w_.sheetHeight, x1, y1))
            throw EExportFileError("The sheet view could not be copied into the print picture.");
        // The alert line stands just above the sheet's top edge: the picture's own header
        // line carries its text, so the narrower margin above keeps no cut-off part of it.
        constexpr int kSheetMargin = 6;
        constexpr int kSheetMarginAbove = 2;
        const QRect sheet = QRect(QPoint(static_cast<int>(std::floor(std::min(x0, x1))), static_cast<int>(std::floor(std::min(y0, y1)))),
                                  QPoint(static_cast<int>(std::ceil(std::max(x0, x1))), static_cast<int>(std::ceil(std::max(y0, y1)))))
                                .adjusted(-kSheetMargin, -kSheetMarginAbove, kSheetMargin, kSheetMargin);
        TAreaReport report;
        QStringList figures;
        for (const std::string& line : SheetFigureLines(w_, report))
            figures << QString::fromStdString(line);
        w_.imgPrintNesting = ComposeSheetPicture(*w_.View(), sheet, QString::fromStdString(header), figures);
        const QByteArray bytes = BitmapFileBytes(w_.imgPrintNesting);
        if (bytes.isEmpty())
            throw EExportFileError("The sheet view could not be copied into the print picture.");
        return bytes.toStdString();
    }
    bool OpenFile(const std::string& path) override
    {
        return UrlOpener().Open(QUrl::fromLocalFile(QString::fromStdString(path)));
    }
    void RefreshFigures() override { w_.updateAreaFigures(); }

private:
    QCheckBox* NumerationBox() const
    {
        return w_.frmSettings ? w_.frmSettings->Ck("ckckEnablePartsNumeration") : nullptr;
    }

    TfrmNestingTable& w_;
};

// A profile layout the profile writer writes: no live part of it is a designer's tube or
// pipe (the tube mode a deleted one left set does not count).
bool ProfileWriterLayout(const TNestingSession& s)
{
    return UpperAscii(s.NESTING_TYPE) == "PROFILES" && !JobHoldsDesignerPart(s);
}

} // namespace

// A profile layout's parts with the flags the profile writer and its kerf paths set: what
// a ".dxf" of the layout changes.
struct TWrittenProfileLayout {
    explicit TWrittenProfileLayout(TNestingSession& s)
        : parts(std::make_unique<TPartsBackup>(s)), toolPathsAdded(s.toolPathsAdded),
          shapedContoursCreated(s.layoutShapedConotursCreated), dxfExport(s.layoutBeamNestingDXFExport),
          beamLayout(s.IsBeamLayoutNestingType)
    {
    }
    // Puts the copy back into the session it was taken from; once.
    void Restore(TNestingSession& s)
    {
        parts->Restore(s);
        s.toolPathsAdded = toolPathsAdded;
        s.layoutShapedConotursCreated = shapedContoursCreated;
        s.layoutBeamNestingDXFExport = dxfExport;
        s.IsBeamLayoutNestingType = beamLayout;
    }

    std::unique_ptr<TPartsBackup> parts;
    bool toolPathsAdded, shapedContoursCreated, dxfExport, beamLayout;
};

void TfrmNestingTable::OverWrittenProfileLayout(const std::function<void()>& work)
{
    if (overWrittenLayout_) {
        work();
        return;
    }
    // A layout changed since its ".dxf" is no longer the one written.
    if (writtenProfileLayout_ && (!layoutExported_ || LayoutMovedSinceExport()))
        writtenProfileLayout_.reset();
    if (!writtenProfileLayout_ || !ProfileWriterLayout(*this)) {
        work();
        return;
    }
    TWrittenProfileLayout onBar(*this);
    overWrittenLayout_ = true;
    const auto back = qScopeGuard([&] {
        onBar.Restore(*this);
        overWrittenLayout_ = false;
    });
    // The written layout stands in; a fresh copy of it stays kept for the next command.
    auto written = std::move(writtenProfileLayout_);
    written->Restore(*this);
    writtenProfileLayout_ = std::make_shared<TWrittenProfileLayout>(*this);
    work();
}

void TfrmNestingTable::buildExportWindows()
{
    frmSavingItems = new TfrmSavingItems(this);
    frmDeleteNestedParts = new TfrmDeleteNestedParts(this);
    frmSimulation3D = new TfrmSimulation3D(this);
    {
        TSimulationFrameServices& sim = frmSimulation3D->SimulationGLFrame->services;
        sim.session = this;
        sim.mirror = &settings_;
        sim.reporter = reporter;
        sim.enableMainOpenGLContext = [this] {
            if (view_)
                view_->EnableOpenGLContext();
        };
        sim.deactivateMainOpenGLContext = [this] {
            if (view_)
                view_->DeactivateOpenGLContext();
        };
        sim.exportGCode = [this] { btnExportGCode->click(); };
        sim.overLayout = [this](const std::function<void()>& read) { OverWrittenProfileLayout(read); };
        frmSimulation3D->repaintMainWindow = [this] { FormPaint(); };
    }
    frmPauseBlade = new TfrmPauseBlade(this);
    simulation3D = [this] { Simulation3D(); };
    frmDeleteNestedParts->onYes = [this] { DeleteNestedPartsYesClick(); };
    frmDeleteNestedParts->onNo = [this] { DeletePartsNoClick(); };
    // The save dialogs start in the program's folder for their kind of file, never in the
    // folder last visited (after Open, the drawings' own folder); a name the user types
    // with a folder of its own goes there.
    saveDxfFileDialog = [this](QWidget* parent, const QString& title, const QString& proposed, const QString& filter,
                               bool& replaceConfirmed) {
        QFileDialog dialog(parent, title, exportDialogFolder(true), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("dxf"));
        dialog.selectFile(proposed);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        // The dialog asks before it accepts the name of an existing file.
        replaceConfirmed = QFileInfo::exists(dialog.selectedFiles().front());
        return dialog.selectedFiles().front();
    };
    saveDialogGCode = [this](QWidget* parent, const QString& title, const QString& proposed, const QString& filter) {
        QFileDialog dialog(parent, title, exportDialogFolder(false), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Only the folder of the chosen name is used, so no file is replaced by choosing it.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.selectFile(proposed);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().front();
    };
    sawJobFileSet = [this](const TSawJobRun& run) { WriteSawJobFiles(run); };
    // The job's tool counters, stored once all four files are written.
    storeSawJobToolUsage = [this](const TSawJobRun& run) { StoreJobToolUsage(run, reporter); };
    connect(btnExportDXF, &QPushButton::clicked, this, [this] { btnExportDXFClick(); });
    btnExportDXF->installEventFilter(new TEventHandlerFilter(btnExportDXF, QEvent::Enter, [this] { btnExportDXFMouseEnter(); }));
    connect(btnExportGCode, &QPushButton::clicked, this, [this] { btnExportGCodeClick(); });
    btnExportGCode->installEventFilter(new TEventHandlerFilter(btnExportGCode, QEvent::Enter, [this] { btnExportGCodeMouseEnter(); }));
    printFolder = QString::fromStdString(PrintFolder());
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    btnPrint->installEventFilter(new TEventHandlerFilter(btnPrint, QEvent::MouseButtonRelease, [this] { btnPrintMouseUp(); }));
}

void TfrmNestingTable::btnExportDXFClick()
{
    TWindowExportUi ui(*this);
    // The profile writer lays the pieces out for the cut (shaped frames, kerf paths, turned
    // and closed-up pieces) in the session: the layout as written is kept aside for the
    // plasma program and the simulation, and the layout on the bar is put back as it was,
    // also after a failed write.
    std::optional<TWrittenProfileLayout> onBar;
    if (ProfileWriterLayout(*this))
        onBar.emplace(*this);
    const TDxfExportResult r = RunDxfExportCommand(*this, ui);
    if (onBar) {
        if (r.outcome == TDxfExportOutcome::Written)
            writtenProfileLayout_ = std::make_shared<TWrittenProfileLayout>(*this);
        onBar->Restore(*this);
    }
    if (r.outcome == TDxfExportOutcome::Written || !r.savedParts.empty())
        lastSavedParts_ = r.savedParts;
    // While the question after the export is up, the saved parts stay drawn on the sheet:
    // they are back until "Yes" deletes the nested parts.
    if (r.outcome == TDxfExportOutcome::Written && frmDeleteNestedParts && frmDeleteNestedParts->isVisible()) {
        for (int p : ::DeletePartsNoClick(*this, lastSavedParts_))
            setPartButtonsEnabled(p, true);
        loadingItemsDraw = 2;
    }
    if (r.outcome == TDxfExportOutcome::Written) {
        layoutNotExported_ = false;
        // The layout as written: the saved parts, drawn back on the sheet while the question
        // after the export is up, are what the file holds.
        layoutExported_ = true;
        exportedLayout_ = LayoutPlaces();
    }
    FormPaint();
}

void TfrmNestingTable::btnExportDXFMouseEnter()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    view_->setCursor(Qt::ArrowCursor);
}

void TfrmNestingTable::btnExportGCodeClick()
{
    const TGCodeExportBranch branch = CheckGCodeExportCommand(*this);
    if (branch == TGCodeExportBranch::Refused)
        return;
    if (branch == TGCodeExportBranch::BladeDrill) {
        ExportSawJob();
        return;
    }
    // The program is built from the layout as the ".dxf" wrote it: a layout moved since then
    // is written again first.
    if (writtenProfileLayout_ && layoutExported_ && LayoutMovedSinceExport()) {
        reporter->Show(TMsgKind::Information, std::string(), GCodeSaveDxfFirstText, TMsgButtons::Ok);
        return;
    }
    OverWrittenProfileLayout([this] { ExportPlasmaProgram(); });
}

void TfrmNestingTable::ExportPlasmaProgram()
{
    const TSettingsDialogValues& values = frmSettings->Values();
    TExportCursorView cursor;
    const toolpaths::TToolpathBuilders builders = toolpaths::DefaultToolpathBuilders();
    toolpaths::TToolpathEntryServices services{*reporter, cursor, builders, {}};
    simulation::TPostprocessorHost host{PostprocessorDllFileName(), static_cast<uintptr_t>(winId()), {}};
    simulation::TPlasmaExportContext ctx{
        *this, settings_, values, *reporter, services,
        [&values, &host](simulation::TSimulationFrameCore& frame, const simulation::TGCodeArray& list,
                         const std::string& file) {
            simulation::ExportToPostprocessorDLL_I_U_Profiles(frame, values, list, file, host);
        },
        [&values, &host](simulation::TSimulationFrameCore& frame, const simulation::TGCodeArray& list,
                         const std::string& file) {
            simulation::ExportToPostprocessorDLL_Rect_Tube_Pipe(frame, values, list, file, host);
        }};
    TWindowPlasmaHost windows(*this, cursor);
    simulation::RunPlasmaGCodeExport(*frmSimulation3D->SimulationGLFrame, frmSimulation3D->profilesLayoutsParameters,
                                     ctx, windows);
    frmSimulation3D->SimulationGLFrame->ExportFinished();
}

void TfrmNestingTable::ExportSawJob()
{
    TExportCursorView cursor;
    const auto defaultCursor = [&] {
        cursor.SetDefaultCursor();
        if (view_)
            view_->setCursor(Qt::ArrowCursor);
    };
    defaultCursor();
    TSawJobHost host;
    host.askPauseBlade = [this] { return frmPauseBlade->Ask(); };
    std::optional<TDatabaseToolTable> tools;
    if (database_ && database_->IsOpen())
        host.tools = &tools.emplace(database_->Connection());
    TSawJobRun run;
    if (BuildSawJobLists(*this, frmSettings->Values(), host, run) != TSawJobOutcome::Built) {
        defaultCursor();
        return;
    }
    if (!run.gCommandMove.empty())
        frmSettings->Ed("edGCommandMove")->setText(QString::fromStdString(run.gCommandMove));
    if (sawJobFileSet)
        sawJobFileSet(run);
    defaultCursor();
}

QString TfrmNestingTable::exportDialogFolder(bool dxf) const
{
    QString folder;
    if (frmSettings) {
        const TSettingsDialogValues& v = frmSettings->Values();
        folder = QString::fromStdString(ExpandUserPath(TrimSpaces(dxf ? v.defaultDxfSaveFolder : v.simDefaultDirectory)));
    }
    if (!folder.isEmpty() && QDir().mkpath(folder))
        return QDir(folder).absolutePath();
    return QDir::homePath();
}

void TfrmNestingTable::WriteSawJobFiles(const TSawJobRun& run)
{
    TWindowExportUi ui(*this);
    const TProfileLayoutSteps steps = ui.ProfileSteps();
    TSawJobFileSetHost host;
    host.chooseFile = [this](const std::string& proposed, const std::string& filter) {
        if (!saveDialogGCode)
            return std::string();
        return saveDialogGCode(this, QString::fromLatin1(SawJobDialogTitle), QString::fromStdString(proposed),
                               QString::fromStdString(filter))
            .toStdString();
    };
    host.askDeleteNestedParts = [this] { frmDeleteNestedParts->ShowOverOwner(); };
    host.storeToolUsage = storeSawJobToolUsage;
    host.profileSteps = &steps;
    // The job's layout file leaves the layout on the bar as it was.
    {
        TWrittenProfileLayout onBar(*this);
        WriteSawJobFileSet(*this, frmSettings->Values(), run, host);
        onBar.Restore(*this);
    }
    FormPaint();
}

void TfrmNestingTable::btnExportGCodeMouseEnter()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    view_->setCursor(Qt::ArrowCursor);
}

void TfrmNestingTable::btnPrintClick()
{
    if (printRunning_)
        return;
    printRunning_ = true;
    const auto done = qScopeGuard([this] { printRunning_ = false; });
    TWindowPrintHost host(*this);
    RunPrintPicture(*this, host, *reporter, printFolder.toStdString());
}

void TfrmNestingTable::btnPrintMouseUp()
{
    if (AllLoadedPartsCount > 0)
        FormPaint();
}

void TfrmNestingTable::setPartButtonsEnabled(int p, bool on)
{
    if (p < 0)
        return;
    const auto i = static_cast<size_t>(p);
    if (i < buttonPatternsLayouts.size() && buttonPatternsLayouts[i])
        buttonPatternsLayouts[i]->setEnabled(on);
    if (i < buttonLayoutsMirror.size() && buttonLayoutsMirror[i])
        buttonLayoutsMirror[i]->setEnabled(on);
}

void TfrmNestingTable::DeleteNestedPartsYesClick()
{
    // The saved parts stay deleted and every other part on the sheet goes too; without a
    // live part left the session is reset.
    lastSavedParts_.clear();
    DeleteNestedPartsClick();
    DrawLayoutWhole();
}

void TfrmNestingTable::DeletePartsNoClick()
{
    for (int p : ::DeletePartsNoClick(*this, lastSavedParts_))
        setPartButtonsEnabled(p, true);
    lastSavedParts_.clear();
    if (AllLoadedPartsCount > 0 && LivePartCount(*this) == 0) {
        FullReset(*this, PartButtonsHost(), DeletionHost());
        CurrFunction = "Select";
        loadingItemsDraw = 1;
        updateAreaFigures();
        FormPaint();
        return;
    }
    // The parts back on the sheet count again.
    DrawLayoutWhole();
}

void TfrmNestingTable::Simulation3D()
{
    // The simulation shows the layout as the ".dxf" wrote it.
    OverWrittenProfileLayout([this] { ShowSimulation3D(); });
}

void TfrmNestingTable::ShowSimulation3D()
{
    simulation::SimulationLayoutRecords(*this, frmSimulation3D->profilesLayoutsParameters);
    // The tool paths are built only with the "Shaped" option: without it the warning is all
    // the user gets, not an empty window.
    if (!settings_.chckShapedContours
        && simulation::ShownSectionKind(*this, frmSimulation3D->profilesLayoutsParameters)) {
        reporter->Show(TMsgKind::Warning, std::string(), ShapedRequiredText(), TMsgButtons::Ok);
        return;
    }
    if (frmSimulation3D->isVisible())
        frmSimulation3D->FormShow();
    frmSimulation3D->show();
    frmSimulation3D->raise();
}

#pragma once
// The main window. It is the session: every session field is a field of the window.
//
// Start-up (constructor = FormCreate): caption, processor clock, view and its OpenGL
// context, the settings database opened (created or taken over from the backup when fresh),
// the settings mirrored into the session fields, the session reset and the four worker
// thread components. Showing it applies the interface language; the first activation
// completes the set-up from the settings. Closing it stops and joins the workers, resets
// the session, closes the database and writes its backup copy; the program then ends
// normally (no other process is touched).
#include "app/core/Language.h"
#include "canvas/CanvasColours.h"
#include "canvas/PartButtons.h"
#include "canvas/PartDeletion.h"
#include "canvas/PartDuplication.h"
#include "parts/PartLoading.h"
#include "parts/PartPreparation.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "settings/SettingsDatabase.h"

#include <QImage>
#include <QMainWindow>
#include <QStringList>
#include <array>
#include <functional>
#include <future>
#include <memory>
#include <set>
#include <vector>

class QAction;
class QDialog;
class TNestingRunControl;
struct TEngineTable;
struct TNestingLogRun;
struct TWrittenProfileLayout;
class TRunControlHost;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollArea;
class QSlider;
class QSpacerItem;
class TDrawList;
struct TSheetViewHooks;
class TPainter;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;
class TMainView;
class TRecordingReporter;
struct TCanvasMouseState;
struct TCanvasMouseResult;
class QKeyEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMouseEvent;
class QWheelEvent;
class TMainWindowSettingsHost;
class TQtMessageReporter;
class TfrmSettings;
class TfrmCreateNC1;
struct TSettingsPeriphery;
class TfrmUtilisationReport;
class TfrmGapLength;
class TfrmUtilisationCalculation;
class TfrmSavingItems;
class TfrmDeleteNestedParts;
class TfrmPauseBlade;
struct TSawJobRun;
class TfrmSimulation3D;
class Tfrm3DProfileViewer;
class TQtImportDialogs;
class TPartTools;
namespace vltp {
class TImportDialogs;
}

// What the start-up uses from outside; the defaults are the program's.
struct TMainWindowOptions {
    // Where the settings database, its schema and its backup live.
    TDatabaseLocations database = TDatabaseLocations::Default();
    // Off: no database at all (the session keeps its defaults; close writes no backup).
    bool openDatabase = true;
    // The language source (not owned); null: the settings database.
    ILanguageSource* languageSource = nullptr;
    // The reporter for messages (not owned); null: message boxes over the window.
    TMessageReporter* reporter = nullptr;
    // Off: skip the 0.5 s processor clock measurement (CPUSpeed stays 0).
    bool measureCpuSpeed = true;
    // The import library's dialogs (not owned); null: the program's Qt forms.
    vltp::TImportDialogs* importDialogs = nullptr;
    // Off: the show keeps the window's height instead of 51 % of the monitor's work area
    // (GUI tests lay out a fixed window on a small virtual display).
    bool fitHeightToWorkArea = true;
    // On: nobody is at the screen (app/StartMode.h); no message box is shown, every message
    // goes to stderr with its default answer.
    bool unattended = false;
    // How long a close waits for the worker threads to stop (ms). A worker still running
    // after it is left behind: the close skips what would free data under it, closes the
    // database and calls workersLeftBehind.
    int closeWaitMs = 10000;
    // Null: the process ends at once with status 1 (the workers cannot be joined, and
    // nothing may free the sets they use).
    std::function<void()> workersLeftBehind;
    // The engine calls of a nesting run (not owned, copied at start-up); null: the engine
    // libraries.
    const TEngineTable* engines = nullptr;
};

// One row of the sheet list's source table.
struct TSheetRow {
    int id = 0;
    QString name;
    double width = 0.0;
    double height = 0.0;
    QString code;
    int showWidth = 0;
    int showHeight = 0;
};

// The text of one sheet-list entry for a row.
QString SheetListText(const TSheetRow& row, bool codeClassification, const std::string& measurementSystem);

using TRgbColour = std::array<double, 3>;

class TfrmNestingTable : public QMainWindow, public TNestingSession {
    Q_OBJECT
public:
    explicit TfrmNestingTable(TMainWindowOptions options = {}, QWidget* parent = nullptr);
    ~TfrmNestingTable() override;

    // The window caption; the application's display name follows it.
    static QString Caption();

    // Applies the interface language to the window (and the windows registered with
    // AddLanguageWindow). A failure of the source propagates.
    void SetLanguage();
    void SetLanguageSource(ILanguageSource* source) { languageSource_ = source; }
    // Another window whose tagged controls follow the language (not owned).
    void AddLanguageWindow(QWidget* w);

    // The settings database of this run; null when none was opened.
    TSettingsDatabase* Database() { return database_.get(); }
    // The close's own sequence without its question (a request to end from outside the
    // program has no one to answer it): stops a run, closes the database and writes its
    // backup. The window is left to the caller, which ends the process.
    void CloseWithoutQuestion() { FormCloseQuery(); }
    TSettingsMirror& Settings() { return settings_; }
    TMainView* View() { return view_; }

    // Canvas colours (26 RGB entries in 0..1), set at the first activation.
    std::array<TRgbColour, 26> canvasColourTable{};
    bool firstActivationDone = false;
    // Rows behind the entries of the sheet list.
    std::vector<TSheetRow> sheetRows;
    // True while the sheet list holds the profile layout list's entries (item data: the
    // layout row's ID) instead of the sheet table's rows.
    bool sheetListFromProfileLayouts = false;

    // The settings dialog, created once after the window (null without a database).
    TfrmSettings* frmSettings = nullptr;
    // The Create NC1 dialog, created just before the settings dialog that fills and opens it
    // (null without a database).
    TfrmCreateNC1* frmCreateNC1 = nullptr;
    // The login prompt and the other settings windows (app/SettingsCommands.h).
    std::unique_ptr<TSettingsPeriphery> settingsPeriphery;
    // The small windows and the part tools' commands (app/PartToolsActions.h).
    std::unique_ptr<TPartTools> partTools;

    // Event handlers.
    void FormActivate();
    void tbtnSelectClick();
    void cbxTableDimensionsChange();
    void cbxTableDimensionsEnter();
    void cbxNestingTypeChange();
    // The DXF export button, with the G-code one beside it (each half the width) for profile work.
    void ShowExportButtons(bool profiles);
    // Fills the nesting-type list for the settings' mode at once: the profile type in
    // "Profiles nesting mode", the sheet types otherwise. The entries keep the texts the list
    // last showed (the interface language's). `keepEntry`, when the new list has it, stays
    // chosen; else the profile type, or back from profiles mode the sheet type chosen before
    // it, or Complex mix is. No change of the entry is signalled.
    void fillNestingTypeList(int keepEntry = -1);
    // The type mapping again when the focus leaves the type list (the sheet list untouched).
    void cbxNestingTypeExit();
    void cbxEndingPointsToleranceChange();
    // Stores the choice through the settings database (EXCLUDE_SUBITEMS).
    void cbxExcludeSubitemsChange();
    void cbxPartsListSelect();
    // A parts-list entry as the list shows it: its closing " - Part" in the language in use
    // (the session keeps the entry as the outputs write it).
    static QString ShownPartsListEntry(const std::string& entry);
    // Shows every entry of the parts list, and its part button's hint, in the language in use.
    void showPartsListTexts();
    // The session's entry of the list's current row.
    std::string currentPartsListEntry() const;
    void cbxTableDimensionsKeyUp();
    // Appends the closed run's line to the nesting test log (never throws). While the check
    // after the run is still to come or running (it takes parts across the sheet's edge off
    // the sheet) the line waits for its end, so that it carries the figures the window shows.
    void AppendNestingTestLog();
    // Writes the line a closed run left waiting, if any.
    void WritePendingRunLog();
    void tbtnSettingsClick();
    void miCheckForUpdateClick();
    void RefreshView();
    // The repaint entry of every command: asks the view for a repaint; the pass runs in
    // the view's paintGL on the GUI thread.
    void FormPaint();
    // The view's mouse events: thin handlers over the canvas mouse routines.
    void FormMouseDown(QMouseEvent* e);
    void FormMouseMove(QMouseEvent* e);
    void FormMouseUp(QMouseEvent* e);
    void FormMouseWheel(QWheelEvent* e);
    void lboxFocusedPartsClick();
    void FormDblClick();
    // The pointer over the command panel drops the selection and enables the job lists.
    void pnlCommandsMouseMove();
    // Takes the last captured part edit back (menu item and Ctrl+Z).
    void miUndoClick();
    // The pointer state of the canvas mouse routines.
    TCanvasMouseState& MouseState() { return *mouseState_; }
    // The keyboard shortcuts of the sheet view (NestingTableKeys.cpp): the window previews
    // every key before its focused control. Key down and the typed character return
    // whether the key is consumed (it then does not reach the control).
    bool FormKeyDown(QKeyEvent* e);
    bool FormKeyPress(QKeyEvent* e);
    void FormKeyUp(QKeyEvent* e);
    // Lays out the panels over the view and prepares the view controller; selects the Move tool.
    void FormResize();
    // Shown: language, colour and profile-mode settings, export buttons, plasma settings.
    void FormShow();
    // The cutting-parameters panel centred just above the part buttons, in front.
    void PlaceCuttingParametersPanel();
    // Part edits are refused while the post-nesting check works on the parts.
    bool CanvasEditLocked() const;

    // Worker events: the engine workers run nesting run control's worker
    // (NestingTableRun.cpp), the post-nesting worker checks and prepares the parts after a
    // run (NestingTablePostRun.cpp).
    void BMDThread1Execute(TVltThread& t);
    void BMDThread2Execute(TVltThread& t);
    void BMDThread3Execute(TVltThread& t);
    void BMDThreadPoredakExecute(TVltThread& t);
    void BMDThread1Terminate(TVltThread& t);
    void BMDThread2Terminate(TVltThread& t);
    void BMDThread3Terminate(TVltThread& t);
    void BMDThreadPoredakTerminate(TVltThread& t);

    // ---- Nesting run (NestingTableRun.cpp) ----
    // The Autonest button: thin over TNestingRunControl::Autonest; returns when the run
    // has ended or was stopped.
    void tbtnNFClientClick();
    void StartVeltropNestingTimer();
    void TimerAfterNestingPoredakTimer();

    // ---- After a run and after opening (NestingTablePostRun.cpp) ----
    // While the post-nesting worker runs, the user's input to this window (mouse, wheel,
    // keys, shortcuts) is refused and the colour timer waits, so that the GUI thread never
    // changes the part sets the worker works on.
    bool PostRunCheckRunning() const;
    // The one-second pause between the post-nesting timer and the worker's start (one shot).
    QTimer* PostRunStartPause = nullptr;
    void PostRunStartPauseTimer();
    void TimerAfterFileOpenTimer();
    // "Enable parts color" off: through the settings dialog (stored) when there is one, else
    // in the mirror; the session's colour flag is cleared.
    void DisablePartsColour();
    // The menu's and the progress window's stop.
    void StopNestingProcess();
    TNestingRunControl& RunControl() { return *runControl_; }
    // The profile layout nesting of a "PROFILES" run (NestingTableBeams.cpp).
    void NestingBeamLayouts();
    QTimer *StartVeltropNesting = nullptr, *TimerAfterNestingPoredak = nullptr;
    // The progress window while a run is shown (null otherwise).
    QDialog* SDIAppForm_Veltrop = nullptr;

    // Controls (owned by the window through Qt's parent tree).
    QToolBar* MainToolBar = nullptr;
    QToolButton *tbtnFile = nullptr, *tbtnSettings = nullptr, *tlbProfileViewer3D = nullptr,
                *tlbShapes = nullptr, *tbtnRotate = nullptr, *tbtnMove = nullptr, *tbtnInverse = nullptr,
                *tbtnDuplicate = nullptr, *tbtnSelect = nullptr, *tbtnDeleteAllParts = nullptr,
                *tbtnNFClient = nullptr, *tbntHelp = nullptr;
    QMenu *pmSettings = nullptr, *ppMenuPartAdjustmentMode = nullptr, *PopupMenuQuantity = nullptr,
          *PopupMenuDeleteAllItems = nullptr, *popNestHalf = nullptr, *pmUserGuide = nullptr;
    QAction* miCheckForUpdate = nullptr;
    QAction* miUndo = nullptr;
    QAction* Nestremainsfillthegaps1 = nullptr;
    QWidget *pnlActions = nullptr, *pnlParameters = nullptr, *pnlBaza = nullptr, *pnlCommands = nullptr,
            *pnlPatterns = nullptr, *pnlSheetCAMTableDimension = nullptr, *pnlPartFocusColor = nullptr,
            *pnlCuttingParameters = nullptr;
    // The horizontally scrolling box that holds pnlPatterns (the part buttons).
    QScrollArea* ScrollBoxCommands = nullptr;
    QLabel *lblDeleteNestedParts = nullptr, *lblRenestRightHalf = nullptr, *lblNestRemnants = nullptr;
    QComboBox *cbxTableDimensions = nullptr, *cbxNestingType = nullptr, *cbxExcludeSubitems = nullptr,
              *cbxEndingPointsTolerance = nullptr,
              // The part list widget; the session part keeps its texts as cbxPartsList too
              // (TNestingSession::cbxPartsList, read by the kernel), which this member hides.
              *cbxPartsList = nullptr;
    QPushButton *btnSheetRotation = nullptr, *btnShowAllItems = nullptr, *btnLength = nullptr,
                *btnExportDXF = nullptr, *btnExportGCode = nullptr, *btnPrint = nullptr,
                *btnCuttingParameters = nullptr, *btnStartCutPreview = nullptr, *btnPrev = nullptr,
                *btnNext = nullptr;
    QLabel *lblPartNo = nullptr, *lblStatusItemCount = nullptr, *lblNestingStatus = nullptr,
           *lblUtilisation = nullptr, *lblApproximateArea = nullptr, *lblApproximateItemsWeight = nullptr,
           *lblScrapMaterial = nullptr, *lblPartsPointsCount = nullptr, *lblPointsCountREDUCED = nullptr,
           *lblPointsCountVERTECES_KERF = nullptr, *lblAfterOffsetPolygonsPointsCount = nullptr,
           *lblCourruptedGeometry = nullptr, *imgCPUTurboBooster = nullptr, *lblSheetCAMTableDimension = nullptr;
    QListWidget* lboxFocusedParts = nullptr;
    QTimer *TimerRepaintWindow = nullptr, *LastRepaintAfterNesting = nullptr, *TimerAfterFileOpen = nullptr,
           *TimerAfterLoadDXF = nullptr;

    // ---- Opening part files and part preparation (NestingTableParts.cpp) ----
    // The open dialog: (parent, title, initial folder, filter) -> chosen paths, empty when
    // cancelled. Replaceable, so that tests answer it.
    std::function<QStringList(QWidget*, const QString&, const QString&, const QString&)> openDrawingFilesDialog;
    // The import library the open command uses (not owned; null: the vltp exports).
    void SetPartLibrary(TPartLibrary* library) { partLibrary_ = library; }
    TPartLibrary& PartLibrary();
    // Part buttons and mirror buttons on pnlPatterns, index = part number.
    std::vector<QPushButton*> buttonPatternsLayouts;
    std::vector<QPushButton*> buttonLayoutsMirror;
    QTimer *timerAfterResize = nullptr, *TimerButtons = nullptr, *TimerSpeedUp = nullptr,
           *TimerCheckNestingProcess = nullptr, *timerCutOrder = nullptr, *TimerEscape = nullptr,
           *TimerNestingTime = nullptr, *timerRotation = nullptr, *TimerSetPartsColor = nullptr,
           *TimerSheetRotationBlink = nullptr, *timerSlowPopup = nullptr, *TimerTockaPutanjeStroja = nullptr,
           *LastClickOnWindow = nullptr;
    void tbtnFileClick();
    void TimerAfterLoadDXFTimer();
    // The part-related read-back of the settings command: mirror states and buttons,
    // colours and turbo; prepares the parts again when the part distance changed.
    void settingsReadBackParts(double previousItemsDistance);
    // The button pair of a new part named name (its parts-list entry "uniqueNO. name").
    void AddItemButton(int index, const QString& name);
    void PartButtonClick(int index);
    // Hooks that carry preparation's widget updates to the GUI thread from any thread.
    TPreparePartsHooks PreparePartsHooks();
    // After copies were added (the first new one is firstCopy): a copy that waits beside the
    // sheet takes a slot of its own there, as every waiting part does, instead of lying on its
    // source. The last copy stays the focused part, in the tool it was left in.
    void StageNewCopies(int firstCopy);
    // "Copies of this part" of the focused part worked out again (empty without a live one).
    void ShowFocusedPartCount();
    // Hooks for a preparation on a worker thread: widget updates posted to the GUI thread
    // without waiting, messages collected in deferred.
    TPreparePartsHooks WorkerPreparePartsHooks(TRecordingReporter& deferred);
    // On the worker after such a preparation: the collected messages and a repaint posted.
    void PostWorkerPreparationResults(const TRecordingReporter& deferred);
    // The post-nesting worker's body: the overlap check when the setting asks for it, then
    // the preparation (a full rebuild while there is no kerf-check set yet and at most
    // 100,000 points, else only the drift check and the staging), all under the view's
    // paint lock. Failures are swallowed.
    void PreparePartsAfterNesting();
    // Parts panel height for a part count (50, plus a scroll bar from 46 parts on).
    int PartsPanelHeight(int partCount) const;
    void timerAfterResizeTimer();
    void TimerButtonsTimer();
    void TimerSpeedUpTimer();
    void TimerCheckNestingProcessTimer();
    void TimerEscapeTimer();
    void TimerSheetRotationBlinkTimer();
    void TimerNestingTimeTimer();
    void TimerSetPartsColorTimer();
    // The cutting order and the fills of the nested parts built anew from the session as it
    // stands (no cursor, no repaint). The post-nesting worker calls it under the paint lock
    // with its own copy of the colour option; without one the settings mirror's is read. A
    // failure leaves the parts unfilled.
    void RebuildPartFills();
    void RebuildPartFills(bool coloursOn);
    // One rotation step of the focused part about its dial centre (25 ms while rotating).
    void timerRotationTimer();
    void LastRepaintAfterNestingTimer();
    void LastClickOnWindowTimer();
    // The next and previous part commands of the navigation buttons.
    void btnNextClick();
    void btnPrevClick();

    // The utilisation report of the current sheet into the labels, the report window's
    // memo and the alert line; draw: the texts beside the sheet are repainted. Returns the
    // utilisation in percent.
    int ShowAreaReport(const std::string& mode, bool draw);
    // The utilisation, area and weight figures (and the utilisation line) after a change of
    // the layout or the sheet: an undo, a delete, a new sheet size. Nothing without parts or
    // while a run or the post-run check works.
    void updateAreaFigures();
    // The figures beside the sheet get their room after a run: a view showing the whole sheet
    // but not the figures' longest line beside it (the captions grow with the language and
    // the figures) is fitted again, with the room kept for them.
    void keepFiguresBesideTheSheet();
    // After a switch of "Profiles nesting mode": the stock of the new mode (no bar while its
    // list is empty) and its figures (no part lies there yet).
    void profilesModeSwitched(bool on);
    // The layout drawn whole after a command that drew it in part for a while (a load, a
    // deletion, the print picture, the export's question): every part with its fill, outline
    // and number, and the utilisation heading on the canvas.
    void DrawLayoutWhole();
    // The job's controls (sheet list, parts list, nesting type, tolerance, sub-items) enabled
    // again, as every end of a run leaves them.
    void EnableJobControls();
    void btnCalculateAreaWeightClick();
    // ---- Cutting preview (NestingTablePreview.cpp) ----
    // Opens or closes the preview panel; the opening runs the nesting-area report first.
    void btnStartCutPreviewClick();
    // The next and previous step of the preview: the part and its head travel.
    void btnNextItemClick();
    void btnPrevItemClick();
    // 400 ms: the next part follows (the previous one when stepping backwards).
    void timerCutOrderTimer();
    // 50 ms: the head advances by 3 x the speed bar's position, then the view repaints.
    void TimerTockaPutanjeStrojaTimer();
    // 10 ms: one step of the panel's slide.
    void timerSlowPopupTimer();
    QWidget* pnlCuttingPreview = nullptr;
    QPushButton *btnPrevItem = nullptr, *btnNextItem = nullptr;
    QSlider* trCuttingSpeed = nullptr;

    // ---- Part tools (NestingTableTools.cpp) ----
    // Cuts the focused part across near the sheet's far edge after asking for the gap.
    void ToolActionsCutLargePart();
    TfrmGapLength* frmGapLength = nullptr;
    QAction* actCutLargePart = nullptr;
    // The system beep of the geometry check (replaceable, so that tests count it).
    std::function<void()> beep;

    TfrmUtilisationReport* frmUtilisationReport = nullptr;
    TfrmUtilisationCalculation* frmUtilisationCalculation = nullptr;
    QPushButton* btnCalculateAreaWeight = nullptr;

    // ---- DXF export of the layout (NestingTableExport.cpp) ----
    // The ".dxf" command: thin over RunDxfExportCommand.
    void btnExportDXFClick();
    // The pointer entering the ".dxf" button gets the default cursor back.
    void btnExportDXFMouseEnter();
    // The save dialog of the command: (parent, title, proposed name, filter, replaceConfirmed)
    // -> the chosen path, empty when cancelled; replaceConfirmed tells that the dialog asked
    // about replacing that very file. Replaceable, so that tests answer it.
    std::function<QString(QWidget*, const QString&, const QString&, const QString&, bool&)> saveDxfFileDialog;
    // The answers to the question after an export: Yes keeps the saved parts deleted, No
    // brings them back (DeletePartsNoClick).
    void DeleteNestedPartsYesClick();
    void DeletePartsNoClick();
    TfrmSavingItems* frmSavingItems = nullptr;
    TfrmDeleteNestedParts* frmDeleteNestedParts = nullptr;
    // The ".gcode" command: its checks (CheckGCodeExportCommand), then for Plasma the
    // simulation frame's export (RunPlasmaGCodeExport) through the post-processor plug-in,
    // for Blade/Drill the saw program and TXT nesting list in memory (BuildSawJobLists, with
    // the "Pause blade" question) handed to sawJobFileSet.
    void btnExportGCodeClick();
    // The "Pause blade" question of the Blade/Drill export.
    TfrmPauseBlade* frmPauseBlade = nullptr;
    // The job file set stage of a Blade/Drill export: receives the complete program, TXT
    // list and labels of the run, which end with the command, and writes the job's four
    // files (WriteSawJobFileSet, with saveDialogGCode and the delete question). Replaceable,
    // so that tests read the run here.
    std::function<void(const TSawJobRun&)> sawJobFileSet;
    // The save dialog of the job file set: (parent, title, proposed name, filter) -> the
    // chosen path, empty when cancelled. Replaceable, so that tests answer it.
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)> saveDialogGCode;
    // The folder the two save dialogs start in: for ".dxf" the settings' "Default save .dxf
    // folder path", for the Blade/Drill job the export directory of M/G-code -> Plasma ->
    // File, made when missing; the user's home folder when the setting is empty or cannot be
    // made.
    QString exportDialogFolder(bool dxf) const;
    // Stores the tool usage counters of a job once its four files are written; empty: none.
    std::function<void(const TSawJobRun&)> storeSawJobToolUsage;
    // The Blade/Drill branch of the ".gcode" command after its entry checks.
    void ExportSawJob();
    // The Plasma branch of the ".gcode" command, over the layout as the ".dxf" wrote it.
    void ExportPlasmaProgram();
    // The job file set of a Blade/Drill export (the default of sawJobFileSet).
    void WriteSawJobFiles(const TSawJobRun& run);
    // The pointer entering the ".gcode" button gets the default cursor back.
    void btnExportGCodeMouseEnter();
    // The "Print" command: thin over RunPrintPicture (export/PrintPicture.h); the picture is
    // CaptureViewToBitmap of the window without the tool bar and the bottom panel, both files
    // go to the desktop's "open" (UrlOpener). A click while it runs is ignored.
    void btnPrintClick();
    // Releasing the "Print" button repaints the view when a part is loaded.
    void btnPrintMouseUp();
    // The folder the "Print" command writes to (PrintFolder()); replaceable in tests.
    QString printFolder;
    // The last print picture.
    QImage imgPrintNesting;
    // The 3D simulation window (created with the export windows) and its command: copies the
    // session's profile descriptions into the window and shows it modeless.
    TfrmSimulation3D* frmSimulation3D = nullptr;
    void Simulation3D();
    void ShowSimulation3D();
    // Enables or disables the part and mirror buttons of part p.
    void setPartButtonsEnabled(int p, bool on);

    // ---- Tool buttons, zoom buttons, help, adjustment modes, sheet rotation (NestingTableTools.cpp) ----
    // The Rotate tool with its angle window: an exact angle turns the focused part once, 0
    // starts the continuous rotation, "Mouse wheel" leaves the wheel's one-degree step.
    void tbtnRotateClick();
    // The Move tool: tool "Move", its button pressed, the rotation timer stopped.
    void tbtnMoveClick();
    void tbtnInverseClick();
    // One tick of ZoomingTimer while a zoom button is held.
    void ZoomingTimerTimer();
    void imgZoomInClick();
    void imgZoomOutClick();
    void imgZoomMouseDown(bool zoomIn);
    void imgZoomMouseUp(bool zoomIn);
    void btnSheetRotationClick();
    void miSheetTableRotationClick();
    void btnShowAllItemsClick();
    void btnShowDeletedPartsClick();
    void tlbProfileViewer3DClick();
    void tlbShapesClick();
    void tbntHelpClick();
    // Opens a help document of the program's help folder (OpenHelpDocument); a missing one
    // gets a message naming it.
    void OpenHelpFile(const QString& fileName, const QString& anchor = QString());
    // Opens the maker's web page (logoAddress); only http and https addresses open.
    void imgLogoClick();
    void miPartadjustmentmodeClick();
    void miPartadjustmentmodeSimpleClick();
    // Palette entries: each hides the palette and works on the palette's part.
    void ToolsActionsRotate();
    void ToolsActionsInverse();
    // The 3D simulation window, the 3D profile viewer (true: it closed with Cancel) and the
    // shapes gallery; empty until their windows exist.
    std::function<void()> simulation3D;
    std::function<bool()> showProfileViewer3D;
    // The 3D profile viewer (created with the tool controls); showProfileViewer3D runs it
    // modally for CurrIndex.
    Tfrm3DProfileViewer* frm3DProfileViewer = nullptr;
    std::function<void()> showShapesGallery;
    // The maker's web address (VELTROP_WEB_URL, with a default); replaceable in tests.
    QString logoAddress;
    QTimer* ZoomingTimer = nullptr;
    QFrame *pnlZoomIn = nullptr, *pnlZoomOut = nullptr;
    QLabel *imgZoomIn = nullptr, *imgZoomOut = nullptr, *imgLogo = nullptr;
    // ---- end of the tool buttons block ----

    // ---- Part buttons, duplication, deletion and sheet browsing (NestingTableParts.cpp) ----
    // The window's side of the part routines of canvas/PartButtons.h, PartDuplication.h and
    // PartDeletion.h; the palette and the keyboard call the routines with these hosts.
    TPartButtonsHost& PartButtonsHost();
    TDuplicationHost& DuplicationHost();
    TDeletionHost& DeletionHost();
    void MirrorButtonClick(int index);
    void BoldajButton();
    // The window's height from its monitor's work area (a normal window only).
    void SetFormHeightFromWorkArea();
    // Duplicate tool button and its "Quantity" entry.
    void tbtnDuplicateClick();
    void miQuantityClick();
    void tbtnDeleteAllPartsClick();
    void Deleteall1Click();
    void DeleteNestedPartsClick();
    // The "Delete nested parts" link: as DeleteNestedPartsClick, asked first when it would
    // take every part (a new job, which Ctrl+Z cannot take back).
    void AskAndDeleteNestedParts();
    void btnDeleteItemsYesClick();
    void btnNextTableClick();
    void btnPreviousTableClick();
    void btnNextMouseDown();
    void btnPrevMouseDown();
    void btnNavigationMouseUp();
    // The placement of a fresh copy finished as after a drag (a left release at 0, 0).
    void ReleaseAfterDuplicate();
    QWidget* edForFocus = nullptr;
    QPushButton *btnNextTable = nullptr, *btnPreviousTable = nullptr;
    // ---- end of the part buttons block ----

    // ---- Action labels and small commands (NestingTableLabels.cpp) ----
    // The three labels under the tool bar: a click gives the label its pressed colour and
    // then runs its command; the pointer over a label shows it highlighted with the hand
    // cursor, leaving it restores the resting colour.
    void lblDeleteNestedPartsClick();
    void lblRenestRightHalfClick();
    void lblNestRemnantsClick();
    void lblDeleteNestedPartsMouseEnter();
    void lblRenestRightHalfMouseEnter();
    void lblNestRemnantsMouseEnter();
    void lblDeleteNestedPartsMouseLeave();
    void lblRenestRightHalfMouseLeave();
    void lblNestRemnantsMouseLeave();
    // The Autonest drop-down: each sets the three nesting-mode flags and then clicks the
    // Autonest button (which does nothing while it is disabled).
    void Nestrighthalf1Click();
    void NestRemnantsClick();
    void Nestremainsfillthegaps1Click();
    // Raises the run's stop flag only; the engines and run control poll it.
    void Stopnestingprocess1Click();
    // The "Length" button: in profile work the profile lengths are edited and the sheet list
    // filled again; then the remembered sheet entry is chosen again through the sheet handler.
    void btnLengthClick();
    // The list of parts under the cursor. A press picks the part of the entry under it,
    // hides the list and prepares a move (a part carrying parts in its holes is not picked
    // up); the pointer over an entry (at, in the list's viewport) focuses its part. Entries
    // that are not parts of the list's pick are ignored.
    void lboxFocusedPartsMouseDown();
    void lboxFocusedPartsMouseMove(const QPoint& at);
    // The points-count label and its caption: the points of the drawn parts counted again.
    void lblPartsPointsCountMouseMove();
    void Label15MouseMove();
    // Two captions of the job panel: the sheet list enabled, the default cursor.
    void Label2MouseMove();
    void Label8MouseMove();
    // The part buttons' box: the default cursor; the sheet list enabled unless the end-of-run
    // blink runs.
    void ScrollBoxCommandsMouseMove();
    // Help menu documents (app/HelpDocuments.h); a missing one is reported by name.
    void ChainbridgenestingClick();
    void Cuttingpreview1Click();
    void SheetCAMManual1Click();
    void Veltrop5stepsrunexport1Click();
    // The three labels in their resting colour, the panel repainted.
    void ResetActionLabelColors();
    // The action panel's left edge under the left edge of the "Delete all parts" button;
    // in profile work only "Delete nested parts" is shown. Runs after every show and resize.
    void PlaceActionsPanel();
    // ---- end of the action labels block ----

    // ---- Small commands of the menus and the window's events (NestingTableCommands.cpp) ----
    // The help pictures of the menus, opened from the help folder (app/HelpDocuments.h).
    void Howtodeleteselectedparts1Click();
    void miHowToCutLargePartsClick();
    void miIrregularsheetnestingClick();
    void Draganddropparts1Click();
    // The configured web pages: on preparing drawings (VELTROP_DXF_HELP_URL; our own page
    // while none is set) and the free CAD program's download (VELTROP_CAD_DOWNLOAD_URL).
    // Only http and https addresses open. Replaceable in tests.
    void HowtopreparedxfforNestingandCAMCNC1Click();
    void DraftSight1Click();
    QString prepareDrawingsAddress;
    QString cadDownloadAddress;
    // The feedback and duplicate-type windows, not modal.
    void miFeedbackClick();
    void miDuplicateModeClick();
    // The utilisation report window with the report over the nesting area or the sheet.
    void sbmNestingareaClick();
    void sbmTotalSheetClick();
    // The stored arc point distance in millimetres (the session's without a database; 0.1
    // when it is 0, not a number, or the measurement system is unknown).
    double GetCirclePointsDistanceParameter();
    // The arc point distance window: Ok stores the entered value (in the user's unit) and
    // takes it into the session; Cancel changes nothing.
    void miArcCirclepointsdistanceClick();
    // Deletes the focused part (the canvas's DeleteFocusedPart); with no focused part or no
    // part at all nothing changes.
    void miDeleteFocusedPartClick();
    // Drops the irregular sheet outline; without one nothing changes.
    void miDeleteirregularsheetClick();
    // A click on the view ends the transient editing modes: the layout state 3 (fills,
    // layout and numbers) and a repaint.
    void FormClick();
    // Files dropped on the window: the drawings among them (.dxf, .nc1, .nc) are opened by
    // the open command, after the drop has returned; other files get a message.
    void FormDragDrop(const QStringList& paths);
protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
private:
    void buildCommandControls();
    void openDroppedDrawings(const QStringList& drawings);
public:
    // ---- end of the small commands block ----

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // A nested layout that was never exported is closed only when the user agrees.
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void ResetControls(TSessionResetStage stage) override;
    void RepaintView() override;
    // From an engine's worker: the snapshot goes to the GUI thread, which turns it into the
    // view's progress drawing (the view shows it instead of the session's parts until
    // the drawing is cleared).
    void EngineRepaintRequest(std::shared_ptr<const TEngineProgressSnapshot> snapshot) override;
    std::mutex* EngineSnapshotLock() override;

private:
    void FormCreate();
    void FormCloseQuery();
    void buildControls();
    void buildToolBar();
    void buildReportControls();
    void buildPreviewControls();
    void buildToolControls();
    // Presses one of the six tool buttons and releases the others.
    void pressToolButton(QToolButton* pressed);
public:
    // The placed parts taken off their sheet or bar for a change of the nesting mode and
    // arranged beside it again (UnplaceParts, then the part preparation).
    void UnplacePartsForModeChange();
    // The check marks of the adjustment modes from the session's modes.
    void syncAdjustmentMarks();
private:
    // The pass's hooks of the cutting preview, the geometry scan and the debug views.
    void installCanvasToolHooks(TSheetViewHooks& hooks);
    // Binds the action labels, the hover handlers, the list of parts under the cursor, the
    // "Length" button and the help documents (NestingTableLabels.cpp).
    void setupActionLabels();
    // In the scanning tool: the geometry check of the focused part, before the repaint it
    // precedes (its beeps, labels and messages never come from a paint).
    void RunGeometryScanBeforePaint();
    bool workerRunning() const;
    // Builds the head travel of the step just taken and starts the head (or, when it has
    // nowhere to go, the next step's timer).
    void startCutPreviewTravel();
    // The preview's drawing on the pass's hooks.
    void drawCutPreview(TPainter& p);
    void drawCutPreviewPath(TPainter& p);
    bool previewSlideOpening_ = true;
    int previewSlideWidth_ = 0;
    // The window-update lock of the preview (setUpdatesEnabled(false) on the window).
    bool previewUpdatesLocked_ = false;
    // Reads the mirrored settings into the session fields; the arc point distance only
    // when asked (it stays 0.1 after start-up).
    void readSettingsMirror(bool withArcPointsDistance = false);
    void createThreads();
    void fillSheetList();
    // True when every worker stopped within the close's bound.
    bool waitForWorkers(int boundMs);
    void setupPartLoading();
    void resetOpenDialog();
    // Prepares the parts after another sheet was chosen (or after parts left the sheet).
    void prepareAfterSheetChange(double previousWidth, double previousHeight, bool partsMoved = false);
    // True while the end-of-run blink timer runs: the sheet handlers ignore input then.
    bool sheetBlinkRunning() const;
    // The size and code of a sheet-list entry, read again from the sheet table; false for
    // an entry outside the list.
    bool readSheetTableRow(int entry, double& width, double& height, QString& code);
    // The size of sheet list entry i in millimetres, read from the list the sheet list shows
    // (the sheet table, or the profile layout list) by the one conversion rule of the sheet
    // choice and the sheet rotation (SheetSizeFromList); code is the sheet table row's code.
    bool chosenSheetSize(int entry, double& width, double& height, QString& code);
    // Profile nesting: the bar list in the sheet list as the settings store it, the bar
    // chosen last (PROFILE_BAR_CHOSEN) chosen again, else the first bar.
    void restoreChosenBar();
    // Stores the bar the sheet list shows as the one chosen last (a plate sheet: nothing).
    void rememberChosenBar();
public:
    // Reads the bar the sheet list shows, when the list holds the profile layout list, from
    // the database into sheetListBar (its code, its profile row's type and flange thickness);
    // empties it for a plate sheet or no entry.
    void takeBarOfTheSheetList();
private:
    // The nesting type from the type list's entry; with profile-only nesting the sheet list
    // is refilled from the profile layouts when touchSheetList.
    void applyNestingTypeEntry(bool touchSheetList);
    // The fill-the-gaps command, irregular sheet, 3D viewer button, the sheet-work controls
    // and the export buttons after a type change.
    void applyNestingTypeRules();
    // What the nesting-type list shows: its design-time entries until the first activation.
    enum class TNestingTypeList { Design, Sheet, Profiles };
    TNestingTypeList nestingTypeList_ = TNestingTypeList::Design;
public:
    // The status row's caption names and their value labels; a caption shows only with a value.
    std::vector<std::pair<const char*, QLabel*>> statusPairs_;
    void syncStatusCaptions();
    // The action row's indent: the Delete all button's place, while the row has room for it.
    QSpacerItem* actionsIndent_ = nullptr;
    // Set when an Autonest run has laid out the parts, cleared by a DXF export that writes
    // its file and by a session reset.
    bool layoutNotExported_ = false;
    // The load's hint to enable inverse parts has been shown (once while the program runs).
    bool inverseHintShown_ = false;
    // Where the parts on the sheet or bar lay when the layout was last exported; any later
    // change (a drag, a nudge, a rotation, a delete, an undo, a run) makes the layout
    // unexported again. Empty until an export.
    std::vector<double> exportedLayout_;
    bool layoutExported_ = false;
    // The profile layout as the last ".dxf" wrote it (its shaped frames, kerf paths, turned
    // and closed-up pieces), kept aside: the layout on the bar stays as the user left it,
    // and the plasma program and the 3D simulation are built from the written layout while
    // it stands in for a moment. Empty without such an export or after a session reset.
    std::shared_ptr<TWrittenProfileLayout> writtenProfileLayout_;
    // Runs `work` over the written profile layout (when there is one) and puts the layout on
    // the bar back afterwards, whatever `work` changed.
    void OverWrittenProfileLayout(const std::function<void()>& work);
    bool overWrittenLayout_ = false; // while `work` runs over the written layout
    // The live parts on the sheet or bar: index, rotation centre, angle and first point of
    // the outer contour of each, in part order (a profile piece with a layout frame: index,
    // angle and the first point of its contour after the frame).
    std::vector<double> LayoutPlaces();
    // True when the live parts are not where the last export found them.
    bool LayoutMovedSinceExport();
    // The closed run's figures, read at its close, waiting for the final utilisation.
    std::shared_ptr<TNestingLogRun> pendingRunLog_;
    // True when that layout still has live parts on the sheet.
    bool LayoutNotExported();
private:
    QStringList sheetNestingTypes_{QStringLiteral("Triangular"), QStringLiteral("Rectangular"),
                                   QStringLiteral("Complex mix"), QStringLiteral("Experimental"),
                                   QStringLiteral("Array")};
    QString profileNestingType_ = QStringLiteral("Profiles");
    // The sheet-type entry chosen when profiles mode was switched on (-1: none yet).
    int sheetTypeBeforeProfiles_ = -1;
    void createSettingsDialog();
    // The sheet view's pass (run by the view in paintGL).
    void paintSheetView(TPainter& painter, const TDrawList* progress);
    // The sheet view's colours: the program-wide table after the first activation, else
    // the defaults. GUI thread.
    TCanvasColours CurrentCanvasColours() const;
    void showPartsPanel(bool on);
    void buildExportWindows();
    // The parts the last DXF export took out of the session (the answer No brings them back).
    std::vector<int> lastSavedParts_;
    bool printRunning_ = false;

    TMainWindowOptions options_;
    // The processor clock, measured beside the start (half a second asleep) and taken into
    // CPUSpeed on the GUI thread once it is known.
    std::future<int> cpuSpeedMeasure_;
    TQtMessageReporter* messageReporter_ = nullptr;
    ILanguageSource* languageSource_ = nullptr;
    std::unique_ptr<ILanguageSource> databaseLanguage_;
    std::unique_ptr<TSettingsDatabase> database_;
    std::unique_ptr<TMainWindowSettingsHost> settingsHost_;
    std::unique_ptr<TQtImportDialogs> importDialogs_;
    TSettingsMirror settings_;
    TMainView* view_ = nullptr;
    std::unique_ptr<TCanvasMouseState> mouseState_;
    void applyMouseResult(const TCanvasMouseResult& r);
    // Installs the key preview (an application event filter for this window's keys).
    void setupKeyboard();
    QObject* keyPreview_ = nullptr;
    QObject* actionLabelEvents_ = nullptr;   // the action labels' event filter (setupActionLabels)
    std::vector<QWidget*> languageWindows_;
    bool closing_ = false;
    bool closed_ = false;
    // The "Enable parts color" option as the post-nesting worker sees it (taken on the GUI
    // thread when it starts; the worker's changes reach the settings mirror on the GUI thread).
    std::atomic<bool> postRunColourOption_{false};
    // Messages of failed paint steps queued to show after their pass (paintSheetView).
    std::set<std::string> paintMessagesWaiting_;
    TPartLibrary* partLibrary_ = nullptr;
    std::unique_ptr<TPartLibrary> vltpLibrary_;
    QString openDialogFolder_;
    // Nesting run control and its window side (NestingTableRun.cpp).
    void setupRunControl();
    void setupPostRun();
    std::unique_ptr<TRunControlHost> runHost_;
    std::unique_ptr<TNestingRunControl> runControl_;
    // The hosts of the part routines (part buttons block).
    std::unique_ptr<TPartButtonsHost> partButtonsHost_;
    std::unique_ptr<TDuplicationHost> duplicationHost_;
    std::unique_ptr<TDeletionHost> deletionHost_;
};

// One tick of the cutting-preview panel's slide in from the right window edge (opening) or
// out again; finished is set on the tick that ends the slide.
struct TCuttingPreviewSlide {
    int windowWidth = 0;
    int panelWidth = 0;
    int panelLeft = 0;
    int popupWidth = 0;
    int buttonWidth = 0;  // of the preview button, which stays reachable
    bool opening = true;
    bool blockPaint = false;
    bool finished = false;
};
void CuttingPreviewSlideStep(TCuttingPreviewSlide& s);


// The run clock text "h : m : s" (plain numbers) of a duration in seconds.
QString NestingTimeText(double seconds);

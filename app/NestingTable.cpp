#include "app/NestingTable.h"
#include "model/BarInForce.h"
#include "app/ExportQuestion.h"
#include "geometry/LayoutServices.h"
#include "nesting/RunControl.h"

#include "app/LanguageApply.h"
#include "app/ImportDialogsQt.h"
#include "app/MainView.h"
#include "app/SettingsCommands.h"
#include "simulation/gui/Simulation3D.h"
#include "app/SettingsHost.h"
#include "settings/dialogs/SettingsLogin.h"
#include "settings/dialogs/SmallDialogs.h"
#include "app/PartToolsActions.h"
#include "app/ProgressWindow.h"
#include "app/core/UpdateCheck.h"
#include "canvas/AreaReport.h"
#include "canvas/MouseInput.h"
#include "canvas/Undo.h"
#include "canvas/PartFillDrawing.h"
#include "canvas/ProgressDrawing.h"
#include "canvas/SheetRotation.h"
#include "canvas/SheetView.h"
#include "canvas/ToolButtons.h"
#include "import/VltpInterface.h"
#include "nesting/BeamLayouts.h"
#include "nesting/JobSetup.h"
#include "parttools/CreateNC1.h"
#include "platform/CpuClock.h"
#include "platform/DebugOutput.h"
#include "platform/InterfaceTexts.h"
#include "parts/PartLoading.h"
#include "platform/PlainText.h"
#include "platform/QtMessageReporter.h"
#include "platform/UrlOpener.h"
#include "platform/VltThread.h"
#include "platform/WindowTexts.h"
#include "settings/SettingsMirror.h"
#include "settings/SettingsStore.h"
#include "settings/dialogs/NumberEntry.h"
#include "settings/dialogs/SettingsDialog.h"

#include <cmath>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QAbstractItemModel>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QSignalBlocker>
#include <QKeySequence>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QDialog>
#include <QDialogButtonBox>
#include <QSqlQuery>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <clocale>

namespace {

template <typename W>
W* Tagged(W* w, const char* name, int tag)
{
    w->setObjectName(QString::fromLatin1(name));
    if (tag > 0)
        w->setProperty("Tag", tag);
    return w;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text, int tag = 0)
{
    return Tagged(new QLabel(text, parent), name, tag);
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text, int tag = 0)
{
    return Tagged(new QPushButton(text, parent), name, tag);
}

QAction* MenuItem(QMenu* menu, const char* name, const QString& text, int tag)
{
    auto* a = Tagged(new QAction(text, menu), name, tag);
    menu->addAction(a);
    return a;
}

// Numbers of the sheet list in inches: two decimals with "." and no thousands separators.
QString SheetNumber(double v) { return QString::number(v, 'f', 2); }

constexpr int kPartsPanelHeight = 50;
constexpr const char* kLayoutNotExportedQuestion = "The layout is not exported. Close anyway?";
// Another sheet chosen in the list while the sheet is turned.
constexpr const char* kTurnedSheetChoiceText =
    "The sheet is being turned: turn it back with Sheet rotation before you choose another sheet.";

// Numbers as stored, in their shortest form with ".".
QString PlainNumber(double v) { return QLocale::c().toString(v, 'g', 15); }

const std::array<TRgbColour, 26> kCanvasColours = {{
    {0.9, 0.8, 0.2}, {0.0, 0.4, 0.7}, {0.5, 0.9, 0.7}, {0.4, 0.8, 0.9}, {0.8, 0.3, 0.2},
    {0.0, 0.4, 0.7}, {0.3, 0.3, 0.3}, {0.2, 0.2, 0.2}, {0.4, 0.5, 0.4}, {0.0, 0.4, 0.7},
    {0.5, 0.7, 0.9}, {0.1, 0.6, 0.8}, {0.4, 0.9, 0.4}, {0.8, 0.8, 0.8}, {0.9, 0.9, 0.3},
    {0.9, 0.9, 0.3}, {0.8, 0.3, 0.8}, {0.3, 0.2, 0.3}, {0.9, 0.2, 0.9}, {0.9, 0.2, 0.9},
    {0.9, 0.9, 0.9}, {0.9, 0.9, 0.9}, {0.9, 0.9, 0.9}, {0.5, 0.5, 0.5}, {0.0, 0.0, 0.1},
    {0.0, 0.0, 0.1},
}};

// A list is never narrower than its longest entry, nor than `least`: the list's own minimum
// hint lags behind entries that change (a new language, a refilled list), so the minimum
// width is set again from its size hint whenever its entries change.
void KeepWholeEntries(QComboBox* c, int least)
{
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const auto update = [c, least] { c->setMinimumWidth(std::max(least, c->sizeHint().width())); };
    QAbstractItemModel* m = c->model();
    QObject::connect(m, &QAbstractItemModel::rowsInserted, c, update);
    QObject::connect(m, &QAbstractItemModel::rowsRemoved, c, update);
    QObject::connect(m, &QAbstractItemModel::dataChanged, c, update);
    QObject::connect(m, &QAbstractItemModel::modelReset, c, update);
    QObject::connect(m, &QAbstractItemModel::layoutChanged, c, update);
    update();
}

} // namespace

QString SheetListText(const TSheetRow& row, bool codeClassification, const std::string& measurementSystem)
{
    const bool metric = measurementSystem == "METRIC";
    // A sheet with a code is listed by it (two sheets of one size stay apart, an irregular
    // sheet is named as such), with or without the code classification.
    const QString code = row.code.trimmed();
    const QString prefix = code.isEmpty() ? QString() : code + QStringLiteral("  ");
    if (!codeClassification || (row.showWidth != -1 && row.showHeight != -1)) {
        if (metric)
            return prefix + row.name;
        return prefix + SheetNumber(row.width) + QStringLiteral(" x ") + SheetNumber(row.height) + QStringLiteral(" \"");
    }
    const bool hasW = row.showWidth == -1;
    const bool hasH = row.showHeight == -1;
    const auto num = [metric](double v) { return metric ? PlainNumber(v) : SheetNumber(v); };
    const QString w = hasW ? num(row.width) : QString();
    const QString h = hasH ? num(row.height) : QString();
    if (hasW && hasH)
        return prefix + w + QStringLiteral(" x ") + h;
    if (!hasW && !hasH)
        return QString();
    const QString one = prefix + (hasW ? w : h);
    if (metric)
        return one;
    QString s = one + QStringLiteral(" \"");
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

QString TfrmNestingTable::Caption() { return QStringLiteral("Veltrop ") + QLatin1String(VELTROP_VERSION) + QStringLiteral("  "); }

TfrmNestingTable::TfrmNestingTable(TMainWindowOptions options, QWidget* parent)
    : QMainWindow(parent), options_(std::move(options))
{
    setObjectName(QStringLiteral("frmNestingTable"));
    messageReporter_ = new TQtMessageReporter(this);
    messageReporter_->SetParentWindow(this);
    messageReporter_->SetUnattended(options_.unattended);
    reporter = options_.reporter ? options_.reporter : messageReporter_;
    languageSource_ = options_.languageSource;
    settingsMirror = &settings_;
    buildControls();
    buildReportControls();
    buildExportWindows();
    setupPartLoading();
    setupKeyboard();
    buildPreviewControls();
    buildToolControls();
    setupActionLabels();
    FormCreate();
    createSettingsDialog();
    setupRunControl();
    setupPostRun();
    partTools = std::make_unique<TPartTools>(*this);
    // The quantity dialog is a window of its own: its caption is translated as its root.
    AddLanguageWindow(partTools->QuantityDlg);
    buildCommandControls();
    // The import library asks its unit and piece-mark questions through these forms.
    if (!options_.importDialogs)
        importDialogs_ = std::make_unique<TQtImportDialogs>(this);
    VLTDLL_SetImportDialogs(options_.importDialogs ? options_.importDialogs : importDialogs_.get());
}

TfrmNestingTable::~TfrmNestingTable()
{
    // The key preview is an application-wide filter: it goes before any part of the window.
    delete keyPreview_;
    keyPreview_ = nullptr;
    // So does the action labels' filter, which reads the window's controls: it must not see
    // the events of children destroyed after this body.
    delete actionLabelEvents_;
    actionLabelEvents_ = nullptr;
    // A window destroyed without a close still stops its workers before the session goes.
    if (!closed_)
        FormCloseQuery();
    // The view, the settings dialog and the thread components refer to the session part
    // of this object (and the dialog to the database), which are destroyed before the
    // window's children: they go first.
    VLTDLL_SetImportDialogs(nullptr);
    if (frmSimulation3D) {
        frmSimulation3D->SimulationGLFrame->services = TSimulationFrameServices{};
        frmSimulation3D->repaintMainWindow = nullptr;
    }
    delete frmSettings;
    frmSettings = nullptr;
    delete frmCreateNC1;
    frmCreateNC1 = nullptr;
    delete view_;
    view_ = nullptr;
    for (TVltThread** t : {&BMDThread1, &BMDThread2, &BMDThread3, &BMDThreadPoredak}) {
        delete *t;
        *t = nullptr;
    }
}

// ------------------------------------------------------------------------- controls

void TfrmNestingTable::buildToolBar()
{
    MainToolBar = Tagged(new QToolBar(this), "MainToolBar", 0);
    MainToolBar->setMovable(false);
    MainToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(Qt::TopToolBarArea, MainToolBar);

    const auto tool = [this](const char* name, const QString& text, const QString& hint, int tag, QMenu* menu) {
        auto* b = Tagged(new QToolButton(MainToolBar), name, tag);
        b->setText(text);
        if (!hint.isEmpty())
            b->setToolTip(hint);
        if (menu) {
            b->setMenu(menu);
            b->setPopupMode(QToolButton::MenuButtonPopup);
        }
        MainToolBar->addWidget(b);
        return b;
    };

    pmSettings = Tagged(new QMenu(this), "pmSettings", 0);
    // Undo is available once a part edit was captured.
    miUndo = MenuItem(pmSettings, "miUndo", QStringLiteral("Undo    Ctrl + Z"), 239);
    // Ctrl+Z reaches it through the window's key preview, which reports a failed undo.
    miUndo->setEnabled(false);
    connect(miUndo, &QAction::triggered, this, [this] { miUndoClick(); });
    MenuItem(pmSettings, "miArcCirclepointsdistance", QStringLiteral("Arc/circle points distance"), 233);
    MenuItem(pmSettings, "miDuplicateMode", QStringLiteral("Duplicate mode"), 236);
    MenuItem(pmSettings, "miSheetTableRotation", QStringLiteral("Table/Sheet rotation"), 238);
    MenuItem(pmSettings, "miDeleteFocusedPart", QStringLiteral("Delete focused part"), 234);
    MenuItem(pmSettings, "miDeleteirregularsheet", QStringLiteral("Delete irregular sheet"), 235);
    QMenu* report = Tagged(pmSettings->addMenu(QStringLiteral("Utilisation report")), "miUtilisationReport", 255);
    MenuItem(report, "sbmNestingarea", QStringLiteral("Nesting area"), 240);
    MenuItem(report, "sbmTotalSheet", QStringLiteral("Total sheet"), 241);

    ppMenuPartAdjustmentMode = Tagged(new QMenu(this), "ppMenuPartAdjustmentMode", 0);
    MenuItem(ppMenuPartAdjustmentMode, "miPartadjustmentmode", QStringLiteral("Part adjustment mode"), 253);
    MenuItem(ppMenuPartAdjustmentMode, "miPartadjustmentmodeSimple", QStringLiteral("Part adjustment mode (simple)"), 254);

    PopupMenuQuantity = Tagged(new QMenu(this), "PopupMenuQuantity", 0);
    MenuItem(PopupMenuQuantity, "miQuantity", QStringLiteral("Quantity"), 237);

    PopupMenuDeleteAllItems = Tagged(new QMenu(this), "PopupMenuDeleteAllItems", 0);
    MenuItem(PopupMenuDeleteAllItems, "Deleteall1", QStringLiteral("Delete all"), 242);
    MenuItem(PopupMenuDeleteAllItems, "Howtodeleteselectedparts1", QStringLiteral("How to delete selected parts"), 243);

    // The Autonest button's drop-down; the nesting-type choice enables the fill-the-gaps entry.
    popNestHalf = Tagged(new QMenu(this), "popNestHalf", 0);
    QAction* rightHalf = MenuItem(popNestHalf, "Nestrighthalf1", QStringLiteral("Re-nest right half  >"), 226);
    QAction* remnants = MenuItem(popNestHalf, "NestRemnants", QStringLiteral("Nest remnants"), 227);
    Nestremainsfillthegaps1 = MenuItem(popNestHalf, "Nestremainsfillthegaps1", QStringLiteral("Nest small remnants (fill the gaps)"), 228);
    Nestremainsfillthegaps1->setEnabled(false);
    QAction* stop = MenuItem(popNestHalf, "Stopnestingprocess1", QStringLiteral("Stop nesting process"), 229);
    connect(rightHalf, &QAction::triggered, this, [this] { Nestrighthalf1Click(); });
    connect(remnants, &QAction::triggered, this, [this] { NestRemnantsClick(); });
    connect(Nestremainsfillthegaps1, &QAction::triggered, this, [this] { Nestremainsfillthegaps1Click(); });
    connect(stop, &QAction::triggered, this, [this] { Stopnestingprocess1Click(); });

    pmUserGuide = Tagged(new QMenu(this), "pmUserGuide", 0);
    MenuItem(pmUserGuide, "Veltrop5stepsrunexport1", QStringLiteral("Quick start (6 steps)"), 252);
    MenuItem(pmUserGuide, "miIrregularsheetnesting", QStringLiteral("Irregular sheet nesting"), 245);
    MenuItem(pmUserGuide, "miHowToCutLargeParts", QStringLiteral("How to cut large parts"), 244);
    MenuItem(pmUserGuide, "Draganddropparts1", QStringLiteral("Drag and drop parts"), 246);
    MenuItem(pmUserGuide, "Chainbridgenesting", QStringLiteral("Chain (bridge) - nesting"), 249);
    MenuItem(pmUserGuide, "Cuttingpreview1", QStringLiteral("Cutting preview"), 250);
    MenuItem(pmUserGuide, "HowtopreparedxfforNestingandCAMCNC1", QStringLiteral("How to prepare DXF for nesting and CAM/CNC"), 247);
    MenuItem(pmUserGuide, "DraftSight1", QStringLiteral("DraftSight"), 248);
    MenuItem(pmUserGuide, "SheetCAMManual1", QStringLiteral("SheetCam  -  Manual"), 251);
    pmUserGuide->addSeparator();
    MenuItem(pmUserGuide, "miFeedback", QStringLiteral("Feedback"), 231);
    miCheckForUpdate = MenuItem(pmUserGuide, "miCheckForUpdate", QStringLiteral("Check for update"), 230);
    connect(miCheckForUpdate, &QAction::triggered, this, [this] { miCheckForUpdateClick(); });
    MenuItem(pmUserGuide, "VeltropAbout1", QStringLiteral("About"), 232);

    tbtnFile = tool("tbtnFile", QStringLiteral("Open .dxf"), {}, 200, nullptr);
    tbtnSettings = tool("tbtnSettings", QStringLiteral("Settings"), {}, 201, pmSettings);
    tlbProfileViewer3D = tool("tlbProfileViewer3D", QStringLiteral("3D"), {}, 0, nullptr);
    tlbProfileViewer3D->setProperty("ImageIndex", 11);
    tlbShapes = tool("tlbShapes", QStringLiteral("Shapes"), {}, 202, nullptr);
    tbtnRotate = tool("tbtnRotate", QStringLiteral("&Rotate"), QStringLiteral("R"), 203, nullptr);
    tbtnMove = tool("tbtnMove", QStringLiteral("&Move Item"), QStringLiteral("M"), 204, ppMenuPartAdjustmentMode);
    tbtnInverse = tool("tbtnInverse", QStringLiteral("&Inverse"), QStringLiteral("I"), 205, nullptr);
    tbtnDuplicate = tool("tbtnDuplicate", QStringLiteral("&Duplicate"), QStringLiteral("D"), 206, PopupMenuQuantity);
    tbtnSelect = tool("tbtnSelect", QStringLiteral("Move All"), QStringLiteral("S"), 207, nullptr);
    tbtnDeleteAllParts = tool("tbtnDeleteAllParts", QStringLiteral("&Delete all parts"), {}, 208, PopupMenuDeleteAllItems);
    tbtnNFClient = tool("tbtnNFClient", QStringLiteral("Autonest"), QStringLiteral("A"), 209, popNestHalf);
    tbntHelp = tool("tbntHelp", QStringLiteral("Help"), {}, 0, pmUserGuide);
    tbntHelp->setPopupMode(QToolButton::InstantPopup);
    tlbProfileViewer3D->setVisible(false);
    MainToolBar->actions().at(2)->setVisible(false); // the 3D button's slot
    tbtnNFClient->setEnabled(false);
    for (QToolButton* b : {tbtnRotate, tbtnMove, tbtnInverse, tbtnDuplicate, tbtnSelect, tbtnDeleteAllParts})
        b->setCheckable(true);
    connect(tbtnSelect, &QToolButton::clicked, this, [this] { tbtnSelectClick(); });
    connect(tbtnSettings, &QToolButton::clicked, this, [this] { tbtnSettingsClick(); });
}

void TfrmNestingTable::buildControls()
{
    buildToolBar();

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlLayoutBASE"));
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Action labels under the tool bar, and the job panel with the sheet list.
    // Two rows: the action labels directly under the tool bar (under the Delete all button
    // while the row has room for that), then the job row. Both are laid out, so that no
    // label lies over another control and the window is never narrower than either row.
    pnlParameters = Tagged(new QWidget(central), "pnlParameters", 0);
    auto* parameterRows = new QVBoxLayout(pnlParameters);
    parameterRows->setContentsMargins(6, 0, 6, 4);
    parameterRows->setSpacing(2);
    auto* actionRow = new QHBoxLayout;
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionsIndent_ = new QSpacerItem(0, 0, QSizePolicy::Preferred, QSizePolicy::Minimum);
    actionRow->addSpacerItem(actionsIndent_);
    auto* job = new QHBoxLayout;
    job->setContentsMargins(0, 0, 0, 0);
    pnlActions = Tagged(new QWidget(pnlParameters), "pnlActions", 0);
    auto* actions = new QHBoxLayout(pnlActions);
    actions->setContentsMargins(0, 0, 0, 0);
    lblDeleteNestedParts = Label(pnlActions, "lblDeleteNestedParts", QStringLiteral("Delete nested parts"), 210);
    lblRenestRightHalf = Label(pnlActions, "lblRenestRightHalf", QStringLiteral("Re-nest right half"), 211);
    lblNestRemnants = Label(pnlActions, "lblNestRemnants", QStringLiteral("Nest remnants"), 212);
    for (QLabel* l : {lblDeleteNestedParts, lblRenestRightHalf, lblNestRemnants}) {
        l->setStyleSheet(QStringLiteral("color: rgb(0, 64, 128);"));
        actions->addWidget(l);
    }
    actionRow->addWidget(pnlActions);
    actionRow->addStretch(1);
    parameterRows->addLayout(actionRow);
    parameterRows->addLayout(job);
    job->addStretch(1);

    job->addWidget(Label(pnlParameters, "Label2", QStringLiteral("Sheet Dimensions"), 222));
    cbxTableDimensions = Tagged(new QComboBox(pnlParameters), "cbxTableDimensions", 0);
    KeepWholeEntries(cbxTableDimensions, 180);
    connect(cbxTableDimensions, QOverload<int>::of(&QComboBox::activated), this, [this](int entry) {
        // While the sheet is turned the list stays on the sheet in force: the turned sheet's
        // drawing and figures would otherwise stand under another sheet's name.
        if (tableSheetRotationPos && entry != tableDimensionsItemIndex) {
            if (tableDimensionsItemIndex >= 0 && tableDimensionsItemIndex < cbxTableDimensions->count())
                cbxTableDimensions->setCurrentIndex(tableDimensionsItemIndex);
            reporter->Message(kTurnedSheetChoiceText);
            return;
        }
        cbxTableDimensionsChange();
        rememberChosenBar(); // the user's own choice of a bar is kept like a setting
    });
    cbxTableDimensions->installEventFilter(this);
    job->addWidget(cbxTableDimensions);
    pnlSheetCAMTableDimension = Tagged(new QWidget(pnlParameters), "pnlSheetCAMTableDimension", 0);
    auto* sc = new QHBoxLayout(pnlSheetCAMTableDimension);
    sc->setContentsMargins(0, 0, 0, 0);
    lblSheetCAMTableDimension = Label(pnlSheetCAMTableDimension, "lblSheetCAMTableDimension", QString());
    sc->addWidget(lblSheetCAMTableDimension);
    pnlSheetCAMTableDimension->setVisible(false);
    job->addWidget(pnlSheetCAMTableDimension);
    btnSheetRotation = Button(pnlParameters, "btnSheetRotation", QStringLiteral("Sheet rotation"), 215);
    btnShowAllItems = Button(pnlParameters, "btnShowAllItems", QStringLiteral("Show/Hide parts - Reset sheet position"), 216);
    btnLength = Button(pnlParameters, "btnLength", QStringLiteral("Length"), 217);
    job->addWidget(btnSheetRotation);
    job->addWidget(btnShowAllItems);
    job->addWidget(btnLength);
    job->addWidget(Label(pnlParameters, "Label8", QStringLiteral("Nesting type"), 223));
    cbxNestingType = Tagged(new QComboBox(pnlParameters), "cbxNestingType", 220);
    cbxNestingType->addItems({QStringLiteral("Triangular"), QStringLiteral("Rectangular"), QStringLiteral("Complex mix"),
                              QStringLiteral("Profiles"), QStringLiteral("Profiles (full layout)")});
    job->addWidget(cbxNestingType);
    cbxExcludeSubitems = Tagged(new QComboBox(pnlParameters), "cbxExcludeSubitems", 221);
    connect(cbxNestingType, QOverload<int>::of(&QComboBox::activated), this, [this](int) { cbxNestingTypeChange(); });
    // Whatever changes the entry (keys, wheel, a command) changes the type the run uses; the
    // sheet list is refilled only by the user's own choice above.
    connect(cbxNestingType, &QComboBox::currentIndexChanged, this, [this](int entry) {
        if (entry >= 0 && Nestremainsfillthegaps1 && MainToolBar && tlbProfileViewer3D && cbxTableDimensions) {
            applyNestingTypeEntry(false);
            applyNestingTypeRules();
        }
    });
    cbxNestingType->installEventFilter(this);
    cbxExcludeSubitems->addItems({QStringLiteral("No"), QStringLiteral("Yes")});
    // The job lists are as wide as their longest entry, whatever the entries become.
    for (QComboBox* c : {cbxNestingType, cbxExcludeSubitems})
        KeepWholeEntries(c, 0);
    // The tooltip says what the entry shown does, whatever the language names the entries;
    // every change of the entry (the user, the stored setting, a new language) renews it.
    connect(cbxExcludeSubitems, &QComboBox::currentIndexChanged, this, [this](int entry) {
        cbxExcludeSubitems->setToolTip(entry == 0   ? QStringLiteral("Nest parts in holes")
                                       : entry == 1 ? QStringLiteral("Exclude parts in holes")
                                                    : QString());
    });
    cbxExcludeSubitems->setCurrentIndex(1);
    connect(cbxExcludeSubitems, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
        cbxExcludeSubitemsChange();
        btnShowAllItems->setFocus();
    });
    job->addWidget(cbxExcludeSubitems);
    cbxEndingPointsTolerance = Tagged(new QComboBox(pnlParameters), "cbxEndingPointsTolerance", 0);
    for (int i = 0; i < kToleranceEntryCount; ++i)
        cbxEndingPointsTolerance->addItem(QString::fromLatin1(ToleranceEntryText(i)));
    cbxEndingPointsTolerance->setToolTip(QStringLiteral("End-point tolerance (mm)"));
    connect(cbxEndingPointsTolerance, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
        cbxEndingPointsToleranceChange();
        btnShowAllItems->setFocus();
    });
    KeepWholeEntries(cbxEndingPointsTolerance, 0);
    job->addWidget(cbxEndingPointsTolerance);
    imgCPUTurboBooster = Label(pnlParameters, "imgCPUTurboBooster", QStringLiteral("TURBO"));
    imgCPUTurboBooster->setVisible(false);
    job->addWidget(imgCPUTurboBooster);
    outer->addWidget(pnlParameters);

    // Part panel (one button per part, filled by loading), focused-parts list, the view.
    // The buttons sit at fixed places on pnlPatterns, which grows with the parts; the box
    // scrolls it, so the window's size never depends on the number of parts.
    ScrollBoxCommands = Tagged(new QScrollArea(central), "ScrollBoxCommands", 0);
    ScrollBoxCommands->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ScrollBoxCommands->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBoxCommands->setWidgetResizable(false);
    ScrollBoxCommands->setFrameShape(QFrame::NoFrame);
    ScrollBoxCommands->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    ScrollBoxCommands->setFixedHeight(kPartsPanelHeight + ScrollBoxCommands->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    pnlPatterns = Tagged(new QWidget, "pnlPatterns", 0);
    pnlPatterns->setFixedSize(50, kPartsPanelHeight);
    ScrollBoxCommands->setWidget(pnlPatterns);
    pnlPatterns->setVisible(false);
    ScrollBoxCommands->setVisible(false);
    outer->addWidget(ScrollBoxCommands);

    view_ = new TMainView(*this, central);
    view_->windowHeight = [this] { return height(); };
    view_->paintPass = [this](TPainter& p, const TDrawList* progress) { paintSheetView(p, progress); };
    view_->clicked = [this] { FormClick(); };
    mouseState_ = std::make_unique<TCanvasMouseState>();
    view_->mouseDown = [this](QMouseEvent* e) { FormMouseDown(e); };
    view_->mouseMove = [this](QMouseEvent* e) { FormMouseMove(e); };
    view_->mouseUp = [this](QMouseEvent* e) { FormMouseUp(e); };
    view_->mouseWheel = [this](QWheelEvent* e) { FormMouseWheel(e); };
    outer->addWidget(view_, 1);
    lboxFocusedParts = Tagged(new QListWidget(view_), "lboxFocusedParts", 0);
    lboxFocusedParts->setVisible(false);
    connect(lboxFocusedParts, &QListWidget::itemClicked, this, [this] { lboxFocusedPartsClick(); });
    // Covers the focused part's button on the part panel (it survives the panel's reset).
    pnlPartFocusColor = Tagged(new QLabel(pnlPatterns), "pnlPartFocusColor", 0);
    pnlPartFocusColor->setVisible(false);

    // Bottom panel: part navigation and the command panel on one row, the status labels on
    // the row below. Each row is laid out whole: the window is never narrower than a row
    // needs, so every button and label keeps room for its text.
    pnlBaza = Tagged(new QWidget(central), "pnlBaza", 0);
    auto* bottomRows = new QVBoxLayout(pnlBaza);
    bottomRows->setContentsMargins(6, 4, 6, 4);
    bottomRows->setSpacing(2);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottomRows->addLayout(bottom);
    auto* status = new QHBoxLayout;
    status->setContentsMargins(0, 0, 0, 0);
    bottomRows->addLayout(status);
    btnPrev = Button(pnlBaza, "btnPrev", QStringLiteral("<"));
    lblPartNo = Label(pnlBaza, "lblPartNo", QString());
    lblPartNo->setMinimumWidth(30);
    btnNext = Button(pnlBaza, "btnNext", QStringLiteral(">"));
    cbxPartsList = Tagged(new QComboBox(pnlBaza), "cbxPartsList", 0);
    KeepWholeEntries(cbxPartsList, 200);
    connect(cbxPartsList, QOverload<int>::of(&QComboBox::activated), this, [this](int) { cbxPartsListSelect(); });
    cbxPartsList->installEventFilter(this);
    for (QWidget* w : std::initializer_list<QWidget*>{btnPrev, lblPartNo, btnNext, cbxPartsList})
        bottom->addWidget(w);
    bottom->addStretch(1);

    pnlCommands = Tagged(new QWidget(pnlBaza), "pnlCommands", 0);
    pnlCommands->setProperty("ScrollBox", QStringLiteral("ScrollBoxCommands"));
    auto* commands = new QHBoxLayout(pnlCommands);
    commands->setContentsMargins(0, 0, 0, 0);
    btnExportDXF = Button(pnlCommands, "btnExportDXF", QStringLiteral(".dxf"));
    btnExportGCode = Button(pnlCommands, "btnExportGCode", QStringLiteral(".gcode"));
    btnPrint = Button(pnlCommands, "btnPrint", QStringLiteral("Print"), 214);
    btnStartCutPreview = Button(pnlCommands, "btnStartCutPreview", QStringLiteral("Cutting preview"), 219);
    pnlCuttingParameters = Tagged(new QWidget(pnlCommands), "pnlCuttingParameters", 0);
    auto* cp = new QHBoxLayout(pnlCuttingParameters);
    cp->setContentsMargins(0, 0, 0, 0);
    btnCuttingParameters = Button(pnlCuttingParameters, "btnCuttingParameters", QStringLiteral("Cutting parameters"), 218);
    cp->addWidget(btnCuttingParameters);
    for (QWidget* w : std::initializer_list<QWidget*>{btnExportDXF, btnExportGCode, btnPrint, btnStartCutPreview, pnlCuttingParameters})
        commands->addWidget(w);
    btnExportGCode->setVisible(false);
    bottom->addWidget(pnlCommands);
    bottom->addStretch(1);
    // The part list and the commands are laid out from the left, the rest of the row free.

    // The status row: each caption directly before its values, left to right.
    lblStatusItemCount = Label(pnlBaza, "lblStatusItemCount", QString());
    lblNestingStatus = Label(pnlBaza, "lblNestingStatus", QString());
    lblUtilisation = Label(pnlBaza, "lblUtilisation", QStringLiteral("0"));
    lblApproximateArea = Label(pnlBaza, "lblApproximateArea", QString());
    lblApproximateItemsWeight = Label(pnlBaza, "lblApproximateItemsWeight", QString());
    lblScrapMaterial = Label(pnlBaza, "lblScrapMaterial", QString());
    lblPartsPointsCount = Label(pnlBaza, "lblPartsPointsCount", QStringLiteral("0"));
    lblPointsCountREDUCED = Label(pnlBaza, "lblPointsCountREDUCED", QStringLiteral("0"));
    lblPointsCountVERTECES_KERF = Label(pnlBaza, "lblPointsCountVERTECES_KERF", QStringLiteral("0"));
    lblAfterOffsetPolygonsPointsCount = Label(pnlBaza, "lblAfterOffsetPolygonsPointsCount", QStringLiteral("0"));
    lblCourruptedGeometry = Label(pnlBaza, "lblCourruptedGeometry", QString());
    for (QWidget* w : std::initializer_list<QWidget*>{
             // The focused part's count: the copies of it the job holds, itself included.
             Label(pnlBaza, "lblStatusItemCountCaption", QStringLiteral("Copies of this part")), lblStatusItemCount,
             Label(pnlBaza, "lblNestingStatusCaption", QStringLiteral("Time")), lblNestingStatus,
             Label(pnlBaza, "Label13", QStringLiteral("Utilisation %"), 256), lblUtilisation,
             Label(pnlBaza, "lblApproximateAreaCaption", QStringLiteral("Area")), lblApproximateArea,
             Label(pnlBaza, "lblApproximateItemsWeightCaption", QStringLiteral("Weight")), lblApproximateItemsWeight,
             Label(pnlBaza, "lblScrapMaterialCaption", QStringLiteral("Scrap area, weight")), lblScrapMaterial,
             Label(pnlBaza, "Label15", QStringLiteral("Points"), 225), lblPartsPointsCount, lblPointsCountREDUCED,
             lblPointsCountVERTECES_KERF, lblAfterOffsetPolygonsPointsCount, lblCourruptedGeometry})
        status->addWidget(w);
    status->addStretch(1);
    // A caption shows only with its value: an empty value (no part focused, no run yet) leaves
    // neither a caption without a number nor a number without its caption.
    statusPairs_ = {{"lblStatusItemCountCaption", lblStatusItemCount},
                    {"lblNestingStatusCaption", lblNestingStatus},
                    {"lblApproximateAreaCaption", lblApproximateArea},
                    {"lblApproximateItemsWeightCaption", lblApproximateItemsWeight},
                    {"lblScrapMaterialCaption", lblScrapMaterial}};
    pnlBaza->installEventFilter(this);
    syncStatusCaptions();
    outer->addWidget(pnlBaza);
    setCentralWidget(central);

    TimerRepaintWindow = new QTimer(this);
    TimerRepaintWindow->setObjectName(QStringLiteral("TimerRepaintWindow"));
    TimerRepaintWindow->setInterval(100);
    connect(TimerRepaintWindow, &QTimer::timeout, this, [this] { RefreshView(); });
    LastRepaintAfterNesting = new QTimer(this);
    LastRepaintAfterNesting->setObjectName(QStringLiteral("LastRepaintAfterNesting"));
    TimerAfterFileOpen = new QTimer(this);
    TimerAfterFileOpen->setObjectName(QStringLiteral("TimerAfterFileOpen"));
    TimerAfterFileOpen->setSingleShot(true);
    TimerAfterFileOpen->setInterval(300);
    TimerAfterLoadDXF = new QTimer(this);
    TimerAfterLoadDXF->setObjectName(QStringLiteral("TimerAfterLoadDXF"));
    TimerAfterLoadDXF->setSingleShot(true);
    TimerAfterLoadDXF->setInterval(100);
}

// ------------------------------------------------------------------------- start-up

void TfrmNestingTable::FormCreate()
{
    // 2. Caption. It is not made the application's display name: the X platform would add
    // that to every other window's title ("Veltrop — Veltrop 3.2.3").
    setWindowTitle(Caption());

    // 3.
    IsMainDebugModeActive = false;
    FSlowTestApplied = false;
    FOriginalAffinityMask = 0;
    FOriginalPriorityClass = 0;
    resize(1280, 800);
    CreateWindow_Width = width();
    CreateWindow_Height = height();
    FDuplicateInProgress = false;
    DRAW_TEST = false;
    DRAW_POINTS = false;

    // 4. Processor clock: measured on a thread of its own, so the start does not wait for it.
    CPUSpeed = 0;
    if (options_.measureCpuSpeed) {
        cpuSpeedMeasure_ = std::async(std::launch::async, MeasureCpuSpeed);
        QTimer::singleShot(600, this, [this] {
            if (cpuSpeedMeasure_.valid())
                CPUSpeed = cpuSpeedMeasure_.get();
        });
    }

    // 5. Number texts are read and written with "." (Qt sets the C locale from the environment).
    std::setlocale(LC_NUMERIC, "C");

    // 7.
    tableDimensionsItemIndex = 0;
    ratioTableRight = ratioTableBottom = 0.0;
    zoomDelta = 0;
    bulgeArcLength = bulgeArcLengthPrev = bulgeArcLengthMid = bulgeArcLengthNext = 0.0;
    tableSheetRotationPos = false;

    // 8. No nesting type yet: the DXF export is shown, the G-code export hidden.
    btnExportDXF->setVisible(true);
    btnExportGCode->setVisible(false);

    // 10.
    XRot = YRot = ZRot = 0.0;
    tockaSjecistaP = TTocka{-10000000.0, -10000000.0};
    cuttingPreview = false;
    cuttingPreviewPopupWidth = 0;

    // 12.
    scrapSheetNFCounter = 0;
    AllLoadedPartsCount = 0;
    CurrIndex = -1;
    PartRotationAngle = 1.0;
    ScrapRotationAngle = 0.2;
    CurrFunction = "Select";
    UNITS_SCALE_FACTOR = 25.4;
    MeasureSysCalculation = "METRIC";
    overlapedPartIndex = -1;
    uniqueNO = 1;
    CanColorItems = false;
    isSheetCamDXF = false;
    toolPathsAdded = false;

    // 13. The view's context is created when the view is first shown (initializeGL).
    // 14.
    scrapMarkCoordinateZoom = 100.0;

    // 15. Database: created when missing, taken over from the backup when fresh, open for the run.
    if (options_.openDatabase) {
        database_ = std::make_unique<TSettingsDatabase>(*reporter, options_.database);
        database_->OpenAtStart();
        if (!languageSource_ && database_->IsOpen()) {
            databaseLanguage_ = std::make_unique<TDatabaseLanguageSource>(database_->Store());
            languageSource_ = databaseLanguage_.get();
        }
    }

    // 16, 17. Sheet rows are read at the first activation; the tolerance list's first entry.
    cbxEndingPointsTolerance->setCurrentIndex(0);
    cbxEndingPointsToleranceChange();

    // 18, 19.
    undoCounterIndex = 0;
    lblPointsCountREDUCED->setVisible(false);
    lblPointsCountVERTECES_KERF->setVisible(false);
    lblAfterOffsetPolygonsPointsCount->setVisible(false);

    // 21. Settings mirror.
    readSettingsMirror();

    // 22 to 24.
    duplicateQuantity = 0;
    loadingItemsDraw = 0;
    ResetNestingSession();
    reducedPatternsIndex.fill(-1);
    ARC_POINTS_DISTANCE = 0.1;
    // The stored distance from the start, as the open command and the settings read it: a
    // part drawn in a shape window before either has run has as many points as after.
    ARC_POINTS_DISTANCE = GetCirclePointsDistanceParameter();
    checkForUpdate = false;

    // 26.
    AdjustPartCounter = 0;
    firstClickAfterMove = 0;
    startThread1 = true;
    prevMenuAction = false;
    zoomCounter = 0;
    showHideCounter = 0;
    firstActivationDone = false;
    IrregularSheetCreated = false;

    // 28. The four worker thread components.
    createThreads();

    // 30.
    kerfWidthIndex = -1;
}

void TfrmNestingTable::readSettingsMirror(bool withArcPointsDistance)
{
    if (!database_ || !database_->IsOpen())
        return;
    TSessionSettingsMirror m;
    m.MeasurementSystem = MeasurementSystem;
    m.anglesRange = anglesRange;
    m.DXF_PARSER_INSUNITS = DXF_PARSER_INSUNITS;
    try {
        ReadSessionSettingsMirror(database_->Store(), m);
    } catch (const std::exception& e) {
        DebugOutput(std::string("Settings mirror: ") + e.what());
        return;
    }
    MeasurementSystem = m.MeasurementSystem;
    MaterialDensity = m.MaterialDensity;
    MaterialThickiness = m.MaterialThickiness;
    anglesRange = m.anglesRange;
    canItemsInverse = m.canItemsInverse;
    itemsDistanceKEEP_MAX_DISTANCE = m.itemsDistanceKEEP_MAX_DISTANCE;
    itemsDistance = m.itemsDistance;
    edgeDistance = m.edgeDistance;
    DXF_PARSER_INSUNITS = m.DXF_PARSER_INSUNITS;
    DXF_MARKERS_LAYER = m.DXF_MARKERS_LAYER;
    DXF_STRIPS_LAYER = m.DXF_STRIPS_LAYER;
    splineTYPE = m.splineTYPE;
    EXCLUDE_SUBITEMS = m.EXCLUDE_SUBITEMS;
    settings_.cbxLanguage = m.LANGUAGE;
    if (withArcPointsDistance)
        ARC_POINTS_DISTANCE = std::isfinite(m.ARC_POINTS_DISTANCE) && m.ARC_POINTS_DISTANCE > 0.0
                                  ? m.ARC_POINTS_DISTANCE
                                  : 0.1;
}

void TfrmNestingTable::createThreads()
{
    struct TWorkerSlot {
        TVltThread** field;
        const char* name;
        TVltThreadPriority priority;
        void (TfrmNestingTable::*execute)(TVltThread&);
        void (TfrmNestingTable::*terminate)(TVltThread&);
    };
    const TWorkerSlot workerSlots[] = {
        {&BMDThread1, "BMDThread1", TVltThreadPriority::Higher, &TfrmNestingTable::BMDThread1Execute, &TfrmNestingTable::BMDThread1Terminate},
        {&BMDThread2, "BMDThread2", TVltThreadPriority::Normal, &TfrmNestingTable::BMDThread2Execute, &TfrmNestingTable::BMDThread2Terminate},
        {&BMDThread3, "BMDThread3", TVltThreadPriority::Lower, &TfrmNestingTable::BMDThread3Execute, &TfrmNestingTable::BMDThread3Terminate},
        {&BMDThreadPoredak, "BMDThreadPoredak", TVltThreadPriority::Lower, &TfrmNestingTable::BMDThreadPoredakExecute, &TfrmNestingTable::BMDThreadPoredakTerminate},
    };
    for (const TWorkerSlot& s : workerSlots) {
        auto* t = new TVltThread(QString::fromLatin1(s.name), s.priority, 100, this);
        const auto execute = s.execute;
        const auto terminate = s.terminate;
        t->OnExecute = [this, execute](TVltThread& th) { (this->*execute)(th); };
        // After the close began, the session is being emptied: late results are dropped.
        t->OnTerminate = [this, terminate](TVltThread& th) {
            if (!closing_)
                (this->*terminate)(th);
        };
        *s.field = t;
    }
}

// ------------------------------------------------------------------------- language

void TfrmNestingTable::AddLanguageWindow(QWidget* w)
{
    if (w)
        languageWindows_.push_back(w);
}

void TfrmNestingTable::SetLanguage()
{
    if (!languageSource_)
        return;
    const TLanguageSelection sel = LoadLanguage(*languageSource_);
    if (!sel.LanguageText.empty()) {
        LanguageText = sel.LanguageText;
        LanguageTranslation = sel.LanguageTranslation;
    }
    settings_.cbxLanguage = sel.language;
    // The catalogue first: the lists built below take their added entries from it.
    QHash<QString, QString> byEnglish;
    for (const auto& [english, text] : sel.byEnglish)
        byEnglish.insert(QString::fromStdString(english), QString::fromStdString(text));
    SetInterfaceTexts(std::move(byEnglish));
    InstallQtTranslations(sel.language);
    // A switch renames the entries of the job lists and keeps what they choose. The
    // nesting-type list receives the language's design-time entries (sheet types and the
    // profile type); it is built again from them with the entry in force still chosen.
    const int typeEntry = cbxNestingType->currentIndex();
    const bool typeTextGiven = sel.texts.count(cbxNestingType->property("Tag").toInt()) > 0;
    {
        const QSignalBlocker block(cbxNestingType);
        ApplyLanguage(this, sel.texts);
    }
    if (typeTextGiven && nestingTypeList_ != TNestingTypeList::Design) {
        nestingTypeList_ = TNestingTypeList::Design;
        fillNestingTypeList(typeEntry);
    }
    for (QWidget* w : languageWindows_)
        ApplyLanguage(w, sel.texts, /*captionOfRoot=*/true);
    // Every other window takes its texts by their English from the same table: those
    // shown now at once, the others as they are shown.
    InstallWindowTextTranslation();
    TranslateAllWindows();
    showPartsListTexts();
    // The action row's indent follows the Delete all button, which the new captions move.
    if (pnlActions)
        PlaceActionsPanel();
    isSetLanguageDone = true;
}

// ------------------------------------------------------------------------- show and first activation

void TfrmNestingTable::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    const bool first = !isSetLanguageDone;
    FormShow();
    // The first activation follows the show; a window manager may never activate a
    // window under a virtual display, so it is also queued once here.
    if (first)
        QTimer::singleShot(0, this, [this] { FormActivate(); });
}

bool TfrmNestingTable::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && isSetLanguageDone)
        FormActivate();
    return QMainWindow::event(e);
}

void TfrmNestingTable::FormActivate()
{
    // 1.
    if (firstActivationDone)
        return;
    firstActivationDone = true;

    // 4. Canvas colours.
    canvasColourTable = kCanvasColours;

    // 6.
    if (EXCLUDE_SUBITEMS >= 0 && EXCLUDE_SUBITEMS < cbxExcludeSubitems->count())
        cbxExcludeSubitems->setCurrentIndex(EXCLUDE_SUBITEMS);

    // 7. Nesting types.
    const bool profileOnly = settings_.chkOnlyProfileNesting;
    fillNestingTypeList();
    if (profileOnly)
        NESTING_TYPE = "PROFILES";

    // 8. Sheet list.
    if (!settings_.chckApplyToSheetDimensionsMenu || settings_.sdSheetDimensionsListEmpty)
        fillSheetList();

    // 9.
    if (sheetCAMTableChoosen) {
        cbxTableDimensions->setCurrentIndex(-1);
        lblSheetCAMTableDimension->setText(PlainNumber(sheetWidth) + QStringLiteral(" x ") + PlainNumber(sheetHeight));
        pnlSheetCAMTableDimension->setVisible(true);
    }

    // 10.
    TURBO_Boosted_CPU = settings_.chckTurboBoostedCPU;
    imgCPUTurboBooster->setVisible(TURBO_Boosted_CPU);

    // 11, 12. Starting nesting type.
    if (!profileOnly) {
        cbxNestingType->setCurrentIndex(2);
        static const char* kTypes[] = {"TRIANGULAR", "RECTANGULAR", "COMPLEX MIX"};
        const int i = cbxNestingType->currentIndex();
        if (i >= 0 && i <= 2)
            NESTING_TYPE = kTypes[i];
        EXPERIMENTAL_NESTING_1 = i == 3;
        ARRAY_NESTING_1 = i == 4;
        if (EXPERIMENTAL_NESTING_1 || ARRAY_NESTING_1)
            NESTING_TYPE = "COMPLEX MIX";
    } else {
        EXPERIMENTAL_NESTING_1 = false;
        ARRAY_NESTING_1 = false;
        NESTING_TYPE = "PROFILES";
        IsIrregularSheetNesting = false;
    }

    // 13. Sheet or profile work: the window shows the tools of the type in force (the 3D
    // viewer, the length and remnant commands, the export buttons) from the start.
    const bool profiles = UpperText(NESTING_TYPE) == "PROFILES";
    applyNestingTypeRules();
    if (profiles) {
        IsIrregularSheetNesting = false;
        RefreshView();
    }

    // 14. DXF units of the settings.
    settings_.chkLoadDXFMillimeters = DXF_PARSER_INSUNITS == 4;
    settings_.chkLoadDXFInches = DXF_PARSER_INSUNITS == 1;

    // 15.
    if (profiles) {
        settings_.chckApplyToSheetDimensionsMenu = false;
        // Profile nesting starts on the bar chosen last, from the bar list as stored.
        restoreChosenBar();
    } else {
        settings_.chckApplyToSheetDimensionsMenu = true;
        settings_.disableFillDimensionsDropbox = false;
    }

    // 16.
    settings_.rgSplineType = splineTYPE;

    // 19.
    CurrFunction = "Select";
    CurrIndex = -1;
    tbtnSelect->click();
}

void TfrmNestingTable::fillSheetList()
{
    cbxTableDimensions->clear();
    sheetRows.clear();
    if (database_ && database_->IsOpen() && !settings_.chkOnlyProfileNesting) {
        QSqlQuery q(database_->Connection().Database());
        if (q.exec(QStringLiteral("select ID, NAME, WIDTH, HEIGHT, CODE, SHOW_WIDTH, SHOW_HEIGHT from table_dimensions order by width"))) {
            while (q.next()) {
                TSheetRow r;
                r.id = q.value(0).toInt();
                r.name = q.value(1).toString();
                r.width = q.value(2).toDouble();
                r.height = q.value(3).toDouble();
                r.code = q.value(4).toString();
                r.showWidth = q.value(5).toInt();
                r.showHeight = q.value(6).toInt();
                const QString text = SheetListText(r, settings_.chckCodeClassification, MeasurementSystem);
                if (text.isEmpty())
                    continue;
                sheetRows.push_back(r);
                cbxTableDimensions->addItem(text);
            }
        } else {
            DebugOutput("Sheet list: the sheet table could not be read");
        }
    }
    if (tableDimensionsItemIndex >= 0 && tableDimensionsItemIndex < cbxTableDimensions->count())
        cbxTableDimensions->setCurrentIndex(tableDimensionsItemIndex);
    cbxTableDimensionsChange();
}

namespace {
constexpr const char* kChosenBarKey = "PROFILE_BAR_CHOSEN";
} // namespace

void TfrmNestingTable::restoreChosenBar()
{
    if (!frmSettings)
        return;
    frmSettings->ShowStoredProfileListChoice();
    if (!frmSettings->ProfileListApplied())
        return;
    frmSettings->PopulateDimensionSheet();
    if (!sheetListFromProfileLayouts || cbxTableDimensions->count() == 0)
        return;
    long long id = 0;
    try {
        if (database_ && database_->IsOpen())
            id = database_->Store().ReadInteger(kChosenBarKey);
    } catch (const TDatabaseError& e) {
        DebugOutput(std::string("Chosen bar: ") + e.what());
    }
    const int entry = cbxTableDimensions->findData(QString::number(id));
    cbxTableDimensions->setCurrentIndex(entry >= 0 ? entry : 0);
    cbxTableDimensionsChange();
}

void TfrmNestingTable::rememberChosenBar()
{
    const int entry = cbxTableDimensions->currentIndex();
    if (!sheetListFromProfileLayouts || entry < 0 || !database_ || !database_->IsOpen())
        return;
    try {
        database_->Store().StoreValue(kChosenBarKey, cbxTableDimensions->itemData(entry).toString().toDouble());
    } catch (const TDatabaseError& e) {
        reporter->Error(std::string(), std::string("The chosen bar could not be stored: ") + e.what());
    }
}

void TfrmNestingTable::takeBarOfTheSheetList()
{
    sheetListBar = TBar{};
    const int entry = cbxTableDimensions->currentIndex();
    if (!sheetListFromProfileLayouts || entry < 0 || !database_ || !database_->IsOpen())
        return;
    QSqlQuery q(database_->Connection().Database());
    q.prepare(QStringLiteral("select l.CODE, d.PROFILE_TYPE, d.THICKNESS_FLANGE from BEAM_LAYOUT_DIMENSIONS_LIST l "
                             "left join BEAM_LAYOUT_DIMENSIONS d on d.ID = l.ID where l.ID = ?"));
    q.addBindValue(cbxTableDimensions->itemData(entry).toInt());
    if (!q.exec() || !q.next())
        return;
    sheetListBar.code = q.value(0).toString().trimmed().toStdString();
    sheetListBar.profileType = q.value(1).toString().trimmed().toStdString();
    // As the settings' edit shows it.
    if (!q.value(2).isNull())
        sheetListBar.flangeThickness = FormatGeneral(q.value(2).toDouble()).toStdString();
}

bool TfrmNestingTable::sheetBlinkRunning() const
{
    return TimerSheetRotationBlink && TimerSheetRotationBlink->isActive();
}

bool TfrmNestingTable::readSheetTableRow(int entry, double& width, double& height, QString& code)
{
    if (entry < 0 || entry >= static_cast<int>(sheetRows.size()))
        return false;
    const TSheetRow& row = sheetRows[static_cast<size_t>(entry)];
    width = row.width;
    height = row.height;
    code = row.code;
    // The table is read again: the settings dialog may have changed the row meanwhile.
    if (database_ && database_->IsOpen()) {
        QSqlQuery q(database_->Connection().Database());
        q.prepare(QStringLiteral("select WIDTH, HEIGHT, CODE from table_dimensions where ID = ?"));
        q.addBindValue(row.id);
        if (q.exec() && q.next()) {
            width = q.value(0).toDouble();
            height = q.value(1).toDouble();
            code = q.value(2).toString();
        }
    }
    return true;
}

bool TfrmNestingTable::chosenSheetSize(int entry, double& width, double& height, QString& code)
{
    code.clear();
    double w = 0.0, h = 0.0;
    if (sheetListFromProfileLayouts) {
        if (entry < 0 || !database_ || !database_->IsOpen())
            return false;
        QSqlQuery q(database_->Connection().Database());
        q.prepare(QStringLiteral("select WIDTH, HEIGHT from BEAM_LAYOUT_DIMENSIONS_LIST where ID = ?"));
        q.addBindValue(cbxTableDimensions->itemData(entry).toInt());
        if (!q.exec() || !q.next())
            return false;
        w = q.value(0).toDouble();
        h = q.value(1).toDouble();
    } else if (!readSheetTableRow(entry, w, h, code)) {
        return false;
    }
    SheetSizeFromList(MeasurementSystem, sheetListFromProfileLayouts ? TSheetList::ProfileLayouts : TSheetList::SheetTable,
                      w, h, width, height);
    return true;
}

void TfrmNestingTable::cbxTableDimensionsChange()
{
    // The bar of the entry shown is the bar in force, whatever the sheet's size does.
    takeBarOfTheSheetList();
    // The end-of-run blink owns the job bar until its first tick.
    if (sheetBlinkRunning())
        return;
    const double previousWidth = sheetWidth, previousHeight = sheetHeight;
    const int i = cbxTableDimensions->currentIndex();
    double width = 0.0, height = 0.0;
    QString code;
    if (!chosenSheetSize(i, width, height, code))
        return;
    // A turned sheet keeps its exchanged size; the rotation button reads the list back.
    if (!tableSheetRotationPos) {
        sheetWidth = width;
        sheetHeight = height;
    }
    tableDimensionsItemIndex = i;
    stockChosen = true;
    // The bar of the list is the bar in force: its profile type and section too, not only
    // its length (the list row's ID is the profile layout's).
    if (sheetListFromProfileLayouts && frmSettings)
        frmSettings->TakeChosenProfileLayout(cbxTableDimensions->itemData(i).toLongLong());
    // A bar is cut into pieces of its own section: the placed pieces of another section
    // leave the new bar, and the bar's nested state and figures follow.
    bool piecesTakenOff = false;
    if (const TBar bar = BarInForce(*this);
        UpperText(NESTING_TYPE) == "PROFILES" && !sheetListBar.code.empty() &&
        UnplacePiecesOfOtherSections(*this, bar.profileType, bar.code) > 0) {
        piecesTakenOff = true;
        ClearNestedStateOfEmptyStock(*this);
        reporter->Message("The bar " + bar.code +
                          " takes pieces of its own section only: the pieces of other sections were taken off it and "
                          "wait beside it.");
    }
    if (!sheetListFromProfileLayouts)
        IsIrregularSheetNesting = code.toUpper().contains(QStringLiteral("IRREGULAR"));
    CanColorItems = false;
    krajnjaTockaDesnoNESTING_X = 0.0;
    krajnjaTockaDesnoPROFILE_NESTING_X = 0.0;
    if (btnShowAllItems->isVisible())
        btnShowAllItems->setFocus();
    prepareAfterSheetChange(previousWidth, previousHeight, piecesTakenOff);
    updateAreaFigures();
    // Another size is shown whole: the view fits the chosen sheet.
    if (sheetWidth != previousWidth || sheetHeight != previousHeight)
        FitSheetInView(*this);
    RefreshView();
}

void TfrmNestingTable::profilesModeSwitched(bool on)
{
    // Switched on, the bar list starts empty until a bar is chosen in the settings; switched
    // off, the plate sheet chosen again is in force.
    stockChosen = !(on && cbxTableDimensions->count() == 0);
    // The parts left their places with the switch: no figure of the old stock stays.
    krajnjaTockaDesnoNESTING_X = 0.0;
    krajnjaTockaDesnoPROFILE_NESTING_X = 0.0;
    nestingUtilizacija = 0;
    ClearAreaFigureTexts();
    ResetControls(TSessionResetStage::AreaLabels);
    HideAlertInfo_111();
    if (stockChosen)
        updateAreaFigures();
    syncStatusCaptions();
    RefreshView();
}

void TfrmNestingTable::cbxTableDimensionsEnter()
{
    if (sheetBlinkRunning())
        return;
    // With the profile layout list applied to the sheet list of profile nesting, the dialog
    // fills it; plate nesting always lists the plate sheets.
    const bool barList = settings_.chkOnlyProfileNesting && settings_.chckApplyToSheetDimensionsMenu;
    if (barList && !settings_.sdSheetDimensionsListEmpty)
        return;
    if (barList && settings_.sdSheetDimensionsListEmpty) {
        cbxTableDimensions->clear();
        sheetRows.clear();
        sheetListFromProfileLayouts = false;
        return;
    }
    sheetListFromProfileLayouts = false;
    fillSheetList();
}

void TfrmNestingTable::applyNestingTypeEntry(bool touchSheetList)
{
    const bool profileOnly = settings_.chkOnlyProfileNesting;
    const TNestingTypeChoice c = NestingTypeOfEntry(cbxNestingType->currentIndex(), profileOnly, NESTING_TYPE);
    NESTING_TYPE = c.nestingType;
    EXPERIMENTAL_NESTING_1 = c.experimental;
    ARRAY_NESTING_1 = c.array;
    if (profileOnly) {
        IsIrregularSheetNesting = false;
        if (touchSheetList) {
            cbxTableDimensions->clear();
            sheetRows.clear();
            if (frmSettings)
                frmSettings->PopulateDimensionSheet();
            if (cbxTableDimensions->count() > 0)
                cbxTableDimensions->setCurrentIndex(0);
            cbxTableDimensions->update();
        }
    }
}

void TfrmNestingTable::fillNestingTypeList(int keepEntry)
{
    const int shown = cbxNestingType->count();
    switch (nestingTypeList_) {
    case TNestingTypeList::Design: // the sheet types first, the profile type at entry 3
        for (int i = 0; i < 3 && i < shown; ++i)
            sheetNestingTypes_[i] = cbxNestingType->itemText(i);
        if (shown > 3)
            profileNestingType_ = cbxNestingType->itemText(3);
        break;
    case TNestingTypeList::Sheet:
        if (shown == sheetNestingTypes_.size())
            for (int i = 0; i < 3; ++i)
                sheetNestingTypes_[i] = cbxNestingType->itemText(i);
        break;
    case TNestingTypeList::Profiles:
        if (shown == 1)
            profileNestingType_ = cbxNestingType->itemText(0);
        break;
    }
    const bool profileOnly = settings_.chkOnlyProfileNesting;
    // Profiles mode offers its one type for a while: the sheet type in force before it
    // comes back with the sheet types.
    if (profileOnly && nestingTypeList_ != TNestingTypeList::Profiles && shown > 1)
        sheetTypeBeforeProfiles_ = cbxNestingType->currentIndex();
    else if (!profileOnly && nestingTypeList_ == TNestingTypeList::Profiles && keepEntry < 0)
        keepEntry = sheetTypeBeforeProfiles_;
    const QSignalBlocker block(cbxNestingType);
    cbxNestingType->clear();
    if (profileOnly)
        cbxNestingType->addItem(profileNestingType_);
    else {
        // The two added entries are the program's own English, shown in the language in use.
        QStringList entries = sheetNestingTypes_;
        for (int i = 3; i < entries.size(); ++i)
            entries[i] = InterfaceText(entries[i]);
        cbxNestingType->addItems(entries);
    }
    if (keepEntry >= 0 && keepEntry < cbxNestingType->count())
        cbxNestingType->setCurrentIndex(keepEntry);
    else
        cbxNestingType->setCurrentIndex(profileOnly ? 0 : 2);
    nestingTypeList_ = profileOnly ? TNestingTypeList::Profiles : TNestingTypeList::Sheet;
}

void TfrmNestingTable::applyNestingTypeRules()
{
    const std::string type = UpperText(NESTING_TYPE);
    // Filling the gaps of a layout is a rectangular-nesting command.
    Nestremainsfillthegaps1->setEnabled(type == "RECTANGULAR");
    const int sheet = cbxTableDimensions->currentIndex();
    if (!sheetListFromProfileLayouts && sheet >= 0 && sheet < static_cast<int>(sheetRows.size()))
        IsIrregularSheetNesting = sheetRows[static_cast<size_t>(sheet)].code.toUpper().contains(QStringLiteral("IRREGULAR"));
    // The 3D viewer shows profile pieces. The button's tool bar slot is shown with it: a
    // widget whose slot stays hidden is also disabled and never takes a click.
    for (QAction* slot : MainToolBar->actions())
        if (MainToolBar->widgetForAction(slot) == tlbProfileViewer3D)
            slot->setVisible(type == "PROFILES");
    tlbProfileViewer3D->setVisible(type == "PROFILES");
    // Sheet work and its exports, or profile work with the G-code export beside the DXF one.
    const bool profiles = type == "PROFILES";
    btnLength->setVisible(!profiles);
    lblRenestRightHalf->setVisible(!profiles);
    lblNestRemnants->setVisible(!profiles);
    ShowExportButtons(profiles);
}

void TfrmNestingTable::ShowExportButtons(bool profiles)
{
    // A width of 0 means the full width was never measured: the buttons keep their own.
    btnExportDXF->setVisible(true);
    btnExportGCode->setVisible(profiles);
    if (saveButtonFullWidth > 0) {
        btnExportDXF->setFixedWidth(profiles ? saveButtonFullWidth / 2 : saveButtonFullWidth);
        if (profiles)
            btnExportGCode->setFixedWidth(saveButtonFullWidth / 2);
    }
}

void TfrmNestingTable::cbxNestingTypeChange()
{
    applyNestingTypeEntry(true);
    applyNestingTypeRules();
}

void TfrmNestingTable::cbxNestingTypeExit()
{
    applyNestingTypeEntry(false);
    const std::string type = UpperText(NESTING_TYPE);
    Nestremainsfillthegaps1->setEnabled(type == "RECTANGULAR");
}

void TfrmNestingTable::cbxEndingPointsToleranceChange()
{
    MAX_TOLERANCE = ToleranceOfEntry(cbxEndingPointsTolerance->currentIndex(), MAX_TOLERANCE);
}

void TfrmNestingTable::cbxExcludeSubitemsChange()
{
    const int entry = cbxExcludeSubitems->currentIndex();
    if (entry < 0 || entry > 1)
        return;
    EXCLUDE_SUBITEMS = entry;
    if (!database_ || !database_->IsOpen())
        return;
    try {
        database_->Store().WriteKey("EXCLUDE_SUBITEMS", TProcValue(static_cast<long long>(entry)));
    } catch (const std::exception& e) {
        reporter->Message(std::string("The setting could not be stored: ") + e.what());
    }
}

void TfrmNestingTable::cbxPartsListSelect()
{
    const int entry = cbxPartsList->currentIndex();
    if (entry < 0)
        return;
    CurrIndex = entry;
    cbxPartsList->setCurrentIndex(entry);
    lblPartNo->setText(QString::number(CurrIndex + 1));
    if (static_cast<size_t>(entry) < buttonPatternsLayouts.size()) {
        QAbstractButton* b = buttonPatternsLayouts[static_cast<size_t>(entry)];
        if (b && b->isEnabled())
            b->click();
    }
    RefreshView();
}

void TfrmNestingTable::cbxTableDimensionsKeyUp()
{
    if (sheetBlinkRunning())
        return;
    fillSheetList();
    if (!sheetRows.empty() && cbxTableDimensions->isEditable())
        cbxTableDimensions->setEditText(sheetRows.front().name);
}

void TfrmNestingTable::syncStatusCaptions()
{
    for (const auto& [name, value] : statusPairs_) {
        QWidget* caption = pnlBaza ? pnlBaza->findChild<QWidget*>(QLatin1String(name)) : nullptr;
        if (!caption || !value)
            continue;
        // The caption keeps its place while hidden: the row does not shift as values come and go.
        QSizePolicy policy = caption->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        caption->setSizePolicy(policy);
        const bool shown = !value->text().trimmed().isEmpty();
        if (caption->isVisibleTo(pnlBaza) != shown)
            caption->setVisible(shown);
    }
}

bool TfrmNestingTable::eventFilter(QObject* watched, QEvent* event)
{
    // A value's new text asks its row for a new layout: its caption follows it.
    if (watched == pnlBaza && event->type() == QEvent::LayoutRequest)
        syncStatusCaptions();
    if (watched == cbxNestingType && event->type() == QEvent::FocusOut)
        cbxNestingTypeExit();
    else if (watched == cbxTableDimensions && event->type() == QEvent::FocusIn)
        cbxTableDimensionsEnter();
    else if (watched == cbxTableDimensions && event->type() == QEvent::KeyRelease)
        cbxTableDimensionsKeyUp();
    else if (watched == cbxPartsList && event->type() == QEvent::KeyPress && cbxPartsList->isEditable())
        cbxPartsList->clearEditText();
    return QMainWindow::eventFilter(watched, event);
}

void TfrmNestingTable::tbtnSettingsClick()
{
    if (!frmSettings) {
        reporter->Message("The settings database is not open: the settings cannot be changed.");
        return;
    }
    const double previousItemsDistance = itemsDistance;
    frmSettings->LoadSettings();
    if (PassSettingsLogin(*frmSettings, *settingsPeriphery->frmSettingsLogin))
        frmSettings->exec();
    // The settings the session mirrors are read back whatever the dialog's answer.
    readSettingsMirror(true);
    settingsReadBackParts(previousItemsDistance);
    cbxTableDimensionsEnter();
    if (tableDimensionsItemIndex >= 0 && tableDimensionsItemIndex < cbxTableDimensions->count())
        cbxTableDimensions->setCurrentIndex(tableDimensionsItemIndex);
    cbxTableDimensionsChange();
    RefreshView();
}

void TfrmNestingTable::createSettingsDialog()
{
    if (!database_ || !database_->IsOpen())
        return;
    settingsHost_ = std::make_unique<TMainWindowSettingsHost>(*this);
    frmCreateNC1 = new TfrmCreateNC1(&database_->Connection(), *reporter, this);
    frmCreateNC1->setCloseSettings = [this](bool on) { nc1CloseSettings = on; };
    // Closed, the dialog gives the main view its context back, and the view repaints.
    frmCreateNC1->closed = [this] {
        if (view_)
            view_->EnableOpenGLContext();
        FormPaint();
    };
    frmSettings = new TfrmSettings(database_->Connection(), *settingsHost_, *reporter, this);
    frmSettings->setObjectName(QStringLiteral("frmSettings"));
    frmSettings->SetSettingsMirror(&settings_);
    AddLanguageWindow(frmSettings);
    settingsPeriphery = std::make_unique<TSettingsPeriphery>(*this);
    // The simulation frame loads and stores the plasma settings and writes its edits into
    // the cutting-parameters window.
    if (frmSimulation3D) {
        frmSimulation3D->SimulationGLFrame->services.settings = frmSettings;
        frmSimulation3D->SimulationGLFrame->services.cuttingParameters = settingsPeriphery->frmCuttingParameters;
    }
}

void TfrmNestingTable::tbtnSelectClick()
{
    CurrFunction = "Select";
    for (QToolButton* b : {tbtnRotate, tbtnMove, tbtnInverse, tbtnDuplicate, tbtnDeleteAllParts})
        b->setChecked(false);
    tbtnSelect->setChecked(true);
    CurrIndex = -1;
    view_->setCursor(Qt::SizeAllCursor);
}

void TfrmNestingTable::RefreshView() { FormPaint(); }

void TfrmNestingTable::FormPaint()
{
    RunGeometryScanBeforePaint();
    if (view_)
        view_->update();
}

TCanvasColours TfrmNestingTable::CurrentCanvasColours() const
{
    TCanvasColours colours;
    if (firstActivationDone) {
        const auto c = [this](int i) {
            const TRgbColour& v = canvasColourTable[static_cast<size_t>(i)];
            return TDrawColour{v[0], v[1], v[2]};
        };
        colours.part = c(0);
        colours.focusedPart = c(2);
        colours.hole = c(3);
        colours.overlapping = c(4);
        colours.alreadyCut = c(6);
        colours.focusedOutsideOverlapping = c(8);
        colours.marker = c(13);
        colours.faceRectangle = c(14);
        colours.strip = c(17);
        colours.cutPath = c(18);
        colours.radiusZone = c(20);
        colours.partPrint = c(24);
    }
    return colours;
}

void TfrmNestingTable::EngineRepaintRequest(std::shared_ptr<const TEngineProgressSnapshot> snapshot)
{
    if (!snapshot)
        return;
    // Worker thread: only the event queue is touched here; the drawing is built and
    // published on the GUI thread.
    QMetaObject::invokeMethod(
        this,
        [this, snapshot] {
            if (!view_)
                return;
            auto drawing = std::make_shared<TDrawList>();
            BuildEngineProgressDrawing(*snapshot, CurrentCanvasColours(), *drawing);
            view_->PublishProgress(std::move(drawing));
        },
        Qt::QueuedConnection);
}

std::mutex* TfrmNestingTable::EngineSnapshotLock() { return view_ ? &view_->PaintLock() : nullptr; }

void TfrmNestingTable::paintSheetView(TPainter& painter, const TDrawList* progress)
{
    if (progress) {
        if (DC && RC)
            PaintProgressSnapshot(*this, painter, *progress);
        return;
    }
    TSheetViewEnvironment env;
    env.workersExist = BMDThread1 && BMDThread2 && BMDThread3;
    for (TVltThread* t : {BMDThread1, BMDThread2, BMDThread3})
        env.workerRunning = env.workerRunning || (t && t->Running());
    env.colours = CurrentCanvasColours();
    const TCanvasColours colours = env.colours;
    env.hooks.DrawNotNestedPartsFill = [this, colours](TPainter& p, bool inColour) {
        TDrawList list;
        DrawNotNestedPartsFill(*this, inColour, colours, list);
        SendDrawList(list, p);
    };
    env.hooks.DrawNestedPartsFill = [this](TPainter& p, bool inColour) {
        TDrawList list;
        DrawNestedPartsFill(*this, inColour, list);
        SendDrawList(list, p);
    };
    env.hooks.DrawSheetInfoText = [this](TPainter& p) { DrawSheetInfoText(*this, p); };
    installCanvasToolHooks(env.hooks);
    env.hooks.DrawRotationDials = [](TPainter& p, double x, double y) { DrawPartRotationDials(p, x, y); };
    std::vector<std::string> messages;
    env.messagesAfterPass = &messages;
    FormPaintPass(*this, painter, env);
    // The boxes show once the pass is over; a message already waiting is not queued again
    // (every repaint under the box would fail the same way).
    for (std::string& text : messages) {
        if (!paintMessagesWaiting_.insert(text).second)
            continue;
        QMetaObject::invokeMethod(
            this,
            [this, text = std::move(text)] {
                reporter->Message(text);
                paintMessagesWaiting_.erase(text);
            },
            Qt::QueuedConnection);
    }
}

void TfrmNestingTable::showPartsPanel(bool on)
{
    pnlPatterns->setVisible(on);
    ScrollBoxCommands->setVisible(on);
}

void TfrmNestingTable::RepaintView() { RefreshView(); }

// ------------------------------------------------------------------------- update check

void TfrmNestingTable::miCheckForUpdateClick()
{
    miCheckForUpdate->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const TUpdateInfo info = ReadUpdatesInfo(UpdateAddress(), ProgramFileTime());
        QApplication::restoreOverrideCursor();
        if (!info.fetched) {
            reporter->Show(TMsgKind::Warning, "Check for updates",
                           "Veltrop could not check for updates.\r\nPlease check your internet connection and try again.");
        } else if (info.newer) {
            QDialog dlg(this);
            dlg.setObjectName(QStringLiteral("frmUpdateNotification"));
            dlg.setWindowTitle(QStringLiteral("Update"));
            auto* layout = new QVBoxLayout(&dlg);
            auto* memo = new QPlainTextEdit(info.notice, &dlg);
            memo->setObjectName(QStringLiteral("memUpdates"));
            memo->setReadOnly(true);
            memo->moveCursor(QTextCursor::Start);
            layout->addWidget(memo);
            auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
            connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
            connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
            layout->addWidget(buttons);
            if (dlg.exec() == QDialog::Accepted)
                OpenUrlOnDesktop(QUrl(DownloadPageAddress()));
        }
    } catch (const std::exception& e) {
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        reporter->Error("Check for updates",
                        std::string("An error occurred while checking for updates:\r\nEUpdateTextError: ") + e.what());
    }
    miCheckForUpdate->setEnabled(true);
}

// ------------------------------------------------------------------------- reset of the controls

void TfrmNestingTable::ResetControls(TSessionResetStage stage)
{
    switch (stage) {
    case TSessionResetStage::RunState:
        tlbProfileViewer3D->setProperty("ImageIndex", 11);
        if (view_)
            view_->PublishProgress(nullptr);
        LastRepaintAfterNesting->stop();
        pnlPartFocusColor->setVisible(false);
        break;
    case TSessionResetStage::InverseBox:
        break;
    case TSessionResetStage::Controls:
        TimerAfterFileOpen->stop();
        for (QWidget* w : std::initializer_list<QWidget*>{cbxTableDimensions, cbxPartsList, cbxNestingType,
                                                          cbxEndingPointsTolerance, cbxExcludeSubitems, btnSheetRotation})
            w->setEnabled(true);
        break;
    case TSessionResetStage::ToleranceList:
        cbxEndingPointsTolerance->setCurrentIndex(0);
        cbxEndingPointsToleranceChange();
        break;
    case TSessionResetStage::PointCountLabels:
        lblPointsCountREDUCED->setText(QString::number(allItemsPointsCountREDUCE));
        lblPointsCountVERTECES_KERF->setText(QStringLiteral("0"));
        lboxFocusedParts->setVisible(false);
        break;
    case TSessionResetStage::PartsPointsLabel:
        lblPartsPointsCount->setText(QStringLiteral("0"));
        break;
    case TSessionResetStage::UnitDialog:
        break;
    case TSessionResetStage::PartList:
        layoutNotExported_ = false;
        layoutExported_ = false;
        exportedLayout_.clear();
        writtenProfileLayout_.reset();
        cbxPartsList->clear();
        lblCourruptedGeometry->clear();
        lblNestingStatus->clear();
        lblStatusItemCount->clear();
        pnlSheetCAMTableDimension->setVisible(false);
        break;
    case TSessionResetStage::ExportButton:
        btnExportDXF->setText(QStringLiteral(".dxf"));
        break;
    case TSessionResetStage::AreaLabels:
        lblApproximateArea->clear();
        lblApproximateItemsWeight->clear();
        lblScrapMaterial->clear();
        lblPartNo->clear();
        lblUtilisation->setText(QStringLiteral("0"));
        break;
    case TSessionResetStage::PartButtons:
        for (QWidget* b : pnlPatterns->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (b != pnlPartFocusColor)
                b->deleteLater();
        buttonPatternsLayouts.clear();
        buttonLayoutsMirror.clear();
        pnlPatterns->setFixedWidth(50);
        ScrollBoxCommands->horizontalScrollBar()->setValue(0);
        showPartsPanel(false);
        // The saved parts that an open "Delete nested parts" question holds are gone with the
        // session: its answer must not bring back or flag the parts of a later load.
        lastSavedParts_.clear();
        if (frmDeleteNestedParts)
            frmDeleteNestedParts->hide();
        break;
    }
}

// ------------------------------------------------------------------------- close

bool TfrmNestingTable::waitForWorkers(int boundMs)
{
    TQtMessageReporter::TGuiWaitScope waiting(*messageReporter_);
    const std::array<TVltThread*, 4> workers{BMDThread1, BMDThread2, BMDThread3, BMDThreadPoredak};
    const QDeadlineTimer deadline(std::max(0, boundMs));
    for (;;) {
        bool any = false;
        for (TVltThread* t : workers)
            any = any || (t && t->Running());
        if (!any)
            break;
        if (deadline.hasExpired())
            return false;
        // Workers that must show something reach the GUI thread through queued calls.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        for (TVltThread* t : workers)
            if (t)
                t->WaitFor(20);
    }
    for (TVltThread* t : workers)
        if (t)
            t->WaitFor(-1);
    return true;
}

void TfrmNestingTable::FormCloseQuery()
{
    if (closed_)
        return;
    closed_ = true;
    // 2.
    TimerRepaintWindow->stop();
    // From here on the workers' results are dropped (their terminate events adopt
    // nothing), and no post-nesting check starts.
    closing_ = true;
    TimerAfterNestingPoredak->stop();
    PostRunStartPause->stop();
    // No check follows a closed run now: its waiting log line is written as the sheet stands.
    if (!PostRunCheckRunning())
        WritePendingRunLog();
    // 3. The engines poll the stop flag; the components' stop only marks them. A run's
    // progress window closes first (its close only asks the run to stop), so its modal
    // loop ends once this close returns.
    AllThreadsClosed = true;
    FNestingStoppedByUser = true;
    if (auto* progress = qobject_cast<TSDIAppForm_Veltrop*>(SDIAppForm_Veltrop))
        progress->Close();
    for (TVltThread* t : {BMDThread1, BMDThread2, BMDThread3})
        if (t)
            t->Stop();
    // 4. Nothing may free the part sets under a worker: the close waits for them, within
    // its bound; the run ends without its late results.
    const bool joined = waitForWorkers(options_.closeWaitMs);
    if (runControl_)
        runControl_->EndRunForClose();
    if (!joined) {
        std::fprintf(stderr, "Veltrop: a worker did not stop within %d ms of the close; the program ends without it\n",
                     options_.closeWaitMs);
        std::fflush(stderr);
        if (database_)
            database_->CloseAtEnd();
        if (options_.workersLeftBehind)
            options_.workersLeftBehind();
        else
            std::_Exit(1);
        return;
    }
    // 5.
    ResetNestingSession();
    // 6, 7. Connection closed, then the backup copy written (only when it opened this run).
    if (database_)
        database_->CloseAtEnd();
    // The program then ends normally through the application's last-window rule; no other
    // process is ended.
}

std::vector<double> TfrmNestingTable::LayoutPlaces()
{
    std::vector<double> places;
    for (int p = 0; p < AllLoadedPartsCount && static_cast<size_t>(p) < partsContoursList.size(); ++p) {
        const auto up = static_cast<size_t>(p);
        if (up >= deletedPatternIndex.size() || deletedPatternIndex[up] != -1
            || !(IsBeamLayoutNestingType ? !BeamOutOfTable(*this, irregularSheet, p, 0)
                                         : ItemInTable(*this, partsContoursList, irregularSheet, p, false)))
            continue;
        const TPartContours& part = partsContoursList[up];
        // A profile piece's frame (contour 0) is traced again by a shaped export, which moves
        // its box and so its rotation centre: the piece's place is that of its next contour.
        const bool traced = IsBeamLayoutNestingType && part.size() > 1 && part[1] && !part[1]->Empty()
                            && up < static_cast<size_t>(MAX_PARTS) && partsLayoutFrameExportDXF[up][0];
        if (traced) {
            places.insert(places.end(), {static_cast<double>(p), rotationAngleIndex[up], part[1]->First().X,
                                         part[1]->First().Y});
            continue;
        }
        places.insert(places.end(), {static_cast<double>(p), centerPartsRotation[up].X, centerPartsRotation[up].Y,
                                     rotationAngleIndex[up]});
        if (!part.empty() && part[0] && !part[0]->Empty())
            places.insert(places.end(), {part[0]->First().X, part[0]->First().Y});
    }
    return places;
}

bool TfrmNestingTable::LayoutMovedSinceExport()
{
    return LayoutPlaces() != exportedLayout_;
}

bool TfrmNestingTable::LayoutNotExported()
{
    // The exports leave the layout where it was, to the last bit: any difference is a change.
    if (!layoutNotExported_ && !(layoutExported_ && LayoutMovedSinceExport()))
        return false;
    return !LayoutPlaces().empty();
}

void TfrmNestingTable::closeEvent(QCloseEvent* e)
{
    if (!closed_ && LayoutNotExported()
        && reporter->Show(TMsgKind::Question, std::string(), kLayoutNotExportedQuestion, TMsgButtons::YesNo)
               != TMsgResult::Yes) {
        e->ignore();
        return;
    }
    FormCloseQuery();
    e->accept();
}

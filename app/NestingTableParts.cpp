// The main window's open command, after-load timer, settings command and timers: thin
// handlers that read the controls, call the part loading and preparation library and show
// the result.
#include "app/NestingTable.h"

#include "app/MainView.h"
#include "app/PartToolsActions.h"
#include "canvas/GeometryScan.h"
#include "canvas/PartTransforms.h"
#include "canvas/ScrapSheet.h"
#include "geometry/PartFill.h"
#include "parts/IdenticalParts.h"
#include "parts/PartPlacement.h"
#include "parts/VltpPartLibrary.h"
#include "geometry/CuttingOrder.h"
#include "geometry/LayoutServices.h"
#include "platform/DebugOutput.h"
#include "platform/MessageReporter.h"
#include "platform/PlainText.h"
#include "platform/VltThread.h"
#include "settings/SettingsMirror.h"
#include "settings/dialogs/SettingsDialog.h"
#include "settings/dialogs/SmallDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <typeinfo>

namespace {

const char* const kNestingInProgressText = "Nesting is still in progress, wait until is finished or restart the program";
const char* const kLoadErrorText = "Error while loading .dxf file! Please try again or restart the program.";
const char* const kSeveralFilesNoPartText =
    "Error while loading .dxf file! Please, check if you have duplicate, overlapped parts in your drawing during "
    "copy-paste operation!";
const char* const kInverseHintText =
    "Enable Inverse/Mirror in Settings for better nesting! (If it is not required to be disabled)";
// Above this many points outside the profiles mode the part colours are switched off.
constexpr int kColourPointLimit = 300000;
constexpr int kPartsPanelHeight = 50;
constexpr int kPartsPanelScrollFrom = 46;

QTimer* NewTimer(QObject* parent, const char* name, int interval, bool singleShot = false)
{
    auto* t = new QTimer(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(interval);
    t->setSingleShot(singleShot);
    return t;
}

// Runs f on the window's thread, waiting for it when called from another thread.
template <typename F>
void OnGuiThread(QObject* window, F&& f)
{
    if (QThread::currentThread() == window->thread())
        f();
    else
        QMetaObject::invokeMethod(window, std::forward<F>(f), Qt::BlockingQueuedConnection);
}

} // namespace

TPartButtonGeometry PartButtonGeometry(int index, int createWindowHeight, int previousRight)
{
    TPartButtonGeometry g;
    const int n = index + 1;
    const int k = static_cast<int>(std::nearbyint(createWindowHeight * 0.01));
    g.width = n < 100 ? k + 20 : (n <= 999 ? k + 25 : k + 35);
    g.left = index == 0 ? 0 : previousRight;
    return g;
}

QString NestingTimeText(double seconds)
{
    const long total = seconds > 0 ? static_cast<long>(seconds) : 0;
    return QStringLiteral("%1 : %2 : %3").arg(total / 3600).arg((total / 60) % 60).arg(total % 60);
}

std::string ExceptionClassName(const std::exception& e)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && name) ? name : typeid(e).name();
    std::free(name);
    return out;
}

// ------------------------------------------------------------------------- set-up

void TfrmNestingTable::setupPartLoading()
{
    openDrawingFilesDialog = [](QWidget* parent, const QString& title, const QString& folder, const QString& filter) {
        QFileDialog dialog(parent, title, folder, filter);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setDefaultSuffix(QStringLiteral("dxf"));
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    };

    timerAfterResize = NewTimer(this, "timerAfterResize", 500);
    TimerButtons = NewTimer(this, "TimerButtons", 100);
    TimerSpeedUp = NewTimer(this, "TimerSpeedUp", 500);
    TimerCheckNestingProcess = NewTimer(this, "TimerCheckNestingProcess", 1000);
    timerCutOrder = NewTimer(this, "timerCutOrder", 400);
    TimerEscape = NewTimer(this, "TimerEscape", 2000);
    TimerNestingTime = NewTimer(this, "TimerNestingTime", 1000);
    timerRotation = NewTimer(this, "timerRotation", 25);
    TimerSetPartsColor = NewTimer(this, "TimerSetPartsColor", 1000);
    TimerSheetRotationBlink = NewTimer(this, "TimerSheetRotationBlink", 500);
    timerSlowPopup = NewTimer(this, "timerSlowPopup", 10);
    TimerTockaPutanjeStroja = NewTimer(this, "TimerTockaPutanjeStroja", 50);
    LastClickOnWindow = NewTimer(this, "LastClickOnWindow", 2000);
    LastRepaintAfterNesting->setInterval(500);

    connect(tbtnFile, &QToolButton::clicked, this, [this] { tbtnFileClick(); });
    connect(TimerAfterLoadDXF, &QTimer::timeout, this, [this] { TimerAfterLoadDXFTimer(); });
    connect(timerAfterResize, &QTimer::timeout, this, [this] { timerAfterResizeTimer(); });
    connect(TimerButtons, &QTimer::timeout, this, [this] { TimerButtonsTimer(); });
    connect(TimerSpeedUp, &QTimer::timeout, this, [this] { TimerSpeedUpTimer(); });
    connect(TimerCheckNestingProcess, &QTimer::timeout, this, [this] { TimerCheckNestingProcessTimer(); });
    connect(TimerEscape, &QTimer::timeout, this, [this] { TimerEscapeTimer(); });
    connect(TimerNestingTime, &QTimer::timeout, this, [this] { TimerNestingTimeTimer(); });
    connect(TimerSetPartsColor, &QTimer::timeout, this, [this] { TimerSetPartsColorTimer(); });
    connect(timerRotation, &QTimer::timeout, this, [this] { timerRotationTimer(); });
    connect(LastRepaintAfterNesting, &QTimer::timeout, this, [this] { LastRepaintAfterNestingTimer(); });
    connect(LastClickOnWindow, &QTimer::timeout, this, [this] { LastClickOnWindowTimer(); });
    connect(TimerTockaPutanjeStroja, &QTimer::timeout, this, [this] { TimerTockaPutanjeStrojaTimer(); });
    connect(TimerSheetRotationBlink, &QTimer::timeout, this, [this] { TimerSheetRotationBlinkTimer(); });
    // Holding a navigation button repeats its step (every 100 ms, every 25 ms after 500 ms).
    const auto startRepeat = [this](int arrow) {
        navigationArrow = arrow;
        TimerButtons->setInterval(100);
        TimerButtons->start();
    };
    const auto stopRepeat = [this] {
        TimerButtons->stop();
        TimerSpeedUp->stop();
        TimerButtons->setInterval(100);
    };
    connect(btnNext, &QPushButton::pressed, this, [startRepeat] { startRepeat(1); });
    connect(btnPrev, &QPushButton::pressed, this, [startRepeat] { startRepeat(0); });
    connect(btnNext, &QPushButton::released, this, stopRepeat);
    connect(btnPrev, &QPushButton::released, this, stopRepeat);
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(btnPrev, &QPushButton::clicked, this, [this] { btnPrevClick(); });
}

TPartLibrary& TfrmNestingTable::PartLibrary()
{
    if (partLibrary_)
        return *partLibrary_;
    if (!vltpLibrary_)
        vltpLibrary_ = std::make_unique<TVltpPartLibrary>(settingsMirror);
    return *vltpLibrary_;
}

void TfrmNestingTable::resetOpenDialog() { openDialogFolder_.clear(); }

double TfrmNestingTable::GetCirclePointsDistanceParameter()
{
    double d = ARC_POINTS_DISTANCE;
    if (database_ && database_->IsOpen()) {
        TSessionSettingsMirror m;
        m.MeasurementSystem = MeasurementSystem;
        try {
            ReadSessionSettingsMirror(database_->Store(), m);
            d = m.ARC_POINTS_DISTANCE;
        } catch (const std::exception& e) {
            DebugOutput(std::string("Arc points distance: ") + e.what());
        }
    }
    return (std::isfinite(d) && d != 0.0) ? d : 0.1;
}

int TfrmNestingTable::PartsPanelHeight(int partCount) const
{
    if (partCount >= kPartsPanelScrollFrom)
        return kPartsPanelHeight + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return kPartsPanelHeight;
}

// ------------------------------------------------------------------------- part buttons

void TfrmNestingTable::AddItemButton(int index, const QString& entry)
{
    if (index < 0)
        return;
    auto* button = new QPushButton(QString::number(index + 1), pnlPatterns);
    button->setObjectName(QStringLiteral("PartButton%1").arg(index + 1));
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(entry);
    connect(button, &QPushButton::clicked, this, [this, index] { PartButtonClick(index); });
    auto* mirror = new QPushButton(pnlPatterns);
    mirror->setObjectName(QStringLiteral("MirrorButton%1").arg(index + 1));
    mirror->setToolTip(QStringLiteral("Mirror off/on"));
    QFont f = mirror->font();
    f.setBold(settingsMirror && settingsMirror->chbxInverseItem);
    mirror->setFont(f);
    mirror->setText(settingsMirror && settingsMirror->chbxInverseItem ? QStringLiteral("⌨") : QStringLiteral("□"));
    mirror->setFocusPolicy(Qt::NoFocus);
    // Fixed places: each part button starts where the one before ends, its mirror button
    // under it; the panel ends 50 after the last button.
    const TPartButtonGeometry g = PartButtonGeometry(index, CreateWindow_Height, PreviousButtonRight(index));
    button->setGeometry(g.left, g.top, g.width, g.height);
    mirror->setGeometry(g.left, g.mirrorTop, g.width, g.mirrorHeight);
    button->show();
    mirror->show();
    pnlPatterns->setFixedWidth(std::max(pnlPatterns->width(), g.left + g.width + 50));
    if (buttonPatternsLayouts.size() <= static_cast<size_t>(index)) {
        buttonPatternsLayouts.resize(static_cast<size_t>(index) + 1, nullptr);
        buttonLayoutsMirror.resize(static_cast<size_t>(index) + 1, nullptr);
    }
    buttonPatternsLayouts[static_cast<size_t>(index)] = button;
    buttonLayoutsMirror[static_cast<size_t>(index)] = mirror;
    partButtonsCount = static_cast<int32_t>(buttonPatternsLayouts.size());
    cbxPartsList->addItem(entry);
    if (index >= 1)
        tbtnNFClient->setEnabled(true);
}

void TfrmNestingTable::PartButtonClick(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= partsContoursList.size())
        return;
    CurrIndex = index;
    cbxPartsList->setCurrentIndex(index);
    lblPartNo->setText(QString::number(index + 1));
    NadjiSredisteRotacije(*this, partsContoursList, index);
    NadjiSredisteRotacijeKERF(*this, PartsContoursListKERF_CHECK, index);
    const int copies = KalkulirajBrojItema(*this, false, cbxPartsList->currentText().toStdString(), "SELECTED", index);
    lblStatusItemCount->setText(QString::number(copies));
    CurrFunction = "Move";
    // Browsing with the geometry check on scans each part shown.
    if (selectedPartsList.empty() && settingsMirror && settingsMirror->chckPartsGeometryCheck && !buttonDoubleClick)
        CurrFunction = kScanningPartGeometry;
    RefreshView();
    // Keep the focused button in the box's view: scrolled to when it lies right of the
    // window's width, back to the start when it lies left of the scrolled position.
    if (static_cast<size_t>(index) < buttonPatternsLayouts.size() && buttonPatternsLayouts[static_cast<size_t>(index)]) {
        QScrollBar* bar = ScrollBoxCommands->horizontalScrollBar();
        const int left = buttonPatternsLayouts[static_cast<size_t>(index)]->x();
        if (left > width())
            bar->setValue(left);
        else if (left < bar->value())
            bar->setValue(0);
    }
}

int TfrmNestingTable::PreviousButtonRight(int index) const
{
    for (int i = index - 1; i >= 0; --i)
        if (static_cast<size_t>(i) < buttonPatternsLayouts.size() && buttonPatternsLayouts[static_cast<size_t>(i)]) {
            const QRect r = buttonPatternsLayouts[static_cast<size_t>(i)]->geometry();
            return r.x() + r.width();
        }
    return 0;
}

void TfrmNestingTable::btnNextClick()
{
    const int n = static_cast<int>(partsContoursList.size());
    if (n > 0)
        PartButtonClick((CurrIndex + 1 + n) % n);
}

void TfrmNestingTable::btnPrevClick()
{
    const int n = static_cast<int>(partsContoursList.size());
    if (n > 0)
        PartButtonClick(((CurrIndex < 0 ? 0 : CurrIndex) - 1 + n) % n);
}

// ------------------------------------------------------------------------- the open command

void TfrmNestingTable::tbtnFileClick()
{
    // 1.
    lastRepaintCounter = 0;
    LastRepaintAfterNesting->stop();
    show3DViewer = true;
    // 2.
    for (TVltThread* t : {BMDThread1, BMDThread2, BMDThread3})
        if ((t && t->Running()) || ASomeDLLStillRuning) {
            reporter->Show(TMsgKind::Information, std::string(), kNestingInProgressText);
            return;
        }
    TPartLibrary& library = PartLibrary();
    bool filesChosen = false;
    int selectedCount = 0;
    const auto restoreCursor = [] {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    };
    try {
        // 3.
        const int sheet = cbxTableDimensions->currentIndex();
        IsIrregularSheetNesting = sheet >= 0 && static_cast<size_t>(sheet) < sheetRows.size()
                                  && sheetRows[static_cast<size_t>(sheet)].code.toUpper().contains(QStringLiteral("IRREGULAR"));
        // 4. Run state.
        alreadyPainted = false;
        AllThreadsClosed = false;
        multiPartDXF = false;
        onPaintCounter = 0;
        HideAlertInfo_111();
        HideAlertMessage_222();
        connectedSegmentsCounter = 0;
        pnlCommands->setEnabled(false);
        TimerCheckNestingProcess->stop();
        timerRotation->stop();
        TimerEscape->stop();
        CanColorItems = false;
        btnSheetRotation->setEnabled(true);
        rotationButtonTimerCount = allRectangularPartsCount = allStarPartsCount = timerEscapeCounter = 0;
        HALF_NESTING_STARTS = NEST_REMAIN = NEST_REMAIN_FILL_GAPS = anyLeadinDrawnSaveCheck = false;
        if (settingsMirror)
            settingsMirror->edKerfWidth = 0.0;
        partsContoursListToolPathsKerf.clear();
        // 5. The library frees its previous load at once, so no pause is needed.
        library.FreePartsContoursList();
        partsContoursListDLL.clear();
        loadingItemsDraw = 0;
        exportFormat = 2;
        // 6.
        if (IsBeamLayoutNestingType && !IsIrregularSheetNesting && settingsMirror) {
            if (settingsMirror->chckSawBladePlasmaCutting) {
                if (settingsMirror->edFlangeOuterRadius == 0.0)
                    reporter->Message("Edge radius is 0!");
                if (settingsMirror->edWebRadius == 0.0)
                    reporter->Message("Web radius is 0!");
            }
            if (settingsMirror->edBeamWidth == 0.0)
                reporter->Message("Beam width is 0!");
            if (settingsMirror->edBeamHeight == 0.0)
                reporter->Message("Beam height is 0!");
        }
        // 7.
        if (!(sheetWidth > 0.0)) {
            reporter->Show(TMsgKind::Warning, std::string(), "Sheet width has to be > 0!");
            pnlCommands->setEnabled(true);
            return;
        }
        // 8.
        cbxPartsList->setUpdatesEnabled(false);
        ARC_POINTS_DISTANCE = GetCirclePointsDistanceParameter();
        library.SetGeometryLoadingParameters(ARC_POINTS_DISTANCE, MAX_TOLERANCE, DXF_MARKERS_LAYER, DXF_STRIPS_LAYER);
        CurrFunction = "Move";
        // 9.
        const QStringList paths = openDrawingFilesDialog(this, QStringLiteral("Open drawing files"), openDialogFolder_,
                                                         QStringLiteral("Drawing files (*.dxf *.nc1 *.nc)"));
        filesChosen = !paths.isEmpty();
        selectedCount = static_cast<int>(paths.size());
        TOpenOutcome outcome;
        if (filesChosen) {
            // 10 to 19.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            openDialogFolder_ = QFileInfo(paths.last()).absolutePath();
            std::vector<std::string> files;
            for (const QString& p : paths)
                files.push_back(QFile::encodeName(p).toStdString());
            TOpenOptions options;
            if (settingsMirror) {
                options.profilesMode = settingsMirror->chkOnlyProfileNesting;
                options.sheetProfileType = settingsMirror->sdBeamSheetDimensionsPROFILE_TYPE;
                options.inverseParts = settingsMirror->chbxInverseItem;
            }
            TOpenHooks hooks;
            hooks.partAdded = [this](int index, const std::string& entry) {
                AddItemButton(index, QString::fromStdString(entry));
            };
            hooks.showLoadingAlert = [this](const std::string& text) {
                ShowAlertInfo_LoadingParts(text);
                RepaintView();
            };
            hooks.resetSession = [this] { ResetNestingSession(); };
            pnlCommands->setEnabled(false);
            cbxPartsList->setEnabled(false);
            outcome = LoadPartFiles(*this, library, files, options, hooks);
            pnlCommands->setEnabled(true);
            cbxPartsList->setEnabled(true);
            cbxPartsList->setUpdatesEnabled(true);
            if (outcome.status == TOpenOutcome::Status::FileRefused
                || outcome.status == TOpenOutcome::Status::DxfRefused) {
                CurrFunction = "Select";
                restoreCursor();
                return;
            }
            if (outcome.status == TOpenOutcome::Status::NoPartSet)
                resetOpenDialog();
            if (outcome.status == TOpenOutcome::Status::Failed) {
                // The load was taken back: so are the buttons and list entries of its parts.
                const size_t kept = partsContoursList.size();
                for (auto* list : {&buttonPatternsLayouts, &buttonLayoutsMirror}) {
                    for (size_t i = kept; i < list->size(); ++i)
                        delete (*list)[i];
                    if (list->size() > kept)
                        list->resize(kept);
                }
                partButtonsCount = static_cast<int32_t>(buttonPatternsLayouts.size());
                while (cbxPartsList->count() > static_cast<int>(kept))
                    cbxPartsList->removeItem(cbxPartsList->count() - 1);
            }
        }
        cbxPartsList->setUpdatesEnabled(true);
        // 22. Mirror reset after strips or a tube layout.
        if (MirrorResetAfterLoad(*this, outcome)) {
            if (settingsMirror)
                settingsMirror->chbxInverseItem = false;
            reflectionPatternIndex.fill(false);
            for (QPushButton* b : buttonLayoutsMirror)
                if (b) {
                    QFont f = b->font();
                    f.setBold(false);
                    b->setFont(f);
                    b->setText(QStringLiteral("□"));
                }
        }
        // 23.
        if (!outcome.stripsLoaded && UpperText(NESTING_TYPE) != "PROFILES" && settingsMirror
            && !settingsMirror->chbxInverseItem)
            reporter->Message(kInverseHintText);
        // 24, 25, 29.
        FinishOpenCommand(*this, library);
        if (AllLoadedPartsCount > 0)
            lblCourruptedGeometry->setText(
                QString::fromStdString(CorruptedGeometryCaption(geometryCorruptedParts, AllLoadedPartsCount)));
        lblStatusItemCount->clear();
        // 26, 27.
        tbtnNFClient->setEnabled(AllLoadedPartsCount > 0);
        tableDimensionsItemIndex = cbxTableDimensions->currentIndex();
        numberOfTables = 0;
        currTableID = 0;
        // 28.
        if (UpperText(NESTING_TYPE) == "PROFILES") {
            btnExportDXF->setVisible(true);
            btnExportDXF->setFixedWidth(saveButtonFullWidth / 2);
            btnExportGCode->setVisible(true);
            btnExportGCode->setFixedWidth(saveButtonFullWidth / 2);
        } else {
            btnExportDXF->setVisible(true);
            if (saveButtonFullWidth > 0)
                btnExportDXF->setFixedWidth(saveButtonFullWidth);
            btnExportGCode->setVisible(false);
        }
        // 30.
        if (AllLoadedPartsCount > 0 && filesChosen) {
            if (settingsMirror) {
                const bool imperial = MeasurementSystem == "IMPERIAL";
                MaterialThickiness = settingsMirror->edMaterialThickness * (imperial ? 25.4 : 1.0);
                MaterialDensity = settingsMirror->edMaterialDensity * (imperial ? 16.018463 : 1.0);
            }
            int64_t points = 0;
            for (const auto& part : partsContoursList)
                for (const auto& c : part)
                    if (c)
                        points += c->Count();
            allItemsPointsCount = static_cast<int32_t>(std::min<int64_t>(points, INT32_MAX));
            lblPartsPointsCount->setText(QString::number(allItemsPointsCount));
            // New parts start without a tool-path kerf: the kerf window asks again from 0.
            if (partTools && partTools->frmToolPathsKerf)
                partTools->frmToolPathsKerf->SetKerfWidth(0.0);
            if (UpperText(NESTING_TYPE) != "PROFILES" && settingsMirror && settingsMirror->chbxEnableColor
                && allItemsPointsCount > kColourPointLimit) {
                if (frmSettings)
                    frmSettings->DisableSettingsColor();
                else
                    settingsMirror->chbxEnableColor = false;
            }
            CurrFunction = "Loading items";
            HideAlertInfo_LoadingParts();
            TimerAfterLoadDXF->start();
            showPartsPanel(true);
        }
        // 31.
        if (!filesChosen) {
            HideAlertInfo_LoadingParts();
            HideAlertMessage_222();
        }
        HideAlertMessage_222();
        HideAlertInfo_111();
        restoreCursor();
        // 32.
        if (filesChosen && partsContoursList.empty() && selectedCount > 1) {
            reporter->Show(TMsgKind::Warning, std::string(), kSeveralFilesNoPartText);
            ResetNestingSession();
            resetOpenDialog();
        }
        // 33, 34.
        pnlPatterns->setFixedHeight(kPartsPanelHeight);
        pnlCommands->setFixedHeight(PartsPanelHeight(AllLoadedPartsCount));
        if (CurrFunction != "Loading items")
            CurrFunction = "Select";
        CurrIndex = -1;
        tbtnSelect->click();
        if (TimerAfterLoadDXF->isActive())
            CurrFunction = "Loading items";
    } catch (const std::exception& e) {
        DebugOutput(std::string("Open command: ") + e.what());
        reporter->Show(TMsgKind::Warning, std::string(), kLoadErrorText);
        ResetNestingSession();
        resetOpenDialog();
        restoreCursor();
    }
    // 35.
    pnlCommands->setEnabled(true);
    for (int i = 0; i < AllLoadedPartsCount && static_cast<size_t>(i) < buttonPatternsLayouts.size(); ++i) {
        if (buttonPatternsLayouts[static_cast<size_t>(i)])
            buttonPatternsLayouts[static_cast<size_t>(i)]->setEnabled(true);
        if (buttonLayoutsMirror[static_cast<size_t>(i)])
            buttonLayoutsMirror[static_cast<size_t>(i)]->setEnabled(true);
    }
    if (AllLoadedPartsCount > 0)
        tlbProfileViewer3D->setProperty("ImageIndex", 13);
    TimerAfterFileOpen->start();
}

// ------------------------------------------------------------------------- part preparation

TPreparePartsHooks TfrmNestingTable::PreparePartsHooks()
{
    TPreparePartsHooks h;
    h.clearAllColorTriangles = [this] { ClearAllColorTriangles(); };
    h.colourOptionOn = [this] { return settingsMirror && settingsMirror->chbxEnableColor; };
    h.setColourOption = [this](bool on) {
        if (settingsMirror)
            settingsMirror->chbxEnableColor = on;
    };
    h.startColourTimer = [this] { OnGuiThread(this, [this] { TimerSetPartsColor->start(); }); };
    h.busyCursor = [this](bool busy) {
        OnGuiThread(this, [busy] {
            if (busy)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            else if (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
        });
    };
    h.setPartsListIndex = [this](int i) { OnGuiThread(this, [this, i] { cbxPartsList->setCurrentIndex(i); }); };
    h.partsListText = [this] {
        std::string text;
        OnGuiThread(this, [this, &text] { text = cbxPartsList->currentText().toStdString(); });
        return text;
    };
    h.showReducedPointCount = [this](int n) {
        OnGuiThread(this, [this, n] {
            lblPointsCountREDUCED->setText(QString::number(n));
            lblPointsCountREDUCED->repaint();
        });
    };
    h.hideLoadingAlert = [this] { HideAlertInfo_LoadingParts(); };
    return h;
}

void TfrmNestingTable::PreparePartsOnWorker(bool rebuildAll, bool dropKerfCheck, bool arrangeUnplaced)
{
    TRecordingReporter deferred;
    TPreparePartsHooks h;
    h.reporter = &deferred;
    const auto post = [this](auto f) { QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection); };
    h.clearAllColorTriangles = [this] { ClearAllColorTriangles(); };
    h.colourOptionOn = [this] { return settingsMirror && settingsMirror->chbxEnableColor; };
    h.setColourOption = [this](bool on) {
        if (settingsMirror)
            settingsMirror->chbxEnableColor = on;
    };
    h.startColourTimer = [this, post] { post([this] { TimerSetPartsColor->start(); }); };
    h.busyCursor = [post](bool busy) {
        post([busy] {
            if (busy)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            else if (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
        });
    };
    h.setPartsListIndex = [this, post](int i) { post([this, i] { cbxPartsList->setCurrentIndex(i); }); };
    // The list's texts are mirrored in the session; after selecting entry 0 its text is entry 0.
    h.partsListText = [this] {
        const auto& texts = static_cast<TNestingSession&>(*this).cbxPartsList;
        return texts.empty() ? std::string() : texts.front();
    };
    h.showReducedPointCount = [this, post](int n) {
        post([this, n] { lblPointsCountREDUCED->setText(QString::number(n)); });
    };
    h.hideLoadingAlert = [this] { HideAlertInfo_LoadingParts(); };
    try {
        std::lock_guard<std::mutex> lock(view_->PaintLock());
        PrepareParts(*this, rebuildAll, dropKerfCheck, arrangeUnplaced, NESTING_TYPE, h);
    } catch (const std::exception& e) {
        DebugOutput(std::string("Part preparation after nesting: ") + e.what());
    } catch (...) {
        DebugOutput("Part preparation after nesting: unknown failure");
    }
    for (const TRecordedMessage& m : deferred.Messages())
        post([this, m] { reporter->Show(m.kind, m.caption, m.text, m.buttons); });
    post([this] { RefreshView(); });
}

void TfrmNestingTable::PreparePartsAfterNesting()
{
    const bool full = PartsContoursListKERF_CHECK.empty() && allItemsPointsCount <= 100000;
    PreparePartsOnWorker(full, full, true);
}

void TfrmNestingTable::TimerAfterLoadDXFTimer()
{
    // 1, 2.
    TimerAfterLoadDXF->stop();
    tbtnNFClient->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setUpdatesEnabled(false);
    bool prepared = false;
    try {
        // 3.
        PrepareParts(*this, true, false, true, NESTING_TYPE, PreparePartsHooks());
        prepared = true;
        setCursor(Qt::SizeAllCursor);
    } catch (const std::exception& e) {
        // 4.
        reporter->Error("Veltrop", "Part preparation failed:\r\n" + ExceptionClassName(e) + ": " + e.what());
    }
    // 5.
    setUpdatesEnabled(true);
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    tbtnNFClient->setEnabled(prepared && !partsContoursList.empty());
    RefreshView();
}

// ------------------------------------------------------------------------- settings and sheet

void TfrmNestingTable::settingsReadBackParts(double previousItemsDistance)
{
    if (settingsMirror) {
        enablePartsColor = settingsMirror->chbxEnableColor;
        TURBO_Boosted_CPU = settingsMirror->chckTurboBoostedCPU;
        imgCPUTurboBooster->setVisible(TURBO_Boosted_CPU);
    }
    // Every part's mirror state and mirror button follow "Enable inverse parts".
    reflectionPatternIndex.fill(canItemsInverse);
    for (QPushButton* b : buttonLayoutsMirror)
        if (b) {
            QFont f = b->font();
            f.setBold(canItemsInverse);
            b->setFont(f);
            b->setText(canItemsInverse ? QStringLiteral("⌨") : QStringLiteral("□"));
        }
    if (EXCLUDE_SUBITEMS >= 0 && EXCLUDE_SUBITEMS < cbxExcludeSubitems->count())
        cbxExcludeSubitems->setCurrentIndex(EXCLUDE_SUBITEMS);
    // A new part distance (or one that is not a number) needs new kerf-check contours.
    if (!(itemsDistance == previousItemsDistance)) {
        try {
            PrepareParts(*this, true, true, true, NESTING_TYPE, PreparePartsHooks());
        } catch (const std::exception& e) {
            DebugOutput(std::string("Part preparation after the settings: ") + e.what());
        }
    }
}

void TfrmNestingTable::prepareAfterSheetChange(double previousWidth, double previousHeight)
{
    // Another sheet stages the unplaced parts beside it again; the same sheet chosen again
    // (the settings command re-selects it) changes nothing.
    if (sheetWidth == previousWidth && sheetHeight == previousHeight)
        return;
    try {
        PrepareParts(*this, true, false, true, NESTING_TYPE, PreparePartsHooks());
    } catch (const std::exception& e) {
        DebugOutput(std::string("Part preparation after the sheet choice: ") + e.what());
    }
}

// ------------------------------------------------------------------------- timers

void TfrmNestingTable::timerAfterResizeTimer()
{
    timerAfterResize->stop();
    const int h = PartsPanelHeight(AllLoadedPartsCount);
    pnlPatterns->setFixedHeight(kPartsPanelHeight);
    pnlCommands->setFixedHeight(h);
    if (!FDuplicateInProgress)
        RefreshView();
}

void TfrmNestingTable::TimerButtonsTimer()
{
    if (navigationArrow == 1)
        btnNextClick();
    else
        btnPrevClick();
    if (!TimerSpeedUp->isActive() && TimerButtons->interval() != 25)
        TimerSpeedUp->start();
}

void TfrmNestingTable::TimerSpeedUpTimer()
{
    TimerButtons->setInterval(25);
    TimerSpeedUp->stop();
}

void TfrmNestingTable::TimerCheckNestingProcessTimer()
{
    bool running = ASomeDLLStillRuning;
    for (TVltThread* t : {BMDThread1, BMDThread2, BMDThread3})
        running = running || (t && t->Running());
    if (running && !TimerSheetRotationBlink->isActive()) {
        CurrFunction = "Processing items";
        setCursor(Qt::WaitCursor);
    } else if (TimerSheetRotationBlink->isActive()) {
        ShowAlertMessage_222("  Nesting is still in progress, wait until is finished...");
    }
    if (!running) {
        CurrFunction = "Select";
        ShowAlertMessage_222(std::string());
        TimerCheckNestingProcess->stop();
        unsetCursor();
    }
}

void TfrmNestingTable::TimerEscapeTimer()
{
    setCursor(Qt::WaitCursor);
    ++timerEscapeCounter;
    if (timerEscapeCounter >= 2) {
        TimerEscape->stop();
        timerEscapeCounter = 0;
        tbtnNFClient->setEnabled(true);
        setCursor(Qt::SizeAllCursor);
        CurrFunction = "Select";
        if (loadingItemsDraw == 2 || loadingItemsDraw == 3)
            RefreshView();
    }
    rectangleSelectedParts_REMAIN = 0;
}

void TfrmNestingTable::TimerSheetRotationBlinkTimer()
{
    ++rotationButtonTimerCount;
    TimerSheetRotationBlink->stop();
    btnSheetRotation->setEnabled(true);
    CurrFunction = "Select";
    if (!TimerEscape->isActive()) {
        for (QWidget* w : std::initializer_list<QWidget*>{cbxTableDimensions, cbxPartsList, cbxNestingType,
                                                          cbxEndingPointsTolerance, cbxExcludeSubitems})
            w->setEnabled(true);
        if (QWidget* focus = focusWidget())
            focus->clearFocus();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LastRepaintAfterNesting->setInterval(200);
    LastRepaintAfterNesting->start();
    rotationButtonTimerCount = 0;
}

void TfrmNestingTable::TimerNestingTimeTimer()
{
    endTime = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    lblNestingStatus->setText(NestingTimeText(endTime - startTime));
    lblNestingStatus->repaint();
}

void TfrmNestingTable::TimerSetPartsColorTimer()
{
    TimerSetPartsColor->stop();
    // A failure leaves the parts drawn unfilled.
    try {
        BuildCutOrderIndex(*this);
        CanColorItems = enablePartsColor;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FillNestedPartsWithColor(*this);
        QApplication::restoreOverrideCursor();
        RefreshView();
    } catch (const std::exception& e) {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        DebugOutput(std::string("Part colours: ") + e.what());
    }
}

void TfrmNestingTable::timerRotationTimer()
{
    // Without a focused part the tick turns the current scrap sheet.
    if (CurrIndex < 0) {
        if (RotateScrapSheet(*this, scrapSheetNFCurrIndex))
            FormPaint();
        return;
    }
    const bool shift = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    PatternRotationCIRCLE(*this, partsContoursList, centerPartsRotation, PartsContoursListKERF_CHECK,
                          centerPartsRotationKERF, vertexPartsList, CurrIndex, RotationCircleCenterX,
                          RotationCircleCenterY, true, true, shift);
}

void TfrmNestingTable::LastRepaintAfterNestingTimer()
{
    LastRepaintAfterNesting->stop();
    alreadyPainted = false;
    // The run is over: the view shows the session's layout again, not the engine's picture.
    if (view_)
        view_->PublishProgress(nullptr);
    RefreshView();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    LastClickOnWindow->start();
}

void TfrmNestingTable::LastClickOnWindowTimer()
{
    LastClickOnWindow->stop();
    RefreshView();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void CuttingPreviewSlideStep(TCuttingPreviewSlide& s)
{
    const int rest = static_cast<int>(std::nearbyint(s.buttonWidth / 1.5));
    if (s.opening) {
        s.popupWidth += 15;
        s.panelLeft = s.windowWidth - 30 - s.popupWidth;
        s.blockPaint = false;
        if (s.windowWidth - s.panelWidth >= s.panelLeft) {
            s.finished = true;
            s.popupWidth = 0;
        }
    } else {
        s.popupWidth -= 25;
        s.panelLeft = s.windowWidth - s.panelWidth - s.popupWidth;
        s.blockPaint = true;
        if (s.panelLeft > s.windowWidth - 40) {
            s.finished = true;
            s.panelLeft = s.windowWidth - rest;
            s.popupWidth = 0;
            s.blockPaint = false;
        }
    }
    if (s.windowWidth - s.panelLeft < 50)
        s.panelLeft = s.windowWidth - rest;
}

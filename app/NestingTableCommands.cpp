// The main window's small commands: the help pictures and pages, the feedback and
// duplicate-type windows, the two utilisation reports, the arc point distance and its
// reader, deleting the focused part and the irregular sheet, the window's click, and the
// drawings dropped on the window. Each is thin: read the window, call the operation, show
// the result.
#include "app/HelpDocuments.h"
#include "app/NestingTable.h"
#include "app/PartToolsActions.h"
#include "app/UtilisationWindows.h"
#include "platform/DebugOutput.h"
#include "platform/MessageReporter.h"
#include "settings/SettingsStore.h"
#include "settings/dialogs/SmallDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <exception>
#include <utility>

namespace {

// The pictures the help entries of the menus open (our pages stand in for them, see
// app/HelpDocuments.h).
constexpr const char* DeleteSelectedPartsHelp = "DeleteOnlySelectedParts.png";
constexpr const char* CutLargePartsHelp = "HowTo-Cut-Trim-LargeParts.png";
constexpr const char* IrregularSheetHelp = "IrregularSheetNesting.png";
constexpr const char* DragAndDropHelp = "DragAndDropParts.png";
// Our own page on preparing drawings, opened while no web page is configured.
constexpr const char* PrepareDrawingsHelp = "PrepareDrawings.html";

// A deployment setting of a web address: the environment variable, else the default.
QString ConfiguredAddress(const char* variable, const QString& fallback)
{
    const QString v = qEnvironmentVariable(variable).trimmed();
    return v.isEmpty() ? fallback : v;
}

// The file types the open command reads, by name.
bool IsDrawingFileName(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("dxf") || suffix == QLatin1String("nc1") || suffix == QLatin1String("nc");
}

} // namespace

void TfrmNestingTable::buildCommandControls()
{
    const auto onAction = [this](const char* name, void (TfrmNestingTable::*slot)()) {
        if (auto* action = findChild<QAction*>(QLatin1String(name)))
            connect(action, &QAction::triggered, this, slot, Qt::UniqueConnection);
    };
    onAction("Howtodeleteselectedparts1", &TfrmNestingTable::Howtodeleteselectedparts1Click);
    onAction("miHowToCutLargeParts", &TfrmNestingTable::miHowToCutLargePartsClick);
    onAction("miIrregularsheetnesting", &TfrmNestingTable::miIrregularsheetnestingClick);
    onAction("Draganddropparts1", &TfrmNestingTable::Draganddropparts1Click);
    onAction("HowtopreparedxfforNestingandCAMCNC1", &TfrmNestingTable::HowtopreparedxfforNestingandCAMCNC1Click);
    onAction("DraftSight1", &TfrmNestingTable::DraftSight1Click);
    onAction("miFeedback", &TfrmNestingTable::miFeedbackClick);
    onAction("miDuplicateMode", &TfrmNestingTable::miDuplicateModeClick);
    onAction("sbmNestingarea", &TfrmNestingTable::sbmNestingareaClick);
    onAction("sbmTotalSheet", &TfrmNestingTable::sbmTotalSheetClick);
    onAction("miArcCirclepointsdistance", &TfrmNestingTable::miArcCirclepointsdistanceClick);
    onAction("miDeleteFocusedPart", &TfrmNestingTable::miDeleteFocusedPartClick);
    onAction("miDeleteirregularsheet", &TfrmNestingTable::miDeleteirregularsheetClick);
    prepareDrawingsAddress = ConfiguredAddress("VELTROP_DXF_HELP_URL", QString());
    cadDownloadAddress = ConfiguredAddress("VELTROP_CAD_DOWNLOAD_URL", QStringLiteral("https://www.draftsight.com"));
    // The children (the view above all) take no drops, so a drop anywhere reaches the window.
    setAcceptDrops(true);
}

// ------------------------------------------------------------------------- help

void TfrmNestingTable::Howtodeleteselectedparts1Click()
{
    OpenHelpDocument(QString::fromLatin1(DeleteSelectedPartsHelp), this, reporter);
}

void TfrmNestingTable::miHowToCutLargePartsClick()
{
    OpenHelpDocument(QString::fromLatin1(CutLargePartsHelp), this, reporter);
}

void TfrmNestingTable::miIrregularsheetnestingClick()
{
    OpenHelpDocument(QString::fromLatin1(IrregularSheetHelp), this, reporter);
}

void TfrmNestingTable::Draganddropparts1Click()
{
    OpenHelpDocument(QString::fromLatin1(DragAndDropHelp), this, reporter);
}

void TfrmNestingTable::HowtopreparedxfforNestingandCAMCNC1Click()
{
    if (prepareDrawingsAddress.isEmpty())
        OpenHelpDocument(QString::fromLatin1(PrepareDrawingsHelp), this, reporter);
    else
        OpenHelpWebPage(prepareDrawingsAddress, this, reporter);
}

void TfrmNestingTable::DraftSight1Click() { OpenHelpWebPage(cadDownloadAddress, this, reporter); }

// ------------------------------------------------------------------------- small windows

void TfrmNestingTable::miFeedbackClick()
{
    if (partTools && partTools->frmFeedback)
        partTools->frmFeedback->show();
}

void TfrmNestingTable::miDuplicateModeClick()
{
    if (partTools && partTools->frmDuplicateType)
        partTools->frmDuplicateType->show();
}

void TfrmNestingTable::sbmNestingareaClick()
{
    frmUtilisationReport->show();
    ShowAreaReport("NESTING AREA", true);
}

void TfrmNestingTable::sbmTotalSheetClick()
{
    frmUtilisationReport->show();
    ShowAreaReport("SHEET AREA", true);
}

// ------------------------------------------------------------------------- arc point distance

double TfrmNestingTable::GetCirclePointsDistanceParameter()
{
    // Without a database the session's value stands.
    double d = ARC_POINTS_DISTANCE;
    if (database_ && database_->IsOpen()) {
        try {
            const double stored = database_->Store().ReadDecimal("ARC_POINTS_DISTANCE");
            if (MeasurementSystem == "METRIC")
                d = stored;
            else if (MeasurementSystem == "IMPERIAL")
                d = stored * kMillimetresPerInch;
            else
                d = 0.0;
        } catch (const std::exception& e) {
            DebugOutput(std::string("Arc points distance: ") + e.what());
        }
    }
    return (std::isfinite(d) && d != 0.0) ? d : 0.1;
}

void TfrmNestingTable::miArcCirclepointsdistanceClick()
{
    const bool imperial = MeasurementSystem == "IMPERIAL";
    const double unit = imperial ? kMillimetresPerInch : 1.0;
    // The stored value (kept in the user's unit), else the session's.
    double shown = ARC_POINTS_DISTANCE / unit;
    if (database_ && database_->IsOpen()) {
        try {
            if (const auto row = database_->Store().ReadRow("ARC_POINTS_DISTANCE"); row && row->decimal)
                shown = *row->decimal;
        } catch (const std::exception& e) {
            DebugOutput(std::string("Arc points distance: ") + e.what());
        }
    }
    // A fresh window every time, freed when the command ends.
    TfrmPointsDistanceLoadingDXF dialog(*reporter, this);
    dialog.setObjectName(QStringLiteral("frmPointsDistanceLoadingDXF"));
    dialog.label->setText(imperial ? QStringLiteral("Points distance (inches)") : QStringLiteral("Points distance (mm)"));
    dialog.edit->setText(QString::number(shown, 'g', QLocale::FloatingPointShortest));
    // Cancel leaves the distance and the stored value as they were.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const double typed = dialog.value;
    try {
        if (database_ && database_->IsOpen())
            database_->Store().WriteKey("ARC_POINTS_DISTANCE", typed);
        ARC_POINTS_DISTANCE = typed * unit;
    } catch (const std::exception& e) {
        reporter->Message(e.what());
    }
}

// ------------------------------------------------------------------------- deletions

void TfrmNestingTable::miDeleteFocusedPartClick()
{
    // No focused part, or no part at all: nothing changes.
    if (CurrIndex < 0 || CurrIndex >= AllLoadedPartsCount)
        return;
    const int undoEntries = undoCounterIndex;
    if (!DeleteFocusedPart(*this, PartButtonsHost(), DeletionHost()))
        return;
    if (miUndo && undoCounterIndex > undoEntries)
        miUndo->setEnabled(true);
    updateAreaFigures();
}

void TfrmNestingTable::miDeleteirregularsheetClick()
{
    // Without an irregular sheet nothing changes.
    if (irregularSheetOriginal.empty() && irregularSheet.empty() && irregularAdjustmentPoints.empty()
        && !IrregularSheetCreated)
        return;
    irregularSheetOriginal.clear();
    irregularSheet.clear();
    irregularAdjustmentPoints.clear();
    irregularSheetOriginal.shrink_to_fit();
    irregularSheet.shrink_to_fit();
    irregularAdjustmentPoints.shrink_to_fit();
    const int sheet = cbxTableDimensions->currentIndex();
    IsIrregularSheetNesting = !sheetListFromProfileLayouts && sheet >= 0 && sheet < static_cast<int>(sheetRows.size())
                              && sheetRows[static_cast<size_t>(sheet)].code.toUpper().contains(QStringLiteral("IRREGULAR"));
    IrregularSheetCreated = false;
    FormPaint();
}

// ------------------------------------------------------------------------- window events

void TfrmNestingTable::FormClick()
{
    duplicateMode = false;
    mouseWheelActive = false;
    buttonDoubleClick = false;
    timerRotation->stop();
    TimerAfterFileOpen->stop();
    if (CurrIndex < 0)
        lboxFocusedParts->setVisible(false);
    loadingItemsDraw = 3;
    checkOverlapedScrapSheet = true;
    for (QWidget* w : std::initializer_list<QWidget*>{cbxPartsList, cbxNestingType, cbxEndingPointsTolerance, cbxExcludeSubitems})
        w->setEnabled(true);
    FormPaint();
}

void TfrmNestingTable::FormDragDrop(const QStringList& paths)
{
    QStringList drawings;
    for (const QString& p : paths)
        if (QFileInfo(p).isFile() && IsDrawingFileName(p))
            drawings << QFileInfo(p).absoluteFilePath();
    if (drawings.isEmpty()) {
        if (!paths.isEmpty())
            reporter->Show(TMsgKind::Warning, std::string(),
                           "Only drawing files (.dxf, .nc1, .nc) can be opened by dropping them on the window.");
        return;
    }
    // The drop returns first (its source waits for it); the open command runs next.
    QTimer::singleShot(0, this, [this, drawings] { openDroppedDrawings(drawings); });
}

void TfrmNestingTable::openDroppedDrawings(const QStringList& drawings)
{
    // The open command itself, with the dropped files as the dialog's answer.
    auto dialog = std::move(openDrawingFilesDialog);
    openDrawingFilesDialog = [drawings](QWidget*, const QString&, const QString&, const QString&) { return drawings; };
    struct TRestore {
        TfrmNestingTable& w;
        decltype(openDrawingFilesDialog)& saved;
        ~TRestore() { w.openDrawingFilesDialog = std::move(saved); }
    } restore{*this, dialog};
    tbtnFileClick();
}

void TfrmNestingTable::dragEnterEvent(QDragEnterEvent* e)
{
    // The window takes whatever is dragged over it; the drop sorts it out.
    e->acceptProposedAction();
}

void TfrmNestingTable::dragMoveEvent(QDragMoveEvent* e) { e->acceptProposedAction(); }

void TfrmNestingTable::dropEvent(QDropEvent* e)
{
    QStringList paths;
    if (const QMimeData* data = e->mimeData())
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
    e->acceptProposedAction();
    FormDragDrop(paths);
}

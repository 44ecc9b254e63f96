// The main window's action labels and small commands: the three labels under the tool bar
// that re-run or clean up a nesting, the Autonest drop-down's entries, the list of parts
// under the cursor, the "Length" button, the hover handlers that refresh labels and the
// help menu's documents. Each handler sets what its command reads and calls the command
// (the delete and run commands, the part buttons, the settings dialog); none repeats one.
#include "app/HelpDocuments.h"
#include "app/NestingTable.h"
#include "canvas/LayoutDrawing.h"
#include "canvas/MouseInput.h"
#include "geometry/Containment.h"
#include "geometry/Overlap.h"
#include "platform/PlainText.h"
#include "settings/dialogs/SettingsDialog.h"
#include "view/DrawList.h"

#include <QAction>
#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// The label colours: at rest, pressed, and under the pointer.
constexpr QRgb kLabelResting = 0x004080;        // (0, 64, 128)
constexpr QRgb kLabelPressed = 0x47478F;        // (71, 71, 143)
constexpr QRgb kDeleteLabelHover = 0xFF8040;    // (255, 128, 64)
constexpr QRgb kRenestLabelHover = 0x0063C6;    // (0, 99, 198)

// The help menu's documents of this file: menu item name and document name.
struct THelpMenuDocument {
    const char* objectName;
    const char* documentName;
};
constexpr THelpMenuDocument kChainNesting{"Chainbridgenesting", "ChainNesting.png"};
constexpr THelpMenuDocument kCuttingPreview{"Cuttingpreview1", "CuttingPreview.png"};
constexpr THelpMenuDocument kSheetCamManual{"SheetCAMManual1", "SheetCamTNGManual.pdf"};
constexpr THelpMenuDocument kQuickStart{"Veltrop5stepsrunexport1", "6-Steps-nesting.png"};

void SetLabelColour(QLabel* label, QRgb colour)
{
    if (!label)
        return;
    const QColor c(colour);
    label->setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3);").arg(c.red()).arg(c.green()).arg(c.blue()));
}

// The number of a list entry of the parts under the cursor, minus one; -1 for none or an
// entry that is not a number.
int PartOfEntry(const QListWidgetItem* item)
{
    if (!item)
        return -1;
    bool ok = false;
    const int n = item->text().trimmed().toInt(&ok);
    return ok && n > 0 ? n - 1 : -1;
}

// Turns the widget events of the labels, the list and the panels into the window's
// handlers. A label is clicked when the left button is released over it.
class TActionLabelEvents final : public QObject {
public:
    explicit TActionLabelEvents(TfrmNestingTable& w) : QObject(&w), w_(w) {}

    // The viewports are remembered when the filter is installed: events also reach the
    // filter while the list or the scroll box is being destroyed, when asking them for their
    // viewport is no longer valid.
    QPointer<QObject> listViewport, scrollViewport;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if (watched == &w_) {
            // The tool bar is laid out once the window's geometry is settled.
            if (t == QEvent::Show || t == QEvent::Resize)
                QTimer::singleShot(0, &w_, [w = &w_] { w->PlaceActionsPanel(); });
            return false;
        }
        if (watched == w_.lblDeleteNestedParts || watched == w_.lblRenestRightHalf || watched == w_.lblNestRemnants)
            return label(static_cast<QLabel*>(watched), e);
        if (listViewport && watched == listViewport) {
            if (t == QEvent::MouseButtonPress) {
                const auto* m = static_cast<QMouseEvent*>(e);
                QListWidgetItem* item = w_.lboxFocusedParts->itemAt(m->position().toPoint());
                if (!item)
                    return false;
                w_.lboxFocusedParts->setCurrentItem(item);
                w_.lboxFocusedPartsMouseDown();
                // The list is gone: its own press handling (and click) would act on a hidden list.
                return true;
            }
            if (t == QEvent::MouseMove)
                w_.lboxFocusedPartsMouseMove(static_cast<QMouseEvent*>(e)->position().toPoint());
            return false;
        }
        if (t != QEvent::MouseMove && t != QEvent::Enter)
            return false;
        const QString name = watched->objectName();
        if (watched == w_.lblPartsPointsCount)
            w_.lblPartsPointsCountMouseMove();
        else if (name == QLatin1String("Label15"))
            w_.Label15MouseMove();
        else if (name == QLatin1String("Label2"))
            w_.Label2MouseMove();
        else if (name == QLatin1String("Label8"))
            w_.Label8MouseMove();
        else if (w_.ScrollBoxCommands && (watched == w_.ScrollBoxCommands || (scrollViewport && watched == scrollViewport)))
            w_.ScrollBoxCommandsMouseMove();
        return false;
    }

private:
    bool label(QLabel* l, QEvent* e)
    {
        const bool del = l == w_.lblDeleteNestedParts;
        const bool half = l == w_.lblRenestRightHalf;
        switch (e->type()) {
        case QEvent::Enter:
            del ? w_.lblDeleteNestedPartsMouseEnter() : half ? w_.lblRenestRightHalfMouseEnter() : w_.lblNestRemnantsMouseEnter();
            break;
        case QEvent::Leave:
            del ? w_.lblDeleteNestedPartsMouseLeave() : half ? w_.lblRenestRightHalfMouseLeave() : w_.lblNestRemnantsMouseLeave();
            break;
        case QEvent::MouseButtonRelease: {
            const auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() != Qt::LeftButton || !l->rect().contains(m->position().toPoint()))
                break;
            del ? w_.lblDeleteNestedPartsClick() : half ? w_.lblRenestRightHalfClick() : w_.lblNestRemnantsClick();
            return true;
        }
        default:
            break;
        }
        return false;
    }

    TfrmNestingTable& w_;
};

} // namespace

void TfrmNestingTable::setupActionLabels()
{
    auto* events = new TActionLabelEvents(*this);
    actionLabelEvents_ = events;
    installEventFilter(events);
    for (QLabel* l : {lblDeleteNestedParts, lblRenestRightHalf, lblNestRemnants})
        l->installEventFilter(events);
    // Hover handlers see the pointer moving without a button held.
    std::vector<QWidget*> hovered{lblPartsPointsCount};
    for (const char* name : {"Label15", "Label2", "Label8"})
        if (auto* l = findChild<QLabel*>(QLatin1String(name)))
            hovered.push_back(l);
    if (ScrollBoxCommands) {
        hovered.push_back(ScrollBoxCommands);
        hovered.push_back(ScrollBoxCommands->viewport());
        events->scrollViewport = ScrollBoxCommands->viewport();
    }
    if (lboxFocusedParts) {
        hovered.push_back(lboxFocusedParts->viewport());
        events->listViewport = lboxFocusedParts->viewport();
    }
    for (QWidget* h : hovered) {
        if (!h)
            continue;
        h->setMouseTracking(true);
        h->installEventFilter(events);
    }

    connect(btnLength, &QPushButton::clicked, this, [this] { btnLengthClick(); });
    const auto on = [this](const char* name, void (TfrmNestingTable::*handler)()) {
        if (auto* a = findChild<QAction*>(QLatin1String(name)))
            connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    on(kChainNesting.objectName, &TfrmNestingTable::ChainbridgenestingClick);
    on(kCuttingPreview.objectName, &TfrmNestingTable::Cuttingpreview1Click);
    on(kSheetCamManual.objectName, &TfrmNestingTable::SheetCAMManual1Click);
    on(kQuickStart.objectName, &TfrmNestingTable::Veltrop5stepsrunexport1Click);
    // The sheet-table rotation turns the parts without exchanging the sheet's size (the
    // size follows the table flag, which it inverts once more): a command for the program's
    // own use, hidden from the menu.
    if (auto* a = findChild<QAction*>(QStringLiteral("miSheetTableRotation")))
        a->setVisible(false);
}

// ------------------------------------------------------------------------- action labels

void TfrmNestingTable::lblDeleteNestedPartsClick()
{
    SetLabelColour(lblDeleteNestedParts, kLabelPressed);
    AskAndDeleteNestedParts();
}

void TfrmNestingTable::lblRenestRightHalfClick()
{
    SetLabelColour(lblRenestRightHalf, kLabelPressed);
    Nestrighthalf1Click();
}

void TfrmNestingTable::lblNestRemnantsClick()
{
    SetLabelColour(lblNestRemnants, kLabelPressed);
    NestRemnantsClick();
}

void TfrmNestingTable::lblDeleteNestedPartsMouseEnter()
{
    SetLabelColour(lblDeleteNestedParts, kDeleteLabelHover);
    lblDeleteNestedParts->setCursor(Qt::PointingHandCursor);
}

void TfrmNestingTable::lblRenestRightHalfMouseEnter()
{
    SetLabelColour(lblRenestRightHalf, kRenestLabelHover);
    lblRenestRightHalf->setCursor(Qt::PointingHandCursor);
}

void TfrmNestingTable::lblNestRemnantsMouseEnter()
{
    SetLabelColour(lblNestRemnants, kRenestLabelHover);
    lblNestRemnants->setCursor(Qt::PointingHandCursor);
}

void TfrmNestingTable::lblDeleteNestedPartsMouseLeave() { SetLabelColour(lblDeleteNestedParts, kLabelResting); }
void TfrmNestingTable::lblRenestRightHalfMouseLeave() { SetLabelColour(lblRenestRightHalf, kLabelResting); }
void TfrmNestingTable::lblNestRemnantsMouseLeave() { SetLabelColour(lblNestRemnants, kLabelResting); }

void TfrmNestingTable::ResetActionLabelColors()
{
    for (QLabel* l : {lblDeleteNestedParts, lblRenestRightHalf, lblNestRemnants})
        SetLabelColour(l, kLabelResting);
    if (pnlActions)
        pnlActions->repaint();
}

void TfrmNestingTable::PlaceActionsPanel()
{
    if (!pnlActions || !MainToolBar || !tbtnDeleteAllParts || !pnlParameters)
        return;
    const bool profiles = UpperText(NESTING_TYPE) == "PROFILES";
    lblRenestRightHalf->setVisible(!profiles);
    lblNestRemnants->setVisible(!profiles);
    // The panel is the first row under the tool bar, laid out with the job row below it; its
    // indent puts it under the Delete all button and gives way first when the row is narrow.
    pnlActions->show();
    // New captions (another language) give the panel a new size: its row takes it now.
    if (QLayout* own = pnlActions->layout())
        own->invalidate();
    pnlActions->updateGeometry();
    if (!actionsIndent_ || !pnlParameters->layout())
        return;
    const int margin = pnlParameters->layout()->contentsMargins().left();
    const int left = tbtnDeleteAllParts->mapTo(this, QPoint(0, 0)).x() - pnlParameters->mapTo(this, QPoint(0, 0)).x() - margin;
    if (actionsIndent_->sizeHint().width() != std::max(0, left)) {
        actionsIndent_->changeSize(std::max(0, left), 0, QSizePolicy::Preferred, QSizePolicy::Minimum);
        pnlParameters->layout()->invalidate();
    }
}

// ------------------------------------------------------------------------- Autonest drop-down

void TfrmNestingTable::Nestrighthalf1Click()
{
    HALF_NESTING_STARTS = true;
    NEST_REMAIN = false;
    NEST_REMAIN_FILL_GAPS = false;
    tbtnNFClient->click();
}

void TfrmNestingTable::NestRemnantsClick()
{
    NEST_REMAIN = true;
    HALF_NESTING_STARTS = false;
    NEST_REMAIN_FILL_GAPS = false;
    tbtnNFClient->click();
}

void TfrmNestingTable::Nestremainsfillthegaps1Click()
{
    NEST_REMAIN_FILL_GAPS = true;
    HALF_NESTING_STARTS = false;
    NEST_REMAIN = true;
    tbtnNFClient->click();
}

void TfrmNestingTable::Stopnestingprocess1Click() { AllThreadsClosed = true; }

// ------------------------------------------------------------------------- sheet length

void TfrmNestingTable::btnLengthClick()
{
    const int remembered = cbxTableDimensions->currentIndex();
    if (UpperText(NESTING_TYPE) == "PROFILES" && frmSettings) {
        settings_.disableFillDimensionsDropbox = false;
        frmSettings->disableFillDimensionsDropbox = false;
        frmSettings->dbgSheetDimensionsListDblClick();
        frmSettings->PopulateDimensionSheet();
    }
    if (remembered >= 0 && remembered < cbxTableDimensions->count())
        cbxTableDimensions->setCurrentIndex(remembered);
    cbxTableDimensions->update();
    cbxTableDimensionsChange();
}

// ------------------------------------------------------------------------- parts under the cursor

void TfrmNestingTable::lboxFocusedPartsMouseDown()
{
    const int p = PartOfEntry(lboxFocusedParts->currentItem());
    if (p < 0)
        return;
    // Focuses the part through its button, hides the list and ends the pick.
    applyMouseResult(CanvasFocusListPick(*this, *mouseState_, p));
    if (CurrIndex != p)
        return;
    cbxPartsList->setCurrentIndex(p);
    cbxPartsList->repaint();
    lblPartNo->setText(QString::number(p + 1));
    CurrAoRI = CheckIfPartRectOverlaped_KERF(*this, partsContoursList, p);
    // A part carrying other parts in its holes stays where it is unless it lies off the sheet.
    leftButtonPressed = outOfSheetPatternIndex[static_cast<size_t>(p)] || CheckIfPartHasSubparts(*this, p).empty();
    leftButtonPressedFocusedParts = true;
}

void TfrmNestingTable::lboxFocusedPartsMouseMove(const QPoint& at)
{
    QListWidgetItem* item = lboxFocusedParts->itemAt(at);
    if (!item)
        return;
    lboxFocusedParts->setCurrentItem(item);
    const int p = PartOfEntry(item);
    const auto& pick = mouseState_->focusList;
    if (p < 0 || std::find(pick.begin(), pick.end(), p) == pick.end())
        return;
    CurrIndex = p;
    PartButtonClick(p);
    cbxPartsList->setCurrentIndex(p);
    lblPartNo->setText(QString::number(p + 1));
}

// ------------------------------------------------------------------------- hover handlers

void TfrmNestingTable::lblPartsPointsCountMouseMove()
{
    // The count is the drawing's: the parts' lists are built as the pass builds them.
    TDrawList discarded;
    const TLayoutBuild b = BuildPatternsLayoutProvjera(*this, CanvasOptionsOf(*this), discarded);
    if (b.reachedParts)
        allItemsPointsCount = static_cast<int32_t>(std::min<int64_t>(b.points, INT32_MAX));
    lblPartsPointsCount->setText(QString::number(allItemsPointsCount.load()));
    FormPaint();
}

void TfrmNestingTable::Label15MouseMove() { lblPartsPointsCountMouseMove(); }

void TfrmNestingTable::Label2MouseMove()
{
    cbxTableDimensions->setEnabled(true);
    unsetCursor();
}

void TfrmNestingTable::Label8MouseMove() { Label2MouseMove(); }

void TfrmNestingTable::ScrollBoxCommandsMouseMove()
{
    unsetCursor();
    if (!TimerSheetRotationBlink->isActive())
        cbxTableDimensions->setEnabled(true);
}

// ------------------------------------------------------------------------- help menu

void TfrmNestingTable::ChainbridgenestingClick()
{
    OpenHelpDocument(QString::fromLatin1(kChainNesting.documentName), this, reporter);
}

void TfrmNestingTable::Cuttingpreview1Click()
{
    OpenHelpDocument(QString::fromLatin1(kCuttingPreview.documentName), this, reporter);
}

void TfrmNestingTable::SheetCAMManual1Click()
{
    OpenHelpDocument(QString::fromLatin1(kSheetCamManual.documentName), this, reporter);
}

void TfrmNestingTable::Veltrop5stepsrunexport1Click()
{
    OpenHelpDocument(QString::fromLatin1(kQuickStart.documentName), this, reporter);
}

// The main window's keyboard and window-layout handlers: the key preview that passes every
// key of the window to the canvas shortcuts before the focused control, the resize and show
// layout, and the placing of the cutting-parameters panel.
#include "app/MainView.h"
#include "app/NestingTable.h"
#include "app/WindowPlacement.h"
#include "canvas/KeyboardInput.h"
#include "canvas/MouseInput.h"
#include "canvas/PartDeletion.h"
#include "canvas/Undo.h"
#include "platform/MessageReporter.h"
#include "platform/PlainText.h"
#include "platform/VltThread.h"
#include "settings/dialogs/SettingsDialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

TCanvasKeyStroke StrokeOf(const QKeyEvent* e)
{
    TCanvasKeyStroke k;
    const int key = e->key();
    k.ctrl = (e->modifiers() & Qt::ControlModifier) != 0 || key == Qt::Key_Control;
    k.alt = (e->modifiers() & Qt::AltModifier) != 0;
    k.shift = (e->modifiers() & Qt::ShiftModifier) != 0;
    if (key >= Qt::Key_1 && key <= Qt::Key_9) {
        k.key = TCanvasKey::Digit;
        k.digit = key - Qt::Key_0;
        return k;
    }
    switch (key) {
    case Qt::Key_Z: k.key = TCanvasKey::Z; break;
    case Qt::Key_Y: k.key = TCanvasKey::Y; break;
    case Qt::Key_C: k.key = TCanvasKey::C; break;
    case Qt::Key_M: k.key = TCanvasKey::M; break;
    case Qt::Key_Up: k.key = TCanvasKey::Up; break;
    case Qt::Key_Down: k.key = TCanvasKey::Down; break;
    case Qt::Key_Left: k.key = TCanvasKey::Left; break;
    case Qt::Key_Right: k.key = TCanvasKey::Right; break;
    case Qt::Key_Delete: k.key = TCanvasKey::Delete; break;
    case Qt::Key_Shift: k.key = TCanvasKey::Shift; break;
    case Qt::Key_Control: k.key = TCanvasKey::Control; break;
    case Qt::Key_F1: k.key = TCanvasKey::F1; break;
    case Qt::Key_Escape: k.key = TCanvasKey::Escape; break;
    default: break;
    }
    return k;
}

// The typed character of a key: Enter as '\r', a Latin-1 letter as itself, else 0. Ctrl with a
// letter types a control character, so Ctrl+C and C never run the same command twice.
char CharOf(const QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return '\r';
    const QString t = e->text();
    if (t.size() != 1 || t.at(0).unicode() > 0x7f)
        return 0;
    return static_cast<char>(t.at(0).unicode());
}

// Whether the layout or one of the layouts it holds lays the widget out.
bool LaysOut(const QLayout* layout, const QWidget* w)
{
    for (int i = 0; layout && i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item && (item->widget() == w || LaysOut(item->layout(), w)))
            return true;
    }
    return false;
}

// A widget placed by hand, not by its parent's layout (a layout would undo the placing).
bool Floating(const QWidget* w)
{
    const QWidget* parent = w ? w->parentWidget() : nullptr;
    return w && (!parent || !LaysOut(parent->layout(), w));
}

void TriggerAction(QObject* owner, const char* name)
{
    if (QAction* a = owner->findChild<QAction*>(QString::fromLatin1(name)))
        a->trigger();
}

// The window's side of the canvas shortcuts. Commands of the window that are not built yet
// stay the default nothing; buttons and menu items are clicked, so whatever handles them runs.
class TWindowCanvasCommands final : public TCanvasCommands {
public:
    explicit TWindowCanvasCommands(TfrmNestingTable& w) : w_(w) {}
    void Undo() override { w_.miUndoClick(); }
    void Redo() override
    {
        const bool done = RedoLastUndo(w_, [this](int p) { return DeleteOnePart(w_, w_.PartButtonsHost(), p); });
        if (!done)
            return;
        if (LivePartCount(w_) == 0) {
            FullReset(w_, w_.PartButtonsHost(), w_.DeletionHost());
            w_.CurrFunction = "Select";
            w_.loadingItemsDraw = 1;
        }
        if (w_.miUndo)
            w_.miUndo->setEnabled(w_.undoCounterIndex > 0);
        w_.ShowFocusedPartCount();
        if (LivePartCount(w_) > 0)
            w_.DrawLayoutWhole();
        else
            w_.FormPaint();
    }
    void PreviousPart() override { w_.btnPrevClick(); }
    void NextPart() override { w_.btnNextClick(); }
    void DeleteFocusedPart() override { TriggerAction(&w_, "miDeleteFocusedPart"); }
    void DuplicatePart() override
    {
        const int before = w_.AllLoadedPartsCount;
        duplicatePart(w_, w_.PartButtonsHost(), w_.DuplicationHost(), w_.centerPartsRotation, w_.canItemsInverse);
        w_.StageNewCopies(before);
        w_.updateAreaFigures();
    }
    void ShowAllParts() override { w_.btnShowAllItems->click(); }
    void LayOutWindow() override { w_.FormResize(); }
    void MoveTool() override { w_.tbtnMoveClick(); }
    void RotateTool() override { w_.tbtnRotate->click(); }
    void InverseTool() override { w_.tbtnInverse->click(); }
    void SelectTool() override { w_.tbtnSelect->click(); }
    void StartNesting() override { w_.tbtnNFClient->click(); }
    void Quantity() override { TriggerAction(&w_, "miQuantity"); }
    void PartAdjustmentOff() override
    {
        w_.partAdjustmentModeComplex = false;
        w_.partAdjustmentModeSimple = false;
        w_.syncAdjustmentMarks();
    }
    void StopRotationTimer() override { w_.timerRotation->stop(); }
    void FocusToView() override
    {
        if (w_.View())
            w_.View()->setFocus(Qt::OtherFocusReason);
    }
    void Repaint() override { w_.FormPaint(); }
    void Warning(const std::string& text) override { w_.reporter->Show(TMsgKind::Warning, std::string(), text); }

private:
    TfrmNestingTable& w_;
};

// Sees every key event of the window before its receiver (and the pointer over the
// command panel). An event is taken at its first receiver: the window's focused control
// (whether or not the window is active), or the window itself. A key the window does not
// consume goes on to the control as usual; the handlers are such that a key that
// propagates back to the window and is seen there again changes nothing more.
class TKeyPreview final : public QObject {
public:
    TKeyPreview(TfrmNestingTable& w) : QObject(&w), w_(w) {}

protected:
    bool eventFilter(QObject* receiver, QEvent* e) override
    {
        if (receiver == w_.pnlCommands && (e->type() == QEvent::Enter || e->type() == QEvent::MouseMove)) {
            w_.pnlCommandsMouseMove();
            return false;
        }
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
            return false;
        auto* widget = qobject_cast<QWidget*>(receiver);
        if (!widget || widget->window() != &w_)
            return false;
        if (widget != &w_ && widget != w_.focusWidget())
            return false;
        auto* key = static_cast<QKeyEvent*>(e);
        if (e->type() == QEvent::KeyRelease) {
            if (!key->isAutoRepeat())
                w_.FormKeyUp(key);
            return false;
        }
        const bool down = w_.FormKeyDown(key);
        const bool press = w_.FormKeyPress(key);
        return down || press;
    }

private:
    TfrmNestingTable& w_;
};

} // namespace

void TfrmNestingTable::setupKeyboard()
{
    keyPreview_ = new TKeyPreview(*this);
    qApp->installEventFilter(keyPreview_);
    KeepShownWindowsInsideAvailableArea(this);
    // The same filter sees the pointer entering and crossing the command panel.
    pnlCommands->setMouseTracking(true);
    view_->mouseDoubleClick = [this](QMouseEvent* e) {
        const QPoint at = e->position().toPoint();
        currentMousePos = {at.x(), at.y()};
        FormDblClick();
    };
}

bool TfrmNestingTable::CanvasEditLocked() const { return PostRunCheckRunning(); }

bool TfrmNestingTable::FormKeyDown(QKeyEvent* e)
{
    // The keys that step through a list stay with the focused list (the nesting type, the
    // sheet): they have no canvas meaning without Ctrl, and the canvas would take the focus.
    static const int listKeys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home,
                                   Qt::Key_End};
    if (!(e->modifiers() & Qt::ControlModifier) && qobject_cast<QComboBox*>(focusWidget())
        && std::find(std::begin(listKeys), std::end(listKeys), e->key()) != std::end(listKeys))
        return false;
    TWindowCanvasCommands commands(*this);
    return CanvasKeyDown(*this, *mouseState_, commands, StrokeOf(e), CanvasEditLocked());
}

bool TfrmNestingTable::FormKeyPress(QKeyEvent* e)
{
    const char c = CharOf(e);
    if (!c)
        return false;
    TWindowCanvasCommands commands(*this);
    return CanvasKeyPress(*this, commands, c, CanvasEditLocked());
}

void TfrmNestingTable::FormKeyUp(QKeyEvent* e)
{
    TWindowCanvasCommands commands(*this);
    CanvasKeyUp(*this, commands, StrokeOf(e));
}

void TfrmNestingTable::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    FormResize();
}

void TfrmNestingTable::FormResize()
{
    // The cutting-preview panel and the tool bar's spacer exist once their commands do.
    QWidget* preview = findChild<QWidget*>(QStringLiteral("pnlCuttingPreview"));
    QWidget* leftAlign = findChild<QWidget*>(QStringLiteral("tbLeftAlign"));
    const TResizeLayout l = ResizeLayout(width(), height(), btnStartCutPreview ? btnStartCutPreview->width() : 0,
                                         preview ? preview->width() : 0, preview ? preview->height() : 0,
                                         cuttingPreviewOpen, pnlCommands ? pnlCommands->width() : 0);
    if (preview && Floating(preview)) {
        preview->move(l.cuttingPreviewLeft, l.cuttingPreviewTop);
        preview->update();
    }
    if (pnlCommands && Floating(pnlCommands))
        pnlCommands->move(l.commandsLeft, pnlCommands->y());
    if (leftAlign)
        leftAlign->setFixedWidth(std::max(0, l.commandsLeft));
    if (zoomController && view_)
        zoomController->SetViewport(view_->width(), view_->height());
    FormPaint();
    CurrFunction = "Move";
    if (cbxPartsList)
        cbxPartsList->update();
    if (pnlCommands)
        pnlCommands->update();
    if (timerAfterResize)
        timerAfterResize->start();
    if (view_ && view_->HasContext())
        view_->EnableOpenGLContext();
}

void TfrmNestingTable::FormShow()
{
    if (options_.fitHeightToWorkArea)
        SetFormHeightFromWorkArea();
    if (!isSetLanguageDone) {
        try {
            SetLanguage();
        } catch (const std::exception& ex) {
            reporter->Error(std::string(), std::string("Interface language: ") + ex.what());
        }
    }
    enablePartsColor = settings_.chbxEnableColor;
    if (frmSettings && frmSettings->tsNesting()) {
        if (auto* tabs = frmSettings->findChild<QTabWidget*>()) {
            const int i = tabs->indexOf(frmSettings->tsNesting());
            if (i >= 0)
                tabs->setTabVisible(i, !settings_.chkOnlyProfileNesting);
        }
    }
    // At the first show the activation that follows sets the profile-only nesting type up.
    if (settings_.chkOnlyProfileNesting && firstActivationDone && cbxNestingType->count() > 0) {
        cbxNestingType->setCurrentIndex(0);
        cbxNestingTypeChange();
    }
    ShowExportButtons(UpperText(NESTING_TYPE) == "PROFILES");
    // The plasma settings were loaded when the settings dialog was created, just before the
    // first show; loading them again would put the dialog's values over the mirror's.
    PlaceCuttingParametersPanel();
}

void TfrmNestingTable::PlaceCuttingParametersPanel()
{
    if (!pnlCuttingParameters || !ScrollBoxCommands)
        return;
    // In the bottom command row the row's layout keeps the panel centred; a floating panel
    // is placed over the view just above the part buttons.
    if (Floating(pnlCuttingParameters) && pnlCuttingParameters->parentWidget()) {
        const QWidget* client = pnlCuttingParameters->parentWidget();
        const int boxTop = ScrollBoxCommands->mapTo(window(), QPoint(0, 0)).y() - client->mapTo(window(), QPoint(0, 0)).y();
        const TPanelPlace p = CuttingParametersPanelPlace(client->width(), pnlCuttingParameters->width(),
                                                          pnlCuttingParameters->height(), boxTop);
        pnlCuttingParameters->move(p.left, p.top);
    }
    pnlCuttingParameters->raise();
}

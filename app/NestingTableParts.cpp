// The main window's open command, after-load timer, settings command and timers: thin
// handlers that read the controls, call the part loading and preparation library and show
// the result.
#include "app/NestingTable.h"
#include "model/BarInForce.h"
#include "platform/InterfaceTexts.h"

#include "app/MainView.h"
#include "app/PartToolsActions.h"
#include "app/ProgressWindow.h"
#include "app/ExportQuestion.h"
#include "canvas/GeometryScan.h"
#include "canvas/MouseInput.h"
#include "canvas/PartTransforms.h"
#include "canvas/ScrapSheet.h"
#include "canvas/ToolButtons.h"
#include "geometry/PartFill.h"
#include "parts/IdenticalParts.h"
#include "parts/PartPlacement.h"
#include "parts/VltpPartLibrary.h"
#include "geometry/CuttingOrder.h"
#include "geometry/LayoutServices.h"
#include "nesting/PostRunCheck.h"
#include "nesting/RunControl.h"
#include "platform/DebugOutput.h"
#include "platform/MessageReporter.h"
#include "platform/PlainText.h"
#include "platform/VltThread.h"
#include "settings/SettingsHints.h"
#include "settings/SettingsMirror.h"
#include "settings/dialogs/SettingsDialog.h"
#include "settings/dialogs/SmallDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <typeinfo>
#include <utility>

namespace {

// Quantity without a focused part.
constexpr const char* kQuantityNoPartText = "No part is focused: click a part's button or double click the part, then choose Quantity.";

const char* const kNestingInProgressText = "Nesting is still in progress, wait until is finished or restart the program";
const char* const kLoadErrorText = "Error while loading .dxf file! Please try again or restart the program.";
const char* const kSeveralFilesNoPartText =
    "Error while loading .dxf file! Please, check if you have duplicate, overlapped parts in your drawing during "
    "copy-paste operation!";
const char* const kDeleteAllPartsQuestion = "Delete all parts?";
// Delete nested parts when every part of the job is on the sheet.
const char* const kDeleteEveryNestedPartQuestion = "Delete the nested parts? Every part of the job is on the sheet: a new job starts, and Ctrl+Z cannot take this back.";
// Above this many points outside the profiles mode the part colours are switched off.
constexpr int kPartsPanelHeight = 50;
// From this many parts on, PartsPanelHeight adds room for a horizontal scroll bar below the part
// buttons.
constexpr int kPartsPanelScrollFrom = 46;

// The timer is returned stopped and belongs to its parent, which deletes it. Unless singleShot is
// given it repeats, so a handler that is meant to run once has to stop its timer itself.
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
    // On the window's own thread f runs directly: a blocking queued call to the thread that makes
    // it would wait for itself without end.
    if (QThread::currentThread() == window->thread())
        f();
    else
        QMetaObject::invokeMethod(window, std::forward<F>(f), Qt::BlockingQueuedConnection);
}

} // namespace

// The parts are whole numbers without leading zeros: 3725.9 seconds become 3725 and show as "1 : 2
// : 5". Zero, a negative value and a value that is not a number fail the test and show as "0 : 0 :
// 0". Hours are not wrapped at 24.
QString NestingTimeText(double seconds)
{
    const long total = seconds > 0 ? static_cast<long>(seconds) : 0;
    return QStringLiteral("%1 : %2 : %3").arg(total / 3600).arg((total / 60) % 60).arg(total % 60);
}

// ------------------------------------------------------------------------- set-up

void TfrmNestingTable::setupPartLoading()
{
    // Held as a function object, so the open command depends on its result and not on a dialog
    // class. An empty list means that the user cancelled, which tbtnFileClick takes as nothing to
    // do.
    openDrawingFilesDialog = [](QWidget* parent, const QString& title, const QString& folder, const QString& filter) {
        QFileDialog dialog(parent, title, folder, filter);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setDefaultSuffix(QStringLiteral("dxf"));
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    };

    // The timers are made before the connections below, which need them to exist. They are created
    // stopped; the commands and handlers start them when there is work.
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
    // This timer and TimerAfterLoadDXF are not created here: both must exist before this set-up
    // runs, since they are used without a test for null.
    LastRepaintAfterNesting->setInterval(500);

    // Qt cannot make connections to lambdas unique, so this set-up is to run once for a window. A
    // second run would make one click on tbtnFile or btnNext carry out its command twice.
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
    // Holding a navigation button repeats its step: after 200 ms, every 200 ms, every 25 ms
    // from 500 ms after the first repeated step.
    connect(btnNext, &QPushButton::pressed, this, [this] { btnNextMouseDown(); });
    connect(btnPrev, &QPushButton::pressed, this, [this] { btnPrevMouseDown(); });
    // Letting the button go stops the repeating. A press shorter than the first interval makes no
    // timer step, and its single step comes from the clicked signal.
    connect(btnNext, &QPushButton::released, this, [this] { btnNavigationMouseUp(); });
    connect(btnPrev, &QPushButton::released, this, [this] { btnNavigationMouseUp(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(btnPrev, &QPushButton::clicked, this, [this] { btnPrevClick(); });
    btnPrev->setText(QStringLiteral("Prev"));
    btnNext->setText(QStringLiteral("Next"));
    // Bit buttons: text numbers 146 and 147 give their hints, the captions come by English.
    for (auto [b, tag] : {std::pair{btnPrev, 146}, std::pair{btnNext, 147}}) {
        b->setProperty("VclClass", QStringLiteral("TBitBtn"));
        b->setProperty("Tag", tag);
    }
    // The keyboard focus rests on this edit after a part button click; it takes no room.
    auto* focusEdit = new QLineEdit(pnlBaza);
    focusEdit->setObjectName(QStringLiteral("edForFocus"));
    focusEdit->setGeometry(0, 0, 0, 0);
    edForFocus = focusEdit;

    // Duplicating and deleting. Member connections made unique, so that a second wiring of
    // the same button never runs a command twice.
    connect(tbtnDuplicate, &QToolButton::clicked, this, &TfrmNestingTable::tbtnDuplicateClick, Qt::UniqueConnection);
    connect(tbtnDeleteAllParts, &QToolButton::clicked, this, &TfrmNestingTable::tbtnDeleteAllPartsClick,
            Qt::UniqueConnection);
    // Finds the action by its object name among the window's children, so the menu has to be built
    // before this point. A name that is not found is passed over without a message, and its
    // command then stays unconnected.
    const auto onAction = [this](const char* name, void (TfrmNestingTable::*slot)()) {
        if (auto* action = findChild<QAction*>(QLatin1String(name)))
            connect(action, &QAction::triggered, this, slot, Qt::UniqueConnection);
    };
    onAction("miQuantity", &TfrmNestingTable::miQuantityClick);
    onAction("Deleteall1", &TfrmNestingTable::Deleteall1Click);

    // Browsing the sheets of a layout, beside the sheet size.
    btnPreviousTable = new QPushButton(QStringLiteral("<"), pnlSheetCAMTableDimension);
    btnPreviousTable->setObjectName(QStringLiteral("btnPreviousTable"));
    btnNextTable = new QPushButton(QStringLiteral(">"), pnlSheetCAMTableDimension);
    btnNextTable->setObjectName(QStringLiteral("btnNextTable"));
    // The buttons are children of the panel already; the layout only gives them their place.
    // Without a layout they still exist and are connected.
    if (QLayout* l = pnlSheetCAMTableDimension->layout()) {
        l->addWidget(btnPreviousTable);
        l->addWidget(btnNextTable);
    }
    connect(btnNextTable, &QPushButton::clicked, this, &TfrmNestingTable::btnNextTableClick, Qt::UniqueConnection);
    connect(btnPreviousTable, &QPushButton::clicked, this, &TfrmNestingTable::btnPreviousTableClick,
            Qt::UniqueConnection);
}

// A library set in partLibrary_ comes first. Otherwise the window builds its own at the first call
// and keeps it, so later loads work with the same object. It is handed settingsMirror as it stands
// at that first call.
TPartLibrary& TfrmNestingTable::PartLibrary()
{
    if (partLibrary_)
        return *partLibrary_;
    if (!vltpLibrary_)
        vltpLibrary_ = std::make_unique<TVltpPartLibrary>(settingsMirror);
    return *vltpLibrary_;
}

// Forgets the folder that the open command remembers from the last chosen file, so the next dialog
// is not led back to a folder whose load failed or gave no parts.
void TfrmNestingTable::resetOpenDialog() { openDialogFolder_.clear(); }

// 45 parts give the plain height of 50; 46 parts give 50 plus the scroll bar's thickness in the
// current style, for instance 50 + 17 = 67. The open command and timerAfterResizeTimer both size
// pnlCommands with it.
int TfrmNestingTable::PartsPanelHeight(int partCount) const
{
    if (partCount >= kPartsPanelScrollFrom)
        return kPartsPanelHeight + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return kPartsPanelHeight;
}

// ------------------------------------------------------------------------- part buttons

namespace {

// Gives null for a negative index, for one past the end and for an empty slot, so callers have a
// single pointer to test. The sign is checked before the cast, which would turn -1 into a huge
// index.
QPushButton* ButtonAt(const std::vector<QPushButton*>& list, int p)
{
    return p >= 0 && static_cast<size_t>(p) < list.size() ? list[static_cast<size_t>(p)] : nullptr;
}

void SetBold(QWidget* w, bool bold)
{
    QFont f = w->font();
    f.setBold(bold);
    w->setFont(f);
}

// Bold type and caption tell the same state and are changed together. The resets after a load and
// after the settings write both as well, so a change of the look has to be made there too.
void ShowMirror(QPushButton* b, bool on)
{
    SetBold(b, on);
    b->setText(QString::fromUtf8(on ? MirrorOnCaption : MirrorOffCaption));
}

// The window's side of the part routines: the part and mirror buttons on pnlPatterns, the
// parts list, the labels and the navigation buttons; also of parking a loaded part.
class TWindowPartButtons final : public TPartButtonsHost, public TLoadedPartHost {
public:
    // The window owns this object through partButtonsHost_, so the reference stays valid as long
    // as the host is in use.
    explicit TWindowPartButtons(TfrmNestingTable& w) : w_(w) {}

    bool PartButtonShown(int p) const override { return HasPartButton(p) && PartButtonVisible(p); }

    // Builds the pair of buttons for part p, which counts from 0 while the caption and object
    // names count from 1. Both take their geometry from g, share left edge and width, and differ
    // in top and height.
    void CreatePartButtons(int p, const TPartButtonGeometry& g, const std::string& hint, bool mirrorOn) override
    {
        auto* button = new QPushButton(QString::number(p + 1), w_.pnlPatterns);
        button->setObjectName(QStringLiteral("PartButton%1").arg(p + 1));
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolTip(TfrmNestingTable::ShownPartsListEntry(hint));
        // The index is captured by value, so a button stands for the same part number for its
        // whole life. Buttons are therefore removed from the end of the list and not out of its
        // middle, which would leave later ones with a wrong index.
        QObject::connect(button, &QPushButton::clicked, &w_, [this, p] { w_.PartButtonClick(p); });
        auto* mirror = new QPushButton(w_.pnlPatterns);
        mirror->setObjectName(QStringLiteral("MirrorButton%1").arg(p + 1));
        mirror->setToolTip(QString::fromLatin1(MirrorButtonHint));
        mirror->setFocusPolicy(Qt::NoFocus);
        mirror->setProperty("Tag", p);
        QObject::connect(mirror, &QPushButton::clicked, &w_, [this, p] { w_.MirrorButtonClick(p); });
        ShowMirror(mirror, mirrorOn);
        button->setGeometry(g.left, g.top, g.width, g.height);
        mirror->setGeometry(g.left, g.mirrorTop, g.width, g.mirrorHeight);
        button->show();
        mirror->show();
        auto& parts = w_.buttonPatternsLayouts;
        auto& mirrors = w_.buttonLayoutsMirror;
        // Both lists grow together and are indexed by the same p; only the length of parts is
        // tested, so their lengths must stay equal. Slots skipped by the growth hold null, which
        // ButtonAt passes on to its callers.
        if (parts.size() <= static_cast<size_t>(p)) {
            parts.resize(static_cast<size_t>(p) + 1, nullptr);
            mirrors.resize(static_cast<size_t>(p) + 1, nullptr);
        }
        // A pair already standing at p is deleted before it is replaced, or it would remain on the
        // panel with nothing pointing to it. Deleting an empty slot does nothing.
        delete parts[static_cast<size_t>(p)];
        delete mirrors[static_cast<size_t>(p)];
        parts[static_cast<size_t>(p)] = button;
        mirrors[static_cast<size_t>(p)] = mirror;
    }
    // Removes the buttons and list rows from p to the end, not just those of p. With 5 parts and p
    // = 3 the pairs 3 and 4 go and 3 entries remain. A negative p is refused, as the cast to
    // size_t would make it a huge number.
    void RemovePartButtons(int p) override
    {
        if (p < 0)
            return;
        for (auto* list : {&w_.buttonPatternsLayouts, &w_.buttonLayoutsMirror}) {
            for (size_t i = static_cast<size_t>(p); i < list->size(); ++i)
                delete (*list)[i];
            if (list->size() > static_cast<size_t>(p))
                list->resize(static_cast<size_t>(p));
        }
        // Rows are taken off the end, so the numbers of the rows that stay do not shift.
        while (w_.cbxPartsList->count() > p)
            w_.cbxPartsList->removeItem(w_.cbxPartsList->count() - 1);
    }
    // The panel can grow here but not shrink: at 800 wide, a request for 600 leaves it at 800 and
    // one for 900 widens it to 900.
    void SetPartPanelWidth(int width) override { w_.pnlPatterns->setFixedWidth(std::max(w_.pnlPatterns->width(), width)); }
    // Walks back from p to the nearest slot that holds a button and gives its right edge. Empty
    // slots are stepped over, and 0 is the answer when no button is found.
    int PartButtonRight(int p) const override
    {
        for (int i = p; i >= 0; --i)
            if (QPushButton* b = ButtonAt(w_.buttonPatternsLayouts, i))
                return b->geometry().x() + b->geometry().width();
        return 0;
    }
    int PartButtonLeft(int p) const override
    {
        QPushButton* b = ButtonAt(w_.buttonPatternsLayouts, p);
        return b ? b->x() : 0;
    }
    bool HasPartButton(int p) const override { return ButtonAt(w_.buttonPatternsLayouts, p) != nullptr; }
    bool PartButtonVisible(int p) const override
    {
        QPushButton* b = ButtonAt(w_.buttonPatternsLayouts, p);
        // Uses isHidden and not isVisible: a button counts as shown unless it was hidden itself,
        // even while the window or the panel around it is not on the screen.
        return b && !b->isHidden();
    }
    bool PartButtonEnabled(int p) const override
    {
        QPushButton* b = ButtonAt(w_.buttonPatternsLayouts, p);
        return b && b->isEnabled();
    }
    void SetPartButtonsEnabled(int p, bool on) override { w_.setPartButtonsEnabled(p, on); }
    void SetPartButtonBold(int p, bool bold) override
    {
        if (QPushButton* b = ButtonAt(w_.buttonPatternsLayouts, p))
            SetBold(b, bold);
    }
    void ShowMirrorState(int p, bool on) override
    {
        if (QPushButton* b = ButtonAt(w_.buttonLayoutsMirror, p))
            ShowMirror(b, on);
    }
    // Puts a coloured label in place of the focused part's button. The loop hides that button and
    // shows the others again, which also ends the previous focus. It runs before the test below,
    // so with p = -1 it brings the buttons back and the label is left as it was.
    void ShowFocusPanel(int p) override
    {
        // The cast is not checked at run time, so pnlPartFocusColor has to be created as a QLabel.
        auto* panel = static_cast<QLabel*>(w_.pnlPartFocusColor);
        for (int i = 0; i < w_.AllLoadedPartsCount; ++i)
            if (QPushButton* b = ButtonAt(w_.buttonPatternsLayouts, i))
                b->setVisible(i != p);
        QPushButton* b = ButtonAt(w_.buttonPatternsLayouts, p);
        if (!b || !panel)
            return;
        panel->setText(b->text());
        panel->setToolTip(b->toolTip());
        panel->setAlignment(Qt::AlignCenter);
        // The button's geometry is copied unchanged, which covers the button only while both
        // widgets share one parent.
        panel->setGeometry(b->geometry());
        panel->setAutoFillBackground(true);
        QPalette pal = panel->palette();
        pal.setColor(QPalette::Window, QColor(74, 118, 166));
        pal.setColor(QPalette::WindowText, QColor(0, 255, 255));
        panel->setPalette(pal);
        panel->setFont(QFont());
        panel->raise();
        panel->show();
    }
    int ButtonScrollPosition() const override { return w_.ScrollBoxCommands->horizontalScrollBar()->value(); }
    void SetButtonScrollPosition(int x) override { w_.ScrollBoxCommands->horizontalScrollBar()->setValue(x); }
    int WindowWidth() const override { return w_.width(); }
    void SetNavigationEnabled(bool prev, bool next) override
    {
        w_.btnPrev->setEnabled(prev);
        w_.btnNext->setEnabled(next);
    }
    // Both timers go together: with TimerSpeedUp left running, a hold that has ended would still
    // change the interval of TimerButtons.
    void StopRepeatTimers() override
    {
        w_.TimerButtons->stop();
        w_.TimerSpeedUp->stop();
    }
    void SelectMoveTool() override { w_.tbtnMoveClick(); }
    void FocusHiddenEdit() override
    {
        if (w_.edForFocus)
            w_.edForFocus->setFocus(Qt::OtherFocusReason);
    }
    void SelectPartsListEntry(int p) override
    {
        if (p >= 0 && p < w_.cbxPartsList->count())
            w_.cbxPartsList->setCurrentIndex(p);
    }
    void PartsListEntryChanged(int p) override
    {
        // The window's combo box hides the session's member of the same name. The cast reaches the
        // session's list of texts, which keeps the entries as the part routines write them, while
        // the combo box shows them in the interface language.
        const auto& texts = static_cast<TNestingSession&>(w_).cbxPartsList;
        if (p >= 0 && p < w_.cbxPartsList->count() && static_cast<size_t>(p) < texts.size())
            w_.cbxPartsList->setItemText(p, TfrmNestingTable::ShownPartsListEntry(texts[static_cast<size_t>(p)]));
    }
    void PartsListEntryAdded(int p) override
    {
        const auto& texts = static_cast<TNestingSession&>(w_).cbxPartsList;
        // Empty rows are added until row p exists, and then that one row gets its text. With 2
        // rows and p = 4, rows 2, 3 and 4 are added, and 2 and 3 stay blank until their own
        // entries are reported.
        while (w_.cbxPartsList->count() <= p)
            w_.cbxPartsList->addItem(QString());
        PartsListEntryChanged(p);
        (void)texts;
    }
    std::string PartsListText(const TNestingSession&) const override { return w_.currentPartsListEntry(); }
    void ShowPartNumber(int number) override { w_.lblPartNo->setText(QString::number(number)); }
    void ShowItemCount(int count) override
    {
        w_.lblStatusItemCount->setText(QString::number(count));
        w_.syncStatusCaptions();
    }
    void SetAutonestEnabled(bool on) override { w_.tbtnNFClient->setEnabled(on); }
    // The two directions are not symmetric: switching on pushes one cursor, switching off removes
    // the whole stack. Several calls with true are thus ended by one with false, which also takes
    // away override cursors set elsewhere.
    void SetWaitCursor(bool on) override
    {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            while (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
    }
    void Repaint() override { w_.FormPaint(); }

private:
    TfrmNestingTable& w_;
};

class TWindowDuplication final : public TDuplicationHost {
public:
    explicit TWindowDuplication(TfrmNestingTable& w) : w_(w) {}
    TDuplicateOptions Options() const override
    {
        // Without the duplicate window the options keep the defaults of TDuplicateOptions; choice
        // 1 of its group means inverse copies.
        TDuplicateOptions o;
        if (w_.partTools && w_.partTools->frmDuplicateType) {
            o.inverse = w_.partTools->frmDuplicateType->rgDuplicateType() == 1;
            o.adjustLeft = w_.partTools->frmDuplicateType->chckAdjustLeft->isChecked();
        }
        return o;
    }
    // These tool buttons are kept exclusive by hand here: one is checked and the listed others are
    // unchecked. A new tool that can stay checked would have to join the list.
    void ShowDuplicateTool() override
    {
        w_.tbtnDuplicate->setChecked(true);
        for (QToolButton* b : {w_.tbtnRotate, w_.tbtnMove, w_.tbtnInverse, w_.tbtnSelect, w_.tbtnDeleteAllParts})
            b->setChecked(false);
    }
    void FinishPlacement() override { w_.ReleaseAfterDuplicate(); }
    void LayoutCheck() override
    {
        w_.lblPartsPointsCount->setText(QString::number(w_.allItemsPointsCount.load()));
        w_.lblPointsCountREDUCED->setText(QString::number(w_.allItemsPointsCountREDUCE));
        // repaint draws the label at once instead of waiting for the event loop, so the figures
        // are visible while a long duplication is still going on.
        w_.lblPartsPointsCount->repaint();
        w_.lblPointsCountREDUCED->repaint();
    }
    void RelayoutForPartCount() override
    {
        // The panels get their new height from timerAfterResizeTimer. Starting a running timer
        // begins its 500 ms anew, so many copies made in quick succession end in one layout pass.
        w_.timerAfterResize->start();
        w_.PlaceCuttingParametersPanel();
    }
    void ShowFailure(const std::string& text) override { w_.reporter->Show(TMsgKind::Error, std::string(), text); }

private:
    TfrmNestingTable& w_;
};

// The window's side of the deletion routines. Panels and dialogs that may not exist are tested
// before use, so those steps are passed over when their widget is missing.
class TWindowDeletion final : public TDeletionHost {
public:
    explicit TWindowDeletion(TfrmNestingTable& w) : w_(w) {}
    void SelectSheetAgain() override { w_.cbxTableDimensionsChange(); }
    void Relayout() override
    {
        w_.FormResize();
        w_.PlaceCuttingParametersPanel();
        if (w_.View())
            w_.View()->EnableOpenGLContext();
    }
    void HideToolsPalette() override
    {
        if (w_.partTools && w_.partTools->frmToolsActions)
            w_.partTools->frmToolsActions->hide();
    }
    void HideDeleteQuestion() override
    {
        if (w_.frmDeleteNestedParts)
            w_.frmDeleteNestedParts->hide();
    }
    // The parts left when the nested ones go are laid out beside the sheet again, each in
    // sight, rather than left on one another at the parking point.
    void PrepareParts() override { ::PrepareParts(w_, true, true, true, w_.NESTING_TYPE, w_.PreparePartsHooks()); }
    void RefreshView() override { w_.RefreshView(); }
    void StopCutWalkTimer() override { w_.TimerTockaPutanjeStroja->stop(); }
    void StopCutOrderTimer() override { w_.timerCutOrder->stop(); }
    bool CutOrderTimerActive() const override { return w_.timerCutOrder->isActive(); }
    void ShowSheetSize(const std::string& text) override
    {
        if (w_.lblSheetCAMTableDimension)
            w_.lblSheetCAMTableDimension->setText(QString::fromStdString(text));
    }
    void HideSheetSizePanel() override
    {
        if (w_.pnlSheetCAMTableDimension)
            w_.pnlSheetCAMTableDimension->setVisible(false);
    }

private:
    TfrmNestingTable& w_;
};

} // namespace

// The three hosts are built at first use and kept, so the routines get the same object for the
// life of the window. This one implements TLoadedPartHost too, which lets the open command reach
// that side by a dynamic_cast.
TPartButtonsHost& TfrmNestingTable::PartButtonsHost()
{
    if (!partButtonsHost_)
        partButtonsHost_ = std::make_unique<TWindowPartButtons>(*this);
    return *partButtonsHost_;
}

TDuplicationHost& TfrmNestingTable::DuplicationHost()
{
    if (!duplicationHost_)
        duplicationHost_ = std::make_unique<TWindowDuplication>(*this);
    return *duplicationHost_;
}

TDeletionHost& TfrmNestingTable::DeletionHost()
{
    if (!deletionHost_)
        deletionHost_ = std::make_unique<TWindowDeletion>(*this);
    return *deletionHost_;
}

// The leading :: is needed here and in the wrappers below: inside the class the member's name
// hides the library routine of the same name.
void TfrmNestingTable::AddItemButton(int index, const QString& name)
{
    ::AddItemButton(*this, PartButtonsHost(), index, name.toStdString());
}

void TfrmNestingTable::PartButtonClick(int index)
{
    ::PartButtonClick(*this, PartButtonsHost(), index);
}

void TfrmNestingTable::MirrorButtonClick(int index) { ::MirrorButtonClick(*this, PartButtonsHost(), index); }

void TfrmNestingTable::BoldajButton() { ::BoldajButton(*this, PartButtonsHost()); }

void TfrmNestingTable::btnNextClick() { ::btnNextClick(*this, PartButtonsHost()); }

void TfrmNestingTable::btnPrevClick() { ::btnPrevClick(*this, PartButtonsHost()); }

// Only prepares the repeating; no step is made yet. The first interval is set again at each press
// because TimerSpeedUpTimer may have left the timer at the fast one from an earlier hold.
// navigationArrow tells TimerButtonsTimer the direction: 1 for next, 0 for previous.
void TfrmNestingTable::btnNextMouseDown()
{
    navigationArrow = 1;
    TimerButtons->setInterval(NavigationRepeatFirst);
    TimerButtons->start();
}

void TfrmNestingTable::btnPrevMouseDown()
{
    navigationArrow = 0;
    TimerButtons->setInterval(NavigationRepeatFirst);
    TimerButtons->start();
}

void TfrmNestingTable::btnNavigationMouseUp()
{
    TimerButtons->stop();
    TimerSpeedUp->stop();
}

void TfrmNestingTable::SetFormHeightFromWorkArea()
{
    QScreen* screen = this->screen();
    if (!screen)
        return;
    const bool normal = !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    const QRect area = screen->availableGeometry();
    // Title bar and borders: an outer size of 1216 by 839 around an inner size of 1200 by 800
    // gives 16 by 39. resize sets the inner size, so the frame has to be accounted for to stay
    // within the work area.
    const QSize frame = frameGeometry().size() - geometry().size();
    // Takes the larger of the layout's hint and the minimum set on the window, separately for
    // width and height.
    const QSize least = minimumSizeHint().expandedTo(minimumSize());
    const TFormSize size = FormSizeFromWorkArea(normal, area.width(), area.height(), frame.width(), frame.height(),
                                                least.width(), least.height());
    // A width of 0 or less is the answer for "leave the window as it is".
    if (size.width <= 0)
        return;
    resize(size.width, size.height);
    move(area.topLeft());
}

// Ends the placing of a copy as if the left button had been let go. It takes the same path as a
// real release, so the requests in the result are carried out too; the position 0, 0 is a mere
// filler.
void TfrmNestingTable::ReleaseAfterDuplicate()
{
    applyMouseResult(CanvasMouseUp(*this, *mouseState_, TCanvasButton::Left, 0, 0, CanvasEditLocked()));
}

// Lays out new copies beside the sheet. firstCopy is the part count taken before duplicating: 4
// before and 6 now means parts 4 and 5 are new, while 4 and 4 means nothing was added and nothing
// is prepared. Profile jobs are left out.
void TfrmNestingTable::StageNewCopies(int firstCopy)
{
    if (AllLoadedPartsCount <= firstCopy || UpperText(NESTING_TYPE) == "PROFILES")
        return;
    // Focus and tool are noted here and put back after the preparation, whatever it did to them
    // and even when it threw. The user can so go on working with the part that was copied.
    const int focused = CurrIndex;
    const std::string tool = CurrFunction;
    try {
        ::PrepareParts(*this, true, false, true, NESTING_TYPE, PreparePartsHooks());
    } catch (const std::exception& e) {
        DebugOutput(std::string("Staging of copies: ") + e.what());
    }
    CurrFunction = tool;
    if (focused >= 0 && focused < AllLoadedPartsCount) {
        CurrIndex = focused;
        PartButtonsHost().SelectPartsListEntry(focused);
    }
}

void TfrmNestingTable::tbtnDuplicateClick()
{
    // The count has to be read before the duplication, since StageNewCopies tells new parts by
    // comparing with it.
    const int before = AllLoadedPartsCount;
    duplicatePart(*this, PartButtonsHost(), DuplicationHost(), centerPartsRotation, false);
    StageNewCopies(before);
    updateAreaFigures();
    FormPaint();
}

void TfrmNestingTable::miQuantityClick()
{
    TQuantityDlg* dlg = partTools ? partTools->QuantityDlg : nullptr;
    if (!dlg)
        return;
    // Copies are made of the focused part: without one the user is told so, instead of a
    // quantity asked for and nothing added.
    if (AllLoadedPartsCount > 0
        && (CurrIndex < 0 || CurrIndex >= AllLoadedPartsCount
            || static_cast<size_t>(CurrIndex) >= deletedPatternIndex.size()
            || deletedPatternIndex[static_cast<size_t>(CurrIndex)] != -1)) {
        // Reached when there are parts but the focus is missing, out of range or on a part taken
        // out. With no part loaded at all this test is skipped and the dialog opens.
        lblStatusItemCount->clear();
        reporter->Message(kQuantityNoPartText);
        return;
    }
    const bool accepted = dlg->exec() == QDialog::Accepted;
    // A cancelled dialog counts as quantity 0, whatever number was typed. DuplicateQuantity is
    // still called and learns of the refusal through accepted.
    const int quantity = accepted ? dlg->duplicateQuantity : 0;
    dlg->close();
    const int before = AllLoadedPartsCount;
    DuplicateQuantity(*this, PartButtonsHost(), DuplicationHost(), accepted, quantity);
    StageNewCopies(before);
    updateAreaFigures();
    lblStatusItemCount->repaint();
}

void TfrmNestingTable::tbtnDeleteAllPartsClick()
{
    // The button stands for a command, not for a tool that stays chosen, so its checked state is
    // taken back before anything else, also when the deletion is refused.
    tbtnDeleteAllParts->setChecked(false);
    if (DeletionRefused(*this))
        return;
    // A lone outline loaded for irregular-sheet nesting becomes the sheet: nothing is lost,
    // so nothing is asked.
    const bool outlineBecomesSheet = IsIrregularSheetNesting && !IrregularSheetCreated && AllLoadedPartsCount == 1;
    if (AllLoadedPartsCount > 0 && !outlineBecomesSheet
        && reporter->Show(TMsgKind::Question, std::string(), kDeleteAllPartsQuestion, TMsgButtons::YesNo)
               != TMsgResult::Yes)
        return;
    // The undo counter is compared before and after: the menu item is enabled when the deletion
    // has really added an entry, not merely because the command ran.
    const int undoEntries = undoCounterIndex;
    if (!DeleteAllParts(*this, PartButtonsHost(), DeletionHost()))
        return;
    if (miUndo && undoCounterIndex > undoEntries)
        miUndo->setEnabled(true);
    updateAreaFigures();
}

void TfrmNestingTable::Deleteall1Click()
{
    DeleteAll(*this);
}

void TfrmNestingTable::DeleteNestedPartsClick()
{
    const int undoEntries = undoCounterIndex;
    if (!::DeleteNestedParts(*this, PartButtonsHost(), DeletionHost()))
        return;
    // An undo entry alone is not enough here. When no part is left a new job has started, and the
    // deletion cannot be taken back, so the menu item is not enabled.
    if (miUndo && undoCounterIndex > undoEntries && AllLoadedPartsCount > 0)
        miUndo->setEnabled(true);
    updateAreaFigures();
    FormPaint();
}

void TfrmNestingTable::AskAndDeleteNestedParts()
{
    // Ctrl+Z takes the deletion back while other parts remain; when every part is nested the
    // deletion starts a new job, which cannot be taken back: asked first.
    const std::vector<int32_t> nested = NestedPartsOfTheSheet(*this);
    if (nested.empty())
        return;
    // Compares the nested parts with the parts still in the job: 12 nested out of 12 asks first,
    // 11 out of 12 goes straight on. Any answer other than Yes leaves the sheet untouched.
    if (static_cast<int>(nested.size()) >= LivePartCount(*this)
        && reporter->Show(TMsgKind::Question, std::string(), kDeleteEveryNestedPartQuestion, TMsgButtons::YesNo)
               != TMsgResult::Yes)
        return;
    DeleteNestedPartsClick();
}

void TfrmNestingTable::btnDeleteItemsYesClick()
{
    // Placements are cleared without a further question, as this handler is the answer Yes itself;
    // the area figures are then worked out anew.
    ClearCurrentSheetPlacements(*this, PartButtonsHost(), DeletionHost());
    updateAreaFigures();
}

void TfrmNestingTable::btnNextTableClick() { ::btnNextTableClick(*this, DeletionHost()); }

void TfrmNestingTable::btnPreviousTableClick() { ::btnPreviousTableClick(*this, DeletionHost()); }

// ------------------------------------------------------------------------- the open command

void TfrmNestingTable::tbtnFileClick()
{
    // 2.
    for (TVltThread* t : {BMDThread1, BMDThread2, BMDThread3})
        if ((t && t->Running()) || ASomeDLLStillRuning) {
            // The engine's flag is tested inside the loop, so a running engine refuses the load
            // even when the three threads do not exist. The refusal comes before any change to the
            // job.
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
        // The checks and the dialog come before any change, so that a cancelled dialog leaves
        // the session, the loaded parts, their buttons and the settings as they were.
        const int sheet = cbxTableDimensions->currentIndex();
        // An irregular sheet is known by its code, compared in capitals. The row index is checked
        // first, because the combo box gives -1 when nothing is selected.
        const bool irregularSheet = sheet >= 0 && static_cast<size_t>(sheet) < sheetRows.size()
                                    && sheetRows[static_cast<size_t>(sheet)].code.toUpper().contains(QStringLiteral("IRREGULAR"));
        // 6.
        if (IsBeamLayoutNestingType && !irregularSheet && settingsMirror) {
            // These messages only inform: after them the command goes on to the dialog. The two
            // radii matter here only with the saw blade option, the beam's width and height in
            // either case.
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
            // Written as "not greater than 0" so that a width that is not a number is refused too.
            // The return leaves the whole command, so the steps after the try block do not run
            // either.
            reporter->Show(TMsgKind::Warning, std::string(), "Sheet width has to be > 0!");
            return;
        }
        // 9.
        const QStringList paths = openDrawingFilesDialog(this, InterfaceText(QStringLiteral("Open drawing files")),
                                                         openDialogFolder_,
                                                         InterfaceText(QStringLiteral("Drawing files (*.dxf *.nc1 *.nc)")));
        if (paths.isEmpty())
            return;
        filesChosen = true;
        selectedCount = static_cast<int>(paths.size());
        // 1.
        lastRepaintCounter = 0;
        // A tick left from the last run could otherwise fall into this load, and its handler
        // removes the override cursors, the wait cursor of the load among them.
        LastRepaintAfterNesting->stop();
        show3DViewer = true;
        // 3.
        IsIrregularSheetNesting = irregularSheet;
        // 4. Run state.
        alreadyPainted = false;
        AllThreadsClosed = false;
        multiPartDXF = false;
        onPaintCounter = 0;
        HideAlertInfo_111();
        HideAlertMessage_222();
        connectedSegmentsCounter = 0;
        pnlCommands->setEnabled(false);
        // The handlers of TimerCheckNestingProcess and TimerEscape both set the tool back to
        // "Select". They are stopped so that a late tick cannot overwrite the tool state this load
        // sets.
        TimerCheckNestingProcess->stop();
        timerRotation->stop();
        TimerEscape->stop();
        CanColorItems = false;
        btnSheetRotation->setEnabled(true);
        rotationButtonTimerCount = allRectangularPartsCount = allStarPartsCount = timerEscapeCounter = 0;
        HALF_NESTING_STARTS = NEST_REMAIN = NEST_REMAIN_FILL_GAPS = anyLeadinDrawnSaveCheck = false;
        // The kerf of the settings (profile layouts, NC1 cut paths, tubes) is the user's and
        // stays; only the tool-path kerf starts again from 0, with the new parts (step 30).
        partsContoursListToolPathsKerf.clear();
        // 5. The library frees its previous load at once, so no pause is needed.
        library.FreePartsContoursList();
        partsContoursListDLL.clear();
        loadingItemsDraw = 0;
        exportFormat = 2;
        // 8.
        cbxPartsList->setUpdatesEnabled(false);
        ARC_POINTS_DISTANCE = GetCirclePointsDistanceParameter();
        // The loading parameters go to the library before the first file is read, and the arc
        // point distance is fetched just before, so a changed setting takes effect with this load.
        library.SetGeometryLoadingParameters(ARC_POINTS_DISTANCE, MAX_TOLERANCE, DXF_MARKERS_LAYER, DXF_STRIPS_LAYER);
        CurrFunction = "Move";
        TOpenOutcome outcome;
        if (filesChosen) {
            // 10 to 19.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // The folder of the last chosen file becomes the dialog's starting folder. It is kept
            // even if the files are refused, so the user can pick again from the same place.
            openDialogFolder_ = QFileInfo(paths.last()).absolutePath();
            std::vector<std::string> files;
            // encodeName gives the path in the encoding of the file system, so that names with
            // letters outside ASCII still open.
            for (const QString& p : paths)
                files.push_back(QFile::encodeName(p).toStdString());
            TOpenOptions options;
            if (settingsMirror) {
                options.profilesMode = settingsMirror->chkOnlyProfileNesting;
                options.inverseParts = settingsMirror->chbxInverseItem;
                const TBar bar = BarInForce(*this);
                options.barCode = bar.code;
                options.sheetProfileType = bar.profileType;
            }
            // The load's remarks tell a designation of another profile row from one that no
            // row holds: every row of the table, whatever the settings dialog's filter shows.
            if (options.profilesMode && database_ && database_->IsOpen()) {
                QSqlQuery q(database_->Connection().Database());
                if (q.exec(QStringLiteral("select CODE from BEAM_LAYOUT_DIMENSIONS")))
                    while (q.next())
                        options.profileTableCodes.push_back(q.value(0).toString().toStdString());
                else
                    DebugOutput("Open command: the profile table could not be read");
            }
            TOpenHooks hooks;
            // The button is made as each part arrives, so buttons may exist for parts of a load
            // that is taken back later; the clean-up after a failed load deals with them.
            hooks.partAdded = [this](int index, const std::string&) {
                AddItemButtonForEntry(*this, PartButtonsHost(), index);
            };
            hooks.loadingLine = InterfaceText(std::string(LoadingAlertKey));
            hooks.showLoadingAlert = [this](const std::string& text) {
                ShowAlertInfo_LoadingParts(text);
                RepaintView();
            };
            // The loader decides when the old job is cleared. A refused file therefore can still
            // leave the parts loaded before in place.
            hooks.resetSession = [this] { ResetNestingSession(); };
            // The two host interfaces are not related to each other, so the way from one to the
            // other goes through the object itself and needs a dynamic_cast. The pointer is null
            // if the host does not offer both.
            hooks.partHost = dynamic_cast<TLoadedPartHost*>(&PartButtonsHost());
            pnlCommands->setEnabled(false);
            cbxPartsList->setEnabled(false);
            outcome = LoadPartFiles(*this, library, files, options, hooks);
            // The canvas text belongs to the load that runs: a refused or failed load must
            // not leave it behind (a load that goes on shows its own progress from here).
            HideAlertInfo_LoadingParts();
            RepaintView();
            pnlCommands->setEnabled(true);
            cbxPartsList->setEnabled(true);
            cbxPartsList->setUpdatesEnabled(true);
            if (outcome.status == TOpenOutcome::Status::FileRefused
                || outcome.status == TOpenOutcome::Status::DxfRefused) {
                // A refused load ends here with the old job on the canvas. The cursor is restored
                // by hand because the return skips the later steps, and neither the preparation
                // timer nor TimerAfterFileOpen is started.
                CurrFunction = "Select";
                restoreCursor();
                // The parts loaded before stay, drawn as they were.
                DrawLayoutWhole();
                return;
            }
            if (outcome.status == TOpenOutcome::Status::NoPartSet)
                resetOpenDialog();
            if (outcome.status == TOpenOutcome::Status::Failed
                || outcome.status == TOpenOutcome::Status::ProfileRefused) {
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
            // The state of the parts, the option and the look of the buttons are reset together;
            // changing one alone would show a mirror state that the parts do not have.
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
        // The hint is shown once while the program runs: every later load would only repeat it.
        if (!outcome.stripsLoaded && UpperText(NESTING_TYPE) != "PROFILES" && settingsMirror
            && !settingsMirror->chbxInverseItem && !inverseHintShown_) {
            inverseHintShown_ = true;
            reporter->Message(InverseHintText());
        }
        // 24, 25, 29.
        FinishOpenCommand(*this, library);
        if (AllLoadedPartsCount > 0)
            lblCourruptedGeometry->setText(
                QString::fromStdString(CorruptedGeometryCaption(geometryCorruptedParts, AllLoadedPartsCount)));
        lblStatusItemCount->clear();
        syncStatusCaptions();
        // 26, 27.
        tbtnNFClient->setEnabled(AllLoadedPartsCount > 0);
        // The sheet in force is noted and browsing starts again at the first table, since tables
        // of an earlier layout do not belong to the new parts.
        tableDimensionsItemIndex = cbxTableDimensions->currentIndex();
        numberOfTables = 0;
        currTableID = 0;
        // 28.
        // The export buttons of the type in force, each at a width that can be clicked.
        ShowExportButtons(UpperText(NESTING_TYPE) == "PROFILES");
        // 30.
        if (AllLoadedPartsCount > 0 && filesChosen) {
            if (settingsMirror) {
                const bool imperial = MeasurementSystem == "IMPERIAL";
                // Figures typed in imperial units are converted before they are stored; metric
                // ones are multiplied by 1. A thickness of 0.25 becomes 0.25 * 25.4 = 6.35.
                MaterialThickiness = settingsMirror->edMaterialThickness * (imperial ? 25.4 : 1.0);
                MaterialDensity = settingsMirror->edMaterialDensity * (imperial ? 16.018463 : 1.0);
            }
            // The sum runs in 64 bits and is capped at INT32_MAX below, so a very large drawing
            // shows the highest possible count instead of wrapping to a negative one. Empty
            // contour pointers are passed over.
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
            if (settingsMirror && SwitchColoursOffAfterOpen(*this, settingsMirror->chbxEnableColor))
                DisablePartsColour();
            // The tool name marks that the parts are still to be prepared. TimerAfterLoadDXF does
            // that work once the event loop runs again, so the window can draw itself first.
            CurrFunction = "Loading items";
            HideAlertInfo_LoadingParts();
            TimerAfterLoadDXF->start();
            showPartsPanel(true);
        }
        HideAlertMessage_222();
        HideAlertInfo_111();
        restoreCursor();
        // 32. An NC1 load names the files it refused itself, and never empties the job.
        if (filesChosen && partsContoursList.empty() && selectedCount > 1 && !outcome.nc1Load) {
            // Several files were chosen and not one part came out of them. The session is cleared
            // as after a failure; a single empty file does not lead here.
            reporter->Show(TMsgKind::Warning, std::string(), kSeveralFilesNoPartText);
            ResetNestingSession();
            resetOpenDialog();
        }
        // 33, 34.
        pnlPatterns->setFixedHeight(kPartsPanelHeight);
        pnlCommands->setFixedHeight(PartsPanelHeight(AllLoadedPartsCount));
        if (CurrFunction != "Loading items")
            CurrFunction = "Select";
        // The focus is dropped because an index from the job before could point to a different
        // part now.
        CurrIndex = -1;
        tbtnSelect->click();
        // The click on Select may have changed the tool. While the preparation is still pending,
        // the loading state is put back.
        if (TimerAfterLoadDXF->isActive())
            CurrFunction = "Loading items";
    } catch (const std::exception& e) {
        // An exception may leave the job half built, so the session is cleared as a whole. The
        // code below still runs after this and enables the commands panel that the load had
        // disabled.
        DebugOutput(std::string("Open command: ") + e.what());
        reporter->Show(TMsgKind::Warning, std::string(), kLoadErrorText);
        ResetNestingSession();
        resetOpenDialog();
        restoreCursor();
    }
    // 35. The buttons of the live parts; a part taken out (deleted, or saved and held by an
    // open "Delete nested parts" question) keeps its buttons disabled.
    pnlCommands->setEnabled(true);
    if (auto* host = dynamic_cast<TLoadedPartHost*>(&PartButtonsHost()))
        EnablePartButtonsAfterLoad(*this, *host);
    if (AllLoadedPartsCount > 0)
        tlbProfileViewer3D->setProperty("ImageIndex", 13);
    // The opened parts are drawn whole from the start: fills, outlines and their numbers.
    if (AllLoadedPartsCount > 0)
        loadingItemsDraw = 3;
    // Reached after a finished load and after a caught failure, but not after the early returns
    // above.
    TimerAfterFileOpen->start();
}

// ------------------------------------------------------------------------- part preparation

TPreparePartsHooks TfrmNestingTable::PreparePartsHooks()
{
    // Hooks for a preparation that may run on another thread while the window stays free to
    // answer. Those that touch widgets go through OnGuiThread and wait for their result. The
    // window's thread must therefore not be waiting for the caller meanwhile, or both would stand
    // still.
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
        // text is captured by reference, which works because OnGuiThread returns after the lambda
        // has run. A queued call that does not wait would write to a variable that is already
        // gone.
        OnGuiThread(this, [this, &text] { text = currentPartsListEntry(); });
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

// Hooks for the worker after a run. Unlike the set above they do not wait for the window's thread:
// widget changes are queued and messages go to deferred, to be shown later by
// PostWorkerPreparationResults. The hooks keep a pointer to deferred, which must outlive them.
TPreparePartsHooks TfrmNestingTable::WorkerPreparePartsHooks(TRecordingReporter& deferred)
{
    TPreparePartsHooks h;
    h.reporter = &deferred;
    // Queued calls to one receiver run in the order they were posted, so the window sees the
    // worker's changes in the same sequence. The function is moved into the queue and must own
    // what it uses.
    const auto post = [this](auto f) { QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection); };
    h.clearAllColorTriangles = [this] { ClearAllColorTriangles(); };
    // The settings mirror belongs to the GUI thread: the worker reads the option as it was
    // when the worker started and hands its changes to the GUI thread, in order.
    h.colourOptionOn = [this] { return postRunColourOption_.load(); };
    h.setColourOption = [this, post](bool on) {
        // The stored option changes at once, so the worker reads its own change back through
        // colourOptionOn, while the settings mirror follows when the window's thread gets to it.
        postRunColourOption_ = on;
        post([this, on] {
            if (settingsMirror)
                settingsMirror->chbxEnableColor = on;
        });
    };
    // The fills are built here, under the paint lock the worker holds, so that no picture
    // between the preparation and a later timer shows the parts unfilled.
    h.startColourTimer = [this, post] {
        RebuildPartFills(postRunColourOption_.load());
        post([this] { RefreshView(); });
    };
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
    return h;
}

// Shows the recorded messages in the order they came up and then redraws the view. Each message is
// copied into its call, because deferred may be gone by the time the window's thread runs it.
void TfrmNestingTable::PostWorkerPreparationResults(const TRecordingReporter& deferred)
{
    const auto post = [this](auto f) { QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection); };
    for (const TRecordedMessage& m : deferred.Messages())
        post([this, m] { reporter->Show(m.kind, m.caption, m.text, m.buttons); });
    post([this] { RefreshView(); });
}

void TfrmNestingTable::TimerAfterLoadDXFTimer()
{
    // 1, 2.
    TimerAfterLoadDXF->stop();
    // Autonest stays off during the preparation, as a run needs prepared parts. It comes back at
    // the end only if the preparation succeeded and there are parts.
    tbtnNFClient->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Painting is switched off so that no half prepared layout shows. It is switched on again
    // after the catch, which makes it happen on failure too.
    setUpdatesEnabled(false);
    bool prepared = false;
    try {
        // 3.
        PrepareParts(*this, true, false, true, NESTING_TYPE, PreparePartsHooks());
        // Stays false when the preparation throws; the Autonest button below depends on it.
        prepared = true;
        setCursor(Qt::SizeAllCursor);
    } catch (const std::exception& e) {
        // 4.
        reporter->Error("Veltrop", "Part preparation failed:\r\n" + ExceptionClassName(e) + ": " + e.what());
    }
    // 5. The buttons the load disabled come back whatever the preparation did.
    if (auto* host = dynamic_cast<TLoadedPartHost*>(&PartButtonsHost()))
        EnablePartButtonsAfterLoad(*this, *host);
    setUpdatesEnabled(true);
    // Clears the whole cursor stack and not just the one pushed above, so a cursor left by a step
    // that failed halfway does not stay on the screen.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    tbtnNFClient->setEnabled(prepared && !partsContoursList.empty());
    // The sheet and every part laid out beside it lie in sight.
    FitSheetInView(*this, true);
    RefreshView();
}

// ------------------------------------------------------------------------- settings and sheet

void TfrmNestingTable::settingsReadBackParts(double previousItemsDistance)
{
    if (settingsMirror) {
        // The session takes its own copies of these options, so the mirror has to be up to date
        // before this is called.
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
    // A stored value outside the rows of the combo box leaves the selection as it is instead of
    // clearing it.
    if (EXCLUDE_SUBITEMS >= 0 && EXCLUDE_SUBITEMS < cbxExcludeSubitems->count())
        cbxExcludeSubitems->setCurrentIndex(EXCLUDE_SUBITEMS);
    // A new part distance (or one that is not a number) needs new kerf-check contours.
    if (!(itemsDistance == previousItemsDistance)) {
        // The distance 5 read again as 5 skips this; 5 changed to 8 prepares the parts anew. A
        // failure is logged and the settings that were read stay in force.
        try {
            PrepareParts(*this, true, true, true, NESTING_TYPE, PreparePartsHooks());
        } catch (const std::exception& e) {
            DebugOutput(std::string("Part preparation after the settings: ") + e.what());
        }
    }
}

// Takes the sheet size from before the choice. Going from 3000 by 1500 to the same size with no
// part moved returns at once; another width or height, or partsMoved, prepares the parts again.
// The sizes are compared exactly, so the smallest difference counts.
void TfrmNestingTable::prepareAfterSheetChange(double previousWidth, double previousHeight, bool partsMoved)
{
    // Another sheet stages the unplaced parts beside it again; the same sheet chosen again
    // (the settings command re-selects it) changes nothing unless parts left it.
    if (!partsMoved && sheetWidth == previousWidth && sheetHeight == previousHeight)
        return;
    try {
        PrepareParts(*this, true, false, true, NESTING_TYPE, PreparePartsHooks());
    } catch (const std::exception& e) {
        DebugOutput(std::string("Part preparation after the sheet choice: ") + e.what());
    }
}

void TfrmNestingTable::UnplacePartsForModeChange()
{
    // When no part lay on the sheet there is nothing to stage, and neither preparation nor redraw
    // is done. After a failed preparation the view is still refreshed, since the parts have left
    // the sheet.
    if (UnplaceParts(*this) == 0)
        return;
    try {
        PrepareParts(*this, true, false, true, NESTING_TYPE, PreparePartsHooks());
    } catch (const std::exception& e) {
        DebugOutput(std::string("Part preparation after the mode change: ") + e.what());
    }
    RefreshView();
}

// ------------------------------------------------------------------------- timers

void TfrmNestingTable::timerAfterResizeTimer()
{
    // Stopping first makes the repeating timer act once per start. Window changes that come in
    // quick succession can so share one pass.
    timerAfterResize->stop();
    const int h = PartsPanelHeight(AllLoadedPartsCount);
    pnlPatterns->setFixedHeight(kPartsPanelHeight);
    pnlCommands->setFixedHeight(h);
    if (!FDuplicateInProgress)
        RefreshView();
}

// One repeated step of a held button. The first tick, 200 ms after the press, starts TimerSpeedUp,
// which fires 500 ms later and sets the fast interval. The check of the interval keeps it from
// being started again once the steps are fast.
void TfrmNestingTable::TimerButtonsTimer()
{
    if (navigationArrow == 1)
        btnNextClick();
    else
        btnPrevClick();
    if (!TimerSpeedUp->isActive() && TimerButtons->interval() != NavigationRepeatFast)
        TimerSpeedUp->start();
}

void TfrmNestingTable::TimerSpeedUpTimer()
{
    TimerButtons->setInterval(NavigationRepeatFast);
    TimerSpeedUp->stop();
}

void TfrmNestingTable::TimerCheckNestingProcessTimer()
{
    // It sets the canvas tool the post-nesting worker sets too: it ticks again after it.
    if (PostRunCheckRunning())
        return;
    // A run counts as going on while the engine's flag is set or one of the three threads still
    // works, so the tool is not released between the end of one and the end of another.
    bool running = ASomeDLLStillRuning;
    for (TVltThread* t : {BMDThread1, BMDThread2, BMDThread3})
        running = running || (t && t->Running());
    // While the blink timer is active the user gets a message instead of the wait state. If
    // nothing runs any more, the block below clears that message in the same tick.
    if (running && !TimerSheetRotationBlink->isActive()) {
        CurrFunction = "Processing items";
        setCursor(Qt::WaitCursor);
    } else if (TimerSheetRotationBlink->isActive()) {
        ShowAlertMessage_222("  Nesting is still in progress, wait until is finished...");
    }
    if (!running) {
        CurrFunction = "Select";
        ShowAlertMessage_222(std::string());
        // The timer ends itself when the run is over; until then it looks again every second.
        TimerCheckNestingProcess->stop();
        unsetCursor();
    }
}

void TfrmNestingTable::TimerEscapeTimer()
{
    // It sets the canvas tool the post-nesting worker sets too: it ticks again after it.
    if (PostRunCheckRunning())
        return;
    setCursor(Qt::WaitCursor);
    ++timerEscapeCounter;
    // With the interval of 2000 ms the second tick comes about 4 seconds after the start; that is
    // when the lock ends. The counter goes back to 0 so that the next start waits as long again.
    if (timerEscapeCounter >= 2) {
        TimerEscape->stop();
        timerEscapeCounter = 0;
        tbtnNFClient->setEnabled(true);
        // A run that closed while this timer ran (stopped with Stop or Esc; the
        // sheet-rotation timer leaves the controls to it then) gets its job lists back here,
        // with the Autonest button.
        if (!RunControl().RunOpen())
            EnableJobControls();
        setCursor(Qt::SizeAllCursor);
        CurrFunction = "Select";
        if (loadingItemsDraw == 2 || loadingItemsDraw == 3)
            RefreshView();
    }
    rectangleSelectedParts_REMAIN = 0;
}

void TfrmNestingTable::TimerSheetRotationBlinkTimer()
{
    // It sets the canvas tool the post-nesting worker sets too: it ticks again after it.
    if (PostRunCheckRunning())
        return;
    ++rotationButtonTimerCount;
    TimerSheetRotationBlink->stop();
    btnSheetRotation->setEnabled(true);
    CurrFunction = "Select";
    // While TimerEscape still runs, the controls stay locked and its second tick enables them.
    // Doing it here as well would end that lock early.
    if (!TimerEscape->isActive()) {
        EnableJobControls();
        if (QWidget* focus = focusWidget())
            focus->clearFocus();
    }
    // The end of the run closes the progress window through its Stop routine.
    if (auto* progress = qobject_cast<TSDIAppForm_Veltrop*>(SDIAppForm_Veltrop)) {
        // The window is hidden before its Stop routine runs. The layout state and the focus are
        // set after that routine, so they hold whatever it leaves behind.
        progress->hide();
        progress->btnCancelClick();
        // The layout is drawn whole from the run's end: fills, the parts and their numbers.
        loadingItemsDraw = 3;
        CurrIndex = -1;
    }
    // This cursor is pushed without a pop in this method: LastRepaintAfterNestingTimer, started
    // just below, removes it about 200 ms later.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LastRepaintAfterNesting->setInterval(200);
    LastRepaintAfterNesting->start();
    rotationButtonTimerCount = 0;
}

void TfrmNestingTable::TimerNestingTimeTimer()
{
    // The elapsed time of the run shows in the progress window while it exists.
    auto* progress = qobject_cast<TSDIAppForm_Veltrop*>(SDIAppForm_Veltrop);
    if (!progress)
        return;
    // Milliseconds since the epoch divided by 1000, so startTime has to be kept in seconds on the
    // same clock for the difference to be the elapsed time.
    endTime = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    progress->lblNestingTime->setText(NestingTimeText(RunElapsedSeconds(startTime, endTime)));
    progress->lblNestingTime->update();
}

// The same five controls are enabled by pnlCommandsMouseMove; a control added to one list belongs
// in the other too.
void TfrmNestingTable::EnableJobControls()
{
    for (QWidget* w : std::initializer_list<QWidget*>{cbxTableDimensions, cbxPartsList, cbxNestingType,
                                                      cbxEndingPointsTolerance, cbxExcludeSubitems})
        w->setEnabled(true);
}

void TfrmNestingTable::TimerSetPartsColorTimer()
{
    // The fills are built from the part sets the post-nesting worker is changing: the timer
    // stays armed and fills them once the worker has ended.
    if (PostRunCheckRunning())
        return;
    TimerSetPartsColor->stop();
    // Here the cursor is pushed and popped as a pair. RebuildPartFills catches standard exceptions
    // itself, so the pop is reached after such a failure as well.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RebuildPartFills();
    QApplication::restoreOverrideCursor();
    RefreshView();
}

// Reads the option from the settings mirror and is thus for the window's thread. The worker calls
// the overload below with the value stored for it.
void TfrmNestingTable::RebuildPartFills() { RebuildPartFills(settingsMirror && settingsMirror->chbxEnableColor); }

// The cut order index is built before the fills, which are drawn in its order. An exception is
// logged and goes no further: the caller carries on with its redraw, and the parts may then lack
// some fills.
void TfrmNestingTable::RebuildPartFills(bool coloursOn)
{
    try {
        BuildCutOrderIndex(*this);
        CanColorItems = enablePartsColor;
        FillNestedPartsWithColor(*this, coloursOn);
    } catch (const std::exception& e) {
        DebugOutput(std::string("Part colours: ") + e.what());
    }
}

void TfrmNestingTable::timerRotationTimer()
{
    // Without a focused part the tick turns the current scrap sheet.
    if (CurrIndex < 0) {
        // The view is painted only when the scrap sheet really turned, so ticks without effect
        // cost no drawing.
        if (RotateScrapSheet(*this, scrapSheetNFCurrIndex))
            FormPaint();
        return;
    }
    // A timer tick carries no keyboard event, so the Shift key is asked for directly. Pressing or
    // releasing it during the turning takes effect with the next tick.
    const bool shift = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    PatternRotationCIRCLE(*this, partsContoursList, centerPartsRotation, PartsContoursListKERF_CHECK,
                          centerPartsRotationKERF, vertexPartsList, CurrIndex, RotationCircleCenterX,
                          RotationCircleCenterY, true, true, shift);
}

// The closing redraw after a run. It takes the engine's picture off the view first, as the
// session's layout would otherwise stay covered, then gives the figures their room, refreshes, and
// starts LastClickOnWindow for a second refresh about 2 seconds later.
void TfrmNestingTable::LastRepaintAfterNestingTimer()
{
    LastRepaintAfterNesting->stop();
    alreadyPainted = false;
    // The run is over: the view shows the session's layout again, not the engine's picture.
    if (view_)
        view_->PublishProgress(nullptr);
    // The run's figures beside the sheet get their room.
    keepFiguresBesideTheSheet();
    RefreshView();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    LastClickOnWindow->start();
}

void TfrmNestingTable::LastClickOnWindowTimer()
{
    // Stopped at once, so the second refresh happens one time per run. The cursors are cleared
    // again in case one was pushed since the first refresh.
    LastClickOnWindow->stop();
    RefreshView();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void CuttingPreviewSlideStep(TCuttingPreviewSlide& s)
{
    // The strip that stays in sight when the panel is closed, two thirds of the button: a width of
    // 40 gives 26.67, rounded to 27.
    const int rest = static_cast<int>(std::nearbyint(s.buttonWidth / 1.5));
    if (s.opening) {
        // Opening moves the left edge 15 to the left per step. With a window of 1000, a panel of
        // 300 and popupWidth starting at 0, the edge is 1000 - 30 - popupWidth. It reaches 700 at
        // popupWidth 270, after 18 steps; then the slide is finished and popupWidth returns to 0
        // for the closing.
        s.popupWidth += 15;
        s.panelLeft = s.windowWidth - 30 - s.popupWidth;
        s.blockPaint = false;
        if (s.windowWidth - s.panelWidth >= s.panelLeft) {
            s.finished = true;
            s.popupWidth = 0;
        }
    } else {
        // Closing starts from popupWidth 0 and goes below it, which pushes the edge to the right:
        // 725, 750 and so on in the same example. Step 11 gives 975, past the limit of 960, and
        // the edge is set to 1000 - 27 = 973.
        s.popupWidth -= 25;
        s.panelLeft = s.windowWidth - s.panelWidth - s.popupWidth;
        // Painting is blocked while the panel slides shut and is allowed again in the final step
        // below; without that the view would stay blocked after the slide.
        s.blockPaint = true;
        if (s.panelLeft > s.windowWidth - 40) {
            s.finished = true;
            s.panelLeft = s.windowWidth - rest;
            s.popupWidth = 0;
            s.blockPaint = false;
        }
    }
    // Less than 50 in sight is shown as the closed strip. The first opening step leaves 45, so the
    // edge is put at 973; the second leaves 60 and is taken as it is. popupWidth is not touched,
    // so the slide goes on.
    if (s.windowWidth - s.panelLeft < 50)
        s.panelLeft = s.windowWidth - rest;
}

// ------------------------------------------------------------------------- parts list texts

namespace {
// The fixed English ending of a session entry. It is recognised here and translated for display,
// so the texts written to the session must keep this exact spelling.
constexpr std::string_view PartsListEntryEnd = " - Part";
}

// Translates the ending and leaves the rest of the entry alone: "Plate 4 - Part" keeps "Plate 4 -
// " and gets the interface's word for "Part". An entry without that ending is returned unchanged.
QString TfrmNestingTable::ShownPartsListEntry(const std::string& entry)
{
    if (entry.size() < PartsListEntryEnd.size() || !entry.ends_with(PartsListEntryEnd))
        return QString::fromStdString(entry);
    const std::string head = entry.substr(0, entry.size() - PartsListEntryEnd.size());
    return QString::fromStdString(head) + QStringLiteral(" - ") + InterfaceText(QStringLiteral("Part"));
}

void TfrmNestingTable::showPartsListTexts()
{
    const auto& texts = static_cast<const TNestingSession&>(*this).cbxPartsList;
    // The combo box and the session's list can differ in length for a while, so the shorter one
    // sets the limit. The rows are changed in place, which keeps the selection.
    const int shown = std::min(cbxPartsList->count(), static_cast<int>(texts.size()));
    for (int p = 0; p < shown; ++p)
        cbxPartsList->setItemText(p, ShownPartsListEntry(texts[static_cast<size_t>(p)]));
    for (size_t p = 0; p < buttonPatternsLayouts.size() && p < texts.size(); ++p)
        if (buttonPatternsLayouts[p])
            buttonPatternsLayouts[p]->setToolTip(ShownPartsListEntry(texts[p]));
}

// Gives the session's text of the selected row and not the translated one on the screen, since the
// part routines work with the session's wording. The shown text is used when nothing is selected
// or the session has no entry for that row.
std::string TfrmNestingTable::currentPartsListEntry() const
{
    const auto& texts = static_cast<const TNestingSession&>(*this).cbxPartsList;
    const int row = cbxPartsList->currentIndex();
    if (row >= 0 && static_cast<size_t>(row) < texts.size())
        return texts[static_cast<size_t>(row)];
    return cbxPartsList->currentText().toStdString();
}

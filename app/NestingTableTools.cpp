// The main window's part tools and canvas checks: the tool buttons (Rotate, Move Item,
// Inverse, Move All), the zoom buttons, show all, sheet rotation, the help menu's files and
// the logo, the adjustment modes of the Move tool, the large-part cut with its gap dialog,
// the geometry check of the browsed part, and the pass's hooks of the cutting preview, the
// check's drawing and the debug views.
#include "app/GapLengthWindow.h"
#include "app/HelpDocuments.h"
#include "app/MainView.h"
#include "app/NestingTable.h"
#include "app/PartToolsActions.h"
#include "canvas/PartAdjustment.h"
#include "canvas/ScrapSheet.h"
#include "canvas/SheetRotation.h"
#include "canvas/ToolButtons.h"
#include "geometry/PartFill.h"
#include "platform/UrlOpener.h"
#include "settings/dialogs/SettingsDialog.h"
#include "settings/dialogs/SmallDialogs.h"
#include "simulation/gui/ProfileViewer3D.h"
#include "canvas/DebugViews.h"
#include "canvas/GeometryScan.h"
#include "canvas/LargePartCut.h"
#include "canvas/SheetView.h"
#include "platform/VltThread.h"
#include "settings/SettingsMirror.h"
#include "view/DrawList.h"
#include "parts/PartPreparation.h"
#include "platform/MessageReporter.h"
#include "platform/PlainText.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSqlQuery>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QPushButton>
#include <QThread>
#include <QLineEdit>

namespace {

// Calls press and release handlers of the watched widget (the zoom images, the logo).
class TPressFilter final : public QObject {
public:
    // Either handler may be empty and is then skipped. The filter is a QObject child of parent, so
    // giving the watched widget as parent makes both go together.
    TPressFilter(QObject* parent, std::function<void()> onPress, std::function<void()> onRelease)
        : QObject(parent), onPress_(std::move(onPress)), onRelease_(std::move(onRelease))
    {
    }
    // The handler runs before the widget sees the event. The result comes from the base class,
    // which returns false, so the press or release still reaches the widget. The mouse button is
    // not looked at: a right click counts like a left one.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress && onPress_)
            onPress_();
        else if (e->type() == QEvent::MouseButtonRelease && onRelease_)
            onRelease_();
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> onPress_, onRelease_;
};

// Searches the whole child tree and gives null when no action has that name, so the result has to
// be tested before use.
QAction* FindAction(QObject* root, const char* name) { return root->findChild<QAction*>(QLatin1String(name)); }

} // namespace

// An unset variable and an empty one both give the built-in address. The text is not checked here;
// imgLogoClick does that before it opens anything.
QString LogoWebAddress()
{
    const QString v = qEnvironmentVariable("VELTROP_WEB_URL");
    return v.isEmpty() ? QStringLiteral("https://www.veltrop.com") : v;
}

// Needs the tool bar, its buttons and the help menu to exist already, since they are used without
// a test. It is meant for one call per window: a second one would connect the clicks twice, so one
// click would run its handler two times, and would add the help entries and zoom buttons again.
void TfrmNestingTable::buildToolControls()
{
    frmGapLength = new TfrmGapLength(this);
    frm3DProfileViewer = new Tfrm3DProfileViewer(*this, this);
    // True when the viewer closed with Cancel (its close box or Escape).
    showProfileViewer3D = [this] { return frm3DProfileViewer->exec() == QDialog::Rejected; };
    actCutLargePart = new QAction(QStringLiteral("Cut large part"), this);
    actCutLargePart->setObjectName(QStringLiteral("actCutLargePart"));
    addAction(actCutLargePart);
    connect(actCutLargePart, &QAction::triggered, this, [this] { ToolActionsCutLargePart(); });

    logoAddress = LogoWebAddress();

    connect(tbtnRotate, &QToolButton::clicked, this, [this] { tbtnRotateClick(); });
    connect(tbtnMove, &QToolButton::clicked, this, [this] { tbtnMoveClick(); });
    connect(tbtnInverse, &QToolButton::clicked, this, [this] { tbtnInverseClick(); });
    connect(tlbProfileViewer3D, &QToolButton::clicked, this, [this] { tlbProfileViewer3DClick(); });
    connect(tlbShapes, &QToolButton::clicked, this, [this] { tlbShapesClick(); });
    connect(btnSheetRotation, &QPushButton::clicked, this, [this] { btnSheetRotationClick(); });
    connect(btnShowAllItems, &QPushButton::clicked, this, [this] { btnShowAllItemsClick(); });
    btnSheetRotation->setIcon(QIcon(QStringLiteral(":/glyphs/rotation-R-to-L.png")));
    // This action is optional: without it the sheet can still be turned with btnSheetRotation.
    if (QAction* a = FindAction(this, "miSheetTableRotation"))
        connect(a, &QAction::triggered, this, [this] { miSheetTableRotationClick(); });

    // The adjustment modes of the Move tool's menu: check marks mirror the session's modes.
    QAction* complex = FindAction(this, "miPartadjustmentmode");
    QAction* simple = FindAction(this, "miPartadjustmentmodeSimple");
    // The two modes are wired as a pair; if one action is missing, neither gets its caption, check
    // mark or handler.
    if (complex && simple) {
        complex->setText(QStringLiteral("Auto-adjustment mode (complex)"));
        simple->setText(QStringLiteral("Auto-adjustment mode (simple)"));
        // Qt flips the mark of a checkable action before it emits triggered. The handlers
        // therefore cannot take the mark as the mode and set it again through syncAdjustmentMarks.
        complex->setCheckable(true);
        simple->setCheckable(true);
        connect(complex, &QAction::triggered, this, [this] { miPartadjustmentmodeClick(); });
        connect(simple, &QAction::triggered, this, [this] { miPartadjustmentmodeSimpleClick(); });
    }

    // The help menu's files, before its other entries.
    QAction* first = pmUserGuide->actions().isEmpty() ? nullptr : pmUserGuide->actions().front();
    // Each entry goes in front of the same old first action, which keeps the table's order: with X
    // in the menu, A and B give A X, then A B X, and the separator makes it A B | X. In an empty
    // menu first is null and Qt appends instead.
    for (const THelpFileEntry& e : HelpFileEntries) {
        auto* a = new QAction(QString::fromUtf8(e.caption), pmUserGuide);
        a->setObjectName(QLatin1String(e.objectName));
        pmUserGuide->insertAction(first, a);
        const QString file = QString::fromLatin1(e.fileName);
        // An entry without an anchor has a null pointer here, which becomes an empty string. File
        // and anchor are captured as copies because the click comes long after this loop has
        // ended.
        const QString anchor = e.anchor ? QString::fromLatin1(e.anchor) : QString();
        connect(a, &QAction::triggered, this, [this, file, anchor] { OpenHelpFile(file, anchor); });
    }
    pmUserGuide->insertSeparator(first);
    connect(tbntHelp, &QToolButton::clicked, this, [this] { tbntHelpClick(); });

    // The zoom buttons and the maker's logo beside the sheet list.
    ZoomingTimer = new QTimer(this);
    ZoomingTimer->setObjectName(QStringLiteral("ZoomingTimer"));
    // A tick every 25 ms gives about 40 zoom steps a second while a zoom image is held down.
    ZoomingTimer->setInterval(25);
    connect(ZoomingTimer, &QTimer::timeout, this, [this] { ZoomingTimerTimer(); });
    // Builds one zoom button as a raised frame around a label. The handlers capture in by value,
    // since they outlive this call, and the two assignments near the end store the widgets that
    // the mouse handlers reach later.
    auto zoomButton = [this](bool in) {
        auto* frame = new QFrame(MainToolBar);
        frame->setObjectName(in ? QStringLiteral("pnlZoomIn") : QStringLiteral("pnlZoomOut"));
        frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
        auto* l = new QHBoxLayout(frame);
        l->setContentsMargins(2, 2, 2, 2);
        auto* img = new QLabel(in ? QStringLiteral("+") : QStringLiteral("-"), frame);
        img->setObjectName(in ? QStringLiteral("imgZoomIn") : QStringLiteral("imgZoomOut"));
        img->setAlignment(Qt::AlignCenter);
        img->setMinimumSize(22, 22);
        l->addWidget(img);
        // On release the order matters: imgZoomMouseUp stops the timer first, and then the click
        // handler clears the counter, so no further tick can count it up again.
        img->installEventFilter(new TPressFilter(
            img, [this, in] { imgZoomMouseDown(in); },
            [this, in] {
                imgZoomMouseUp(in);
                if (in)
                    imgZoomInClick();
                else
                    imgZoomOutClick();
            }));
        (in ? pnlZoomIn : pnlZoomOut) = frame;
        (in ? imgZoomIn : imgZoomOut) = img;
        MainToolBar->addWidget(frame);
    };
    zoomButton(true);
    zoomButton(false);
    imgLogo = new QLabel(QStringLiteral("Veltrop"), MainToolBar);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setCursor(Qt::PointingHandCursor);
    // The logo has no press handler; its page opens on release.
    imgLogo->installEventFilter(new TPressFilter(imgLogo, nullptr, [this] { imgLogoClick(); }));
    MainToolBar->addWidget(imgLogo);
}

// Makes the six tools exclusive: the given button ends up checked and the other five unchecked.
// Buttons that do not exist are skipped. A null argument unchecks those that do.
void TfrmNestingTable::pressToolButton(QToolButton* pressed)
{
    for (QToolButton* b : {tbtnRotate, tbtnMove, tbtnInverse, tbtnDuplicate, tbtnSelect, tbtnDeleteAllParts})
        if (b)
            b->setChecked(b == pressed);
}

// Runs the whole rotate command: it checks the focused part, enters the tool, asks for the angle
// and then either turns once or starts the continuous turning. The timer is stopped first so that
// an earlier turning does not go on behind the dialog.
void TfrmNestingTable::tbtnRotateClick()
{
    timerRotation->stop();
    // An index below 0 means no part is focused. The click may already have checked the button, so
    // the mark is taken off before leaving.
    if (CurrIndex < 0) {
        tbtnRotate->setChecked(false);
        return;
    }
    // Asked before EnterRotateTool, so a refusal leaves the current tool as it was.
    if (RotationRefused(*this)) {
        tbtnRotate->setChecked(false);
        reporter->Show(TMsgKind::Warning, "", ProfilesRotationRefusedText);
        return;
    }
    // The tool is entered and painted before the dialog opens, because exec blocks this method
    // until the user answers and the canvas should show the rotate state meanwhile.
    EnterRotateTool(*this);
    FormPaint();
    pressToolButton(tbtnRotate);
    TfrmRotationAngle* dialog = partTools->frmRotationAngle;
    if (dialog->exec() == QDialog::Accepted) {
        // An accepted angle other than 0 turns the part once and is then cleared, so it is not
        // applied again next time; an accepted 0 starts the timer. With 45 the part turns by 45
        // and the timer stays off. Cancel also leaves the timer stopped and sets PartRotationAngle
        // to 1.0.
        const double angle = dialog->rotationAngleDegree;
        if (angle != 0.0) {
            RotateFocusedPartBy(*this, angle);
            dialog->rotationAngleDegree = 0.0;
        } else {
            timerRotation->start();
        }
    } else {
        timerRotation->stop();
        PartRotationAngle = 1.0;
    }
    if (view_)
        view_->setCursor(Qt::ArrowCursor);
    NadjiSredisteRotacijeScrapSheet(*this, scrapSheetNFCurrIndex);
    prevCurrFunction = "Rotate";
    FormPaint();
}

// Stops the rotation timer so that a part still turning from the Rotate tool does not keep turning
// while it is moved.
void TfrmNestingTable::tbtnMoveClick()
{
    CurrFunction = "Move";
    timerRotation->stop();
    pressToolButton(tbtnMove);
    if (view_)
        view_->setCursor(Qt::SizeAllCursor);
    firstClickAfterMove = 0;
}

// The change to the part is made by InverseFocusedPart; this method adds the button state, the
// cursor and the repaint. The tools palette comes here too, through ToolsActionsInverse, after it
// has set CurrIndex.
void TfrmNestingTable::tbtnInverseClick()
{
    pressToolButton(tbtnInverse);
    InverseFocusedPart(*this);
    if (view_)
        view_->setCursor(Qt::SizeAllCursor);
    FormPaint();
}

// Runs between imgZoomMouseDown and imgZoomMouseUp, one step and one repaint per tick.
void TfrmNestingTable::ZoomingTimerTimer()
{
    ZoomStep(*this);
    FormPaint();
}

// Called right after imgZoomMouseUp. The state is 0.0 for zooming in and 1.0 for zooming out, in
// both the click and the mouse handlers.
void TfrmNestingTable::imgZoomInClick()
{
    zoomingState = 0.0f;
    zoomingCounter = 0;
}

void TfrmNestingTable::imgZoomOutClick()
{
    zoomingState = 1.0f;
    zoomingCounter = 0;
}

// The direction is set before the timer starts, so the first tick already zooms the right way.
// That tick comes one interval after the press, not at once.
void TfrmNestingTable::imgZoomMouseDown(bool zoomIn)
{
    zoomingState = zoomIn ? 0.0f : 1.0f;
    (zoomIn ? pnlZoomIn : pnlZoomOut)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ZoomingTimer->start();
}

void TfrmNestingTable::imgZoomMouseUp(bool zoomIn)
{
    zoomingState = zoomIn ? 0.0f : 1.0f;
    (zoomIn ? pnlZoomIn : pnlZoomOut)->setFrameStyle(QFrame::Panel | QFrame::Raised);
    ZoomingTimer->stop();
}

// Hands the turning to SheetAllPartsRotation together with callbacks for what needs the window:
// the glyph, the sheet size, the repaint and messages. Colours, area figures and the fit follow
// the turn because they have to work on the new position of sheet and parts.
void TfrmNestingTable::btnSheetRotationClick()
{
    TSheetRotationHooks hooks;
    hooks.setGlyph = [this](bool turnedOut) {
        btnSheetRotation->setIcon(QIcon(turnedOut ? QStringLiteral(":/glyphs/rotation-L-to-R.png")
                                                  : QStringLiteral(":/glyphs/rotation-R-to-L.png")));
        // Draws the new glyph at once instead of waiting for the event loop, which stands still
        // while this handler works.
        btnSheetRotation->repaint();
    };
    hooks.rereadSheet = [this](bool beam) {
        const int i = cbxTableDimensions->currentIndex();
        // With nothing chosen in the list there is no size to read, and the sheet keeps the one it
        // has.
        if (i < 0)
            return;
        if (beam && frmSettings)
            frmSettings->dbgBeamLayoutsDblClick(false);
        // The same list and the same conversion as the sheet choice: turned and back, the
        // sheet has the size it was chosen with.
        double width = 0.0, height = 0.0;
        QString code;
        if (!chosenSheetSize(i, width, height, code))
            return;
        // Width, height and list index are written together and only after chosenSheetSize
        // succeeded, so a failed conversion cannot leave a new width beside an old height.
        sheetWidth = width;
        sheetHeight = height;
        tableDimensionsItemIndex = i;
    };
    hooks.repaint = [this] { FormPaint(); };
    hooks.message = [this](const std::string& text) { reporter->Message(text); };
    SheetAllPartsRotation(*this, true, IsBeamLayoutNestingType, hooks);
    FillNestedPartsWithColor(*this);
    updateAreaFigures();
    // The turned sheet lies whole in the view, clear of the tool bars.
    FitSheetInView(*this);
    FormPaint();
}

// The menu entry flips the position flag first, so the shared handler already sees the new value.
void TfrmNestingTable::miSheetTableRotationClick()
{
    tableSheetRotationPos = !tableSheetRotationPos;
    btnSheetRotationClick();
}

// The preparation is passed as a callback, so ShowAllItems decides at which point it runs. The
// first two flags are false here, while the part commands in TPartTools pass true.
void TfrmNestingTable::btnShowAllItemsClick()
{
    ShowAllItems(*this, [this] { PrepareParts(*this, false, false, true, NESTING_TYPE, PreparePartsHooks()); });
    // The preparation parks the parts that do not lie whole on the sheet: they no longer count.
    updateAreaFigures();
    FormResize();
    FormPaint();
}

void TfrmNestingTable::btnShowDeletedPartsClick()
{
    loadingItemsDraw = 4;
    FormPaint();
}

// Chooses by two flags, and the simulator wins when both are set. With neither set, just the
// ImageIndex property changes. The simulator and viewer callbacks may be empty, and then nothing
// opens.
void TfrmNestingTable::tlbProfileViewer3DClick()
{
    // A written layout opens the simulation, a rotary tube or pipe layout (laid out half a
    // radius up) as much as a flat one.
    if (show3DSimulator) {
        tlbProfileViewer3D->setProperty("ImageIndex", 14);
        if (simulation3D)
            simulation3D();
    } else if (show3DViewer) {
        // The callback gives true when the viewer was closed with Cancel. The canvas's OpenGL
        // context is then made current again, so later drawing calls go to the canvas.
        if (showProfileViewer3D && showProfileViewer3D()) {
            tlbProfileViewer3D->setProperty("ImageIndex", 13);
            if (view_)
                view_->makeCurrent();
        }
    } else {
        tlbProfileViewer3D->setProperty("ImageIndex", 11);
    }
}

// The callback is filled in by the constructor of TPartTools; until then a click does nothing.
void TfrmNestingTable::tlbShapesClick()
{
    if (showShapesGallery)
        showShapesGallery();
}

void TfrmNestingTable::tbntHelpClick() { OpenHelpFile(QString::fromLatin1(ManualFileName)); }

void TfrmNestingTable::OpenHelpFile(const QString& fileName, const QString& anchor)
{
    OpenHelpDocument(fileName, this, reporter, anchor);
}

// The address may come from the environment, so it is checked at each click. Strict parsing makes
// Qt reject a malformed address instead of repairing it, and IsWebAddress then has to accept it
// before the browser is asked.
void TfrmNestingTable::imgLogoClick()
{
    const QUrl url(logoAddress, QUrl::StrictMode);
    if (!IsWebAddress(url)) {
        reporter->Show(TMsgKind::Warning, "", "The maker's web address is not an http or https address.");
        return;
    }
    if (!UrlOpener().Open(url))
        reporter->Show(TMsgKind::Warning, "", "The maker's web page could not be opened.");
}

// The session holds the modes; the check marks (which a menu click has already toggled)
// are set from it.
void TfrmNestingTable::miPartadjustmentmodeClick()
{
    ::miPartadjustmentmodeClick(*this);
    syncAdjustmentMarks();
}

void TfrmNestingTable::miPartadjustmentmodeSimpleClick()
{
    ::miPartadjustmentmodeSimpleClick(*this);
    syncAdjustmentMarks();
}

// Setting a mark from code emits toggled but not triggered, so this does not call the two menu
// handlers again.
void TfrmNestingTable::syncAdjustmentMarks()
{
    if (QAction* a = FindAction(this, "miPartadjustmentmode"))
        a->setChecked(partAdjustmentModeComplex);
    if (QAction* a = FindAction(this, "miPartadjustmentmodeSimple"))
        a->setChecked(partAdjustmentModeSimple);
}

// The button's handler works on CurrIndex, so the palette's part is copied there first. The
// palette is hidden before that because the handler opens a modal dialog.
void TfrmNestingTable::ToolsActionsRotate()
{
    partTools->frmToolsActions->hide();
    CurrIndex = partTools->frmToolsActions->PartCurrentIndex;
    tbtnRotateClick();
}

void TfrmNestingTable::ToolsActionsInverse()
{
    partTools->frmToolsActions->hide();
    CurrIndex = partTools->frmToolsActions->PartCurrentIndex;
    tbtnInverseClick();
}

// Cuts the focused part in two: it asks for the gap, names the off-cut, lets CutLargePartWhole do
// the cut with the preparation, and reports the result. The palette sets CurrIndex before calling,
// while the window's action uses the part that is focused at that time.
void TfrmNestingTable::ToolActionsCutLargePart()
{
    // The sign is tested first, because a negative index cast to size_t would become a huge
    // number.
    if (CurrIndex < 0 || static_cast<size_t>(CurrIndex) >= partsContoursList.size())
        return;
    // The gap stays 0 when the dialog is not accepted, and the cut goes on with that value.
    double gap = 0.0;
    const bool imperial = UpperText(MeasurementSystem) == "IMPERIAL";
    frmGapLength->SetImperial(imperial);
    if (frmGapLength->exec() == QDialog::Accepted) {
        gap = GapFromText(frmGapLength->edGapLength->text().toStdString());
        // The gap is handed on in millimetres: 0.5 inch becomes 12.7.
        if (imperial)
            gap *= 25.4;
    }
    frmGapLength->close();

    const auto& names = static_cast<TNestingSession&>(*this).cbxPartsList;
    // A part named Plate gives the off-cut Plate- OffCut. If the name list is shorter than the
    // parts list, the name is just the suffix, and the index is not read past the end.
    const std::string name =
        (static_cast<size_t>(CurrIndex) < names.size() ? names[static_cast<size_t>(CurrIndex)] : std::string())
        + "- OffCut";
    // The cut, the off-cut's buttons and the preparation are all or nothing: a failure
    // leaves the session as it was before the cut.
    // The preparation's colour switch and hourglass go back with it.
    TLargePartCut cut;
    const bool coloursOn = settingsMirror && settingsMirror->chbxEnableColor;
    try {
        cut = CutLargePartWhole(*this, PartButtonsHost(), gap, name,
                                [this] { PrepareParts(*this, true, true, true, NESTING_TYPE, PreparePartsHooks()); });
    } catch (const std::exception&) {
        if (settingsMirror)
            settingsMirror->chbxEnableColor = coloursOn;
        // The preparation may have been interrupted with several override cursors stacked, so they
        // are popped until none is left; a single restore could leave the hourglass on.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        reporter->Message("Something went wrong!");
        CurrFunction = "Select";
        FormPaint();
        return;
    }
    // Without a focused part, or when the part fits, the method ends quietly and the current tool
    // stays. The other results, refused or done, fall through to the Select tool and a repaint.
    switch (cut.result) {
    case TLargePartCutResult::NoFocusedPart:
    case TLargePartCutResult::Fits:
        return;
    case TLargePartCutResult::PartsTableFull:
        reporter->Show(TMsgKind::Warning, "", "The part cannot be cut: the session already holds 2000 parts.");
        break;
    case TLargePartCutResult::NotTwoCrossings:
        reporter->Show(TMsgKind::Warning, "",
                       "The part cannot be cut there: each cut line must cross its outline exactly twice.");
        break;
    case TLargePartCutResult::Cut:
        break;
    }
    CurrFunction = "Select";
    FormPaint();
}

// ------------------------------------------------------------------------- geometry check

bool TfrmNestingTable::workerRunning() const
{
    // One running thread is enough for true; a thread that was not created counts as not running.
    for (TVltThread* t : {BMDThread1, BMDThread2, BMDThread3})
        if (t && t->Running())
            return true;
    return false;
}

// Goes on only in the window's own thread, since the hooks change labels and buttons, which Qt
// allows only there. It also waits until no nesting is in progress and needs the geometry scan to
// be the current function; spaces around that name are ignored.
void TfrmNestingTable::RunGeometryScanBeforePaint()
{
    if (QThread::currentThread() != thread() || nestingTNInProgress || TrimSpaces(CurrFunction) != kScanningPartGeometry)
        return;
    TGeometryScanHooks hooks;
    // An installed beep callback takes precedence; otherwise the system's sound is used.
    hooks.beep = [this] {
        if (beep)
            beep();
        else
            QApplication::beep();
    };
    hooks.caption = [this] { return lblCourruptedGeometry->text().toStdString(); };
    hooks.setCaption = [this](const std::string& text) { lblCourruptedGeometry->setText(QString::fromStdString(text)); };
    hooks.enableBrowse = [this](bool next, bool prev) {
        btnNext->setEnabled(next);
        btnPrev->setEnabled(prev);
    };
    // Caught here because this runs ahead of painting, and Qt does not support exceptions that
    // pass out through its event handlers.
    try {
        ScanPartsSelfIntersection(*this, CurrIndex, settingsMirror && settingsMirror->chckPartsGeometryCheck, hooks);
    } catch (const std::exception&) {
        reporter->Message("PartsGeometryCheck Error-4644");
    }
}

// The hooks capture this, so they must not be called after the window is gone. Each drawing hook
// here fills a fresh TDrawList and sends it to the painter, apart from the two cut previews, which
// paint directly.
void TfrmNestingTable::installCanvasToolHooks(TSheetViewHooks& hooks)
{
    hooks.DrawCutPreview = [this](TPainter& p) { drawCutPreview(p); };
    hooks.DrawCutPreviewPath = [this](TPainter& p) { drawCutPreviewPath(p); };
    // The colours are copied when the hooks are installed; a later change shows once they are
    // installed again.
    const TCanvasColours colours = CurrentCanvasColours();
    hooks.ScanPartsSelfIntersection = [this, colours](TPainter& p) {
        TDrawList list;
        BuildSelfIntersectionScan(*this, CurrIndex, colours, list);
        SendDrawList(list, p);
    };
    // The workers are asked now and the answer is kept, so the debug views draw with the state at
    // installation and not with that at painting.
    const bool running = workerRunning();
    hooks.DrawTestViews = [this, running](TPainter& p) {
        TDrawList list;
        BuildDebugTestViews(*this, running, list);
        SendDrawList(list, p);
    };
    hooks.nacrtajPartSimilarVertecesTEST = [this](TPainter& p) {
        TDrawList list;
        nacrtajPartSimilarVertecesTEST(*this, list);
        SendDrawList(list, p);
    };
}

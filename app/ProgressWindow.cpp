/*
 * Paints and drives the modal window of one nesting run. The constructor builds the layout and
 * wires two timers and the Stop panel; OnStartPressed starts the timers, and activating the window
 * asks the owner, through a hook, to arm the run's start. Timer1's tick hands session state to
 * ticks and carries out the answer, while Timer2 moves the bar. Stop, Escape and the clock's own
 * stop meet in btnCancelClick, and closing goes through done, which runs FormClose once.
 * OnStartPressed comes before RunModal, because the modal call blocks until the window closes.
 */
#include "app/ProgressWindow.h"

#include "model/NestingSession.h"
#include "platform/InterfaceTexts.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>

namespace {

QFont ArialPixels(int px)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(px);
    return f;
}

// Changes one role in a copy of the widget's palette, so its other colours stay as they are.
void SetTextColour(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

const QColor kBackground(10, 27, 75);
const QColor kTrack(1, 9, 44);
const QColor kBar(53, 84, 117);
const QColor kTime(0, 151, 151);
const QColor kSkyBlue(166, 202, 240);
const QColor kStopPanel(30, 47, 96);

} // namespace

// ------------------------------------------------------------------------- panels

TRoundedPanel::TRoundedPanel(QWidget* parent, const QColor& colour) : QWidget(parent), colour_(colour) {}

// A negative size counts as 0, which paintEvent draws as a plain rectangle without smoothing.
void TRoundedPanel::SetCornerEllipse(int pixels)
{
    cornerEllipse_ = std::max(0, pixels);
    update();
}

void TRoundedPanel::paintEvent(QPaintEvent*)
{
    if (width() <= 0 || height() <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, cornerEllipse_ > 0);
    p.setPen(Qt::NoPen);
    p.setBrush(colour_);
    // The ellipse never exceeds the panel, as a window region's rounded rectangle.
    const double rx = std::min(cornerEllipse_, width()) / 2.0;
    // Each axis is limited by itself: the bar, 5 pixels high with an ellipse of 20, gets ry 2.5,
    // while rx stays 10 until the bar is narrower than 20 pixels.
    const double ry = std::min(cornerEllipse_, height()) / 2.0;
    if (rx > 0.0 && ry > 0.0)
        p.drawRoundedRect(QRectF(rect()), rx, ry);
    else
        p.drawRect(rect());
}

TPanelButton::TPanelButton(QWidget* parent, const QString& caption, const QColor& colour)
    : QFrame(parent), caption_(caption)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(1);
    // A child widget does not fill its own background by default; without this the panel behind
    // would show through instead of the button's colour.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    setFont(ArialPixels(13));
    setCursor(Qt::PointingHandCursor);
}

// The press is remembered and signalled here, but the bevel is lowered by the window's handler of
// pressed. Other mouse buttons go to the base class and never set held_.
void TPanelButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(e);
        return;
    }
    held_ = true;
    emit pressed();
}

void TPanelButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !held_) {
        QFrame::mouseReleaseEvent(e);
        return;
    }
    // Cleared before the signals go out, since the handler of clicked closes the window.
    held_ = false;
    emit released();
    // Dragging off the panel before letting go raises the bevel again without a click, so a Stop
    // can still be taken back.
    if (rect().contains(e->position().toPoint()))
        emit clicked();
}

void TPanelButton::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    // A lowered bevel moves the caption by a pixel, as a pressed button's does.
    const int shift = Lowered() ? 1 : 0;
    p.drawText(rect().translated(shift, shift), Qt::AlignCenter, ShownCaption());
}

// The text is looked up at each paint, so a change of language shows at the next repaint.
QString TPanelButton::ShownCaption() const { return InterfaceText(caption_); }

// ------------------------------------------------------------------------- the window

TSDIAppForm_Veltrop::TSDIAppForm_Veltrop(QWidget* owner, TNestingSession& session, TProgressWindowHooks hooks)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      s_(session),
      hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("SDIAppForm_Veltrop"));
    setWindowTitle(QStringLiteral("Automatic nesting"));
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);

    Panel1 = new TRoundedPanel(this, kBackground);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, kClientWidth, kClientHeight);

    StatusLbl = new QLabel(QStringLiteral("Computation in process..."), Panel1);
    StatusLbl->setObjectName(QStringLiteral("StatusLbl"));
    StatusLbl->setFont(ArialPixels(13));
    StatusLbl->setGeometry(24, 57, 513, 18);

    // The bar is a child of its track and is placed relative to it: 4 pixels above, 5 of bar and 4
    // below fill the track's height of 13.
    pnlPrgBar = new TRoundedPanel(Panel1, kTrack);
    pnlPrgBar->setObjectName(QStringLiteral("pnlPrgBar"));
    pnlPrgBar->setGeometry(24, 92, 513, 13);
    pnlProgressBar = new TRoundedPanel(pnlPrgBar, kBar);
    pnlProgressBar->setObjectName(QStringLiteral("pnlProgressBar"));
    pnlProgressBar->setGeometry(13, 4, 489, 5);

    lblNestingTime = new QLabel(QStringLiteral("..."), Panel1);
    lblNestingTime->setObjectName(QStringLiteral("lblNestingTime"));
    lblNestingTime->setFont(ArialPixels(13));
    SetTextColour(lblNestingTime, kTime);
    lblNestingTime->setGeometry(245, 111, 200, 18);

    lblExcludedParts = new QLabel(QString(), Panel1);
    lblExcludedParts->setObjectName(QStringLiteral("lblExcludedParts"));
    lblExcludedParts->setAlignment(Qt::AlignCenter);
    SetTextColour(lblExcludedParts, kSkyBlue);
    lblExcludedParts->setGeometry(119, 145, 266, 18);

    pnlStopNesting = new TPanelButton(Panel1, QStringLiteral("Stop"), kStopPanel);
    pnlStopNesting->setObjectName(QStringLiteral("pnlStopNesting"));
    pnlStopNesting->setGeometry(451, 137, 98, 32);

    // Both timers are only set up here. One second per tick drives the clock's decisions, a tenth
    // of a second the bar's movement.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(100);

    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
    connect(pnlStopNesting, &TPanelButton::pressed, this, [this] { pnlStopNestingMouseDown(); });
    connect(pnlStopNesting, &TPanelButton::released, this, [this] { pnlStopNestingMouseUp(); });
    connect(pnlStopNesting, &TPanelButton::clicked, this, [this] { btnCancelClick(); });

    OnMainWndCreate();
}

// Needs both panels to exist, hence the call at the constructor's end.
void TSDIAppForm_Veltrop::OnMainWndCreate()
{
    pnlPrgBar->SetCornerEllipse(30);
    pnlProgressBar->SetCornerEllipse(20);
}

void TSDIAppForm_Veltrop::SetStatusColour(const QColor& c) { SetTextColour(StatusLbl, c); }

void TSDIAppForm_Veltrop::SetWindowColour(const QColor& c)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
}

void TSDIAppForm_Veltrop::OnStartPressed()
{
    // The system's active-caption colour: the palette's highlight here.
    SetStatusColour(palette().color(QPalette::Active, QPalette::Highlight));
    SetWindowColour(QColor(255, 255, 176));
    // The width is the bar's whole animation state: Timer2Timer works out each next width from the
    // present one, so this restarts the movement.
    pnlProgressBar->resize(0, pnlProgressBar->height());
    ticks.Reset();
    Timer1->start();
    Timer2->start();
}

// Changing the window flags hides a window that is already on screen, so it has to be shown again
// afterwards. Each call moves the Stop panel another 20 pixels to the left.
void TSDIAppForm_Veltrop::UseDrawingTestLook()
{
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    setMinimumSize(kClientWidth, kClientHeight);
    // Lifts the upper limit left by setFixedSize; the design size stays as the lower one.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Up to 20 pixels below the top and 20 to the left, clear of the bar.
    pnlStopNesting->move(pnlStopNesting->x() - 20, 20);
    update();
}

void TSDIAppForm_Veltrop::CentreOnOwner()
{
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner)
        return;
    const QRect g = owner->geometry();
    // With an owner of 1000 by 600 at (0, 0) the centre is (499, 299), and taking off (280, 90)
    // puts the window at (219, 209).
    move(g.center() - QPoint(width() / 2, height() / 2));
}

void TSDIAppForm_Veltrop::showEvent(QShowEvent* e)
{
    CentreOnOwner();
    QDialog::showEvent(e);
    FormShow();
}

void TSDIAppForm_Veltrop::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // The background panel follows the window's size; the controls on it keep their places.
    Panel1->setGeometry(rect());
}

void TSDIAppForm_Veltrop::FormShow()
{
    ticks.Reset();
    lblNestingTime->setText(QString::fromStdString(ProgressClockText(ticks.nestingMinutes, ticks.nestingSeconds)));
    lblNestingTime->update();
    SetWindowColour(QColor(255, 255, 213));
}

// The base class handles the event first and its answer is returned unchanged. Activation comes
// each time the window gets the focus back, not just once per run.
bool TSDIAppForm_Veltrop::event(QEvent* e)
{
    const bool handled = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return handled;
}

void TSDIAppForm_Veltrop::FormActivate()
{
    // With no parts loaded there is nothing to run, and a window already closing must not start a
    // run.
    if (s_.AllLoadedPartsCount != 0 && !closed_ && hooks_.armStartTimer)
        hooks_.armStartTimer();
}

void TSDIAppForm_Veltrop::pnlStopNestingMouseDown() { pnlStopNesting->setFrameShadow(QFrame::Sunken); }

void TSDIAppForm_Veltrop::pnlStopNestingMouseUp() { pnlStopNesting->setFrameShadow(QFrame::Raised); }

// Also reached from Timer1Timer, so a run stopped by the clock is recorded as stopped by the user
// too. The flags are set before Close, because the owner's stop hook is called from within it.
void TSDIAppForm_Veltrop::btnCancelClick()
{
    if (AnyEngineWorkerRunning(s_))
        s_.AllThreadsClosed = true;
    s_.FNestingStoppedByUser = true;
    Close();
}

void TSDIAppForm_Veltrop::Timer1Timer()
{
    TProgressTickInput in;
    in.nestingType = s_.NESTING_TYPE;
    in.loadedParts = s_.AllLoadedPartsCount;
    in.anyResult = AnyFinishedWorkerResult(s_);
    const TProgressTickAnswer a = ticks.Tick(in);
    if (a.turnStatusRed) {
        SetStatusColour(Qt::red);
        update();
    }
    // A value other than 0 is already in force and is kept.
    if (a.keepCandidatePoints && s_.keepExistingMatrixPoints.load() == 0)
        s_.keepExistingMatrixPoints = 1;
    if (a.stop) {
        // Stopped first, so that no further tick can arrive while the window closes.
        Timer1->stop();
        btnCancelClick();
    }
}

void TSDIAppForm_Veltrop::Timer2Timer()
{
    pnlProgressBar->resize(NextProgressBarWidth(pnlProgressBar->width()), pnlProgressBar->height());
}

void TSDIAppForm_Veltrop::Close() { done(QDialog::Rejected); }

// Nothing sets closed_ back to false, so a window serves one run and the next needs a new one.
int TSDIAppForm_Veltrop::RunModal() { return closed_ ? QDialog::Rejected : exec(); }

// Qt calls this for Escape and for a close request from the window system; going through the Stop
// routine makes them end the run, not just hide the window.
void TSDIAppForm_Veltrop::reject() { btnCancelClick(); }

void TSDIAppForm_Veltrop::done(int result)
{
    // The close steps may close the window again (the run's close asks for it): that
    // inner call has nothing left to do.
    if (inDone_)
        return;
    inDone_ = true;
    if (!closed_) {
        // Set before the close steps, so whatever they call already sees the window as closed. A
        // later done skips those steps and just ends the dialog.
        closed_ = true;
        FormClose();
    }
    QDialog::done(result);
    inDone_ = false;
}

void TSDIAppForm_Veltrop::FormClose()
{
    // Set whether or not a worker was found running, and before the hook, so workers asked to stop
    // find the flag already raised.
    s_.AllThreadsClosed = true;
    s_.CurrFunction = "Select";
    s_.loadingItemsDraw = 3;
    Timer1->stop();
    Timer2->stop();
    if (hooks_.stopWithoutWaiting)
        hooks_.stopWithoutWaiting();
    lblExcludedParts->clear();
}

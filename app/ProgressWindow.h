#pragma once
// The automatic-nesting progress window "Automatic nesting": shown modally for one run by
// the Autonest command, whose run takes place inside its modal loop. It shows a moving bar,
// the elapsed time (written by the main window's TimerNestingTime) and the excluded-parts
// text, stops a long "COMPLEX MIX" run by itself (nesting/ProgressTicks.h decides when)
// and offers Stop. It closes when the user presses Stop, when its clock stops the run, or
// when the end of the run runs its Stop routine; the owner frees it afterwards.
//
// Threads: GUI thread only. Stop and the close only set the session's stop flags and ask
// the workers to stop without waiting (the owner's stop hook); nothing here waits for a
// worker, so a worker that is showing a message meanwhile is never blocked by it.
#include "nesting/ProgressTicks.h"

#include <QDialog>
#include <QFrame>
#include <functional>

class QLabel;
class QTimer;
class TNestingSession;

// A panel with a plain colour and rounded corners: the corner ellipse is
// cornerEllipse × cornerEllipse pixels (at most the panel's own size), as a rounded
// window region would cut it.
class TRoundedPanel final : public QWidget {
public:
    TRoundedPanel(QWidget* parent, const QColor& colour);
    void SetCornerEllipse(int pixels);
    int CornerEllipse() const { return cornerEllipse_; }
    QColor Colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor colour_;
    int cornerEllipse_ = 0;
};

// A panel used as a button: its inner bevel is lowered while the mouse button is held on
// it and raised again on release; a release over the panel is a click.
class TPanelButton final : public QFrame {
    Q_OBJECT
public:
    TPanelButton(QWidget* parent, const QString& caption, const QColor& colour);
    bool Lowered() const { return frameShadow() == QFrame::Sunken; }
    // The caption as drawn: its text in the language in use.
    QString ShownCaption() const;

signals:
    void pressed();
    void released();
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QString caption_;
    bool held_ = false;
};

// What the window asks of its owner.
struct TProgressWindowHooks {
    // FormActivate: the run's start timer, armed again only while this run's start is
    // still due (a second activation during the run arms nothing).
    std::function<void()> armStartTimer;
    // The close: ask the workers to stop without waiting (the run closes when they end).
    std::function<void()> stopWithoutWaiting;
};

class TSDIAppForm_Veltrop final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 560;
    static constexpr int kClientHeight = 180;

    // owner: the main window, over which the window is centred. The session is the main
    // window's; it outlives the window.
    TSDIAppForm_Veltrop(QWidget* owner, TNestingSession& session, TProgressWindowHooks hooks);

    // Rounded corners of the bar's track and of the bar (called by the constructor).
    void OnMainWndCreate();
    // Called by the start command before the window is shown: colours, bar width 0, the
    // clock at 0 and both timers on.
    void OnStartPressed();
    // The Stop routine: the stop flag when a worker runs, the user's stop recorded, the
    // window closed.
    void btnCancelClick();
    void pnlStopNestingMouseDown();
    void pnlStopNestingMouseUp();
    void Timer1Timer();
    void Timer2Timer();
    // Closes the window (the close steps run once); before the modal call it only marks
    // the window closed, so the modal call returns at once.
    void Close();
    // True once the close steps have run.
    bool Closed() const { return closed_; }
    // The modal call; returns at once when the window was closed before.
    int RunModal();

    // The drawing-test look: a sizeable frame with a caption and the Stop panel moved up
    // and to the left.
    void UseDrawingTestLook();

    TProgressTicks ticks;

    TRoundedPanel* Panel1 = nullptr;
    QLabel* StatusLbl = nullptr;
    TRoundedPanel* pnlPrgBar = nullptr;
    TRoundedPanel* pnlProgressBar = nullptr;
    QLabel* lblNestingTime = nullptr;
    QLabel* lblExcludedParts = nullptr;
    TPanelButton* pnlStopNesting = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;

public slots:
    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;

private:
    void FormShow();
    void FormActivate();
    void FormClose();
    void SetStatusColour(const QColor& c);
    void SetWindowColour(const QColor& c);
    void CentreOnOwner();

    TNestingSession& s_;
    TProgressWindowHooks hooks_;
    bool closed_ = false;
    bool inDone_ = false;
};

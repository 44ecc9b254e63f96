#pragma once
// The program's message reporter: a QMessageBox shown modally on the GUI thread.
// A call from a worker thread is handed to the GUI thread. A message with the Ok button
// alone returns Ok at once (the worker does not wait for a box that offers no choice); a
// question blocks the worker until the user answers, except while the GUI thread itself
// waits for workers (TGuiWaitScope):
// then the message goes to the debug output and the default answer returns at once, so
// the two threads never wait for each other. A worker that is already waiting when such a
// wait begins gets the default answer then, and a box shown for it is closed: the GUI
// thread may begin its wait from inside that very box's event loop (a timer or a close
// delivered while the box is open), where the box could never return first.
//
// An error is also written to stderr, so that a start or a run without anyone at the
// screen leaves its cause. An unattended reporter (SetUnattended) shows no box at all: every
// message goes to stderr and the default answer returns at once.
#include "platform/MessageReporter.h"

#include <QObject>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class QWidget;

class TQtMessageReporter final : public QObject, public TMessageReporter {
public:
    explicit TQtMessageReporter(QObject* parent = nullptr);
    // Answers every worker still waiting with its default answer.
    ~TQtMessageReporter() override;

    TMsgResult Show(TMsgKind kind, const std::string& caption, const std::string& text,
                    TMsgButtons buttons = TMsgButtons::Ok) override;

    // The window over which message boxes are centred (not owned; may be null).
    void SetParentWindow(QWidget* w) { parentWindow_ = w; }

    // On: no box is ever shown (nobody is there to answer it).
    void SetUnattended(bool on) { unattended_ = on; }
    bool Unattended() const { return unattended_; }

    // Marks a stretch in which the GUI thread waits for worker threads (GUI thread only).
    class TGuiWaitScope {
    public:
        explicit TGuiWaitScope(TQtMessageReporter& r) : r_(r) { r_.BeginGuiWait(); }
        ~TGuiWaitScope() { r_.guiWaiting_.fetch_sub(1); }
        TGuiWaitScope(const TGuiWaitScope&) = delete;
        TGuiWaitScope& operator=(const TGuiWaitScope&) = delete;
    private:
        TQtMessageReporter& r_;
    };

    // Workers' questions not answered yet (for tests).
    size_t WaitingWorkers() const;

private:
    struct TWorkerAsk;

    TMsgResult showNow(TMsgKind kind, const QString& caption, const QString& text, TMsgButtons buttons,
                       TWorkerAsk* ask = nullptr);
    void BeginGuiWait();
    // Gives the worker its answer (the first answer counts) and forgets the question.
    void Settle(const std::shared_ptr<TWorkerAsk>& ask, TMsgResult answer);

    QWidget* parentWindow_ = nullptr;
    std::atomic<bool> unattended_{false};
    std::atomic<int> guiWaiting_{0};
    mutable std::mutex asksMutex_;
    std::vector<std::shared_ptr<TWorkerAsk>> asks_;
};

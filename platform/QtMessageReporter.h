#pragma once
// The program's message reporter: a QMessageBox shown modally on the GUI thread.
// A call from a worker thread is marshalled to the GUI thread and blocks the worker
// until the user answers, except while the GUI thread itself waits for workers
// (TGuiWaitScope): then the message goes to the debug output and the default answer
// returns at once, so the two threads never wait for each other.
#include "platform/MessageReporter.h"

#include <QObject>
#include <atomic>

class QWidget;

class TQtMessageReporter final : public QObject, public TMessageReporter {
public:
    explicit TQtMessageReporter(QObject* parent = nullptr);

    TMsgResult Show(TMsgKind kind, const std::string& caption, const std::string& text,
                    TMsgButtons buttons = TMsgButtons::Ok) override;

    // The window over which message boxes are centred (not owned; may be null).
    void SetParentWindow(QWidget* w) { parentWindow_ = w; }

    // Marks a stretch in which the GUI thread waits for worker threads.
    class TGuiWaitScope {
    public:
        explicit TGuiWaitScope(TQtMessageReporter& r) : r_(r) { r_.guiWaiting_.fetch_add(1); }
        ~TGuiWaitScope() { r_.guiWaiting_.fetch_sub(1); }
        TGuiWaitScope(const TGuiWaitScope&) = delete;
        TGuiWaitScope& operator=(const TGuiWaitScope&) = delete;
    private:
        TQtMessageReporter& r_;
    };

private:
    TMsgResult showNow(TMsgKind kind, const QString& caption, const QString& text, TMsgButtons buttons);

    QWidget* parentWindow_ = nullptr;
    std::atomic<int> guiWaiting_{0};
};

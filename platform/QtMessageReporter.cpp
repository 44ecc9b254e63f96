#include "platform/QtMessageReporter.h"

#include "platform/DebugOutput.h"
#include "platform/InterfaceTexts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <cstdio>

namespace {

// One line per message on stderr: "Veltrop: <caption>: <text>" (line breaks kept).
void WriteToStderr(const std::string& caption, const std::string& text)
{
    const std::string line = "Veltrop: " + (caption.empty() ? std::string() : caption + ": ") + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// The lock that orders a post before its call (see PostOrdered); one for the process, so
// that the posted call finds it without reading anything the posting thread wrote.
std::mutex& PostOrderLock()
{
    static std::mutex lock;
    return lock;
}

// Posts fn to obj's thread. Qt's event queue orders the posting thread before the call, but
// its lock lies outside ThreadSanitizer's view, so the values the call captured would look
// raced: the posting holds the post-order lock and the call takes it before it reads any of
// its captures, an order the checker sees too. The lock is held only while the event is queued.
template <class F>
void PostOrdered(QObject* obj, F fn)
{
    std::lock_guard<std::mutex> lock(PostOrderLock());
    QMetaObject::invokeMethod(
        obj,
        [fn = std::move(fn)]() mutable {
            { std::lock_guard<std::mutex> seen(PostOrderLock()); }
            fn();
        },
        Qt::QueuedConnection);
}

} // namespace

// One worker's question: the worker sleeps on it until an answer is set.
struct TQtMessageReporter::TWorkerAsk {
    std::mutex m;
    std::condition_variable cv;
    bool answered = false;
    TMsgResult result = TMsgResult::Ok;
    std::string line;             // for the debug output when it is not shown
    QPointer<QMessageBox> box;    // GUI thread only: the box while it is shown
};

TQtMessageReporter::TQtMessageReporter(QObject* parent) : QObject(parent) {}

TQtMessageReporter::~TQtMessageReporter()
{
    std::vector<std::shared_ptr<TWorkerAsk>> left;
    {
        std::lock_guard<std::mutex> lock(asksMutex_);
        left.swap(asks_);
    }
    for (const auto& ask : left) {
        std::lock_guard<std::mutex> lock(ask->m);
        ask->answered = true;
        ask->cv.notify_all();
    }
}

size_t TQtMessageReporter::WaitingWorkers() const
{
    std::lock_guard<std::mutex> lock(asksMutex_);
    return asks_.size();
}

void TQtMessageReporter::Settle(const std::shared_ptr<TWorkerAsk>& ask, TMsgResult answer)
{
    {
        std::lock_guard<std::mutex> lock(asksMutex_);
        asks_.erase(std::remove(asks_.begin(), asks_.end(), ask), asks_.end());
    }
    std::lock_guard<std::mutex> lock(ask->m);
    if (ask->answered)
        return;
    ask->result = answer;
    ask->answered = true;
    ask->cv.notify_all();
}

void TQtMessageReporter::BeginGuiWait()
{
    guiWaiting_.fetch_add(1);
    std::vector<std::shared_ptr<TWorkerAsk>> waiting;
    {
        std::lock_guard<std::mutex> lock(asksMutex_);
        waiting = asks_;
    }
    for (const auto& ask : waiting) {
        DebugOutput("MESSAGE (not shown, GUI busy) " + ask->line);
        TMsgResult answer = TMsgResult::Ok;
        {
            std::lock_guard<std::mutex> lock(ask->m);
            answer = ask->result;   // holds the default answer until one is given
        }
        Settle(ask, answer);
        if (ask->box)
            ask->box->reject();
    }
}

TMsgResult TQtMessageReporter::Show(TMsgKind kind, const std::string& caption, const std::string& text,
                                    TMsgButtons buttons)
{
    if (unattended_.load()) {
        WriteToStderr(caption, text);
        return DefaultAnswer(buttons);
    }
    if (kind == TMsgKind::Error)
        WriteToStderr(caption, text);
    // Shown in the interface language; stderr and the log keep the program's English.
    const QString qCaption = InterfaceText(QString::fromStdString(caption));
    const QString qText = InterfaceMessage(QString::fromStdString(text));
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        DebugOutput("MESSAGE " + caption + ": " + text);
        return DefaultAnswer(buttons);
    }
    if (QThread::currentThread() == app->thread())
        return showNow(kind, qCaption, qText, buttons);
    if (guiWaiting_.load() > 0) {
        DebugOutput("MESSAGE (not shown, GUI busy) " + caption + ": " + text);
        return DefaultAnswer(buttons);
    }
    if (buttons == TMsgButtons::Ok) {
        // A message with nothing to choose: shown on the GUI thread, the worker goes on at
        // once, so a box the user leaves open never holds a run up.
        PostOrdered(this, [this, kind, qCaption, qText] { showNow(kind, qCaption, qText, TMsgButtons::Ok); });
        return TMsgResult::Ok;
    }
    auto ask = std::make_shared<TWorkerAsk>();
    ask->result = DefaultAnswer(buttons);
    ask->line = caption + ": " + text;
    {
        std::lock_guard<std::mutex> lock(asksMutex_);
        asks_.push_back(ask);
    }
    // A wait that began while the question was being registered has not seen it.
    if (guiWaiting_.load() > 0) {
        DebugOutput("MESSAGE (not shown, GUI busy) " + ask->line);
        Settle(ask, DefaultAnswer(buttons));
        return DefaultAnswer(buttons);
    }
    PostOrdered(this, [this, ask, kind, qCaption, qText, buttons] {
        {
            std::lock_guard<std::mutex> lock(ask->m);
            if (ask->answered)
                return;
        }
        Settle(ask, showNow(kind, qCaption, qText, buttons, ask.get()));
    });
    std::unique_lock<std::mutex> lock(ask->m);
    ask->cv.wait(lock, [&] { return ask->answered; });
    return ask->result;
}

TMsgResult TQtMessageReporter::showNow(TMsgKind kind, const QString& caption, const QString& text,
                                       TMsgButtons buttons, TWorkerAsk* ask)
{
    QMessageBox::StandardButtons sb = QMessageBox::Ok;
    switch (buttons) {
    case TMsgButtons::Ok: sb = QMessageBox::Ok; break;
    case TMsgButtons::OkCancel: sb = QMessageBox::Ok | QMessageBox::Cancel; break;
    case TMsgButtons::YesNo: sb = QMessageBox::Yes | QMessageBox::No; break;
    case TMsgButtons::YesNoCancel: sb = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    }
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (kind) {
    case TMsgKind::Information: icon = QMessageBox::Information; break;
    case TMsgKind::Warning: icon = QMessageBox::Warning; break;
    case TMsgKind::Error: icon = QMessageBox::Critical; break;
    case TMsgKind::Question: icon = QMessageBox::Question; break;
    }
    QMessageBox box(icon, caption.isEmpty() ? QStringLiteral("Veltrop") : caption, text, sb, parentWindow_);
    if (ask)
        ask->box = &box;
    switch (box.exec()) {
    case QMessageBox::Yes: return TMsgResult::Yes;
    case QMessageBox::No: return TMsgResult::No;
    case QMessageBox::Cancel: return TMsgResult::Cancel;
    default: return TMsgResult::Ok;
    }
}

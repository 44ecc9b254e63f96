#include "platform/VltThread.h"

#include "platform/DebugOutput.h"

#include <QThread>
#include <exception>
#include <string>

namespace {
QThread::Priority ToQt(TVltThreadPriority p)
{
    switch (p) {
    case TVltThreadPriority::Lower: return QThread::LowPriority;
    case TVltThreadPriority::Higher: return QThread::HighPriority;
    case TVltThreadPriority::Normal: break;
    }
    return QThread::NormalPriority;
}
} // namespace

TVltThread::TVltThread(const QString& name, TVltThreadPriority priority, int refreshIntervalMs, QObject* owner)
    : QObject(owner), priority_(priority), refreshIntervalMs_(refreshIntervalMs)
{
    setObjectName(name);
}

TVltThread::~TVltThread()
{
    terminated_ = true;
    WaitFor(-1);
}

bool TVltThread::Start()
{
    if (running_.load() || terminatePending_.load() || !OnExecute)
        return false;
    if (thread_) {
        thread_->wait();
        thread_.reset();
    }
    terminated_ = false;
    running_ = true;
    terminatePending_ = true;
    thread_.reset(QThread::create([this] {
        try {
            OnExecute(*this);
        } catch (const std::exception& e) {
            DebugOutput(objectName().toStdString() + " EXCEPTION: " + e.what());
        } catch (...) {
            DebugOutput(objectName().toStdString() + " EXCEPTION: unknown");
        }
        running_ = false;
        // Queued to the owner's thread; dropped when this object is gone by then.
        QMetaObject::invokeMethod(this, [this] { deliverTerminate(); }, Qt::QueuedConnection);
    }));
    thread_->setObjectName(objectName());
    thread_->start(ToQt(priority_));
    return true;
}

void TVltThread::deliverTerminate()
{
    if (thread_)
        thread_->wait();
    terminatePending_ = false;
    if (OnTerminate)
        OnTerminate(*this);
}

void TVltThread::Stop() { terminated_ = true; }

bool TVltThread::WaitFor(int timeoutMs)
{
    if (!thread_)
        return true;
    if (timeoutMs < 0)
        return thread_->wait();
    return thread_->wait(QDeadlineTimer(timeoutMs));
}

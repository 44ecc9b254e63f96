/*
 * Runs one execute event at a time on a std::thread and reports its end through the owner's event
 * loop. Atomic flags carry the state between the threads, while a mutex guards the thread handle.
 * A run is over for Start() only after deliverTerminate() has joined the worker and cleared the
 * pending flag.
 */
#include "platform/VltThread.h"

#include "platform/DebugOutput.h"

#include <QMetaObject>
#include <chrono>
#include <exception>
#include <string>

TVltThread::TVltThread(const QString& name, TVltThreadPriority priority, int refreshIntervalMs, QObject* owner)
    : QObject(owner), priority_(priority), refreshIntervalMs_(refreshIntervalMs)
{
    setObjectName(name);
}

TVltThread::~TVltThread()
{
    // The flag goes first, so that an execute event polling Terminated() can return and the
    // unlimited wait ends.
    terminated_ = true;
    WaitFor(-1);
}

bool TVltThread::Start()
{
    if (running_.load() || terminatePending_.load() || !OnExecute)
        return false;
    // Assigning over a joinable std::thread would end the process, so an earlier one is joined
    // first.
    WaitFor(-1);
    terminated_ = false;
    finished_ = false;
    running_ = true;
    terminatePending_ = true;
    const std::string name = objectName().toStdString();
    std::lock_guard<std::mutex> lock(joinMutex_);
    thread_ = std::thread([this, name] {
        try {
            OnExecute(*this);
        } catch (const std::exception& e) {
            DebugOutput(name + " EXCEPTION: " + e.what());
        } catch (...) {
            DebugOutput(name + " EXCEPTION: unknown");
        }
        running_ = false;
        finished_ = true;
        // Queued to the owner's thread; dropped when this object is gone by then.
        QMetaObject::invokeMethod(this, "deliverTerminate", Qt::QueuedConnection);
    });
    return true;
}

void TVltThread::deliverTerminate()
{
    WaitFor(-1);
    // Cleared before the event, so that its handler may call Start() again.
    terminatePending_ = false;
    if (OnTerminate)
        OnTerminate(*this);
}

void TVltThread::Stop() { terminated_ = true; }

bool TVltThread::WaitFor(int timeoutMs)
{
    if (timeoutMs >= 0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (running_.load() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (running_.load())
            return false;
    }
    // With two waiters, the second finds the thread no longer joinable and returns.
    std::lock_guard<std::mutex> lock(joinMutex_);
    if (thread_.joinable())
        thread_.join();
    return true;
}

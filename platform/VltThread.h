#pragma once
// The thread component that runs the engine workers and the post-nesting check, over
// std::thread. Priorities are recorded for the run control; on Linux the ordinary
// scheduling class has one level, so they do not change the worker's scheduling.
//
// A TVltThread belongs to an owner on the GUI thread. Start() runs the execute event on a
// new worker thread; when it returns (or throws: the exception is caught and logged there),
// the running state drops and the terminate event runs on the thread that owns the
// component, through its event loop. Stop() only asks the worker to end (Terminated()
// turns true) and never waits; WaitFor() joins. The execute event must never touch a
// widget: what it has to show goes through the message reporter or a repaint request.
//
// Destroying a component waits for its worker; a terminate event still queued for a
// destroyed component is dropped.
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

enum class TVltThreadPriority { Lower, Normal, Higher };

class TVltThread final : public QObject {
    Q_OBJECT
public:
    using TEvent = std::function<void(TVltThread&)>;

    TVltThread(const QString& name, TVltThreadPriority priority, int refreshIntervalMs,
               QObject* owner = nullptr);
    ~TVltThread() override;

    // Runs on the worker thread.
    TEvent OnExecute;
    // Runs on the owner's thread after the execute event has returned.
    TEvent OnTerminate;

    // Starts the worker. False (and nothing happens) while a previous run is still running
    // or has not delivered its terminate event yet, or when no execute event is set.
    bool Start();
    // Asks the worker to end; does not wait.
    void Stop();
    // True once Stop() was called for the current run; the execute event polls it.
    bool Terminated() const { return terminated_.load(); }
    // True from Start() until the execute event has returned.
    bool Running() const { return running_.load(); }
    // Waits for the worker to end (timeoutMs < 0: without limit). True when it has ended.
    bool WaitFor(int timeoutMs = -1);

    QString Name() const { return objectName(); }
    TVltThreadPriority Priority() const { return priority_; }
    void SetPriority(TVltThreadPriority p) { priority_ = p; }
    int RefreshInterval() const { return refreshIntervalMs_; }
    void SetRefreshInterval(int ms) { refreshIntervalMs_ = ms; }

private:
    // Invoked by name through the owner's event queue, so the worker hands over no data
    // of its own with the call.
    Q_INVOKABLE void deliverTerminate();

    TVltThreadPriority priority_;
    int refreshIntervalMs_;
    std::atomic<bool> running_{false};
    std::atomic<bool> terminated_{false};
    std::atomic<bool> terminatePending_{false};
    std::mutex joinMutex_;
    std::thread thread_;     // joined by WaitFor, the terminate delivery and the destructor
    std::atomic<bool> finished_{false}; // the worker function has returned
};

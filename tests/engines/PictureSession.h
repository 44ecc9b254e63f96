#pragma once
// A session for engine tests that keeps the last progress picture a worker handed over
// and counts them; safe to read from another thread while the worker runs.
#include "model/NestingSession.h"

#include <atomic>
#include <memory>
#include <mutex>

class PictureSession : public TNestingSession {
public:
    void EngineRepaintRequest(std::shared_ptr<const TEngineProgressSnapshot> snapshot) override
    {
        std::lock_guard<std::mutex> g(mutex);
        last = std::move(snapshot);
        ++pictures;
    }
    std::shared_ptr<const TEngineProgressSnapshot> Last()
    {
        std::lock_guard<std::mutex> g(mutex);
        return last;
    }
    std::mutex mutex;
    std::shared_ptr<const TEngineProgressSnapshot> last;
    std::atomic<int> pictures{0};
};

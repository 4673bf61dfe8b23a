// The work queue on its own thread, held busy behind a gate: a test sees each step that waits for the worker
// before it lets the worker go. The queue works inline again once the holder lets go or goes.
#pragma once

#include "engine/base/WorkQueue.h"

#include <future>

class HeldWorker {
public:
    HeldWorker() {
        engine::WorkQueue::getInstance().setInline(false);
        hold();
    }
    ~HeldWorker() { letGo(); }
    HeldWorker(const HeldWorker&) = delete;
    HeldWorker& operator=(const HeldWorker&) = delete;

    // Holds the worker again once it has done what is queued before.
    void hold() {
        release();
        _gate = std::promise<void>();
        engine::WorkQueue::getInstance().post([opened = _gate.get_future().share()] { opened.wait(); }, [] {});
        _held = true;
    }
    // Opens the gate; the worker goes on with what waits behind it.
    void release() {
        if (_held) _gate.set_value();
        _held = false;
    }
    // Opens the gate, finishes every job and its answer, and works inline again.
    void letGo() {
        release();
        engine::WorkQueue& queue = engine::WorkQueue::getInstance();
        queue.finishAll();
        queue.setInline(true);
    }

private:
    std::promise<void> _gate;
    bool _held = false;
};

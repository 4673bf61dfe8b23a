/*
 * Splits each job in two halves joined by an id: post() keeps the follow-up in _then and queues
 * the work, runWorker() does the work and notes the id in _done, and deliverFinished() turns noted
 * ids back into calls. The mutex guards _waiting, _done, _busy and _stopping; _then needs no lock
 * because runWorker() does not touch it.
 */
#include "engine/base/WorkQueue.h"

namespace engine {

namespace {

// A browser build without threads cannot start a worker.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kHasThreads = false;
#else
constexpr bool kHasThreads = true;
#endif

} // namespace

WorkQueue& WorkQueue::getInstance() {
    static WorkQueue queue;
    return queue;
}

WorkQueue::WorkQueue() : _inline(!kHasThreads) {}

WorkQueue::~WorkQueue() {
    waitForWork();
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    if (_worker.joinable()) _worker.join();
}

void WorkQueue::setInline(bool runInline) {
    finishAll();
    _inline = runInline || !kHasThreads;
}

void WorkQueue::post(std::function<void()> work, std::function<void()> then) {
    if (_inline) {
        work();
        if (then) then();
        return;
    }
    const uint64_t id = _nextId++;
    _then.emplace(id, std::move(then));
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _waiting.push_back({id, std::move(work)});
        if (!_worker.joinable()) _worker = std::thread([this] { runWorker(); });
    }
    _wake.notify_one();
}

void WorkQueue::deliverFinished() {
    std::vector<uint64_t> done;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Taking the list out under the lock lets the follow-ups run unlocked, so they may call
        // post() themselves.
        done.swap(_done);
    }
    for (uint64_t id : done) {
        auto it = _then.find(id);
        if (it == _then.end()) continue;
        std::function<void()> then = std::move(it->second);
        // Erased before the call, so pending() no longer counts this job while its follow-up runs.
        _then.erase(it);
        if (then) then();
    }
}

void WorkQueue::finishAll() {
    waitForWork();
    deliverFinished();
}

void WorkQueue::waitForWork() {
    std::unique_lock<std::mutex> lock(_mutex);
    // An empty queue is not enough: a job being worked on has already left it, and _busy covers
    // that time.
    _idle.wait(lock, [this] { return _waiting.empty() && !_busy; });
}

void WorkQueue::runWorker() {
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || !_waiting.empty(); });
        // Reached with an empty queue only when stopping, so jobs still queued are worked off
        // first.
        if (_waiting.empty()) return;
        Job job = std::move(_waiting.front());
        _waiting.pop_front();
        _busy = true;
        lock.unlock();
        job.work();
        // Destroys what the work captured while unlocked and before the job counts as done.
        job.work = nullptr;
        lock.lock();
        _busy = false;
        _done.push_back(job.id);
        _idle.notify_all();
    }
}

} // namespace engine

// Work that must not stall a frame (encoding and syncing a photo) runs on one worker thread, in the order
// posted; what follows each job runs back on the game's thread, from the director's frame loop. Run inline
// (scripted play on the virtual clock, a browser without threads), post() does both halves at once.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class WorkQueue {
public:
    static WorkQueue& getInstance();
    WorkQueue();
    // Waits for the work already posted, so no file is left half written; what would follow is dropped.
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // Finishes everything posted before switching. Game thread only.
    void setInline(bool runInline);
    bool isInline() const { return _inline; }

    // `work` runs on the worker and must touch nothing the game thread uses meanwhile; `then` runs on the
    // game thread once the work is done (and is destroyed there). Game thread only.
    void post(std::function<void()> work, std::function<void()> then);
    // Runs `then` of every job whose work is done, in the order posted. Game thread only.
    void deliverFinished();
    // Waits until all posted work is done, then delivers it: for quitting and for tests.
    void finishAll();
    // Waits until the worker has done all posted work, leaving what follows it to the next frame: for
    // benchmarks that stand in for the frames a device draws meanwhile.
    void waitForWork();
    // Jobs posted whose `then` has not run yet.
    size_t pending() const { return _then.size(); }

private:
    struct Job {
        uint64_t id;
        std::function<void()> work;
    };
    void runWorker();

    bool _inline;
    uint64_t _nextId = 0;
    // Game thread only: what follows each job, by id.
    std::map<uint64_t, std::function<void()>> _then;
    std::mutex _mutex;
    std::condition_variable _wake, _idle;
    std::deque<Job> _waiting;
    std::vector<uint64_t> _done;
    bool _busy = false, _stopping = false;
    std::thread _worker; // started by the first job
};

} // namespace engine

#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace tarvo {

// The thread of a worker that reads what its owner holds: started once, told to stop, and
// joined before what it reads goes. The job looks at `stopping()` where it may end early.
class WorkerThread {
public:
    WorkerThread() = default;
    // Stops and joins the thread.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs `job` on a new thread. Raises Exception "Thread creation error: <reason>" when
    // none can be started.
    void start(std::function<void()> job);
    bool started() const { return thread_.joinable(); }
    // Sets the flag the job looks at; waking a job that waits is its owner's part.
    void stop() { stopping_.store(true, std::memory_order_relaxed); }
    const std::atomic<bool>& stopping() const { return stopping_; }
    // Waits for the job to end; nothing once it has.
    void join();

private:
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace tarvo

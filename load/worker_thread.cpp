/*
 * Owns one job thread: start() turns a failed creation into Exception, and the destructor sets the
 * stop flag, then joins.
 */
#include "load/worker_thread.h"

#include <system_error>

#include "platform/exception.h"

namespace tarvo {

WorkerThread::~WorkerThread() {
    stop();
    join();
}

void WorkerThread::start(std::function<void()> job) {
    try {
        thread_ = std::thread(std::move(job));
    } catch (const std::system_error& error) {
        throw Exception("Thread creation error: " + error.code().message());
    }
}

void WorkerThread::join() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

}  // namespace tarvo

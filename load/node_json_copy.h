#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "load/document.h"
#include "load/worker_thread.h"

namespace tarvo {

// A node's text as the document writes it (see nodeTextSpan), read on a worker of its own
// from its document's source again, since the store keeps the node's parts rather than its
// text. Destroying the copy stops it.
class NodeJsonCopy {
public:
    // Starts reading; raises Exception "Thread creation error: <reason>" when no worker can
    // be started.
    NodeJsonCopy(DocumentSource source, std::uint64_t node);
    ~NodeJsonCopy();
    NodeJsonCopy(const NodeJsonCopy&) = delete;
    NodeJsonCopy& operator=(const NodeJsonCopy&) = delete;

    void stop() { worker_.stop(); }
    // Safe to ask at any time.
    bool finished() const { return finished_.load(std::memory_order_acquire); }
    // Once finished: the text (UTF-8), or why there is none, and whether because of a stop.
    const std::string& text() const { return text_; }
    const std::string& failure() const { return failure_; }
    bool stopped() const { return stopped_; }

private:
    void run();

    DocumentSource source_;
    std::uint64_t node_;
    std::atomic<bool> finished_{false};
    // Written by the worker before finished_ is set, read after.
    std::string text_;
    std::string failure_;
    bool stopped_ = false;
    WorkerThread worker_;
};

}  // namespace tarvo

// Work posted from worker threads (HTTP answers, synthesized speech) to run on the main thread.
// The frame loop drains it once per frame, so callbacks arrive where the game expects them.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace dab {

class TaskQueue {
  public:
    using Task = std::function<void()>;

    // Thread-safe.
    void Post(Task task);

    // Main thread: runs every task posted before the call, in order. Tasks posted while
    // draining wait for the next drain, so a task that posts itself cannot starve the frame.
    // Returns how many ran.
    int Drain();

    bool Empty() const;

  private:
    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
};

}  // namespace dab

// What the curl clients share: libcurl's one start, the options every transfer begins with, and
// the queue of jobs that their worker thread takes one at a time.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "platform/curl/CurlLibrary.h"

namespace dab {

// Starts libcurl once per process; call it before a client makes its first handle.
void InitCurlOnce();

// Resets curl for a transfer of url: http or https only, no signals (it runs on a worker
// thread), and at most timeoutMs in all.
void StartTransfer(CURL* curl, const std::string& url, long timeoutMs);

// Jobs handed from the main thread to one worker, first in, first out, until Stop.
template <class Job>
class JobQueue {
  public:
    void Push(Job job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

    // Worker: waits for the next job; nothing once stopped (jobs still queued are dropped).
    std::optional<Job> Next() {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return std::nullopt;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        return job;
    }

    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
    }
    // Any thread, without the lock: a transfer in flight checks it to abort.
    bool Stopped() const { return stopping_; }

  private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::atomic<bool> stopping_{false};
};

}  // namespace dab

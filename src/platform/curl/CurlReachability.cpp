/*
 * Asks a service for its health on a worker thread and brings the answer back through the
 * main-thread queue. Check either posts a fresh cached answer or joins the waiting list, and the
 * first to wait wakes the worker. Run then makes the request and posts Answered, which fills the
 * cache and serves the list. Only the two flags cross threads, under the mutex.
 */
#include "platform/curl/CurlReachability.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/curl/CurlLibrary.h"
#include "platform/curl/CurlShared.h"

namespace dab {
namespace {

using Clock = std::chrono::steady_clock;

// Claims every byte as consumed, since libcurl fails a transfer whose callback returns less; with
// no callback the body would go to standard output.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

bool HealthAnswers(const std::string& url, long timeoutMs) {
    CURL* curl = Curl().easy_init();
    if (!curl) return false;
    StartTransfer(curl, url, timeoutMs);
    // Has to follow StartTransfer, whose reset would wipe it.
    Curl().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    Curl().easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
    long status = 0;
    // Redirects are not followed, so a 301 counts as unreachable, and so does a 204.
    bool ok = Curl().easy_perform(curl) == CURLE_OK &&
              Curl().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200;
    Curl().easy_cleanup(curl);
    return ok;
}

}  // namespace

struct CurlReachability::Impl {
    TaskQueue& mainQueue;
    CurlReachabilityConfig config;
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Answer> waiting;  // main thread only
    std::optional<bool> cached;   // main thread only
    Clock::time_point cachedAt;
    bool requested = false;  // guarded by mutex
    bool stopping = false;   // guarded by mutex
    std::thread worker;

    Impl(TaskQueue& queue, CurlReachabilityConfig cfg) : mainQueue(queue), config(std::move(cfg)) {}

    void Run(std::weak_ptr<Impl> self) {
        const std::string url = config.serviceAddress + "/health";
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return requested || stopping; });
            // Tested before the request is taken, so one still pending at shutdown is dropped.
            if (stopping) return;
            requested = false;
            // The request runs unlocked; otherwise Check and the destructor would block the main
            // thread for up to timeoutMs.
            lock.unlock();
            bool reachable = HealthAnswers(url, config.timeoutMs);
            // The task may run after the owner is gone; the weak pointer then fails to lock and
            // the answer is dropped.
            mainQueue.Post([self, reachable] {
                if (auto impl = self.lock()) impl->Answered(reachable);
            });
            lock.lock();
        }
    }

    void Answered(bool reachable) {
        cached = reachable;
        cachedAt = Clock::now();
        std::vector<Answer> answers;
        // Emptied before the calls, because an answer may call Check again and push into the list
        // while it is being walked.
        answers.swap(waiting);
        for (Answer& answer : answers) answer(reachable);
    }
};

CurlReachability::CurlReachability(TaskQueue& mainQueue, CurlReachabilityConfig config)
    : impl_(std::make_shared<Impl>(mainQueue, std::move(config))) {
    // Goes through the Curl() table, so CurlAvailable() must have returned true before a client is
    // built.
    InitCurlOnce();
    // The thread holds no owning pointer, so it cannot keep Impl alive; the raw one stays valid
    // because the destructor joins first.
    impl_->worker = std::thread([impl = impl_.get(), self = std::weak_ptr<Impl>(impl_)] { impl->Run(self); });
}

CurlReachability::~CurlReachability() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->wake.notify_one();
    impl_->worker.join();
}

void CurlReachability::Check(Answer answer) {
    Impl& impl = *impl_;
    // Failures are cached as well: with cacheSeconds at 5, a "no" from 4 seconds ago is repeated
    // without a request.
    const bool fresh = impl.cached && std::chrono::duration<double>(Clock::now() - impl.cachedAt).count() <
                                          impl.config.cacheSeconds;
    if (fresh) {
        impl.mainQueue.Post([answer = std::move(answer), reachable = *impl.cached] { answer(reachable); });
        return;
    }
    // A list that is not empty means a request is under way or its answer is still queued, so
    // three quick callers cost one request.
    const bool inFlight = !impl.waiting.empty();
    impl.waiting.push_back(std::move(answer));
    if (inFlight) return;
    {
        std::lock_guard lock(impl.mutex);
        impl.requested = true;
    }
    impl.wake.notify_one();
}

}  // namespace dab

// Secrets of the service: random ids and tickets, their hashes, password hashing with a cap on
// how many run at once, and the limit on failed logins.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <semaphore>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace dab::server {

// `bytes` random bytes as lower-case hex.
std::string RandomHex(std::size_t bytes);

// A fast hash for secrets that are already random (session tickets, device ids): hex BLAKE2b-256.
std::string HashSecret(std::string_view secret);

enum class PasswordCheck { Match, Mismatch, Busy };

// Argon2id at libsodium's interactive limits (at least). Each hash takes tens of megabytes,
// so at most `maxConcurrent` run at once; a caller waits up to `wait` for a turn. The hashes
// run on threads of their own at a low priority (nice 10), so the other threads always win a
// core; the caller sleeps meanwhile and goes on at its own priority (a low-priority thread
// holding the database's writer would hold up everyone's writes).
class PasswordHasher {
  public:
    PasswordHasher(int maxConcurrent, std::chrono::milliseconds wait);
    ~PasswordHasher();
    PasswordHasher(const PasswordHasher&) = delete;
    PasswordHasher& operator=(const PasswordHasher&) = delete;

    // Nothing when no turn came in time.
    std::optional<std::string> Hash(const std::string& password);
    PasswordCheck Verify(const std::string& hash, const std::string& password);

  private:
    // Runs `work` on a hashing thread and waits for it.
    int OnHashingThread(std::function<int()> work);
    void Serve();

    std::counting_semaphore<1024> turns_;
    std::chrono::milliseconds wait_;
    std::mutex queueMutex_;
    std::condition_variable queued_;
    std::deque<std::packaged_task<int()>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// Failed logins per account and client address: after kFreeFailures the pair waits, twice
// as long after each further failure. Keyed by address too, so a stranger elsewhere cannot
// lock the owner out.
class LoginThrottle {
  public:
    static constexpr int kFreeFailures = 5;
    static constexpr std::int64_t kFirstWaitSeconds = 30;
    static constexpr std::int64_t kLongestWaitSeconds = 3600;

    // Seconds to wait before the next try; 0 when one may try now.
    std::int64_t WaitFor(const std::string& account, const std::string& address, std::int64_t now);
    void Failed(const std::string& account, const std::string& address, std::int64_t now);
    void Succeeded(const std::string& account, const std::string& address);

  private:
    struct Failures {
        int count = 0;
        std::int64_t blockedUntil = 0;
        std::int64_t last = 0;
    };
    void Forget(std::int64_t now);

    std::mutex mutex_;
    std::unordered_map<std::string, Failures> failures_;
};

// A token bucket per key (a client address): `capacity` tokens that refill evenly over
// `refillSeconds`; full for a key never seen. The table forgets full buckets when it grows.
class AddressBuckets {
  public:
    AddressBuckets(double capacity, std::int64_t refillSeconds)
        : capacity_(capacity), refillSeconds_(refillSeconds) {}

    // True when `key` has a token left, without taking it.
    bool Available(const std::string& key, std::int64_t now);
    // Takes a token; false (and nothing taken) when none is left.
    bool Take(const std::string& key, std::int64_t now);

  private:
    struct Bucket {
        double tokens;
        std::int64_t at;
    };
    double Refilled(const Bucket& bucket, std::int64_t now) const;
    void Forget(std::int64_t now);

    double capacity_;
    std::int64_t refillSeconds_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace dab::server

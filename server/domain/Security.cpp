// Random secrets, their hashes, Argon2id passwords and the failed-login limit.
#include "domain/Security.h"

#include <sodium.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace dab::server {
namespace {

// Low enough that the sockets and workers always win a core, high enough that hashes still get
// through (slowly) while the cores are busy: at 19 an e-mail login could take longer than the
// request timeout under full load.
constexpr int kHashingNice = 10;

// sodium_bin2hex also writes a terminating NUL, hence the extra byte that is dropped again: 2
// bytes need room for 5 characters and give 4.
std::string ToHex(const unsigned char* bytes, std::size_t size) {
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

// The separator keeps pairs apart that would otherwise join to the same text, such as "ab" with
// "c" and "a" with "bc".
std::string KeyOf(const std::string& account, const std::string& address) { return account + '\n' + address; }

}  // namespace

std::string RandomHex(std::size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    randombytes_buf(buffer.data(), buffer.size());
    return ToHex(buffer.data(), buffer.size());
}

// No key and no salt, so the same secret gives the same text each time and can be found again by
// its hash.
std::string HashSecret(std::string_view secret) {
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(secret.data()),
                       secret.size(), nullptr, 0);
    return ToHex(digest, sizeof digest);
}

// Semaphore and thread count use the same clamp, so each caller holding a turn has a thread to
// serve it; 0 becomes 1 and 5000 becomes 1024.
PasswordHasher::PasswordHasher(int maxConcurrent, std::chrono::milliseconds wait)
    : turns_(std::clamp(maxConcurrent, 1, 1024)), wait_(wait) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium failed to start");
    for (int i = 0; i < std::clamp(maxConcurrent, 1, 1024); ++i) threads_.emplace_back([this] { Serve(); });
}

PasswordHasher::~PasswordHasher() {
    {
        // Set under the lock, so a worker that has just tested the condition but is not yet asleep
        // cannot miss the wake-up.
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void PasswordHasher::Serve() {
    // On Linux a thread id here lowers only this thread, so the threads that serve requests keep
    // their priority.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kHashingNice);
    for (;;) {
        std::packaged_task<int()> task;
        {
            std::unique_lock lock(queueMutex_);
            queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Reached with an empty queue only when stopping, so tasks already queued are finished
            // before the thread ends.
            if (queue_.empty()) return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();
    }
}

// Blocks until the task has run, which is why Hash and Verify may hand over lambdas that refer to
// their own locals.
int PasswordHasher::OnHashingThread(std::function<int()> work) {
    std::packaged_task<int()> task(std::move(work));
    std::future<int> done = task.get_future();
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back(std::move(task));
    }
    queued_.notify_one();
    return done.get();
}

// Gives nullopt when no turn comes free within wait_. The hash text carries its own salt and cost
// settings, so Verify needs nothing else stored.
std::optional<std::string> PasswordHasher::Hash(const std::string& password) {
    if (!turns_.try_acquire_for(wait_)) return std::nullopt;
    char hash[crypto_pwhash_STRBYTES];
    int rc = OnHashingThread([&] {
        return crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                 crypto_pwhash_MEMLIMIT_INTERACTIVE);
    });
    turns_.release();
    if (rc != 0) return std::nullopt;  // out of memory: as busy
    return std::string(hash);
}

PasswordCheck PasswordHasher::Verify(const std::string& hash, const std::string& password) {
    if (!turns_.try_acquire_for(wait_)) return PasswordCheck::Busy;
    int rc = OnHashingThread(
        [&] { return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()); });
    turns_.release();
    return rc == 0 ? PasswordCheck::Match : PasswordCheck::Mismatch;
}

std::int64_t LoginThrottle::WaitFor(const std::string& account, const std::string& address,
                                    std::int64_t now) {
    std::lock_guard lock(mutex_);
    auto found = failures_.find(KeyOf(account, address));
    if (found == failures_.end()) return 0;
    return std::max<std::int64_t>(0, found->second.blockedUntil - now);
}

void LoginThrottle::Failed(const std::string& account, const std::string& address, std::int64_t now) {
    std::lock_guard lock(mutex_);
    // Must come before the entry is looked up: a sweep could erase that very entry and leave the
    // reference dangling.
    Forget(now);
    Failures& f = failures_[KeyOf(account, address)];
    f.count += 1;
    f.last = now;
    if (f.count < kFreeFailures) return;
    // The failure that brings the count to kFreeFailures waits kFirstWaitSeconds, and two failures
    // later it is four times that. The limit of 10 keeps the shift bounded however long the count
    // grows.
    int doublings = std::min(f.count - kFreeFailures, 10);
    f.blockedUntil = now + std::min(kLongestWaitSeconds, kFirstWaitSeconds << doublings);
}

void LoginThrottle::Succeeded(const std::string& account, const std::string& address) {
    std::lock_guard lock(mutex_);
    failures_.erase(KeyOf(account, address));
}

// Bounds the table: pairs quiet for longer than the longest wait start afresh.
void LoginThrottle::Forget(std::int64_t now) {
    if (failures_.size() < 10000) return;
    std::erase_if(failures_, [now](const auto& item) {
        // Both conditions are needed, so a pair that is still blocked is never dropped.
        return now - item.second.last > kLongestWaitSeconds && now >= item.second.blockedUntil;
    });
}

// With capacity 10, a refill time of 60 seconds and 4 tokens left, 30 seconds add 5 and give 9; 60
// seconds stop at 10. A clock that went back adds nothing.
double AddressBuckets::Refilled(const Bucket& bucket, std::int64_t now) const {
    double elapsed = static_cast<double>(std::max<std::int64_t>(0, now - bucket.at));
    return std::min(capacity_, bucket.tokens + capacity_ * elapsed / static_cast<double>(refillSeconds_));
}

// Only looks and reserves nothing: another thread may take the last token before the caller does,
// so Take's own answer decides.
bool AddressBuckets::Available(const std::string& key, std::int64_t now) {
    std::lock_guard lock(mutex_);
    auto found = buckets_.find(key);
    return found == buckets_.end() || Refilled(found->second, now) >= 1;
}

bool AddressBuckets::Take(const std::string& key, std::int64_t now) {
    std::lock_guard lock(mutex_);
    auto found = buckets_.find(key);
    if (found == buckets_.end()) {
        // The sweep drops full buckets and a new one starts full, so it has to run before the
        // insertion.
        Forget(now);
        found = buckets_.emplace(key, Bucket{capacity_, now}).first;
    }
    double tokens = Refilled(found->second, now);
    // A refusal leaves tokens and time untouched, so the part of a token already refilled keeps
    // growing towards the next attempt.
    if (tokens < 1) return false;
    found->second = {tokens - 1, now};
    return true;
}

// A full bucket behaves exactly like an absent one, so erasing it changes no later answer. Take
// calls this with mutex_ held.
void AddressBuckets::Forget(std::int64_t now) {
    if (buckets_.size() < 100000) return;
    std::erase_if(buckets_, [&](const auto& item) { return Refilled(item.second, now) >= capacity_; });
}

}  // namespace dab::server

// Log lines are written whole under a lock so that threads never interleave them.
#include "http/ServerLog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <utility>

namespace dab::server {

// Formats events as JSON lines and, on the limited path, drops those beyond a rate. LogLimited
// first passes a token bucket shared by its callers, then hands over to LogEvent, which builds the
// text before it takes its own lock, so that only the write is serialised.
void LogEvent(std::string_view level, std::string_view event, const nlohmann::json& fields) {
    static std::mutex mutex;
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[40];
    std::size_t length = std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
    // strftime wrote 19 characters, so a millis of 7 makes the stamp end in ".007Z".
    std::snprintf(stamp + length, sizeof stamp - length, ".%03dZ", static_cast<int>(millis));

    nlohmann::ordered_json line = {{"time", stamp}, {"level", level}, {"event", event}};
    for (const auto& [key, value] : fields.items()) line[key] = value;
    // With replace, bytes that are not valid UTF-8 become a replacement character; the default
    // handler would throw.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::lock_guard lock(mutex);
    std::fprintf(stderr, "%s\n", text.c_str());
}

void LogLimited(std::string_view level, std::string_view event, const nlohmann::json& fields) {
    constexpr double kLinesPerSecond = 10, kBurst = 50;
    static std::mutex mutex;
    static double tokens = kBurst;
    static auto last = std::chrono::steady_clock::now();
    static std::uint64_t suppressed = 0;
    std::uint64_t leftOut = 0;
    {
        std::lock_guard lock(mutex);
        auto now = std::chrono::steady_clock::now();
        // Refills by elapsed time up to the burst: 20 tokens and 2 seconds make 40, while 4
        // seconds would make 60 and stop at 50.
        tokens =
            std::min(kBurst, tokens + kLinesPerSecond * std::chrono::duration<double>(now - last).count());
        last = now;
        if (tokens < 1) {
            ++suppressed;
            return;
        }
        tokens -= 1;
        // Reset as it is read, so each gap is reported once.
        leftOut = std::exchange(suppressed, 0);
    }
    if (leftOut == 0) return LogEvent(level, event, fields);
    nlohmann::json withCount = fields;
    withCount["suppressed"] = leftOut;
    LogEvent(level, event, withCount);
}

}  // namespace dab::server

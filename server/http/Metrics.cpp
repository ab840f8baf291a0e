// Prometheus exposition: dabbleton_requests_total, dabbleton_errors_total and the
// dabbleton_request_seconds histogram.
#include "http/Metrics.h"

#include <sstream>

namespace dab::server {

// Keeps request counts by route and status plus a latency histogram, and writes them out as
// Prometheus text. Recording and the counter part of rendering share one mutex, so a scrape sees
// totals, buckets and sum from the same moment. Gauge readers are not under it: add them before
// serving starts.
void Metrics::Record(const std::string& route, int status, double seconds) {
    std::lock_guard lock(mutex_);
    ++requests_[{route, status}];
    // Buckets are cumulative, as Prometheus expects: 0.03 s raises the six from 0.05 up, while 3 s
    // raises none and shows only in +Inf, which is count_.
    for (std::size_t i = 0; i < kBuckets.size(); ++i)
        if (seconds <= kBuckets[i]) ++buckets_[i];
    ++count_;
    sum_ += seconds;
}

void Metrics::AddGauges(std::function<std::vector<Gauge>()> read) { gauges_.push_back(std::move(read)); }

std::string Metrics::Render() const {
    std::ostringstream out;
    // Runs before the lock is taken, so a slow reader, or one waiting on its own lock, does not
    // hold up Record.
    for (const auto& read : gauges_)
        for (const Gauge& gauge : read())
            out << "# HELP " << gauge.name << " " << gauge.help << "\n# TYPE " << gauge.name << " gauge\n"
                << gauge.name << " " << gauge.value << "\n";
    std::lock_guard lock(mutex_);
    out << "# HELP dabbleton_requests_total Requests answered, by route and status.\n"
        << "# TYPE dabbleton_requests_total counter\n";
    std::uint64_t errors = 0;
    for (const auto& [key, count] : requests_) {
        out << "dabbleton_requests_total{route=\"" << key.first << "\",code=\"" << key.second << "\"} "
            << count << "\n";
        // Client errors (4xx) count here as well as 5xx.
        if (key.second >= 400) errors += count;
    }
    out << "# HELP dabbleton_errors_total Requests answered with an error status.\n"
        << "# TYPE dabbleton_errors_total counter\n"
        << "dabbleton_errors_total " << errors << "\n"
        << "# HELP dabbleton_request_seconds Time from a complete request to its answer.\n"
        << "# TYPE dabbleton_request_seconds histogram\n";
    for (std::size_t i = 0; i < kBuckets.size(); ++i)
        out << "dabbleton_request_seconds_bucket{le=\"" << kBuckets[i] << "\"} " << buckets_[i] << "\n";
    out << "dabbleton_request_seconds_bucket{le=\"+Inf\"} " << count_ << "\n"
        << "dabbleton_request_seconds_sum " << sum_ << "\n"
        << "dabbleton_request_seconds_count " << count_ << "\n";
    return out.str();
}

}  // namespace dab::server

// Request counters and a latency histogram, written out in the Prometheus text format.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace dab::server {

struct Gauge {
    std::string name;
    std::string help;
    std::int64_t value;
};

class Metrics {
  public:
    void Record(const std::string& route, int status, double seconds);
    // Values read when the metrics are rendered (storage sizes, open connections).
    void AddGauges(std::function<std::vector<Gauge>()> read);
    std::string Render() const;

  private:
    static constexpr std::array<double, 12> kBuckets = {0.0005, 0.001, 0.002, 0.005, 0.01, 0.025,
                                                        0.05,   0.1,   0.25,  0.5,   1.0,  2.5};
    std::vector<std::function<std::vector<Gauge>()>> gauges_;  // set before serving
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, int>, std::uint64_t> requests_;
    std::array<std::uint64_t, kBuckets.size()> buckets_{};
    std::uint64_t count_ = 0;
    double sum_ = 0;
};

}  // namespace dab::server

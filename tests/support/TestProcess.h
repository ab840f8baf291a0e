// One test's process-wide state: the twins it puts behind Platform() and the log lines the game
// writes while it runs. A fixture starts it in SetUp and stops it in TearDown, so every case
// begins from the state the process started with and leaves it so.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Services.h"

namespace dab::test {

class TestProcess {
  public:
    // Puts prefs, random and whatever else services names behind Platform(), and keeps the log.
    void Start(Prefs& prefs, Random& random, Services services = {}) {
        services.prefs = &prefs;
        services.random = &random;
        Start(services);
    }
    // For a test that needs no random numbers (or brings them in services).
    void Start(const Services& services) {
        process_.reset();
        lines.clear();
        process_.emplace(services, [this](LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    void Stop() { process_.reset(); }

    bool Logged(std::string_view line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Every line logged since Start, in order.
    std::vector<std::string> lines;

  private:
    std::optional<ProcessState> process_;
};

}  // namespace dab::test

#include "platform/ProcessState.h"

#include <utility>
#include <vector>

namespace dab {
namespace {

// Made on first use: registrations run during static initialisation, in any order.
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

}  // namespace

ProcessWide::ProcessWide(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void ResetProcessWide() {
    for (const auto& reset : Resets()) reset();
}

ProcessState::ProcessState(const Services& services, LogSink sink) : saved_(Platform()) {
    ResetProcessWide();
    Platform() = services;
    if (sink) {
        savedSink_ = SetLogSink(std::move(sink));
        sinkReplaced_ = true;
    }
}

ProcessState::~ProcessState() {
    // Fields first: what they let go of (the sound manager) may still reach the services.
    ResetProcessWide();
    if (sinkReplaced_) SetLogSink(std::move(savedSink_));
    Platform() = saved_;
}

}  // namespace dab

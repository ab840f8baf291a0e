// Whether the game backend answers: a quick check of its health address, made off the main
// thread and cached for a few seconds, so no frame ever waits for the network.
#pragma once

#include <functional>

namespace dab {

class Reachability {
  public:
    using Answer = std::function<void(bool reachable)>;
    virtual ~Reachability() = default;
    // answer runs later on the main thread, never inside this call: at once from a fresh cached
    // result, or when the check in flight (started here when none is) ends.
    virtual void Check(Answer answer) = 0;
};

// No service configured: never reachable.
class NoReachability final : public Reachability {
  public:
    explicit NoReachability(class TaskQueue& mainQueue) : mainQueue_(mainQueue) {}
    void Check(Answer answer) override;

  private:
    TaskQueue& mainQueue_;
};

}  // namespace dab

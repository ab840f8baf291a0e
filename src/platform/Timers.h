// One-shot and repeating timers of a scene, fed elapsed time by the frame loop. They die with
// the scene that owns them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

namespace dab {

class Timers {
  public:
    using Id = uint64_t;
    using Callback = std::function<void()>;

    // Runs fn once, delay seconds from now.
    Id After(double delay, Callback fn);
    // Runs fn first seconds from now, then every period seconds (period > 0).
    Id Every(double first, double period, Callback fn);
    // Cancelling an unknown or finished timer does nothing. A timer may cancel itself.
    void Cancel(Id id);
    bool Pending(Id id) const;

    // Moves time forward by dt seconds and runs every timer that falls due, in due order
    // (equal times in the order they were started). A timer started by a callback with a zero
    // delay runs within the same advance.
    void Advance(double dt);

    // Seconds until the next timer is due, none when no timer waits.
    std::optional<double> NextDueIn() const;

    void Clear();
    double Now() const { return now_; }
    size_t Count() const { return byId_.size(); }

  private:
    struct Entry {
        Callback fn;
        double period = 0;  // 0 for a one-shot
    };
    using Key = std::pair<double, uint64_t>;  // due time, sequence

    Id Schedule(double due, double period, Callback fn, Id reuse = 0);

    double now_ = 0;
    uint64_t sequence_ = 0;
    std::map<Key, Id> queue_;
    std::unordered_map<Id, std::pair<Key, Entry>> byId_;
};

}  // namespace dab

/*
 * Keeps pending timers in two maps that must change together: queue_ orders them by due time and
 * sequence, and byId_ finds them for Cancel and holds the callbacks. Advance pops the earliest
 * entry until none is due by the target time.
 */
#include "platform/Timers.h"

#include <algorithm>

namespace dab {

Timers::Id Timers::Schedule(double due, double period, Callback fn, Id reuse) {
    const Id id = reuse ? reuse : ++sequence_;
    const Key key{due, ++sequence_};
    queue_.emplace(key, id);
    byId_[id] = {key, Entry{std::move(fn), period}};
    return id;
}

Timers::Id Timers::After(double delay, Callback fn) {
    return Schedule(now_ + std::max(0.0, delay), 0, std::move(fn));
}

Timers::Id Timers::Every(double first, double period, Callback fn) {
    // The floor on the period keeps a repeating timer from being taken for a one-shot, which has
    // period 0, and makes each repetition move forward in time.
    return Schedule(now_ + std::max(0.0, first), std::max(period, 1e-6), std::move(fn));
}

void Timers::Cancel(Id id) {
    auto it = byId_.find(id);
    if (it == byId_.end()) return;
    queue_.erase(it->second.first);
    byId_.erase(it);
}

bool Timers::Pending(Id id) const { return byId_.count(id) != 0; }

void Timers::Advance(double dt) {
    const double target = now_ + std::max(0.0, dt);
    while (!queue_.empty() && queue_.begin()->first.first <= target) {
        const auto [key, id] = *queue_.begin();
        queue_.erase(queue_.begin());
        auto node = byId_.extract(id);
        Entry entry = std::move(node.mapped().second);
        // Callbacks see their due time as now, so a timer started inside one counts from there,
        // not from the end of the step.
        now_ = std::max(now_, key.first);
        if (entry.period > 0) {
            // Re-arm before the call so the callback can cancel its own repetition.
            Callback copy = entry.fn;
            // Repeats count from the due time, so they do not drift: first 1, period 1 and a step
            // of 2.5 run at 1 and 2. The id stays the same while the sequence is new.
            Schedule(key.first + entry.period, entry.period, std::move(entry.fn), id);
            copy();
        } else {
            entry.fn();
        }
    }
    now_ = target;
}

std::optional<double> Timers::NextDueIn() const {
    if (queue_.empty()) return std::nullopt;
    return std::max(0.0, queue_.begin()->first.first - now_);
}

void Timers::Clear() {
    queue_.clear();
    byId_.clear();
}

}  // namespace dab

#include "shell/PopupQueue.h"

#include <algorithm>

#include "platform/ProcessState.h"
#include "platform/Scene.h"

namespace dab {

namespace {

constexpr double kWatchSeconds = 0.1;  // how soon the next opens once the one before has closed

}  // namespace

PopupQueue* PopupQueue::instance = nullptr;
const ProcessWide kPopupQueueInstance(PopupQueue::instance);

void PopupQueue::OpenInTurn(PopupTurn turn, std::function<void()> open, std::function<bool()> showing) {
    if (!instance) {
        open();
        return;
    }
    instance->Offer({turn, std::move(open), std::move(showing)});
}

void PopupQueue::Offer(Entry entry) {
    const auto at = std::upper_bound(waiting_.begin(), waiting_.end(), entry.turn,
                                     [](PopupTurn turn, const Entry& e) { return turn < e.turn; });
    waiting_.insert(at, std::move(entry));
    // Chosen in this frame's update, once every screen has offered what it opens at its start.
    wantsUpdate = true;
}

void PopupQueue::Update(double) {
    wantsUpdate = false;
    Next();
}

bool PopupQueue::Busy() const { return (current_ && current_->showing()) || !waiting_.empty(); }

void PopupQueue::Next() {
    if (!current_ || !current_->showing()) {
        current_.reset();
        if (!waiting_.empty()) {
            current_ = std::move(waiting_.front());
            waiting_.erase(waiting_.begin());
            current_->open();
        }
    }
    // Looked at now and then, not every frame: a headless wait of hours under a popup stays a
    // few timer steps.
    if (waiting_.empty())
        scene().realTimers.Cancel(watch_);
    else if (!scene().realTimers.Pending(watch_))
        watch_ = scene().realTimers.Every(kWatchSeconds, kWatchSeconds, [this] { Next(); });
}

void PopupQueue::OnEnable() { instance = this; }

void PopupQueue::OnDisable() {
    if (instance == this) instance = nullptr;
}

}  // namespace dab

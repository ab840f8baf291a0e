#include "shell/PopupQueue.h"

#include <algorithm>

#include "platform/ProcessState.h"

namespace dab {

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
    if (current_ && current_->showing()) return;
    current_.reset();
    if (waiting_.empty()) {
        wantsUpdate = false;
        return;
    }
    current_ = std::move(waiting_.front());
    waiting_.erase(waiting_.begin());
    current_->open();
}

void PopupQueue::OnEnable() { instance = this; }

void PopupQueue::OnDisable() {
    if (instance == this) instance = nullptr;
}

}  // namespace dab

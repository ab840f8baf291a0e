#include "platform/FrameLoop.h"

#include <algorithm>

namespace dab {

FrameLoop::~FrameLoop() { Shutdown(); }

void FrameLoop::Shutdown() {
    pending_.reset();
    current_.reset();
    input_.clear();
}

void FrameLoop::Register(int number, std::string name, Factory factory) {
    numberByName_[name] = number;
    byNumber_[number] = Entry{number, std::move(name), std::move(factory)};
}

bool FrameLoop::LoadScene(int number) {
    if (!byNumber_.count(number)) return false;
    pending_ = number;
    return true;
}

bool FrameLoop::LoadScene(const std::string& name) {
    auto it = numberByName_.find(name);
    return it != numberByName_.end() && LoadScene(it->second);
}

void FrameLoop::ApplyPendingLoad() {
    while (pending_) {
        const Entry& entry = byNumber_.at(*pending_);
        pending_.reset();
        current_.reset();  // the old scene, its timers and tweens end before the new one is made
        current_ = entry.factory(*this);
        current_->Build();
        if (onSceneLoaded) onSceneLoaded(*current_);
    }
}

void FrameLoop::DispatchInput() {
    while (!input_.empty() && current_ && !pending_) {
        InputEvent event = std::move(input_.front());
        input_.pop_front();
        if (auto* click = std::get_if<ClickEvent>(&event))
            ClickAt(click->at);
        else if (const std::string& key = std::get<KeyEvent>(event).key; !globalKeys || !globalKeys(key))
            current_->DispatchKey(key);
    }
}

void FrameLoop::Frame(double realDt) {
    ApplyPendingLoad();
    mainQueue_.Drain();
    DispatchInput();
    if (current_ && !pending_) {
        const double scaled = realDt * std::max(0.0, timeScale);
        current_->RunFrame(scaled, realDt);
        time_ += scaled;
    }
    unscaledTime_ += realDt;
    ++frames_;
}

void FrameLoop::Advance(double seconds) {
    double left = seconds;
    while (left > 1e-9) {
        const bool busy =
            !current_ || pending_ || !input_.empty() || !mainQueue_.Empty() || current_->NeedsFrames();
        double step = kFrame;
        if (!busy) {
            const auto next = current_->NextTimerIn(timeScale);
            // A hair past the due time, so rounding in the time scale never leaves it just short.
            step = next ? *next + 1e-7 : left;
        }
        step = std::min(step, left);
        Frame(step);
        left -= step;
    }
}

namespace {

// Where an element lands in design units, scaled around its centre as the renderer draws it.
struct Placement {
    float x = 0, y = 0, scale = 1;
};

Placement Place(const Element& e, const Placement& parent) {
    return {parent.x + parent.scale * (e.rect.x + e.rect.w / 2 * (1 - e.scale)),
            parent.y + parent.scale * (e.rect.y + e.rect.h / 2 * (1 - e.scale)), parent.scale * e.scale};
}

bool Contains(const Element& e, const Placement& own, Vec2 at) {
    return at.x >= own.x && at.x < own.x + e.rect.w * own.scale && at.y >= own.y &&
           at.y < own.y + e.rect.h * own.scale;
}

// Children are drawn after their parent and later siblings over earlier ones: search in reverse.
Element* HitTest(Element& e, const Placement& parent, Vec2 at, bool& blocked) {
    if (!e.Visible()) return nullptr;
    const Placement own = Place(e, parent);
    if (own.scale <= 0) return nullptr;
    if (!e.interactable) {
        // A disabled element disables its subtree, but still covers what lies under it.
        if (e.blocksClicks && Contains(e, own, at)) blocked = true;
        return nullptr;
    }
    const auto& kids = e.Children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        if (Element* hit = HitTest(**it, own, at, blocked)) return hit;
        if (blocked) return nullptr;
    }
    if (!Contains(e, own, at)) return nullptr;
    if (e.onClick) return &e;
    if (e.blocksClicks) blocked = true;
    return nullptr;
}

}  // namespace

Element* FrameLoop::ClickAt(Vec2 at) {
    if (!current_) return nullptr;
    bool blocked = false;
    Element* hit = HitTest(current_->Root(), Placement{}, at, blocked);
    if (hit) hit->onClick();
    return hit;
}

bool FrameLoop::Tap(Element& element) {
    if (!element.Shown() || !element.interactable || !element.onClick) return false;
    for (const Element* e = element.Parent(); e; e = e->Parent())
        if (!e->interactable) return false;
    // Copy: the handler may remove its own element.
    auto handler = element.onClick;
    handler();
    return true;
}

}  // namespace dab

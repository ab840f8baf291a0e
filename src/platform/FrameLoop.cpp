#include "platform/FrameLoop.h"

#include <algorithm>
#include <cmath>

namespace dab {

FrameLoop::~FrameLoop() { Shutdown(); }

void FrameLoop::Shutdown() {
    pending_.reset();
    async_.reset();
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
    if (pending_) {
        press_.reset();  // a press on the old scene ends with it
        Focus(nullptr);
        async_.reset();  // a plain load wins over one still being made
    }
    while (pending_) {
        const Entry& entry = byNumber_.at(*pending_);
        pending_.reset();
        current_.reset();  // the old scene, its timers and tweens end before the new one is made
        current_ = entry.factory(*this);
        current_->Build();
        if (onSceneLoaded) onSceneLoaded(*current_);
    }
}

std::shared_ptr<SceneLoad> FrameLoop::LoadSceneAsync(int number) {
    if (!byNumber_.count(number)) return nullptr;
    async_ = AsyncLoad{number, std::make_shared<SceneLoad>(), nullptr, false};
    return async_->load;
}

void FrameLoop::StepAsyncLoad() {
    if (!async_) return;
    AsyncLoad& load = *async_;
    if (!load.scene) {
        load.scene = byNumber_.at(load.number).factory(*this);
        load.load->progress = 0.45f;
        return;
    }
    if (!load.built) {
        load.scene->Build();
        load.built = true;
        load.load->progress = 0.9f;
        return;
    }
    if (!load.load->allowSceneActivation) return;
    AsyncLoad done = std::move(load);
    async_.reset();
    press_.reset();
    Focus(nullptr);
    current_.reset();
    current_ = std::move(done.scene);
    done.load->progress = 1;
    done.load->isDone = true;
    if (onSceneLoaded) onSceneLoaded(*current_);
}

void FrameLoop::DispatchInput() {
    while (!input_.empty() && current_ && !pending_) {
        InputEvent event = std::move(input_.front());
        input_.pop_front();
        current_->ambient.Wake();
        if (auto* click = std::get_if<ClickEvent>(&event)) {
            ClickAt(click->at);
        } else if (auto* pointer = std::get_if<PointerEvent>(&event)) {
            DispatchPointer(*pointer);
        } else if (auto* wheel = std::get_if<WheelEvent>(&event)) {
            DispatchWheel(*wheel);
        } else if (auto* text = std::get_if<TextEvent>(&event)) {
            DispatchText(*text);
        } else {
            const std::string& key = std::get<KeyEvent>(event).key;
            if (DispatchFocusedKey(key)) continue;
            if (!globalKeys || !globalKeys(key)) current_->DispatchKey(key);
        }
    }
}

void FrameLoop::Frame(double realDt) {
    ApplyPendingLoad();
    StepAsyncLoad();
    mainQueue_.Drain();
    DispatchInput();
    if (current_ && !pending_) {
        const double scaled = realDt * std::max(0.0, timeScale);
        current_->RunFrame(scaled, realDt);
        time_ += scaled;
    }
    UpdatePointerLook();
    unscaledTime_ += realDt;
    ++frames_;
}

bool FrameLoop::Busy() const {
    return !current_ || pending_ || async_ || !input_.empty() || !mainQueue_.Empty() ||
           current_->NeedsFrames();
}

void FrameLoop::Advance(double seconds) {
    double left = seconds;
    while (left > 1e-9) {
        double step = kFrame;
        if (!Busy()) {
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

using Wants = bool (*)(const Element&);
bool WantsClick(const Element& e) { return bool(e.onClick); }
bool WantsTooltip(const Element& e) { return !e.tooltip.empty(); }
bool WantsDrag(const Element& e) { return bool(e.onDrag); }
bool WantsScroll(const Element& e) { return bool(e.onScroll); }

// The topmost shown, interactable element under the point that wants the input. Children are
// drawn after their parent and later siblings over earlier ones: search in reverse.
Element* HitTest(Element& e, const Placement& parent, Vec2 at, bool& blocked, Wants wants) {
    if (!e.Visible()) return nullptr;
    const Placement own = Place(e, parent);
    if (own.scale <= 0) return nullptr;
    if (!e.interactable) {
        // A disabled element disables its subtree, but still covers what lies under it.
        if (e.blocksClicks && Contains(e, own, at)) blocked = true;
        return nullptr;
    }
    const bool inside = Contains(e, own, at);
    // What a clipping element cuts away cannot be hit either.
    if (inside || !e.clipChildren) {
        const auto& kids = e.Children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            if (Element* hit = HitTest(**it, own, at, blocked, wants)) return hit;
            if (blocked) return nullptr;
        }
    }
    if (!inside) return nullptr;
    if (wants(e)) return &e;
    if (e.blocksClicks) blocked = true;
    return nullptr;
}

float Distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

Element* FrameLoop::ClickAt(Vec2 at) {
    if (!current_) return nullptr;
    pointerAt_ = at;
    bool blocked = false;
    Element* hit = HitTest(current_->Root(), Placement{}, at, blocked, WantsClick);
    if (Focused() && hit != Focused()) Focus(nullptr);
    if (hit) {
        auto handler = hit->onClick;  // the handler may remove its own element
        handler();
    }
    return hit;
}

void FrameLoop::DispatchPointer(const PointerEvent& event) {
    using Kind = PointerEvent::Kind;
    if (event.kind == Kind::Leave) {
        hoverAt_.reset();
        return;
    }
    hoverAt_ = event.at;
    if (event.kind == Kind::Move && !press_) return;  // resting: only the looks follow it
    pointerAt_ = event.at;
    if (event.kind == Kind::Down) {
        bool blocked = false;
        Element* target = HitTest(current_->Root(), Placement{}, event.at, blocked, WantsDrag);
        blocked = false;
        Element* clicked = HitTest(current_->Root(), Placement{}, event.at, blocked, WantsClick);
        press_ = Press{event.at,
                       event.at,
                       target,
                       target ? target->Lifetime() : std::weak_ptr<void>{},
                       false,
                       clicked,
                       clicked ? clicked->Lifetime() : std::weak_ptr<void>{}};
        return;
    }
    if (!press_) return;  // a move or release without a press on this scene
    Press& press = *press_;
    Element* target = press.alive.expired() ? nullptr : press.target;
    if (event.kind == Kind::Move) {
        if (!press.dragging && target && Distance(event.at, press.at) >= kDragThreshold) {
            press.dragging = true;
            if (target->onDrag) target->onDrag(DragPhase::Begin, press.at, {0, 0});
        }
        if (press.dragging && target && target->onDrag)
            target->onDrag(DragPhase::Move, event.at, {event.at.x - press.last.x, event.at.y - press.last.y});
        press.last = event.at;
        return;
    }
    const Press ended = press;
    press_.reset();
    if (ended.dragging) {
        if (target && target->onDrag) target->onDrag(DragPhase::End, event.at, {0, 0});
        return;
    }
    // Released off the pressed control: the press is taken back, as on any desktop.
    bool blocked = false;
    const Element* pressed = ended.clickedAlive.expired() ? nullptr : ended.clicked;
    if (HitTest(current_->Root(), Placement{}, event.at, blocked, WantsClick) != pressed) return;
    ClickAt(ended.at);
}

void FrameLoop::UpdatePointerLook() {
    Element* target = nullptr;
    const Element* named = nullptr;
    PointerLook look = PointerLook::Hover;
    if (current_ && !pending_ && hoverAt_) {
        bool covered = false;
        if (!press_) named = HitTest(current_->Root(), Placement{}, *hoverAt_, covered, WantsTooltip);
        bool blocked = false;
        target = HitTest(current_->Root(), Placement{}, *hoverAt_, blocked, WantsClick);
        // A popup's backdrop takes clicks only to close or to stop them: it is no control.
        if (target && target->blocksClicks) target = nullptr;
        if (press_) {
            // While pressed only the pressed control reacts, while the pointer stays on it; a
            // drag moves content, so nothing under it looks pressed.
            const Element* clicked = press_->clickedAlive.expired() ? nullptr : press_->clicked;
            if (press_->dragging || target != clicked) target = nullptr;
            look = PointerLook::Pressed;
        }
    }
    SetPointerLook(target, look);
    ShowTooltip(named);
}

namespace {

constexpr float kTooltipFont = 26, kTooltipPad = 18, kTooltipGap = 8, kTooltipHeight = 48;

// A width that holds the text on one line: about six tenths of the font size a character.
float TooltipWidth(const std::string& text) {
    size_t characters = 0;
    for (unsigned char c : text) characters += (c & 0xc0) != 0x80;
    return std::min(kDesignWidth - 2 * kTooltipGap, characters * kTooltipFont * 0.62f + 2 * kTooltipPad);
}

}  // namespace

void FrameLoop::ShowTooltip(const Element* over) {
    Element* plate = tooltipAlive_.expired() ? nullptr : tooltip_;
    if (!over) {
        if (plate) plate->SetVisible(false);
        return;
    }
    Element& root = current_->Root();
    if (!plate) {
        plate = &root.Add("pointerTooltip");
        plate->fill = Color{20, 12, 44, 240};
        plate->outline = Color{255, 255, 255, 90};
        plate->outlineWidth = 2;
        plate->cornerRadius = kTooltipHeight / 2;
        plate->fontSize = kTooltipFont;
        plate->bold = true;
        plate->interactable = false;  // it never takes the click meant for what lies under it
        tooltip_ = plate;
        tooltipAlive_ = plate->Lifetime();
    }
    if (root.Children().back().get() != plate) plate->SetSiblingIndex(root.Children().size());
    // Below the element, or above it at the bottom of the screen; always inside the screen.
    const Vec2 at = over->AbsolutePosition();
    const float width = TooltipWidth(over->tooltip);
    float y = at.y + over->rect.h + kTooltipGap;
    if (y + kTooltipHeight > kDesignHeight) y = at.y - kTooltipHeight - kTooltipGap;
    const float x =
        std::clamp(at.x + (over->rect.w - width) / 2, kTooltipGap, kDesignWidth - width - kTooltipGap);
    plate->rect = Rect{x, std::max(kTooltipGap, y), width, kTooltipHeight};
    plate->text = over->tooltip;
    plate->SetVisible(true);
}

void FrameLoop::SetPointerLook(Element* target, PointerLook look) {
    Element* before = lookedAlive_.expired() ? nullptr : looked_;
    if (before && before != target) before->pointerLook = PointerLook::None;
    looked_ = target;
    lookedAlive_ = target ? target->Lifetime() : std::weak_ptr<void>{};
    if (target) target->pointerLook = look;
}

Element* FrameLoop::PointerTarget() const { return lookedAlive_.expired() ? nullptr : looked_; }

void FrameLoop::DispatchWheel(const WheelEvent& event) {
    bool blocked = false;
    if (Element* hit = HitTest(current_->Root(), Placement{}, event.at, blocked, WantsScroll))
        hit->onScroll(event.amount);
}

void FrameLoop::DispatchText(const TextEvent& event) {
    if (Element* focused = Focused(); focused && focused->onTextInput)
        focused->onTextInput(event.text, event.composing);
}

bool FrameLoop::DispatchFocusedKey(const std::string& key) {
    Element* focused = Focused();
    return focused && focused->onFocusedKey && focused->onFocusedKey(key);
}

void FrameLoop::Focus(Element* element) {
    Element* before = Focused();
    focused_ = element;
    focusedAlive_ = element ? element->Lifetime() : std::weak_ptr<void>{};
    // The one that loses the focus hears of it as a key, so it can close its caret.
    if (before && before != element && before->onFocusedKey) before->onFocusedKey("FocusLost");
}

Element* FrameLoop::Focused() const {
    if (!focused_ || focusedAlive_.expired() || !focused_->Shown()) return nullptr;
    return focused_;
}

bool FrameLoop::Tap(Element& element) {
    if (!element.Shown() || !element.interactable || !element.onClick) return false;
    for (const Element* e = element.Parent(); e; e = e->Parent())
        if (!e->interactable) return false;
    if (current_) current_->ambient.Wake();
    // Copy: the handler may remove its own element.
    auto handler = element.onClick;
    handler();
    return true;
}

}  // namespace dab

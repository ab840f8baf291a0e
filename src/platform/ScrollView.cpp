/*
 * Scrolls by writing the content's rect inside the viewport. Drags, the wheel, keys, snapping and
 * normalised positions all end in SetContentPosition, which keeps the offset between MinPosition
 * and 0 and reports real changes. Offsets run negative, so moving forward lowers them.
 */
#include "platform/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace dab {

ScrollView::ScrollView(Scene& scene, Element& viewport, Element& content)
    : Behaviour(scene, viewport), content_(content) {
    viewport.clipChildren = true;
    viewport.onDrag = [this](DragPhase phase, Vec2, Vec2 delta) {
        // The last event of a drag only settles; its delta isn't applied.
        if (phase == DragPhase::End) return Settle();
        const Vec2 at = ContentPosition();
        SetContentPosition({at.x + (horizontal ? delta.x : 0), at.y + (vertical ? delta.y : 0)});
    };
    viewport.onScroll = [this](float amount) { Scroll(amount * wheelStep); };
}

Vec2 ScrollView::MinPosition() const {
    const Rect& view = element().rect;
    // Content 1000 wide in a view of 600 can go to -400. Content smaller than the view gives 0 and
    // stays put.
    return {std::min(0.0f, view.w - content_.rect.w), std::min(0.0f, view.h - content_.rect.h)};
}

void ScrollView::SetContentPosition(Vec2 position) {
    const Vec2 low = MinPosition();
    const Vec2 before = ContentPosition();
    // An axis that is off keeps its offset, so callers may pass both.
    if (horizontal) content_.rect.x = std::clamp(position.x, low.x, 0.0f);
    if (vertical) content_.rect.y = std::clamp(position.y, low.y, 0.0f);
    const Vec2 after = ContentPosition();
    // Compared after clamping, so a push against an edge reports nothing.
    if ((after.x != before.x || after.y != before.y) && onValueChanged) onValueChanged(NormalizedPosition());
}

Vec2 ScrollView::NormalizedPosition() const {
    const Vec2 low = MinPosition();
    // Both numbers are negative: -100 of -400 gives 0.25. With no room to scroll the answer is 0,
    // which avoids dividing by zero.
    return {low.x < 0 ? content_.rect.x / low.x : 0.0f, low.y < 0 ? content_.rect.y / low.y : 0.0f};
}

void ScrollView::SetNormalizedPosition(Vec2 normalized) {
    const Vec2 low = MinPosition();
    SetContentPosition(
        {low.x * std::clamp(normalized.x, 0.0f, 1.0f), low.y * std::clamp(normalized.y, 0.0f, 1.0f)});
}

void ScrollView::SnapTo(const Element& target) {
    // The target's place in the content's own coordinates.
    Vec2 inContent{target.rect.x, target.rect.y};
    // Stops below the content, whose own offset is what is being worked out.
    for (const Element* e = target.Parent(); e && e != &content_; e = e->Parent()) {
        inContent.x += e->rect.x;
        inContent.y += e->rect.y;
    }
    const Rect& view = element().rect;
    // In a view of 600, a target 100 wide at 700 asks for 300 - 750 = -450, which is then clamped.
    SetContentPosition(
        {view.w / 2 - (inContent.x + target.rect.w / 2), view.h / 2 - (inContent.y + target.rect.h / 2)});
}

void ScrollView::Scroll(float amount) {
    const Vec2 at = ContentPosition();
    // A vertical wheel also moves a view that scrolls only sideways, as players expect of a map.
    SetContentPosition({at.x + (horizontal ? amount : 0), at.y + (vertical ? amount : 0)});
}

void ScrollView::Settle() {
    if (snapInterval <= 0) return;
    const Vec2 at = ContentPosition();
    // With an interval of 200, -250 settles on -200. Clamping comes after, so the far edge may be
    // no multiple.
    SetContentPosition(
        {std::round(at.x / snapInterval) * snapInterval, std::round(at.y / snapInterval) * snapInterval});
}

void ScrollView::OnKey(std::string_view key) {
    if (!element().interactable) return;
    // One parent that isn't interactable is enough to block the keys.
    for (const Element* e = element().Parent(); e; e = e->Parent())
        if (!e->interactable) return;
    const bool back = (horizontal && key == "Left") || (vertical && key == "Up");
    const bool forward = (horizontal && key == "Right") || (vertical && key == "Down");
    // Back raises the offset towards 0, the start.
    if (back) Scroll(keyStep);
    if (forward) Scroll(-keyStep);
}

}  // namespace dab

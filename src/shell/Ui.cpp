/*
 * Makes styled elements for the screens: the builders add an element under a parent, set its look
 * and return it, so the caller can go on changing it. Richer builders start from plainer ones, as
 * Button does from Panel and IconButton from Button, Icon and Label. Pulse is different: it keeps
 * a motion going after the call has returned.
 */
#include "shell/Ui.h"

#include "platform/AmbientMotion.h"

namespace dab::ui {

Element& Panel(Element& parent, std::string name, Rect rect, Color fill, float radius) {
    Element& e = parent.Add(std::move(name), rect);
    e.fill = fill;
    e.cornerRadius = radius;
    return e;
}

Element& Label(Element& parent, std::string name, Rect rect, std::string text, float size, Color color,
               bool bold, Align align) {
    Element& e = parent.Add(std::move(name), rect);
    e.text = std::move(text);
    e.fontSize = size;
    e.textColor = color;
    e.bold = bold;
    e.align = align;
    return e;
}

Element& Button(Element& parent, std::string name, Rect rect, std::string text, Color fill,
                std::function<void()> onClick, float fontSize) {
    // Half the height as radius gives fully round ends: a button 80 high gets corners of 40.
    Element& e = Panel(parent, std::move(name), rect, fill, rect.h / 2);
    e.outline = Color{255, 255, 255, 90};
    e.outlineWidth = 3;
    e.text = std::move(text);
    e.fontSize = fontSize;
    e.bold = true;
    e.onClick = std::move(onClick);
    return e;
}

Element& Label(Element& parent, std::string name, Rect rect, TextKey text, float size, Color color, bool bold,
               Align align) {
    // The std::string argument selects the plain-text overload; with the TextKey passed on, this
    // function would call itself without end.
    Element& e = Label(parent, std::move(name), rect, std::string(), size, color, bold, align);
    SetTextKey(e, std::move(text));
    return e;
}

Element& Button(Element& parent, std::string name, Rect rect, TextKey text, Color fill,
                std::function<void()> onClick, float fontSize) {
    Element& e = Button(parent, std::move(name), rect, std::string(), fill, std::move(onClick), fontSize);
    SetTextKey(e, std::move(text));
    return e;
}

Element& Icon(Element& parent, std::string name, Rect rect, std::string image) {
    Element& e = parent.Add(std::move(name), rect);
    e.image = std::move(image);
    return e;
}

Element& IconButton(Element& parent, std::string name, Rect rect, std::string image, TextKey text, Color fill,
                    std::function<void()> onClick, float fontSize) {
    constexpr float kInset = 10, kGap = 8;
    Element& button =
        Button(parent, std::move(name), rect, std::string(), fill, std::move(onClick), fontSize);
    // For a rect 400 by 100 the icon is 80 square and starts at 14; the text starts at 102 and
    // leaves 25 free at the right, so it is 273 wide.
    const float side = rect.h - 2 * kInset;
    Icon(button, "icon", {kInset + 4, kInset, side, side}, std::move(image));
    const float left = kInset + 4 + side + kGap, right = rect.h / 4;
    Label(button, "text", {left, 0, rect.w - left - right, rect.h}, std::move(text), fontSize, kWhite, true);
    return button;
}

void Backdrop(Element& root) {
    root.fill = kBackdrop;
    root.image = "gradient";
    root.tint = Color{90, 60, 170, 255};
}

Element& ModalPopup(Element& overlay, Rect rect, const PopupLook& look) {
    overlay.fill = look.shade;
    overlay.blocksClicks = true;
    Element& window = Panel(overlay, "window", rect, look.fill, look.radius);
    window.outline = look.edge;
    window.outlineWidth = look.edgeWidth;
    return window;
}

Element& PopupTitle(Element& window, TextKey text, float top, float height, float size) {
    // Takes the width from window.rect, so the window needs its final rect before this call.
    return Label(window, "title", {0, top, window.rect.w, height}, std::move(text), size, kGold, true);
}

Element& PopupText(Element& window, TextKey text, Rect rect, float size) {
    return Label(window, "text", rect, std::move(text), size, kMuted);
}

Element& Hidden(Element& e) {
    e.SetVisible(false);
    return e;
}

// Each round is one linear tween. Its p runs from 0 to 1, and p * period turns that into a time
// within the period: 0.25 of a period of 2 is 0.5. The end callback starts the next round. Both
// lambdas keep references, so e and tweens must live as long as the pulse runs.
void Pulse(Tweens& tweens, Element& e, float to, double period) {
    // The same curve as the named "pulse" motion, on the element's own scale and its tweens.
    tweens.Run(
        e, period, Ease::Linear, [&e, to, period](float p) { e.scale = PulseScale(p * period, to, period); },
        TweenOptions{false, 0, [&tweens, &e, to, period] { Pulse(tweens, e, to, period); }});
}

}  // namespace dab::ui

/*
 * Works out the colours, offset and scale to draw for an element, leaving the element itself
 * unchanged. The pointer state picks the look first; the element's running motion is then combined
 * with it, so a moving button still answers to the pointer.
 */
#include "platform/ControlLook.h"

#include <algorithm>
#include <cmath>

namespace dab {
namespace {

constexpr float kHoverLighten = 0.25f;
constexpr int kHoverAlphaGain = 40;  // a see-through box also grows more solid, or white would not lighten
constexpr float kPressDarken = 0.22f;
constexpr float kHoverGrow = 1.05f;  // a button with no box of its own shows its hover by growing
constexpr float kPressShrink = 0.97f;
constexpr float kPressDrop = 3;  // design units

uint8_t Mix(uint8_t from, float to, float amount) {
    return static_cast<uint8_t>(std::lround(from + (to - from) * amount));
}

Color Lighter(Color c) {
    // Alpha 0 stays 0, so a fill or outline that is not drawn does not appear on hover; 230 would
    // become 270 and is held at 255.
    const int alpha = c.a == 0 ? 0 : std::min(255, c.a + kHoverAlphaGain);
    return {Mix(c.r, 255, kHoverLighten), Mix(c.g, 255, kHoverLighten), Mix(c.b, 255, kHoverLighten),
            static_cast<uint8_t>(alpha)};
}

Color Darker(Color c) {
    return {Mix(c.r, 0, kPressDarken), Mix(c.g, 0, kPressDarken), Mix(c.b, 0, kPressDarken), c.a};
}

}  // namespace

ControlLook LookOf(const Element& e) {
    ControlLook look{e.fill, e.outline, e.tint};
    const bool hasBox = e.fill.a > 0 || (e.outline.a > 0 && e.outlineWidth > 0);
    switch (e.pointerLook) {
        case PointerLook::None:
            break;
        case PointerLook::Hover:
            if (hasBox) {
                look.fill = Lighter(e.fill);
                look.outline = Lighter(e.outline);
            } else {
                look.scale = kHoverGrow;
            }
            break;
        case PointerLook::Pressed:
            look.fill = Darker(e.fill);
            look.outline = Darker(e.outline);
            look.tint = Darker(e.tint);
            look.offsetY = kPressDrop;
            look.scale = kPressShrink;
            break;
    }
    // Scales multiply and offsets add: pressed at motion scale 1.08 gives 0.97 * 1.08, about 1.05.
    look.scale *= e.motionScale;
    look.offsetY += e.motionOffsetY;
    return look;
}

}  // namespace dab

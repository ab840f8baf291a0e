// The 1920 x 1080 design space fitted into a window: one uniform scale and the offset of the
// letterboxed area, both ways between design units and window pixels.
#pragma once

#include <algorithm>

#include "platform/Element.h"

namespace dab {

struct DesignView {
    float scale = 1;                 // window pixels per design unit
    float offsetX = 0, offsetY = 0;  // window pixels of the design area's top-left corner

    // The largest uniform fit of the design space, centred; bars fill the rest.
    static DesignView Fit(int pixelWidth, int pixelHeight);

    Vec2 ToPixels(Vec2 design) const { return {offsetX + design.x * scale, offsetY + design.y * scale}; }
    Vec2 ToDesign(Vec2 pixels) const { return {(pixels.x - offsetX) / scale, (pixels.y - offsetY) / scale}; }
};

inline DesignView DesignView::Fit(int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return {};
    DesignView view;
    view.scale = std::min(pixelWidth / kDesignWidth, pixelHeight / kDesignHeight);
    view.offsetX = (pixelWidth - kDesignWidth * view.scale) / 2;
    view.offsetY = (pixelHeight - kDesignHeight * view.scale) / 2;
    return view;
}

}  // namespace dab

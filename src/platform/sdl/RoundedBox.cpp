// Each pixel's coverage comes from its centre's signed distance to the box's edge: a pixel whose
// centre lies on the edge is half covered, so edges are soft over one pixel at any radius.
#include "platform/sdl/RoundedBox.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dab {
namespace {

struct Shape {
    float halfW, halfH, radius;
};

// Distance of (x, y), relative to the box's centre, to its edge: negative inside.
float EdgeDistance(const Shape& s, float x, float y) {
    const float qx = std::abs(x) - (s.halfW - s.radius);
    const float qy = std::abs(y) - (s.halfH - s.radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - s.radius;
}

float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

float Alpha(SDL_Color c) { return c.a / 255.0f; }

}  // namespace

Pixels RoundedBoxPixels(int width, int height, float radius, SDL_Color fill, float outlineWidth,
                        SDL_Color outline) {
    if (width <= 0 || height <= 0) return {};
    Pixels out(width + 2, height + 2);
    const Shape shape{width / 2.0f, height / 2.0f, std::clamp(radius, 0.0f, std::min(width, height) / 2.0f)};
    const bool ringed = outlineWidth > 0 && outline.a > 0;
    // The ring is at least a pixel wide and never wider than the box.
    const float ring = ringed ? std::clamp(outlineWidth, 1.0f, std::min(width, height) / 2.0f) : 0;
    const auto paint = [&](int x, int y) {
        const float d = EdgeDistance(shape, x - 0.5f - shape.halfW, y - 0.5f - shape.halfH);
        // The fill reaches the ring's inner edge; the ring lies over it (straight alpha out).
        const float fillA = Alpha(fill) * Coverage(d + ring);
        const float ringA = ringed ? Alpha(outline) * Coverage(d) * (1 - Coverage(d + ring)) : 0;
        const float a = ringA + fillA * (1 - ringA);
        if (a <= 0) return;
        uint8_t* p = out.At(x, y);
        const float under = fillA * (1 - ringA);
        p[0] = static_cast<uint8_t>(std::lround((outline.r * ringA + fill.r * under) / a));
        p[1] = static_cast<uint8_t>(std::lround((outline.g * ringA + fill.g * under) / a));
        p[2] = static_cast<uint8_t>(std::lround((outline.b * ringA + fill.b * under) / a));
        p[3] = static_cast<uint8_t>(std::lround(a * 255));
    };
    // A full-screen box has millions of pixels, so only what differs is worked out. The picture
    // is symmetric about both centre lines (pixel x and width + 1 - x lie at opposite distances
    // from the centre), and along a row the distance to the edge stops changing once the pixel
    // is past the corner's curve: from there to the middle the row repeats one pixel.
    const int columns = (out.width + 1) / 2, rows = (out.height + 1) / 2;
    const float straightX = shape.halfW - shape.radius, straightY = shape.halfH - shape.radius;
    for (int y = 0; y < rows; ++y) {
        const float qy = std::abs(y - 0.5f - shape.halfH) - straightY;
        int x = 0;
        for (bool past = false; x < columns && !past; ++x) {
            paint(x, y);
            past = std::abs(x - 0.5f - shape.halfW) - straightX <= std::min(qy, 0.0f);
        }
        for (; x < columns; ++x) std::memcpy(out.At(x, y), out.At(x - 1, y), 4);
        for (x = columns; x < out.width; ++x) std::memcpy(out.At(x, y), out.At(out.width - 1 - x, y), 4);
    }
    for (int y = rows; y < out.height; ++y)
        std::memcpy(out.At(0, y), out.At(0, out.height - 1 - y), static_cast<size_t>(out.width) * 4);
    return out;
}

}  // namespace dab

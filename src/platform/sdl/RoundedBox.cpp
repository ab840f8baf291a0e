// The box outline is a closed path of corner arcs; its copies grown or shrunk by a distance share
// the arc centres, so two of them bound a strip of quads: the soft edge and the outline ring.
#include "platform/sdl/RoundedBox.h"

#include <algorithm>
#include <cmath>

namespace dab {
namespace {

struct Shape {
    SDL_FRect box;
    float radius;
    int segments;  // per corner
};

// More segments for larger corners, so a big arc stays round and a small one stays cheap.
int SegmentsFor(float radius) { return std::clamp(static_cast<int>(radius / 2.5f) + 2, 2, 32); }

// Appends the path of the box grown by offset (negative shrinks): corner by corner, clockwise,
// segments + 1 points per corner. Returns the index of its first vertex.
int AppendPath(Geometry& out, const Shape& s, float offset, SDL_Color color) {
    const int first = static_cast<int>(out.vertices.size());
    const float r = s.radius;
    const float grown = std::max(0.0f, r + offset);
    // A corner whose grown radius would turn negative sits at the shrunk box's corner instead.
    const float shift = r + offset < 0 ? r + offset : 0;
    const float centres[4][2] = {{s.box.x + r, s.box.y + r},
                                 {s.box.x + s.box.w - r, s.box.y + r},
                                 {s.box.x + s.box.w - r, s.box.y + s.box.h - r},
                                 {s.box.x + r, s.box.y + s.box.h - r}};
    const float inward[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int corner = 0; corner < 4; ++corner) {
        const float start = static_cast<float>(M_PI) * (1 + corner * 0.5f);
        for (int i = 0; i <= s.segments; ++i) {
            const float angle = start + static_cast<float>(M_PI) / 2 * i / s.segments;
            const float x = centres[corner][0] + grown * std::cos(angle) - shift * inward[corner][0];
            const float y = centres[corner][1] + grown * std::sin(angle) - shift * inward[corner][1];
            out.vertices.push_back({{x, y}, color, {0, 0}});
        }
    }
    return first;
}

int PathLength(const Shape& s) { return 4 * (s.segments + 1); }

void AppendFan(Geometry& out, const Shape& s, float offset, SDL_Color color) {
    const int centre = static_cast<int>(out.vertices.size());
    out.vertices.push_back({{s.box.x + s.box.w / 2, s.box.y + s.box.h / 2}, color, {0, 0}});
    const int path = AppendPath(out, s, offset, color);
    const int n = PathLength(s);
    for (int i = 0; i < n; ++i) out.indices.insert(out.indices.end(), {centre, path + i, path + (i + 1) % n});
}

// The band between the box grown by inner and by outer, each edge with its own colour.
void AppendStrip(Geometry& out, const Shape& s, float inner, SDL_Color innerColor, float outer,
                 SDL_Color outerColor) {
    const int a = AppendPath(out, s, inner, innerColor);
    const int b = AppendPath(out, s, outer, outerColor);
    const int n = PathLength(s);
    for (int i = 0; i < n; ++i) {
        const int next = (i + 1) % n;
        out.indices.insert(out.indices.end(), {a + i, b + i, b + next, a + i, b + next, a + next});
    }
}

SDL_Color Clear(SDL_Color c) { return {c.r, c.g, c.b, 0}; }

}  // namespace

void AppendRoundedBox(Geometry& out, SDL_FRect box, float radius, SDL_Color fill, float outlineWidth,
                      SDL_Color outline) {
    if (box.w <= 0 || box.h <= 0) return;
    const float r = std::clamp(radius, 0.0f, std::min(box.w, box.h) / 2);
    const Shape shape{box, r, SegmentsFor(r)};
    const bool ringed = outlineWidth > 0 && outline.a > 0;
    if (!ringed) {
        if (fill.a == 0) return;
        AppendFan(out, shape, -0.5f, fill);
        AppendStrip(out, shape, -0.5f, fill, 0.5f, Clear(fill));
        return;
    }
    // The ring is at least a pixel wide and never wider than the box.
    const float w = std::clamp(outlineWidth, 1.0f, std::min(box.w, box.h) / 2);
    if (fill.a > 0) AppendFan(out, shape, -w, fill);
    if (w > 1) AppendStrip(out, shape, -(w - 0.5f), outline, -0.5f, outline);
    AppendStrip(out, shape, -0.5f, outline, 0.5f, Clear(outline));
    // The inner soft edge lies over the fill, blending the ring into it.
    AppendStrip(out, shape, -(w - 0.5f), outline, -(w + 0.5f), Clear(outline));
}

}  // namespace dab

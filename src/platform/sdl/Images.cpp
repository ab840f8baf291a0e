// Procedural shapes and the area filter for emoji bitmaps.
#include "platform/sdl/Images.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace dab {
namespace {

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

void Put(Pixels& p, int x, int y, float grey, float alpha) {
    uint8_t* px = p.At(x, y);
    px[0] = px[1] = px[2] = ToByte(grey);
    px[3] = ToByte(alpha);
}

struct Disc {
    float cx, cy, r;
};

// The largest disc centred in the image, leaving half a pixel for the smoothed edge.
Disc InscribedDisc(int width, int height) {
    return {width / 2.0f, height / 2.0f, std::max(0.0f, std::min(width, height) / 2.0f - 0.5f)};
}

// Coverage of the pixel at (x, y) by the disc: a one-pixel ramp across the edge.
float DiscCoverage(const Disc& d, int x, int y) {
    const float dx = x + 0.5f - d.cx, dy = y + 0.5f - d.cy;
    return std::clamp(d.r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
}

Pixels Circle(int width, int height) {
    Pixels p(width, height);
    const Disc d = InscribedDisc(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) Put(p, x, y, 1, DiscCoverage(d, x, y));
    return p;
}

// Scattered ribbons and dots in party colours on a clear ground, the same picture at every size:
// the pieces sit on a golden-ratio sequence, so they spread evenly without a random generator.
Pixels ConfettiField(int width, int height) {
    static constexpr std::array<std::array<uint8_t, 3>, 6> kColours{
        {{255, 204, 64}, {232, 72, 150}, {80, 200, 255}, {88, 214, 104}, {170, 120, 255}, {255, 130, 60}}};
    constexpr int kPieces = 60;
    constexpr float kGolden = 0.61803398875f;
    Pixels p(width, height);
    const float side = std::max(2.0f, std::min(width, height) / 28.0f);
    for (int k = 0; k < kPieces; ++k) {
        const float u = std::fmod(k * kGolden, 1.0f), v = (k + 0.5f) / kPieces;
        const bool ribbon = k % 3 != 0;
        const float w = ribbon ? side : side * 1.2f, h = ribbon ? side * 2 : side * 1.2f;
        const int x0 = static_cast<int>(u * (width - w)), y0 = static_cast<int>(v * (height - h));
        const auto& c = kColours[static_cast<size_t>(k) % kColours.size()];
        for (int y = std::max(0, y0); y < std::min(height, y0 + static_cast<int>(h)); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x0 + static_cast<int>(w)); ++x) {
                uint8_t* px = p.At(x, y);
                px[0] = c[0], px[1] = c[1], px[2] = c[2], px[3] = 230;
            }
    }
    return p;
}

// A lit sphere: diffuse light from the upper left, a soft highlight and a darker rim, so a tint
// gives a glossy bingo ball.
Pixels Ball(int width, int height) {
    Pixels p(width, height);
    const Disc d = InscribedDisc(width, height);
    const float lx = -0.45f, ly = -0.55f, lz = 0.70f;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float alpha = DiscCoverage(d, x, y);
            if (alpha <= 0 || d.r <= 0) continue;
            const float nx = std::clamp((x + 0.5f - d.cx) / d.r, -1.0f, 1.0f);
            const float ny = std::clamp((y + 0.5f - d.cy) / d.r, -1.0f, 1.0f);
            const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
            const float diffuse = std::max(0.0f, nx * lx + ny * ly + nz * lz);
            const float highlight = std::pow(diffuse, 24.0f);
            Put(p, x, y, 0.50f + 0.40f * diffuse + 0.10f * highlight, alpha);
        }
    return p;
}

using Polygon = std::array<std::array<float, 2>, 10>;

Polygon FivePointStar(float cx, float cy, float outer, float inner) {
    Polygon star{};
    for (int i = 0; i < 10; ++i) {
        const float angle = -static_cast<float>(M_PI) / 2 + i * static_cast<float>(M_PI) / 5;
        const float r = i % 2 == 0 ? outer : inner;
        star[i] = {cx + r * std::cos(angle), cy + r * std::sin(angle)};
    }
    return star;
}

bool Inside(const Polygon& poly, float x, float y) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const auto& a = poly[i];
        const auto& b = poly[j];
        if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0])
            inside = !inside;
    }
    return inside;
}

// A five-pointed star, point up, smoothed by 4 x 4 samples per pixel.
Pixels Star(int width, int height) {
    Pixels p(width, height);
    const float outer = std::min(width, height) / 2.0f;
    // Centred on its bounding box rather than on its centre, which sits above the box's middle.
    const float cy = height / 2.0f + outer * 0.095f;
    const Polygon star = FivePointStar(width / 2.0f, cy, outer, outer * 0.48f);
    constexpr int kSamples = 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += Inside(star, x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples);
            Put(p, x, y, 1, hits / float(kSamples * kSamples));
        }
    return p;
}

// Top to bottom from white to a mid grey: a tint turns it into a shaded panel or button.
Pixels Gradient(int width, int height) {
    Pixels p(width, height);
    for (int y = 0; y < height; ++y) {
        const float t = height > 1 ? y / float(height - 1) : 0;
        for (int x = 0; x < width; ++x) Put(p, x, y, 1 - 0.45f * t, 1);
    }
    return p;
}

// A built-in location picture: a sky in the location's own hue over two rows of hills, so every
// location looks its own before (or without) its remote background.
Pixels LocationPicture(int index, int width, int height) {
    Pixels p(width, height);
    const float hue = std::fmod(index * 0.381966f, 1.0f) * 6.2831853f;
    const float base[3] = {0.55f + 0.35f * std::cos(hue), 0.55f + 0.35f * std::cos(hue - 2.094f),
                           0.55f + 0.35f * std::cos(hue + 2.094f)};
    for (int y = 0; y < height; ++y) {
        const float t = height > 1 ? y / float(height - 1) : 0;
        for (int x = 0; x < width; ++x) {
            const float u = width > 1 ? x / float(width - 1) : 0;
            const float far = 0.55f + 0.08f * std::sin(u * 9 + index);
            const float near = 0.72f + 0.07f * std::sin(u * 5 + index * 2.3f);
            const float shade = t > near ? 0.45f : t > far ? 0.7f : 1.05f - 0.35f * t;
            uint8_t* px = p.At(x, y);
            for (int c = 0; c < 3; ++c) px[c] = ToByte(base[c] * shade);
            px[3] = 255;
        }
    }
    return p;
}

// For one axis: which source pixels each destination pixel covers and by how much.
struct Tap {
    int source;
    float weight;
};

std::vector<std::vector<Tap>> AreaTaps(int sourceSize, int destSize) {
    std::vector<std::vector<Tap>> taps(destSize);
    const float ratio = sourceSize / float(destSize);
    for (int d = 0; d < destSize; ++d) {
        const float from = d * ratio, to = (d + 1) * ratio;
        for (int s = static_cast<int>(from); s < sourceSize && s < to; ++s) {
            const float overlap = std::min(to, s + 1.0f) - std::max(from, float(s));
            if (overlap > 0) taps[d].push_back({s, overlap / ratio});
        }
    }
    return taps;
}

// Which wedge the clockwise angle (degrees from the top, [0, 360)) falls in: wedge k spans
// (bounds[k - 1], bounds[k]], wedge 0 wraps round from the last bound to the first.
size_t WedgeOf(const std::vector<float>& bounds, float angle) {
    for (size_t k = 0; k < bounds.size(); ++k)
        if (angle <= bounds[k]) return k;
    return 0;
}

}  // namespace

std::optional<std::vector<float>> ParseWedges(std::string_view id) {
    if (!id.starts_with(kWedgesPrefix)) return std::nullopt;
    id.remove_prefix(kWedgesPrefix.size());
    std::vector<float> bounds;
    while (!id.empty()) {
        float value = 0;
        const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), value);
        if (ec != std::errc{} || value < 0 || value > 360 || (!bounds.empty() && value <= bounds.back()))
            return std::nullopt;
        bounds.push_back(value);
        id.remove_prefix(static_cast<size_t>(end - id.data()));
        if (!id.empty() && id.front() != ',') return std::nullopt;
        if (!id.empty()) id.remove_prefix(1);
    }
    if (bounds.size() < 2 || bounds.size() > 64) return std::nullopt;
    return bounds;
}

Pixels Wedges(const std::vector<float>& bounds, int width, int height) {
    static constexpr std::array<std::array<uint8_t, 3>, 5> kColours = {
        {{232, 62, 84}, {250, 190, 40}, {60, 190, 110}, {58, 132, 236}, {170, 90, 220}}};
    Pixels p(width, height);
    const Disc d = InscribedDisc(width, height);
    const float rim = std::max(2.0f, d.r * 0.05f), spoke = std::max(1.0f, d.r * 0.012f);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float alpha = DiscCoverage(d, x, y);
            if (alpha <= 0) continue;
            const float dx = x + 0.5f - d.cx, dy = y + 0.5f - d.cy;
            const float r = std::sqrt(dx * dx + dy * dy);
            float angle = std::atan2(dx, -dy) * 180.0f / static_cast<float>(M_PI);  // clockwise from the top
            if (angle < 0) angle += 360;
            uint8_t* px = p.At(x, y);
            px[3] = ToByte(alpha);
            if (r > d.r - rim) {
                px[0] = 255, px[1] = 204, px[2] = 64;
                continue;
            }
            // Distance along the arc to the nearest spoke, in pixels.
            float nearest = 360;
            for (float b : bounds)
                nearest = std::min({nearest, std::abs(angle - b), 360 - std::abs(angle - b)});
            if (nearest * static_cast<float>(M_PI) / 180 * r < spoke) {
                px[0] = px[1] = px[2] = 255;
                continue;
            }
            const auto& c = kColours[WedgeOf(bounds, angle) % kColours.size()];
            // A little darker towards the hub, so the wheel reads round.
            const float shade = 0.8f + 0.2f * (r / d.r);
            for (int i = 0; i < 3; ++i) px[i] = static_cast<uint8_t>(c[i] * shade);
        }
    return p;
}

ImageRegistry::ImageRegistry() {
    Register("ball", Ball);
    Register("star", Star);
    Register("circle", Circle);
    Register("confetti", ConfettiField);
    // It changes only from top to bottom: one column, stretched sideways where it is drawn (a
    // full-screen backdrop would otherwise be 8 MB to paint and upload).
    Register("gradient", [](int, int height) { return Gradient(1, height); });
    for (int i = 0; i < kLocationPictures; ++i)
        Register("Backgrounds/bg" + std::to_string(i),
                 [i](int w, int h) { return LocationPicture(i, w, h); });
}

void ImageRegistry::Register(const std::string& name, ImageGenerator generator) {
    generators_[name] = std::move(generator);
}

const ImageGenerator* ImageRegistry::Find(const std::string& name) const {
    auto it = generators_.find(name);
    return it == generators_.end() ? nullptr : &it->second;
}

Pixels ShrinkTo(const Pixels& source, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    if (width >= source.width && height >= source.height) return source;
    const auto columns = AreaTaps(source.width, width);
    const auto rows = AreaTaps(source.height, height);
    Pixels out(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (const Tap& row : rows[y])
                for (const Tap& column : columns[x]) {
                    const uint8_t* s = source.At(column.source, row.source);
                    const float w = row.weight * column.weight, a = s[3] / 255.0f;
                    for (int c = 0; c < 3; ++c) sum[c] += w * a * s[c];
                    sum[3] += w * a;
                }
            uint8_t* o = out.At(x, y);
            for (int c = 0; c < 3; ++c)
                o[c] =
                    sum[3] > 0 ? static_cast<uint8_t>(std::clamp(sum[c] / sum[3], 0.0f, 255.0f) + 0.5f) : 0;
            o[3] = ToByte(sum[3]);
        }
    return out;
}

}  // namespace dab

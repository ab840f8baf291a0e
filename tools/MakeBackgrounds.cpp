// Paints the location pictures: one landscape per location, made from the location's number
// alone (sky, sun or moon, mountain ridges, hills and a row of trees or houses), so anyone can
// make the same files again. Writes PNGs that the game shows as "Backgrounds/bgN" and that
// dabbleton-server serves.
//
// usage: dabbleton-backgrounds OUT_DIR [FIRST LAST]   (default locations 0 to 34)
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// Builds each landscape in memory as float colours, then saves it as an 8-bit RGB PNG. For each
// location main makes a new Canvas, Paint lays the scene on it from back to front, and Bytes hands
// the finished rows to WritePng. The shape functions draw only through Canvas::Blend, so what is
// painted later covers what is already there. One generator, seeded in Paint from the location,
// supplies the randomness, so adding, removing or reordering a draw changes what is drawn after
// it.
constexpr int kWidth = 960, kHeight = 540;

struct Rgb {
    float r, g, b;
};

// Does not clamp t: a value above 1 runs past b, and Canvas::Bytes limits the channels at the end.
Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Hue is counted in turns and must not be negative; whole turns are dropped, so callers may add
// offsets freely. For h = 0.5, s = 1, v = 1 the scaled hue is 3, giving case 3 with f = 0 and the
// colour {0, 1, 1}.
Rgb FromHsv(float h, float s, float v) {
    h = std::fmod(h, 1.0f) * 6;
    const int i = static_cast<int>(h);
    const float f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i % 6) {
        case 0:
            return {v, t, p};
        case 1:
            return {q, v, p};
        case 2:
            return {p, v, t};
        case 3:
            return {p, q, v};
        case 4:
            return {t, p, v};
        default:
            return {v, p, q};
    }
}

class Canvas {
  public:
    Canvas() : pixels_(static_cast<size_t>(kWidth) * kHeight) {}
    void Blend(int x, int y, Rgb c, float alpha) {
        // Pixels outside the picture are dropped here, so shapes may hang over an edge without
        // clipping themselves.
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || alpha <= 0) return;
        Rgb& p = pixels_[static_cast<size_t>(y) * kWidth + x];
        p = Mix(p, c, std::min(alpha, 1.0f));
    }
    // Rows go out from the top, three bytes per pixel with no padding, as WritePng expects. Adding
    // 0.5 rounds to the nearest byte: 0.5 becomes 128.
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out;
        out.reserve(pixels_.size() * 3);
        for (const Rgb& p : pixels_)
            for (float v : {p.r, p.g, p.b})
                out.push_back(static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f));
        return out;
    }

  private:
    std::vector<Rgb> pixels_;
};

// A smooth random line across the picture: the sum of a few sines with random phases.
struct Ridge {
    // Frequencies are in radians per pixel and amplitudes in pixels; y grows downwards, so a
    // smaller result is a higher ridge.
    std::array<float, 4> phase{}, freq{}, amp{};
    float base = 0;
    float At(float x) const {
        float y = base;
        for (size_t i = 0; i < phase.size(); ++i) y += amp[i] * std::sin(x * freq[i] + phase[i]);
        return y;
    }
};

// Each further sine is about 2.3 times as fast and half as tall, adding finer detail to the broad
// first wave. The line strays from base by at most 1.875 times height: about 41 pixels for a
// height of 22.
Ridge MakeRidge(std::mt19937& rng, float base, float height, float roughness) {
    std::uniform_real_distribution<float> u(0, 1);
    Ridge r;
    r.base = base;
    for (size_t i = 0; i < r.phase.size(); ++i) {
        r.phase[i] = u(rng) * 6.283f;
        r.freq[i] = (0.004f + u(rng) * 0.004f) * std::pow(2.3f, static_cast<float>(i)) * roughness;
        r.amp[i] = height / std::pow(2.0f, static_cast<float>(i)) * (0.6f + 0.4f * u(rng));
    }
    return r;
}

// Fills below the ridge with a colour that darkens downwards; the edge is smoothed over a pixel.
void FillBelow(Canvas& c, const Ridge& ridge, Rgb top, Rgb bottom) {
    for (int x = 0; x < kWidth; ++x) {
        const float edge = ridge.At(static_cast<float>(x));
        // Starts just above the edge to catch the partly covered row. With the edge at 100.4, row
        // 99 gets cover 0, row 100 gets 0.6 and row 101 gets 1.
        for (int y = std::max(0, static_cast<int>(edge) - 1); y < kHeight; ++y) {
            const float cover = std::clamp(y + 1 - edge, 0.0f, 1.0f);
            // The loop runs only for an edge below 541, so the added 1 keeps the divisor above
            // zero.
            const float t = std::clamp((y - edge) / (kHeight - edge + 1), 0.0f, 1.0f);
            c.Blend(x, y, Mix(top, bottom, t), cover);
        }
    }
}

void Disc(Canvas& c, float cx, float cy, float r, Rgb colour, float alpha) {
    for (int y = static_cast<int>(cy - r - 2); y <= cy + r + 2; ++y)
        for (int x = static_cast<int>(cx - r - 2); x <= cx + r + 2; ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Cover falls from 1 to 0 across one pixel centred on the radius: for r = 42 it is 1
            // at distance 41.5, 0.5 at 42 and 0 at 42.5.
            c.Blend(x, y, colour, alpha * std::clamp(r - d + 0.5f, 0.0f, 1.0f));
        }
}

void Glow(Canvas& c, float cx, float cy, float r, Rgb colour) {
    for (int y = static_cast<int>(cy - r); y <= cy + r; ++y)
        for (int x = static_cast<int>(cx - r); x <= cx + r; ++x) {
            const float d = std::hypot(x - cx, y - cy) / r;
            // Fades with the square of the distance left to the rim: 0.35 at the centre, 0.0875
            // halfway out.
            if (d < 1) c.Blend(x, y, colour, 0.35f * (1 - d) * (1 - d));
        }
}

void Tree(Canvas& c, float x, float groundY, float size, Rgb colour) {
    for (int y = static_cast<int>(groundY - size * 2.2f); y <= groundY; ++y) {
        const float t = (y - (groundY - size * 2.2f)) / (size * 2.2f);  // 0 at the tip
        // The remainder restarts at each third of the height, which makes three stacked tiers. The
        // second factor widens the lower ones: they reach about 0.6, 0.8 and 1 times size.
        const float half = std::fmod(t * 3, 1.0f) * size * (0.4f + 0.6f * t);
        for (int xx = static_cast<int>(x - half - 1); xx <= x + half + 1; ++xx)
            c.Blend(xx, y, colour, std::clamp(half - std::fabs(xx + 0.5f - x) + 0.5f, 0.0f, 1.0f));
    }
}

// Here x is the left wall, while for Tree it is the middle of the trunk line.
void House(Canvas& c, float x, float groundY, float size, Rgb wall, Rgb roof, Rgb window) {
    const float w = size * 1.6f, h = size * 1.2f;
    for (int y = static_cast<int>(groundY - h); y <= groundY; ++y)
        for (int xx = static_cast<int>(x); xx < x + w; ++xx) c.Blend(xx, y, wall, 1);
    for (int y = static_cast<int>(groundY - h - size); y < groundY - h; ++y) {
        const float t = (y - (groundY - h - size)) / size;
        // The roof widens from a point to 4 pixels beyond each wall.
        const float half = t * (w / 2 + 4);
        for (int xx = static_cast<int>(x + w / 2 - half); xx <= x + w / 2 + half; ++xx)
            c.Blend(xx, y, roof, 1);
    }
    // Painted after the wall, which would otherwise cover it.
    for (int y = static_cast<int>(groundY - h * 0.75f); y < groundY - h * 0.4f; ++y)
        for (int xx = static_cast<int>(x + w * 0.3f); xx < x + w * 0.55f; ++xx) c.Blend(xx, y, window, 1);
}

void Paint(int location, Canvas& c) {
    std::mt19937 rng(0x5eed0000u + static_cast<unsigned>(location) * 7919u);
    std::uniform_real_distribution<float> u(0, 1);
    // The hue walks round the wheel with the map, so neighbouring locations look different.
    const float hue = std::fmod(location * 0.1618f + 0.55f, 1.0f);
    // The two cycles are independent, so location 14 is both a night and a town.
    const bool night = location % 5 == 4;
    const bool town = location % 3 == 2;

    const Rgb skyTop = night ? FromHsv(0.66f, 0.7f, 0.18f) : FromHsv(hue, 0.55f, 0.85f);
    const Rgb skyLow = night ? FromHsv(0.72f, 0.5f, 0.35f) : FromHsv(hue + 0.08f, 0.25f, 1.0f);
    // Full alpha replaces the black that a new canvas starts with. The lower sky colour is reached
    // at 70% of the height, row 378.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) c.Blend(x, y, Mix(skyTop, skyLow, y / float(kHeight * 0.7f)), 1);

    // Stars stay in the upper 55% and come before the moon, so its disc hides those behind it.
    if (night)
        for (int i = 0; i < 160; ++i)
            Disc(c, u(rng) * kWidth, u(rng) * kHeight * 0.55f, 0.6f + u(rng) * 1.1f, {1, 1, 0.95f},
                 0.5f + 0.5f * u(rng));

    const float sunX = kWidth * (0.15f + 0.7f * u(rng)), sunY = kHeight * (0.12f + 0.2f * u(rng));
    const Rgb sun = night ? Rgb{0.95f, 0.95f, 0.85f} : FromHsv(0.12f, 0.45f, 1.0f);
    Glow(c, sunX, sunY, 140, sun);
    Disc(c, sunX, sunY, night ? 30 : 42, sun, 1);

    // Far to near: each ridge lower, darker and more saturated than the one behind it.
    const int ridges = 3;
    for (int i = 0; i < ridges; ++i) {
        // Runs 0, 0.5, 1 from far to near; the division needs at least two ridges.
        const float depth = i / float(ridges - 1);
        const Ridge ridge = MakeRidge(rng, kHeight * (0.45f + 0.12f * i), 90.0f - 25 * i, 1.0f + i * 0.3f);
        const float v = night ? 0.30f - 0.08f * i : 0.78f - 0.18f * i;
        // The farthest ridge keeps 45% of the low sky colour and the nearest 5%, which reads as
        // haze.
        const Rgb top = Mix(skyLow, FromHsv(hue + 0.35f, 0.35f + 0.2f * depth, v), 0.55f + 0.4f * depth);
        FillBelow(c, ridge, top, Mix(top, {0, 0, 0}, 0.35f));
    }

    const Ridge ground = MakeRidge(rng, kHeight * 0.82f, 22, 0.6f);
    const Rgb grass = FromHsv(hue + 0.3f, 0.55f, night ? 0.22f : 0.55f);
    FillBelow(c, ground, grass, Mix(grass, {0, 0, 0}, 0.4f));

    const Rgb treeColour = Mix(grass, {0, 0, 0}, 0.45f);
    const Rgb wall = FromHsv(hue + 0.5f, 0.25f, night ? 0.35f : 0.9f);
    const Rgb roof = FromHsv(0.02f + hue * 0.1f, 0.6f, night ? 0.3f : 0.65f);
    const Rgb window = night ? Rgb{1.0f, 0.85f, 0.4f} : Rgb{0.35f, 0.45f, 0.6f};
    for (float x = 10 + u(rng) * 40; x < kWidth; x += 45 + u(rng) * 70) {
        // Sinks the base 4 pixels into the ground, so a slope leaves less of a gap under it.
        const float gy = ground.At(x) + 4;
        // The town test comes first, so other locations spend no random number here; swapping the
        // operands would change their pictures.
        if (town && u(rng) < 0.5f)
            House(c, x, gy, 18 + u(rng) * 10, wall, roof, window);
        else
            Tree(c, x, gy, 10 + u(rng) * 10, treeColour);
    }
}

bool WritePng(const std::filesystem::path& path, const std::vector<uint8_t>& rgb) {
    // libpng requires the structure to be zeroed before its version and size are set.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_RGB;
    // Written under a temporary name and renamed only when complete, so a failed write does not
    // replace an earlier picture.
    const std::filesystem::path temporary = path.string() + ".tmp";
    if (!png_image_write_to_file(&image, temporary.c_str(), 0, rgb.data(), kWidth * 3, nullptr)) {
        std::fprintf(stderr, "dabbleton-backgrounds: %s: %s\n", temporary.c_str(), image.message);
        return false;
    }
    std::filesystem::rename(temporary, path);
    return true;
}

}  // namespace

// Returns 2 for a wrong argument count and 1 at the first picture that cannot be written, leaving
// the earlier ones in place. LAST is included; a FIRST above LAST paints nothing and returns 0.
int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: dabbleton-backgrounds OUT_DIR [FIRST LAST]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const int first = argc == 4 ? std::atoi(argv[2]) : 0, last = argc == 4 ? std::atoi(argv[3]) : 34;
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    for (int location = first; location <= last; ++location) {
        Canvas canvas;
        Paint(location, canvas);
        if (!WritePng(out / ("bg" + std::to_string(location) + ".png"), canvas.Bytes())) return 1;
    }
    return 0;
}

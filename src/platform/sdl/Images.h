// Images the renderer draws that are not emoji: a registry of named generators that paint white
// shapes at the exact pixel size asked for (so they stay crisp at any scale; the element's tint
// colours them), and an area filter that shrinks emoji bitmaps cleanly.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dab {

// Straight (not premultiplied) alpha, bytes R, G, B, A per pixel, rows top to bottom.
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    Pixels() = default;
    Pixels(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
    uint8_t* At(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

using ImageGenerator = std::function<Pixels(int width, int height)>;

// "Backgrounds/bg0" to "Backgrounds/bg39": the built-in location pictures.
inline constexpr int kLocationPictures = 40;

class ImageRegistry {
  public:
    // Holds "ball", "star", "circle", "confetti" (coloured: drawn untinted) and "gradient".
    ImageRegistry();

    void Register(const std::string& name, ImageGenerator generator);
    // nullptr for a name nobody registered.
    const ImageGenerator* Find(const std::string& name) const;

  private:
    std::map<std::string, ImageGenerator> generators_;
};

// "wedges:22,45.84,...,359.4": a prize wheel, a disc cut into wedges at those angles (degrees
// clockwise from the top, rising, the last one closing the circle back to the first), painted in
// turn in five colours with white spokes and a gold rim.
inline constexpr std::string_view kWedgesPrefix = "wedges:";
// Nothing when the text after the prefix is not a rising list of 2 to 64 angles within [0, 360].
std::optional<std::vector<float>> ParseWedges(std::string_view id);
Pixels Wedges(const std::vector<float>& bounds, int width, int height);

// Shrinks with an area-weighted average in premultiplied alpha, so edges keep no dark fringe.
// Sizes at or above the source's return a copy: growing is left to the GPU's linear filter.
Pixels ShrinkTo(const Pixels& source, int width, int height);

}  // namespace dab

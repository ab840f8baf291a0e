// The current scene drawn by the game's renderer into an offscreen surface of the design size
// (one design unit a pixel), so a test can check what a screen shows by its pixels.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/Element.h"
#include "platform/sdl/SdlRenderer.h"

namespace dab::test {

class ScreenPixels {
  public:
    explicit ScreenPixels(const Element& root) {
        surface_.reset(SDL_CreateRGBSurfaceWithFormat(
            0, static_cast<int>(kDesignWidth), static_cast<int>(kDesignHeight), 32, SDL_PIXELFORMAT_RGBA32));
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface_.get());
        {
            SdlRenderer renderer(sdl);
            renderer.Draw(root);
            frame_ = renderer.Capture();
        }
        SDL_DestroyRenderer(sdl);
    }
    bool Drawn() const { return frame_ != nullptr; }

    Color At(Vec2 design) const {
        const int x = static_cast<int>(design.x), y = static_cast<int>(design.y);
        const auto* p = static_cast<const uint8_t*>(frame_->pixels) + y * frame_->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // A point inside element e, dx and dy design units from its top-left corner.
    Color At(const Element& e, float dx, float dy) const {
        const Vec2 at = e.AbsolutePosition();
        return At({at.x + dx, at.y + dy});
    }

    static bool Near(Color a, Color b, int tolerance = 12) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }

  private:
    SurfacePtr surface_;
    SurfacePtr frame_;
};

}  // namespace dab::test

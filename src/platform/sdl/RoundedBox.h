// Rounded boxes and their outlines painted into pixels, with a one-pixel soft edge so corners are
// smooth without multisampling; the renderer keeps them as textures, so a box that does not change
// costs one copy a frame.
#pragma once

#include <SDL.h>

#include "platform/sdl/Images.h"

namespace dab {

// A box of width × height pixels with corner radius (clamped to half the shorter side), filled
// with fill and, when outlineWidth > 0, ringed inside its edge by outline; a colour with alpha 0
// is not drawn. The picture has a one-pixel margin all round for the soft edge, so it is
// (width + 2) × (height + 2) and the box starts at pixel (1, 1).
Pixels RoundedBoxPixels(int width, int height, float radius, SDL_Color fill, float outlineWidth,
                        SDL_Color outline);

}  // namespace dab

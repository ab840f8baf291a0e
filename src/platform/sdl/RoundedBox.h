// Triangles for rounded boxes and their outlines, with a one-pixel soft edge so corners are
// smooth without multisampling. Coordinates are window pixels.
#pragma once

#include <SDL.h>

#include <vector>

namespace dab {

struct Geometry {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    void Clear() {
        vertices.clear();
        indices.clear();
    }
};

// Appends a box with corner radius (clamped to half the shorter side), filled with fill and, when
// outlineWidth > 0, ringed inside its edge by outline. A colour with alpha 0 is not drawn.
void AppendRoundedBox(Geometry& out, SDL_FRect box, float radius, SDL_Color fill, float outlineWidth,
                      SDL_Color outline);

}  // namespace dab

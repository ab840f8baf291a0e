// Lays out and draws a text in any script: each character takes the first font of the chain
// that has it, runs of one font, script and direction are shaped by HarfBuzz (through SDL_ttf),
// ordered right to left where the bidi algorithm says so (fribidi), and broken into lines where
// ICU's line breaker allows (Thai and CJK have no spaces between words).
#pragma once

#include <SDL.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/Element.h"
#include "platform/sdl/FontChain.h"

namespace dab {

struct TextStyle {
    int pixelSize = 32;
    bool bold = false;
    Align align = Align::Center;  // of each line within the widest; Left means Right in RTL text
    int wrapWidth = 0;            // pixels; 0: no wrapping, only the text's own line breaks
};

struct TextSurface {
    SDL_Surface* surface = nullptr;  // white glyphs on transparent, ARGB; null for an empty text
    bool rightToLeft = false;        // the first paragraph's base direction
    std::vector<std::string>
        lines;  // each drawn line's characters in reading order, spaces at its end left out
};

// Draws utf8 into a new surface the caller frees. Characters no font has are left out (and
// logged once by the caller's chain), never drawn as boxes.
TextSurface RenderText(FontChain& fonts, std::string_view utf8, const TextStyle& style);

// The width in pixels of utf8 on one line, as RenderText would draw it.
int TextWidth(FontChain& fonts, std::string_view utf8, const TextStyle& style);

// Whether the first strong character of utf8 is right to left (Arabic, Hebrew, ...).
bool IsRightToLeft(std::string_view utf8);

}  // namespace dab

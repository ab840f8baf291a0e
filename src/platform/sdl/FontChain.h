// The fonts text is drawn with, in the order they are asked for a glyph: DejaVu Sans first,
// then Noto for every other script (Arabic letters go to Noto Sans Arabic ahead of DejaVu), Noto CJK in the
// order the current language prefers, and colour emoji last. Each font opens the first time a text needs a
// glyph it might hold, so the large CJK faces stay closed until a CJK text appears.
#pragma once

#include <SDL_ttf.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dab {

struct FontFace {
    std::string regular;    // file path
    std::string bold;       // file path; empty: the regular face also serves bold text
    long index = 0;         // face index within a collection (.ttc)
    int bitmapStrike = 0;   // a bitmap-only font (colour emoji): its one pixel size; 0: scalable
    std::string cjkRegion;  // "JP", "KR", "SC", "TC": a CJK face, ordered by the language
    // Code point ranges (inclusive) this face is asked for before the chain's order: the script
    // it was drawn for, where an earlier, broader font also has glyphs of lesser quality.
    std::vector<std::pair<char32_t, char32_t>> firstFor;
};

// The faces Debian's fonts-dejavu-core, fonts-noto-core, fonts-noto-cjk and
// fonts-noto-color-emoji install. Faces whose files are missing are skipped when asked.
std::vector<FontFace> DefaultFontFaces();

class FontChain {
  public:
    struct Pick {
        TTF_Font* font = nullptr;
        int strike = 0;  // the font's bitmap size when it has one; 0: scalable, set to the size asked
    };

    explicit FontChain(std::vector<FontFace> faces = DefaultFontFaces());
    ~FontChain();
    FontChain(const FontChain&) = delete;
    FontChain& operator=(const FontChain&) = delete;

    // The first font of the chain with a glyph for ch; nothing (font null) when no font has one.
    // The font is set to pixelSize unless it is a bitmap font.
    Pick FontFor(char32_t ch, bool bold, int pixelSize);
    // The same font set to pixelSize, for a run that stays in it.
    void Resize(const Pick& pick, int pixelSize);
    // Whether some font of the chain draws ch (so it never shows as a box).
    bool Covers(char32_t ch);
    // Puts the CJK face of language first ("Japanese", "Korean", "ChineseSimplified",
    // "ChineseTraditional"); other languages keep Japanese first.
    void PreferCjkFor(std::string_view language);
    // How many font files are open: the CJK faces open only for CJK text.
    int OpenFonts() const;

  private:
    struct Slot;
    TTF_Font* Open(Slot& slot, bool bold);

    std::vector<std::unique_ptr<Slot>> slots_;
    std::vector<Slot*> order_;  // slots_ in the order they are asked
    std::string cjkLanguage_;
};

}  // namespace dab

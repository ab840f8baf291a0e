/*
 * Turns UTF-8 text into one surface of white glyphs, wrapped, aligned and with right-to-left text
 * in its seen order, and measures text without drawing it. Text is split at newlines; Analyse then
 * gives each character a bidi level, script and font, and Lines cuts the paragraph into ranges
 * that fit. Each range is grouped into pieces of one font, level and script, reordered for
 * display, rendered and finally copied into the result. Measuring and drawing both go through
 * Pieces and Prepare, so a line is fitted with the same shaping it is drawn with. Ranges are
 * half-open character indexes into the paragraph's text, not byte offsets.
 */
#include "platform/sdl/TextLayout.h"

#include <fribidi.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace dab {
namespace {

// RenderText fills its surface with the same white at zero alpha, so only alpha tells glyph from
// background.
constexpr SDL_Color kGlyphWhite{255, 255, 255, 255};

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Decodes by the lead byte's length: E2 82 AC starts as 0x02, becomes 0x82, then 0x20AC. A bad
// byte gives U+FFFD and moves on by one byte only, so decoding picks up again at the next valid
// lead byte; a cut-off E2 82 gives two U+FFFD.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t ch = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
        // The length is checked before the continuation bytes are read, so a sequence cut off at
        // the end never reads past s.
        bool ok = length > 0 && i + length <= s.size();
        for (int k = 1; ok && k < length; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            ok = (c >> 6) == 2;
            ch = (ch << 6) | (c & 0x3F);
        }
        // Surrogates and values above 0x10FFFF are not characters, even when their bytes are well
        // formed.
        if (!ok || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(ch);
        i += length;
    }
    return out;
}

// The reverse of DecodeUtf8, which has already ruled out surrogates and values beyond four bytes:
// 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

// Tab, ideographic space and no-break space count as spaces too. Font choice and output both
// replace them with a plain space, so a font needs no glyph of its own for them.
bool IsSpace(char32_t ch) { return ch == ' ' || ch == '\t' || ch == 0x3000 || ch == 0xA0; }

// One paragraph analysed: per character its bidi level, script and font.
struct Paragraph {
    // The vectors run in step with text: index i in each describes text[i], so text must not
    // change once they are filled.
    std::u32string text;
    std::vector<FriBidiLevel> levels;
    std::vector<UScriptCode> scripts;
    std::vector<FontChain::Pick> picks;
    bool rightToLeft = false;
};

std::vector<UScriptCode> Scripts(const std::u32string& text) {
    std::vector<UScriptCode> scripts(text.size(), USCRIPT_COMMON);
    for (size_t i = 0; i < text.size(); ++i) {
        UErrorCode error = U_ZERO_ERROR;
        scripts[i] = uscript_getScript(static_cast<UChar32>(text[i]), &error);
    }
    // Spaces, digits, punctuation and marks take the script around them.
    const auto real = [](UScriptCode s) { return s != USCRIPT_COMMON && s != USCRIPT_INHERITED; };
    // The forward pass gives each neutral character the last real script before it; only neutrals
    // at the very start are left for the step below.
    UScriptCode last = USCRIPT_INVALID_CODE;
    for (UScriptCode& s : scripts) {
        if (real(s))
            last = s;
        else if (last != USCRIPT_INVALID_CODE)
            s = last;
    }
    // Leading neutrals take the first real script, so in "12 abc" the digits and the space become
    // Latin. Text with no real script at all becomes Latin throughout.
    auto first = std::find_if(scripts.begin(), scripts.end(), real);
    const UScriptCode lead = first == scripts.end() ? USCRIPT_LATIN : *first;
    for (auto it = scripts.begin(); it != first; ++it) *it = lead;
    return scripts;
}

// Characters no font draws are taken out before layout, so they neither show as boxes nor cut
// the run around them (which would lose its shaping). Format characters (joiners, direction
// marks) stay: the shaper uses them without drawing.
void DropUndrawable(FontChain& fonts, std::u32string& text) {
    std::erase_if(text, [&fonts](char32_t ch) {
        return !IsSpace(ch) && u_charType(static_cast<UChar32>(ch)) != U_FORMAT_CHAR && !fonts.Covers(ch);
    });
}

// Undrawable characters go first, because the levels, scripts and picks made afterwards are
// indexed by the text that remains.
Paragraph Analyse(FontChain& fonts, std::u32string text, const TextStyle& style) {
    Paragraph p;
    DropUndrawable(fonts, text);
    p.text = std::move(text);
    const auto length = static_cast<FriBidiStrIndex>(p.text.size());
    const auto* chars = reinterpret_cast<const FriBidiChar*>(p.text.data());
    std::vector<FriBidiCharType> types(p.text.size());
    std::vector<FriBidiBracketType> brackets(p.text.size());
    p.levels.assign(p.text.size(), 0);
    if (length > 0) {
        fribidi_get_bidi_types(chars, length, types.data());
        fribidi_get_bracket_types(chars, length, types.data(), brackets.data());
        // Starting from neutral lets FriBidi take the direction from the first strong character
        // and write it back here; text without one comes out left to right.
        FriBidiParType direction = FRIBIDI_PAR_ON;
        // The call returns the highest level plus one, so zero means failure, and all characters
        // then fall back to level 0.
        if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction,
                                                 p.levels.data()))
            std::fill(p.levels.begin(), p.levels.end(), 0);
        p.rightToLeft = FRIBIDI_IS_RTL(direction);
    }
    p.scripts = Scripts(p.text);
    p.picks.resize(p.text.size());
    for (size_t i = 0; i < p.text.size(); ++i) {
        const char32_t ch = IsSpace(p.text[i]) ? U' ' : p.text[i];
        // A neutral character or a mark stays in the font before it when that font has it, so
        // a run is not cut by a space, a digit or an accent.
        if (i > 0 && p.picks[i - 1].font && p.scripts[i] == p.scripts[i - 1] &&
            TTF_GlyphIsProvided32(p.picks[i - 1].font, ch)) {
            // The whole pick is copied, so Pieces finds the same font pointer and keeps the run
            // together. Letters of the same script take this path as well, not just neutrals.
            p.picks[i] = p.picks[i - 1];
            continue;
        }
        // Reached by the first character, at a change of script, or when the previous font lacks
        // the glyph. A pick without a font takes no width and is not drawn.
        p.picks[i] = fonts.FontFor(ch, style.bold, style.pixelSize);
    }
    return p;
}

// A stretch of one font, level and script within a line.
struct Piece {
    size_t begin = 0, end = 0;
    FontChain::Pick pick;
    // Even levels read left to right, odd ones right to left.
    FriBidiLevel level = 0;
    UScriptCode script = USCRIPT_LATIN;
};

// Groups neighbours in reading order, starting afresh for each range so that no piece crosses a
// line. In "abc " followed by three Hebrew letters the space is Latin at level 0, which gives
// [0,4) and [4,7).
std::vector<Piece> Pieces(const Paragraph& p, size_t begin, size_t end) {
    std::vector<Piece> pieces;
    for (size_t i = begin; i < end; ++i) {
        if (!pieces.empty() && pieces.back().pick.font == p.picks[i].font &&
            pieces.back().level == p.levels[i] && pieces.back().script == p.scripts[i]) {
            pieces.back().end = i + 1;
            continue;
        }
        pieces.push_back({i, i + 1, p.picks[i], p.levels[i], p.scripts[i]});
    }
    return pieces;
}

std::string Utf8Of(const Paragraph& p, const Piece& piece) {
    std::string out;
    for (size_t i = piece.begin; i < piece.end; ++i) AppendUtf8(out, IsSpace(p.text[i]) ? U' ' : p.text[i]);
    return out;
}

// A pick with a positive strike has its glyphs scaled to the wanted size: pixelSize 32 with strike
// 128 gives 0.25. Others are used as rendered.
float ScaleOf(const Piece& piece, const TextStyle& style) {
    return piece.pick.strike > 0 ? static_cast<float>(style.pixelSize) / piece.pick.strike : 1.0f;
}

// Size, direction and script are state kept on the font, which other pieces may share, so this
// must run right before each measuring or rendering. The font must not be null; both callers check
// that first.
void Prepare(FontChain& fonts, const Piece& piece, const TextStyle& style) {
    fonts.Resize(piece.pick, style.pixelSize);
    TTF_SetFontDirection(piece.pick.font, piece.level % 2 ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(piece.pick.font, uscript_getShortName(piece.script));
}

int PieceWidth(FontChain& fonts, const Paragraph& p, const Piece& piece, const TextStyle& style) {
    if (!piece.pick.font) return 0;
    Prepare(fonts, piece, style);
    int width = 0;
    TTF_SizeUTF8(piece.pick.font, Utf8Of(p, piece).c_str(), &width, nullptr);
    // Rounded per piece, as DrawLine does, so that the sum used for wrapping follows the drawn
    // widths.
    return static_cast<int>(std::lround(width * ScaleOf(piece, style)));
}

// The end of [begin, end) without its trailing spaces: they take no room at a line's end.
size_t TrimEnd(const Paragraph& p, size_t begin, size_t end) {
    while (end > begin && IsSpace(p.text[end - 1])) --end;
    // A range of nothing but spaces comes back empty.
    return end;
}

// Measures whole pieces rather than adding up characters, since shaping and kerning make a glyph's
// width depend on its neighbours.
int RangeWidth(FontChain& fonts, const Paragraph& p, size_t begin, size_t end, const TextStyle& style) {
    int width = 0;
    for (const Piece& piece : Pieces(p, begin, TrimEnd(p, begin, end)))
        width += PieceWidth(fonts, p, piece, style);
    return width;
}

// Where ICU allows a line to begin, as character indexes, ascending, ending with the length.
std::vector<size_t> LineBreaks(const std::u32string& text) {
    std::vector<UChar> utf16;
    std::vector<size_t> charAt;  // UTF-16 offset -> character index
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t ch = text[i];
        // ICU counts in UTF-16, where such a character takes two units, so its index is entered
        // twice. With U+1F600 between "a" and "b" the units are 61 D83D DE00 62 and charAt is 0,
        // 1, 1, 2, then 3 for the end; a break at offset 3 means character 2.
        if (ch >= 0x10000) {
            utf16.push_back(static_cast<UChar>(0xD800 + ((ch - 0x10000) >> 10)));
            utf16.push_back(static_cast<UChar>(0xDC00 + ((ch - 0x10000) & 0x3FF)));
            charAt.push_back(i);
        } else {
            utf16.push_back(static_cast<UChar>(ch));
        }
        charAt.push_back(i);
    }
    charAt.push_back(text.size());
    std::vector<size_t> breaks;
    UErrorCode error = U_ZERO_ERROR;
    UBreakIterator* it = ubrk_open(UBRK_LINE, "", utf16.data(), static_cast<int32_t>(utf16.size()), &error);
    if (U_SUCCESS(error) && it) {
        for (int32_t at = ubrk_next(it); at != UBRK_DONE; at = ubrk_next(it)) breaks.push_back(charAt[at]);
        ubrk_close(it);
    }
    // Lines relies on the last break being the end of the text. If ICU fails, this is the only
    // break and the text stays in one stretch.
    if (breaks.empty() || breaks.back() != text.size()) breaks.push_back(text.size());
    return breaks;
}

// Lines of p as [begin, end) ranges, each as long as fits in wrapWidth (a word that alone is
// wider than the width gets its own line).
std::vector<std::pair<size_t, size_t>> Lines(FontChain& fonts, const Paragraph& p, const TextStyle& style) {
    // A width of zero or less turns wrapping off. An empty paragraph also leaves here, as one
    // empty range, so a blank line keeps its place.
    if (style.wrapWidth <= 0 || RangeWidth(fonts, p, 0, p.text.size(), style) <= style.wrapWidth)
        return {{0, p.text.size()}};
    std::vector<std::pair<size_t, size_t>> lines;
    size_t start = 0, fits = 0;  // fits: the furthest break after start that still fits
    const auto fitsFrom = [&](size_t from, size_t to) {
        return RangeWidth(fonts, p, from, to, style) <= style.wrapWidth;
    };
    // Greedy: with width 100, breaks 3, 6, 8 and ranges [0,3), [0,6), [0,8) measuring 40, 90, 140,
    // fits moves to 3, then 6. Break 8 fails, so [0,6) is emitted, and [6,8) is tried again as the
    // start of the next line.
    for (size_t brk : LineBreaks(p.text)) {
        if (fitsFrom(start, brk)) {
            fits = brk;
            continue;
        }
        if (fits > start) {
            lines.emplace_back(start, fits);
            start = fits;
            if (fitsFrom(start, brk)) {
                fits = brk;
                continue;
            }
        }
        lines.emplace_back(start, brk);  // one word wider than the width: a line of its own
        start = fits = brk;
    }
    // The last stretch that fitted has not been emitted yet; after an overlong last word start is
    // already at the end.
    if (start < p.text.size()) lines.emplace_back(start, p.text.size());
    return lines;
}

// Reverses runs of pieces from the highest level down to the lowest odd one (rule L2), so the
// pieces stand in the order they are seen, left to right.
void ToVisualOrder(std::vector<Piece>& pieces) {
    if (pieces.empty()) return;
    FriBidiLevel highest = 0, lowestOdd = 255;
    for (const Piece& piece : pieces) {
        highest = std::max(highest, piece.level);
        if (piece.level % 2) lowestOdd = std::min(lowestOdd, piece.level);
    }
    // For pieces A B C D at levels 0 1 2 1, level 2 turns C alone and level 1 turns B C D, giving
    // A D C B. Only whole pieces move; the letters inside are ordered by the direction set in
    // Prepare. A line all at level 0 is left as it is.
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (size_t i = 0; i < pieces.size();) {
            if (pieces[i].level < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < pieces.size() && pieces[j].level >= level) ++j;
            std::reverse(pieces.begin() + static_cast<long>(i), pieces.begin() + static_cast<long>(j));
            i = j;
        }
    }
}

struct DrawnLine {
    std::vector<std::pair<Surface, SDL_Rect>> pieces;  // each at its place within the line
    int width = 0, height = 0;
};

// Works in two passes: the baseline is known only after every piece has been rendered, so
// positions are set in the second. A piece without a font, or one that fails to render, is left
// out and takes no width.
DrawnLine DrawLine(FontChain& fonts, const Paragraph& p, size_t begin, size_t end, const TextStyle& style,
                   int minAscent, int minHeight) {
    std::vector<Piece> pieces = Pieces(p, begin, TrimEnd(p, begin, end));
    ToVisualOrder(pieces);
    DrawnLine line;
    // The caller's font sets the floor, so an empty line still has height. From ascent 30 and
    // height 40 (descent 10), a piece with ascent 34 and height 50 raises these to 34 and 16.
    int ascent = minAscent, descent = minHeight - minAscent;
    std::vector<std::pair<Surface, SDL_Rect>> drawn;  // glyphs, and their size with ascent as y
    for (const Piece& piece : pieces) {
        if (!piece.pick.font) continue;
        Prepare(fonts, piece, style);
        Surface glyphs(TTF_RenderUTF8_Blended(piece.pick.font, Utf8Of(p, piece).c_str(), kGlyphWhite));
        if (!glyphs) continue;
        const float scale = ScaleOf(piece, style);
        const SDL_Rect size{0, static_cast<int>(std::lround(TTF_FontAscent(piece.pick.font) * scale)),
                            static_cast<int>(std::lround(glyphs->w * scale)),
                            static_cast<int>(std::lround(glyphs->h * scale))};
        ascent = std::max(ascent, size.y);
        descent = std::max(descent, size.h - size.y);
        drawn.emplace_back(std::move(glyphs), size);
    }
    line.height = ascent + descent;
    int x = 0;
    for (auto& [glyphs, size] : drawn) {
        // Taking each piece's ascent from the line's puts all baselines on one row: ascent 30 in a
        // line of 34 starts at y 4.
        line.pieces.emplace_back(std::move(glyphs), SDL_Rect{x, ascent - size.y, size.w, size.h});
        x += size.w;
    }
    line.width = x;
    return line;
}

// Begins with one paragraph, so empty text still gives one, and a newline at the end adds an empty
// one. Carriage returns are dropped, which makes "\r\n" a single break.
std::vector<std::u32string> Paragraphs(std::string_view utf8) {
    std::vector<std::u32string> out(1);
    for (char32_t ch : DecodeUtf8(utf8)) {
        if (ch == '\n')
            out.emplace_back();
        else if (ch != '\r')
            out.back().push_back(ch);
    }
    return out;
}

}  // namespace

TextSurface RenderText(FontChain& fonts, std::string_view utf8, const TextStyle& style) {
    TextSurface result;
    // The font for a plain letter sets the least height and the line spacing, whatever fonts the
    // text itself uses; without one, pixelSize stands in.
    const FontChain::Pick primary = fonts.FontFor(U'A', style.bold, style.pixelSize);
    const int minAscent = primary.font ? TTF_FontAscent(primary.font) : style.pixelSize;
    const int minHeight = primary.font ? TTF_FontHeight(primary.font) : style.pixelSize;
    const int lineSkip = primary.font ? TTF_FontLineSkip(primary.font) : minHeight;
    std::vector<DrawnLine> lines;
    bool first = true;
    for (std::u32string& text : Paragraphs(utf8)) {
        const Paragraph p = Analyse(fonts, std::move(text), style);
        // The first paragraph decides the direction for the whole block, and with it the alignment
        // below.
        if (first) result.rightToLeft = p.rightToLeft;
        first = false;
        for (const auto& [begin, end] : Lines(fonts, p, style)) {
            lines.push_back(DrawLine(fonts, p, begin, end, style, minAscent, minHeight));
            // These lines stay in reading order, not display order; the Piece only carries the
            // range for Utf8Of.
            result.lines.push_back(Utf8Of(p, Piece{begin, TrimEnd(p, begin, end), {}, 0, USCRIPT_COMMON}));
        }
    }
    int width = 0, height = 0;
    for (const DrawnLine& line : lines) {
        width = std::max(width, line.width);
        // Must match the step by which y advances below, or the last lines would fall outside the
        // surface.
        height += std::max(line.height, lineSkip);
    }
    // With nothing to draw no surface is made, but the lines and the direction are still returned.
    if (width == 0 || height == 0) return result;
    Surface out(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out) return result;
    SDL_FillRect(out.get(), nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
    Align align = style.align;
    // Left acts as the starting side, so it flips for right-to-left text; the other alignments
    // stay as asked.
    if (result.rightToLeft && align == Align::Left) align = Align::Right;
    int y = 0;
    for (DrawnLine& line : lines) {
        // In a block 200 wide, a line of 150 starts at 0, 50 or 25.
        const int x = align == Align::Left    ? 0
                      : align == Align::Right ? width - line.width
                                              : (width - line.width) / 2;
        for (auto& [glyphs, at] : line.pieces) {
            SDL_Rect target{x + at.x, y + at.y, at.w, at.h};
            // Pieces never overlap: copied, not blended, so their soft edges keep their colour.
            SDL_SetSurfaceBlendMode(glyphs.get(), SDL_BLENDMODE_NONE);
            if (at.w == glyphs->w && at.h == glyphs->h)
                SDL_BlitSurface(glyphs.get(), nullptr, out.get(), &target);
            else
                SDL_BlitScaled(glyphs.get(), nullptr, out.get(), &target);
        }
        y += std::max(line.height, lineSkip);
    }
    // Released from the unique_ptr, which would otherwise free the surface on return; it now
    // travels with the result.
    result.surface = out.release();
    return result;
}

// The width of the widest paragraph without wrapping: style.wrapWidth plays no part, and trailing
// spaces are not counted.
int TextWidth(FontChain& fonts, std::string_view utf8, const TextStyle& style) {
    int widest = 0;
    for (std::u32string& text : Paragraphs(utf8)) {
        const Paragraph p = Analyse(fonts, std::move(text), style);
        widest = std::max(widest, RangeWidth(fonts, p, 0, p.text.size(), style));
    }
    return widest;
}

// Looks at the first line only and needs no fonts. Text without a strong character, empty text
// included, counts as left to right.
bool IsRightToLeft(std::string_view utf8) {
    const std::u32string text = DecodeUtf8(utf8.substr(0, utf8.find('\n')));
    std::vector<FriBidiCharType> types(text.size());
    fribidi_get_bidi_types(reinterpret_cast<const FriBidiChar*>(text.data()),
                           static_cast<FriBidiStrIndex>(text.size()), types.data());
    return FRIBIDI_IS_RTL(
        fribidi_get_par_direction(types.data(), static_cast<FriBidiStrIndex>(types.size())));
}

}  // namespace dab

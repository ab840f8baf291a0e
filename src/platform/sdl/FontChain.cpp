/*
 * Picks the font for each code point by walking a list of faces and opening their files on demand.
 * The constructor gives each face a Slot: slots_ owns them in a fixed order, while order_ holds
 * pointers to them that PreferCjkFor rearranges. FontFor and Covers walk order_ and reach a font
 * through Open, which remembers open handles and failures. One handle serves every size of a
 * scalable font, so its current size is shared state that FontFor and Resize change.
 */
#include "platform/sdl/FontChain.h"

#include <algorithm>
#include <filesystem>

#include "platform/Log.h"

namespace dab {
namespace {

constexpr const char* kNoto = "/usr/share/fonts/truetype/noto/";
constexpr const char* kCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-";

FontFace Noto(const std::string& family, bool hasBold = true) {
    return {kNoto + family + "-Regular.ttf", hasBold ? kNoto + family + "-Bold.ttf" : "", 0, 0, {}, {}};
}

// The Arabic blocks: letters, supplement, extended-A and the two presentation-form blocks.
const std::vector<std::pair<char32_t, char32_t>> kArabicBlocks = {
    {0x0600, 0x06FF}, {0x0750, 0x077F}, {0x08A0, 0x08FF}, {0xFB50, 0xFDFF}, {0xFE70, 0xFEFF}};

bool Claims(const FontFace& face, char32_t ch) {
    // A face without ranges claims nothing, so FontFor reaches it in the second pass.
    return std::any_of(face.firstFor.begin(), face.firstFor.end(),
                       [ch](const auto& range) { return ch >= range.first && ch <= range.second; });
}

FontFace WithFirstFor(FontFace face, std::vector<std::pair<char32_t, char32_t>> ranges) {
    face.firstFor = std::move(ranges);
    return face;
}

}  // namespace

std::vector<FontFace> DefaultFontFaces() {
    std::vector<FontFace> faces{
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
         "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
         0,
         0,
         {},
         {}},
        Noto("NotoSans"),
        // DejaVu has Arabic letters too; Noto Sans Arabic is the face drawn for the script.
        WithFirstFor(Noto("NotoSansArabic"), kArabicBlocks),
        Noto("NotoSansThai"),
        Noto("NotoSansHebrew"),
        Noto("NotoSansArmenian"),
        Noto("NotoSansGeorgian"),
        Noto("NotoSansDevanagari"),
        Noto("NotoSansBengali"),
        Noto("NotoSansGurmukhi"),
        Noto("NotoSansGujarati"),
        Noto("NotoSansTamil"),
        Noto("NotoSansTelugu"),
        Noto("NotoSansKannada"),
        Noto("NotoSansMalayalam"),
        Noto("NotoSansSinhala"),
        Noto("NotoSansLao"),
        Noto("NotoSansKhmer"),
        Noto("NotoSansMyanmar"),
        Noto("NotoSansEthiopic"),
        Noto("NotoSansCherokee"),
        Noto("NotoSansThaana"),
        Noto("NotoSansSyriac", false),
        Noto("NotoSansMongolian", false),
        Noto("NotoSansTifinagh", false),
        Noto("NotoSansYi", false),
        Noto("NotoSansSymbols"),
        Noto("NotoSansSymbols2", false),
        Noto("NotoSansMath", false),
    };
    // The four regions share the same two collection files and differ in the face index: SC, for
    // example, is face 2 of either file.
    const std::pair<const char*, long> cjk[] = {{"JP", 0}, {"KR", 1}, {"SC", 2}, {"TC", 3}};
    for (const auto& [region, index] : cjk)
        faces.push_back(
            {std::string(kCjk) + "Regular.ttc", std::string(kCjk) + "Bold.ttc", index, 0, region, {}});
    faces.push_back({kNoto + std::string("NotoColorEmoji.ttf"), "", 0, 109, {}, {}});
    return faces;
}

// Index 0 is regular and 1 is bold in all three arrays. sizes holds the size last set on each
// handle, and failed keeps Open from trying a file again.
struct FontChain::Slot {
    FontFace face;
    TTF_Font* fonts[2] = {nullptr, nullptr};  // regular, bold
    int sizes[2] = {0, 0};
    bool failed[2] = {false, false};
};

FontChain::FontChain(std::vector<FontFace> faces) {
    for (FontFace& face : faces) {
        slots_.push_back(std::make_unique<Slot>());
        slots_.back()->face = std::move(face);
        // The pointer stays valid while slots_ grows, because each Slot has its own heap
        // allocation.
        order_.push_back(slots_.back().get());
    }
}

// Closes the handles that earlier Picks still point to, so no Pick may outlive the chain. This
// must run before TTF_Quit.
FontChain::~FontChain() {
    for (auto& slot : slots_)
        for (TTF_Font* font : slot->fonts)
            if (font) TTF_CloseFont(font);
}

TTF_Font* FontChain::Open(Slot& slot, bool bold) {
    const bool useBold = bold && !slot.face.bold.empty();
    const int k = useBold ? 1 : 0;
    // A failed file costs one lookup and one warning per weight, not one for each glyph asked.
    if (slot.fonts[k] || slot.failed[k]) return slot.fonts[k];
    const std::string& path = useBold ? slot.face.bold : slot.face.regular;
    // A bitmap font opens at its strike. For a scalable one 32 is just a starting size, which
    // FontFor replaces through Resize.
    const int size = slot.face.bitmapStrike > 0 ? slot.face.bitmapStrike : 32;
    if (std::filesystem::exists(path)) slot.fonts[k] = TTF_OpenFontIndex(path.c_str(), size, slot.face.index);
    if (!slot.fonts[k]) {
        slot.failed[k] = true;
        LogWarning("Font not available, its glyphs come from the next font: " + path);
        return nullptr;
    }
    slot.sizes[k] = size;
    return slot.fonts[k];
}

FontChain::Pick FontChain::FontFor(char32_t ch, bool bold, int pixelSize) {
    // First the faces that claim ch's block, then the whole chain in order.
    for (const bool claimedOnly : {true, false})
        for (Slot* slot : order_) {
            // Arabic alef, U+0627, lies in 0x0600 to 0x06FF, so the first pass asks Noto Sans
            // Arabic although DejaVu stands earlier in order_. If that file is missing, the second
            // pass still finds DejaVu.
            if (claimedOnly && !Claims(slot->face, ch)) continue;
            TTF_Font* font = Open(*slot, bold);
            if (!font || !TTF_GlyphIsProvided32(font, ch)) continue;
            Pick pick{font, slot->face.bitmapStrike};
            Resize(pick, pixelSize);
            return pick;
        }
    return {};
}

// A later FontFor may have set the same handle to another size, so a caller holding a Pick calls
// this before using it again. The slot is found by its handle.
void FontChain::Resize(const Pick& pick, int pixelSize) {
    if (!pick.font || pick.strike > 0) return;
    for (Slot* slot : order_)
        for (int k = 0; k < 2; ++k)
            if (slot->fonts[k] == pick.font) {
                // Setting a size makes SDL_ttf drop its cached glyphs, so an unchanged size is
                // skipped.
                if (slot->sizes[k] != pixelSize) TTF_SetFontSize(pick.font, pixelSize);
                slot->sizes[k] = pixelSize;
                return;
            }
}

bool FontChain::Covers(char32_t ch) {
    // Opens regular files until one has the glyph; a code point that no font has opens every
    // available regular face.
    for (Slot* slot : order_)
        if (TTF_Font* font = Open(*slot, false); font && TTF_GlyphIsProvided32(font, ch)) return true;
    return false;
}

void FontChain::PreferCjkFor(std::string_view language) {
    if (language == cjkLanguage_) return;
    cjkLanguage_ = std::string(language);
    const char* first = language == "Korean"               ? "KR"
                        : language == "ChineseSimplified"  ? "SC"
                        : language == "ChineseTraditional" ? "TC"
                                                           : "JP";
    // Among the CJK slots only: the preferred region moves before the other three.
    std::stable_partition(order_.begin(), order_.end(), [first](Slot* s) {
        // Faces without a region also pass, so emoji lands ahead of the remaining CJK faces: JP KR
        // SC TC emoji becomes KR emoji JP SC TC for Korean.
        return s->face.cjkRegion.empty() || s->face.cjkRegion == first;
    });
    auto emoji = std::find_if(order_.begin(), order_.end(), [](Slot* s) { return s->face.bitmapStrike > 0; });
    // Moves emoji back to the end and keeps the others in order, giving KR JP SC TC emoji.
    if (emoji != order_.end()) std::rotate(emoji, emoji + 1, order_.end());
}

int FontChain::OpenFonts() const {
    int open = 0;
    for (const auto& slot : slots_)
        for (TTF_Font* font : slot->fonts) open += font != nullptr;
    // The regular and bold files of one face count as two.
    return open;
}

}  // namespace dab

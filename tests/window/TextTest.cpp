// Text in every script of the game's languages, drawn through the font chain into surfaces and
// checked by their pixels and lines: shaping, direction, line breaks, the CJK forms of the
// language shown, and glyphs for every text of the language table.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/LocalizationFile.h"
#include "platform/sdl/FontChain.h"
#include "platform/sdl/TextLayout.h"

namespace dab {
namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

class Text : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        fonts = std::make_unique<FontChain>();
    }
    void TearDown() override {
        fonts.reset();
        TTF_Quit();
    }

    TextSurface Render(const std::string& text, int wrapWidth = 0, Align align = Align::Center) {
        return RenderText(*fonts, text, TextStyle{40, false, align, wrapWidth});
    }
    int Width(const std::string& text) {
        return TextWidth(*fonts, text, TextStyle{40, false, Align::Left, 0});
    }
    // The lines of text wrapped as wide as sample: together they hold all of it, each fits.
    std::vector<std::string> WrappedLines(const std::string& text, const std::string& sample) {
        const int width = Width(sample);
        const TextSurface drawn = Render(text, width);
        SDL_FreeSurface(drawn.surface);
        std::string all;
        for (const std::string& line : drawn.lines) {
            EXPECT_LE(Width(line), width) << line;
            all += line;
        }
        EXPECT_EQ(all, text);
        return drawn.lines;
    }

    std::unique_ptr<FontChain> fonts;
};

uint8_t AlphaAt(const SDL_Surface* s, int x, int y) {
    uint32_t pixel;
    std::memcpy(&pixel, static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4, 4);
    return static_cast<uint8_t>(pixel >> 24);  // ARGB8888
}

int Inked(const SDL_Surface* s, int x0 = 0, int x1 = -1) {
    if (x1 < 0) x1 = s->w;
    int n = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = x0; x < x1; ++x) n += AlphaAt(s, x, y) > 96;
    return n;
}

// The share of pixels whose coverage differs by more than a little, over columns [ax, ax + w) of a
// and [bx, bx + w) of b (all columns when w is negative).
double Difference(const SDL_Surface* a, const SDL_Surface* b, int ax = 0, int bx = 0, int w = -1) {
    if (w < 0 && a->w != b->w) return 1;
    if (w < 0) w = a->w;
    if (a->h != b->h || ax < 0 || bx < 0 || ax + w > a->w || bx + w > b->w || w == 0) return 1;
    int differ = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < w; ++x) differ += std::abs(AlphaAt(a, ax + x, y) - AlphaAt(b, bx + x, y)) > 48;
    return static_cast<double>(differ) / (w * a->h);
}

TEST_F(Text, EveryScriptOfTheGameLanguagesDrawsInk) {
    const char* samples[] = {
        "Play",   "Играть",   "Chơi ngay", "العب الآن", "เล่นเลย", "遊ぶ",
        "플레이", "开始游戏", "開始遊戲",  "Oyna",      "Graj",   "Jouer à l’été",
    };
    for (const char* sample : samples) {
        const TextSurface drawn = Render(sample);
        Surface owned(drawn.surface);
        ASSERT_TRUE(owned) << sample;
        EXPECT_GT(Inked(owned.get()), 80) << sample;
    }
}

// A character that no font has is left out, never drawn as a box.
TEST_F(Text, CharactersNoFontHasAreLeftOutInsteadOfBoxes) {
    const char32_t unassigned = 0x0378;
    ASSERT_FALSE(fonts->Covers(unassigned));
    Surface with(Render("A\u0378B").surface), without(Render("AB").surface);
    ASSERT_TRUE(with && without);
    EXPECT_LT(Difference(with.get(), without.get()), 0.01);
    EXPECT_EQ(Render("\u0378\u0378").surface, nullptr);
}

// Arabic letters of every Arabic block come from Noto Sans Arabic although DejaVu Sans, earlier in
// the chain, has many of them; Latin letters and digits stay in DejaVu Sans.
TEST_F(Text, ArabicLettersComeFromNotoSansArabicAndLatinFromDejaVu) {
    const auto family = [this](char32_t ch) {
        const FontChain::Pick pick = fonts->FontFor(ch, false, 40);
        const char* name = pick.font ? TTF_FontFaceFamilyName(pick.font) : nullptr;
        return std::string(name ? name : "");
    };
    for (const char32_t arabic : {U'\u0628', U'\u060C', U'\u0750', U'\u08A0', U'\uFEFB', U'\uFDF2'})
        EXPECT_EQ(family(arabic), "Noto Sans Arabic") << std::hex << static_cast<uint32_t>(arabic);
    for (const char32_t latin : {U'A', U'7', U'\u00E9'}) EXPECT_EQ(family(latin), "DejaVu Sans");
}

// Joined Arabic letters take their connected forms, which are narrower than the letter alone.
TEST_F(Text, ArabicLettersAreShapedIntoTheirJoinedForms) {
    const int alone = Width("ب");
    const int joined = Width("بببب");
    ASSERT_GT(alone, 0);
    EXPECT_LT(joined, 4 * alone * 0.8) << "four isolated letters side by side: no shaping";
}

// A right-to-left paragraph puts its first words at the right: "مرحبا ABC" reads the Arabic
// word first, so it stands right of ABC, as in the left-to-right "ABC مرحبا". The space between
// them is drawn in the font of the word before it, so the two lines may differ in its width only:
// ABC must stand at the left and the Arabic word at the right of both.
TEST_F(Text, ArabicReadsRightToLeftWithLatinWordsInPlace) {
    const TextSurface rtl = Render("مرحبا ABC");
    const TextSurface ltr = Render("ABC مرحبا");
    Surface a(rtl.surface), b(ltr.surface), latin(Render("ABC").surface), arabic(Render("مرحبا").surface);
    ASSERT_TRUE(a && b && latin && arabic);
    EXPECT_TRUE(rtl.rightToLeft);
    EXPECT_FALSE(ltr.rightToLeft);
    EXPECT_NEAR(a->w, b->w, latin->w / 4) << "the lines differ by more than the space between the words";
    const int latinWidth = latin->w - 2, arabicWidth = arabic->w - 2;
    EXPECT_LT(Difference(a.get(), b.get(), 0, 0, latinWidth), 0.02) << "ABC at the left";
    EXPECT_LT(Difference(a.get(), b.get(), a->w - arabicWidth, b->w - arabicWidth, arabicWidth), 0.02)
        << "the Arabic word at the right";
    // And not the other way round: Arabic on the left of the Latin word.
    EXPECT_GT(Inked(a.get(), 0, latin->w), Inked(latin.get()) * 0.8) << "ABC is at the left";
}

// Lines of a wrapped text, each checked against the words it may be made of.
bool MadeOfWords(const std::string& line, const std::vector<std::string>& words) {
    if (line.empty()) return true;
    for (const std::string& word : words)
        if (line.compare(0, word.size(), word) == 0 && MadeOfWords(line.substr(word.size()), words))
            return true;
    return false;
}

std::string Joined(const std::vector<std::string>& lines, const std::string& separator = "") {
    std::string all;
    for (size_t i = 0; i < lines.size(); ++i) all += (i ? separator : "") + lines[i];
    return all;
}

// Thai writes no spaces between words: lines break between dictionary words, never inside one
// (and never between a letter and its vowel or tone mark).
TEST_F(Text, ThaiBreaksLinesBetweenWords) {
    const std::vector<std::string> words = {"สวัสดี", "ยินดี", "ต้อนรับ", "ทุก", "คน", "สู่", "เกม", "บิงโก"};
    const std::string text = "ยินดีต้อนรับทุกคนสู่เกมบิงโกสวัสดี";
    const std::vector<std::string> lines = WrappedLines(text, "ต้อนรับทุก");
    EXPECT_GT(lines.size(), 2u);
    for (const std::string& line : lines)
        EXPECT_TRUE(MadeOfWords(line, words)) << "broken inside a word: " << line;
}

// Japanese breaks between most characters, but never before a full stop, a comma or a small
// kana, and a Latin word inside it stays whole.
TEST_F(Text, JapaneseBreaksBetweenCharactersButNotBeforeClosingMarks) {
    const std::string text = "ゲームを始めましょう。今日もBingoで、たくさん遊んでください。";
    const std::vector<std::string> lines = WrappedLines(text, "ゲームを始め");
    EXPECT_GT(lines.size(), 3u);
    for (const std::string& line : lines) {
        for (const char* closing : {"。", "、", "ょ", "っ", "ー"})
            EXPECT_NE(line.rfind(closing, 0), 0u) << line;
        EXPECT_TRUE(line.find("Bing") == std::string::npos || line.find("Bingo") != std::string::npos)
            << line;
    }
}

TEST_F(Text, LatinBreaksAtSpacesAndRightToLeftLinesAlignRight) {
    const TextSurface drawn = Render("a line far too long for so narrow a box", Width("far too long"));
    Surface owned(drawn.surface);
    EXPECT_EQ(Joined(drawn.lines, " "), "a line far too long for so narrow a box");
    for (const std::string& line : drawn.lines) EXPECT_NE(line.back(), ' ');
    // An Arabic text asked to align left stands at the right of its lines.
    const TextSurface arabic =
        Render("مرحبا بكم في لعبة البنغو الممتعة جدا", Width("مرحبا بكم في لعبة"), Align::Left);
    Surface shown(arabic.surface);
    ASSERT_GT(arabic.lines.size(), 1u);
    const SDL_Surface* s = shown.get();
    const int lastLineTop = s->h - s->h / static_cast<int>(arabic.lines.size()) + 4;
    int right = 0, left = 0;
    for (int y = lastLineTop; y < s->h; ++y) {
        right += AlphaAt(s, s->w - 6, y) > 0 || AlphaAt(s, s->w - 10, y) > 0;
        left += AlphaAt(s, 2, y) > 0 || AlphaAt(s, 6, y) > 0;
    }
    EXPECT_GT(right, 0) << "the shorter last line ends at the right edge";
    EXPECT_EQ(left, 0);
}

// One Han character takes the forms of the language shown: 直 is drawn differently in Japanese
// and in Simplified Chinese.
TEST_F(Text, HanCharactersTakeTheFormsOfTheLanguageShown) {
    fonts->PreferCjkFor("Japanese");
    Surface japanese(Render("直").surface);
    fonts->PreferCjkFor("ChineseSimplified");
    Surface chinese(Render("直").surface);
    fonts->PreferCjkFor("Japanese");
    Surface again(Render("直").surface);
    ASSERT_TRUE(japanese && chinese && again);
    EXPECT_GT(Difference(japanese.get(), chinese.get()), 0.01);
    EXPECT_LT(Difference(japanese.get(), again.get()), 0.001);
}

// The large CJK faces open only when a text needs them.
TEST_F(Text, FontsOpenOnlyWhenATextNeedsThem) {
    Surface latin(Render("Play 123").surface);
    EXPECT_EQ(fonts->OpenFonts(), 1);
    Surface japanese(Render("遊ぶ").surface);
    EXPECT_GT(fonts->OpenFonts(), 1);
}

// Every text of the shipped language table, in every language, has a glyph for each of its
// characters somewhere in the chain: no player ever sees a box.
TEST_F(Text, EveryTextOfTheLanguageTableHasGlyphs) {
    const Result<Localization> read = LoadLocalizationFile(std::string(DAB_DATA_ROOT) + "/localization.json");
    ASSERT_TRUE(read.ok()) << read.error;
    const Localization& table = read.value;
    ASSERT_EQ(table.Languages().size(), 18u);
    std::vector<std::string> missing;
    for (const LanguageTexts& language : table.Languages())
        for (const auto& [key, text] : language.texts) {
            for (size_t i = 0; i < text.size();) {
                const auto b = static_cast<unsigned char>(text[i]);
                const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
                char32_t ch = n == 1 ? b : b & (0x3F >> (n - 1));
                for (int k = 1; k < n && i + k < text.size(); ++k) ch = (ch << 6) | (text[i + k] & 0x3F);
                i += n;
                if (ch != '\n' && !fonts->Covers(ch))
                    missing.push_back(language.name + ": " + key + ": U+" + std::to_string(ch));
            }
        }
    EXPECT_TRUE(missing.empty()) << missing.size() << " characters without a glyph:\n"
                                 << Joined(missing, "\n");
}

}  // namespace
}  // namespace dab

/*
 * Edits one line of UTF-8 text held in value_, with caret_ as a byte offset into it. The
 * constructor hooks the element's click, key and text input events; committed text goes through
 * Insert and keys through Key, and both call Changed when the value has changed. Show then
 * rebuilds the child's text from the value, the uncommitted composition and the caret, so each
 * change of that state must be followed by it. The free functions step over code points and
 * clusters, which keeps edits from splitting a character's bytes.
 */
#include "platform/TextField.h"

#include <algorithm>

#include "platform/FrameLoop.h"

namespace dab {
namespace {

// Decodes the code point at i, or nothing (length 1) for an invalid byte sequence.
struct Decoded {
    char32_t cp = 0;
    size_t length = 1;
    bool valid = false;
};

// The high bits of the first byte give the length n, and each further byte must have the form
// 10xxxxxx and adds six bits. A failure returns length 1, so callers that step by length always
// move on. Requires i < s.size().
Decoded Decode(const std::string& s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    if (n == 0 || i + n > s.size()) return {};
    char32_t cp = n == 1 ? c : c & (0x7f >> n);
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xc0) != 0x80) return {};
        cp = (cp << 6) | (b(i + k) & 0x3f);
    }
    // kMin is indexed by the length and rejects values written with more bytes than they need: C0
    // 80 decodes to 0, below the 0x80 that two bytes must reach. Surrogates and values past
    // 0x10ffff are rejected too.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return {};
    return {cp, n, true};
}

// Marks that attach to the character before them: combining diacritics (Latin, Vietnamese),
// Arabic vowel marks, Thai vowel and tone marks, variation selectors and the zero-width joiner.
bool Extends(char32_t cp) {
    static constexpr std::pair<char32_t, char32_t> kRanges[] = {
        {0x0300, 0x036f},   {0x0483, 0x0489},  {0x0591, 0x05bd}, {0x064b, 0x065f}, {0x0670, 0x0670},
        {0x0e31, 0x0e31},   {0x0e34, 0x0e3a},  {0x0e47, 0x0e4e}, {0x1ab0, 0x1aff}, {0x1dc0, 0x1dff},
        {0x200c, 0x200d},   {0x20d0, 0x20ff},  {0x3099, 0x309a}, {0xfe00, 0xfe0f}, {0xfe20, 0xfe2f},
        {0x1f3fb, 0x1f3ff}, {0xe0100, 0xe01ef}};
    return std::any_of(std::begin(kRanges), std::end(kRanges),
                       [cp](auto r) { return cp >= r.first && cp <= r.second; });
}

bool IsStartByte(unsigned char c) { return (c & 0xc0) != 0x80; }

size_t PreviousCodePoint(const std::string& s, size_t at) {
    if (at == 0) return 0;
    size_t i = at - 1;
    while (i > 0 && !IsStartByte(static_cast<unsigned char>(s[i])) && at - i < 4) --i;
    // The step back counts only if the sequence found ends exactly at at. For "a" followed by a
    // stray 0x80, the search stops on "a", whose length 1 is not 2, so just the stray byte is
    // stepped over.
    return Decode(s, i).length == at - i ? i : at - 1;
}

}  // namespace

size_t CodePointCount(const std::string& text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); i += Decode(text, i).length) ++count;
    return count;
}

// Takes one code point, then all marks that follow it: for "e" plus U+0301 (two bytes), offset 0
// gives 3.
size_t NextBoundary(const std::string& text, size_t at) {
    if (at >= text.size()) return text.size();
    size_t i = at + Decode(text, at).length;
    bool joined = Decode(text, at).cp == 0x200d;
    while (i < text.size()) {
        const Decoded next = Decode(text, i);
        // After a joiner the next character belongs to the same cluster (family emoji).
        if (!joined && !(next.valid && Extends(next.cp))) break;
        joined = next.cp == 0x200d;
        i += next.length;
    }
    return i;
}

// Mirrors NextBoundary from the other side: it keeps stepping back while the code point just
// passed is a mark or has a joiner before it. A mark with no base at the start of the text ends
// the loop at 0.
size_t PreviousBoundary(const std::string& text, size_t at) {
    size_t i = std::min(at, text.size());
    while (i > 0) {
        const size_t start = PreviousCodePoint(text, i);
        const Decoded d = Decode(text, start);
        i = start;
        const bool extends = d.valid && Extends(d.cp);
        const bool afterJoiner = i > 0 && Decode(text, PreviousCodePoint(text, i)).cp == 0x200d;
        if (!extends && !afterJoiner) break;
    }
    return i;
}

std::string CleanLine(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const Decoded d = Decode(text, i);
        // Dropped characters leave no space behind, so "a\nb" becomes "ab". The last test removes
        // the control range 0x80 to 0x9f.
        if (d.valid && d.cp >= 0x20 && d.cp != 0x7f && !(d.cp >= 0x80 && d.cp < 0xa0))
            out.append(text, i, d.length);
        i += d.length;
    }
    return out;
}

TextField::TextField(Scene& scene, Element& field, TextKey placeholder)
    : Behaviour(scene, field), placeholder_(std::move(placeholder)) {
    text_ = &field.Add("text", {16, 0, field.rect.w - 32, field.rect.h});
    text_->align = Align::Left;
    text_->fontSize = field.fontSize;
    field.onClick = [this] { Focus(); };
    field.onFocusedKey = [this](std::string_view key) { return Key(key); };
    field.onTextInput = [this](const std::string& text, bool composing) {
        if (composing) {
            composing_ = CleanLine(text);
            Show();
        } else {
            composing_.clear();
            Insert(text);
        }
    };
    Show();
}

bool TextField::Focused() const { return scene().Loop().Focused() == &element(); }

void TextField::Focus() {
    scene().Loop().Focus(&element());
    caret_ = value_.size();
    Show();
}

void TextField::OnDisable() {
    // Only its own focus is released; without the test, disabling this field would take the focus
    // from another element.
    if (Focused()) scene().Loop().Focus(nullptr);
}

// Overlong text loses whole clusters from the end, so it can finish shorter than maxLength: with a
// limit of 2, "a" plus "e" plus U+0301 is three code points and becomes "a".
void TextField::SetValue(std::string value) {
    value_ = CleanLine(value);
    while (CodePointCount(value_) > maxLength) value_.erase(PreviousBoundary(value_, value_.size()));
    caret_ = value_.size();
    Show();
}

void TextField::Insert(const std::string& text) {
    std::string clean = CleanLine(text);
    // The min keeps the unsigned subtraction from wrapping when maxLength was lowered below the
    // present count; room is then 0.
    const size_t room = maxLength - std::min(maxLength, CodePointCount(value_));
    size_t cut = 0;
    for (size_t n = 0; cut < clean.size() && n < room; ++n) cut += Decode(clean, cut).length;
    // Cut at a character boundary, never between a letter and its marks.
    if (cut < clean.size()) {
        // With room for 1 and input "e" plus U+0301, cut is 1 but the cluster ends at 3, so cut
        // goes back to 0 and nothing is inserted.
        const size_t start = PreviousBoundary(clean, cut);
        if (NextBoundary(clean, start) != cut) cut = start;
    }
    clean.resize(cut);
    // Nothing is left to insert, yet Show must still run to take a just cleared composition off
    // the screen.
    if (clean.empty()) return Show();
    value_.insert(caret_, clean);
    caret_ += clean.size();
    Changed();
}

bool TextField::Key(std::string_view key) {
    if (key == "FocusLost") {
        composing_.clear();
        Show();
        if (onFocusLost) onFocusLost(value_);
        return true;
    }
    // At caret 0 Backspace matches no branch, but it still reaches the final return and counts as
    // handled.
    if (key == "Backspace" && caret_ > 0) {
        const size_t from = PreviousBoundary(value_, caret_);
        value_.erase(from, caret_ - from);
        caret_ = from;
        Changed();
    } else if (key == "Delete" && caret_ < value_.size()) {
        value_.erase(caret_, NextBoundary(value_, caret_) - caret_);
        Changed();
    } else if (key == "Left") {
        caret_ = PreviousBoundary(value_, caret_);
    } else if (key == "Right") {
        caret_ = NextBoundary(value_, caret_);
    } else if (key == "Home") {
        caret_ = 0;
    } else if (key == "End") {
        caret_ = value_.size();
    } else if (key == "Return") {
        // The submit callback comes first, before the field gives up the focus.
        if (onSubmit) onSubmit(value_);
        scene().Loop().Focus(nullptr);
    } else if (key == "Escape") {
        scene().Loop().Focus(nullptr);
    } else if (key == "Tab") {
        return false;
    }
    // Every other key is typing, not a shortcut of the screen behind.
    Show();
    return true;
}

void TextField::Changed() {
    // Showing before the callback lets a callback that calls SetValue have its own text shown
    // last.
    Show();
    if (onValueChanged) onValueChanged(value_);
}

void TextField::Show() {
    const bool focused = Focused();
    if (value_.empty() && composing_.empty() && !focused) {
        SetTextKey(*text_, placeholder_);
        text_->textColor = placeholderColor;
        text_->caret = -1;
        return;
    }
    std::string before = value_.substr(0, caret_) + composing_;
    std::string after = value_.substr(caret_);
    if (masked) {
        const auto bullets = [](size_t n) {
            std::string s;
            for (size_t i = 0; i < n; ++i) s += "\u2022";
            return s;
        };
        // Bullets replace code points, not bytes, and each takes three bytes in UTF-8. For "né"
        // with the caret at the end, before shrinks to two bullets and the caret below becomes 6,
        // an offset into the shown text rather than into value_.
        before = bullets(CodePointCount(before));
        after = bullets(CodePointCount(after));
    }
    SetPlainText(*text_, before + after);
    text_->textColor = textColor;
    text_->caret = focused ? static_cast<int>(before.size()) : -1;
}

}  // namespace dab

/*
 * Finds texts by key in the current language and keeps shown texts resolvable again. Localize
 * passes a key to the platform's table, where Format runs Get and then FillPlaces; with no table
 * the key itself is the pattern. The element setters store the key beside the resolved text, and
 * RelocalizeTree later resolves from that stored key, so it has to run after SetLanguage has put
 * the new name in place. Gaps compares the languages with English.
 */
#include "platform/Localization.h"

#include <algorithm>
#include <charconv>

#include "platform/Element.h"
#include "platform/Services.h"

namespace dab {

// A replaced language keeps its position in the table, and its reviewed flag is overwritten along
// with its texts.
void Localization::AddLanguage(LanguageTexts language) {
    for (LanguageTexts& known : languages_)
        if (known.name == language.name) {
            known = std::move(language);
            return;
        }
    languages_.push_back(std::move(language));
}

const LanguageTexts* Localization::Find(std::string_view name) const {
    for (const LanguageTexts& language : languages_)
        if (language.name == name) return &language;
    return nullptr;
}

// An empty text still counts as found, so it is returned as it is and English is not tried.
std::string Localization::Get(std::string_view key) const {
    for (const std::string_view name : {std::string_view(current_), kEnglish})
        if (const LanguageTexts* language = Find(name))
            if (auto it = language->texts.find(key); it != language->texts.end()) return it->second;
    return std::string(key);
}

std::string Localization::Format(std::string_view key, const std::vector<std::string>& args) const {
    return FillPlaces(Get(key), args);
}

void Localization::SetLanguage(std::string name) {
    // Set before any listener runs, so a listener that calls Get already reads the new language.
    current_ = std::move(name);
    // A listener may subscribe or drop others while it runs: call a snapshot.
    std::vector<LanguageSubscription> alive;
    std::erase_if(listeners_, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : listeners_)
        if (auto listener = weak.lock()) alive.push_back(std::move(listener));
    for (const auto& listener : alive) (*listener)();
}

LanguageSubscription Localization::OnLanguageChanged(std::function<void()> listener) {
    auto handle = std::make_shared<const std::function<void()>>(std::move(listener));
    // Only a weak reference is stored, so the returned handle decides how long the listener lives;
    // its dead entry stays until the next SetLanguage.
    listeners_.push_back(handle);
    return handle;
}

namespace {

// The "{n}" places a text uses, sorted, each once.
std::vector<std::string> PlacesOf(std::string_view text) {
    std::vector<std::string> places;
    for (size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
        const size_t close = text.find('}', open);
        if (close == std::string_view::npos) break;
        const std::string_view inside = text.substr(open + 1, close - open - 1);
        if (!inside.empty() &&
            std::all_of(inside.begin(), inside.end(), [](char c) { return c >= '0' && c <= '9'; }))
            places.emplace_back(inside);
    }
    // Text order puts "10" before "2", which is enough for comparing two lists. "{1} {0} {1}"
    // gives 0 and 1, so a translation may reorder or repeat places without being a gap.
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    return places;
}

}  // namespace

std::vector<TextGap> Localization::Gaps() const {
    std::vector<TextGap> gaps;
    // Stands in when there is no English, so every key of every language is then reported as
    // Unknown.
    static const LanguageTexts kNone;
    const LanguageTexts* found = Find(kEnglish);
    const LanguageTexts& english = found ? *found : kNone;
    for (const LanguageTexts& language : languages_) {
        for (const auto& [key, text] : english.texts) {
            auto it = language.texts.find(key);
            if (it == language.texts.end())
                gaps.push_back({language.name, key, TextGap::Missing});
            else if (PlacesOf(it->second) != PlacesOf(text))
                gaps.push_back({language.name, key, TextGap::Places});
        }
        for (const auto& [key, text] : language.texts)
            if (!english.texts.contains(key)) gaps.push_back({language.name, key, TextGap::Unknown});
    }
    return gaps;
}

std::string Describe(const TextGap& gap) {
    // Indexed by gap.kind, so the order must match TextGap::Kind.
    constexpr std::string_view kWhat[] = {"missing", "not an English key",
                                          "its {n} places differ from English"};
    return gap.language + ": " + gap.key + ": " + std::string(kWhat[gap.kind]);
}

std::string FillPlaces(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size());
    size_t at = 0;
    while (at < pattern.size()) {
        const size_t open = pattern.find('{', at);
        // With no opening brace, close becomes npos too, and the one test below ends the loop for
        // both cases.
        const size_t close = open == std::string_view::npos ? open : pattern.find('}', open);
        if (close == std::string_view::npos) break;
        size_t index = 0;
        const char* first = pattern.data() + open + 1;
        const char* last = pattern.data() + close;
        const auto [end, ec] = std::from_chars(first, last, index);
        out.append(pattern.substr(at, open - at));
        // The number must fill the braces exactly: with two arguments "3" and "5", "{0} of {2}"
        // becomes "3 of {2}", and "{0x}" stays as written.
        if (ec == std::errc{} && end == last && first != last && index < args.size())
            out += args[index];
        else
            out.append(pattern.substr(open, close + 1 - open));
        // Continues behind the place in the pattern, so braces inside an inserted argument are
        // never filled in turn.
        at = close + 1;
    }
    out.append(pattern.substr(std::min(at, pattern.size())));
    return out;
}

TextKey Counted(std::string key, int n) {
    // 1 gives the ".One" key; 0 and negative counts keep the plain one.
    if (n == 1) key += ".One";
    return TextKey{std::move(key), {std::to_string(n)}};
}

std::string Localize(std::string_view key, const std::vector<std::string>& args) {
    if (const Localization* table = Platform().localization) return table->Format(key, args);
    return FillPlaces(key, args);
}

void SetTextKey(Element& e, std::string key, std::vector<std::string> args) {
    // Resolved first, because the next two lines move key and args away.
    e.text = Localize(key, args);
    e.textKey = std::move(key);
    e.textArgs = std::move(args);
}

void SetPlainText(Element& e, std::string text) {
    e.text = std::move(text);
    e.textKey.clear();
    e.textArgs.clear();
}

void SetTooltipKey(Element& e, std::string key) {
    e.tooltip = Localize(key);
    e.tooltipKey = std::move(key);
}

void RelocalizeTree(Element& root) {
    if (!root.textKey.empty()) root.text = Localize(root.textKey, root.textArgs);
    if (!root.tooltipKey.empty()) root.tooltip = Localize(root.tooltipKey);
    for (const auto& child : root.Children()) RelocalizeTree(*child);
}

}  // namespace dab

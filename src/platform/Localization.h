// The localisation table: one text per key and language, a current language, and the
// notification that lets every text on screen follow a change of language at once.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dab {

class Element;

struct LanguageTexts {
    std::string name;       // the game-language name: "English", "ChineseSimplified", ...
    bool reviewed = false;  // checked by a native speaker; unreviewed texts are our own drafts
    std::map<std::string, std::string, std::less<>> texts;  // key -> text
};

// A hole in the table, found by Localization::Gaps.
struct TextGap {
    enum Kind {
        Missing,  // English has the key, the language has no text for it
        Unknown,  // only the language has the key: a typo or a text left over
        Places,   // the text's "{n}" places differ from the English text's
    };
    std::string language;
    std::string key;
    Kind kind = Missing;
    bool operator==(const TextGap&) const = default;
};
// "Thai: UI.Tag.Play: missing" and the like, for logs and test failures.
std::string Describe(const TextGap& gap);

// Ends the listening when destroyed.
using LanguageSubscription = std::shared_ptr<const std::function<void()>>;

class Localization {
  public:
    static constexpr std::string_view kEnglish = "English";

    // Adds a language, in table order; a second one of the same name replaces the first's texts.
    void AddLanguage(LanguageTexts language);
    bool Empty() const { return languages_.empty(); }
    bool HasLanguage(std::string_view name) const { return Find(name) != nullptr; }
    const std::vector<LanguageTexts>& Languages() const { return languages_; }

    // The text of key in the current language; the English text where that language has none;
    // the key itself where English has none either, so a gap shows but never breaks a screen.
    std::string Get(std::string_view key) const;
    // Get(key) with each "{0}", "{1}", ... replaced by args[0], args[1], ...
    std::string Format(std::string_view key, const std::vector<std::string>& args) const;

    const std::string& CurrentLanguage() const { return current_; }
    // Sets the language and tells every listener. A name the table does not hold is still set:
    // its lookups give English.
    void SetLanguage(std::string name);
    // listener runs after each change of language, until the handle is dropped.
    [[nodiscard]] LanguageSubscription OnLanguageChanged(std::function<void()> listener);

    // Every hole of the table, by language (table order) then key; empty for a complete table.
    std::vector<TextGap> Gaps() const;

  private:
    const LanguageTexts* Find(std::string_view name) const;

    std::vector<LanguageTexts> languages_;
    std::string current_{kEnglish};
    std::vector<std::weak_ptr<const std::function<void()>>> listeners_;
};

// A text by its key, with the values of its "{0}", "{1}", ... places.
struct TextKey {
    explicit TextKey(std::string textKey, std::vector<std::string> values = {})
        : key(std::move(textKey)), args(std::move(values)) {}
    std::string key;
    std::vector<std::string> args;
};

// key for a count of n, "{0}" filled with n: "UI.Result.Daubs.One" when n is 1, else key itself.
TextKey Counted(std::string key, int n);

// "{0}", "{1}", ... of pattern replaced by args; a place with no argument stays as written.
std::string FillPlaces(std::string_view pattern, const std::vector<std::string>& args);

// The text of key through Platform().localization, places filled; the key (filled) without one.
std::string Localize(std::string_view key, const std::vector<std::string>& args = {});
inline std::string Localize(const TextKey& text) { return Localize(text.key, text.args); }

// Shows the localised key on e and keeps the key, so RelocalizeTree (run on every change of
// language) resolves it again. Texts without a key (numbers, player names) are left alone.
void SetTextKey(Element& e, std::string key, std::vector<std::string> args = {});
inline void SetTextKey(Element& e, TextKey text) { SetTextKey(e, std::move(text.key), std::move(text.args)); }
// Shows a text that is no key (a number, a name, the player's typing, nothing) and drops any key
// e showed before, so no change of language overwrites it.
void SetPlainText(Element& e, std::string text);
// The same as SetTextKey for the element's tooltip.
void SetTooltipKey(Element& e, std::string key);
// Resolves the keyed texts and tooltips of every element under root, shown or hidden, in the
// current language.
void RelocalizeTree(Element& root);

}  // namespace dab

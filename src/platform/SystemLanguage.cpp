/*
 * Turns a locale name into an English language name by cutting it down to its language code and
 * looking that up in a table. The readers for the environment and for names both hand locale text
 * to SystemLanguageOfLocale, which passes "zh" on to ChineseOf because there the script or region
 * decides the answer. No state is kept between calls, and a code that is not in the table ends in
 * kUnknownLanguage rather than an error.
 */
#include "platform/SystemLanguage.h"

#include <algorithm>
#include <array>
#include <utility>

namespace dab {
namespace {

// ISO 639-1 (and the 639-2 codes some systems use) to the language's English name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 50> kLanguages{{
    {"af", "Afrikaans"},  {"ar", "Arabic"},     {"eu", "Basque"},        {"be", "Belarusian"},
    {"bg", "Bulgarian"},  {"ca", "Catalan"},    {"cs", "Czech"},         {"da", "Danish"},
    {"nl", "Dutch"},      {"en", "English"},    {"et", "Estonian"},      {"fo", "Faroese"},
    {"fi", "Finnish"},    {"fr", "French"},     {"de", "German"},        {"el", "Greek"},
    {"he", "Hebrew"},     {"iw", "Hebrew"},     {"hu", "Hungarian"},     {"is", "Icelandic"},
    {"id", "Indonesian"}, {"in", "Indonesian"}, {"it", "Italian"},       {"ja", "Japanese"},
    {"ko", "Korean"},     {"lv", "Latvian"},    {"lt", "Lithuanian"},    {"nb", "Norwegian"},
    {"nn", "Norwegian"},  {"no", "Norwegian"},  {"pl", "Polish"},        {"pt", "Portuguese"},
    {"ro", "Romanian"},   {"ru", "Russian"},    {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"},
    {"sk", "Slovak"},     {"sl", "Slovenian"},  {"es", "Spanish"},       {"sv", "Swedish"},
    {"th", "Thai"},       {"tr", "Turkish"},    {"uk", "Ukrainian"},     {"vi", "Vietnamese"},
    {"hi", "Hindi"},      {"ms", "Malay"},      {"fa", "Persian"},       {"ga", "Irish"},
    {"fil", "Filipino"},  {"zh", "Chinese"},
}};

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 0x7f.
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// A script part decides at once, even after a region, while a region is only remembered until all
// parts are read: "HK_Hans" gives ChineseSimplified although "HK" alone gives ChineseTraditional.
std::string ChineseOf(std::string_view rest) {
    // rest: the parts after "zh", each of script (4 letters) or region (2 letters or 3 digits).
    std::string region;
    while (!rest.empty()) {
        const size_t cut = rest.find_first_of("_-");
        const std::string part = Lower(rest.substr(0, cut));
        rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
        if (part == "hans") return "ChineseSimplified";
        if (part == "hant") return "ChineseTraditional";
        // The first two-letter part counts as the region and later ones are ignored. Three-digit
        // regions are not stored, so without a script they end as plain "Chinese".
        if (region.empty() && part.size() == 2) region = part;
    }
    if (region == "cn" || region == "sg") return "ChineseSimplified";
    if (region == "tw" || region == "hk" || region == "mo") return "ChineseTraditional";
    return "Chinese";
}

}  // namespace

std::string SystemLanguageOfLocale(std::string_view locale) {
    // The codeset and the modifier do not change the language: "pt_BR.UTF-8", "sr_RS@latin".
    locale = locale.substr(0, locale.find_first_of(".@"));
    const size_t cut = locale.find_first_of("_-");
    const std::string code = Lower(locale.substr(0, cut));
    if (code == "zh")
        return ChineseOf(cut == std::string_view::npos ? std::string_view{} : locale.substr(cut + 1));
    for (const auto& [known, name] : kLanguages)
        if (known == code) return std::string(name);
    return std::string(kUnknownLanguage);
}

std::string SystemLanguageFromEnvironment(const std::function<const char*(const char*)>& getenv) {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(variable);
        if (!value || !*value) continue;
        const std::string_view list(value);
        // The first variable with a value settles the answer even if its language is unknown:
        // LC_ALL=C with LANG=de_DE gives kUnknownLanguage. Of a list such as "pt_BR:en" only
        // "pt_BR" is read.
        return SystemLanguageOfLocale(list.substr(0, list.find(':')));
    }
    return std::string(kUnknownLanguage);
}

std::string SystemLanguageOfName(std::string_view nameOrLocale) {
    // The game's languages, and the names of the system languages ("Chinese", "Catalan").
    for (std::string_view name : kGameLanguages)
        if (name == nameOrLocale) return std::string(name);
    // Names must match exactly, case included: "german" goes on to the locale reading below and
    // comes out as kUnknownLanguage.
    for (const auto& [code, name] : kLanguages)
        if (name == nameOrLocale) return std::string(name);
    return SystemLanguageOfLocale(nameOrLocale);
}

}  // namespace dab

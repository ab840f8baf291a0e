// The system language of the machine, as a language name ("Portuguese", "Catalan",
// "ChineseTraditional"), from the locale names the system gives: POSIX ("pt_BR.UTF-8",
// "sr_RS@latin") or BCP 47 ("zh-Hant-TW").
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace dab {

inline constexpr std::string_view kUnknownLanguage = "Unknown";

// The languages the game has texts for, by the names the localisation table and "_Language" hold.
inline constexpr std::array<std::string_view, 18> kGameLanguages{"English",
                                                                 "Arabic",
                                                                 "Dutch",
                                                                 "French",
                                                                 "German",
                                                                 "Indonesian",
                                                                 "Italian",
                                                                 "Japanese",
                                                                 "Korean",
                                                                 "Polish",
                                                                 "Portuguese",
                                                                 "Russian",
                                                                 "Spanish",
                                                                 "Thai",
                                                                 "Turkish",
                                                                 "Vietnamese",
                                                                 "ChineseSimplified",
                                                                 "ChineseTraditional"};

// The language of one locale name. Chinese takes its script, else its region: zh_CN, zh_SG and
// zh_Hans give "ChineseSimplified"; zh_TW, zh_HK, zh_MO and zh_Hant "ChineseTraditional"; zh
// alone "Chinese". "C", "POSIX", "" and codes not known here give kUnknownLanguage.
std::string SystemLanguageOfLocale(std::string_view locale);

// The language of the first of LANGUAGE (a colon-separated list), LC_ALL, LC_MESSAGES and LANG
// that is set and not empty, as getenv reads them; kUnknownLanguage when none is.
std::string SystemLanguageFromEnvironment(const std::function<const char*(const char*)>& getenv);

// A language name as it stands ("German"), else the language of it read as a locale ("de_AT").
std::string SystemLanguageOfName(std::string_view nameOrLocale);

}  // namespace dab

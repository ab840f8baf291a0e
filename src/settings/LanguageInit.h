// The choice of the game's language at start: the player's stored pick, else the system
// language, with English for every language the game has no texts for.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace dab {

// The languages of the localisation table, by the names the table and "_Language" hold.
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

class LanguageInit {
  public:
    static constexpr std::string_view kLanguageKey = "_Language";

    // The game language of a system language name: itself when the game has it, else "English"
    // (so "Chinese" without a script, "Catalan" and "Unknown" give English).
    static std::string GameLanguageOf(std::string_view systemLanguage);
    // Sets the current language of Platform().localization: "_Language" when stored (even a name
    // the table lacks: its texts then fall back to English), else the device's system language.
    static void LangStuffInit();
    // The player's pick in the settings window: the language at once for every text on screen,
    // and kept in "_Language" for the next starts.
    static void ChangeLanguage(std::string_view newLang);
};

}  // namespace dab

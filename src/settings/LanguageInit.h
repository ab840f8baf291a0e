// The choice of the game's language at start: the player's stored pick, else the system
// language, with English for every language the game has no texts for.
#pragma once

#include <string>
#include <string_view>

#include "platform/SystemLanguage.h"

namespace dab {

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

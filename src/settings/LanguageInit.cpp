/*
 * Picks the language for Platform().localization from the stored choice or the device, and records
 * a new choice. Both the start-up and the change path tolerate missing services.
 */
#include "settings/LanguageInit.h"

#include <algorithm>

#include "platform/Localization.h"
#include "platform/Prefs.h"
#include "platform/Services.h"

namespace dab {

std::string LanguageInit::GameLanguageOf(std::string_view systemLanguage) {
    const bool known =
        std::find(kGameLanguages.begin(), kGameLanguages.end(), systemLanguage) != kGameLanguages.end();
    return std::string(known ? systemLanguage : Localization::kEnglish);
}

void LanguageInit::LangStuffInit() {
    Services& services = Platform();
    if (!services.localization) return;
    // Only the device's language goes through GameLanguageOf; a stored name is passed on
    // unchanged.
    if (services.prefs && services.prefs->HasKey(kLanguageKey))
        services.localization->SetLanguage(services.prefs->GetString(kLanguageKey));
    else
        services.localization->SetLanguage(GameLanguageOf(services.device.systemLanguage));
}

void LanguageInit::ChangeLanguage(std::string_view newLang) {
    Services& services = Platform();
    // The pick is stored even when there is no localization to switch.
    if (services.prefs) services.prefs->SetString(kLanguageKey, newLang);
    if (services.localization) services.localization->SetLanguage(std::string(newLang));
}

}  // namespace dab

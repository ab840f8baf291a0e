/*
 * Loads the two link addresses and runs the consent popup. Start fills in the version text and
 * calls OpenPrivacyPopup, which keeps the popup hidden once the saved key exists and otherwise
 * asks the build's rule. AcceptTerms writes that key and hides the popup.
 */
#include "shell/PrivacyPolicy.h"

#include <algorithm>
#include <array>

#include "platform/DataFile.h"
#include "platform/Element.h"
#include "platform/Localization.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/UrlOpener.h"
#include "settings/SoundManager.h"
#include "state/GameConstan.h"

namespace dab {

Result<Links> LoadLinks(const std::filesystem::path& file) {
    Result<DataValue> read = ReadDataFile(file.string());
    if (!read.ok()) return Result<Links>::Failed(read.error);
    const std::string name = file.string();
    Links links;
    // The first field that is missing, not a string or not an openable web address fails the whole
    // load, so a successful result has both addresses.
    for (auto [field, out] :
         {std::pair{"privacyPolicy", &links.privacyPolicy}, {"termsOfUse", &links.termsOfUse}}) {
        const DataValue* value = read.value.Find(field);
        const std::string* text = value ? value->As<std::string>() : nullptr;
        if (!text || !(text->starts_with("https://") || text->starts_with("http://")) ||
            !IsOpenableUrl(*text))
            return Result<Links>::Failed(name + ": field \"" + field + "\" must be an http or https address");
        *out = *text;
    }
    return links;
}

PrivacyPolicy::PrivacyPolicy(Scene& scene, Element& element, const Links& links)
    : Behaviour(scene, element), links_(links) {}

Element* PrivacyPolicy::Popup() const { return element().Child(0); }

void PrivacyPolicy::Start() {
    if (versionNr) SetTextKey(*versionNr, "UI.MainMenu.Version", {std::to_string(GameConstan::version)});
    OpenPrivacyPopup();
}

void PrivacyPolicy::OpenPrivacyPopup() {
    Element* popup = Popup();
    if (!popup) return;
    Prefs& prefs = *Platform().prefs;
    bool show = false;
    // The key being there is what counts, not its value. Without it a Mac build asks when
    // "DeviceOS" is stored, other builds by the device language.
    if (!prefs.HasKey(kSavedKey))
        show = GameConstan::buildType == BuildType::Mac ? prefs.HasKey("DeviceOS") : EUCountries();
    popup->SetVisible(show);
}

bool PrivacyPolicy::EUCountries() {
    static constexpr std::array<std::string_view, 7> kConsentLanguages = {
        "German", "Dutch", "Danish", "French", "Finnish", "Swedish", "Italian"};
    const std::string& language = Platform().device.systemLanguage;
    if (std::find(kConsentLanguages.begin(), kConsentLanguages.end(), language) != kConsentLanguages.end())
        return true;
    // Draws 1, 2 or 3. The outcome is not stored, so an English player who saw no popup this time
    // may see it at a later start.
    if (language == "English") return Platform().random->Draw(1, 4) == 1;
    return false;
}

void PrivacyPolicy::PrivacyPolicyLink() {
    SoundManager::Instance().SoundButtonClick();
    // Without a URL opener the click still sounds but no page opens.
    if (Platform().urls) Platform().urls->Open(links_.privacyPolicy);
}

void PrivacyPolicy::TermsOfUseLink() {
    SoundManager::Instance().SoundButtonClick();
    if (Platform().urls) Platform().urls->Open(links_.termsOfUse);
}

void PrivacyPolicy::AcceptTerms() {
    SoundManager::Instance().SoundButtonClick();
    Platform().prefs->SetInt(kSavedKey, 1);
    if (Element* popup = Popup()) popup->SetVisible(false);
}

}  // namespace dab

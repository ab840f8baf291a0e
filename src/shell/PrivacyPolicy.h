// The consent popup of the main menu: shows the build version, and asks for the terms once
// (where the build's rule wants it) until the player accepts them.
#pragma once

#include <filesystem>
#include <string>

#include "platform/Behaviour.h"
#include "platform/Result.h"

namespace dab {

// The pages the popup links to: settings of the build, from data/links.json.
struct Links {
    std::string privacyPolicy;
    std::string termsOfUse;
};
// {"privacyPolicy": URL, "termsOfUse": URL}, each an http(s) address; the error names the field.
Result<Links> LoadLinks(const std::filesystem::path& file);

class PrivacyPolicy : public Behaviour {
  public:
    static constexpr const char* kSavedKey = "PrivacyPolicySaved";

    // element: the holder; its first child must be the consent popup.
    PrivacyPolicy(Scene& scene, Element& element, const Links& links);

    Element* versionNr = nullptr;

    void Start() override;

    // Shows the popup when the build's rule asks for it and the terms are not yet accepted.
    void OpenPrivacyPopup();
    // Whether the device language suggests a player under EU consent rules; for English, one
    // start in three, drawn anew each time.
    static bool EUCountries();
    void PrivacyPolicyLink();
    void TermsOfUseLink();
    void AcceptTerms();

  private:
    Element* Popup() const;

    const Links& links_;
};

}  // namespace dab

/*
 * Runs the sign-up button from its making to its disappearance: the builder wires the tap to
 * SignUp, which saves a key, and Start hides the button in later scenes where that key exists.
 */
#include "shell/SubscribeNewsletter.h"

#include "platform/Localization.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/UrlOpener.h"
#include "settings/Addresses.h"
#include "settings/SoundManager.h"
#include "shell/Ui.h"

namespace dab {

void SubscribeNewsletter::Start() {
    if (Platform().prefs->HasKey(kKey) || Addresses::configured.newsletterPage.empty())
        element().SetVisible(false);
}

void SubscribeNewsletter::SignUp() {
    const std::string& page = Addresses::configured.newsletterPage;
    if (!page.empty() && Platform().urls) Platform().urls->Open(page);
    // Start asks whether the key exists, not for its value.
    Platform().prefs->SetInt(kKey, 1);
    if (reward) reward->SetVisible(true);
    element().SetVisible(false);
    SoundManager::Instance().SoundButtonClick();
}

SubscribeNewsletter& BuildNewsletterButton(Scene& scene, Element& parent, Rect rect) {
    // The handler is null here since it needs the behaviour, which is spawned on the finished
    // button.
    Element& button = ui::Button(parent, "newsletterBut", rect, TextKey{"UI.Newsletter.SignUp"},
                                 Color{80, 110, 240, 255}, nullptr, 30);
    ui::Icon(button, "icon", {16, (rect.h - 56) / 2, 56, 56}, "emoji:✉️");
    button.textPadding = 80;  // the text stays clear of the icon
    auto& newsletter = scene.Spawn<SubscribeNewsletter>(button);
    // The thanks hang on parent rather than on the button, so hiding the button leaves them
    // visible.
    newsletter.reward = &ui::Hidden(
        ui::Label(parent, "newsletterThanks", rect, TextKey{"UI.Newsletter.Thanks"}, 28, ui::kGold, true));
    button.onClick = [&newsletter] { newsletter.SignUp(); };
    return newsletter;
}

}  // namespace dab

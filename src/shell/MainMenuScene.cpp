/*
 * Builds the main menu and leads on to the map. Build adds the elements from back to front, with
 * the account screen hook between the menu and the consent popup, and spawns the PrivacyPolicy
 * behaviour that decides whether the popup shows. The play button and the keyboard both end in
 * Continue, which loads the map through a Teleport.
 */
#include "shell/MainMenuScene.h"

#include "settings/SoundManager.h"
#include "shell/Ui.h"

namespace dab {

void MainMenuScene::Build() {
    Element& root = Root();
    ui::Backdrop(root);
    ui::Icon(root, "logoBall", {880, 170, 160, 160}, "emoji:🎱");
    ui::Label(root, "title", {0, 350, kDesignWidth, 140}, TextKey{"UI.MainMenu.Title"}, 120, ui::kGold, true);
    ui::Label(root, "tagline", {0, 490, kDesignWidth, 60}, TextKey{"UI.MainMenu.Tagline"}, 40, ui::kMuted);
    Element& playBut = ui::Button(
        root, "playBut", {720, 640, 480, 140}, TextKey{"UI.MainMenu.Play"}, ui::kGreen,
        [this] { Continue(); }, 64);
    // Called before the popup's holder is added, so what the hook adds to the root lies beneath
    // the popup.
    if (accountScreen) accountScreen(*this, playBut);

    Element& holder = root.Add("privacyPolicy", kFullScreen);
    Element& popup = holder.Add("popup", kFullScreen);  // the first child: the consent popup
    PrivacyPolicy& policy = Spawn<PrivacyPolicy>(holder, links_);
    policy.versionNr =
        &ui::Label(root, "versionNr", {1600, 1020, 300, 44}, "", 26, ui::kMuted, false, Align::Right);
    popup_ = &popup;
    BuildConsentPopup(popup, policy);
    // Hidden until the policy's OpenPrivacyPopup decides otherwise.
    popup.SetVisible(false);
}

void MainMenuScene::BuildConsentPopup(Element& popup, PrivacyPolicy& policy) {
    Element& window = ui::ModalPopup(popup, {460, 220, 1000, 640});
    ui::PopupTitle(window, TextKey{"UI.Privacy.Title"}, 40, 80, 56);
    ui::Label(window, "text", {80, 140, 840, 200}, TextKey{"UI.Privacy.Text"}, 32, ui::kWhite);
    Element& privacy = ui::Button(
        window, "privacyPolicyBut", {90, 380, 390, 90}, TextKey{"UI.Privacy.PrivacyPolicy"}, ui::kPlate,
        [&policy] { policy.PrivacyPolicyLink(); }, 32);
    privacy.outline = ui::kPanelLine;
    Element& terms = ui::Button(
        window, "termsOfUseBut", {520, 380, 390, 90}, TextKey{"UI.Privacy.TermsOfUse"}, ui::kPlate,
        [&policy] { policy.TermsOfUseLink(); }, 32);
    terms.outline = ui::kPanelLine;
    ui::Button(
        window, "acceptBut", {300, 510, 400, 100}, TextKey{"UI.Privacy.Accept"}, ui::kGreen,
        [&policy] { policy.AcceptTerms(); }, 48);
}

void MainMenuScene::OnKey(std::string_view key) {
    // The keys do nothing while the consent popup is up, so they cannot skip it. Build must have
    // set popup_ first.
    if ((key == "Return" || key == "Space") && !popup_->Visible()) Continue();
}

void MainMenuScene::Continue() {
    if (teleport_ && teleport_->Loading()) return;  // a second press never loads twice
    SoundManager::Instance().SoundButtonClick();
    // Replaces a Teleport that is no longer loading; the check above keeps one at work from being
    // destroyed here.
    teleport_.emplace(*this, &Root());
    teleport_->LoadScene(kMapScene);
}

}  // namespace dab

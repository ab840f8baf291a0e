/*
 * Builds the first-run panel hidden, then lets Start queue it as a popup turn unless the finished
 * key is already stored. Typing and avatar taps set nameSelected and avatarSelected, and SyncOk
 * enables OK once both are true. OK and the close button both end in OkButtonTapped, which stores
 * the finished key and the name, reloads the top bar and hands over to the map tutorial if one is
 * set.
 */
#include "progression/StartupCustomize.h"

#include "platform/FrameLoop.h"
#include "platform/Localization.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/TextField.h"
#include "progression/MapTutorial.h"
#include "progression/UserProfile.h"
#include "settings/SoundManager.h"
#include "shell/PopupQueue.h"
#include "shell/Ui.h"
#include "state/GameConstan.h"
#include "state/ListOfAvatars.h"

namespace dab {
namespace {

constexpr Color kChoice{14, 8, 36, 200};
constexpr double kStoredNameDelay = 1;  // s: the stored name goes into the field after this

// The draw gives 0 to 999, so "Player_" can become "Player_417".
std::string Numbered(std::string prefix) { return prefix + std::to_string(Platform().random->Draw(0, 1000)); }

}  // namespace

StartupCustomize::StartupCustomize(Scene& scene, Element& element) : Behaviour(scene, element) { Build(); }

void StartupCustomize::Build() {
    // The behaviour's own element stays shown so it starts with the scene; the panel is hidden.
    element().rect = kFullScreen;
    Element& overlay = ui::Hidden(element().Add("panel", kFullScreen));
    hideable = &overlay;
    Element& window = ui::ModalPopup(overlay, {410, 90, 1100, 900},
                                     {.shade = ui::kShadeDeep, .edge = ui::kGold, .edgeWidth = 5});
    ui::Button(
        window, "closeBut", {1010, -20, 110, 110}, "✕", ui::kPink, [this] { ForceClose(); }, 52);
    ui::PopupTitle(window, TextKey{"UI.Startup.Title"}, 40, 80, 60);
    ui::PopupText(window, TextKey{"UI.Startup.Text"}, {60, 130, 980, 50}, 32);

    Element& field = ui::Panel(window, "mainInputField", {200, 210, 700, 100}, ui::kPlate, 20);
    field.outline = ui::kPanelLine;
    field.outlineWidth = 3;
    field.fontSize = 44;
    mainInputField = &scene().Spawn<TextField>(field, TextKey{"UI.Startup.NamePlaceholder"});
    mainInputField->maxLength = UserProfile::kMaxName;
    mainInputField->onValueChanged = [this](const std::string& text) { NameChanged(text); };

    Element& avatars = window.Add("avatars", {115, 350, 870, 320});
    // Six choices to a row: i = 7 lands at x = 150, y = 160. The child index equals the avatar
    // number, which CickedAvatar relies on for its highlight.
    for (int i = 0; i < kAvatarChoices; ++i) {
        Element& choice = ui::Panel(avatars, std::to_string(i),
                                    {(i % 6) * 150.0f, (i / 6) * 160.0f, 120, 120}, kChoice, 60);
        choice.outline = ui::kPanelLine;
        choice.outlineWidth = 3;
        ui::Icon(choice, "icon", {15, 15, 90, 90}, std::string(ListOfAvatars::possibleAvatars[i]));
        choice.onClick = [this, i] { CickedAvatar(i); };
    }
    butOk = &ui::Button(
        window, "butOk", {370, 720, 360, 120}, TextKey{"UI.Tag.Ok"}, ui::kGreen, [this] { OkButtonTapped(); },
        52);
    // Needs butOk to be set. Both flags are still false, so OK starts out faint and disabled.
    SyncOk();
}

void StartupCustomize::Start() {
    // The key's presence counts, not its value.
    if (Platform().prefs->HasKey(kFinishedKey)) return;
    // The field takes the focus on a click: keys meant for the screen (Escape, the volume keys)
    // still reach it while the panel waits.
    PopupQueue::OpenInTurn(
        PopupTurn::FirstRunProfile, [this] { hideable->SetVisible(true); },
        // The map's tutorial follows the panel within the same turn.
        [this] { return hideable->Visible() || (tutorial && tutorial->IsOpen()); });
    scene().timers.After(kStoredNameDelay, [this] {
        const Prefs& prefs = *Platform().prefs;
        // A name typed during the first second wins over the stored one.
        if (!prefs.HasKey("Username") || nameSelected) return;
        // The stored name is kept unless the player types another; OK still waits for a change.
        stringToEdit = prefs.GetString("Username");
        mainInputField->SetValue(stringToEdit);
    });
}

void StartupCustomize::SyncOk() {
    butOk->interactable = avatarSelected && nameSelected;
    butOk->opacity = butOk->interactable ? 1.0f : 0.4f;
}

void StartupCustomize::CickedAvatar(int nr) {
    if (nr < 0 || nr >= kAvatarChoices) return;
    GameConstan::SetAvatar(nr);
    avatarSelected = true;
    // The path must match the element names used in Build, as the result is dereferenced at once.
    Element& avatars = *hideable->Find("window/avatars");
    for (size_t i = 0; i < avatars.Children().size(); ++i)
        avatars.Children()[i]->fill = static_cast<int>(i) == nr ? ui::kGold : kChoice;
    SyncOk();
    SoundManager::Instance().SoundButtonClick();
}

// Clearing the field also counts as a change, so OK can be tapped with an empty name; FinalName
// then supplies one.
void StartupCustomize::NameChanged(const std::string& text) {
    stringToEdit = text;
    nameSelected = true;
    SyncOk();
}

// Works on the trimmed name: "  Bo  " becomes "Bo", has 2 code points and is stored as, say,
// "Bo_58"; "Bob" stays as it is.
std::string StartupCustomize::FinalName(const std::string& typed) {
    const std::string name = UserProfile::Trimmed(typed);
    if (name.empty()) return Numbered("Player_");
    if (CodePointCount(name) <= 2) return Numbered(name + "_");
    return name;
}

void StartupCustomize::OkButtonTapped() {
    scene().Loop().Focus(nullptr);
    hideable->SetVisible(false);
    Platform().prefs->SetInt(kFinishedKey, 1);
    // The name must be set before the reload below, because the top bar reads it from GameConstan.
    GameConstan::SetUsername(FinalName(stringToEdit));
    if (auto reload = GameConstan::hooks.topbarReload) reload();
    SoundManager::Instance().SoundButtonClick();
    // Shown in the same call that hid the panel, so the popup turn's condition still holds when it
    // is next checked.
    if (tutorial) tutorial->Show();
}

// Calls OkButtonTapped directly, so the button's enabled state does not matter here and closing
// also stores the finished key.
void StartupCustomize::ForceClose() {
    if (!avatarSelected) GameConstan::SetAvatar(1);
    OkButtonTapped();
}

}  // namespace dab

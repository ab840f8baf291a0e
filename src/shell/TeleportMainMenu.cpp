/*
 * Steps through the start-up load frame by frame: the first update waits, the second starts the
 * load, and later ones copy its progress to the label and decide when the new scene may take over.
 * LoaderScene builds the screen and gives the behaviour its label.
 */
#include "shell/TeleportMainMenu.h"

#include "platform/Localization.h"
#include "platform/Log.h"
#include "shell/Ui.h"

namespace dab {

TeleportMainMenu::TeleportMainMenu(Scene& scene, Element& element) : Behaviour(scene, element) {
    wantsUpdate = true;
}

void TeleportMainMenu::Start() { ShowProgress(0); }

void TeleportMainMenu::Update(double) {
    // The first frame only shows the loader; the load starts on the next.
    if (!waitedAFrame_) {
        waitedAFrame_ = true;
        return;
    }
    if (!load_) return LoadFirstScene();
    ShowProgress(load_->progress);
    if (load_->progress >= kActivateAt) load_->allowSceneActivation = true;
}

void TeleportMainMenu::LoadFirstScene() {
    load_ = scene().Loop().LoadSceneAsync(kFirstScene);
    if (load_) return ShowProgress(load_->progress);
    LogError("The start-up loader has no scene " + std::to_string(kFirstScene) + " to load");
    // Without this the next Update would find load_ still null, try again and log the error every
    // frame.
    wantsUpdate = false;
}

void TeleportMainMenu::ShowProgress(float progress) {
    if (!percentageText) return;
    // The cast drops the fraction, so 0.456 shows as 45.
    SetTextKey(*percentageText, "UI.Loader.Progress", {std::to_string(static_cast<int>(progress * 100))});
}

void LoaderScene::Build() {
    Element& root = Root();
    ui::Backdrop(root);
    ui::Label(root, "title", {0, 380, kDesignWidth, 140}, TextKey{"UI.MainMenu.Title"}, 110, ui::kGold, true);
    Element& ball = ui::Icon(root, "ball", {900, 560, 120, 120}, "emoji:🎱");
    ball.animation = "spin";
    Element& loader = root.Add("loader", kFullScreen);
    TeleportMainMenu& teleport = Spawn<TeleportMainMenu>(loader);
    teleport.percentageText =
        &ui::Label(loader, "percentageText", {0, 720, kDesignWidth, 70}, "", 44, ui::kMuted, true);
}

}  // namespace dab

/*
 * Handles the lobby's buttons and leaves through Go, recording the chosen machine in the shared
 * SlotsPlay before the game scene is requested.
 */
#include "slots/SceneLobby.h"

#include "platform/FrameLoop.h"
#include "platform/Scene.h"

namespace dab {

SceneLobby::SceneLobby(Scene& scene, Element& screen, SlotsPlay& play)
    : Behaviour(scene, screen), play_(play), audio_(play.music) {}

void SceneLobby::Start() {
    scene().Loop().timeScale = 1;
    audio_.MusicPlay();
}

void SceneLobby::OnKey(std::string_view key) {
    if (key == "Escape") OnButtonBack();
}

void SceneLobby::OnButtonMachine(size_t index) {
    if (index >= play_.machines.machines.size()) return;
    audio_.PlayClick();
    play_.chosen = index;
    Go(kSlotGameScene);
}

void SceneLobby::OnButtonBack() {
    audio_.PlayClick();
    audio_.MusicStop();
    Go(kSlotsReturnScene);
}

void SceneLobby::Go(int sceneNumber) {
    // emplace destroys the Teleport held so far, so a second request is dropped while one is still
    // loading.
    if (teleport_ && teleport_->Loading()) return;
    teleport_.emplace(scene(), &scene().Root());
    teleport_->LoadScene(sceneNumber);
}

}  // namespace dab

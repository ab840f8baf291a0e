// The slot mini-game's scenes: the 3 s intro, the lobby of machines and the machine itself.
#pragma once

#include <memory>
#include <string>

#include "platform/Scene.h"
#include "slots/SlotMachine.h"

namespace dab {

inline constexpr int kSlotIntroScene = 6;
inline constexpr int kSlotLobbyScene = 7;
inline constexpr int kSlotGameScene = 8;
inline constexpr int kSlotsReturnScene = 2;  // the map: where the lobby's Back leads

// The machines and the one the lobby chose, shared by the lobby and machine scenes.
struct SlotsPlay {
    SlotMachines machines;
    size_t chosen = 0;
    std::string music;  // the machine's music track
};

class IntroScene : public Scene {
  public:
    explicit IntroScene(FrameLoop& loop) : Scene(loop, kSlotIntroScene, "SlotIntro") {}
    void Build() override;
};

class LobbyScene : public Scene {
  public:
    LobbyScene(FrameLoop& loop, SlotsPlay& play) : Scene(loop, kSlotLobbyScene, "Lobby"), play_(play) {}
    void Build() override;

  private:
    SlotsPlay& play_;
};

class SlotGameScene : public Scene {
  public:
    SlotGameScene(FrameLoop& loop, SlotsPlay& play) : Scene(loop, kSlotGameScene, "SlotGame"), play_(play) {}
    void Build() override;

  private:
    SlotsPlay& play_;
};

}  // namespace dab

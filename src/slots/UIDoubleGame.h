// The double-or-nothing popup over the idle machine: five dealt cards, a face-down card to guess
// by colour (x2) or suit (x4), the pot and the take button.
#pragma once

#include <array>
#include <functional>

#include "platform/Element.h"
#include "platform/Scene.h"
#include "slots/DoubleGame.h"
#include "slots/TavSetting.h"

namespace dab {

class UIDoubleGame {
  public:
    static constexpr double kFlipShow = 1.0;  // seconds a turned card shows before the next deal
    static constexpr double kHideDelay = 1.5;

    // Builds the hidden popup under parent. onEnd gets the change to the coins when the game ends.
    UIDoubleGame(Scene& scene, Element& parent, TavAudioManager& audio, std::function<void(double)> onEnd);

    void Show(double coin);
    void OnButtonDouble(int value);
    void OnButtonQuad(int value);
    void OnButtonTake();
    bool Shown() const { return Dialog->Visible(); }

    DoubleGame game;
    Element* Dialog = nullptr;
    Element* Title = nullptr;
    Element* CardCenter = nullptr;
    std::array<Element*, DoubleGame::kPreviousCards> CardsRight{};
    Element* DoubleText = nullptr;
    Element* QuadText = nullptr;
    bool InShowResult = false;

  private:
    void ShowResult(DoubleGame::Outcome outcome);
    void Deal();
    void UpdateText();
    void Hide();
    static void ShowCard(Element& card, int number, bool faceUp);

    Scene& scene_;
    TavAudioManager& audio_;
    std::function<void(double)> onEnd_;
};

}  // namespace dab

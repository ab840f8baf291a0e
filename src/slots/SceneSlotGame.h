// The machine's screen: reels, line markers and the winning line, the bet and line steps, spin
// and auto-spin, the win counter, the announcements, the double game and the option and pay-table
// popups. It drives the engine every frame and draws what the engine holds.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Localization.h"
#include "platform/Toggle.h"
#include "shell/Teleport.h"
#include "slots/SlotGame.h"
#include "slots/SlotScenes.h"
#include "slots/TavNumber.h"
#include "slots/TavSetting.h"
#include "slots/UIDoubleGame.h"

namespace dab {

class SceneSlotGame : public Behaviour {
  public:
    static SceneSlotGame* instance;
    static constexpr double kSplashLife = 1.6;
    static constexpr double kSplashGap = 0.5;  // after an announcement closes, before the next

    SceneSlotGame(Scene& scene, Element& root, const SlotMachine& machine, const std::string& music);
    ~SceneSlotGame() override;

    void Start() override;
    void Update(double dt) override;
    void OnKey(std::string_view key) override;

    void UpdateUI();
    void OnButtonSpin();
    void OnButtonLines();
    void OnButtonMaxLine();
    void OnButtonBet();
    void OnButtonDouble();
    void OnButtonOption();
    void OnButtonPayTable();
    void ButtonEnable(bool enable);
    void OnDoubleGameEnd(double delta);

    SlotGame Slot;
    Element *textLine = nullptr, *textBet = nullptr, *textTotalBet = nullptr, *textTotalWin = nullptr,
            *textGold = nullptr, *textInfo = nullptr;
    Element *btnMenu = nullptr, *btnPayTable = nullptr, *btnMaxLine = nullptr, *btnLines = nullptr,
            *btnBet = nullptr, *btnDouble = nullptr, *btnSpin = nullptr;
    Toggle* toggleAutoSpin = nullptr;
    Element* FreeSpinBackground = nullptr;

  private:
    void Build(Element& root);
    void BuildReels(Element& root);
    void BuildMarkers(Element& root);
    void BuildBottomBar(Element& root);
    void BuildSplash(Element& root);
    void BuildOption(Element& root);
    void BuildPayTable(Element& root);
    void ShowPayPage(int page);
    void DrawReels();
    void DrawWinLine();
    void OnReelStop(int reel);
    void OnSpinEnd();
    void OnSplashShow(SplashType type);
    void OnSplashEnd();
    void FreeSpinInfo();
    void BackToLobby();
    Vec2 CellCentre(int reel, int row) const;

    TavAudioManager audio_;
    TavNumber win_{0, 1e10, 0};
    TavNumber gold_{0, 1e10, 0};
    std::array<std::array<Element*, UISGReel::kCells>, kSlotReels> cells_{};
    std::array<Element*, kSlotReels> fullColumnWild_{};
    std::vector<Element*> markers_;
    Element* winLine_ = nullptr;
    Element* markerFrame_ = nullptr;
    Element* splash_ = nullptr;
    Element *splashInfo_ = nullptr, *splashInfo2_ = nullptr;
    Element* option_ = nullptr;
    Element* payTable_ = nullptr;
    Element* payPage_ = nullptr;
    int payPageIndex_ = 0;
    LanguageSubscription payPageLanguage_;  // the pay lines are composed texts: built again on a change
    std::unique_ptr<UIDoubleGame> double_;
    std::optional<Teleport> teleport_;
};

}  // namespace dab

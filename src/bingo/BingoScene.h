// The bingo scene of map locations (3) and of seasonal events (5): the setup screen, the board
// with its cards, ranking and called numbers, and the popups of the game's end.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "bingo/BingoData.h"
#include "platform/Scene.h"
#include "progression/ResultRules.h"

namespace dab {

class Brain;
class FrameLoop;
class PreGameMenu;
class ScoreManager;

struct BingoSceneOptions {
    // Plays every game at this difficulty instead of the location's (simulation and tests).
    std::optional<int> forcedDifficulty;
    // False leaves out the result screen and the level-up popup: the balance simulation settles
    // the results itself, at once.
    bool resultScreens = true;
    // False leaves out the leaderboards, the weekly prize and the login popup (the simulation).
    bool onlineScreens = true;
    // Scene 5: the seasonal event the scene is made for; none for map locations.
    bool eventThanksgiving = false, eventSpring = false, eventHalloween = false, eventChristmas = false;
};

class BingoScene : public Scene {
  public:
    BingoScene(FrameLoop& loop, int number, const BingoData& data, BingoSceneOptions options);
    void Build() override;

    Brain* brain = nullptr;
    PreGameMenu* preGameMenu = nullptr;
    ScoreManager* scoreManager = nullptr;  // the leaderboards; null without the online screens

  private:
    void BuildSetup(Element& screen);
    void BuildBoard(Element& board);
    void BuildNumbersBoard(Element& overlay, Element& called);
    void BuildTickets(Element& tickets);
    void BuildBoosters(Element& board, Element& overlay);
    void BuildPopups();

    const BingoData& data_;
    BingoSceneOptions options_;
    std::function<void()> openLoginPopup_;
};

// Scene 3 (or 5 with an event set in options). data must outlive the scene.
// What the result screen takes from the game: the cards played, the event and the location.
GameOutcome OutcomeOf(const Brain& brain, const PreGameMenu& menu);

std::unique_ptr<Scene> MakeBingoScene(FrameLoop& loop, const BingoData& data, BingoSceneOptions options = {},
                                      int number = 3);

}  // namespace dab

// The result-screen tests' world: a scene holding only the result screen and the level-up popup,
// a SQLite store in a fresh temporary folder, a seeded generator and a recording audio, all on
// the frame loop's virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "ShippedTexts.h"
#include "TempDir.h"
#include "TestProcess.h"
#include "bingo/BingoScene.h"
#include "platform/Audio.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/TaskQueue.h"
#include "platform/sqlite/SqlitePrefs.h"
#include "progression/FinishPopup.h"
#include "progression/LevelupPopup.h"
#include "state/Datas.h"

namespace dab::test {

// The popups as the bingo scene holds them, with a next-location popup when asked for.
class ResultScene : public Scene {
  public:
    ResultScene(FrameLoop& loop, const DataBase& table, bool withNextLocationPopup);
    void Build() override;

    FinishPopup* finish = nullptr;
    LevelupPopup* levelup = nullptr;
    Element* nextLocation = nullptr;
    int forcedLocator = -1;  // what the next-location popup was told to select

  private:
    const DataBase& table_;
    bool withNextLocationPopup_;
};

// What a game left in the player state's temporaries.
struct PlayedGame {
    int place = 1;
    int daubs = 0;
    int bingos = 0;
    int cards = 1;
    int coinsOnCards = 0, gemsOnCards = 0, xpOnCards = 0;
    bool doubleXp = false, doubleCoins = false;
};

class ResultTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh scene, as every game loads the bingo scene anew.
    ResultScene& NewScene(bool withNextLocationPopup = false);
    // Leaves game in the temporaries and opens the result screen; times count from here.
    // The temporaries a game leaves in the player state for its result screen.
    void SetTemporaries(const PlayedGame& game);
    void Open(const PlayedGame& game, GameOutcome outcome = {});
    // Advances the clock to t seconds after the opening.
    void At(double t);
    double SinceOpen() const;
    // Runs until the claim button shows, then presses it.
    void ClaimWhenShown();
    bool Tap(Element* element) { return element && loop.Tap(*element); }
    int Plays(const std::string& cue) const;
    int Stored(const std::string& key) const { return prefs->GetInt(key); }
    std::string CounterText(NumberCounter* counter) const;

    // Four locations, n from level n + 1, one card 10 x (n + 1) gems, three collectibles each.
    static DataBase Table();

    TempDir dir{"result"};
    std::unique_ptr<SqlitePrefs> prefs;
    Random random{77};
    TaskQueue queue;
    Localization texts = ShippedTexts();
    FrameLoop loop{queue};
    RecordingAudio audio{[this] { return loop.UnscaledTime(); }};
    DataBase table = Table();
    ResultScene* scene = nullptr;
    FinishPopup* finish = nullptr;
    LevelupPopup* levelup = nullptr;
    double openedAt = 0;
    TestProcess process;

  private:
    bool withNextLocationPopup_ = false;
};

// The result screens where players meet them: scene 3 is the real bingo scene of the shipped
// data, and the player holds gems for cards. loads counts the scene's loads.
class BingoResultTest : public ResultTest {
  protected:
    void SetUp() override;

    // Takes cards with the setup panel's button at cardsButton (a path below
    // preGameMenu/setupPanel/), starts the game and ends it as the last bingo would; the result
    // screen opens.
    void PlayAndEndGame(const std::string& cardsButton = "NewMinusCards");
    // Runs until the result screen's claim button shows.
    void WaitForClaim();
    // Waits for the claim button, then presses it.
    void ClaimResults();

    BingoScene* bingo = nullptr;
    int loads = 0;
};

}  // namespace dab::test

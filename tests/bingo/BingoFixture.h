// The bingo tests' world: an in-memory store, a seeded generator, a recording audio on the
// frame loop's clock, and scene 3 built from the shipped data files.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ShippedTexts.h"
#include "TestProcess.h"
#include "bingo/BingoData.h"
#include "bingo/BingoScene.h"
#include "bingo/BoosterBut.h"
#include "bingo/Brain.h"
#include "bingo/PreGameMenu.h"
#include "bingo/Ticket.h"
#include "platform/Audio.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "platform/MemoryPrefs.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/TaskQueue.h"
#include "progression/FinishPopup.h"
#include "progression/LevelupPopup.h"

namespace dab::test {

// The shipped data, read once for every test.
const BingoData& ShippedData();

// Public, so the tables of cases can play the game through it.
class BingoTest : public ::testing::Test {
  public:
    void SetUp() override;
    void TearDown() override;

    // Loads scene 3 and runs its first frame (the setup screen starts).
    BingoScene& LoadBingoScene(std::optional<int> difficulty = std::nullopt);
    // From the setup screen: chooses cards cards, presses play and runs until the board has
    // started; the scene's clock then stands just after the game start.
    void StartGame(int cards, std::optional<int> difficulty = 0);

    bool Tap(const std::string& path);
    Element& At(const std::string& path);
    // Makes n the next called number and calls it.
    void CallNumber(int n);
    // Cell index of number on card slot k, 0 when the card does not hold it.
    int CellOf(int k, int number) const;
    // Calls the card's numbers at these cells, one call each, and taps them.
    void DaubCells(int k, std::initializer_list<int> cells);
    // Seconds of the scene's scaled clock.
    double Now() const { return loop.Current()->timers.Now(); }
    int CuesNamed(const std::string& cue);

    static constexpr int kGems = 100000;

    MemoryPrefs prefs;
    TestProcess process;
    Random random{2024};
    TaskQueue queue;
    Localization texts = ShippedTexts();
    FrameLoop loop{queue};
    RecordingAudio audio{[this] { return loop.UnscaledTime(); }};
    BingoScene* scene = nullptr;
    Brain* brain = nullptr;
    PreGameMenu* menu = nullptr;
    double gameStart = 0;

  private:
    std::optional<int> difficulty_;
};

}  // namespace dab::test

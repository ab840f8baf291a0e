// The slot machine's engine: stake, reel results from the machine's weights, left-to-right stops,
// line evaluation with wilds, scatters and free spins, payment into the player's coins and the
// win announcements in their order. Pure logic on the frame time it is given; the machine screen
// shows what it holds and answers its callbacks.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <random>
#include <span>

#include "slots/GameResult.h"
#include "slots/MersenneTwister.h"
#include "slots/SlotMachine.h"
#include "slots/UISGReel.h"

namespace dab {

enum class SlotReturnCode { Success = 0, InSpin = 1, NoGold = 2 };

// The announcements, in the order they are shown.
enum class SplashType {
    None = -1,
    FiveInRow = 0,
    BigWin = 1,
    Line = 2,
    FreeSpin = 3,
    FreeSpinEnd = 4,
    Max = 5
};
inline constexpr int kSplashTypes = static_cast<int>(SplashType::Max);

using Deck = std::array<int, kSlotCells>;  // symbol ids reel by reel, bottom row first

// A float amount of coins as the int the player state holds: truncated, and clamped to the int
// range so a huge stake or win never wraps.
int ToCoins(double amount);

class SlotGame {
  public:
    // The running engine of the machine screen, set while one exists.
    static SlotGame* instance;

    // Seeds its generators from Platform().random, so every visit draws fresh spins.
    // REQUIRES: Platform().random is set. machine must outlive the engine.
    explicit SlotGame(const SlotMachine& machine);
    ~SlotGame();
    SlotGame(const SlotGame&) = delete;
    SlotGame& operator=(const SlotGame&) = delete;

    // The machine's first frame: registers instance, builds the choices, first lines and bet,
    // random symbols on the reels.
    void Start();

    const SlotMachine& machine;
    std::span<const Symbol> Symbols() const { return machine.Symbols; }

    int Line = 0;
    int Bet = 0;
    double RealBet = 0;
    double TotalBet = 0;
    RNGType rngType = RNGType::Platform;
    ReelMotion motion;
    std::array<UISGReel, kSlotReels> Reels;

    bool InSpin = false;
    double SpinAge = 0;
    int ActiveReel = -1;
    bool InResult = false;
    std::array<int, kSplashTypes> SplashCount{};
    int SplashActive = -1;
    bool InSplashShow = false;
    int WinOffset = 0;
    double WinShowAge = 0;
    int WinShowBlinkCount = 2;
    double WinShowPeriod = 1.2;

    std::function<void(int reel)> ReelStopCallback;
    std::function<void()> SpinEndCallback;
    std::function<void(SplashType)> SplashShowCallback;
    std::function<void()> SplashEndCallback;

    std::array<TavChoice, kSlotReels> choice;
    Deck deck{};
    GameResult gameResult;

    // True when a spin may start: enough coins (not asked inside a free-spin run, which takes no
    // stake), no spin and no announcements running.
    bool Spinable() const;
    SlotReturnCode Spin();
    void LineSet(int value);
    void BetSet(int value);

    int GetSymbolIdxByType(SymbolType type) const;
    int GetResultSymbolCount(const Deck& d, SymbolType type) const;
    // A fresh result drawn from the reels' weights.
    Deck GetDeck();
    // Evaluates deck for result's lines and bet (full-column wilds applied to deck first).
    void CheckSpinWin(Deck& d, GameResult& result) const;
    void CreateChoice();
    void SetRandomSymbolToReel();

    // The per-frame step: reels, stops, then the announcements.
    void Update(double dt);

    // The scene closed the announcement on screen.
    void SplashFinished(SplashType type);
    // The symbol scale of the winning line shown now: 1 to 1.2, WinShowBlinkCount pulses a period.
    float WinPulseScale() const;
    // The winning line shown by the Line announcement, or null.
    const WinItem* ShownWin() const;
    // True when the cell shares the shown line's match: the matched symbol or a wild.
    bool CellInShownWin(int reel, int row) const;

  private:
    int Draw(int reel);
    void ApplyResult();
    void CheckWin();
    void StepSpin(double dt);
    void StepSplash();
    void StepWinLines(double dt);
    double EvaluateLine(const Deck& d, int line, double bet, WinItem& item) const;

    int wildSymbol_ = -1;  // the first Wild: what a full-column wild turns its reel into
    int scatterSymbol_ = -1;
    std::mt19937 standard_;
    MersenneTwister twister_;
    Deck shownDeck_{};  // the last result after full-column wilds, for the win display
};

}  // namespace dab

// The state of one spin and of a free-spin run, and the weighted choice a reel draws from.
#pragma once

#include <vector>

namespace dab {

struct WinItem {
    int Line = 0;       // the pay line
    int SymbolIdx = 0;  // the matched symbol
    int Matches = 0;    // reels in the match, leading wilds included
    double WinGold = 0;
};

// Statistics of a simulation, per symbol or per line.
struct TestItem {
    int ID = 0;
    int Hit = 0;
    double Bet = 0;
    double WinGold = 0;
};

struct GameResult {
    double GameWin = 0;  // since the last paid spin; grows through free spins
    double SpinWin = 0;
    std::vector<WinItem> Wins;
    int NewFreeSpinCount = 0;    // granted by the current spin
    int FreeSpinCount = 0;       // spins counted in the current run
    int FreeSpinTotalCount = 0;  // free spins granted in the current run
    double FreeSpinTotalWins = 0;
    int FreeSpinAccumCount = 0;  // over every run since the engine started
    double FreeSpinAccumWins = 0;
    int Line = 0;  // active lines of the current spin
    double RealBet = 0;
    double TotalBet = 0;
    // Filled only by a simulation that asks for them.
    std::vector<TestItem> TestSymbols, TestLines;

    // A result reset for a game of lines active lines at bet a line.
    static GameResult ForGame(int lines, double bet) {
        GameResult r;
        r.Line = lines;
        r.RealBet = bet;
        r.TotalBet = bet * lines;
        return r;
    }

    void ResetGame() {
        GameWin = FreeSpinTotalWins = FreeSpinAccumWins = 0;
        FreeSpinAccumCount = FreeSpinCount = FreeSpinTotalCount = 0;
        ResetSpin();
    }
    void ResetSpin() {
        SpinWin = 0;
        NewFreeSpinCount = 0;
        Wins.clear();
    }
    // A new spin: a run that has ended is cleared.
    void Spin() {
        if (FreeSpinTotalCount < FreeSpinCount) FreeSpinCount = FreeSpinTotalCount = 0, FreeSpinTotalWins = 0;
    }
    // The next spin belongs to a free-spin run: it takes no stake.
    bool InFreeSpin() const { return FreeSpinTotalCount != 0 && FreeSpinTotalCount >= FreeSpinCount; }
};

// A weighted choice among ids; a weight of 0 is never added.
class TavChoice {
  public:
    void Add(int id, int value) {
        if (value == 0) return;
        IDs.push_back(id);
        Values.push_back(value);
        ValueTotal += value;
    }
    // -1 for v outside 0..ValueTotal - 1; otherwise the id whose share of the total holds v.
    int Choice(int v) const {
        if (v < 0 || v >= ValueTotal) return -1;
        for (size_t i = 0; i < Values.size(); ++i) {
            if (v < Values[i]) return IDs[i];
            v -= Values[i];
        }
        return -1;
    }
    void Clear() {
        IDs.clear();
        Values.clear();
        ValueTotal = 0;
    }

    std::vector<int> IDs, Values;
    int ValueTotal = 0;
};

}  // namespace dab

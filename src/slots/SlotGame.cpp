/*
 * Runs one spin at a time as a state machine advanced by Update. Spin takes the stake and starts
 * the reels, StepSpin draws the deck and stops the reels from left to right, CheckWin evaluates
 * and pays, and StepSplash then walks the announcements until InResult clears. InSpin, InResult,
 * InSplashShow, ActiveReel and SplashActive hold the current stage, so their order of change
 * matters to the callbacks. A deck is indexed as row + reel * kSlotRows throughout, and its values
 * are positions in machine.Symbols.
 */
#include "slots/SlotGame.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "settings/SoundManager.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

constexpr double kResultDelay = 0.5;  // seconds of spinning before the result exists
constexpr double kWinEpsilon = 0.001;

// The array follows the numeric order of SplashType, so a new announcement needs its name at the
// same position. Out-of-range values give "None" instead of reading past the array.
const char* SplashName(int type) {
    static const char* names[] = {"FiveInRow", "BigWin", "Line", "FreeSpin", "FreeSpinEnd"};
    return type >= 0 && type < kSplashTypes ? names[type] : "None";
}

// 32 random bits from the platform generator, which draws below 2^31.
uint32_t PlatformWord() {
    // Each draw fills 16 bits: the first goes to the upper half and the second to the lower.
    // Halves of 1 and 2 give 65536 + 2 = 65538.
    Random& random = *Platform().random;
    return static_cast<uint32_t>(random.Draw(0, 1 << 16)) << 16 |
           static_cast<uint32_t>(random.Draw(0, 1 << 16));
}

}  // namespace

SlotGame* SlotGame::instance = nullptr;
const ProcessWide kSlotGameInstance(SlotGame::instance);

// The clamp comes before the cast because converting an out-of-range double to int is undefined.
// For example, 2.9 becomes 2 and 3e9 becomes 2147483647. NaN passes through clamp unchanged, so it
// is turned into 0 first.
int ToCoins(double amount) {
    if (!(amount == amount)) return 0;  // NaN
    return static_cast<int>(
        std::clamp(std::trunc(amount), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

SlotGame::SlotGame(const SlotMachine& m) : machine(m), rngType(m.rngType) {
    standard_.seed(PlatformWord());
    const std::array<uint32_t, 4> key = {PlatformWord(), PlatformWord(), PlatformWord(), PlatformWord()};
    twister_.InitByArray(key);
    wildSymbol_ = GetSymbolIdxByType(SymbolType::Wild);
    scatterSymbol_ = GetSymbolIdxByType(SymbolType::Scatter);
    CreateChoice();
    // Set before the loop because each reel receives motion in Init.
    motion.DampingHeight = 160 * 0.4f;
    for (int r = 0; r < kSlotReels; ++r) {
        Reels[r].Init(r, motion);
        // The callback captures this, which ties the reels to this object's address; the engine
        // cannot be copied for that reason among others.
        Reels[r].GetRandom = [this] {
            return Platform().random->Draw(0, static_cast<int>(machine.Symbols.size()));
        };
    }
    // RealBet is still 0 here, so TotalBet becomes correct only once BetSet has run. BetSet
    // indexes BetTable directly and needs at least one bet.
    LineSet(machine.LineMin);
    BetSet(0);
    gameResult.ResetGame();
}

SlotGame::~SlotGame() {
    // Cleared only if it still points here, so destroying an older engine leaves a newer
    // registered one in place.
    if (instance == this) instance = nullptr;
}

void SlotGame::Start() {
    instance = this;
    SplashCount.fill(0);
    SetRandomSymbolToReel();
}

// Symbols are added under their index in machine.Symbols, with a separate weight per reel.
// Clearing first lets the tables be rebuilt without doubling the weights.
void SlotGame::CreateChoice() {
    for (int r = 0; r < kSlotReels; ++r) {
        choice[r].Clear();
        for (size_t s = 0; s < machine.Symbols.size(); ++s)
            choice[r].Add(static_cast<int>(s), machine.Symbols[s].frequency[r]);
    }
}

void SlotGame::SetRandomSymbolToReel() {
    for (auto& reel : Reels)
        for (int& cell : reel.Symbols) cell = reel.GetRandom();
}

// Steps past either end wrap around. With LineMin 1 and 9 lines, 10 becomes 1 and 0 becomes 9.
// TotalBet is derived from both steps, so this method and BetSet each recompute it.
void SlotGame::LineSet(int value) {
    const int lines = static_cast<int>(machine.Lines.size());
    Line = value;
    if (value > lines) Line = machine.LineMin;
    if (value < machine.LineMin) Line = lines;
    TotalBet = RealBet * Line;
}

void SlotGame::BetSet(int value) {
    const int steps = static_cast<int>(machine.BetTable.size());
    // Wraps like the lines: with 4 bets, index 4 becomes 0 and -1 becomes 3.
    Bet = value >= steps ? 0 : value < 0 ? steps - 1 : value;
    RealBet = machine.BetTable[Bet];
    TotalBet = RealBet * Line;
}

bool SlotGame::Spinable() const {
    if (InSpin || InResult) return false;
    return gameResult.InFreeSpin() || GameConstan::GetCoin() >= TotalBet;
}

SlotReturnCode SlotGame::Spin() {
    if (InSpin) return SlotReturnCode::InSpin;
    if (!gameResult.InFreeSpin() && GameConstan::GetCoin() < TotalBet) return SlotReturnCode::NoGold;
    // The stake is copied into the result before the reels turn, so evaluation uses the lines and
    // bet the spin began with even if the steps change meanwhile.
    gameResult.Line = Line;
    gameResult.RealBet = RealBet;
    gameResult.TotalBet = TotalBet;
    gameResult.Spin();
    // A count of 0 marks a paid spin. GameWin is reset only here, so wins add up over a whole
    // free-spin run.
    if (gameResult.FreeSpinCount == 0) {
        gameResult.GameWin = 0;
        GameConstan::AddCoin(-ToCoins(TotalBet));
    }
    SplashCount.fill(0);
    for (auto& reel : Reels) reel.Spin();
    SpinAge = 0;
    ActiveReel = -1;
    InSpin = true;
    return SlotReturnCode::Success;
}

// Returns the first match in machine order, or -1 if no symbol has the type; the scatter count in
// CheckSpinWin relies on that -1.
int SlotGame::GetSymbolIdxByType(SymbolType type) const {
    for (size_t s = 0; s < machine.Symbols.size(); ++s)
        if (machine.Symbols[s].type == type) return static_cast<int>(s);
    return -1;
}

int SlotGame::GetResultSymbolCount(const Deck& d, SymbolType type) const {
    return static_cast<int>(
        std::count_if(d.begin(), d.end(), [&](int s) { return machine.Symbols[s].type == type; }));
}

// Picks a number from 0 to total - 1. The standard distribution includes both of its ends, hence
// the - 1. The reel's weights must sum to at least 1, or that range would be empty.
int SlotGame::Draw(int reel) {
    const int total = choice[reel].ValueTotal;
    switch (rngType) {
        case RNGType::Platform:
            return Platform().random->Draw(0, total);
        case RNGType::Standard:
            return std::uniform_int_distribution<int>(0, total - 1)(standard_);
        case RNGType::MersenneTwister:
            return twister_.RandomRange(0, total - 1);
    }
    return -1;
}

Deck SlotGame::GetDeck() {
    Deck d{};
    // The cells of a reel are drawn independently, so a symbol can repeat within a column. The max
    // keeps a negative choice from becoming a symbol index.
    for (int r = 0; r < kSlotReels; ++r)
        for (int k = 0; k < kSlotRows; ++k) d[k + r * kSlotRows] = std::max(0, choice[r].Choice(Draw(r)));
    return d;
}

// Walks the line from reel 0, with wilds extending the run and the first non-wild fixing the
// symbol to match. Wild, A, A, B gives a run of 3 and reads reward[2]; at bet 10 and reward 5 that
// pays 50. The item is written only for a win.
double SlotGame::EvaluateLine(const Deck& d, int line, double bet, WinItem& item) const {
    const auto& rows = machine.Lines[line].Slots;
    int matched = -1, length = 0, wild2 = 0, wild3 = 0;
    bool walking = true;
    for (int r = 0; r < kSlotReels; ++r) {
        const int s = d[rows[r] + r * kSlotRows];
        const SymbolType type = machine.Symbols[s].type;
        wild2 += type == SymbolType::Wild2X;
        wild3 += type == SymbolType::Wild3X;
        if (!walking) continue;
        // Must precede the length test, so that the symbol which fixes the match also counts
        // itself.
        if (matched < 0 && !IsWild(type)) matched = s;
        if (s == matched || IsWild(type))
            ++length;
        else
            walking = false;
    }
    // A line of wilds alone has no matched symbol and pays nothing, as does a run of scatters or
    // bonuses. Past this point length is at least 1, so length - 1 is a valid index.
    if (matched < 0 || machine.Symbols[matched].type != SymbolType::Normal) return 0;
    const int reward = machine.Symbols[matched].reward[length - 1];
    if (reward == 0) return 0;
    double win = bet * reward;
    // The multipliers do not stack across kinds: a Wild3X gives 3 whatever the Wild2X count,
    // otherwise two or more Wild2X give 4 and one gives 2.
    if (wild3 > 0)
        win *= 3;
    else if (wild2 >= 2)
        win *= 4;
    else if (wild2 == 1)
        win *= 2;
    item = {line, matched, length, win};
    return win;
}

void SlotGame::CheckSpinWin(Deck& d, GameResult& result) const {
    // Columns are expanded before lines and scatters are read, so a scatter sharing a reel with a
    // WildFC is covered and not counted. This needs a Wild symbol to exist, which the loader
    // enforces.
    for (int r = 0; r < kSlotReels; ++r) {
        const auto first = d.begin() + r * kSlotRows, last = first + kSlotRows;
        if (std::any_of(first, last, [&](int s) { return machine.Symbols[s].type == SymbolType::WildFC; }))
            std::fill(first, last, wildSymbol_);
    }
    result.ResetSpin();
    const int lines = std::min(result.Line, static_cast<int>(machine.Lines.size()));
    for (int l = 0; l < lines; ++l) {
        WinItem item;
        const double win = EvaluateLine(d, l, result.RealBet, item);
        if (win <= 0) continue;
        result.Wins.push_back(item);
        result.SpinWin += win;
        if (!result.TestSymbols.empty()) {
            ++result.TestSymbols[item.SymbolIdx].Hit;
            result.TestSymbols[item.SymbolIdx].WinGold += win;
            ++result.TestLines[l].Hit;
            result.TestLines[l].WinGold += win;
        }
    }
    result.GameWin += result.SpinWin;
    // Tested before new free spins are added, so the spin that first awards a run is not counted
    // among that run's wins.
    if (result.FreeSpinTotalCount != 0 && result.FreeSpinCount <= result.FreeSpinTotalCount) {
        result.FreeSpinTotalWins += result.SpinWin;
        result.FreeSpinAccumWins += result.SpinWin;
    }
    const int scatters = scatterSymbol_ < 0 ? 0 : GetResultSymbolCount(d, SymbolType::Scatter);
    // For a scatter, reward holds numbers of free spins: three scatters read reward[2]. The upper
    // bound keeps the index inside the array, as a reel can show several scatters.
    if (scatters >= 3 && scatters <= kSlotReels) {
        result.NewFreeSpinCount = machine.Symbols[scatterSymbol_].reward[scatters - 1];
        result.FreeSpinAccumCount += result.NewFreeSpinCount;
    }
    result.FreeSpinTotalCount += result.NewFreeSpinCount;
    // The awarding spin already advances the count. From 0 with 10 spins awarded, it becomes 1, so
    // the next spin is free; after the tenth free spin it is 11, above the total, which CheckWin
    // announces as the end.
    if (result.FreeSpinTotalCount >= 1) ++result.FreeSpinCount;
}

void SlotGame::ApplyResult() {
    deck = GetDeck();
    int scatters = 0, bonuses = 0;
    bool first = true;
    for (int r = 0; r < kSlotReels; ++r) {
        std::array<int, kSlotRows> values{};
        bool wildFC = false;
        for (int k = 0; k < kSlotRows; ++k) {
            values[k] = deck[k + r * kSlotRows];
            wildFC = wildFC || machine.Symbols[values[k]].type == SymbolType::WildFC;
        }
        Reels[r].ApplyResult(values, wildFC);
        // Looks only at reels to the left, since this reel's symbols are counted afterwards. With
        // scatters on reels 0 and 1, reel 2 is the first to predict and the later reels predict
        // too.
        if (std::max(scatters, bonuses) >= 2) {
            Reels[r].Predict();
            Reels[r].bSlotIndicateFirst = first;
            first = false;
        }
        const auto count = [&](SymbolType type) {
            return static_cast<int>(std::count_if(values.begin(), values.end(),
                                                  [&](int s) { return machine.Symbols[s].type == type; }));
        };
        scatters += count(SymbolType::Scatter);
        bonuses += count(SymbolType::Bonus);
    }
}

void SlotGame::CheckWin() {
    // Works on a copy because CheckSpinWin overwrites full-column wilds; deck keeps the symbols as
    // drawn.
    shownDeck_ = deck;
    CheckSpinWin(shownDeck_, gameResult);
    GameConstan::AddCoin(ToCoins(gameResult.SpinWin));
    WinOffset = 0;
    WinShowAge = 0;
    const auto& wins = gameResult.Wins;
    if (std::any_of(wins.begin(), wins.end(), [](const WinItem& w) { return w.Matches == kSlotReels; }))
        SplashCount[static_cast<int>(SplashType::FiveInRow)] = 1;
    if (gameResult.SpinWin > kWinEpsilon) {
        SplashCount[static_cast<int>(SplashType::Line)] = 1;
        SoundManager::Instance().SoundRoulettePrize();
    }
    if (gameResult.NewFreeSpinCount >= 1) SplashCount[static_cast<int>(SplashType::FreeSpin)] = 1;
    if (gameResult.FreeSpinTotalCount >= 1 && gameResult.FreeSpinCount > gameResult.FreeSpinTotalCount)
        SplashCount[static_cast<int>(SplashType::FreeSpinEnd)] = 1;
    SplashActive = 0;
    InResult = true;
}

void SlotGame::Update(double dt) {
    // Reels move first, so StepSpin sees a reel that completes in this same frame. While an
    // announcement other than Line is showing, no step runs until SplashFinished is called.
    for (auto& reel : Reels) reel.Update(static_cast<float>(dt));
    if (InSplashShow && SplashActive == static_cast<int>(SplashType::Line))
        StepWinLines(dt);
    else if (InSpin)
        StepSpin(dt);
    else if (InResult && !InSplashShow)
        StepSplash();
}

void SlotGame::StepSpin(double dt) {
    // ActiveReel is -1 until the result exists. All reels receive their symbols in ApplyResult
    // before the first one is told to stop.
    if (ActiveReel < 0) {
        SpinAge += dt;
        if (SpinAge <= kResultDelay) return;
        ActiveReel = 0;
        ApplyResult();
        Reels[0].Stop();
        return;
    }
    if (!Reels[ActiveReel].Completed()) return;
    if (ReelStopCallback) ReelStopCallback(ActiveReel);
    if (++ActiveReel < kSlotReels) {
        Reels[ActiveReel].Stop();
        return;
    }
    // The results are evaluated and paid before the callback, so it can read them. InResult is
    // already set by then and keeps Spinable false.
    InSpin = false;
    CheckWin();
    if (SpinEndCallback) SpinEndCallback();
}

void SlotGame::StepSplash() {
    if (SplashActive >= kSplashTypes) {
        // Cleared before the callback, so that Spinable can already be true inside it.
        InResult = false;
        if (SplashEndCallback) SplashEndCallback();
        return;
    }
    if (!SplashCount[SplashActive]) {
        ++SplashActive;
        return;
    }
    // With nobody to show announcements they are dropped one per frame, so the engine still
    // reaches the end.
    if (!SplashShowCallback) {
        SplashCount[SplashActive] = 0;
        ++SplashActive;
        return;
    }
    // Set before the callback, so a SplashFinished call made inside it is not overwritten. Line
    // gets no callback, as StepWinLines times it.
    InSplashShow = true;
    Log(std::string("Slot announcement: ") + SplashName(SplashActive));
    if (SplashActive != static_cast<int>(SplashType::Line))
        SplashShowCallback(static_cast<SplashType>(SplashActive));
}

// Shows each winning line for one period; three wins at 1.2 seconds last about 3.6 seconds before
// the announcement closes itself.
void SlotGame::StepWinLines(double dt) {
    WinShowAge += dt;
    if (WinShowAge >= WinShowPeriod) {
        WinShowAge = 0;
        ++WinOffset;
    }
    if (WinOffset >= static_cast<int>(gameResult.Wins.size())) SplashFinished(SplashType::Line);
}

void SlotGame::SplashFinished(SplashType type) {
    const int t = static_cast<int>(type);
    if (t < 0 || t >= kSplashTypes) return;
    SplashCount[t] = 0;
    // Advances only when the closed announcement is the current one, so a late close of an earlier
    // one skips nothing.
    if (SplashActive == t) ++SplashActive;
    InSplashShow = false;
}

float SlotGame::WinPulseScale() const {
    // With a period of 1.2 and 2 pulses, age 0.3 gives phase 0.5 and scale 1.2, while age 0.6
    // gives phase 1 and scale 1.
    const double phase = WinShowAge / WinShowPeriod * WinShowBlinkCount;
    return 1.0f + 0.2f * static_cast<float>(std::fabs(std::sin(std::numbers::pi * phase)));
}

const WinItem* SlotGame::ShownWin() const {
    if (!InSplashShow || SplashActive != static_cast<int>(SplashType::Line)) return nullptr;
    if (WinOffset >= static_cast<int>(gameResult.Wins.size())) return nullptr;
    // Points into gameResult.Wins, so it must not be kept across a change to that list.
    return &gameResult.Wins[WinOffset];
}

bool SlotGame::CellInShownWin(int reel, int row) const {
    const WinItem* win = ShownWin();
    if (!win || machine.Lines[win->Line].Slots[reel] != row) return false;
    // Reads the expanded deck, so cells covered by a full-column wild count as wilds.
    const int s = shownDeck_[row + reel * kSlotRows];
    return s == win->SymbolIdx || IsWild(machine.Symbols[s].type);
}

}  // namespace dab

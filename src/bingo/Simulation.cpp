/*
 * Plays whole bingo games on a virtual clock and tabulates how they end. RunSimulation checks the
 * arguments, loads the data once and calls SimulateGames for each difficulty; that sets up private
 * services, one frame loop and the bingo scene, then repeats PlayOneGame. Each game taps the real
 * setup buttons, hooks two Brain callbacks and advances the loop until a scene has been loaded
 * again, which also readies the next game. The counts are taken from Brain and GameConstan before
 * the results are settled. Progress and errors go to stderr, the table to stdout.
 */
#include "bingo/Simulation.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <vector>

#include "bingo/BingoScene.h"
#include "bingo/Brain.h"
#include "bingo/PreGameMenu.h"
#include "bingo/Ticket.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "platform/MemoryPrefs.h"
#include "platform/Prefs.h"
#include "platform/ProcessState.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/TaskQueue.h"
#include "progression/ResultRules.h"
#include "state/GameConstan.h"

#ifndef DAB_DATA_ROOT
// Applies when the build defines no root of its own; being relative, it is resolved against the
// working directory.
#define DAB_DATA_ROOT "data"
#endif

namespace dab {
namespace {

constexpr int kBingoScene = 3;
// Both the top-up and, halved, its threshold: a balance under 500,000 gets 1,000,000 more before
// the next purchase.
constexpr int kGems = 1'000'000;
constexpr double kLongestGame = 2000;  // virtual seconds; a game never needs this long

const char* DifficultyLabel(int difficulty) {
    static constexpr const char* kNames[] = {"Easy", "Medium", "Hard", "VeryHard", "Random", "5"};
    // The bounds must match the length of kNames and the 0 to 5 that RunSimulation accepts;
    // another value prints as a question mark.
    return difficulty >= 0 && difficulty <= 5 ? kNames[difficulty] : "?";
}

// The cast is unchecked. It holds because SimulateGames registers a single scene, a BingoScene,
// and a frame has to run first so that there is a current one.
BingoScene& CurrentBingoScene(FrameLoop& loop) { return static_cast<BingoScene&>(*loop.Current()); }

void CountGame(const Brain& brain, SimulationStats& stats) {
    stats.games += 1;
    const int place = GameConstan::tempPlace;
    // Place 4 fails the first two tests, passes the third and is counted in bucket 2, the 4-5
    // column.
    stats.places[place <= 1 ? 0 : place <= 3 ? 1 : place <= 5 ? 2 : 3] += 1;
    stats.calls += static_cast<long long>(brain.calledNumbers.size());
    stats.daubs += GameConstan::tempNumbers;
    stats.bingos += GameConstan::tempBingos;
}

// One game from the setup screen of a fresh scene to the claim of its results.
bool PlayOneGame(FrameLoop& loop, const int& loads, int cards, const DataBase& table,
                 SimulationStats& stats) {
    loop.Frame(0);  // builds the scene and starts the setup screen
    BingoScene& scene = CurrentBingoScene(loop);
    PreGameMenu& menu = *scene.preGameMenu;
    Brain& brain = *scene.brain;
    Element& setup = *scene.Find("preGameMenu/setupPanel");
    // The start value is read once from the menu, so the taps make up the difference: from 2 to 4
    // cards is two plus taps, from 2 to 1 is one minus tap.
    for (int k = menu.tempCardNr; k < cards; ++k) loop.Tap(*setup.Find("NewPlusCards"));
    for (int k = menu.tempCardNr; k > cards; --k) loop.Tap(*setup.Find("NewMinusCards"));
    // The simulated player daubs each called number on every card at once, then claims the bingo.
    brain.numberCalled = [&loop, &brain](int number) {
        // A tap daubs a cell only if its number is in brain.calledNumbers, so the number must be
        // listed there by the time this callback runs.
        DaubCalledNumbers(loop, brain, {number}, {.claim = true});
    };
    bool settled = false;
    // The callback refers to locals of this function. When a game does not end, the caller must
    // stop running the loop, or the scene left behind could call into variables that are gone.
    brain.settleResults = [&] {
        CountGame(brain, stats);
        // The result screen's payment without its presentation, by the rules the screen uses.
        SettleGame(table, OutcomeOf(brain, menu));
        brain.OneOfTheClaimedButsClicked();
        settled = true;
    };
    if (GameConstan::GetGem() < kGems / 2) GameConstan::AddGem(kGems);
    // Taken before the purchase, so that a scene load from here on marks the end of this game.
    const int loadsBefore = loads;
    loop.Tap(*setup.Find("NewPlayBut"));
    const double deadline = loop.Time() + kLongestGame;
    while (loads == loadsBefore && loop.Time() < deadline) loop.Advance(10);
    // Both are required: the results were settled and a new scene has replaced the finished one.
    // Running into the deadline gives false.
    return settled && loads != loadsBefore;
}

std::string Percent(double value) {
    char text[16];
    std::snprintf(text, sizeof text, "%5.1f %%", value);
    return text;
}

std::string Mean(long long total, int games) {
    char text[16];
    // No games gives 0.0 instead of a division by zero.
    std::snprintf(text, sizeof text, "%6.1f", games ? static_cast<double>(total) / games : 0.0);
    return text;
}

void DrawProgress(int done, int total) {
    constexpr int kWidth = 40;
    // The integer division rounds down: 50 of 200 fills 10 of the 40 places. A total of zero draws
    // a full bar.
    const int filled = total ? done * kWidth / total : kWidth;
    // The carriage return redraws the bar on the same terminal line, and the newline is added only
    // when the bar is complete.
    std::fprintf(stderr, "\r[%s%s] %d/%d", std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, '.').c_str(), done, total);
    if (done == total) std::fputc('\n', stderr);
}

}  // namespace

DaubResult DaubCalledNumbers(FrameLoop& loop, Brain& brain, const std::vector<int>& numbers,
                             DaubRules rules) {
    DaubResult result;
    // The state is tested once per card. If a tap triggers an instant win, the card finishes
    // during the cell loop and its button is hidden, so that bingo is not added to claimed.
    for (Ticket* ticket : brain.tickets) {
        const bool daubable =
            ticket->tState == TState::Started || (rules.finishedCards && ticket->tState == TState::Finished);
        if (!daubable) continue;
        for (int cell = 1; cell <= kCells; ++cell) {
            if (ticket->doneCells[cell] == 1 ||
                std::ranges::find(numbers, ticket->currentNrs[cell]) == numbers.end())
                continue;
            loop.Tap(*ticket->Cells[cell]);
            // Adds 1 only if the tap really daubed the cell; a number not yet called leaves
            // doneCells at 0.
            result.daubed += ticket->doneCells[cell];
        }
        if (rules.claim && ticket->bingoBut->Shown() && loop.Tap(*ticket->bingoBut)) ++result.claimed;
    }
    return result;
}

SimulationStats SimulateGames(const BingoData& data, int games, int difficulty, int cards, uint64_t seed,
                              const std::function<void(int done)>& progress, bool boosters) {
    SimulationStats stats;
    stats.difficulty = difficulty;
    MemoryPrefs prefs;
    Random random(seed);
    TaskQueue queue;
    // Tens of thousands of games would bury the terminal in the device-class lines.
    std::vector<std::string> errors;
    // Declaration order matters: process comes after what it refers to and before the loop, so the
    // loop and its scenes are destroyed while these services are still installed.
    Services services;
    services.prefs = &prefs;
    services.random = &random;
    services.mainQueue = &queue;
    const ProcessState process(services, [&errors](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error && errors.size() < 5) errors.emplace_back(line);
    });
    // The simulated player has seen the tutorials; an open panel would stand the clock still.
    prefs.SetInt("TutorialStarted", 1);
    prefs.SetInt("TutorialBooster", 1);
    GameConstan::boostersOn = boosters;  // on by default, as in the game; this player never fires one
    FrameLoop loop(queue);
    BingoSceneOptions options;
    options.forcedDifficulty = difficulty;
    // With the result screens off, the settleResults callback set in PlayOneGame does the payment.
    options.resultScreens = false;
    options.onlineScreens = false;
    loop.Register(kBingoScene, "Bingo",
                  [&data, options](FrameLoop& l) { return MakeBingoScene(l, data, options, kBingoScene); });
    int loads = 0;
    loop.onSceneLoaded = [&loads](Scene&) { ++loads; };
    loop.LoadScene(kBingoScene);
    // A game that does not end stops the run, so stats.games can be lower than the number asked
    // for; the table divides by stats.games.
    for (int k = 0; k < games; ++k) {
        if (!PlayOneGame(loop, loads, cards, data.dataBase, stats)) {
            std::fprintf(stderr, "simulation: game %d did not end\n", k + 1);
            break;
        }
        if (progress) progress(k + 1);
    }
    for (const std::string& line : errors) std::fprintf(stderr, "simulation: %s\n", line.c_str());
    return stats;
}

std::string SimulationTable(const std::vector<SimulationStats>& rows, int cards) {
    std::ostringstream out;
    out << "Balance with " << cards << (cards == 1 ? " card" : " cards")
        << ", daubing every call at once and claiming at once\n";
    out << "| difficulty | games | place 1 | place 2-3 | place 4-5 | place 6+ | top five | calls | daubs | "
           "bingos |\n";
    out << "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const SimulationStats& s : rows) {
        out << "| " << DifficultyLabel(s.difficulty) << " | " << s.games << " | " << Percent(s.Share(0))
            << " | " << Percent(s.Share(1)) << " | " << Percent(s.Share(2)) << " | " << Percent(s.Share(3))
            << " | " << Percent(s.TopFive()) << " | " << Mean(s.calls, s.games) << " | "
            << Mean(s.daubs, s.games) << " | " << Mean(s.bingos, s.games) << " |\n";
    }
    return out.str();
}

int RunSimulation(int games, std::optional<int> difficulty, int cards, uint64_t seed,
                  const std::string& dataRoot) {
    // The comma expressions print the message and then yield 2, the exit code for bad input.
    if (games < 1) return std::fprintf(stderr, "simulate: the number of games must be at least 1\n"), 2;
    if (cards < 1 || cards > 4)
        return std::fprintf(stderr, "simulate: --cards must be 1 to 4, not %d\n", cards), 2;
    if (difficulty && (*difficulty < 0 || *difficulty > 5))
        return std::fprintf(stderr, "simulate: --difficulty must be 0 to 5, not %d\n", *difficulty), 2;
    Result<BingoData> data = LoadBingoData(dataRoot.empty() ? DAB_DATA_ROOT : dataRoot);
    if (!data.ok()) return std::fprintf(stderr, "simulate: %s\n", data.error.c_str()), 2;
    std::vector<int> difficulties;
    if (difficulty)
        difficulties.push_back(*difficulty);
    else
        difficulties = {0, 1, 2, 3, 4};
    // The bar covers all difficulties together: with 1000 games at each of five, total is 5000 and
    // the third difficulty starts at 2000.
    const int total = games * static_cast<int>(difficulties.size());
    std::vector<SimulationStats> rows;
    for (size_t k = 0; k < difficulties.size(); ++k) {
        const int before = games * static_cast<int>(k);
        // Limits the redraws to about 200: a total of 5000 draws every 25 games, and a total under
        // 200 draws after each one.
        const int step = std::max(1, total / 200);
        // Each difficulty gets its own seed. With seed 7 the fourth row runs on seed 10, so
        // repeating that row alone takes difficulty 3 with seed 10.
        rows.push_back(SimulateGames(data.value, games, difficulties[k], cards, seed + k, [&](int done) {
            if ((before + done) % step == 0 || before + done == total) DrawProgress(before + done, total);
        }));
    }
    std::fputs(SimulationTable(rows, cards).c_str(), stdout);
    return 0;
}

}  // namespace dab

// The balance simulation: whole games played through the real bingo scene on a private frame
// loop with a virtual clock, by a player who daubs every called number at once and claims each
// bingo as soon as it is possible.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bingo/BingoData.h"

namespace dab {

struct SimulationStats {
    int difficulty = 0;
    int games = 0;
    std::array<int, 4> places{};  // games finished in place 1, 2-3, 4-5, 6 or worse
    long long calls = 0, daubs = 0, bingos = 0;

    double Share(int bucket) const { return games ? 100.0 * places[bucket] / games : 0; }
    double TopFive() const { return Share(0) + Share(1) + Share(2); }
};

// Plays games at one difficulty with cards cards (1 to 4), seeded; progress(done) is told after
// each game. boosters: the setting of that name (the booster button, its gifts and items). The process-wide
// services and player state are replaced while it runs and put back afterwards (the player state to its
// process-start values).
SimulationStats SimulateGames(const BingoData& data, int games, int difficulty, int cards, uint64_t seed,
                              const std::function<void(int done)>& progress = {}, bool boosters = true);

class Brain;
class FrameLoop;

// What a round of daubs did: the cells it daubed and the bingos it claimed.
struct DaubResult {
    int daubed = 0;
    int claimed = 0;
};

// How DaubCalledNumbers plays: whether it claims each bingo as it lights up, and whether it goes on
// daubing a card whose bingo is claimed (a player may; the simulated one does not).
struct DaubRules {
    bool claim = false;
    bool finishedCards = false;
};

// The player who daubs every called number: on each card in play, taps the cells of numbers as a
// player would (a cell daubed already takes no tap), then claims the card's bingo once it lights up
// if the rules say so. The simulation's player, and the headless script's "daub-all".
DaubResult DaubCalledNumbers(FrameLoop& loop, Brain& brain, const std::vector<int>& numbers, DaubRules rules);

// The table of one run: a header and a row per difficulty.
std::string SimulationTable(const std::vector<SimulationStats>& rows, int cards);

// dabbleton --headless --simulate N [--difficulty D] [--cards K] [--seed S]: N games at D, or N
// at each of the five difficulties; prints the table on stdout and a progress bar on stderr.
// Returns the process exit code; bad arguments or data files print an error and give 2.
int RunSimulation(int games, std::optional<int> difficulty, int cards, uint64_t seed,
                  const std::string& dataRoot = "");

}  // namespace dab

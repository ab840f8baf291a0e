// Complete simulated games per second on one core: four cards at Medium, through the real scene
// with its boosters and gifts, the results paid by the result screen's rules, and the clock
// jumping from timer to timer. Prints the figure; the goal is 5,000 games/s.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bingo/BingoData.h"
#include "bingo/Simulation.h"

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::atoi(argv[1]) : 20000;
    auto data = dab::LoadBingoData(DAB_DATA_ROOT);
    if (!data.ok()) {
        std::fprintf(stderr, "bingo_bench: %s\n", data.error.c_str());
        return 2;
    }
    dab::SimulateGames(data.value, 200, 1, 4, 1);  // warm the allocator and caches
    const auto start = std::chrono::steady_clock::now();
    const dab::SimulationStats stats = dab::SimulateGames(data.value, games, 1, 4, 42);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("bingo games with boosters and results (4 cards, Medium): %d games in %.3f s = %.0f games/s (goal 5000)\n",
                stats.games, seconds, stats.games / seconds);
    return stats.games == games ? 0 : 1;
}

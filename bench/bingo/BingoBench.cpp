// Complete simulated games per second on one core, four cards at Medium, through the real scene
// with the clock jumping from timer to timer: first the bare game (caller, cards, opponents), then
// the whole loop with boosters, gifts and items and the results paid by the result screen's rules.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bingo/BingoData.h"
#include "bingo/Simulation.h"

namespace {

// Games per second of one run; false when a game went missing.
bool Measure(const dab::BingoData& data, int games, bool boosters, const char* what, int goal) {
    dab::SimulateGames(data, 200, 1, 4, 1, {}, boosters);  // warm the allocator and caches
    const auto start = std::chrono::steady_clock::now();
    const dab::SimulationStats stats = dab::SimulateGames(data, games, 1, 4, 42, {}, boosters);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s (4 cards, Medium): %d games in %.3f s = %.0f games/s (goal %d)\n", what, stats.games,
                seconds, stats.games / seconds, goal);
    return stats.games == games;
}

}  // namespace

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::atoi(argv[1]) : 20000;
    auto data = dab::LoadBingoData(DAB_DATA_ROOT);
    if (!data.ok()) {
        std::fprintf(stderr, "bingo_bench: %s\n", data.error.c_str());
        return 2;
    }
    const bool bare = Measure(data.value, games, false, "bingo games without boosters", 10000);
    const bool full = Measure(data.value, games, true, "bingo games with boosters and results", 5000);
    return bare && full ? 0 : 1;
}

// The balance simulation plays whole games through the scene and leaves the process as it was.
#include <gtest/gtest.h>

#include "BingoFixture.h"
#include "bingo/Simulation.h"
#include "state/GameConstan.h"

namespace dab::test {
namespace {

// Plays small batches of games with fixed seeds and checks the totals, the restored services and
// static state, the repeatability of a seed and the result 2 for bad arguments.
TEST(Simulation, PlaysWholeGamesAndFillsItsTable) {
    // A copy, so the service pointers can be compared after the run.
    Services before = Platform();
    const SimulationStats stats = SimulateGames(ShippedData(), 40, 1, 2, 3);
    EXPECT_EQ(stats.games, 40);
    // Each game ends in one of four places, so the counts add up to the games.
    EXPECT_EQ(stats.places[0] + stats.places[1] + stats.places[2] + stats.places[3], 40);
    EXPECT_GT(stats.calls, 40 * 10);
    EXPECT_GT(stats.daubs, 0);
    EXPECT_GT(stats.bingos, 0);
    EXPECT_EQ(Platform().prefs, before.prefs);
    EXPECT_EQ(Platform().random, before.random);
    EXPECT_EQ(GameConstan::totalTickets, 0);
    const std::string table = SimulationTable({stats}, 2);
    EXPECT_NE(table.find("| Medium | 40 |"), std::string::npos) << table;
}

TEST(Simulation, TheSameSeedPlaysTheSameGames) {
    const SimulationStats a = SimulateGames(ShippedData(), 20, 3, 2, 11),
                          b = SimulateGames(ShippedData(), 20, 3, 2, 11);
    EXPECT_EQ(a.places, b.places);
    EXPECT_EQ(a.calls, b.calls);
    EXPECT_EQ(a.daubs, b.daubs);
}

TEST(Simulation, BadArgumentsAreRefused) {
    // Each call spoils one argument and leaves the others usable.
    EXPECT_EQ(RunSimulation(0, std::nullopt, 2, 1), 2);
    EXPECT_EQ(RunSimulation(5, std::nullopt, 5, 1), 2);
    EXPECT_EQ(RunSimulation(5, 9, 2, 1), 2);
    EXPECT_EQ(RunSimulation(5, 1, 2, 1, "/nonexistent"), 2);
}

}  // namespace
}  // namespace dab::test

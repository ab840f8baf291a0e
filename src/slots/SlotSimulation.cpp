/*
 * Plays slot machines in a plain loop and prints their payout figures. RunSlotSimulation loads the
 * machines, picks those asked for and sets up the random generator, then calls SimulateSlots for
 * one after another. SimulateSlots reuses a single GameResult for all its spins, so the order of
 * resetting, evaluating and reading its fields decides what is counted.
 */
#include "slots/SlotSimulation.h"

#include <algorithm>
#include <cstdio>

#include "platform/ProcessState.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "slots/SlotGame.h"

namespace dab {
namespace {

// A run that keeps winning more free spins ends here, so a pathological machine cannot hang.
constexpr int64_t kMaxFreeSpinsPerRun = 100'000;
constexpr int kBarWidth = 30;

// Redraws one line in place through the leading \r, on stderr so the table on stdout stays free of
// it. Integer division rounds down: 50 of 200 fills 7 of the 30 cells and shows 25%. done must not
// exceed total, or the count of blanks turns negative.
void DrawBar(const std::string& name, int64_t done, int64_t total) {
    const int filled = static_cast<int>(done * kBarWidth / std::max<int64_t>(total, 1));
    std::fprintf(stderr, "\r%-16.16s [%s%s] %3d%%", name.c_str(), std::string(filled, '#').c_str(),
                 std::string(kBarWidth - filled, ' ').c_str(),
                 static_cast<int>(done * 100 / std::max<int64_t>(total, 1)));
    std::fflush(stderr);
}

}  // namespace

SlotSimulationStats SimulateSlots(const SlotMachine& machine, int64_t paidSpins,
                                  const std::function<void(int64_t)>& progress) {
    SlotGame game(machine);
    GameResult result = GameResult::ForGame(static_cast<int>(machine.Lines.size()), machine.BetTable.front());
    SlotSimulationStats stats;
    stats.totalBet = result.TotalBet;
    // One progress call per hundredth of the run: every 10 spins for 1000, and every spin below
    // 200.
    const int64_t step = std::max<int64_t>(paidSpins / 100, 1);
    for (int64_t i = 0; i < paidSpins; ++i) {
        result.Spin();
        // Cleared for the paid spin but not between its free spins, so the value read after the
        // loop covers the whole round.
        result.GameWin = 0;
        stats.staked += result.TotalBet;
        Deck deck = game.GetDeck();
        game.CheckSpinWin(deck, result);
        // Both counters are read before the free spins, which go through the same result and would
        // replace the paid spin's own values.
        stats.hits += result.SpinWin > 0;
        stats.freeSpinRuns += result.NewFreeSpinCount > 0;
        // InFreeSpin() is asked again before each round, so free spins won during the run lengthen
        // it. They add nothing to staked.
        for (int64_t run = 0; result.InFreeSpin() && run < kMaxFreeSpinsPerRun; ++run) {
            result.Spin();
            deck = game.GetDeck();
            game.CheckSpinWin(deck, result);
            ++stats.freeSpins;
        }
        // Reached with spins left only when the cap ended the loop; since result is reused, they
        // would otherwise leak into the next paid spin.
        if (result.InFreeSpin()) result.FreeSpinCount = result.FreeSpinTotalCount + 1;  // cut the run off
        stats.won += result.GameWin;
        stats.largestWin = std::max(stats.largestWin, result.GameWin);
        if (progress && (i + 1) % step == 0) progress(i + 1);
    }
    stats.paidSpins = paidSpins;
    return stats;
}

// Returns 0 when the table was printed, 1 when loading failed and 2 when no machine has the given
// id or name.
int RunSlotSimulation(int64_t paidSpins, const std::optional<std::string>& machineName, uint64_t seed,
                      const std::string& dataRoot) {
    const SlotMachines all = LoadSlotMachines(dataRoot + "/slots");
    if (!all.ok()) {
        std::fprintf(stderr, "dabbleton: %s\n", all.error.c_str());
        return 1;
    }
    // Points into all.machines, which stays unchanged until the function returns.
    std::vector<const SlotMachine*> chosen;
    for (const auto& m : all.machines)
        if (!machineName || *machineName == m.id || *machineName == m.name) chosen.push_back(&m);
    // Can only be empty when a name was given, as without one every machine is taken and loading
    // rejects an empty folder; hence machineName can be dereferenced.
    if (chosen.empty()) {
        std::string known;
        for (const auto& m : all.machines) known += (known.empty() ? "" : ", ") + m.id;
        std::fprintf(stderr, "dabbleton: no slot machine '%s' (machines: %s)\n", machineName->c_str(),
                     known.c_str());
        return 2;
    }
    // One generator runs on from machine to machine, so a machine's figures for a given seed may
    // depend on which ones ran before it.
    Random random(seed);
    Services services;
    services.random = &random;
    // Declared after random and services, so it is destroyed before the objects it refers to.
    const ProcessState process(services);
    std::printf("%-16s %12s %9s %9s %15s %22s\n", "machine", "paid spins", "RTP", "hit rate",
                "free-spin rate", "largest win");
    for (const SlotMachine* m : chosen) {
        const auto stats =
            SimulateSlots(*m, paidSpins, [&](int64_t done) { DrawBar(m->id, done, paidSpins); });
        // Blanks the bar before the row is printed: 16 for the name, 30 cells and 8 for spaces,
        // brackets and percentage make 54, which is kBarWidth + 24.
        std::fprintf(stderr, "\r%*s\r", kBarWidth + 24, "");
        const double spins = static_cast<double>(std::max<int64_t>(stats.paidSpins, 1));
        std::printf("%-16s %12lld %8.2f%% %8.2f%% %14.3f%% %12.0f (x%.0f bet)\n", m->id.c_str(),
                    static_cast<long long>(stats.paidSpins), 100 * stats.ReturnToPlayer(),
                    100 * stats.hits / spins, 100 * stats.freeSpinRuns / spins, stats.largestWin,
                    stats.largestWin / stats.totalBet);
    }
    return 0;
}

}  // namespace dab

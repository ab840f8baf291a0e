// Slot spins per second on one core: first the engine's evaluation alone (a drawn deck and every
// line evaluated), then the simulation loop of --simulate-slots with its free-spin runs.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/Random.h"
#include "platform/Services.h"
#include "slots/SlotGame.h"
#include "slots/SlotSimulation.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Evaluated spins per second; the checksum keeps the work from being optimised away.
double EvaluatedSpins(const dab::SlotMachine& machine, int spins) {
    dab::SlotGame game(machine);
    dab::GameResult result =
        dab::GameResult::ForGame(static_cast<int>(machine.Lines.size()), machine.BetTable.front());
    double checksum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < spins; ++i) {
        result.Spin();
        dab::Deck deck = game.GetDeck();
        game.CheckSpinWin(deck, result);
        checksum += result.SpinWin;
    }
    const double seconds = Seconds(start);
    if (checksum < 0) std::puts("");
    return spins / seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const int spins = argc > 1 ? std::atoi(argv[1]) : 3'000'000;
    const auto all = dab::LoadSlotMachines(std::string(DAB_DATA_ROOT) + "/slots");
    if (!all.ok()) {
        std::fprintf(stderr, "slots_bench: %s\n", all.error.c_str());
        return 2;
    }
    dab::Random random(7);
    dab::Platform().random = &random;
    bool met = true;
    for (const auto& machine : all.machines) {
        const double evaluated = EvaluatedSpins(machine, spins);
        std::printf("%s: %.0f evaluated spins/s (20 lines, goal 1000000)\n", machine.id.c_str(), evaluated);
        met = met && evaluated >= 1'000'000;
        const auto start = std::chrono::steady_clock::now();
        const auto stats = dab::SimulateSlots(machine, spins);
        const double seconds = Seconds(start);
        std::printf("%s: --simulate-slots %.0f paid spins/s (%.0f with free spins)\n", machine.id.c_str(),
                    stats.paidSpins / seconds, (stats.paidSpins + stats.freeSpins) / seconds);
    }
    return met ? 0 : 1;
}

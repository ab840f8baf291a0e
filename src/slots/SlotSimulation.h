// Paid spins of a machine played headlessly, evaluation only (no reels, no scene), for tuning
// the machines' return to player and for the benchmark.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "slots/SlotMachine.h"

namespace dab {

struct SlotSimulationStats {
    int64_t paidSpins = 0;
    int64_t freeSpins = 0;
    int64_t hits = 0;            // paid spins whose own spin won
    int64_t freeSpinRuns = 0;    // paid spins that won free spins
    double staked = 0, won = 0;  // won includes the free spins a paid spin led to
    double largestWin = 0;       // one paid spin with its free spins
    double totalBet = 0;         // the stake of one paid spin

    double ReturnToPlayer() const { return staked > 0 ? won / staked : 0; }
};

// Plays paidSpins spins of machine with all lines and the first bet step, each followed by the
// free spins it wins. progress is called now and then with the spins done so far.
// REQUIRES: Platform().random is set.
SlotSimulationStats SimulateSlots(const SlotMachine& machine, int64_t paidSpins,
                                  const std::function<void(int64_t)>& progress = {});

// The --simulate-slots command: every machine under dataRoot/slots (or only the one whose id or
// name is machineName), a table on stdout and a progress bar on stderr. Returns the exit code.
int RunSlotSimulation(int64_t paidSpins, const std::optional<std::string>& machineName, uint64_t seed,
                      const std::string& dataRoot);

}  // namespace dab

// The slot tests' world: an in-memory store, a seeded platform generator and a machine built in
// code from named symbols, so a case can lay out a deck by letters.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "TestProcess.h"
#include "platform/MemoryPrefs.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "slots/SlotGame.h"

namespace dab::test {

// Symbols of the test machine by letter: A and B pay, X is a filler that never pays, W wild,
// 2 and 3 the multiplying wilds, S scatter, O bonus, F full-column wild.
SlotMachine TestMachine();
// A deck from five reels written top row first, as the screen shows them: {"AXS", ...}.
Deck DeckOf(const SlotMachine& machine, const std::array<std::string, kSlotReels>& reelsTopFirst);

class SlotTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    void SetCoins(int coins);
    int Coins() const;

    MemoryPrefs prefs;
    Random random{2026};
    TestProcess process;
};

}  // namespace dab::test

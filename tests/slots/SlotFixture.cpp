/*
 * Builds a small slot machine in code and turns reels written as letters into a deck, whose
 * entries are positions in that machine's symbol list.
 */
#include "SlotFixture.h"

#include "state/GameConstan.h"

namespace dab::test {

SlotMachine TestMachine() {
    SlotMachine m;
    m.id = "test";
    m.name = "Test";
    const auto add = [&m](const char* name, SymbolType type, std::array<int, kSlotReels> reward) {
        Symbol s;
        s.name = name;
        s.prfab = std::string("emoji:") + name;
        s.type = type;
        s.frequency.fill(1);
        s.reward = reward;
        m.Symbols.push_back(s);
    };
    add("A", SymbolType::Normal, {0, 0, 5, 10, 20});
    add("B", SymbolType::Normal, {0, 2, 3, 4, 8});
    add("X", SymbolType::Normal, {});
    add("W", SymbolType::Wild, {});
    add("2", SymbolType::Wild2X, {});
    add("3", SymbolType::Wild3X, {});
    add("S", SymbolType::Scatter, {0, 0, 10, 15, 20});
    add("O", SymbolType::Bonus, {});
    add("F", SymbolType::WildFC, {});
    m.Lines = {Line{{1, 1, 1, 1, 1}, {}}, Line{{2, 2, 2, 2, 2}, {}}, Line{{0, 0, 0, 0, 0}, {}}};
    m.LineMin = 1;
    m.BetTable = {1, 2, 5};
    return m;
}

Deck DeckOf(const SlotMachine& machine, const std::array<std::string, kSlotReels>& reelsTopFirst) {
    Deck d{};
    for (int r = 0; r < kSlotReels; ++r)
        for (int row = 0; row < kSlotRows; ++row) {
            // Row 0 is the bottom of the screen, so "AXS" puts S in row 0 and A in row 2.
            const char letter = reelsTopFirst[r][kSlotRows - 1 - row];
            // The letter must name a symbol of the machine: the search stops only on a match.
            int id = 0;
            while (machine.Symbols[id].name[0] != letter) ++id;
            d[row + r * kSlotRows] = id;
        }
    return d;
}

void SlotTest::SetUp() { process.Start(prefs, random); }

void SlotTest::TearDown() { process.Stop(); }

// Adds the difference: a balance of 30 and a target of 100 give AddCoin(70).
void SlotTest::SetCoins(int coins) { GameConstan::AddCoin(coins - GameConstan::GetCoin()); }
int SlotTest::Coins() const { return GameConstan::GetCoin(); }

}  // namespace dab::test

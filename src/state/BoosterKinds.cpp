/*
 * Answers questions about a booster kind from its item code: its icon, its name key, how many the
 * player owns, which sound it plays and how it acts on a card. Icons, names and counters sit in
 * tables indexed directly by code. Owned counts are not held here: OwnedBoosters and UseBooster
 * look up a pair of GameConstan functions through CounterOf and call them, so the preferences
 * store stays the one source of the numbers.
 */
#include "state/BoosterKinds.h"

#include "state/GameConstan.h"

namespace dab {

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::array<std::string, item::kHighestBooster + 1>& BoosterIcons() {
    static const std::array<std::string, item::kHighestBooster + 1> icons{
        "",           "emoji:🎁", "emoji:🌟", "emoji:💰", "emoji:👛", "emoji:☝️", "emoji:✌️",
        "emoji:🤟", "emoji:⚡"};
    return icons;
}

std::string BoosterNameKey(int code) {
    static const std::array<const char*, item::kHighestBooster + 1> names{"",
                                                                          "UI.Booster.Treasure",
                                                                          "UI.Booster.DoubleXP",
                                                                          "UI.Booster.DoubleCoins",
                                                                          "UI.Booster.CoinBag",
                                                                          "UI.Booster.SingleDaub",
                                                                          "UI.Booster.DoubleDaub",
                                                                          "UI.Booster.TripleDaub",
                                                                          "UI.Booster.InstantWin"};
    // The range test comes before the cast; a negative code turned into size_t would index far
    // past the table.
    return code >= 0 && code <= item::kHighestBooster ? names[static_cast<size_t>(code)] : "";
}

namespace {

// The player-state counter of each owned kind, by item code; the coin bag (and code 0) has none.
struct KindCounter {
    int (*get)();
    void (*add)(int);
};
// Position is the item code, so a new kind needs its row at exactly that index. The null rows keep
// later kinds aligned.
constexpr std::array<KindCounter, item::kHighestBooster + 1> kCounters = {{
    {nullptr, nullptr},
    {&GameConstan::GetBoosterTreasure, &GameConstan::AddBoosterTreasure},
    {&GameConstan::GetBoosterDoubleXP, &GameConstan::AddBoosterDoubleXP},
    {&GameConstan::GetBoosterDoubleCoins, &GameConstan::AddBoosterDoubleCoins},
    {nullptr, nullptr},
    {&GameConstan::GetBoosterSingleDaub, &GameConstan::AddBoosterSingleDaub},
    {&GameConstan::GetBoosterDoubleDaub, &GameConstan::AddBoosterDoubleDaub},
    {&GameConstan::GetBoosterTripleDaub, &GameConstan::AddBoosterTripleDaub},
    {&GameConstan::GetBoosterInstantWin, &GameConstan::AddBoosterInstantWin},
}};

const KindCounter* CounterOf(int code) {
    if (code < 0 || code > item::kHighestBooster || !kCounters[static_cast<size_t>(code)].get) return nullptr;
    return &kCounters[static_cast<size_t>(code)];
}

}  // namespace

int OwnedBoosters(int code) {
    const KindCounter* counter = CounterOf(code);
    return counter ? counter->get() : 0;
}

void UseBooster(int code) {
    // Goes through the Add function, so the count stops at 0 and the redraw and upload happen too.
    if (const KindCounter* counter = CounterOf(code)) counter->add(-1);
}

int FiringSoundVariant(int code) {
    switch (code) {
        case item::kTreasure:
        case item::kDoubleXp:
        case item::kDoubleCoins:
            return 1;
        case item::kSingleDaub:
        case item::kDoubleDaub:
            return 2;
        case item::kTripleDaub:
        case item::kInstantWin:
            return 3;
        default:
            return 0;
    }
}

int ForcedDaubs(int code) {
    // For kDoubleDaub this is 6 - 5 + 1 = 2. It relies on the three daub codes being consecutive.
    return code >= item::kSingleDaub && code <= item::kTripleDaub ? code - item::kSingleDaub + 1 : 0;
}

bool PlacedAsItem(int code) {
    return (code >= item::kTreasure && code <= item::kCoinBag) || code == item::kInstantWin;
}

}  // namespace dab

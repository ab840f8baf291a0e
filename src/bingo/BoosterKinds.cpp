/*
 * Answers what the board asks about a booster code: its icon, the player's count, the variant of
 * its firing sound, the daubs it forces and whether it is placed as an item. The functions keep no
 * counts of their own; those live in GameConstan. A code that a function does not handle gets 0,
 * false or no change, while BoosterIcons leaves the indexing to its caller.
 */
#include "bingo/BoosterKinds.h"

#include "state/GameConstan.h"

namespace dab {

// Callers index the array by code, so its entries must stay in code order, with entry 0 blank. It
// is built once, on the first call.
const std::array<std::string, item::kHighestBooster + 1>& BoosterIcons() {
    static const std::array<std::string, item::kHighestBooster + 1> icons{
        "",           "emoji:🎁", "emoji:⚡", "emoji:💰", "emoji:👛", "emoji:☝️", "emoji:✌️",
        "emoji:🤟", "emoji:🏆"};
    return icons;
}

int OwnedBoosters(int code) {
    switch (code) {
        case item::kTreasure:
            return GameConstan::GetBoosterTreasure();
        case item::kDoubleXp:
            return GameConstan::GetBoosterDoubleXP();
        case item::kDoubleCoins:
            return GameConstan::GetBoosterDoubleCoins();
        case item::kSingleDaub:
            return GameConstan::GetBoosterSingleDaub();
        case item::kDoubleDaub:
            return GameConstan::GetBoosterDoubleDaub();
        case item::kTripleDaub:
            return GameConstan::GetBoosterTripleDaub();
        case item::kInstantWin:
            return GameConstan::GetBoosterInstantWin();
        default:
            return 0;
    }
}

// The counterpart of OwnedBoosters: a kind needs a case in both, or its count would show and never
// go down.
void UseBooster(int code) {
    switch (code) {
        case item::kTreasure:
            GameConstan::AddBoosterTreasure(-1);
            break;
        case item::kDoubleXp:
            GameConstan::AddBoosterDoubleXP(-1);
            break;
        case item::kDoubleCoins:
            GameConstan::AddBoosterDoubleCoins(-1);
            break;
        case item::kSingleDaub:
            GameConstan::AddBoosterSingleDaub(-1);
            break;
        case item::kDoubleDaub:
            GameConstan::AddBoosterDoubleDaub(-1);
            break;
        case item::kTripleDaub:
            GameConstan::AddBoosterTripleDaub(-1);
            break;
        case item::kInstantWin:
            GameConstan::AddBoosterInstantWin(-1);
            break;
        default:
            break;
    }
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

// The daub codes must stay consecutive: kDoubleDaub, one above kSingleDaub, gives 1 + 1 = 2.
int ForcedDaubs(int code) {
    return code >= item::kSingleDaub && code <= item::kTripleDaub ? code - item::kSingleDaub + 1 : 0;
}

// The range takes in kCoinBag, for which OwnedBoosters has no count.
bool PlacedAsItem(int code) {
    return (code >= item::kTreasure && code <= item::kCoinBag) || code == item::kInstantWin;
}

}  // namespace dab

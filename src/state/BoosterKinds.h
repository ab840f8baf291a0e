// The item codes of card cells, which are also the booster kinds, and what the player state
// holds of each kind.
#pragma once

#include <array>
#include <string>

namespace dab {

namespace item {
inline constexpr int kNone = 0;
inline constexpr int kTreasure = 1;
inline constexpr int kDoubleXp = 2;
inline constexpr int kDoubleCoins = 3;
inline constexpr int kCoinBag = 4;  // always available, owned by nobody
inline constexpr int kSingleDaub = 5;
inline constexpr int kDoubleDaub = 6;
inline constexpr int kTripleDaub = 7;
inline constexpr int kInstantWin = 8;
inline constexpr int kEvent = 101;  // the seasonal-event item, never a booster
inline constexpr int kHighestBooster = kInstantWin;
}  // namespace item

// Icons by item code 0 to 8; 0 has none. Every screen that shows a kind takes its picture here.
const std::array<std::string, item::kHighestBooster + 1>& BoosterIcons();
// The text key of each kind's name by item code ("UI.Booster.DoubleXP"); empty for 0 and
// unknown codes.
std::string BoosterNameKey(int code);
// The kinds a player owns and counts, in the order every inventory shows them.
inline constexpr std::array<int, 7> kOwnedKinds{item::kTreasure,   item::kDoubleXp,   item::kDoubleCoins,
                                                item::kSingleDaub, item::kDoubleDaub, item::kTripleDaub,
                                                item::kInstantWin};

// Boosters of the kind the player owns; the coin bag and unknown codes own none.
int OwnedBoosters(int code);
// One booster of the kind used up; the coin bag and unknown codes use nothing.
void UseBooster(int code);
// The Sound_Booster variant played when the kind fires; 0 for none.
int FiringSoundVariant(int code);
// Cells a daub booster daubs at once: 1 to 3 for codes 5 to 7, else 0.
int ForcedDaubs(int code);
// Kinds that leave an item on a free cell: 1 to 4 and 8.
bool PlacedAsItem(int code);

}  // namespace dab

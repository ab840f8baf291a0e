// The colours the main screens share, so every screen of the game reads as one design.
#pragma once

#include "platform/Element.h"

namespace dab::theme {

inline constexpr Color kBackdrop{38, 22, 84, 255};
inline constexpr Color kBarFill{22, 12, 52, 235};
inline constexpr Color kPanel{64, 40, 130, 255};
inline constexpr Color kPlate{14, 8, 36, 200};
inline constexpr Color kTrack{14, 8, 36, 255};
inline constexpr Color kXpGreen{88, 214, 104, 255};
inline constexpr Color kGold{255, 204, 64, 255};
inline constexpr Color kInk{40, 24, 8, 255};
inline constexpr Color kMuted{200, 190, 230, 255};
inline constexpr Color kWhite{255, 255, 255, 255};

}  // namespace dab::theme

// The avatar, border and daub pictures that avatarId, avatarBorderId and daubId index. The
// profile, the top bar and the game's ranking rows (for players and computer opponents) share them.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace dab {

struct ListOfAvatars {
    static constexpr std::array<std::string_view, 30> possibleAvatars = {
        "emoji:🐻",    "emoji:🦊", "emoji:🐼",    "emoji:🐨",    "emoji:🐯",    "emoji:🦁",
        "emoji:🐸",    "emoji:🐵",    "emoji:🐰",    "emoji:🐱",    "emoji:🐶",    "emoji:🐷",
        "emoji:🐮",    "emoji:🐔",    "emoji:🐧",    "emoji:🦉", "emoji:🦄", "emoji:🐲",
        "emoji:🐙",    "emoji:🦋", "emoji:🐢",    "emoji:🦔", "emoji:🦝", "emoji:🐹",
        "emoji:🦩", "emoji:🐳",    "emoji:🦜", "emoji:🐺",    "emoji:🦦", "emoji:🦥"};

    // Borders are ring colours drawn around the avatar, as RGB.
    struct Border {
        unsigned char r, g, b;
    };
    static constexpr std::array<Border, 12> possibleBorders = {{{255, 215, 64},
                                                                {192, 192, 200},
                                                                {205, 127, 50},
                                                                {80, 200, 255},
                                                                {255, 96, 160},
                                                                {120, 230, 120},
                                                                {180, 120, 255},
                                                                {255, 140, 40},
                                                                {255, 255, 255},
                                                                {40, 40, 48},
                                                                {255, 70, 70},
                                                                {64, 224, 208}}};

    // Daub styles 0 to 11; 0 is free.
    static constexpr std::array<std::string_view, 12> possibleDaubs = {
        "emoji:🔴", "emoji:⭐", "emoji:💖", "emoji:🍀", "emoji:💎", "emoji:🌸",
        "emoji:🔥", "emoji:🍭", "emoji:🌙", "emoji:🍩", "emoji:⚡", "emoji:👑"};

    // Stored ids come from disk and the cloud unchecked: one outside its list reads as 0.
    static int AvatarIndex(int id) { return InList(id, possibleAvatars.size()); }
    static int BorderIndex(int id) { return InList(id, possibleBorders.size()); }
    static int DaubIndex(int id) { return InList(id, possibleDaubs.size()); }

  private:
    static int InList(int id, size_t size) { return id >= 0 && static_cast<size_t>(id) < size ? id : 0; }
};

}  // namespace dab

// The per-location record and the location table of a scene, as read from data/.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dab {

enum class Difficulty { Easy = 0, Medium = 1, Hard = 2, VeryHard = 3, Random = 4 };

// "Easy", "Medium", "Hard", "VeryHard", "Random".
std::string_view DifficultyName(Difficulty difficulty);
std::optional<Difficulty> DifficultyFromName(std::string_view name);

inline constexpr int kDifficultySteps = 7;  // difficulty steps 0 to 6
inline constexpr int kMaxCards = 4;
inline constexpr int kMaxStars = 3;

struct Datas {
    // Entry n is the gem price of a game with n cards (n = 1 to 4); entry 0 is unused and 0.
    std::array<int, kMaxCards + 1> priceTickets{};
    std::string title;  // localisation key of the location's name
    int unlockLvl = 1;  // player level needed before the location can unlock
    // Entry s is the reward shown for reaching star s (s = 1 to 3); entry 0 is unused and 0.
    std::array<int, kMaxStars + 1> coinRewardsPerStar{};
    std::array<int, kMaxStars + 1> gemRewardsPerStar{};
    std::array<Difficulty, kDifficultySteps> difficulty{};  // by difficulty step
    int skinId = 0;
    std::vector<std::string> collectiblesImgs;  // asset ids, "emoji:🐚"; never empty
};

struct DataBase {
    std::vector<Datas> datas;
};

}  // namespace dab

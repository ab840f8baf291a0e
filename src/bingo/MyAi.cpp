#include "bingo/MyAi.h"

#include <algorithm>
#include <array>

#include "platform/Random.h"
#include "platform/Services.h"
#include "state/GameConstan.h"
#include "state/ListOfAvatars.h"

namespace dab {
namespace {

struct DrawRange {
    int from, to;  // draw(from, to): from included, to excluded
};

// Per difficulty: the cumulative tier bounds, drawn in this order, and the tier each bound fills.
struct TierRow {
    std::vector<DrawRange> bounds;
    std::vector<int> tiers;
};

const std::array<TierRow, 5> kTierRows{{
    {{{10, 20}, {3, 8}, {1, 2}}, {0, 1, 2}},                      // Easy
    {{{5, 10}, {5, 10}, {3, 8}, {1, 4}}, {0, 1, 2, 3}},           // Medium
    {{{3, 5}, {3, 5}, {5, 11}, {5, 11}}, {0, 1, 2, 3}},           // Hard
    {{{3, 5}, {3, 5}, {5, 11}, {5, 11}}, {1, 2, 3, 4}},           // VeryHard
    {{{3, 8}, {3, 8}, {3, 7}, {2, 6}, {1, 5}}, {0, 1, 2, 3, 4}},  // Random
}};

Random& Rng() { return *Platform().random; }

}  // namespace

void MyAi::GenerateRandomBots(int gameDifficulty) {
    GenerateBotsDifficulties(gameDifficulty);
    GenerateBingoNumbers();
    GenerateBotsNames();
    GenerateBotsAvatars();
}

void MyAi::GenerateBotsDifficulties(int gameDifficulty) {
    generatedBotsDifs.clear();
    if (gameDifficulty < 0 || gameDifficulty >= static_cast<int>(kTierRows.size())) return;
    const TierRow& row = kTierRows[gameDifficulty];
    std::vector<int> bounds;
    for (const DrawRange& r : row.bounds) bounds.push_back(Rng().Draw(r.from, r.to));
    // The bounds are cumulative: tier k brings the opponents from the previous bound up to its
    // own; a bound at or below the previous one brings none.
    for (size_t k = 0; k < bounds.size(); ++k) {
        const int count = k == 0 ? bounds[0] : std::max(0, bounds[k] - bounds[k - 1]);
        generatedBotsDifs.insert(generatedBotsDifs.end(), count, row.tiers[k]);
    }
}

void MyAi::GenerateBingoNumbers() {
    generatedBotsBingosNrs.clear();
    for (int tier : generatedBotsDifs) {
        const Bots& t = data_.bots.at(tier);
        // Without boosters the opponents are slower, so the player keeps a fair chance.
        generatedBotsBingosNrs.push_back(GameConstan::boostersOn
                                             ? Rng().Draw(t.minTries, t.maxTries)
                                             : Rng().Draw(t.minTries + 4, t.maxTries + 6));
    }
}

void MyAi::GenerateBotsNames() {
    generatedBotsNames.clear();
    const int names = static_cast<int>(data_.possibleNames.size());
    const int additions = static_cast<int>(data_.possibleNamesAdditions.size());
    static constexpr std::array<const char*, 3> kSeparators{"_", "-", ""};
    for (size_t k = 0; k < generatedBotsDifs.size(); ++k) {
        const int i = Rng().Draw(0, names);
        const int s = Rng().Draw(0, 3);
        const int j = Rng().Draw(0, additions);
        generatedBotsNames.push_back(data_.possibleNames.at(i) + kSeparators[s] +
                                     data_.possibleNamesAdditions.at(j));
    }
}

void MyAi::GenerateBotsAvatars() {
    generatedBotsAvatars.clear();
    generatedBotsAvatarsBorders.clear();
    for (size_t k = 0; k < generatedBotsDifs.size(); ++k) {
        generatedBotsAvatars.push_back(
            Rng().Draw(0, static_cast<int>(ListOfAvatars::possibleAvatars.size())));
        generatedBotsAvatarsBorders.push_back(
            Rng().Draw(0, static_cast<int>(ListOfAvatars::possibleBorders.size())));
    }
}

}  // namespace dab

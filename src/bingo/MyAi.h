// The computer opponents of one game: how many there are, their skill tiers, the call on which
// each takes its bingo, and the name, avatar and border each shows in the ranking.
#pragma once

#include <string>
#include <vector>

namespace dab {

// One skill tier: an opponent of it takes its bingo on a caller tick drawn from
// minTries (included) to maxTries (excluded).
struct Bots {
    int minTries = 0;
    int maxTries = 0;
};

// The board data the opponents are made from (data/bots.json).
struct BotsData {
    std::vector<Bots> bots;                  // tiers 0 to 4
    std::vector<std::string> possibleNames;  // given names
    std::vector<std::string>
        possibleNamesAdditions;  // suffixes: digits, years, ordinals, families, countries
};

class MyAi {
  public:
    explicit MyAi(const BotsData& data) : data_(data) {}

    // Draws this game's opponents for a difficulty (0 Easy to 4 Random; 5 and above: none).
    void GenerateRandomBots(int gameDifficulty);

    void GenerateBotsDifficulties(int gameDifficulty);
    void GenerateBingoNumbers();
    void GenerateBotsNames();
    void GenerateBotsAvatars();

    int Count() const { return static_cast<int>(generatedBotsDifs.size()); }
    const BotsData& Data() const { return data_; }

    std::vector<int> generatedBotsDifs;       // tier per opponent, in generation order
    std::vector<int> generatedBotsBingosNrs;  // caller tick of each opponent's bingo
    std::vector<std::string> generatedBotsNames;
    std::vector<int> generatedBotsAvatars;
    std::vector<int> generatedBotsAvatarsBorders;

  private:
    const BotsData& data_;
};

}  // namespace dab

// The achievements' progress, process-wide: loaded from the store, fed by the player state
// wherever it changes (any scene, or none), stored at once, and claimed once each. The window
// that lists them belongs to its scene and only reads and claims through this.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace dab {

enum class RewardType { None = 0, Gold = 1, Gem = 2 };

// What feeds an achievement: the sum of the bingos, coins or cards added, or (stars) the star
// count a location has reached.
enum class AchievementFeed { Bingos, Coins, Cards, Stars };

struct AchievementData {
    std::string id;  // decimal text of a number below 50
    std::string titleLocalized;
    std::string descriptionLocalized;
    float value = 0;
    float finishedAtValue = 1;  // above 0
    bool finished = false;
    bool claimed = false;
    RewardType rewardType = RewardType::None;
    int rewardInt = 0;
    RewardType rewardType2 = RewardType::None;
    int rewardInt2 = 0;
    AchievementFeed feed = AchievementFeed::Bingos;
};

// The definitions of data/achievements.json; the error names the file, entry and field.
Result<std::vector<AchievementData>> LoadAchievementData(const std::filesystem::path& file);

class Achievements {
  public:
    static constexpr int kMaxAchievements = 44;  // the window's rows
    static constexpr int kIdLimit = 50;          // the cloud copy covers ids "0" to "49"
    static constexpr int kNone = 999;            // FindAchievement's "no such id"

    // The process-wide tracker while a game session runs; null otherwise (feeds are then dropped).
    static Achievements* instance;

    explicit Achievements(std::vector<AchievementData> definitions);

    std::vector<AchievementData> achievementData;
    std::vector<std::string> achievementsUnlocked;  // ids found finished
    // Called after progress or a claim changed something; the open window redraws.
    std::function<void()> changed;

    // Reads every achievement's progress and claim from the store; sets flags, never clears them.
    void Load();
    // Adds value to the achievement with this id (a star feed raises it to value); an unknown,
    // finished or claimed achievement is left alone.
    void AchievementsUpdate(const std::string& achievName, float value);
    int FindAchievement(const std::string& achievName) const;  // kNone when there is none

    enum class Claim { Paid, NotFinished, AlreadyClaimed, NoSuchAchievement };
    // Pays achievement i's rewards once, only when its target is reached and it is unclaimed.
    Claim ClaimAchievmentReward(int index);
    // The first finished, unclaimed achievement; -1 when there is none.
    int FirstClaimable() const;
    bool CheckNotif() const { return FirstClaimable() >= 0; }
    // Forgets every achievement's progress and claim, in memory and in the store.
    void ClearAchievs();

    static std::string ProgressKey(const std::string& id) { return "_Achievement_" + id; }
    static std::string ClaimedKey(const std::string& id) { return "_AchievementClaimed_" + id; }

  private:
    void MarkFinished(AchievementData& a);
    void Changed() const;
};

}  // namespace dab

// The achievements: the data file's checks, the feeds, one payment per claim, and progress that
// counts whatever scene is running.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "TempDir.h"
#include "TestProcess.h"
#include "platform/MemoryPrefs.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "progression/Achievements.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

namespace fs = std::filesystem;

// Checks the loader of the achievement list and the tracker that counts, finishes and pays
// achievements. Loader cases start from one valid entry, spoil a field of it, write it to a
// temporary file and look for the expected words in the error. Tracker cases call GameConstan,
// whose hook passes an id and a value to the tracker, which keeps progress under "_Achievement_"
// plus the id in an in-memory store. Claims are made by position in the list, not by id, and leave
// their own key in the store. Progress put straight into the store counts after Load.
std::string Entry(const std::string& fields) {
    return R"({"id": 1, "feed": "bingos", "title": "T", "description": "D", "target": 10, )"
           R"("rewardType": "Gem", "reward": 5, "rewardType2": "Gold", "reward2": 100)" +
           (fields.empty() ? "" : ", " + fields) + "}";
}

class AchievementDataTest : public ::testing::Test {
  protected:
    Result<std::vector<AchievementData>> Load(const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the loader opens the file.
        std::ofstream(dir_ / "achievements.json") << text;
        return LoadAchievementData(dir_ / "achievements.json");
    }
    test::TempDir dir_{"achievements"};
};

TEST_F(AchievementDataTest, TheShippedListLoadsWhole) {
    auto loaded = LoadAchievementData(fs::path(DAB_DATA_ROOT) / "achievements.json");
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    // The refusal of an empty list, tested below, names the same 44 as its upper bound.
    EXPECT_EQ(loaded.value.size(), 44u);
}

TEST_F(AchievementDataTest, EachBadEntryIsRefusedNamingItsField) {
    // Later members of a JSON object replace earlier ones, so each case overrides one field.
    const struct {
        // The error is a fragment to be found in the message, so a case can leave out a part such
        // as the upper bound of the target.
        std::string text, error;
    } cases[] = {
        {"[" + Entry(R"("target": 0)") + "]", "entry 0: field \"target\": expected 1 to"},
        {"[" + Entry(R"("target": 2.5)") + "]", "field \"target\": expected a whole number"},
        {"[" + Entry(R"("id": 50)") + "]", "field \"id\": expected 0 to 49"},
        {"[" + Entry(R"("id": 19, "feed": "cards")") + "]", "field \"id\": 19 is not fed by cards"},
        {"[" + Entry(R"("id": 8)") + "]", "field \"id\": 8 is not fed by bingos"},
        {"[" + Entry(R"("rewardType": "Diamonds")") + "]", "expected one of None, Gold, Gem"},
        {"[" + Entry(R"("feed": "hugs")") + "]", "field \"feed\": expected one of bingos"},
        {"[" + Entry(R"("id": 21, "feed": "stars", "target": 4)") + "]", "at most 3 stars"},
        {"[" + Entry("") + ", " + Entry("") + "]", "entry 1: field \"id\": 1 is used twice"},
        {"[" + Entry(R"("title": "")") + "]", "field \"title\": expected a non-empty string"},
        {"[]", "expected 1 to 44 achievements, found 0"},
        {"{}", "expected a list of achievements"},
    };
    for (const auto& c : cases) {
        auto loaded = Load(c.text);
        // An accepted entry ends the test here, as there would be no error text to compare.
        ASSERT_FALSE(loaded.ok()) << c.text;
        EXPECT_NE(loaded.error.find(c.error), std::string::npos) << loaded.error << "\nwanted: " << c.error;
    }
}

// The player state over an in-memory store, with a tracker of a few achievements.
class AchievementsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The store has to be in place before Load, which reads the player's progress from it.
        process.Start(prefs, random);
        tracker.Load();
        Achievements::instance = &tracker;
        // The hook captures nothing and looks up the instance on each call, so it follows
        // whichever tracker is set at that moment.
        GameConstan::hooks.achievementsTracker = [](const std::string& id, float v) {
            Achievements::instance->AchievementsUpdate(id, v);
        };
    }
    void TearDown() override { process.Stop(); }

    // The second reward defaults to none, so one-reward achievements can leave out the last two
    // arguments.
    static AchievementData Make(std::string id, AchievementFeed feed, float target, RewardType t1, int r1,
                                RewardType t2 = RewardType::None, int r2 = 0) {
        AchievementData a;
        a.id = std::move(id);
        a.feed = feed;
        a.finishedAtValue = target;
        a.rewardType = t1;
        a.rewardInt = r1;
        a.rewardType2 = t2;
        a.rewardInt2 = r2;
        return a;
    }

    MemoryPrefs prefs;
    Random random{3};
    test::TestProcess process;
    // Tests address these by index: 0 is id 1, 1 is id 8, 2 is id 13, 3 is id 23 and 4 is id 24.
    // Inserting one in the middle shifts the indexes used below.
    Achievements tracker{{
        Make("1", AchievementFeed::Bingos, 10, RewardType::Gem, 5, RewardType::Gold, 100),
        Make("8", AchievementFeed::Coins, 150, RewardType::Gem, 1),
        Make("13", AchievementFeed::Cards, 3, RewardType::Gold, 50),
        Make("23", AchievementFeed::Stars, 1, RewardType::Gold, 10),
        Make("24", AchievementFeed::Stars, 3, RewardType::Gem, 2),
    }};
};

TEST_F(AchievementsTest, AFeedPastTheTargetIsStoredWholeAndFinishesTheAchievement) {
    // 8 stored and 5 more make 13, which is kept as it is and not cut to the target of 10.
    prefs.SetFloat("_Achievement_1", 8);
    tracker.Load();
    GameConstan::AddTotalBingos(5);
    EXPECT_FLOAT_EQ(prefs.GetFloat("_Achievement_1"), 13);
    EXPECT_TRUE(tracker.achievementData[0].finished);
    EXPECT_EQ(tracker.FirstClaimable(), 0);
    // A later feed changes nothing once the target is reached.
    GameConstan::AddTotalBingos(5);
    EXPECT_FLOAT_EQ(prefs.GetFloat("_Achievement_1"), 13);
}

TEST_F(AchievementsTest, AClaimPaysOnceAndOnlyWhenTheTargetIsReached) {
    // Balances are compared with these starting values, so the test does not depend on what a new
    // player owns.
    const int gems = GameConstan::GetGem(), coins = GameConstan::GetCoin();
    GameConstan::AddTotalBingos(9);
    EXPECT_EQ(tracker.ClaimAchievmentReward(0), Achievements::Claim::NotFinished);
    EXPECT_FALSE(tracker.achievementData[0].claimed);
    // A refused claim must leave no trace in the store, or the achievement would load as claimed
    // later.
    EXPECT_FALSE(prefs.HasKey("_AchievementClaimed_1"));
    EXPECT_EQ(GameConstan::GetGem(), gems);

    GameConstan::AddTotalBingos(1);
    EXPECT_EQ(tracker.ClaimAchievmentReward(0), Achievements::Claim::Paid);
    EXPECT_EQ(GameConstan::GetGem(), gems + 5);
    EXPECT_EQ(GameConstan::GetCoin(), coins + 100);
    EXPECT_EQ(prefs.GetInt("_AchievementClaimed_1"), 1);
    EXPECT_EQ(prefs.GetInt("AchieveNr"), 1);

    EXPECT_EQ(tracker.ClaimAchievmentReward(0), Achievements::Claim::AlreadyClaimed);
    EXPECT_EQ(GameConstan::GetGem(), gems + 5);
    EXPECT_EQ(GameConstan::GetCoin(), coins + 100);
    // The list has five entries, so index 7 lies past its end.
    EXPECT_EQ(tracker.ClaimAchievmentReward(7), Achievements::Claim::NoSuchAchievement);
    // The coin reward fed the coin achievement, as any coins do.
    EXPECT_FLOAT_EQ(prefs.GetFloat("_Achievement_8"), 100);
}

TEST_F(AchievementsTest, EachSourceFeedsItsOwnAchievements) {
    // Had the spending counted, the 60 coins that follow would leave -40 instead of 60.
    GameConstan::AddCoin(-100);  // spending feeds nothing
    GameConstan::AddCoin(60);
    GameConstan::AddTotalTickets(2);
    // A feed of zero does not even create the key, as the check for id 1 below shows.
    GameConstan::AddTotalBingos(0);
    EXPECT_FLOAT_EQ(prefs.GetFloat("_Achievement_8"), 60);
    EXPECT_FLOAT_EQ(prefs.GetFloat("_Achievement_13"), 2);
    EXPECT_FALSE(prefs.HasKey("_Achievement_1"));
    // Location 2's stars feed 23 and 24 with the star count reached, not a sum of counts.
    GameConstan::UnlockStars(2, 1);
    GameConstan::UnlockStars(2, 2);
    // A sum of the counts 1 and 2 would be 3 and would finish this achievement one star early.
    EXPECT_FLOAT_EQ(prefs.GetFloat("_Achievement_24"), 2);
    EXPECT_TRUE(tracker.achievementData[3].finished);
    GameConstan::UnlockStars(2, 3);
    EXPECT_FLOAT_EQ(prefs.GetFloat("_Achievement_24"), 3);
    EXPECT_TRUE(tracker.achievementData[4].finished);
    // Feeds of ids no achievement has are ignored.
    GameConstan::AchievementsUpdate("49", 1);
    EXPECT_FALSE(prefs.HasKey("_Achievement_49"));
}

TEST_F(AchievementsTest, LoadReadsTheStoreAndTheSignAnswersTheFirstClaimable) {
    EXPECT_FALSE(tracker.CheckNotif());
    prefs.SetFloat("_Achievement_13", 3);
    prefs.SetFloat("_Achievement_1", 10);
    prefs.SetInt("_AchievementClaimed_1", 1);
    tracker.Load();
    EXPECT_TRUE(tracker.achievementData[0].claimed);
    // Index 0 is finished but already claimed, so the first one to claim is id 13 at index 2, with
    // 3 of 3.
    EXPECT_EQ(tracker.FirstClaimable(), 2);
    // Finished achievements are listed here whether claimed or not.
    EXPECT_EQ(tracker.achievementsUnlocked, (std::vector<std::string>{"1", "13"}));
    tracker.ClearAchievs();
    EXPECT_FALSE(tracker.CheckNotif());
    EXPECT_FALSE(prefs.HasKey("_Achievement_13"));
    EXPECT_FALSE(prefs.HasKey("_AchievementClaimed_1"));
}

TEST_F(AchievementsTest, WithNoTrackerTheFeedsAreDroppedWithoutHarm) {
    // The instance and the hook are cleared together, because the hook from SetUp calls through
    // the instance without checking it for null.
    Achievements::instance = nullptr;
    GameConstan::hooks.achievementsTracker = nullptr;
    GameConstan::AddTotalBingos(3);
    EXPECT_FALSE(prefs.HasKey("_Achievement_1"));
    // The total itself still counts; only the achievement's progress is dropped.
    EXPECT_EQ(GameConstan::totalBingos, 3);
}

}  // namespace
}  // namespace dab

// The cloud record coming back: the ahead test, applying a record, uploading what it lacks, and
// untrusted values, which are parsed strictly and clamped before they reach the store.
#include "StateFixture.h"
#include "platform/Services.h"
#include "state/GameConstan.h"

namespace dab::test {
namespace {

using GC = GameConstan;

class CloudSyncTest : public StateTest {
  protected:
    // The record waiting for the player's choice, applied.
    void Apply(UserData record) {
        // SyncData takes the pending record from this field, so it is set first; the ahead test of
        // OnDataReceived is not run on this path.
        GC::tempReceivedResult = std::move(record);
        GC::SyncData();
    }
    // Every entry the backend was sent, "SavedDate" aside.
    std::map<std::string, std::string> Uploaded() const {
        // Merges the calls into one map, so a later value for the same entry replaces an earlier
        // one.
        std::map<std::string, std::string> sent;
        for (const BackendCall& call : backend.calls)
            for (const auto& [entry, value] : call.entries)
                if (entry != "SavedDate") sent[entry] = value;
        return sent;
    }
};

TEST_F(CloudSyncTest, TheRecordIsAheadOnlyByLevelBingosOrCards) {
    prefs.SetInt("CurrentLvl", 5);
    prefs.SetInt("TotalBingos", 10);
    prefs.SetInt("TotalTickets", 20);
    prefs.SetInt("PlayerCoins", 100);
    // Local state is level 5, 10 bingos and 20 cards, and only a strictly larger value counts:
    // level 6 is ahead, level 5 is not, and more coins alone are not. "12x" and a number too big
    // for int do not parse, so they cannot put the record ahead.
    const std::pair<UserData, bool> cases[] = {
        {{{"Current_Lvl", "6"}}, true},
        {{{"Current_Lvl", "5"}, {"TotalBingos", "11"}}, true},
        {{{"TotalTickets", "21"}}, true},
        {{{"Current_Lvl", "5"}, {"TotalBingos", "10"}, {"TotalTickets", "20"}, {"Coins", "99999"}}, false},
        {{{"Current_Lvl", "4"}}, false},
        {{{"Current_Lvl", "12x"}}, false},
        {{{"Current_Lvl", "99999999999"}}, false},
        {{}, false},
    };
    for (const auto& [record, ahead] : cases) {
        // A case that is ahead leaves its record pending, so both fields are cleared to make each
        // result the case's own.
        GC::syncAvailable = false;
        GC::tempReceivedResult.reset();
        GC::OnDataReceived(record);
        EXPECT_EQ(GC::syncAvailable, ahead) << (record.empty() ? "empty" : record.begin()->second);
        EXPECT_EQ(GC::tempReceivedResult.has_value(), ahead);
    }
}

TEST_F(CloudSyncTest, LoadingWritesTheRecordAndUploadsWhatItLacks) {
    prefs.SetInt("PlayerCoins", 70);
    prefs.SetInt("UnlockedLocation_15", 1);
    GC::unlockedLocation[15] = true;
    Apply(
        {{"Current_XP", "2500"},
         {"Current_Lvl", "12"},
         {"TotalBingos", "40"},
         {"Username", "Far Away"},
         {"Location",
          R"([{"index":0,"unlocked":1,"star":3,"progress":900},{"index":1,"unlocked":1,"star":2,"progress":10},{"index":2,"unlocked":1,"star":0,"progress":0}])"},
         {"Achieve", R"([{"index":0,"Progress":7,"Claimed":1}])"}});
    EXPECT_EQ(prefs.GetInt("CurrentXP"), 2500);
    EXPECT_EQ(prefs.GetInt("CurrentLvl"), 12);
    EXPECT_EQ(GC::totalBingos, 40);
    EXPECT_EQ(prefs.GetString("Username"), "Far Away");
    EXPECT_EQ(prefs.GetInt("LocationStars_0"), 3);
    EXPECT_EQ(prefs.GetInt("LocationStarsProgress_0"), 900);
    EXPECT_EQ(prefs.GetInt("UnlockedLocation_2"), 1);
    EXPECT_TRUE(GC::unlockedLocation[2]);
    EXPECT_TRUE(GC::unlockedLocation[15]);  // past the record's 3 elements: as it was
    EXPECT_EQ(prefs.GetInt("_AchievementClaimed_0"), 1);
    EXPECT_EQ(prefs.GetFloat("_Achievement_0"), 7.0f);
    // The record lacked the coins and the other lists: the local ones go up.
    const auto sent = Uploaded();
    EXPECT_EQ(sent.at("Coins"), "70");
    EXPECT_TRUE(sent.contains("DaubsUnlocked"));
    EXPECT_TRUE(sent.contains("AvatarsUnlocked"));
    EXPECT_TRUE(sent.contains("BordersUnlocked"));
    // What the record did bring is not sent back: only missing entries are uploaded.
    EXPECT_FALSE(sent.contains("Location"));
    EXPECT_FALSE(sent.contains("Current_Lvl"));
}

TEST_F(CloudSyncTest, MalformedValuesAreSkippedOrClampedAndNeverWrap) {
    struct Case {
        const char* entry;
        const char* value;
        const char* key;
        const char* stored;  // what the key holds afterwards ("absent": never written)
    };
    // A text that is not wholly a number in int range is skipped, so the seeded 500 coins and 60
    // gems stay. A text that parses is clamped to its range: -40 coins become 0, level 99 becomes
    // 61, and 1000 stars become 120, which is 3 for each of 40 locations.
    const Case cases[] = {
        {"Coins", "12abc", "PlayerCoins", "500"},
        {"Coins", "", "PlayerCoins", "500"},
        {"Coins", " 7", "PlayerCoins", "500"},
        {"Coins", "-40", "PlayerCoins", "0"},
        {"Credits", "99999999999", "PlayerGems1", "60"},
        {"Credits", "0x10", "PlayerGems1", "60"},
        {"Current_Lvl", "99", "CurrentLvl", "61"},
        {"Current_Lvl", "0", "CurrentLvl", "1"},
        {"DaubId", "500", "DaubId", "21"},
        {"AvatarId", "-3", "AvatarId", "0"},
        {"AvatarBorderId", "40", "AvatarBorderId", "39"},
        {"TotalStars", "1000", "TotalStars", "120"},
        {"BoosterTreasure", "-1", "BoosterTreasure", "0"},
        {"TotalTickets", "3.5", "TotalTickets", "absent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + "=" + c.value);
        // An empty store gives "absent" its meaning: TotalTickets has no key unless the case
        // writes one.
        prefs.DeleteAll();
        prefs.SetInt("PlayerCoins", 500);
        prefs.SetInt("PlayerGems1", 60);
        // Each one-entry record lacks the other entries, and those are uploaded; left in place,
        // the last case's uploads could fail the check below.
        backend.calls.clear();
        Apply({{c.entry, c.value}});
        EXPECT_EQ(prefs.Text(c.key), c.stored);
        // A skipped value is not "missing": the cloud keeps its entry, nothing goes up for it.
        EXPECT_FALSE(Uploaded().contains(c.entry));
    }
}

TEST_F(CloudSyncTest, MalformedListsLeaveTheLocalListsAlone) {
    // The lists are not JSON, an object where a list belongs, numbers where objects belong, and an
    // element whose Progress is text. In the last one Claimed is valid, yet it is not stored
    // either, so an element is taken whole or not at all.
    const std::pair<const char*, const char*> lists[] = {
        {"Location", "not json"},
        {"Location", R"({"index":0})"},
        {"DaubsUnlocked", "[1,2,3]"},
        {"Achieve", R"([{"index":0,"Progress":"lots","Claimed":1}])"},
    };
    for (const auto& [entry, text] : lists) {
        SCOPED_TRACE(text);
        prefs.DeleteAll();
        // The unlocks also live in memory, which emptying the store does not touch, so they are
        // put back separately.
        GC::ResetToProcessStart();
        Apply({{entry, text}});
        EXPECT_FALSE(prefs.HasKey("UnlockedLocation_0"));
        EXPECT_FALSE(prefs.HasKey("LocationStars_0"));
        EXPECT_FALSE(prefs.HasKey("DaubUnlocked_0"));
        EXPECT_FALSE(prefs.HasKey("_AchievementClaimed_0"));
        EXPECT_TRUE(GC::unlockedLocation[0]);
    }
}

TEST_F(CloudSyncTest, ListElementsAreClampedAndTheFirstTwoLocationsNeverLock) {
    std::string locations = "[";
    // Builds 45 elements, 5 more than there are locations, each out of range: 9 stars must become
    // 3, and progress -5 must become 0.
    for (int k = 0; k < 45; ++k) {
        if (k > 0) locations += ",";
        locations += R"({"index":)" + std::to_string(k) + R"(,"unlocked":0,"star":9,"progress":-5})";
    }
    locations += "]";
    // Unlocked locally first, so the check below can tell a record that locks from one that is
    // ignored.
    GC::unlockedLocation[5] = true;
    Apply({{"Location", locations},
           {"AvatarsUnlocked", R"([{"index":0,"unlocked":7}])"},
           {"BordersUnlocked", R"([{"index":0,"unlocked":1},{"index":1,"unlocked":"yes"}])"}});
    EXPECT_TRUE(GC::unlockedLocation[0]);
    EXPECT_TRUE(GC::unlockedLocation[1]);
    EXPECT_FALSE(GC::unlockedLocation[5]);  // the record says locked: it wins from location 2 on
    EXPECT_EQ(prefs.GetInt("LocationStars_3"), 3);
    EXPECT_EQ(prefs.GetInt("LocationStarsProgress_3"), 0);
    EXPECT_FALSE(prefs.HasKey("LocationStars_40"));  // elements past the 40 locations are ignored
    // An unlocked value of 7 is clamped to 1. In the border list only the bad element is dropped:
    // border 0 before it is still applied.
    EXPECT_EQ(prefs.GetInt("Collectible_avatar_0"), 1);
    EXPECT_EQ(prefs.GetInt("Collectible_border_0"), 1);
    EXPECT_FALSE(prefs.HasKey("Collectible_border_1"));
}

TEST_F(CloudSyncTest, KeepingLocalUploadsEveryValueButNoList) {
    prefs.SetInt("CurrentLvl", 7);
    prefs.SetInt("BoosterTreasure", 2);
    prefs.SetString("Username", "Here");
    GC::ReplaceAllCloudData();
    // The values are spread over three calls, each stamped with its own SavedDate, which Uploaded
    // leaves out of the 21 counted below.
    ASSERT_EQ(backend.calls.size(), 3u);
    for (const BackendCall& call : backend.calls) EXPECT_EQ(call.entries.at("SavedDate"), kToday);
    const auto sent = Uploaded();
    EXPECT_EQ(sent.at("Current_Lvl"), "7");
    EXPECT_EQ(sent.at("BoosterTreasure"), "2");
    EXPECT_EQ(sent.at("Username"), "Here");
    EXPECT_EQ(sent.size(), 21u);
    EXPECT_FALSE(sent.contains("Location"));

    backend.calls.clear();
    backend.loggedIn = false;
    GC::ReplaceAllCloudData();
    GC::PlayfabReceiveUserData();
    EXPECT_TRUE(backend.calls.empty());
}

}  // namespace
}  // namespace dab::test

// The player-state load of the map screen, its first-run values, and the version check.
#include <algorithm>

#include "StateFixture.h"
#include "platform/Services.h"
#include "state/GameConstan.h"

namespace dab::test {
namespace {

using GC = GameConstan;

class PlayerStateLoad : public StateTest {
  protected:
    // Thirty-five entries, numbered 0 to 34, fill less than the 40 location slots, so slots 35 to
    // 39 have no table entry in these loads.
    DataBase table = TestTable(35);
};

// The store is empty here, so the load takes its first-run path. The expectations cover both sides
// of the load: the keys it writes and the fields and getters that must already agree with them
// when it returns.
TEST_F(PlayerStateLoad, FirstRunWritesTheStartingBalance) {
    GC::LoadStuff(table);
    const struct {
        const char* key;
        int value;
    } firstRun[] = {{"InitialValues", 1},
                    {"PlayerBoostersNr", 75},
                    {"PlayerGems1", 100},
                    {"PlayerCoins", 5000},
                    {"BoosterTreasure", 20},
                    {"BoosterDoubleXP", 20},
                    {"BoosterDoubleCoins", 8},
                    {"BoosterSingleDaub", 20},
                    {"BoosterDoubleDaub", 10},
                    {"BoosterTripleDaub", 5},
                    {"BoosterInstantWin", 5},
                    {"Vibration", 1},
                    {"Voice", 1},
                    {"MusicType", 2},
                    {"voiceNr", 1},
                    {"MultipleTicketDisplaySetting", 2}};
    // The fallback of -1 is not an expected value, so a key the load failed to write shows up as
    // -1 and fails under its own name.
    for (const auto& entry : firstRun) EXPECT_EQ(prefs.GetInt(entry.key, -1), entry.value) << entry.key;
    EXPECT_EQ(prefs.GetString("StartDate"), kToday);
    EXPECT_EQ(prefs.GetString("DeviceOS"), "GooglePlay");
    EXPECT_TRUE(GC::vibrationOn);
    EXPECT_TRUE(GC::voiceOn);
    EXPECT_TRUE(GC::boostersOn);
    EXPECT_EQ(GC::GetCoin(), 5000);
    EXPECT_EQ(GC::GetGem(), 100);
}

// The stored total and the seven per-kind counts start out different: PlayerBoostersNr is 75,
// while 20 + 20 + 8 + 20 + 10 + 5 + 5 is 88. The load leaves the 75 alone, and
// ReconcileBoosterTotal replaces it with the sum. Changing any starting count changes the 88 here
// too.
TEST_F(PlayerStateLoad, AFreshInstallShows88BoostersAfterTheTopBarReconciles) {
    GC::LoadStuff(table);
    EXPECT_EQ(GC::GetBoostersNr(), 75);
    GC::ReconcileBoosterTotal();
    EXPECT_EQ(GC::GetBoostersNr(), 88);
    EXPECT_EQ(GC::GetBoosterTreasure() + GC::GetBoosterDoubleXP() + GC::GetBoosterDoubleCoins() +
                  GC::GetBoosterSingleDaub() + GC::GetBoosterDoubleDaub() + GC::GetBoosterTripleDaub() +
                  GC::GetBoosterInstantWin(),
              88);
}

// The second load finds InitialValues set by the first and must not hand out the starting balance
// again: 5000 - 4000 stays 1000. The two deleted settings part ways, since MusicType falls back to
// 2 on a later load while Vibration does not return to its first-run 1.
TEST_F(PlayerStateLoad, FirstRunValuesAreWrittenOnlyOnce) {
    GC::LoadStuff(table);
    GC::AddCoin(-4000);
    prefs.DeleteKey("MusicType");
    prefs.DeleteKey("Vibration");
    GC::LoadStuff(table);
    EXPECT_EQ(GC::GetCoin(), 1000);
    EXPECT_EQ(prefs.GetInt("MusicType"), 2);
    // Reading with -1 proves that the load wrote the 0 back; a key that was still absent would
    // give -1.
    EXPECT_EQ(prefs.GetInt("Vibration", -1), 0);  // a missing setting on a later load means off
    EXPECT_FALSE(GC::vibrationOn);
}

TEST_F(PlayerStateLoad, CachedFieldsComeFromTheStore) {
    // Marks the first run as done, so this load reads the values below as a returning player's. A
    // first run gives Voice the value 1, which would clash with the 0 stored here.
    prefs.SetInt("InitialValues", 1);
    prefs.SetString("Username", "Ann");
    prefs.SetInt("AvatarId", 4);
    prefs.SetInt("AvatarBorderId", 2);
    prefs.SetInt("DaubId", 3);
    prefs.SetInt("TotalBingos", 17);
    prefs.SetInt("TotalStars", 5);
    prefs.SetInt("TotalTickets", 40);
    prefs.SetInt("AchieveNr", 6);
    prefs.SetInt("UnlockedLocation_3", 1);
    prefs.SetInt("LocationStars_3", 2);
    prefs.SetInt("LocationNextLvlDifficulty_3", 5);
    prefs.SetInt("Voice", 0);
    GC::LoadStuff(table);
    EXPECT_EQ(GC::username, "Ann");
    EXPECT_EQ(GC::avatarId, 4);
    EXPECT_EQ(GC::avatarBorderId, 2);
    EXPECT_EQ(GC::daubId, 3);
    EXPECT_EQ(GC::totalBingos, 17);
    EXPECT_EQ(GC::totalStars, 5);
    EXPECT_EQ(GC::totalTickets, 40);
    EXPECT_EQ(GC::achieveNr, 6);
    EXPECT_TRUE(GC::unlockedLocation[3]);
    EXPECT_EQ(GC::locationStars[3], 2);
    EXPECT_EQ(GC::locationDifficultyLvls[3], 5);
    EXPECT_FALSE(GC::voiceOn);
}

// The flag is set in memory with no UnlockedLocation_6 in the store. An absent key must leave the
// slot as it is, so the load can turn a flag on but not back off.
TEST_F(PlayerStateLoad, TheLoadNeverLocksALocation) {
    GC::unlockedLocation[6] = true;
    GC::LoadStuff(table);
    EXPECT_TRUE(GC::unlockedLocation[6]);
}

// An absent key counts as on, but of the stored values here just 1 does: 2 is off, as 0 is. Each
// case runs twice, first without a hook, where the load sets the field itself, then with one,
// which must be called exactly once with the same value.
TEST_F(PlayerStateLoad, BoostersSwitchGoesThroughTheSettingsHookWhenThereIsOne) {
    const struct {
        int stored;  // -1: absent
        bool on;
    } cases[] = {{-1, true}, {1, true}, {0, false}, {2, false}};
    for (const auto& c : cases) {
        prefs.DeleteKey("BoostersOn");
        if (c.stored >= 0) prefs.SetInt("BoostersOn", c.stored);
        GC::hooks.switchBoosters = nullptr;
        // Starts from the opposite value, so the check passes just when the load really assigned
        // the field.
        GC::boostersOn = !c.on;
        GC::LoadStuff(table);
        EXPECT_EQ(GC::boostersOn, c.on) << "stored " << c.stored;

        std::vector<bool> switched;
        GC::hooks.switchBoosters = [&switched](bool on) { switched.push_back(on); };
        GC::LoadStuff(table);
        EXPECT_EQ(switched, std::vector<bool>{c.on}) << "stored " << c.stored;
    }
}

// Two loads must give one upload of each entry, with the start date ahead of the device.
TEST_F(PlayerStateLoad, StartDateAndDeviceAreStoredAndUploadedOnce) {
    GC::buildType = BuildType::Windows;
    GC::LoadStuff(table);
    GC::LoadStuff(table);
    std::vector<std::string> uploads;
    for (const BackendCall& call : backend.calls) {
        for (const auto& [entry, value] : call.entries) {
            // SavedDate goes along with uploads as a date stamp, so it is skipped to keep the list
            // to the entries under test.
            if (entry != "SavedDate") uploads.push_back(entry + "=" + value);
        }
    }
    EXPECT_EQ(uploads, (std::vector<std::string>{std::string("StartDate=") + kToday, "DeviceOS=Windows"}));
    // The copy of the store taken at the first backend call already holds the date, which pins the
    // order: write locally, then upload.
    EXPECT_EQ(backend.calls[0].storeAtCall.Text("StartDate"), kToday);
}

TEST_F(PlayerStateLoad, TheCloudRecordIsRequestedOnEveryLoad) {
    GC::LoadStuff(table);
    GC::LoadStuff(table);
    const auto requests = std::count_if(backend.calls.begin(), backend.calls.end(),
                                        [](const BackendCall& call) { return call.kind == "get"; });
    EXPECT_EQ(requests, 2);
}

TEST_F(PlayerStateLoad, MacBuildsSkipTheTabletCheck) {
    // The same screen counts as a tall tablet for GooglePlay in the card layout test, so the build
    // type alone makes the difference here.
    Platform().device = Screen(2048, 1536, 264);
    GC::buildType = BuildType::Mac;
    GC::LoadStuff(table);
    EXPECT_FALSE(GC::isTablet);
    EXPECT_FALSE(process.Logged("GameConstan.isTablet = True"));
}

// Setting 1 needs a mobile build, a tablet and enough height together. The first and fourth
// screens have the same diagonal, 2560 / 264 and 1280 / 132, both about 9.7 inches, so the height
// of 768 pixels decides the fourth. The last is tall enough with 1080 pixels but measures just
// about 6.6 inches.
TEST_F(PlayerStateLoad, CardLayoutStacksOnlyOnTallTabletsOfMobileBuilds) {
    const struct {
        Device device;
        BuildType build;
        int setting;
    } cases[] = {
        {Screen(2048, 1536, 264), BuildType::GooglePlay, 1},
        {Screen(2048, 1536, 264), BuildType::Amazon, 1},
        {Screen(2048, 1536, 264), BuildType::Windows, 2},
        {Screen(1024, 768, 132), BuildType::GooglePlay, 2},  // a tablet, but under 800 pixels high
        {Screen(2400, 1080, 400), BuildType::GooglePlay, 2},
    };
    for (const auto& c : cases) {
        // An existing layout choice survives a load, so without the wipe the 1 from the first case
        // would carry over into the Windows case, which expects 2.
        prefs.DeleteAll();
        Platform().device = c.device;
        GC::buildType = c.build;
        GC::LoadStuff(table);
        EXPECT_EQ(prefs.GetInt("MultipleTicketDisplaySetting"), c.setting)
            << c.device.screenWidth << "x" << c.device.screenHeight << " build " << static_cast<int>(c.build);
    }
}

TEST_F(PlayerStateLoad, ExistingCardLayoutAndVoiceChoiceAreKept) {
    prefs.SetInt("MultipleTicketDisplaySetting", 1);
    prefs.SetInt("voiceNr", 2);
    GC::LoadStuff(table);
    EXPECT_EQ(prefs.GetInt("MultipleTicketDisplaySetting"), 1);
    EXPECT_EQ(prefs.GetInt("voiceNr"), 2);
}

// Location 2 opens because level 3 is reached and location 1 has two stored stars. Location 3 has
// enough stars before it, three on location 2, but needs level 4 and stays locked.
TEST_F(PlayerStateLoad, MapLoadUnlocksByTheCachedLevelAndTheStoredStars) {
    GC::currentLvl = 3;  // location 2 unlocks at level 3, location 3 at 4
    prefs.SetInt("LocationStars_1", 2);
    prefs.SetInt("LocationStars_2", 3);
    prefs.SetInt("CurrentXP", 100000);  // the experience total is not what the map load reads
    GC::LoadStuff(table);
    EXPECT_TRUE(GC::unlockedLocation[2]);
    EXPECT_EQ(prefs.GetInt("UnlockedLocation_2"), 1);
    EXPECT_FALSE(GC::unlockedLocation[3]);
}

// The popup needs a stored version below the running 2035. An absent key is a new install and
// shows nothing, unlike a stored 0, which counts as an old build. The check stores 2035 in each
// case, even over a higher 2036.
TEST_F(PlayerStateLoad, VersionCheckShowsThePopupOnlyForANewerBuild) {
    const struct {
        int stored;  // -1: absent
        bool popup;
    } cases[] = {{-1, false}, {2035, false}, {2036, false}, {2034, true}, {0, true}};
    for (const auto& c : cases) {
        prefs.DeleteKey("version");
        if (c.stored >= 0) prefs.SetInt("version", c.stored);
        EXPECT_EQ(GC::CheckVersion(), c.popup) << "stored " << c.stored;
        EXPECT_EQ(prefs.GetInt("version"), 2035) << "stored " << c.stored;
    }
}

}  // namespace
}  // namespace dab::test

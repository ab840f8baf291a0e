// The player state's reads and mutators: levels, booster rules, the order of store write, redraw
// and upload, the statistics and the device class.
#include <functional>
#include <limits>
#include <set>

#include "StateFixture.h"
#include "platform/Services.h"
#include "state/GameConstan.h"

namespace dab::test {
namespace {

using GC = GameConstan;

using StateTestLevels = StateTest;

// Levels 2 and 3 start at 90 and 190 points, and 330000 reaches the top level, 61; the cases stand
// on both sides of each threshold. Points below zero give level 1, and far more points than the
// last threshold still give 61.
TEST_F(StateTestLevels, ExperienceGivesTheLevelOfTheTable) {
    const struct {
        int experience;
        int level;
    } cases[] = {{-50, 1},     {0, 1},       {89, 1},       {90, 2},       {189, 2},        {190, 3},
                 {329999, 60}, {330000, 61}, {4999999, 61}, {5000000, 61}, {2000000000, 61}};
    for (const auto& c : cases) {
        GC::SetCurrent_XP(c.experience);
        EXPECT_EQ(GC::GetCurrent_Lvl(), c.level) << "experience " << c.experience;
    }
}

TEST_F(StateTestLevels, CrossingTwoThresholdsSetsTheNewLevelOnce) {
    RecordHooks();
    // From 0 points, 200 passes both 90 and 190, so the level goes from 1 to 3 in one step, with
    // no upload for level 2.
    GC::AddCurrent_XP(200);
    EXPECT_EQ(GC::currentLvl, 3);
    EXPECT_EQ(prefs.GetInt("CurrentLvl"), 3);
    EXPECT_EQ(prefs.GetInt("CurrentXP"), 200);
    // The level is set before the points are uploaded, and each of the two redraws everything
    // before its own upload.
    const std::vector<std::string> expected = {
        "refresh map", "refresh topbar", "refresh boosters", "refresh game", "data Current_Lvl=3",
        "refresh map", "refresh topbar", "refresh boosters", "refresh game", "data Current_XP=200"};
    EXPECT_EQ(events, expected);
}

TEST_F(StateTestLevels, AddingExperienceNeverLowersTheLevel) {
    // With 10 points the table gives level 1, below the 5 held in memory; the level is kept and,
    // as the missing key and the single upload show, not written again.
    GC::currentLvl = 5;
    GC::AddCurrent_XP(10);
    EXPECT_EQ(GC::currentLvl, 5);
    EXPECT_FALSE(prefs.HasKey("CurrentLvl"));
    ASSERT_EQ(backend.calls.size(), 1u);
    EXPECT_EQ(backend.calls[0].entries.at("Current_XP"), "10");
}

TEST_F(StateTestLevels, ExperienceSumSaturatesInsteadOfWrapping) {
    // 2147483000 + 1000 is 353 more than an int can hold, so the sum stops at 2147483647. Wrapped,
    // it would be negative and point to level 1.
    GC::SetCurrent_XP(2147483000);
    GC::AddCurrent_XP(1000);
    EXPECT_EQ(GC::GetCurrent_XP(), 2147483647);
    EXPECT_EQ(GC::GetCurrent_Lvl(), 61);
}

// ---- Boosters ----

struct BoosterKind {
    // The store key and the upload entry are the same text for boosters, so one string serves both
    // checks; coins, by contrast, are PlayerCoins in the store and Coins in the upload.
    const char* key;
    void (*add)(int);
};

// The first row is the total, which obeys the same rules; the other seven are the kinds that
// KindSum adds up.
constexpr BoosterKind kKinds[] = {
    {"PlayerBoostersNr", GC::AddBoosterNr},          {"BoosterTreasure", GC::AddBoosterTreasure},
    {"BoosterDoubleXP", GC::AddBoosterDoubleXP},     {"BoosterDoubleCoins", GC::AddBoosterDoubleCoins},
    {"BoosterSingleDaub", GC::AddBoosterSingleDaub}, {"BoosterDoubleDaub", GC::AddBoosterDoubleDaub},
    {"BoosterTripleDaub", GC::AddBoosterTripleDaub}, {"BoosterInstantWin", GC::AddBoosterInstantWin},
};

TEST_F(StateTest, EveryBoosterCountFloorsAtZeroAndUploadsTheFlooredValue) {
    for (const BoosterKind& kind : kKinds) {
        prefs.SetInt(kind.key, 3);
        backend.calls.clear();
        // 3 - 5 must give 0, both stored and uploaded. The 4 added next shows that no debt is
        // remembered: 4, not 2.
        kind.add(-5);
        EXPECT_EQ(prefs.GetInt(kind.key), 0) << kind.key;
        ASSERT_EQ(backend.calls.size(), 1u) << kind.key;
        EXPECT_EQ(backend.calls[0].entries.at(kind.key), "0") << kind.key;
        kind.add(4);
        EXPECT_EQ(prefs.GetInt(kind.key), 4) << kind.key;
    }
}

TEST_F(StateTest, RandomGrantsReachOnlyTheirKindsAndLeaveTheTotal) {
    // 3000 common grants fall on three kinds and 2000 uncommon ones on two, so about 1000 on each.
    // With even draws the standard deviation is about 26 for a common kind and 22 for an uncommon
    // one, so 120 is more than four times that. The sums are exact, since each grant lands on one
    // of these kinds.
    GC::AddBoostersCommon(3000);
    GC::AddBoostersUncommon(2000);
    EXPECT_NEAR(GC::GetBoosterDoubleXP(), 1000, 120);
    EXPECT_NEAR(GC::GetBoosterSingleDaub(), 1000, 120);
    EXPECT_NEAR(GC::GetBoosterTreasure(), 1000, 120);
    EXPECT_EQ(GC::GetBoosterDoubleXP() + GC::GetBoosterSingleDaub() + GC::GetBoosterTreasure(), 3000);
    EXPECT_NEAR(GC::GetBoosterDoubleCoins(), 1000, 120);
    EXPECT_EQ(GC::GetBoosterDoubleCoins() + GC::GetBoosterDoubleDaub(), 2000);
    EXPECT_EQ(GC::GetBoosterTripleDaub(), 0);
    EXPECT_EQ(GC::GetBoosterInstantWin(), 0);
    // Random grants raise the kinds without the total, so the two drift apart until
    // ReconcileBoosterTotal runs.
    EXPECT_EQ(GC::GetBoostersNr(), 0);
}

int KindSum() {
    return GC::GetBoosterTreasure() + GC::GetBoosterDoubleXP() + GC::GetBoosterDoubleCoins() +
           GC::GetBoosterSingleDaub() + GC::GetBoosterDoubleDaub() + GC::GetBoosterTripleDaub() +
           GC::GetBoosterInstantWin();
}

TEST_F(StateTest, ReconciliationMakesTheTotalEqualTheSumOfKinds) {
    // The larger side wins. A total of 75 against 88 is raised to 88 with one upload; a total of
    // 90 stays and two more boosters are handed out among the kinds, with two uploads. When both
    // agree, nothing is sent.
    const struct {
        int total;
        int tripleDaub;  // the one kind set before reconciling
        int expected;
        std::size_t uploads;
    } cases[] = {{75, 88, 88, 1}, {90, 88, 90, 2}, {88, 88, 88, 0}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        prefs.DeleteAll();
        backend.calls.clear();
        prefs.SetInt("PlayerBoostersNr", c.total);
        prefs.SetInt("BoosterTripleDaub", c.tripleDaub);
        GC::ReconcileBoosterTotal();
        EXPECT_EQ(GC::GetBoostersNr(), c.expected) << "total " << c.total;
        EXPECT_EQ(KindSum(), c.expected) << "total " << c.total;
        EXPECT_EQ(backend.calls.size(), c.uploads) << "total " << c.total;
    }
}

TEST_F(StateTest, DefaultNameReplacesOnlyAnEmptyNameOrThePlaceholder) {
    const struct {
        const char* name;
        bool replaced;
    } cases[] = {{"", true}, {"Type Name Here...", true}, {"Ann", false}};
    for (const auto& c : cases) {
        GC::username = c.name;
        GC::ApplyDefaultPlayerName();
        if (!c.replaced) {
            EXPECT_EQ(GC::username, c.name);
            continue;
        }
        ASSERT_TRUE(GC::username.starts_with("Player_")) << GC::username;
        // "Player_" is 7 characters long, so the rest is the number; std::stoi throws if no digits
        // follow, which also fails the test.
        const int n = std::stoi(GC::username.substr(7));
        EXPECT_GE(n, 0);
        EXPECT_LE(n, 999);
        EXPECT_EQ(prefs.GetString("Username"), GC::username);
    }
}

TEST_F(StateTest, DefaultNameNumbersCoverZeroTo999) {
    std::set<int> seen;
    // An even draw misses a given number in 20000 tries with a chance of about e^-20, so seeing
    // all 1000 is as good as certain. The name is emptied each time because a name already set is
    // kept.
    for (int i = 0; i < 20000; ++i) {
        GC::username.clear();
        GC::ApplyDefaultPlayerName();
        seen.insert(std::stoi(GC::username.substr(7)));
    }
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 999);
    EXPECT_EQ(seen.size(), 1000u);
}

// ---- Order of store write, side effects and upload ----

struct MutatorCase {
    const char* name;
    std::function<void()> act;
    // What the hooks and the backend recorded, in order, so the test also fixes the sequence of
    // redraw, score and upload.
    std::vector<std::string> events;
    const char* key;           // a key the first backend call must already see written
    const char* storedAtCall;  // its value then
};

const std::vector<std::string> kRefresh = {"refresh map", "refresh topbar", "refresh boosters",
                                           "refresh game"};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// One entry per achievement id from first to last, both included, each with the amount added and
// not the new total.
std::vector<std::string> Feeds(int first, int last, int value) {
    std::vector<std::string> feeds;
    for (int id = first; id <= last; ++id) {
        feeds.push_back("achievement " + std::to_string(id) + "=" + std::to_string(value));
    }
    return feeds;
}

TEST_F(StateTest, MutatorsWriteTheStoreThenRedrawThenUpload) {
    // The starting state is 5000 coins, 100 gems and 10 bingos, so AddCoin(100) stores 5100 while
    // achievements 8 to 12 are fed 100. Spending coins feeds none, nor does adding 0 bingos,
    // although the bingo score and statistics are still sent; adding 0 cards does feed 13 to 20.
    // UnlockDaub also selects the daub, hence the DaubId upload before the list.
    const MutatorCase cases[] = {
        {"AddCoin(100)", [] { GC::AddCoin(100); }, Join({Feeds(8, 12, 100), kRefresh, {"data Coins=5100"}}),
         "PlayerCoins", "5100"},
        {"AddCoin(-100)", [] { GC::AddCoin(-100); }, Join({kRefresh, {"data Coins=4900"}}), "PlayerCoins",
         "4900"},
        {"AddGem(-130)", [] { GC::AddGem(-130); }, Join({kRefresh, {"data Credits=-30"}}), "PlayerGems1",
         "-30"},
        {"AddBoosterNr(5)", [] { GC::AddBoosterNr(5); }, Join({kRefresh, {"data PlayerBoostersNr=5"}}),
         "PlayerBoostersNr", "5"},
        {"AddBoosterDoubleDaub(2)", [] { GC::AddBoosterDoubleDaub(2); },
         Join({kRefresh, {"data BoosterDoubleDaub=2"}}), "BoosterDoubleDaub", "2"},
        {"SetCurrent_Lvl(4)", [] { GC::SetCurrent_Lvl(4); }, Join({kRefresh, {"data Current_Lvl=4"}}),
         "CurrentLvl", "4"},
        {"AddTotalBingos(2)", [] { GC::AddTotalBingos(2); },
         Join({Feeds(1, 7, 2),
               {"platform score 12", "stat All Time Bingos=12", "data TotalBingos=12",
                "stat Daily Bingos=2"}}),
         "TotalBingos", "12"},
        {"AddTotalBingos(0)",
         [] { GC::AddTotalBingos(0); },
         {"platform score 10", "stat All Time Bingos=10", "data TotalBingos=10", "stat Daily Bingos=0"},
         "TotalBingos",
         "10"},
        {"AddTotalTickets(0)", [] { GC::AddTotalTickets(0); },
         Join({Feeds(13, 20, 0), {"data TotalTickets=0"}}), "TotalTickets", "0"},
        {"ChangeDaub(3)", [] { GC::ChangeDaub(3); }, {"data DaubId=3"}, "DaubId", "3"},
        {"UnlockDaub(4)",
         [] { GC::UnlockDaub(4); },
         {"data DaubId=4", "data DaubsUnlocked=[list]"},
         "DaubUnlocked_4",
         "1"},
        {"SetUsername(Ann)",
         [] { GC::SetUsername("Ann"); },
         {"name Ann", "data Username=Ann"},
         "Username",
         "Ann"},
        {"SetAvatar(7)", [] { GC::SetAvatar(7); }, {"refresh topbar", "data AvatarId=7"}, "AvatarId", "7"},
        {"SetAvatarBorder(2)",
         [] { GC::SetAvatarBorder(2); },
         {"data AvatarBorderId=2"},
         "AvatarBorderId",
         "2"},
        {"NewAchievementsUnlocked",
         [] { GC::NewAchievementsUnlocked(); },
         {"data AchieveNr=1"},
         "AchieveNr",
         "1"},
    };
    for (const MutatorCase& c : cases) {
        // The reset empties the hooks, so they are installed after it; the events and calls are
        // cleared last to drop whatever the setup caused.
        GC::ResetToProcessStart();
        RecordHooks();
        prefs.DeleteAll();
        prefs.SetInt("PlayerCoins", 5000);
        prefs.SetInt("PlayerGems1", 100);
        GC::totalBingos = 10;
        events.clear();
        backend.calls.clear();

        c.act();
        EXPECT_EQ(events, c.events) << c.name;
        ASSERT_FALSE(backend.calls.empty()) << c.name;
        // The fake keeps a copy of the store at each call. Looking at the first call proves the
        // write came before any upload, even where a statistic goes out first, as with bingos.
        EXPECT_EQ(backend.calls[0].storeAtCall.Text(c.key), c.storedAtCall) << c.name;
    }
}

TEST_F(StateTest, SingleEntryUploadsCarryTheSavedDateAndListUploadsDoNot) {
    GC::AddGem(5);
    GC::UnlockDaub(2);
    // One call for the gems and two for the daub: the chosen id, then the whole list.
    ASSERT_EQ(backend.calls.size(), 3u);
    EXPECT_EQ(backend.calls[0].entries, (UserData{{"Credits", "5"}, {"SavedDate", kToday}}));
    EXPECT_EQ(backend.calls[1].entries, (UserData{{"DaubId", "2"}, {"SavedDate", kToday}}));
    const UserData& list = backend.calls[2].entries;
    ASSERT_EQ(list.size(), 1u);
    const std::string& daubs = list.at("DaubsUnlocked");
    EXPECT_TRUE(
        daubs.starts_with(R"([{"index":0,"unlocked":0},{"index":1,"unlocked":0},{"index":2,"unlocked":1},)"))
        << daubs;
    EXPECT_TRUE(daubs.ends_with(R"({"index":21,"unlocked":0}])")) << daubs;
}

TEST_F(StateTest, TheAchieveListCarriesEachIdsWholeProgressAndClaim) {
    prefs.SetFloat("_Achievement_0", 2.75f);
    prefs.SetFloat("_Achievement_13", 10);
    prefs.SetInt("_AchievementClaimed_13", 1);
    // Converting a NaN or a too large float to int is undefined in C++, so both need handling
    // before the cast: NaN is sent as 0 and 1e30 as the largest int. Plain values lose their
    // fraction, 2.75 becoming 2.
    prefs.SetFloat("_Achievement_14", std::numeric_limits<float>::quiet_NaN());  // a damaged store
    prefs.SetFloat("_Achievement_15", 1e30f);
    GC::SaveAchieveToPlayfab();
    ASSERT_EQ(backend.calls.size(), 1u);
    const UserData& list = backend.calls[0].entries;
    ASSERT_EQ(list.size(), 1u) << "a list upload carries no saved date";
    const std::string& achieve = list.at("Achieve");
    EXPECT_TRUE(
        achieve.starts_with(R"([{"index":0,"Progress":2,"Claimed":0},{"index":1,"Progress":0,"Claimed":0},)"))
        << achieve;
    EXPECT_NE(achieve.find(R"({"index":13,"Progress":10,"Claimed":1},{"index":14,"Progress":0,"Claimed":0},)"
                           R"({"index":15,"Progress":2147483647,"Claimed":0})"),
              std::string::npos)
        << achieve;
    EXPECT_TRUE(achieve.ends_with(R"({"index":49,"Progress":0,"Claimed":0}])")) << achieve;
}

TEST_F(StateTest, NothingReachesTheBackendWhileLoggedOut) {
    backend.loggedIn = false;
    GC::AddCoin(10);
    GC::AddTotalBingos(1);
    GC::SetUsername("Ann");
    GC::UnlockDaub(1);
    GC::UnlockLocation(2);
    GC::UnlockStars(0, 1);
    GC::SaveAchieveToPlayfab();
    EXPECT_TRUE(backend.calls.empty());
    // Being logged out stops the uploads only; the store still takes the change.
    EXPECT_EQ(GC::GetCoin(), 10);
}

TEST_F(StateTest, NoBackendAtAllCountsAsLoggedOut) {
    // The pointer itself is null here, so it has to be tested before asking whether the player is
    // logged in; the local write still happens.
    Platform().backend = nullptr;
    GC::AddTotalBingos(3);
    EXPECT_EQ(prefs.GetInt("TotalBingos"), 3);
}

TEST_F(StateTest, AchievementUpdatesWithoutATrackerAreDropped) {
    // No tracker is set yet, so this call yields only its upload. The second call gives ids 8 to
    // 12 once: the dropped updates are not queued and sent later.
    GC::AddCoin(100);
    GC::hooks.achievementsTracker = [this](const std::string& id, float) { events.push_back(id); };
    GC::AddCoin(100);
    EXPECT_EQ(events,
              (std::vector<std::string>{"data Coins=100", "8", "9", "10", "11", "12", "data Coins=200"}));
}

TEST_F(StateTest, FailedCallsLogTheSharedWarningAndStatisticsLogTheirSuccess) {
    // Makes three calls: the all-time statistic, the TotalBingos data and the daily statistic. The
    // test answers the first two by hand through their stored callbacks.
    GC::AddTotalBingos(1);
    ASSERT_EQ(backend.calls.size(), 3u);
    ASSERT_EQ(backend.calls[0].kind, "stat");
    backend.calls[0].ok();
    EXPECT_TRUE(process.Logged("Successfully submitted high score"));
    backend.calls[1].fail(BackendError{BackendErrorCode::Network, "Network", "no answer"});
    EXPECT_TRUE(process.Logged("Something went wrong with your API call. Here's some debug information:"));
    EXPECT_TRUE(process.Logged("Network (2): no answer"));
}

TEST_F(StateTest, ARedrawHookThatClearsItselfDoesNotStopTheOthers) {
    RecordHooks();
    // The hook clears itself and the booster hook, which comes next, while the redraw is running.
    // Both still count in that pass, so RefreshStuff must call copies taken beforehand: assigning
    // nullptr to a std::function destroys the callable it holds, even one that is running.
    GC::hooks.topbarReload = [this] {
        events.push_back("refresh topbar");
        GC::hooks.topbarReload = nullptr;
        GC::hooks.boosterInventory = nullptr;
    };
    GC::RefreshStuff();
    EXPECT_EQ(events, kRefresh);
    events.clear();
    GC::RefreshStuff();
    EXPECT_EQ(events, (std::vector<std::string>{"refresh map", "refresh game"}));
}

// ---- Device class ----

TEST_F(StateTest, DeviceClassFollowsSizeRatioAndBuild) {
    // The diagonal in pixels is divided by dpi: 2208 x 1768 gives about 2829, over 420 dpi 6.7
    // inches, and that is a tablet while 6.25 inches is not. Size alone is not enough, since 6.58
    // inches at ratio 2.22 stays a phone. The fold answer goes by ratio, at 3.9 inches as at 9.7,
    // but only for the GooglePlay build. The iPad model makes a 3.9 inch screen a tablet on the
    // IOS build alone.
    const struct {
        int width, height;
        float dpi;
        const char* model;
        BuildType build;
        bool tablet;
        bool folded;
    } cases[] = {
        {2400, 1080, 400, "Pixel", BuildType::GooglePlay, false, false},  // 6.58 in, ratio 2.22
        {1080, 2400, 400, "Pixel", BuildType::GooglePlay, false, false},  // the same upright
        {2048, 1536, 264, "Tab", BuildType::GooglePlay, true, true},      // 9.7 in, ratio 1.33
        {2208, 1768, 420, "Fold", BuildType::GooglePlay, true, true},     // 6.7 in, unfolded
        {2208, 1768, 420, "Fold", BuildType::Amazon, true, false},
        {1600, 1200, 320, "Small", BuildType::GooglePlay, false, true},  // 6.25 in
        {1024, 768, 326, "iPad mini", BuildType::IOS, true, false},      // small, but an iPad
        {1024, 768, 326, "iPad mini", BuildType::GooglePlay, false, true},
        {2532, 1170, 460, "iPhone 13", BuildType::IOS, false, false},
        {1280, 720, 0, "Desktop", BuildType::Windows, false, false},  // dpi unknown
        {0, 0, 96, "Desktop", BuildType::GooglePlay, false, false},   // no screen size
    };
    for (const auto& c : cases) {
        Device& device = Platform().device;
        device.screenWidth = c.width;
        device.screenHeight = c.height;
        device.dpi = c.dpi;
        device.model = c.model;
        GC::buildType = c.build;
        // IsFoldedPhone raises this flag but does not lower it, so the last case's result has to
        // be cleared.
        GC::isFoldedPhone = false;
        GC::CheckIfTablet();
        EXPECT_EQ(GC::isTablet, c.tablet) << c.width << "x" << c.height << " " << c.model;
        EXPECT_EQ(GC::IsFoldedPhone(), c.folded) << c.width << "x" << c.height << " " << c.model;
        EXPECT_EQ(GC::isFoldedPhone, c.folded) << c.width << "x" << c.height << " " << c.model;
    }
}

TEST_F(StateTest, DiagonalIsMeasuredInInches) {
    const struct {
        int width, height;
        float dpi;
        float inches;
    } cases[] = {{2400, 1080, 400, 6.58f}, {2048, 1536, 264, 9.70f}, {1280, 720, 0, 0.0f}};
    // An unknown dpi of 0 must give 0 inches instead of a division by zero.
    for (const auto& c : cases) {
        Platform().device.screenWidth = c.width;
        Platform().device.screenHeight = c.height;
        Platform().device.dpi = c.dpi;
        EXPECT_NEAR(GC::DeviceDiagonalSizeInInches(), c.inches, 0.01f) << c.width << "x" << c.height;
    }
}

TEST_F(StateTest, FoldCheckLeavesTheFlagAloneWhenItIsNoFold) {
    Platform().device.screenWidth = 2400;
    Platform().device.screenHeight = 1080;
    // Set by hand to show that a check with a negative answer returns false without clearing it.
    GC::isFoldedPhone = true;
    EXPECT_FALSE(GC::IsFoldedPhone());
    EXPECT_TRUE(GC::isFoldedPhone);
}

TEST_F(StateTest, TabletCheckWritesItsResultToTheLog) {
    Platform().device = Screen(2048, 1536, 264);
    GC::CheckIfTablet();
    Platform().device = Screen(2400, 1080, 400);
    GC::CheckIfTablet();
    // The whole log is compared, so the check may write nothing but one line per run.
    EXPECT_EQ(process.lines,
              (std::vector<std::string>{"GameConstan.isTablet = True", "GameConstan.isTablet = False"}));
}

// ---- Process start and description ----

TEST_F(StateTest, ResetPutsBackTheProcessStartValues) {
    GC::currentLvl = 9;
    GC::unlockedLocation[5] = true;
    // Both a start value that is true and one that is false are changed, so neither a blanket
    // clear nor a blanket unlock would pass.
    GC::unlockedLocation[0] = false;
    GC::tempBingos = 4;
    GC::curWeeklyBingoStat = 3;
    GC::hooks.topbarReload = [] {};
    GC::ResetToProcessStart();
    EXPECT_EQ(GC::currentLvl, 1);
    EXPECT_TRUE(GC::unlockedLocation[0]);
    EXPECT_TRUE(GC::unlockedLocation[1]);
    EXPECT_FALSE(GC::unlockedLocation[5]);
    EXPECT_EQ(GC::tempBingos, 0);
    EXPECT_EQ(GC::curWeeklyBingoStat, -1);
    EXPECT_FALSE(GC::hooks.topbarReload);
}

TEST_F(StateTest, GameTemporariesResetLeavesTheBingoCount) {
    // Each value starts at 5, so the sum below shows any that is left over. tempBingos is set too
    // but must survive.
    GC::tempCoins = GC::tempGems = GC::tempXp = GC::tempBoosters = GC::tempProgress = 5;
    GC::tempPlace = GC::tempNumbers = GC::tempBingos = 5;
    GC::tempDoubleXp = GC::tempDoubleCoins = true;
    GC::ResetGameTemporaries();
    EXPECT_EQ(GC::tempCoins + GC::tempGems + GC::tempXp + GC::tempBoosters + GC::tempProgress +
                  GC::tempPlace + GC::tempNumbers,
              0);
    EXPECT_FALSE(GC::tempDoubleXp || GC::tempDoubleCoins);
    EXPECT_EQ(GC::tempBingos, 5);
}

TEST_F(StateTest, DescriptionHoldsEveryFieldAndRead) {
    prefs.SetInt("PlayerCoins", 5000);
    prefs.SetInt("CurrentXP", 95);
    const auto description = GC::Describe();
    // A map keeps one entry per name, so a name listed twice makes it smaller than the list it
    // came from.
    std::map<std::string, StateValue> byName(description.begin(), description.end());
    EXPECT_EQ(byName.size(), description.size()) << "a name appears twice";
    const char* names[] = {"buildType",
                           "downloadType",
                           "isTablet",
                           "isFoldedPhone",
                           "version",
                           "updateLog",
                           "username",
                           "avatarId",
                           "avatarBorderId",
                           "daubId",
                           "achieveNr",
                           "totalBingos",
                           "totalStars",
                           "totalTickets",
                           "currentLvl",
                           "XP",
                           "instantNrTickets",
                           "openedLocation",
                           "unlockedLocation",
                           "locationStars",
                           "locationStarsProgressMax",
                           "locationDifficultyLvls",
                           "eventDifficultyLvls",
                           "collectibleAvatars",
                           "collectibleBorders",
                           "eventThanksgivingGoal",
                           "eventHalloweenGoal",
                           "eventSpringGoal",
                           "eventChristmasGoal",
                           "tempCoins",
                           "tempGems",
                           "tempXp",
                           "tempBoosters",
                           "tempProgress",
                           "tempPlace",
                           "tempNumbers",
                           "tempBingos",
                           "tempDoubleXp",
                           "tempDoubleCoins",
                           "boostersOn",
                           "vibrationOn",
                           "voiceOn",
                           "fullscreenOn",
                           "syncAvailable",
                           "tempReceivedResult",
                           "curWeeklyBingoStat",
                           "watchAds",
                           "Earn1GemVideo",
                           "isGemReward",
                           "isHeartReward",
                           "GetCoin",
                           "GetGem",
                           "GetBoostersNr",
                           "GetBoosterTreasure",
                           "GetBoosterDoubleXP",
                           "GetBoosterDoubleCoins",
                           "GetBoosterSingleDaub",
                           "GetBoosterDoubleDaub",
                           "GetBoosterTripleDaub",
                           "GetBoosterInstantWin",
                           "GetCurrent_XP",
                           "GetCurrent_Lvl"};
    // A new field in the description does not fail this check; its name has to be added to the
    // list to be covered.
    for (const char* name : names) EXPECT_TRUE(byName.count(name)) << name;
    // std::get throws when the value is held as another type, so these lines check the kind as
    // well as the content.
    EXPECT_EQ(std::get<std::string>(byName.at("buildType")), "GooglePlay");
    EXPECT_EQ(std::get<std::string>(byName.at("downloadType")), "Dropbox");
    EXPECT_EQ(std::get<int>(byName.at("version")), 2035);
    EXPECT_EQ(std::get<int>(byName.at("eventChristmasGoal")), 10);
    EXPECT_EQ(std::get<int>(byName.at("curWeeklyBingoStat")), -1);
    EXPECT_EQ(std::get<std::vector<float>>(byName.at("XP")).size(), 63u);
    EXPECT_EQ(std::get<std::vector<bool>>(byName.at("unlockedLocation")).size(), 40u);
    EXPECT_EQ(std::get<std::vector<int>>(byName.at("collectibleAvatars")).size(), 60u);
    EXPECT_EQ(std::get<int>(byName.at("GetCoin")), 5000);
    EXPECT_EQ(std::get<int>(byName.at("GetCurrent_XP")), 95);
    // Only the points were stored, 95, and the level follows from them: past 90, short of 190.
    EXPECT_EQ(std::get<int>(byName.at("GetCurrent_Lvl")), 2);
}

}  // namespace
}  // namespace dab::test

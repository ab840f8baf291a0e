// Progress records: stars, star progress, difficulty steps, the latest location and unlocks.
#include "StateFixture.h"
#include "state/GameConstan.h"

namespace dab::test {
namespace {

using GC = GameConstan;

// Locations 0 to 29 follow 300 + 100 * n, so 29 gives 3200. From 30 on each step adds 200: 30
// gives 3400 and 39 gives 3200 + 10 * 200 = 5200.
TEST(StarProgressTable, RisesBy100ThenBy200) {
    const struct {
        int location;
        int max;
    } cases[] = {{0, 300}, {1, 400}, {29, 3200}, {30, 3400}, {31, 3600}, {39, 5200}};
    for (const auto& c : cases) EXPECT_EQ(GC::locationStarsProgressMax[c.location], c.max) << c.location;
}

// Location 0 has a maximum of 300, so a star falls at 100, 200 and 300. Location 30 has 3400,
// which does not divide evenly: a third is 1133.33, so 1133 earns nothing and 1134 the first star,
// and two thirds is 2266.67, so the second comes at 2267. Progress past the maximum stays at 3
// stars, and negative progress gives 0.
TEST_F(StateTest, StarsAreThirdsOfTheLocationsMaximum) {
    const struct {
        int location;
        int progress;
        int stars;
    } cases[] = {{0, 0, 0},     {0, 99, 0},    {0, 100, 1},   {0, 199, 1},   {0, 200, 2},
                 {0, 299, 2},   {0, 300, 3},   {0, 5000, 3},  {30, 1133, 0}, {30, 1134, 1},
                 {30, 2266, 1}, {30, 2267, 2}, {30, 3400, 3}, {0, -10, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(GC::StarsForProgress(c.location, c.progress), c.stars)
            << "location " << c.location << " progress " << c.progress;
    }
}

// The location's count becomes 3, but totalStars rises by 1, because it counts awards and not
// stars. The achievement feeds carry the new count of 3 and come before the two uploads.
TEST_F(StateTest, ThreeStarsAtOnceCountOneStarAwardAndFeedTheNewCount) {
    RecordHooks();
    GC::UnlockStars(0, 3);
    EXPECT_EQ(GC::locationStars[0], 3);
    EXPECT_EQ(prefs.GetInt("LocationStars_0"), 3);
    EXPECT_EQ(GC::totalStars, 1);
    EXPECT_EQ(prefs.GetInt("TotalStars"), 1);
    const std::vector<std::string> expected = {"achievement 19=3", "achievement 20=3", "data TotalStars=1",
                                               "data Location=[list]"};
    EXPECT_EQ(events, expected);
    // The star count is in the store before the first upload starts.
    EXPECT_EQ(backend.calls[0].storeAtCall.Text("LocationStars_0"), "3");
}

// Location 0 feeds ids 19 and 20, so location 1 feeds 19 + 2 * 1 = 21 and 22.
TEST_F(StateTest, StarFeedsMoveTwoIdsPerLocation) {
    RecordHooks();
    GC::UnlockStars(1, 2);
    EXPECT_EQ(events[0], "achievement 21=2");
    EXPECT_EQ(events[1], "achievement 22=2");
}

// Both arguments are checked before anything changes: neither the total nor the store may show a
// trace of a refused call.
TEST_F(StateTest, StarsOutsideTheRangeAreRefusedWithAWarning) {
    GC::UnlockStars(0, 4);
    GC::UnlockStars(40, 1);
    EXPECT_EQ(GC::totalStars, 0);
    EXPECT_FALSE(prefs.HasKey("LocationStars_0"));
    EXPECT_TRUE(process.Logged("UnlockStars: 4 stars is outside 0 to 3"));
    EXPECT_TRUE(process.Logged("UnlockStars: location 40 is outside 0 to 39"));
}

TEST_F(StateTest, StarProgressKeepsGrowingPastTheMaximum) {
    prefs.SetInt("LocationStarsProgress_0", 290);
    GC::UnlockStarsProgress(0, 50);
    EXPECT_EQ(prefs.GetInt("LocationStarsProgress_0"), 340);
    // 340 is past the maximum of 300 for location 0, yet no star appears: adding progress and
    // awarding stars are separate steps.
    EXPECT_EQ(GC::locationStars[0], 0);
    ASSERT_EQ(backend.calls.size(), 1u);
    const std::string& list = backend.calls[0].entries.at("Location");
    EXPECT_TRUE(
        list.starts_with(R"([{"index":0,"unlocked":1,"star":0,"progress":340},{"index":1,"unlocked":1,)"))
        << list;
    // The uploaded list runs through all 40 slots, up to index 39, and not just the changed one.
    // Locations 0 and 1 are unlocked from the process start.
    EXPECT_TRUE(list.ends_with(R"({"index":39,"unlocked":0,"star":0,"progress":0}])")) << list;
}

TEST_F(StateTest, UnlockLocationWritesTheFlagAndUploadsTheList) {
    GC::UnlockLocation(7);
    EXPECT_TRUE(GC::unlockedLocation[7]);
    EXPECT_EQ(prefs.GetInt("UnlockedLocation_7"), 1);
    ASSERT_EQ(backend.calls.size(), 1u);
    EXPECT_NE(backend.calls[0].entries.at("Location").find(R"({"index":7,"unlocked":1,)"), std::string::npos);
    EXPECT_EQ(backend.calls[0].storeAtCall.Text("UnlockedLocation_7"), "1");
}

// The step counts up by one and returns to 0 after 6, so a full round takes seven games. The
// location and event counters follow the same rule but are kept apart.
TEST_F(StateTest, DifficultyStepRunsOneToSixThenWraps) {
    const std::vector<int> expected = {1, 2, 3, 4, 5, 6, 0, 1};
    std::vector<int> location, event;
    for (std::size_t game = 0; game < expected.size(); ++game) {
        GC::LocationNextLvlDifficulty(4);
        GC::EventNextLvlDifficulty();
        location.push_back(prefs.GetInt("LocationNextLvlDifficulty_4", -1));
        event.push_back(prefs.GetInt("EventNextLvlDifficulty", -1));
    }
    EXPECT_EQ(location, expected);
    EXPECT_EQ(event, expected);
    EXPECT_EQ(GC::locationDifficultyLvls[4], 1);
    EXPECT_EQ(GC::eventDifficultyLvls, 1);
}

// In C++ (-7 + 1) % 7 is -6, so a wrap by remainder alone would leave a negative step. The result
// must be 0 instead.
TEST_F(StateTest, ACorruptStoredDifficultyStepStartsOverAtZero) {
    GC::locationDifficultyLvls[2] = -7;  // as loaded from a damaged store
    GC::LocationNextLvlDifficulty(2);
    EXPECT_EQ(GC::locationDifficultyLvls[2], 0);
}

TEST_F(StateTest, LatestLocationIsTheOneBeforeTheFirstLocked) {
    const struct {
        int unlockedUpTo;  // locations 0..unlockedUpTo unlocked, the rest locked
        int latest;
    } cases[] = {{-1, -1}, {0, 0}, {1, 1}, {5, 5}, {38, 38}, {39, 39}};
    // The two ends have no ordinary boundary: with nothing unlocked the answer is -1, and with all
    // 40 unlocked there is no first locked slot, so it is the last one, 39.
    for (const auto& c : cases) {
        for (int i = 0; i < kLocationSlots; ++i) GC::unlockedLocation[i] = i <= c.unlockedUpTo;
        EXPECT_EQ(GC::GetLatestLocation(), c.latest) << "unlocked up to " << c.unlockedUpTo;
    }
}

// An unlock needs the level, two stars on the previous location and a slot that is still locked.
// The last three cases meet level and stars but fail on the index: 35 has no table entry, 40 has
// no slot either, and 0 has no previous location.
TEST_F(StateTest, LocationUnlocksWithTheLevelAndTwoStarsOnThePreviousOne) {
    const DataBase table = TestTable(35);  // location 5 unlocks at level 6
    const struct {
        int n;
        int level;
        int previousStars;
        bool alreadyUnlocked;
        bool unlocks;
    } cases[] = {
        {5, 6, 2, false, true},    {5, 6, 3, false, true},   {5, 6, 1, false, false},
        {5, 5, 3, false, false},   {5, 20, 3, true, false},  {35, 61, 3, false, false},
        {40, 61, 3, false, false}, {0, 61, 3, false, false},
    };
    for (const auto& c : cases) {
        // The first case unlocks location 5, so without the reset the second would be refused as
        // already unlocked.
        GC::ResetToProcessStart();
        // Case 40 is past the last slot, so writing its flag would go outside the array.
        if (c.n < kLocationSlots) GC::unlockedLocation[c.n] = c.alreadyUnlocked;
        backend.calls.clear();
        EXPECT_EQ(GC::CheckLocationUnlock(table, c.n, c.level, c.previousStars), c.unlocks)
            << "n " << c.n << " level " << c.level << " stars " << c.previousStars;
        EXPECT_EQ(backend.calls.size(), c.unlocks ? 1u : 0u) << "n " << c.n;
        if (c.unlocks) {
            EXPECT_TRUE(GC::unlockedLocation[c.n]);
        }
    }
}

TEST_F(StateTest, NextLocationCheckReadsTheOpenedLocationsStars) {
    const DataBase table = TestTable(35);
    GC::openedLocation = 4;              // location 5 unlocks at level 6
    // Three stars in the store and none in memory must still fail at level 6. Once the cached
    // count is 2, level 5 is too low and level 6 unlocks.
    prefs.SetInt("LocationStars_4", 3);  // the store alone does not count here
    EXPECT_FALSE(GC::CheckNextLocationUnlock(table, 6));
    GC::locationStars[4] = 2;
    EXPECT_FALSE(GC::CheckNextLocationUnlock(table, 5));
    EXPECT_TRUE(GC::CheckNextLocationUnlock(table, 6));
    EXPECT_TRUE(GC::unlockedLocation[5]);
}

// The opened location 34 is the last table entry, so the next one, 35, has a flag slot but no
// unlock level to compare with.
TEST_F(StateTest, NextLocationCheckOnTheLastLocationDoesNothing) {
    const DataBase table = TestTable(35);
    GC::openedLocation = 34;
    GC::locationStars[34] = 3;
    EXPECT_FALSE(GC::CheckNextLocationUnlock(table, 61));
    EXPECT_FALSE(GC::unlockedLocation[35]);
}

}  // namespace
}  // namespace dab::test

// What the timed rewards keep in the store and the login reward's single payment.
#include <gtest/gtest.h>

#include <clocale>

#include "RewardsFixture.h"
#include "rewards/MyLoginReward.h"
#include "rewards/RewardPopup.h"
#include "rewards/StoredTime.h"
#include "state/GameConstan.h"

namespace dab::test {
namespace {

class StoredTimeTest : public RewardsTest {};

TEST_F(StoredTimeTest, MomentsAreWholeUtcSecondsWhateverTheLocaleAndBadOnesReadAsMissingWithALogLine) {
    // The returned pointer may be overwritten by the next setlocale call, hence the copy before
    // the locale changes.
    const char* before = std::setlocale(LC_ALL, nullptr);
    const std::string saved = before ? before : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8");  // a decimal comma, where it is installed
    SetStoredTime("t", 1798020000);
    EXPECT_EQ(prefs.GetString("t"), "1798020000");
    EXPECT_EQ(GetStoredTime("t"), 1798020000);
    // The locale belongs to the whole process, so it is put back before other tests run.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(GetStoredTime("missing"), std::nullopt);
    for (const char* bad : {"", "45283,5", "1798020000x", "-", "99999999999999999999999"}) {
        // Cleared for each value, so the single line counted below comes from this read. The
        // values cover a decimal comma, trailing text, a lone sign and a number too large for 64
        // bits.
        process.lines.clear();
        prefs.SetString("t", bad);
        EXPECT_EQ(GetStoredTime("t"), std::nullopt) << bad;
        ASSERT_EQ(process.lines.size(), 1u) << bad;
        EXPECT_NE(process.lines[0].find("Stored time t is unreadable"), std::string::npos)
            << process.lines[0];
    }
}

// A start in the future reveals a clock set back. The stored end is then 24 + 4 = 28 hours away,
// but the wait reports its own length of 4 hours.
TEST_F(StoredTimeTest, AWaitNeverRunsLongerThanItsLengthWhenTheClockGoesBack) {
    const StoredWait wait{"start", "end"};
    EXPECT_LT(wait.Remaining(), 0);  // never started: ended
    wait.Start(4 * 3600);
    EXPECT_EQ(wait.Remaining(), 4 * 3600);
    SetStoredTime("start", NowUtc() + 86400);  // as if claimed a day ahead of this clock
    SetStoredTime("end", NowUtc() + 86400 + 4 * 3600);
    EXPECT_EQ(wait.Remaining(), 4 * 3600);
    // Remaining does more than read: it moved the stored start to the present, so the wait now
    // runs down from here and Shorten works on the corrected times.
    EXPECT_EQ(GetStoredTime("start"), NowUtc());
    wait.Shorten(3600);
    EXPECT_EQ(wait.Remaining(), 3 * 3600);
    wait.Clear();
    EXPECT_FALSE(prefs.HasKey("start") || prefs.HasKey("end"));
}

class LoginRewardTest : public RewardsTest {
  protected:
    // Builds a new scene on each call and points reward at the behaviour in it; the popup is
    // hidden before the behaviour is attached.
    void Build() {
        Open([this](Scene& scene) {
            Element& popup = scene.Root().Add("loginReward", kFullScreen);
            popup.SetVisible(false);
            reward = &scene.Spawn<MyLoginReward>(popup);
        });
    }
    MyLoginReward* reward = nullptr;
};

TEST_F(LoginRewardTest, PaysTwoThousandCoinsOnceEvenForADoubleClick) {
    Build();
    reward->Offer();
    loop.Advance(0.3);
    ASSERT_TRUE(reward->element().Shown());
    ASSERT_TRUE(Tap(reward->claimBut));
    // Calls the handler directly, past the button, so the claim itself must refuse the second
    // payment.
    reward->ClaimReward();  // the second click of a double click
    EXPECT_EQ(GameConstan::GetCoin(), 2000);
    EXPECT_EQ(prefs.GetInt("LoginRewardClaimed"), 1);
    EXPECT_EQ(Plays("sound_cash"), 1);
    loop.Advance(0.3);
    EXPECT_FALSE(reward->element().Shown());
}

// The key's presence decides, not its value, so 0 and -5 block the offer as 1 does.
TEST_F(LoginRewardTest, NeverShowsAgainOnceTheKeyExistsWhateverItHolds) {
    for (int value : {1, 0, -5}) {
        prefs.SetInt("LoginRewardClaimed", value);
        Build();
        reward->Offer();
        loop.Advance(0.3);
        EXPECT_FALSE(reward->element().Shown()) << value;
        reward->element().SetVisible(true);  // shown by some other way: it hides itself at once
        EXPECT_FALSE(reward->element().Visible()) << value;
        EXPECT_EQ(GameConstan::GetCoin(), 0);
    }
}

}  // namespace
}  // namespace dab::test

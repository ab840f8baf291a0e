// The prize wheel: which sector an angle pays, what each sector grants, the spin's physics on
// its fixed step, and one spin and one payment per press.
#include <gtest/gtest.h>

#include <cmath>

#include "RewardsFixture.h"
#include "rewards/RouletteWindow.h"
#include "state/GameConstan.h"

namespace dab::test {
namespace {

TEST(RouletteSector, EachRangeIsOpenBelowAndClosedAboveWithSectorZeroWrappingRound) {
    const struct {
        float angle;
        int sector;
    } cases[] = {
        {0, 0},        {22, 0},       {22.01f, 1}, {45.84f, 1},  {45.85f, 2}, {70.69f, 2},   {95.2f, 3},
        {119.24f, 4},  {143.57f, 5},  {168.4f, 6}, {192.4f, 7},  {218.1f, 8}, {241.3f, 9},   {265, 10},
        {288.8f, 11},  {311.72f, 12}, {336, 13},   {359.4f, 14}, {359.5f, 0}, {359.99f, 0},  {360, 0},
        {720 + 30, 1}, {-1, 14},      {-0.5f, 0},  {-24, 13},    {-360, 0},   {-0.0001f, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(RouletteSector(c.angle), c.sector) << c.angle;
}

class RouletteTest : public RewardsTest {
  protected:
    RouletteSpin& Show(RType type) {
        Open([this, type](Scene& scene) { spin = &BuildRoulette(scene, scene.Root(), type); });
        spin->window->SetVisible(true);
        return *spin;
    }
    // Runs frames of the given length until the wheel stops; the number of frames run.
    int SpinWith(double frame) {
        spin->LetItGo();
        int frames = 0;
        while (spin->wantsUpdate && frames < 100000) {
            loop.Frame(frame);
            ++frames;
        }
        return frames;
    }
    // A wheel about to stop at angle: decelerating, speed spent.
    void StopAt(float angle) {
        spin->LetItGo();
        spin->angle = angle;
        spin->currentSpeed = 0;
        spin->currentTime = spin->timeToDecelerate;
        spin->currentAccel = spin->deaccelRate;
        ASSERT_TRUE(spin->Step());
    }
    RouletteSpin* spin = nullptr;
};

TEST_F(RouletteTest, AStopPaysTheSectorUnderThePointerAtTheTableBoundaries) {
    const struct {
        float angle;
        int sector;
    } cases[] = {{22, 0}, {45.84f, 1}, {359.4f, 14}, {359.5f, 0}, {360, 0}, {200, 8}};
    for (const auto& c : cases) {
        Show(RType::Normal);
        StopAt(c.angle);
        EXPECT_EQ(spin->category, c.sector) << c.angle;
        EXPECT_EQ(spin->rewardValue, NormalPrize(c.sector).amount) << c.angle;
        EXPECT_TRUE(spin->rewardPopup->Shown());
    }
}

TEST_F(RouletteTest, TheTurnIsTheSameWhateverTheDisplaysRefreshRate) {
    Show(RType::Normal);
    const float start = spin->angle;
    random.Seed(11);
    SpinWith(1.0 / 60);
    const float at60 = spin->angle;
    const float multiplier = spin->multiplier;
    loop.Frame(3);  // the end-of-spin wait runs out

    Show(RType::Normal);
    spin->angle = start;
    random.Seed(11);
    const int frames144 = SpinWith(1.0 / 144);
    EXPECT_EQ(spin->multiplier, multiplier);
    EXPECT_FLOAT_EQ(spin->angle, at60);
    // About 3 s of speeding up and twice that of slowing down, at 144 frames a second.
    EXPECT_GT(frames144, 144 * 7);
    EXPECT_LT(frames144, 144 * 10);
}

TEST_F(RouletteTest, ASpinSpeedsUpForThreeSecondsBelowItsCapThenSlowsAndStops) {
    Show(RType::Normal);
    spin->LetItGo();
    float top = 0;
    int steps = 1;
    while (spin->wantsUpdate) {
        loop.Frame(RouletteSpin::kStep);
        top = std::max(top, spin->currentSpeed);
        ++steps;
    }
    EXPECT_LE(top, 9.01f);  // 180 steps of at most 0.05: the cap of 10 stays out of reach
    EXPECT_GT(spin->multiplier, 1);
    EXPECT_LT(spin->multiplier, 5);
    // Slowing takes twice the steps of speeding up, whatever the multiplier.
    EXPECT_NEAR(steps, 181 + 2 * 181, 3);
    EXPECT_EQ(spin->category, RouletteSector(spin->angle));
}

TEST_F(RouletteTest, ASecondPressDuringASpinStartsNothingAndTheEndEventComesOnceTwoSecondsAfterTheStop) {
    Show(RType::Normal);
    int ends = 0;
    spin->onRouletteDaresEnd = [&ends] { ++ends; };
    spin->LetItGo();
    loop.Frame(RouletteSpin::kStep);
    const float speed = spin->currentSpeed;
    spin->LetItGo();
    EXPECT_FLOAT_EQ(spin->currentSpeed, speed);
    EXPECT_FALSE(Tap(spin->spinBut));  // not interactable while it spins
    EXPECT_EQ(Plays("sound_spin"), 1);
    while (spin->wantsUpdate) loop.Frame(RouletteSpin::kStep);
    const double stop = loop.UnscaledTime();
    EXPECT_FALSE(spin->claimBut->Shown());
    loop.Advance(1.95);  // the stop came within a frame: 2 s after it, to the frame
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(spin->isSpinning);
    loop.Advance(0.06);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(spin->isSpinning);
    EXPECT_TRUE(spin->claimBut->Shown());
    loop.Advance(10);
    EXPECT_EQ(ends, 1);
    EXPECT_GT(loop.UnscaledTime(), stop);
    // A Normal wheel spins once per showing.
    spin->LetItGo();
    EXPECT_FALSE(spin->isSpinning);
}

TEST_F(RouletteTest, EachNormalSectorGrantsItsPrizeOnceAndNothingElse) {
    for (int sector = 0; sector < kRouletteSectors; ++sector) {
        prefs.DeleteAll();
        Show(RType::Normal);
        StopAt(sector == 0 ? 10 : kSectorHighEnds[sector] - 1);
        loop.Advance(2.1);
        ASSERT_TRUE(Tap(spin->claimBut));
        EXPECT_FALSE(Tap(spin->claimBut));
        spin->ClaimButtonHit();  // a double press reaching the handler
        const RoulettePrize prize = NormalPrize(sector);
        const auto paid = [&](PrizeKind kind) { return prize.kind == kind ? prize.amount : 0; };
        EXPECT_EQ(GameConstan::GetGem(), paid(PrizeKind::Gems)) << sector;
        EXPECT_EQ(GameConstan::GetCoin(), paid(PrizeKind::Coins)) << sector;
        EXPECT_EQ(GameConstan::GetBoosterInstantWin(), paid(PrizeKind::InstantWin)) << sector;
        EXPECT_EQ(GameConstan::GetBoosterDoubleCoins(), paid(PrizeKind::DoubleCoins)) << sector;
        EXPECT_EQ(GameConstan::GetBoosterDoubleDaub(), paid(PrizeKind::DoubleDaub)) << sector;
        EXPECT_FALSE(spin->window->Shown()) << sector;
    }
    EXPECT_EQ(NormalPrize(12).kind, PrizeKind::DoubleDaub);
    EXPECT_EQ(NormalPrize(12).amount, 5);
}

TEST_F(RouletteTest, APremiumWheelPaysGemsAndCanSpinAgainGivingUpAnUnclaimedPrize) {
    Show(RType::Premium);
    StopAt(200);
    EXPECT_EQ(spin->rewardValue, 500);
    EXPECT_EQ(spin->prizeIcon->image, spin->icons[0]);
    EXPECT_TRUE(spin->closeBut->Shown());
    EXPECT_TRUE(spin->spinBut->interactable);
    loop.Advance(2.1);
    StopAt(30);  // spun again before claiming: the first prize is gone
    EXPECT_FALSE(spin->claimBut->Shown());
    loop.Advance(2.1);
    ASSERT_TRUE(Tap(spin->claimBut));
    EXPECT_EQ(GameConstan::GetGem(), 20);
    EXPECT_FALSE(spin->rewardPopup->Shown());
    EXPECT_TRUE(spin->window->Shown());
}

TEST_F(RouletteTest, ShowingTheWheelTurnsItToAWholeDegreeAndPlaysItsSound) {
    Show(RType::Normal);
    EXPECT_EQ(spin->angle, std::floor(spin->angle));
    EXPECT_GE(spin->angle, 0);
    EXPECT_LT(spin->angle, 360);
    EXPECT_EQ(spin->wheel->rotation, spin->angle);
    EXPECT_EQ(Plays("sound_RouletteAppear"), 1);
}

}  // namespace
}  // namespace dab::test

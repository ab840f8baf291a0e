// The named motions: where "pulse" and "bounce" have an element at set times of the scene clock,
// their modest step rate, their rest once the player leaves the screen alone, and their return.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ControlLook.h"
#include "platform/FrameLoop.h"

namespace dab {
namespace {

struct MotionScene : Scene {
    using Scene::Scene;
    void Build() override {
        Root().Add("ring", Rect{100, 100, 200, 200}).animation = "pulse";
        Element& hand = Root().Add("hand", Rect{400, 100, 60, 60});
        hand.animation = "bounce";
        hand.onClick = [] {};
        Root().Add("still", Rect{600, 100, 60, 60});
        Root().Add("hidden", Rect{700, 100, 60, 60}).SetVisible(false);
        Root().Find("hidden")->animation = "pulse";
    }
};

struct AmbientMotionTest : ::testing::Test {
    AmbientMotionTest() {
        loop.Register(1, "Map", [](FrameLoop& l) { return std::make_unique<MotionScene>(l, 1, "Map"); });
        loop.LoadScene(1);
        loop.Frame(0);
    }
    Element& At(const char* path) { return *loop.Current()->Find(path); }
    TaskQueue queue;
    FrameLoop loop{queue};
};

TEST_F(AmbientMotionTest, PulseAndBounceMoveWithTheSceneClockAndOthersStayStill) {
    // A quarter of the pulse's period: halfway up; half of it: at its largest.
    loop.Advance(AmbientMotion::kPulsePeriod / 4);
    EXPECT_NEAR(At("ring").motionScale, (1 + AmbientMotion::kPulseTo) / 2, 0.01);
    loop.Advance(AmbientMotion::kPulsePeriod / 4);
    EXPECT_NEAR(At("ring").motionScale, AmbientMotion::kPulseTo, 0.001);
    // The bounce is at its top half way through its period, back down at its end.
    EXPECT_NEAR(At("hand").motionOffsetY, -AmbientMotion::kBounceHeight * std::sin(0.6 / 0.8 * 3.14159265),
                0.2);
    loop.Advance(AmbientMotion::kBouncePeriod * 2 - 0.6);
    EXPECT_NEAR(At("hand").motionOffsetY, 0, 0.01);
    EXPECT_EQ(At("still").motionScale, 1);
    EXPECT_EQ(At("still").motionOffsetY, 0);
    EXPECT_EQ(At("hidden").motionScale, 1);
    // The drawn look carries the motion; the element's own scale is left alone.
    loop.Advance(AmbientMotion::kPulsePeriod / 2);
    EXPECT_NEAR(LookOf(At("ring")).scale, At("ring").motionScale, 1e-6);
    EXPECT_EQ(At("ring").scale, 1);
}

TEST_F(AmbientMotionTest, StepsAtAModestRateSoTheWindowSleepsBetween) {
    loop.Advance(0.5);
    const auto next = loop.Current()->NextTimerIn(1);
    ASSERT_TRUE(next);
    EXPECT_GT(*next, 0);
    EXPECT_LE(*next, 1 / AmbientMotion::kStepsPerSecond + 1e-9);
    // Between two steps nothing moves, however many frames are drawn.
    const double before = At("ring").motionScale;
    const double stepStart =
        std::floor(loop.Time() * AmbientMotion::kStepsPerSecond) / AmbientMotion::kStepsPerSecond;
    const double room = stepStart + 1 / AmbientMotion::kStepsPerSecond - loop.Time();
    loop.Frame(room / 3);
    loop.Frame(room / 3);
    EXPECT_EQ(At("ring").motionScale, before);
}

TEST_F(AmbientMotionTest, RestsWhenLeftAloneAndPlaysAgainAtTheNextInput) {
    loop.Advance(AmbientMotion::kRestAfter + AmbientMotion::kPulsePeriod / 4 + 0.01);
    EXPECT_EQ(At("ring").motionScale, 1);
    EXPECT_EQ(At("hand").motionOffsetY, 0);
    EXPECT_FALSE(loop.Current()->NextTimerIn(1)) << "at rest the window waits for the player";
    EXPECT_TRUE(loop.Tap(At("hand")));
    loop.Advance(AmbientMotion::kPulsePeriod / 4);
    EXPECT_GT(At("ring").motionScale, 1.02);
    EXPECT_TRUE(loop.Current()->NextTimerIn(1));
}

}  // namespace
}  // namespace dab

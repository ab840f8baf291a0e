// The small interface behaviours on a frame loop's virtual clock: counting numbers, timed
// reveals, pooled effects and delayed animation switches.
#include <gtest/gtest.h>

#include <vector>

#include "platform/FrameLoop.h"
#include "platform/Pool.h"
#include "platform/Scene.h"
#include "platform/TaskQueue.h"
#include "shell/AnimChanger.h"
#include "shell/MyUnhider.h"
#include "shell/NumberCounter.h"
#include "shell/SelfDestroy.h"

namespace dab {
namespace {

// Gives a test one empty scene on a virtual clock. Nothing sleeps: time passes when a test calls
// Advance or Frame, so the timings below are exact to about a frame and don't depend on the
// machine's speed.
class HelpersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        loop.Register(1, "Helpers", [](FrameLoop& l) { return std::make_unique<Scene>(l, 1, "Helpers"); });
        loop.LoadScene(1);
        // A frame of zero seconds lets the loop act on the requested load before Current() is
        // read, and adds no time to the clock.
        loop.Frame(0);
        scene = loop.Current();
    }
    double Now() const { return scene->timers.Now(); }

    // The loop is built from the queue, so the queue has to be declared first: members are
    // constructed in this order and destroyed in reverse, which keeps the queue alive as long as
    // the loop.
    TaskQueue queue;
    FrameLoop loop{queue};
    Scene* scene = nullptr;
};

TEST(FormatNumber, GroupsThousandsInN0) {
    EXPECT_EQ(FormatNumber(0, "N0"), "0");
    EXPECT_EQ(FormatNumber(999, "N0"), "999");
    EXPECT_EQ(FormatNumber(1220, "N0"), "1,220");
    EXPECT_EQ(FormatNumber(-1234567, "N0"), "-1,234,567");
    EXPECT_EQ(FormatNumber(1234567, "D"), "1234567");
    // The slot machine's credit and the achievements' goals pass the int range.
    EXPECT_EQ(FormatNumber(12345678901LL, "N0"), "12,345,678,901");
    // The smallest 64-bit value is written as a subtraction because its digits without the sign
    // don't fit a long long. It also has no positive counterpart, so formatting by negating first
    // would overflow here.
    EXPECT_EQ(FormatNumber(-9223372036854775807LL - 1, "N0"), "-9,223,372,036,854,775,808");
}

// Records every text the counter shows, with the time it showed it.
struct Shown {
    std::vector<std::string> texts;
    std::vector<double> times;
};

// Starts a count and samples the text until the given seconds have passed. A text is recorded when
// it differs from the last one recorded, so the result lists the steps of the count without the
// frames in between, paired by index with their times.
Shown CountWatched(FrameLoop& loop, Scene& scene, NumberCounter& counter, int to, double seconds) {
    Shown shown;
    const double end = scene.timers.Now() + seconds;
    counter.SetValue(to);
    // Read before any frame runs: the counter shows its first step within SetValue itself, and
    // that step would be lost if sampling began after the first Advance.
    shown.texts.push_back(counter.Text->text);
    shown.times.push_back(scene.timers.Now());
    while (scene.timers.Now() < end) {
        // Sampling four times per frame keeps steps shown in different frames from merging into
        // one and dates a step to within a quarter of a frame.
        loop.Advance(FrameLoop::kFrame / 4);
        if (counter.Text->text != shown.texts.back()) {
            shown.texts.push_back(counter.Text->text);
            shown.times.push_back(scene.timers.Now());
        }
    }
    return shown;
}

TEST_F(HelpersTest, CountingUpFromZeroToTenTakesTenStepsOfOne) {
    Element& text = scene->Root().Add("text");
    auto& counter = scene->Spawn<NumberCounter>(text);
    const double start = Now();
    const Shown shown = CountWatched(loop, *scene, counter, 10, 1);
    EXPECT_EQ(shown.texts, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    // Ten texts have nine gaps between them, as the first appears at the call itself: 9 steps at
    // 30 a second take 0.3 seconds.
    EXPECT_NEAR(shown.times.back() - start, 9.0 / 30, 0.01);
    EXPECT_EQ(counter.Value(), 10);
}

TEST_F(HelpersTest, CountingDownFromHundredUsesStepsOfMinusFourAndEndsAtZero) {
    Element& text = scene->Root().Add("text");
    auto& counter = scene->Spawn<NumberCounter>(text);
    counter.SetValue(100);
    // The first count has to be over before the next begins, since the steps down are worked out
    // from 100.
    loop.Advance(2);
    ASSERT_EQ(text.text, "100");
    const Shown shown = CountWatched(loop, *scene, counter, 0, 2);
    EXPECT_EQ(shown.texts.front(), "96");
    EXPECT_EQ(shown.texts[1], "92");
    EXPECT_EQ(shown.texts.back(), "0");
    // From 100 in steps of 4 the texts run 96, 92 and so on to 0, which makes 100 / 4 = 25. The
    // starting 100 isn't among them, because the first sample is taken after the first step.
    EXPECT_EQ(shown.texts.size(), 25u);
}

TEST_F(HelpersTest, UpdateTextCountsButKeepsTheValue) {
    Element& text = scene->Root().Add("text");
    auto& counter = scene->Spawn<NumberCounter>(text);
    counter.UpdateText(5);
    loop.Advance(1);
    EXPECT_EQ(text.text, "5");
    EXPECT_EQ(counter.Value(), 0);
}

TEST_F(HelpersTest, LargeCountsShowGroupedThousandsAndFinishInTheDuration) {
    Element& text = scene->Root().Add("text");
    auto& counter = scene->Spawn<NumberCounter>(text);
    counter.SetValue(1220);
    loop.Advance(0.5);
    // Halfway through, the final number must not be up yet; at 1.05 seconds in all it must be,
    // however large the count.
    EXPECT_NE(text.text, "1,220");
    loop.Advance(0.55);
    EXPECT_EQ(text.text, "1,220");
}

TEST_F(HelpersTest, UnhiderRevealsAfterItsTimerOnceWhenItCanBePaused) {
    Element& holder = scene->Root().Add("holder");
    // The holder stays hidden until the fields are filled in, so that showing it enables the
    // unhider with its final settings.
    holder.SetVisible(false);
    Element& show = scene->Root().Add("show");
    show.SetVisible(false);
    Element& hide = scene->Root().Add("hide");
    auto& unhider = scene->Spawn<MyUnhider>(holder);
    unhider.UnhideObj = &show;
    unhider.HideObj = &hide;
    unhider._timer = 2;
    unhider.Automatic = true;
    unhider.canBePaused = true;
    holder.SetVisible(true);
    // Of the 2 seconds 0.55 are left here, just above the half second at which the reveal comes.
    // The next 0.1 leaves 0.45, so the reveal happens about 1.5 seconds after the start, not 2.
    loop.Advance(1.45);
    EXPECT_FALSE(show.Visible());
    loop.Advance(0.1);  // the timer fell below half a second
    EXPECT_TRUE(show.Visible());
    EXPECT_FALSE(hide.Visible());
    EXPECT_TRUE(unhider.paused);
    show.SetVisible(false);
    loop.Advance(1);
    EXPECT_FALSE(show.Visible()) << "paused: it does not reveal again";
}

TEST_F(HelpersTest, UnhiderWithShortTimerRevealsOnFirstFrameAndRepeatsWithoutPause) {
    Element& holder = scene->Root().Add("holder");
    Element& show = scene->Root().Add("show");
    show.SetVisible(false);
    auto& unhider = scene->Spawn<MyUnhider>(holder);
    unhider.UnhideObj = &show;
    // 0.3 is below the half-second threshold from the beginning, so there is nothing to wait for.
    unhider._timer = 0.3f;
    holder.SetVisible(false);
    holder.SetVisible(true);  // enabled with its settings in place
    loop.Advance(FrameLoop::kFrame);
    EXPECT_TRUE(show.Visible());
    show.SetVisible(false);
    loop.Advance(FrameLoop::kFrame);
    EXPECT_TRUE(show.Visible()) << "not pausable: the reveal repeats every frame";
}

TEST_F(HelpersTest, UnhiderHidesItselfOnlyWithoutHideObj) {
    Element& holder = scene->Root().Add("holder");
    holder.SetVisible(false);
    auto& unhider = scene->Spawn<MyUnhider>(holder);
    // With no HideObj set, hideThis makes the unhider hide its own holder. The timer keeps its
    // default, and one frame is enough.
    unhider.hideThis = true;
    unhider.canBePaused = true;
    holder.SetVisible(true);
    loop.Advance(FrameLoop::kFrame);
    EXPECT_FALSE(holder.Visible());
}

TEST_F(HelpersTest, SelfDestroyReturnsToThePoolAfterItsTimeEachTimeItIsShown) {
    Element& parent = scene->Root().Add("effects");
    std::unique_ptr<ElementPool> pool;
    // The callback needs the pool that is being built, so it captures the pointer by reference and
    // reads it when an element is made. That is why pool is declared before the assignment.
    pool = std::make_unique<ElementPool>(parent, "fx", [this, &pool](Element& e) {
        auto& self = scene->Spawn<SelfDestroy>(e);
        self.time = 1.5f;
        self.pool = pool.get();
        e.SetVisible(false);  // the settings above are in place before its first showing
        e.SetVisible(true);
    });
    Element& first = pool->Get();
    loop.Advance(1.4);
    EXPECT_TRUE(first.Visible());
    loop.Advance(0.2);
    EXPECT_FALSE(first.Visible());
    Element& again = pool->Get();
    EXPECT_EQ(&again, &first);
    // The second Get reuses the returned element instead of making another, so the creation
    // callback isn't run again and the timer must restart from the showing alone.
    EXPECT_EQ(pool->Created(), 1u);
    loop.Advance(1.4);
    EXPECT_TRUE(again.Visible()) << "a new life gets the whole time again";
    loop.Advance(0.2);
    EXPECT_FALSE(again.Visible());
}

TEST_F(HelpersTest, SelfDestroyReleasedEarlyDoesNotCutTheNextLifeShort) {
    Element& parent = scene->Root().Add("effects");
    Element& e = parent.Add("fx");
    e.SetVisible(false);
    auto& self = scene->Spawn<SelfDestroy>(e);
    self.time = 1;
    e.SetVisible(true);
    loop.Advance(0.6);
    e.SetVisible(false);
    e.SetVisible(true);
    // 0.6 + 0.6 is past the time of 1 counted from the first showing, so the element survives only
    // if hiding dropped the old countdown. A further 0.5 brings the second life to 1.1 and ends
    // it.
    loop.Advance(0.6);
    EXPECT_TRUE(e.Visible());
    loop.Advance(0.5);
    EXPECT_FALSE(e.Visible());
}

TEST_F(HelpersTest, AnimChangerSwitchesAfterItsTime) {
    Element& e = scene->Root().Add("chest");
    e.animation = "Idle";
    auto& changer = scene->Spawn<AnimChanger>(e);
    changer.changeToAnimation = "Open";
    // Both fields are set after Spawn but before any frame, and still take effect. The checks at
    // 1.9 and 2.1 seconds enclose the switch.
    changer.changeInTime = 2;
    loop.Advance(1.9);
    EXPECT_EQ(e.animation, "Idle");
    loop.Advance(0.2);
    EXPECT_EQ(e.animation, "Open");
}

}  // namespace
}  // namespace dab

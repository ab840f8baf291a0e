/*
 * Drives a FrameLoop by hand and reads what happened from a shared string. Test scenes append a
 * short mark when they are built, started, updated, clicked, sent a key, reached by their timer or
 * destroyed, so the order of marks shows the order of work. Pushed events wait for the next Frame,
 * and tests clear the string to look at one step alone. Further tests cover pointer looks, hits
 * under scaling, the clock and the task queue.
 */
#include <gtest/gtest.h>

#include "platform/ControlLook.h"
#include "platform/FrameLoop.h"

namespace dab {
namespace {

struct Lifecycle : Behaviour {
    Lifecycle(Scene& s, Element& e, std::string& log) : Behaviour(s, e), log(log) {}
    void Start() override { log += "S"; }
    void Update(double) override { log += "U"; }
    void OnKey(std::string_view key) override { log.append("[").append(key).append("]"); }
    std::string& log;
};

struct TestScene : Scene {
    TestScene(FrameLoop& loop, int number, std::string& log)
        : Scene(loop, number, std::to_string(number)), log(log) {}
    void Build() override {
        log.append("B").append(std::to_string(Number()));
        Element& button = Root().Add("button", Rect{100, 100, 200, 100});
        button.onClick = [this] { log += "click"; };
        auto& obj = Spawn<Lifecycle>(Root().Add("obj"), log);
        obj.wantsUpdate = true;
        // Counts from the build of this scene, in scaled time; the timer tests below rely on these
        // 2 seconds.
        timers.After(2, [this] { log += "T"; });
    }
    ~TestScene() override { log += "~"; }
    std::string& log;
};

struct FrameLoopTest : ::testing::Test {
    FrameLoopTest() {
        // Both scenes share one class and differ only in number and name, so the digit after B
        // tells which one was built.
        for (int n : {1, 3})
            loop.Register(n, n == 1 ? "Menu" : "Bingo",
                          [this, n](FrameLoop& l) { return std::make_unique<TestScene>(l, n, log); });
    }
    std::string log;  // first: the scenes write to it as the loop ends them
    TaskQueue queue;
    FrameLoop loop{queue};
};

TEST_F(FrameLoopTest, LoadIsDeferredToTheNextFrameAndEndsTheOldScene) {
    EXPECT_FALSE(loop.LoadScene(7));
    ASSERT_TRUE(loop.LoadScene("Menu"));
    EXPECT_EQ(log, "");
    loop.Frame(0.016);
    EXPECT_EQ(log, "B1SU");
    loop.LoadScene(3);
    loop.Frame(0.016);
    // The ~ stands before B3: the old scene is destroyed before its successor builds.
    EXPECT_EQ(log, "B1SU~B3SU");
    EXPECT_EQ(loop.Current()->Number(), 3);
}

TEST_F(FrameLoopTest, TimersOfAnEndedSceneNeverFire) {
    loop.LoadScene(1);
    loop.Advance(1);
    loop.LoadScene(3);
    loop.Frame(0);
    log.clear();
    // Scene 1's timer was due at 2 and would fall in this stretch, from 1 to 2.5. Scene 3's own
    // timer, set at 1, is due at 3, which the next 0.6 seconds reach.
    loop.Advance(1.5);
    EXPECT_EQ(log.find('T'), std::string::npos);
    loop.Advance(0.6);
    EXPECT_EQ(std::count(log.begin(), log.end(), 'T'), 1);
}

TEST_F(FrameLoopTest, ClicksHitTheTopmostButtonAndBlockersStopThem) {
    loop.LoadScene(1);
    loop.Frame(0);
    loop.Push(ClickEvent{{150, 150}});
    loop.Push(ClickEvent{{10, 10}});
    loop.Push(KeyEvent{"Space"});
    log.clear();
    loop.Frame(0);
    // Input is handled before updates, in the order pushed. The click at 10, 10 lies outside the
    // button and leaves no mark.
    EXPECT_EQ(log, "click[Space]U");
    Element& backdrop = loop.Current()->Root().Add("backdrop", Rect{0, 0, 1920, 1080});
    // The backdrop has no click handler of its own, yet as the later child it lies on top, so the
    // click stops there and ClickAt returns null.
    backdrop.blocksClicks = true;
    log.clear();
    EXPECT_EQ(loop.ClickAt({150, 150}), nullptr);
    EXPECT_EQ(log, "");
}

// The look a control is drawn with as the pointer rests on it, presses it, slides off and leaves.
TEST_F(FrameLoopTest, AControlLooksLighterUnderThePointerAndDarkerWhilePressed) {
    loop.LoadScene(1);
    loop.Frame(0);
    Element& button = *loop.Current()->Root().Find("button");
    const Color green{58, 196, 106, 255};
    button.fill = green;
    // Sends one pointer event, runs a zero-length frame so the loop handles it, and returns the
    // look that results.
    const auto look = [&](PointerEvent::Kind kind, Vec2 at) {
        loop.Push(PointerEvent{kind, at});
        loop.Frame(0);
        return LookOf(button);
    };
    using Kind = PointerEvent::Kind;
    const auto lighter = [&](Color c) { return c.r > green.r && c.g > green.g && c.b > green.b; };
    const auto darker = [&](Color c) { return c.r < green.r && c.g < green.g && c.b < green.b; };

    EXPECT_EQ(LookOf(button).fill, green) << "no pointer yet";
    EXPECT_TRUE(lighter(look(Kind::Move, {150, 150}).fill)) << "hover";
    EXPECT_EQ(loop.PointerTarget(), &button);
    const ControlLook pressed = look(Kind::Down, {150, 150});
    EXPECT_TRUE(darker(pressed.fill));
    EXPECT_GT(pressed.offsetY, 0) << "a pressed button sinks";
    EXPECT_EQ(look(Kind::Move, {160, 155}).fill, pressed.fill) << "still pressed as it moves on the button";
    EXPECT_EQ(look(Kind::Move, {20, 20}).fill, green) << "slid off while pressed: the normal look";
    EXPECT_TRUE(darker(look(Kind::Move, {150, 150}).fill)) << "back on: pressed again";
    log.clear();
    EXPECT_TRUE(lighter(look(Kind::Up, {150, 150}).fill)) << "released: hover again";
    // Position 0 means the click ran on the release, ahead of that frame's update mark.
    EXPECT_EQ(log.find("click"), 0u);
    EXPECT_EQ(look(Kind::Leave, {}).fill, green) << "the pointer left the window";
    EXPECT_EQ(loop.PointerTarget(), nullptr);
    EXPECT_EQ(look(Kind::Move, {20, 20}).fill, green) << "resting elsewhere";

    log.clear();
    look(Kind::Down, {150, 150});
    look(Kind::Move, {20, 20});
    look(Kind::Up, {20, 20});
    EXPECT_EQ(log.find("click"), std::string::npos) << "released off the button: the press is taken back";
}

TEST_F(FrameLoopTest, OnlyAControlThatCanBeClickedNowGetsAPointerLook) {
    loop.LoadScene(1);
    loop.Frame(0);
    Element& root = loop.Current()->Root();
    Element& button = *root.Find("button");
    button.fill = Color{232, 72, 150, 255};
    loop.Push(PointerEvent{PointerEvent::Kind::Move, {150, 150}});
    loop.Frame(0);
    ASSERT_EQ(button.pointerLook, PointerLook::Hover);

    // The pointer stays at 150, 150 with no new event until the picture is tested, so the look has
    // to be worked out again on a frame as controls change.
    button.SetVisible(false);
    loop.Frame(0);
    EXPECT_EQ(button.pointerLook, PointerLook::None) << "a hidden control drops its look";
    button.SetVisible(true);
    button.interactable = false;
    loop.Frame(0);
    EXPECT_EQ(button.pointerLook, PointerLook::None) << "a disabled control shows none";
    // Enabled again so that the later check on this button depends on the backdrop alone.
    button.interactable = true;

    // A popup's backdrop closes on a click, but it is no control; a picture button grows instead.
    Element& backdrop = root.Add("backdrop", Rect{0, 0, 1920, 1080});
    backdrop.fill = Color{0, 0, 0, 160};
    backdrop.blocksClicks = true;
    backdrop.onClick = [] {};
    Element& picture = backdrop.Add("picture", Rect{600, 600, 100, 100});
    picture.image = "emoji:🎁";
    picture.onClick = [] {};
    loop.Frame(0);
    EXPECT_EQ(backdrop.pointerLook, PointerLook::None);
    EXPECT_EQ(button.pointerLook, PointerLook::None) << "covered by the backdrop";
    loop.Push(PointerEvent{PointerEvent::Kind::Move, {650, 650}});
    loop.Frame(0);
    EXPECT_EQ(picture.pointerLook, PointerLook::Hover);
    EXPECT_GT(LookOf(picture).scale, 1);
}

TEST_F(FrameLoopTest, ClicksFollowTheScaleOfEveryParent) {
    loop.LoadScene(1);
    loop.Frame(0);
    Element& popup = loop.Current()->Root().Add("popup", Rect{0, 0, 1000, 1000});
    int clicks = 0;
    popup.Add("ok", Rect{800, 800, 200, 200}).onClick = [&] { ++clicks; };
    // Scaling is about the popup's centre at 500, so 800 becomes 500 + 300 * 0.5 = 650 and 1000
    // becomes 750.
    popup.scale = 0.5f;  // halfway through an opening tween: the button sits at 650..750
    EXPECT_EQ(loop.ClickAt({900, 900}), nullptr);
    loop.ClickAt({700, 700});
    EXPECT_EQ(clicks, 1);
    popup.scale = 0;
    EXPECT_EQ(loop.ClickAt({700, 700}), nullptr);
}

TEST_F(FrameLoopTest, TimeScaleStretchesScaledTimers) {
    loop.LoadScene(1);
    loop.Frame(0);
    loop.timeScale = 2;
    log.clear();
    // At double speed 0.99 seconds count as 1.98, just short of the 2-second timer; 0.02 more make
    // 2.02.
    loop.Advance(0.99);
    EXPECT_EQ(log.find('T'), std::string::npos);
    loop.Advance(0.02);
    EXPECT_NE(log.find('T'), std::string::npos);
}

struct IdleScene : Scene {
    IdleScene(FrameLoop& loop, int& fired) : Scene(loop, 5, "Idle"), fired(fired) {}
    void Build() override {
        // First after 2 seconds, then at steps of 5: firings at 2, 7 and so on to 3597 make 720 in
        // an hour.
        timers.Every(2, 5, [this] { ++fired; });
    }
    int& fired;
};

TEST(FrameLoopClock, JumpsFromTimerToTimerWhenNothingRunsPerFrame) {
    TaskQueue queue;
    FrameLoop loop(queue);
    int fired = 0;
    loop.Register(5, "Idle", [&](FrameLoop& l) { return std::make_unique<IdleScene>(l, fired); });
    loop.LoadScene(5);
    loop.Advance(3600);
    EXPECT_EQ(fired, 720);
    // An hour at 60 frames a second would take 216000 frames.
    EXPECT_LT(loop.FrameCount(), 2000u);  // one frame per timer, not 60 a second
    EXPECT_NEAR(loop.Time(), 3600, 1e-3);
}

TEST(FrameLoopClock, MainQueueTasksRunOnTheFrame) {
    TaskQueue queue;
    FrameLoop loop(queue);
    int ran = 0;
    queue.Post([&] { ++ran; });
    EXPECT_EQ(ran, 0);
    // Posted work runs here although no scene was loaded.
    loop.Frame(0);
    EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace dab

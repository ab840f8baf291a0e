/*
 * Checks the delayed change of scene: the fixture registers scenes 1 and 3 and enters 1, then a
 * test asks a Teleport for 3 and moves the virtual clock. The overlay must be up and block clicks
 * before any time passes, while the old scene stays current until the delay is over. Without a
 * canvas the request is dropped.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/FrameLoop.h"
#include "shell/Teleport.h"

namespace dab {
namespace {

struct Numbered : Scene {
    explicit Numbered(FrameLoop& loop, int number) : Scene(loop, number, std::to_string(number)) {}
};

struct TeleportTest : ::testing::Test {
    TeleportTest() {
        for (int n : {1, 3})
            loop.Register(n, "", [n](FrameLoop& l) { return std::make_unique<Numbered>(l, n); });
        loop.LoadScene(1);
        loop.Frame(0);
    }
    TaskQueue queue;
    FrameLoop loop{queue};
};

TEST_F(TeleportTest, ShowsTheOverlayAndLoadsAfterOnePointSixSeconds) {
    Scene& first = *loop.Current();
    Teleport teleport(first, &first.Root());
    teleport.LoadScene(3);
    const Element* overlay = first.Find("LoadingOverlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->blocksClicks);
    loop.Advance(1.5);
    EXPECT_EQ(loop.Current()->Number(), 1);
    loop.Advance(0.2);
    EXPECT_EQ(loop.Current()->Number(), 3);
}

TEST_F(TeleportTest, WithoutACanvasNothingHappens) {
    Teleport teleport(*loop.Current(), nullptr);
    teleport.LoadScene(3);
    EXPECT_FALSE(teleport.Loading());
    loop.Advance(5);
    EXPECT_EQ(loop.Current()->Number(), 1);
}

}  // namespace
}  // namespace dab

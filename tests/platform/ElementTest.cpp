/*
 * Checks the element tree, the behaviours attached to it, easing and tweens, and the reuse of
 * pooled elements. Behaviour tests build a Scene directly on a FrameLoop and spawn a counter on an
 * element, then hide a parent or end the scene and read the counts. Tween tests step time by hand
 * and need no scene.
 */
#include <gtest/gtest.h>

#include "platform/Element.h"
#include "platform/FrameLoop.h"
#include "platform/Pool.h"
#include "platform/Scene.h"
#include "platform/Tweens.h"

namespace dab {
namespace {

TEST(Element, FindWalksSlashSeparatedNames) {
    Element root("root");
    Element& cells = root.Add("tickets").Add("2").Add("Cells");
    cells.Add("13").text = "42";
    ASSERT_NE(root.Find("tickets/2/Cells/13"), nullptr);
    EXPECT_EQ(root.Find("tickets/2/Cells/13")->text, "42");
    // Path leaves out the root's own name, so its result can be passed back to root.Find.
    EXPECT_EQ(root.Find("tickets/2/Cells/13")->Path(), "tickets/2/Cells/13");
    EXPECT_EQ(root.Find("tickets/3"), nullptr);
    EXPECT_EQ(root.FindDeep("Cells"), &cells);
}

TEST(Element, SetSiblingIndexReordersTheDrawingOrder) {
    Element root("root");
    for (const char* name : {"a", "b", "c"}) root.Add(name);
    const auto order = [&] {
        std::string names;
        for (const auto& child : root.Children()) names += child->name;
        return names;
    };
    root.Find("c")->SetSiblingIndex(1);
    EXPECT_EQ(order(), "acb");
    // An index past the end is clamped to the last place: a leaves the front of acb and lands
    // behind b.
    root.Find("a")->SetSiblingIndex(99);
    EXPECT_EQ(order(), "cba");
}

struct Counting : Behaviour {
    Counting(Scene& s, Element& e) : Behaviour(s, e) {}
    void OnEnable() override { ++enables; }
    void OnDisable() override {
        ++disables;
        if (onDisable) onDisable();
    }
    int enables = 0, disables = 0;
    std::function<void()> onDisable;
};

TEST(Element, HidingAParentDisablesTheBehavioursBelowOnceAndOnlyThoseShown) {
    TaskQueue queue;
    FrameLoop loop(queue);
    Scene scene(loop, 9, "test");
    Element& panel = scene.Root().Add("panel");
    Element& child = panel.Add("child");
    Element& hiddenChild = panel.Add("hidden");
    hiddenChild.SetVisible(false);
    Counting& a = scene.Spawn<Counting>(child);
    Counting& b = scene.Spawn<Counting>(hiddenChild);
    EXPECT_EQ(a.enables, 1);
    EXPECT_EQ(b.enables, 0);
    panel.SetVisible(false);
    panel.SetVisible(false);
    EXPECT_EQ(a.disables, 1);
    EXPECT_EQ(b.disables, 0);
    panel.SetVisible(true);
    EXPECT_EQ(a.enables, 2);
    EXPECT_EQ(b.enables, 0);
}

TEST(Scene, AnEndingSceneDisablesItsShownObjects) {
    TaskQueue queue;
    FrameLoop loop(queue);
    // The counters live outside the block because the callbacks write to them while the scene is
    // being destroyed at its closing brace.
    int shownDisables = 0, hiddenDisables = 0;
    {
        Scene scene(loop, 9, "test");
        Element& hidden = scene.Root().Add("hidden");
        hidden.SetVisible(false);
        scene.Spawn<Counting>(scene.Root().Add("shown")).onDisable = [&] { ++shownDisables; };
        scene.Spawn<Counting>(hidden).onDisable = [&] { ++hiddenDisables; };
    }
    EXPECT_EQ(shownDisables, 1);
    EXPECT_EQ(hiddenDisables, 0);
}

TEST(Tweens, EaseCurvesStartAtZeroAndEndAtOne) {
    for (Ease e :
         {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,
          Ease::InBack, Ease::OutBack, Ease::InOutBack, Ease::OutBounce, Ease::OutElastic, Ease::InOutSine}) {
        EXPECT_NEAR(ApplyEase(e, 0), 0, 1e-5) << static_cast<int>(e);
        EXPECT_NEAR(ApplyEase(e, 1), 1, 1e-5) << static_cast<int>(e);
    }
    EXPECT_GT(ApplyEase(Ease::OutBack, 0.7f), 1.0f);  // overshoots
    EXPECT_LT(ApplyEase(Ease::InBack, 0.2f), 0.0f);   // pulls back first
}

TEST(Tweens, UnscaledTweenIgnoresAStoppedClockAndDoneRunsOnce) {
    Tweens tweens;
    Element e("e", Rect{0, 0, 10, 10});
    e.scale = 0;
    int done = 0;
    tweens.ScaleTo(e, 1, 0.2, Ease::OutBack, {.unscaled = true, .onDone = [&] { ++done; }});
    tweens.Move(e, Vec2{100, 0}, 1, Ease::Linear);
    // The scaled step is 0 and the unscaled one 0.1, so the scale tween is halfway through its 0.2
    // seconds while the move has not begun.
    tweens.Advance(0, 0.1);
    EXPECT_GT(e.scale, 0.5f);
    EXPECT_EQ(e.rect.x, 0);
    // Unscaled time now totals 0.3, past the end, so the scale lands on 1 despite OutBack's
    // overshoot. The move is at 0.5 of its 1 second, hence x = 50.
    tweens.Advance(0.5, 0.2);
    EXPECT_FLOAT_EQ(e.scale, 1);
    EXPECT_FLOAT_EQ(e.rect.x, 50);
    EXPECT_EQ(done, 1);
}

TEST(Tweens, ADestroyedElementEndsItsTween) {
    Tweens tweens;
    auto e = std::make_unique<Element>("e");
    tweens.FadeTo(*e, 0, 1, Ease::Linear);
    e.reset();
    // Only half of the fade's second has passed, so the tween can be inactive only because its
    // element is gone.
    tweens.Advance(0.5, 0.5);
    EXPECT_FALSE(tweens.Active());
}

TEST(ElementPool, ReusesReleasedElementsAndBuildsOnlyNewOnes) {
    Element parent("icons");
    int built = 0;
    ElementPool pool(parent, "icon", [&](Element& e) {
        ++built;
        e.image = "emoji:🪙";
    });
    Element& a = pool.Get();
    Element& b = pool.Get();
    EXPECT_NE(&a, &b);
    pool.Release(a);
    // The released element comes back without the build callback running again, so built stays at
    // 2 after three Gets.
    EXPECT_EQ(&pool.Get(), &a);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(pool.Created(), 2u);
}

}  // namespace
}  // namespace dab

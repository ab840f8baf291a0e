// The interface controls through the frame loop's input, as the window and the headless script
// deliver it: presses, moves, releases, wheel turns, keys and typed text.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/FrameLoop.h"
#include "platform/GridLayout.h"
#include "platform/Localization.h"
#include "platform/ScrollView.h"
#include "platform/Services.h"
#include "platform/Slider.h"
#include "platform/TextField.h"
#include "platform/Toggle.h"

namespace dab {
namespace {

struct ControlsTest : ::testing::Test {
    ControlsTest() {
        loop.Register(0, "Controls", [](FrameLoop& l) { return std::make_unique<Scene>(l, 0, "Controls"); });
        loop.LoadScene(0);
        loop.Frame(0);
    }
    Scene& scene() { return *loop.Current(); }
    void Press(Vec2 from, Vec2 to, int steps = 4) {
        loop.Push(PointerEvent{PointerEvent::Kind::Down, from});
        for (int i = 1; i <= steps; ++i)
            loop.Push(
                PointerEvent{PointerEvent::Kind::Move,
                             {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps}});
        loop.Push(PointerEvent{PointerEvent::Kind::Up, to});
        loop.Frame(0);
    }
    void Keys(std::initializer_list<const char*> keys) {
        for (const char* k : keys) loop.Push(KeyEvent{k});
        loop.Frame(0);
    }
    void Typed(const std::string& text, bool composing = false) {
        loop.Push(TextEvent{text, composing});
        loop.Frame(0);
    }

    TaskQueue queue;
    FrameLoop loop{queue};
};

// A 1000-wide viewport over a 3000-wide strip of ten 300-wide buttons.
struct Strip {
    explicit Strip(Scene& scene) {
        Element& view = scene.Root().Add("view", {100, 100, 1000, 300});
        Element& content = view.Add("content", {0, 0, 3000, 300});
        for (int i = 0; i < 10; ++i) {
            Element& b = content.Add(std::to_string(i), {i * 300.0f, 0, 300, 300});
            b.onClick = [this, i] { clicked.push_back(i); };
        }
        scroll = &scene.Spawn<ScrollView>(view, content);
        scroll->onValueChanged = [this](Vec2 n) { moves.push_back(n.x); };
    }
    ScrollView* scroll;
    std::vector<int> clicked;
    std::vector<float> moves;
};

TEST_F(ControlsTest, AScrollViewMovesByDragWheelAndKeysWithinItsBoundsAndReportsEachMove) {
    Strip strip(scene());
    Press({600, 250}, {100, 260});  // dragged 500 to the left; the vertical part is ignored
    EXPECT_FLOAT_EQ(strip.scroll->ContentPosition().x, -500);
    EXPECT_FLOAT_EQ(strip.scroll->ContentPosition().y, 0);
    EXPECT_TRUE(strip.clicked.empty()) << "a drag is not a click on the button under it";
    ASSERT_FALSE(strip.moves.empty());
    EXPECT_FLOAT_EQ(strip.moves.back(), 0.25f);  // 500 of 2000

    loop.Push(WheelEvent{{600, 250}, -2});  // two notches towards the player: on to the right
    loop.Frame(0);
    EXPECT_FLOAT_EQ(strip.scroll->ContentPosition().x, -820);
    Keys({"Right", "Right", "Right", "Right", "Right"});
    EXPECT_FLOAT_EQ(strip.scroll->ContentPosition().x, -2000) << "held at the end";
    EXPECT_FLOAT_EQ(strip.moves.back(), 1.0f);
    const size_t moves = strip.moves.size();
    Keys({"Right"});
    EXPECT_EQ(strip.moves.size(), moves) << "no move, no event";
    Keys({"Left"});
    EXPECT_FLOAT_EQ(strip.scroll->ContentPosition().x, -1680);
    Press({600, 250}, {2600, 250});
    EXPECT_FLOAT_EQ(strip.scroll->ContentPosition().x, 0) << "held at the start";

    // Disabled (a popup over it): keys leave it alone.
    scene().Find("view")->interactable = false;
    Keys({"Right"});
    EXPECT_FLOAT_EQ(strip.scroll->ContentPosition().x, 0);
}

TEST_F(ControlsTest, AScrollViewSnapsToCentreATargetAndToItsIntervalAfterADrag) {
    Strip strip(scene());
    strip.scroll->SnapTo(*scene().Find("view/content/5"));
    EXPECT_FLOAT_EQ(strip.scroll->ContentPosition().x, -1150);  // button 5's centre at 500
    strip.scroll->SnapTo(*scene().Find("view/content/0"));
    EXPECT_FLOAT_EQ(strip.scroll->ContentPosition().x, 0) << "as far as the bounds allow";
    strip.scroll->SnapTo(*scene().Find("view/content/9"));
    EXPECT_FLOAT_EQ(strip.scroll->ContentPosition().x, -2000);

    strip.scroll->snapInterval = 300;
    Press({600, 250}, {1000, 250});  // -2000 + 400 = -1600, settles on -1500
    EXPECT_FLOAT_EQ(strip.scroll->ContentPosition().x, -1500);
}

TEST_F(ControlsTest, ClicksReachOnlyTheShownPartOfAScrolledContent) {
    Strip strip(scene());
    // A short press is a click on the button under it, a tiny wobble included.
    Press({150, 200}, {155, 203});
    EXPECT_EQ(strip.clicked, (std::vector<int>{0}));
    // Button 4 lies at 1300..1600 in the window, outside the viewport (100..1100): not hit.
    loop.ClickAt({1400, 200});
    EXPECT_EQ(strip.clicked, (std::vector<int>{0}));
    strip.scroll->SetContentPosition({-1200, 0});
    loop.ClickAt({150, 200});
    EXPECT_EQ(strip.clicked, (std::vector<int>{0, 4}));
}

TEST_F(ControlsTest, APressStartedBeforeASceneChangeEndsWithTheOldScene) {
    Strip strip(scene());
    loop.Push(PointerEvent{PointerEvent::Kind::Down, {600, 250}});
    loop.Frame(0);
    loop.LoadScene(0);
    loop.Frame(0);
    loop.Push(PointerEvent{PointerEvent::Kind::Move, {100, 250}});
    loop.Push(PointerEvent{PointerEvent::Kind::Up, {100, 250}});
    loop.Frame(0);  // nothing to reach, nothing crashes
    SUCCEED();
}

TEST_F(ControlsTest, AToggleFlipsOnEachClickAndReportsChanges) {
    Element& e = scene().Root().Add("sound", {100, 100, 120, 60});
    Toggle& toggle = scene().Spawn<Toggle>(e, true);
    std::vector<bool> changes;
    toggle.onValueChanged = [&](bool on) { changes.push_back(on); };
    EXPECT_TRUE(e.Find("on")->Visible());
    loop.ClickAt({150, 130});
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_FALSE(e.Find("on")->Visible());
    loop.ClickAt({150, 130});
    toggle.SetIsOn(false, false);
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    EXPECT_FALSE(toggle.IsOn());
}

TEST_F(ControlsTest, ASliderFollowsClicksDragsAndFocusedArrowKeys) {
    Element& e = scene().Root().Add("volume", {100, 100, 1000, 40});
    Slider& slider = scene().Spawn<Slider>(e, 0, 10, 5);
    slider.wholeNumbers = true;
    std::vector<float> values;
    slider.onValueChanged = [&](float v) { values.push_back(v); };
    EXPECT_FLOAT_EQ(e.Find("fill")->fillAmount, 0.5f);
    loop.ClickAt({400, 120});  // 30 % along
    EXPECT_FLOAT_EQ(slider.Value(), 3);
    Keys({"Right", "Right"});
    EXPECT_FLOAT_EQ(slider.Value(), 5);
    Press({600, 120}, {2000, 120});  // past the end
    EXPECT_FLOAT_EQ(slider.Value(), 10);
    EXPECT_FLOAT_EQ(e.Find("fill")->fillAmount, 1);
    slider.SetValue(std::nanf(""));
    EXPECT_FLOAT_EQ(slider.Value(), 10);
    EXPECT_EQ(values.front(), 3);
    EXPECT_EQ(values.back(), 10);
    loop.ClickAt({1500, 900});  // elsewhere: the focus goes, arrows no longer move it
    Keys({"Left"});
    EXPECT_FLOAT_EQ(slider.Value(), 10);
}

TEST_F(ControlsTest, ATextFieldTakesTypedAndComposedTextAtItsCaretOverWholeCharacters) {
    Element& e = scene().Root().Add("name", {100, 100, 600, 80});
    TextField& field = scene().Spawn<TextField>(e, TextKey{"Your name"});
    std::string submitted;
    field.onSubmit = [&](const std::string& v) { submitted = v; };
    EXPECT_EQ(e.Find("text")->text, "Your name");
    Typed("ignored: no focus");
    EXPECT_EQ(field.Value(), "");

    loop.ClickAt({200, 140});
    EXPECT_TRUE(field.Focused());
    Typed("Bao");
    Typed("Nguye\xcc\x82\xcc\x83n");  // "Nguyễn" with two combining marks on the e
    EXPECT_EQ(field.Value(), "BaoNguye\xcc\x82\xcc\x83n");
    Keys({"Left", "Left"});  // over "n", then over e with both marks
    EXPECT_EQ(field.Caret(), std::string("BaoNguy").size());
    Keys({"Home", "Right", "Right", "Right"});
    Typed(" ");
    EXPECT_EQ(field.Value(), "Bao Nguye\xcc\x82\xcc\x83n");
    Keys({"End", "Left", "Backspace"});  // removes the e and its marks together
    EXPECT_EQ(field.Value(), "Bao Nguyn");

    // An input method composes あ then 愛 before committing; the field shows it at the caret.
    Typed("\xe3\x81\x82", true);
    EXPECT_EQ(e.Find("text")->text, "Bao Nguy\xe3\x81\x82n");
    Typed("\xe6\x84\x9b", true);
    EXPECT_EQ(e.Find("text")->text, "Bao Nguy\xe6\x84\x9bn");
    EXPECT_EQ(field.Value(), "Bao Nguyn") << "composing is not committed";
    Typed("\xe6\x84\x9b");
    EXPECT_EQ(field.Value(), "Bao Nguy\xe6\x84\x9bn");
    EXPECT_EQ(e.Find("text")->caret, static_cast<int>(std::string("Bao Nguy\xe6\x84\x9b").size()));

    Keys({"M"});  // typing, not a shortcut of the screen
    Keys({"Return"});
    EXPECT_EQ(submitted, "Bao Nguy\xe6\x84\x9bn");
    EXPECT_FALSE(field.Focused());
    EXPECT_EQ(e.Find("text")->caret, -1);
}

// A field's placeholder and an element's tooltip follow a change of language as labels do; the
// player's own text never changes with it.
TEST_F(ControlsTest, PlaceholdersAndTooltipsFollowAChangeOfLanguage) {
    Localization table;
    table.AddLanguage({"English", true, {{"UI.Name", "Your name"}, {"UI.Hint", "Double coins"}}});
    table.AddLanguage({"German", false, {{"UI.Name", "Dein Name"}, {"UI.Hint", "Doppelte Münzen"}}});
    Localization* saved = std::exchange(Platform().localization, &table);
    Element& e = scene().Root().Add("name", {100, 100, 600, 80});
    TextField& field = scene().Spawn<TextField>(e, TextKey{"UI.Name"});
    Element& chip = scene().Root().Add("chip", {100, 300, 80, 80});
    SetTooltipKey(chip, "UI.Hint");
    EXPECT_EQ(e.Find("text")->text, "Your name");
    EXPECT_EQ(chip.tooltip, "Double coins");

    table.SetLanguage("German");
    RelocalizeTree(scene().Root());
    EXPECT_EQ(e.Find("text")->text, "Dein Name");
    EXPECT_EQ(chip.tooltip, "Doppelte Münzen");

    field.SetValue("UI.Hint");  // a value that happens to read like a key stays as typed
    table.SetLanguage("English");
    RelocalizeTree(scene().Root());
    EXPECT_EQ(e.Find("text")->text, "UI.Hint");
    field.SetValue("");
    EXPECT_EQ(e.Find("text")->text, "Your name");
    Platform().localization = saved;
}

TEST_F(ControlsTest, ATextFieldKeepsOneCleanLineWithinItsLength) {
    Element& e = scene().Root().Add("name", {100, 100, 600, 80});
    TextField& field = scene().Spawn<TextField>(e);
    field.maxLength = 6;
    field.Focus();
    Typed("a\nb\tc\x01\xff\xfe");  // controls and broken bytes go
    EXPECT_EQ(field.Value(), "abc");
    Typed(
        "de\xcc\x81"
        "fg");  // room for three more: d, e, its accent
    EXPECT_EQ(field.Value(), "abcde\xcc\x81");
    field.maxLength = 5;
    field.SetValue("\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9xyz");  // a joined pair, then xyz
    EXPECT_EQ(CodePointCount(field.Value()), 5u);
    EXPECT_EQ(NextBoundary(field.Value(), 0),
              std::string("\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9").size());
}

TEST(GridLayout, PlacesShownChildrenInReadingOrderAndFitsTheParent) {
    Element parent("grid");
    for (int i = 0; i < 5; ++i) parent.Add(std::to_string(i));
    parent.Find("2")->SetVisible(false);
    GridLayout grid{.cellSize = {100, 50}, .spacing = {10, 5}, .padding = {20, 8}, .count = 3};
    grid.Arrange(parent);
    const auto at = [&](const char* name) { return parent.Find(name)->rect; };
    EXPECT_FLOAT_EQ(at("3").x, 240);  // third shown: column 2
    EXPECT_FLOAT_EQ(at("4").x, 20);
    EXPECT_FLOAT_EQ(at("4").y, 63);
    EXPECT_FLOAT_EQ(parent.rect.w, 40 + 320);
    EXPECT_FLOAT_EQ(parent.rect.h, 16 + 105);

    grid.constraint = GridLayout::Constraint::FixedRows;
    grid.count = 2;
    grid.Arrange(parent);
    EXPECT_FLOAT_EQ(at("1").y, 63);  // column by column
    EXPECT_FLOAT_EQ(at("3").x, 130);
    EXPECT_FLOAT_EQ(parent.rect.w, 40 + 210);
}

}  // namespace
}  // namespace dab

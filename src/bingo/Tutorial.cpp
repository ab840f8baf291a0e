/*
 * Builds two hidden speech bubbles and stops the scene's clock for as long as either is open.
 * ShowPanel saves the loop's time scale and sets it to 0; ClosePanel hides a bubble, and once none
 * is visible ResumeTime puts the saved scale back. Start opens the first bubble by itself, while
 * the second waits for a caller. OnDisable also ends in ResumeTime, which therefore has to cope
 * with nothing being held.
 */
#include "bingo/Tutorial.h"

#include <algorithm>
#include <string>

#include "platform/Element.h"
#include "platform/FrameLoop.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/Tweens.h"
#include "settings/SoundManager.h"
#include "shell/Ui.h"

namespace dab {
namespace {

constexpr Color kBubble{60, 34, 130, 245};

// A speech bubble with a title, a text, an OK button and, when pointing, an arrow under it.
Element& Bubble(Element& holder, int nr, Rect rect, const std::string& titleKey, const std::string& textKey,
                bool arrow, std::function<void()> close) {
    Element& panel = ui::Panel(holder, std::to_string(nr), rect, kBubble, 36);
    panel.outline = ui::kGold;
    panel.outlineWidth = 4;
    ui::Label(panel, "title", {0, 20, rect.w, 56}, TextKey{titleKey}, 42, ui::kGold, true);
    // The 200 taken off the height cover the 84 above the text and the room for the button: in a
    // panel 440 high the text ends at 324 and the button starts at 340.
    Element& body =
        ui::Label(panel, "text", {40, 84, rect.w - 80, rect.h - 200}, TextKey{textKey}, 30, ui::kWhite);
    body.align = Align::Center;
    ui::Button(
        panel, "ok", {rect.w / 2 - 110, rect.h - 100, 220, 76}, TextKey{"UI.Tag.Ok"}, ui::kGreen,
        [close = std::move(close)] {
            close();
            SoundManager::Instance().SoundButtonClosed();
        },
        38);
    if (arrow) ui::Label(panel, "arrow", {rect.w * 0.2f - 30, rect.h - 14, 60, 60}, "▼", 56, ui::kGold, true);
    panel.blocksClicks = true;
    panel.SetVisible(false);
    return panel;
}

}  // namespace

Tutorial::Tutorial(Scene& scene, Element& holder) : Behaviour(scene, holder) {
    tuts[0] = &Bubble(holder, 0, {700, 300, 980, 440}, "UI.Tutorial.HowToPlayTitle", "UI.Tutorial.HowToPlay",
                      false, [this] { ClosePanel(0); });
    tuts[1] = &Bubble(holder, 1, {170, 560, 640, 360}, "UI.Tutorial.BoosterTitle", "UI.Tutorial.Booster",
                      true, [this] { ClosePanel(1); });
}

void Tutorial::Start() {
    Prefs& prefs = *Platform().prefs;
    if (prefs.HasKey("TutorialStarted")) return;
    ShowPanel(0);
    prefs.SetInt("TutorialStarted", 1);
}

void Tutorial::OnDisable() {
    // A scene change with a panel open must not leave the next scene frozen.
    ResumeTime();
}

bool Tutorial::ShowPanel(int i) {
    if (i < 0 || i >= static_cast<int>(tuts.size()) || !tuts[i]) return false;
    if (gameFinishing && gameFinishing()) return false;
    Element& panel = *tuts[i];
    // Only the first open panel may save the scale. A second would read the 0 set below, and
    // closing both would then leave the game stopped.
    if (!holding_) {
        heldTimeScale_ = scene().Loop().timeScale;
        holding_ = true;
    }
    scene().Loop().timeScale = 0;
    panel.SetVisible(true);
    panel.scale = 0;
    TweenOptions open;
    // A scaled tween would stand still at time scale 0 and leave the panel at size 0.
    open.unscaled = true;
    scene().tweens.ScaleTo(panel, 1, 0.2, Ease::OutBack, open);
    SoundManager::Instance().SoundButtonClick();
    return true;
}

void Tutorial::ClosePanel(int i) {
    if (i < 0 || i >= static_cast<int>(tuts.size()) || !tuts[i]) return;
    tuts[i]->SetVisible(false);
    if (!AnyOpen()) ResumeTime();
}

bool Tutorial::AnyOpen() const {
    return std::any_of(tuts.begin(), tuts.end(),
                       [](const Element* panel) { return panel && panel->Visible(); });
}

void Tutorial::ResumeTime() {
    // Without this, a call with nothing held would overwrite the current scale with an old one.
    if (!holding_) return;
    holding_ = false;
    scene().Loop().timeScale = heldTimeScale_;
}

}  // namespace dab

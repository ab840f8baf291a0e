/*
 * Builds the two event popups as hidden full-screen overlays, each holding one modal window, and
 * hands back pointers to the overlays. The elements belong to the tree under the given parent, so
 * the pointers are of use only while that tree lives. The introduction closes itself from its own
 * button, while the reward's button runs just the caller's claim function. Both show the same
 * goal, read once when they are built.
 */
#include "progression/EventPopups.h"

#include <string>

#include "platform/Localization.h"
#include "settings/SoundManager.h"
#include "shell/NumberCounter.h"
#include "shell/Ui.h"

namespace dab {
namespace {

Element& Overlay(Element& parent, std::string name) {
    return ui::Hidden(parent.Add(std::move(name), kFullScreen));
}

Element& Window(Element& overlay) {
    return ui::ModalPopup(overlay, {460, 170, 1000, 740}, {.edge = ui::kGold, .edgeWidth = 5});
}

// The event's name is the middle part of the text key, so each event shown here needs a matching
// title entry in the texts.
std::string Title(SeasonalEvent event) { return std::string("UI.Event.") + EventName(event) + ".Title"; }

}  // namespace

const char* EventItemImage(SeasonalEvent event) {
    switch (event) {
        case SeasonalEvent::Thanksgiving:
            return "emoji:🦃";
        case SeasonalEvent::Spring:
            return "emoji:🌷";
        case SeasonalEvent::Halloween:
            return "emoji:🎃";
        case SeasonalEvent::Christmas:
        case SeasonalEvent::Easter:
            break;
    }
    // Standing after the switch, this also gives a value outside the enumeration a picture, so the
    // result is never null.
    return "emoji:🎄";
}

EventPopups BuildEventPopups(Element& parent, SeasonalEvent event, std::function<void()> claim) {
    EventPopups popups;
    const std::string goal = std::to_string(SeasonalEvents::Goal(event));

    Element& start = Overlay(parent, "eventPopupStart");
    Element& intro = Window(start);
    ui::Icon(intro, "icon", {400, 40, 200, 200}, EventItemImage(event));
    ui::Label(intro, "title", {0, 260, 1000, 80}, TextKey{Title(event)}, 60, ui::kGold, true);
    ui::Label(intro, "text", {80, 360, 840, 160}, TextKey{"UI.Event.StartText", {goal}}, 36, ui::kWhite);
    // The lambda refers to the overlay element itself, not to the local name, so it stays valid
    // after this function returns for as long as the element exists.
    ui::Button(
        intro, "okBut", {350, 580, 300, 110}, TextKey{"UI.Tag.Ok"}, ui::kGreen,
        [&start] {
            SoundManager::Instance().SoundButtonClick();
            start.SetVisible(false);
        },
        44);
    popups.eventPopupStart = &start;

    Element& reward = Overlay(parent, "eventPopupReward");
    Element& window = Window(reward);
    ui::Icon(window, "icon", {420, 30, 160, 160}, "emoji:🏆");
    ui::Label(window, "title", {0, 200, 1000, 80}, TextKey{"UI.Event.RewardTitle"}, 60, ui::kGold, true);
    ui::Label(window, "text", {80, 280, 840, 60}, TextKey{"UI.Event.RewardText", {goal}}, 34, ui::kMuted);
    // What the claim pays, as the reward pays it: coins, gems and boosters.
    const struct {
        const char* name;
        const char* icon;
        int amount;
    } prizes[] = {{"coins", "emoji:🪙", SeasonalEvents::kRewardCoins},
                  {"gems", "emoji:💎", SeasonalEvents::kRewardGems},
                  {"boosters", "emoji:🚀", SeasonalEvents::kRewardBoosters}};
    for (int i = 0; i < 3; ++i) {
        // The plates start at x 110, 380 and 650; the last ends at 890, which leaves the same
        // margin of 110 on both sides of the 1000 wide window.
        Element& prize = ui::Panel(window, prizes[i].name, {110.0f + i * 270, 360, 240, 180}, ui::kPlate, 30);
        ui::Icon(prize, "icon", {80, 14, 80, 80}, prizes[i].icon);
        ui::Label(prize, "amount", {0, 104, 240, 60}, "+" + FormatNumber(prizes[i].amount, "N0"), 44,
                  ui::kGold, true);
    }
    // Nothing here hides the overlay after a press, so closing the reward is up to claim.
    ui::Button(window, "claimBut", {330, 590, 340, 110}, TextKey{"UI.Tag.Claim"}, ui::kGreen,
               std::move(claim), 48);
    popups.eventPopupReward = &reward;
    return popups;
}

}  // namespace dab

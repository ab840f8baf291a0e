/*
 * Draws the reward calendar and carries a claim from the button to the payment. UpdateUI asks
 * DailyRewards for the current state and sets the cells, buttons, map dot and countdown from it;
 * it runs at start, on enabling, after a claim and when the next day falls due. A claim calls back
 * into OnClaimPrize, which pays and shows the reward panel, and closing that panel leads on to the
 * roulette. The map may set the reminder, dot and roulette hooks or leave them empty, so they are
 * tested before use.
 */
#include "rewards/DailyRewardsInterface.h"

#include <cstdio>

#include "platform/Element.h"
#include "platform/Localization.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/WallClock.h"
#include "rewards/RewardPopup.h"
#include "rewards/StoredTime.h"
#include "settings/SoundManager.h"
#include "shell/NumberCounter.h"
#include "shell/PopupQueue.h"
#include "shell/Ui.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

constexpr float kCell = 170, kCellGap = 14, kWindowWidth = 1400;
constexpr Color kClaimedFill{40, 120, 80, 255};
constexpr Color kTodayFill{120, 72, 200, 255};

// Hours are not wrapped at a day: 3661 seconds give "01:01:01" and a full 86400 give "24:00:00".
std::string Countdown(int64_t seconds) {
    char text[24];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

// The loader accepts just "Coins" and "Gems", so whatever is not coins can be treated as gems,
// here and in OnClaimPrize.
const char* UnitKey(const std::string& unit) { return unit == "Coins" ? "UI.Tag.Coins" : "UI.Tag.Gems"; }

}  // namespace

DailyRewardUI::DailyRewardUI(Element& e, int d, Reward r) : cell(e), day(d), reward(std::move(r)) {
    ui::Label(cell, "day", {0, 10, kCell, 40}, TextKey{"UI.DailyBonusScreen.Day", {std::to_string(day)}}, 28,
              ui::kWhite, true);
    ui::Icon(cell, "image", {35, 60, 100, 100}, reward.sprite);
    ui::Label(cell, "amount", {0, 170, kCell, 50}, FormatNumber(reward.reward, "N0"), 36, ui::kGold, true);
    // Refresh looks this mark up by its name, so the two must agree.
    ui::Hidden(ui::Icon(cell, "claimed", {108, 112, 52, 52}, "emoji:✅"));
}

// Sets every property that depends on the state, including the plain values, because a cell can go
// from claimed back to unclaimed when the series starts over.
void DailyRewardUI::Refresh() {
    const bool claimed = state == State::CLAIMED, today = state == State::UNCLAIMED_AVAILABLE;
    cell.fill = claimed ? kClaimedFill : today ? kTodayFill : ui::kPlate;
    cell.outline = today ? ui::kGold : Color{0, 0, 0, 0};
    cell.outlineWidth = today ? 6 : 0;
    cell.animation = today ? "pulse" : "";
    cell.opacity = claimed ? 0.75f : 1;
    cell.Find("claimed")->SetVisible(claimed);
}

DailyRewardsInterface::DailyRewardsInterface(Scene& scene, Element& element, std::vector<Reward> series)
    : Behaviour(scene, element), rewards(std::move(series)) {
    rewards.onClaimPrize = [this](int day) { OnClaimPrize(day); };
    const int count = static_cast<int>(rewards.rewards.size());
    // Seven cells a row; more days take more rows.
    const int perRow = std::min(count, 7), rows = (count + 6) / 7;
    // Rows are rounded up: 7 days give 1 row and a height of 624, 8 days give 2 rows and 868. The
    // minimum top of 40 keeps the title on screen when the window is tall.
    const float height = 380 + rows * (230 + kCellGap);
    Element& window =
        RewardPopup::Window(scene, element,
                            {(kDesignWidth - kWindowWidth) / 2, std::max(40.0f, (kDesignHeight - height) / 2),
                             kWindowWidth, height},
                            "UI.DailyBonusScreen.Title", "closeBut");
    closeBut = window.Find("closeBut");
    closeBut->onClick = [this] { CloseWindow(); };
    Element& cells = window.Add("days", {0, 120, kWindowWidth, rows * (230 + kCellGap)});
    // Centres a full or shorter row: seven cells take 7 * 170 + 6 * 14 = 1274 of the 1400, leaving
    // 63 on the left.
    const float left = (kWindowWidth - (perRow * kCell + (perRow - 1) * kCellGap)) / 2;
    for (int i = 0; i < count; ++i) {
        Element& cell = ui::Panel(
            cells, std::to_string(i + 1),
            {left + (i % 7) * (kCell + kCellGap), (i / 7) * (230 + kCellGap), kCell, 230}, ui::kPlate, 24);
        days.emplace_back(cell, i + 1, rewards.rewards[static_cast<size_t>(i)]);
    }
    // Just under the last row. With one row this is 120 + 244 + 20 = 384, so the claim button
    // spans 474 to 584 and leaves 40 at the bottom.
    const float below = 120 + rows * (230 + kCellGap) + 20;
    textTimeDue = &ui::Label(window, "textTimeDue", {0, below, kWindowWidth, 60}, "", 38, ui::kWhite, true);
    claimBut = &ui::Hidden(ui::Button(
        window, "claimBut", {kWindowWidth / 2 - 170, below + 90, 340, 110}, TextKey{"UI.Tag.Claim"},
        ui::kGreen, [this] { ClaimButton(); }, 50));

    // A sibling of the window under the same element, so hiding the element hides the panel too.
    panelReward = &ui::Hidden(ui::Panel(element, "panelReward", {560, 300, 800, 480}, ui::kPanelRaised, 40));
    panelReward->outline = ui::kGold;
    panelReward->outlineWidth = 5;
    panelReward->blocksClicks = true;
    ui::Label(*panelReward, "title", {0, 24, 800, 70}, TextKey{"UI.PopupReward.Title"}, 52, ui::kGold, true);
    panelCoin = &ui::Hidden(ui::Icon(*panelReward, "panelCoin", {330, 100, 140, 140}, "emoji:🪙"));
    panelGem = &ui::Hidden(ui::Icon(*panelReward, "panelGem", {330, 100, 140, 140}, "emoji:💎"));
    imageReward = panelGem;
    textReward = &ui::Label(*panelReward, "textReward", {40, 250, 720, 70}, "", 40, ui::kWhite, true);
    rewardCloseBut = &ui::Button(
        *panelReward, "rewardCloseBut", {250, 350, 300, 100}, TextKey{"UI.Tag.Ok"}, ui::kGreen,
        [this] { CloseRewardPanel(); }, 46);
}

void DailyRewardsInterface::OnInitialize() {
    // Must come first: both conditions below read what it computes.
    UpdateUI();
    if (GameConstan::GetCurrent_XP() >= 1 && readyToClaim)
        PopupQueue::OpenInTurn(
            PopupTurn::DailyCalendar, [this] { Open(); },
            // Its roulette follows the claim within the same turn.
            [this] { return element().Visible() || (roulette2 && roulette2->Visible()); });
    if (rewards.availableReward >= 1)
        scene().timers.After(RewardPopup::kReminderDelay, [this] {
            // Tested when the timer fires, so a hook attached after this call still counts.
            if (!scheduleReminder) return;
            // The start of today, local time: a moment already past, so the reminder is due at once.
            const WallClock& clock = *Platform().wallClock;
            const int64_t local = clock.LocalNow();
            // Takes off the seconds since local midnight, then the offset to get UTC. A local time
            // of 100000 with an offset of 3600 gives 100000 - 13600 - 3600 = 82800. The extra +
            // 86400 and second remainder keep the result right for a negative local time.
            scheduleReminder(local - ((local % 86400) + 86400) % 86400 - clock.LocalOffsetSeconds());
        });
}

// Safe to repeat: it rebuilds the view from the stored claim and replaces its own timer.
void DailyRewardsInterface::UpdateUI() {
    rewards.CheckRewards();
    readyToClaim = false;
    for (DailyRewardUI& day : days) {
        if (day.day == rewards.availableReward)
            day.state = DailyRewardUI::State::UNCLAIMED_AVAILABLE;
        else if (day.day > rewards.lastReward || rewards.availableReward == 1)
            day.state = DailyRewardUI::State::UNCLAIMED_UNAVAILABLE;
        else
            day.state = DailyRewardUI::State::CLAIMED;
        day.Refresh();
        readyToClaim = readyToClaim || day.state == DailyRewardUI::State::UNCLAIMED_AVAILABLE;
    }
    claimBut->SetVisible(readyToClaim);
    // The close button is hidden while a reward waits, leaving the claim button in its place.
    closeBut->SetVisible(!readyToClaim);
    if (notificationDot) notificationDot->SetVisible(readyToClaim);
    if (readyToClaim) SetTextKey(*textTimeDue, "UI.DailyBonusScreen.RewardReady");
    // Kept as a fixed moment, so Update needs only a subtraction per frame and no new look at the
    // preferences.
    dueAt_ = readyToClaim ? 0 : NowUtc() + rewards.TimeLeft();
    // The next day arrives while the window is closed too: the map's dot shows it.
    scene().timers.Cancel(refresh_);
    if (!readyToClaim && rewards.lastRewardTime)
        refresh_ = scene().timers.After(static_cast<double>(dueAt_ - NowUtc()) + 0.5, [this] { UpdateUI(); });
}

void DailyRewardsInterface::OnEnable() {
    wantsUpdate = true;  // the countdown, every frame while it shows
    // The state may be out of date after the window was hidden, so it is recomputed before
    // anything shows.
    UpdateUI();
}

void DailyRewardsInterface::OnDisable() { wantsUpdate = false; }

// Does nothing while a reward waits or when there has been no claim. At zero it calls UpdateUI,
// which swaps the countdown for the claim button without waiting for the timer.
void DailyRewardsInterface::Update(double) {
    if (readyToClaim || !rewards.lastRewardTime) return;
    const int64_t left = dueAt_ - NowUtc();
    if (left <= 0) {
        UpdateUI();
        return;
    }
    if (element().Shown()) SetTextKey(*textTimeDue, "UI.DailyBonusScreen.SubTitle2", {Countdown(left)});
}

void DailyRewardsInterface::Open() { RewardPopup::Open(scene(), element()); }

void DailyRewardsInterface::ClaimButton() {
    SoundManager::Instance().SoundButtonClick();
    // On success ClaimPrize has already run OnClaimPrize, so the reward is paid and the panel is
    // up before UpdateUI marks the cell as claimed.
    if (!rewards.ClaimPrize()) return;  // nothing waits: a second press
    UpdateUI();
}

// Runs inside ClaimPrize, after the claim has been stored. The payment comes first and the panel
// only reports it, so closing the panel pays nothing.
void DailyRewardsInterface::OnClaimPrize(int day) {
    const Reward& r = rewards.GetReward(day);
    const bool coins = r.unit == "Coins";
    if (coins)
        GameConstan::AddCoin(r.reward);
    else
        GameConstan::AddGem(r.reward);
    panelCoin->SetVisible(coins);
    panelGem->SetVisible(!coins);
    imageReward = coins ? panelCoin : panelGem;
    textReward->text = Localize("UI.PopupReward.Description") + " " + Localize(UnitKey(r.unit)) + " " +
                       FormatNumber(r.reward, "N0");
    panelReward->SetVisible(true);
    // Already the time of this claim, since ClaimPrize refreshed it. The timer keeps a copy, so
    // the reminder falls 24 hours after this claim even if the field changes before it fires.
    const int64_t claimed = rewards.lastRewardTime.value_or(NowUtc());
    scene().timers.After(RewardPopup::kReminderDelay, [this, claimed] {
        if (scheduleReminder) scheduleReminder(claimed + DailyRewards::kDay);
    });
    if (claimedPrize) claimedPrize();
    if (notificationDot) notificationDot->SetVisible(false);
}

void DailyRewardsInterface::CloseWindow() { RewardPopup::Close(scene(), element()); }

void DailyRewardsInterface::CloseRewardPanel() {
    SoundManager::Instance().SoundButtonClick();
    // Hidden separately from the element, or the old reward panel would show again at the next
    // opening.
    panelReward->SetVisible(false);
    // With keepOpen set the calendar stays visible; otherwise it goes along with the panel.
    if (!rewards.keepOpen) element().SetVisible(false);
    // While the wheel is visible, the condition given to the popup queue in OnInitialize still
    // holds, so the calendar's turn goes on.
    if (roulette2) roulette2->SetVisible(true);
    RewardPopup::SyncMap();
}

}  // namespace dab

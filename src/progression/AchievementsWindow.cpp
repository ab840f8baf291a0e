/*
 * Builds the entry button, the list and the announcement popup once, then only updates them in
 * place. Start connects the tracker's changed callback to the window, so progress made anywhere
 * refreshes the sign, and the rows too while the list is open. Claims travel the other way, from a
 * row's button through ClickedAchieve to the tracker, which decides whether to pay. Row i always
 * stands for achievement i, so the tracker's list must keep its size and order while the window
 * exists.
 */
#include "progression/AchievementsWindow.h"

#include <cmath>

#include "platform/Element.h"
#include "platform/Scene.h"
#include "platform/ScrollView.h"
#include "settings/SoundManager.h"
#include "shell/NumberCounter.h"
#include "shell/PopupQueue.h"
#include "shell/Ui.h"

namespace dab {
namespace {

// Height of one row's slot, gap included. BuildRow places rows by it and the constructor sizes the
// scrolled content by it, so the two stay in step.
constexpr float kRowHeight = 150;
constexpr float kListWidth = 1320;
constexpr Color kRowFill{255, 255, 255, 22};
constexpr Color kSignRed{230, 50, 70, 255};
constexpr Color kBarDone{88, 214, 104, 255};
constexpr Color kBarOpen{110, 140, 255, 255};
constexpr Color kIconDone{255, 204, 64, 255};
constexpr Color kIconOpen{120, 100, 170, 255};
constexpr Color kDim{0, 0, 0, 150};

// Thousands grouped: "1,000,000" reads at a glance.
std::string Number(float v) { return FormatNumber(std::llround(std::floor(v + 1e-4f)), "N0"); }

const char* Icon(const AchievementData& a) {
    switch (a.feed) {
        case AchievementFeed::Bingos:
            return "emoji:🎉";
        case AchievementFeed::Coins:
            return "emoji:🪙";
        case AchievementFeed::Cards:
            return "emoji:🃏";
        case AchievementFeed::Stars:
            break;
    }
    return "emoji:⭐";
}

// Zero-based location of a star achievement, two consecutive ids to a location: 21 and 22 give 1,
// 23 and 24 give 2. Only meaningful for the Stars feed; the id must be decimal text, or std::stoi
// throws.
int StarLocation(const AchievementData& a) { return (std::stoi(a.id) - 19) / 2; }

}  // namespace

TextKey AchievementsWindow::Title(const AchievementData& a) { return Text(a, a.titleLocalized); }

TextKey AchievementsWindow::Description(const AchievementData& a) { return Text(a, a.descriptionLocalized); }

TextKey AchievementsWindow::Text(const AchievementData& a, const std::string& key) {
    // "{0}" is the target, "{1}" the location of a star achievement; a target of 1 reads the
    // singular text.
    std::vector<std::string> args{Number(a.finishedAtValue)};
    if (a.feed == AchievementFeed::Stars) args.push_back(std::to_string(StarLocation(a) + 1));
    // With id "21" and a target of 3 the arguments are "3" and "2", the location being shown
    // counted from 1. A target of 1 changes the key, for example "X" to "X.One", and keeps the
    // same arguments.
    return TextKey{a.finishedAtValue == 1 ? key + ".One" : key, std::move(args)};
}

AchievementsWindow::AchievementsWindow(Scene& scene, Element& element, Element& buttonParent,
                                       Achievements& tracker)
    : Behaviour(scene, element), tracker_(tracker) {
    Element& but = ui::IconButton(
        buttonParent, "achievementsBut", {480, 960, 420, 90}, "emoji:🏆", TextKey{"UI.Achievements.Title"},
        Color{90, 120, 240, 255}, [this] { OpenAchieveWindow(); }, 34);
    achievementsBut = &but;
    // The sign overhangs the button's top right corner: on a width of 420 it starts at 384 and
    // ends at 432, 12 past the edge, and it rises 14 above the top.
    notificationSign =
        &ui::Hidden(ui::Panel(but, "notificationSign", {but.rect.w - 36, -14, 48, 48}, kSignRed, 24));
    ui::Label(*notificationSign, "mark", {0, 0, 48, 48}, "!", 32, ui::kWhite, true);

    Element& pop = ui::Hidden(element.Add("actualAchievePop", kFullScreen));
    actualAchievePop = &pop;
    Element& window = ui::ModalPopup(pop, {260, 70, 1400, 940}, {.shade = kDim});
    ui::PopupTitle(window, TextKey{"UI.Achievements.Title"}, 24, 80, 56);
    ui::Button(
        window, "closeBut", {1310, -20, 110, 110}, "✕", Color{220, 70, 110, 255}, [this] { CloseAchieve(); },
        52);
    Element& view = window.Add("scrollRect", {40, 130, kListWidth, 780});
    view.clipChildren = true;
    const int rows = static_cast<int>(tracker_.achievementData.size());
    // The content is as tall as its rows, not as the view: 44 rows make 6600 against a visible
    // 780, and the ScrollView below moves the one inside the other.
    Element& holder = view.Add("buttonsHolder", {0, 0, kListWidth, rows * kRowHeight});
    for (int i = 0; i < rows; ++i) BuildRow(holder, i);
    scrollRect = &scene.Spawn<ScrollView>(view, holder);
    scrollRect->horizontal = false;
    scrollRect->vertical = true;

    Element& news = ui::Hidden(element.Add("popupNewAchievement", kFullScreen));
    popupNewAchievement = &news;
    Element& card = ui::ModalPopup(news, {560, 340, 800, 400}, {.shade = kDim});
    ui::Icon(card, "icon", {340, 24, 120, 120}, "emoji:🏆");
    ui::Label(card, "heading", {0, 150, 800, 60}, TextKey{"UI.Achievements.Finished"}, 44, ui::kGold, true);
    // Left empty here; CheckNewAchieveUnlockedPopup finds this label by its name and fills it in,
    // so the name must stay the same in both places.
    ui::Label(card, "achievementTitle", {0, 214, 800, 60}, "", 38, ui::kWhite);
    ui::Button(
        card, "openBut", {250, 290, 300, 86}, TextKey{"UI.Tag.Claim"}, ui::kGreen,
        [this] {
            // The announcement is hidden before the list opens, so the two full-screen popups are
            // not up together.
            popupNewAchievement->SetVisible(false);
            OpenAchieveWindow();
        },
        40);
    ui::Button(
        card, "closeBut", {710, -20, 110, 110}, "✕", Color{220, 70, 110, 255},
        [this] {
            SoundManager::Instance().SoundButtonClosed();
            popupNewAchievement->SetVisible(false);
        },
        52);
}

// The callback captures this window and the tracker outlives it; left in place, the next progress
// would call into a destroyed object.
AchievementsWindow::~AchievementsWindow() { tracker_.changed = nullptr; }

// Creates the parts of a row with blank texts; UpdateList and CheckPrintRewards fill them later.
// Those look the parts up by the names given here, "track/bar" for instance, and use the result
// unchecked, so a renamed element must be renamed there as well.
void AchievementsWindow::BuildRow(Element& holder, int i) {
    // Rows are inset by 6 above and below within their slot: row 2 starts at 306 and is 138 high,
    // leaving 12 to the next.
    Element& row = ui::Panel(holder, std::to_string(i), {0, i * kRowHeight + 6, kListWidth, kRowHeight - 12},
                             kRowFill, 24);
    Element& progress = row.Add("progress", {20, 14, 110, 110});
    ui::Panel(progress, "iconBg", {0, 0, 110, 110}, kIconOpen, 55);
    ui::Icon(progress, "icon", {15, 15, 80, 80}, Icon(tracker_.achievementData[i]));
    ui::Label(row, "title", {160, 12, 640, 50}, "", 36, ui::kWhite, true, Align::Left);
    // Shares its place with the claim button, both centred on x 1220. They do not show together,
    // since the button needs an unclaimed achievement and the mark a claimed one.
    ui::Hidden(ui::Label(row, "claimedMark", {1180, 30, 80, 78}, "✓", 56, ui::kXpGreen, true));
    ui::Label(row, "description", {160, 62, 640, 40}, "", 26, ui::kMuted, false, Align::Left);
    Element& track = ui::Panel(row, "track", {160, 106, 520, 22}, ui::kTrack, 11);
    ui::Panel(track, "bar", {0, 0, 520, 22}, kBarOpen, 11);
    ui::Label(row, "progressText", {690, 96, 200, 40}, "", 24, ui::kWhite, false, Align::Left);
    // Reward elements are numbered from 1, at x 780 and 950.
    for (int k = 1; k <= 2; ++k) {
        const float x = 780 + (k - 1) * 170.0f;
        ui::Icon(row, "rewardIcon" + std::to_string(k), {x, 30, 56, 56}, "");
        ui::Label(row, "rewardAmount" + std::to_string(k), {x + 58, 30, 130, 56}, "", 24, ui::kGold, true,
                  Align::Left);
    }
    ui::Button(
        row, "butClaim", {1140, 30, 160, 78}, TextKey{"UI.Tag.Claim"}, ui::kGreen,
        [this, i] { ClickedAchieve(i); }, 34);
    achievementsButs.push_back(&row);
}

// The callback is set before Load, which fires it. The window is still closed then, so that call
// refreshes the sign but not the rows, and UpdateList has to be called directly.
void AchievementsWindow::Start() {
    tracker_.changed = [this] {
        if (windowOpen) UpdateList();
        CheckNotif();
    };
    tracker_.Load();
    UpdateList();
    CheckNotif();
    if (tracker_.FirstClaimable() >= 0)
        PopupQueue::OpenInTurn(
            PopupTurn::NewAchievement, [this] { CheckNewAchieveUnlockedPopup(); },
            [this] { return popupNewAchievement->Visible(); });
}

void AchievementsWindow::OpenAchieveWindow() {
    SoundManager::Instance().SoundButtonClick();
    tracker_.Load();
    // Load's own callback skips the rows as long as windowOpen is false, so they are filled here
    // before the list becomes visible.
    UpdateList();
    actualAchievePop->SetVisible(true);
    windowOpen = true;
    CheckNotif();
}

void AchievementsWindow::CloseAchieve() {
    SoundManager::Instance().SoundButtonClosed();
    actualAchievePop->SetVisible(false);
    windowOpen = false;
}

void AchievementsWindow::ClickedAchieve(int i) {
    // A result other than Paid changes nothing on screen and plays no sound.
    if (tracker_.ClaimAchievmentReward(i) != Achievements::Claim::Paid) return;
    SoundManager::Instance().SoundButtonClick();
    UpdateList();
    CheckNotif();
}

void AchievementsWindow::UpdateList() {
    for (int i = 0; i < static_cast<int>(achievementsButs.size()); ++i) {
        const AchievementData& a = tracker_.achievementData[i];
        Element& row = *achievementsButs[i];
        SetTextKey(*row.Find("title"), Title(a));
        SetTextKey(*row.Find("description"), Description(a));
        CheckPrintRewards(i);
        // Progress may exceed the target, so both bar and text are capped: 115 of 100 fills the
        // bar and reads "100 / 100", while 30 of 120 fills a quarter.
        const float fill = a.finishedAtValue > 0 ? std::min(1.0f, a.value / a.finishedAtValue) : 0;
        Element& bar = *row.Find("track/bar");
        bar.fillAmount = fill;
        bar.fill = a.finished ? kBarDone : kBarOpen;
        row.Find("progressText")->text =
            Number(std::min(a.value, a.finishedAtValue)) + " / " + Number(a.finishedAtValue);
        row.Find("progress/iconBg")->fill = a.finished ? kIconDone : kIconOpen;
        // The same condition as FirstClaimable's, so the row the list scrolls to is one with a
        // visible claim button.
        row.Find("butClaim")->SetVisible(a.finished && !a.claimed);
    }
}

void AchievementsWindow::CheckPrintRewards(int i) {
    const AchievementData& a = tracker_.achievementData[i];
    Element& row = *achievementsButs[i];
    const std::pair<RewardType, int> rewards[] = {{a.rewardType, a.rewardInt}, {a.rewardType2, a.rewardInt2}};
    for (int k = 0; k < 2; ++k) {
        Element& icon = *row.Find("rewardIcon" + std::to_string(k + 1));
        Element& amount = *row.Find("rewardAmount" + std::to_string(k + 1));
        const auto [type, value] = rewards[k];
        // A reward disappears once it is claimed, leaving the mark in its stead. An unused slot of
        // type None still gets an image and amount below, but stays hidden.
        const bool shown = type != RewardType::None && !a.claimed;
        icon.SetVisible(shown);
        amount.SetVisible(shown);
        icon.image = type == RewardType::Gem ? "emoji:💎" : "emoji:🪙";
        amount.text = "+ " + Number(static_cast<float>(value));
    }
    row.Find("claimedMark")->SetVisible(a.claimed);
}

// Moves the list as well as the sign, on each call and even while the window is closed: to the
// first claimable row, or back to the top when there is none. After a claim it therefore jumps to
// the next one waiting.
bool AchievementsWindow::CheckNotif() {
    const int first = tracker_.FirstClaimable();
    notificationSign->SetVisible(first >= 0);
    if (first >= 0)
        scrollRect->SnapTo(*achievementsButs[first]);
    else
        scrollRect->SetContentPosition({0, 0});
    return first >= 0;
}

bool AchievementsWindow::CheckNewAchieveUnlockedPopup() {
    const int first = tracker_.FirstClaimable();
    popupNewAchievement->SetVisible(first >= 0);
    if (first >= 0)
        SetTextKey(*popupNewAchievement->Find("window/achievementTitle"),
                   Title(tracker_.achievementData[first]));
    return first >= 0;
}

}  // namespace dab

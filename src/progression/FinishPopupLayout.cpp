// The result screen's element tree: place and cards panels on the left, the reward boxes on the
// right, the star bar and the collection below, the closing panel with the claim button.
#include <string>

#include "platform/Scene.h"
#include "progression/FinishPopup.h"
#include "shell/NumberCounter.h"
#include "shell/Ui.h"

namespace dab {
namespace {

// The fourth component is alpha: 190 of 255 darkens what lies behind the popup without covering it
// completely.
constexpr Color kResultShade{10, 6, 26, 190};
constexpr Color kStage{44, 26, 100, 255};
constexpr Color kDimStar{24, 14, 56, 255};

using ui::Hidden;
using ui::Icon;
using ui::Panel;

// The result screen writes all its texts in bold.
template <class Text>
Element& Label(Element& parent, std::string name, Rect rect, Text text, float size, Color color) {
    // The trailing true asks for bold. Text is a template parameter so that plain strings, TextKey
    // values and Counted texts pass through one wrapper. Unqualified Label calls in this file come
    // here.
    return ui::Label(parent, std::move(name), rect, std::move(text), size, color, true);
}

}  // namespace

// Creates the whole tree once. Elements added later are drawn on top, so the order of these steps
// is also the stacking order.
void FinishPopup::Build() {
    Element& popup = element();
    popup.rect = kFullScreen;

    // Child rects are relative to their parent. The window starts at (200, 40), so a child at y
    // 684 lies at 724 on the screen. The closing panel hangs from popup instead and uses screen
    // coordinates.
    Element& window = ui::ModalPopup(popup, {200, 40, 1520, 1000},
                                     {.shade = kResultShade, .edge = ui::kGold, .radius = 48});
    window_ = &window;
    locationName = &Label(window, "locationName", {0, 22, 1520, 72}, "", 56, ui::kGold);
    headline = &Label(window, "headline", {0, 94, 1520, 52}, "", 40, ui::kWhite);
    eventScore = &Hidden(Label(window, "eventScore", {0, 142, 1520, 30}, "", 26, ui::kMuted));

    BuildPlacePanel(window);
    BuildCardsPanel(window);
    BuildRewardBoxes(window);
    BuildStarBar(window);
    BuildCollection(window);
    BuildClosingPanel(popup);

    // Drawn over everything else: tokens in flight, then the confetti.
    tokens_ = &popup.Add("tokens", kFullScreen);
    confetti = &popup.Add("confetti", kFullScreen);
}

void FinishPopup::BuildPlacePanel(Element& window) {
    // Added before placeBg so that it stays behind it. Both are centred on x = 410, and the
    // circle, 700 wide against 560, shows 70 units past each side of the panel.
    rays = &window.Add("rays", {60, 90, 700, 700});
    rays->image = "circle";
    rays->tint = Color{255, 214, 90, 255};
    rays->opacity = 0.22f;

    placeBg = &Panel(window, "placeBg", {130, 170, 560, 440}, kStage, 40);
    placeBg->outline = ui::kGold;
    placeBg->outlineWidth = 4;
    placePicture = &placeBg->Add("placePicture", {180, 24, 200, 200});
    placeVar = &Label(*placeBg, "placeVar", {0, 226, 560, 140}, "", 128, ui::kGold);
    Label(*placeBg, "placeLabel", {0, 366, 560, 50}, TextKey{"UI.Result.Place"}, 34, ui::kMuted);
    // What the stage shows once both panels have gone.
    summary_ = &Hidden(Label(window, "summary", {100, 250, 620, 300}, "", 44, ui::kWhite));
}

void FinishPopup::BuildCardsPanel(Element& window) {
    // Takes exactly the rect of placeBg, so the two panels can change places without anything else
    // moving. This one starts hidden.
    cardsPrize = &Hidden(Panel(window, "cardsPrize", {130, 170, 560, 440}, kStage, 40));
    cardsPrize->outline = Color{150, 120, 255, 255};
    cardsPrize->outlineWidth = 4;
    // Child k is the picture of k + 1 cards.
    for (int k = 0; k < 4; ++k) {
        // The child's name is its index, "0" to "3", and each picture starts hidden, so one count
        // can be shown by itself.
        Element& picture = Hidden(cardsPrize->Add(std::to_string(k), {0, 40, 560, 260}));
        // A single card is 200 wide; more cards shrink to fit the 560 panel. For k = 3 the size is
        // 105 and the row is 4 * 105 + 3 * 14 = 462 wide.
        const float size = k == 0 ? 200.0f : 150.0f - 15.0f * k;
        const float gap = 14;
        const float width = (k + 1) * size + k * gap;
        for (int c = 0; c <= k; ++c) {
            // Centres the row and steps by size plus gap. With four cards the first is at x = 49,
            // the second at 168, and all have y = 77.5.
            Element& card = picture.Add("card" + std::to_string(c),
                                        {(560 - width) / 2 + c * (size + gap), (260 - size) / 2, size, size});
            card.image = "emoji:🎫";
        }
        // Lies below the picture's own 260 height but is still its child, so it appears and
        // disappears together with the cards it counts.
        Label(picture, "count", {0, 270, 560, 60}, Counted("UI.Result.CardsCount", k + 1), 40, ui::kWhite);
    }
    Label(*cardsPrize, "label", {0, 370, 560, 50}, TextKey{"UI.Result.CardsPlayed"}, 30, ui::kMuted);
}

// Builds one hidden box and returns it. The counter parameter is an output: the member pointer
// passed in is overwritten with the counter spawned for this box's amount text.
Element& FinishPopup::RewardBox(Element& window, const std::string& name, Rect rect, const std::string& icon,
                                const std::string& labelKey, NumberCounter*& counter) {
    Element& box = Hidden(Panel(window, name, rect, ui::kPlate, 32));
    box.outline = Color{255, 255, 255, 60};
    box.outlineWidth = 3;
    box.Add("icon", {22, 34, 100, 100}).image = icon;
    Element& text = Label(box, "amount", {136, 26, 176, 116}, "0", 72, ui::kWhite);
    text.align = Align::Left;
    // The label is 320 wide whatever rect the caller passes, so a change of the grid's box width
    // must be repeated here.
    Label(box, "label", {0, 148, 320, 44}, TextKey{labelKey}, 26, ui::kMuted);
    counter = &scene().Spawn<NumberCounter>(text);
    return box;
}

void FinishPopup::BuildRewardBoxes(Element& window) {
    // A two by two grid; the boxes a game does not win are left out of it at the end.
    const auto slot = [](int column, int row) {
        // Each step moves by one box plus one gap: slot(1, 0) is shifted right by w + kRewardGap
        // and keeps the grid's own y.
        return Rect{kRewardGrid.x + column * (kRewardGrid.w + kRewardGap),
                    kRewardGrid.y + row * (kRewardGrid.h + kRewardGap), kRewardGrid.w, kRewardGrid.h};
    };
    rewGems = &RewardBox(window, "rewGems", slot(0, 0), "emoji:💎", "UI.Result.Gems", gemsVar);
    rewCoins = &RewardBox(window, "rewCoins", slot(1, 0), "emoji:🪙", "UI.Result.Coins", coinsVar);
    rewXp = &RewardBox(window, "rewXp", slot(0, 1), "emoji:✨", "UI.Result.Experience", xpVar);
    rewBoost = &RewardBox(window, "rewBoost", slot(1, 1), "emoji:🚀", "UI.Result.Boosters", boostersVar);
    const auto mark = [](Element& box, const std::string& name) -> Element& {
        // The negative y lifts the badge 22 units above the box's top edge. Being a child of the
        // box, it follows the box when that is moved or scaled.
        Element& badge = Hidden(Panel(box, name, {224, -22, 110, 64}, ui::kPink, 32));
        badge.outline = ui::kWhite;
        badge.outlineWidth = 3;
        badge.text = "x2";
        badge.fontSize = 38;
        badge.bold = true;
        return badge;
    };
    // Dereferences rewXp and rewCoins, so the boxes must have been built first. Gems and boosters
    // get no doubling badge.
    doubleXp = &mark(*rewXp, "doubleXp");
    doubleCoins = &mark(*rewCoins, "doubleCoins");
}

void FinishPopup::BuildStarBar(Element& window) {
    Label(window, "starsLabel", {100, 650, 640, 40}, TextKey{"UI.Result.LocationStars"}, 30, ui::kMuted);
    Element& track = Panel(window, "starsProgressTrack", {110, 730, 620, 44}, ui::kTrack, 22);
    // The bar has the full size of its track; fillAmount, not the rect, decides how much of it
    // shows, and 0 leaves the track empty.
    starsProgressBar = &Panel(track, "starsProgressBar", {0, 0, 620, 44}, ui::kGold, 22);
    starsProgressBar->fillAmount = 0;
    for (int k = 1; k <= 3; ++k) {
        // Centres each star on a third of the bar; 40 is half its width. For k = 1 to 3, x is
        // about 166.7, 373.3 and 580, so the last star is centred on the bar's right end.
        const float x = 620.0f * k / 3 - 40;
        Element& slot = track.Add("starSlot" + std::to_string(k), {x, -18, 80, 80});
        slot.image = "star";
        slot.tint = kDimStar;
        Element& star = Hidden(slot.Add("star", {0, 0, 80, 80}));
        star.image = "star";
        star.tint = ui::kGold;
        // Stars is indexed by star number, 1 to 3, and entry 0 is not set here. It holds the
        // hidden gold star, while the dim slot beneath stays visible.
        Stars[k] = &star;
    }
    starReward = &Hidden(Panel(window, "starReward", {110, 800, 620, 60}, ui::kPlate, 30));
    // Calls ui::Label directly because the bold wrapper has no alignment parameter. These labels
    // are kept in no member here, so their names under starReward are what identifies them.
    ui::Label(*starReward, "label", {20, 0, 260, 60}, "", 28, ui::kGold, true, Align::Left);
    Icon(*starReward, "coinIcon", {290, 8, 44, 44}, "emoji:🪙");
    ui::Label(*starReward, "coins", {340, 0, 130, 60}, "", 30, ui::kWhite, true, Align::Left);
    Icon(*starReward, "gemIcon", {470, 8, 44, 44}, "emoji:💎");
    ui::Label(*starReward, "gems", {520, 0, 100, 60}, "", 30, ui::kWhite, true, Align::Left);
}

void FinishPopup::BuildCollection(Element& window) {
    Label(window, "collectionLabel", {800, 640, 440, 40}, TextKey{"UI.Result.Collection"}, 30, ui::kMuted);
    holderCollectibles = &window.Add("holderCollectibles", {800, 684, 440, 206});
    Element& bonus = Panel(window, "collectiblesBonus", {1260, 690, 210, 170}, ui::kPlate, 28);
    Label(bonus, "title", {0, 12, 210, 40}, TextKey{"UI.Result.Complete"}, 26, ui::kMuted);
    bonus.Add("icon", {20, 64, 70, 70}).image = "emoji:💎";
    collectiblesVar = &Label(bonus, "collectiblesVar", {90, 56, 110, 86}, "", 46, ui::kGold);
}

void FinishPopup::BuildClosingPanel(Element& popup) {
    // Starts out of view on the right and slides to the middle at the end, inside the window's
    // bottom edge and below the collection.
    otherObj = &Panel(popup, "otherObj", {1960, 932, 760, 96}, ui::kBarFill, 40);
    otherObj->outline = ui::kGold;
    otherObj->outlineWidth = 3;
    butClaim = &Hidden(Panel(*otherObj, "butClaim", {210, 8, 340, 80}, ui::kGreen, 40));
    butClaim->outline = Color{255, 255, 255, 110};
    butClaim->outlineWidth = 4;
    SetTextKey(*butClaim, "UI.Tag.Claim");
    butClaim->fontSize = 46;
    butClaim->bold = true;
    // Claimed runs before the callback, so the callback finds the claim already handled. The
    // callback may be left empty.
    butClaim->onClick = [this] {
        Claimed();
        if (claimButtonPressed) claimButtonPressed();
    };
}

}  // namespace dab

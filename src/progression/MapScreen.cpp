/*
 * Builds the scrolled map and its popups once, in the constructor, with empty texts and hidden
 * markers, and fills them from the player state held in GameConstan when Start runs. After that,
 * the two hooks set in OnEnable bring state changes back here, one to a full reload and one to a
 * redraw of the counts. A tap on a location travels through GameConstan::openedLocation to the
 * location card, whose start callback loads the bingo scene through a Teleport. Code here that
 * shows or hides a popup calls SyncScrollLock afterwards, because the lock is worked out from what
 * is visible at that moment. The child order of the screen matters too: map first, then buttons,
 * then popups.
 */
#include "progression/MapScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Element.h"
#include "platform/Localization.h"
#include "platform/Prefs.h"
#include "platform/ProcessState.h"
#include "platform/ScrollView.h"
#include "platform/Services.h"
#include "progression/MyMapChestBox.h"
#include "settings/SoundManager.h"
#include "shell/PopupQueue.h"
#include "shell/Ui.h"
#include "state/BoosterKinds.h"
#include "state/GameConstan.h"

namespace dab {

MapScreen* MapScreen::instance = nullptr;
const ProcessWide kMapScreenInstance(MapScreen::instance);

namespace {

// Element names of the tiles: the keys of the counts they show, in the order of kOwnedKinds.
constexpr std::array<const char*, kOwnedKinds.size()> kBoosterTiles = {
    "BoosterTreasure",   "BoosterDoubleXP",   "BoosterDoubleCoins", "BoosterSingleDaub",
    "BoosterDoubleDaub", "BoosterTripleDaub", "BoosterInstantWin"};

constexpr float kButton = 150;  // a location button's side
constexpr Color kLockedTint{110, 104, 128, 255};
constexpr Color kRoad{255, 255, 255, 60};

// Each location's own colour around the hue circle, so neighbours differ.
Color LocationColor(int i) {
    // Each index moves about 0.38 of the way round the hue circle, and h is that position scaled
    // to 0..6. Location 0 has h = 0 and comes out red (255, 114, 114); location 1 has h = 2.29 and
    // comes out green (114, 255, 155).
    const float h = std::fmod(i * 0.381966f, 1.0f) * 6;
    const auto channel = [h](float offset) {
        // k is this channel's place on the circle. The channel stays at 255 where min(k, 4 - k) is
        // 0 or less and falls to 114 where it is 1 or more, so the 0.55 keeps the colours pale.
        const float k = std::fmod(offset + h, 6.0f);
        return static_cast<uint8_t>(255 * (1 - 0.55f * std::clamp(std::min(k, 4 - k), 0.0f, 1.0f)));
    };
    return {channel(5), channel(3), channel(1), 255};
}

}  // namespace

// Only references to the database and the layout are kept, so both must outlive the screen.
MapScreen::MapScreen(Scene& scene, Element& element, const DataBase& dataBase, const MapLayout& layout)
    : Behaviour(scene, element), dataBase_(dataBase), layout_(layout) {
    Build();
}

void MapScreen::Build() {
    // Starts at 140, the height of the top bar, and ends at 1080, the bottom of the screen.
    Element& view = element().Add("stageScrollRect", {0, 140, kDesignWidth, 940});
    BuildMap(view);
    // Taken after the map is added and before the first popup, so the buttons begin directly over
    // the map.
    buttonsEnd_ = element().Children().size();
    AddToButtons(ui::IconButton(
        element(), "boostersBut", {40, 960, 420, 90}, "emoji:🚀", TextKey{"UI.Map.Boosters"}, ui::kPink,
        [this] {
            SoundManager::Instance().SoundButtonClick();
            boostersPopup->SetVisible(true);
            SyncScrollLock();
        },
        34));
    // The popups follow the button so that they are drawn over it, and the chest popups need the
    // chest boxes that BuildMap has already made.
    BuildBoostersPopup();
    BuildChestPopups();
    BuildVersionUpdatePopup();

    Element& card = ui::Hidden(element().Add("popupLocationSelector", kFullScreen));
    popupLocationSelector = &scene().Spawn<LocationSelector>(card, dataBase_, true);
    popupLocationSelector->startLocation = [this] { StartLocation(); };
    popupLocationSelector->closed = [this] { SyncScrollLock(); };
}

// Inserting at buttonsEnd_ pushes the popups up by one. After Build the map is child 0, the
// boosters button 1 and the popups 2 to 6; a button then added as child 7 moves to 2, and
// buttonsEnd_ becomes 3. Call it once per button, since each call advances the index.
Element& MapScreen::AddToButtons(Element& button) {
    button.SetSiblingIndex(buttonsEnd_++);
    return button;
}

// The layers are added from back to front: road, locations, pointers, chests. All are children of
// grid, so they scroll together.
void MapScreen::BuildMap(Element& view) {
    grid = &view.Add("grid", {0, 0, layout_.width, view.rect.h});
    Element& road = grid->Add("road", {0, 0, layout_.width, view.rect.h});
    // Dots along the way from each location to the next.
    for (size_t i = 0; i + 1 < layout_.locations.size(); ++i) {
        const MapSpot& a = layout_.locations[i];
        const MapSpot& b = layout_.locations[i + 1];
        // Three dots at a quarter, half and three quarters of the way, leaving the ends to the
        // buttons. Between x = 200 and x = 600 they are centred on 300, 400 and 500; the 9 is half
        // a dot.
        for (int k = 1; k < 4; ++k) {
            const float t = k / 4.0f;
            ui::Panel(road, std::to_string(i) + "." + std::to_string(k),
                      {a.x + (b.x - a.x) * t - 9, a.y + (b.y - a.y) * t - 9, 18, 18}, kRoad, 9);
        }
    }
    Element& buttons = grid->Add("locations", {0, 0, layout_.width, view.rect.h});
    Element& hands = grid->Add("hands", {0, 0, layout_.width, view.rect.h});
    for (int i = 0; i < static_cast<int>(layout_.locations.size()); ++i) {
        BuildLocation(buttons, i);
        const MapSpot& spot = layout_.locations[i];
        // A location without a pointer still gets an entry, a null one, so that locationsHands[v]
        // always belongs to locations[v].
        Element* hand = nullptr;
        if (spot.pointer) {
            hand = &ui::Hidden(ui::Icon(hands, std::to_string(i),
                                        {spot.x - 40, spot.y - kButton / 2 - 96, 80, 80}, "emoji:👇"));
            hand->animation = "bounce";
        }
        locationsHands.push_back(hand);
    }
    BuildChests(*grid);
    stageScrollRect = &scene().Spawn<ScrollView>(view, *grid);
}

void MapScreen::BuildLocation(Element& content, int i) {
    const MapSpot& spot = layout_.locations[i];
    Element& button =
        content.Add(std::to_string(i), {spot.x - kButton / 2, spot.y - kButton / 2, kButton, kButton});
    button.image = "circle";
    // The click is wired whatever the lock state; CheckUnlockedLocations changes only how the
    // button looks.
    button.onClick = [this, i] { ClickedLocation(i); };
    // Child 0: the active-location marker; child 1: the star-count image.
    Element& active = ui::Hidden(button.Add("active", {-14, -14, kButton + 28, kButton + 28}));
    active.cornerRadius = (kButton + 28) / 2;
    active.outline = ui::kGold;
    active.outlineWidth = 7;
    active.animation = "pulse";
    ui::Hidden(
        ui::Label(button, "stars", {-25, kButton + 2, kButton + 50, 44}, kStarImages[0], 36, ui::kGold));
    // The layout may place more locations than the table has entries; such a button keeps an empty
    // icon and name.
    const Datas* record = i < static_cast<int>(dataBase_.datas.size()) ? &dataBase_.datas[i] : nullptr;
    ui::Icon(button, "icon", {30, 30, kButton - 60, kButton - 60}, record ? record->collectiblesImgs[0] : "");
    Element& name =
        ui::Label(button, "name", {-70, kButton + 44, kButton + 140, 36}, "", 26, ui::kWhite, true);
    if (record) SetTextKey(name, record->title);
    ui::Hidden(ui::Icon(button, "lock", {kButton - 56, kButton - 56, 56, 56}, "emoji:🔒"));
    locations.push_back(&button);
}

void MapScreen::BuildChests(Element& content) {
    Element& layer = content.Add("chests", {0, 0, content.rect.w, content.rect.h});
    for (const MapChest& chest : layout_.chests) {
        Element& box = layer.Add(chest.id, {chest.x - 60, chest.y - 60, 120, 120});
        ui::Icon(box, "actualChest", {76, -16, 60, 60}, "emoji:✨").animation = "pulse";
        MyMapChestBox& chestBox = scene().Spawn<MyMapChestBox>(box, chest);
        chestBox.actualChest = box.Find("actualChest");
        // Asked at the time of use rather than stored, because the latest location changes as the
        // player progresses.
        chestBox.latestLocation = [this] { return LatestLocation(); };
        chestBox.rewardPopup = nullptr;  // set once the popups exist
        chestBoxes_.push_back(&chestBox);
        chests.push_back(&box);
    }
}

// Fills a full-screen popup with a shaded window and its close button, and returns the window for
// the caller's content. The close button hides the whole popup, shade included, and then frees the
// map.
Element& MapScreen::PopupWindow(Element& popup, Rect rect, const std::string& closeName) {
    Element& window = ui::ModalPopup(popup, rect, {.shade = ui::kShadeLight});
    ui::Button(
        window, closeName, {rect.w - 90, -20, 110, 110}, "✕", Color{220, 70, 110, 255},
        [this, &popup] {
            SoundManager::Instance().SoundButtonClosed();
            popup.SetVisible(false);
            SyncScrollLock();
        },
        52);
    return window;
}

void MapScreen::BuildBoostersPopup() {
    boostersPopup = &ui::Hidden(element().Add("boostersPopup", kFullScreen));
    Element& panel = PopupWindow(*boostersPopup, {260, 250, 1400, 560}, "closeBut");
    panel.name = "boostersPanel";
    ui::Label(panel, "title", {0, 24, 1400, 72}, TextKey{"UI.Map.YourBoosters"}, 52, ui::kWhite, true);

    constexpr float kTile = 180, kGap = 12;
    // Centres the row: seven tiles and six gaps take 1332 of the 1400 units, so the first tile
    // starts at 34 and the last ends at 1366. Another booster kind needs a name in kBoosterTiles,
    // a larger boosterCounts_ and new widths here.
    const float left = (1400 - (kTile * 7 + kGap * 6)) / 2;
    for (size_t i = 0; i < kOwnedKinds.size(); ++i) {
        const int kind = kOwnedKinds[i];
        Element& tile =
            ui::Panel(panel, kBoosterTiles[i], {left + i * (kTile + kGap), 130, kTile, 260}, ui::kPlate, 28);
        ui::Icon(tile, "icon", {40, 20, 100, 100}, BoosterIcons()[kind]);
        // Empty until Redraw writes the count; the index i ties the label to kOwnedKinds[i].
        boosterCounts_[i] = &ui::Label(tile, "count", {0, 128, kTile, 64}, "", 48, ui::kGold, true);
        ui::Label(tile, "label", {0, 196, kTile, 44}, TextKey{BoosterNameKey(kind)}, 24, ui::kMuted);
    }
    constexpr std::array<std::pair<const char*, const char*>, 3> kTotals = {
        {{"totalBingos", "emoji:🏆"}, {"totalStars", "emoji:⭐"}, {"totalTickets", "emoji:🎟️"}}};
    // Redraw fills these by position, so the order of kTotals must match it. The pills start at
    // 230, 550 and 870, which leaves 230 free on both sides.
    for (size_t i = 0; i < kTotals.size(); ++i) {
        Element& pill = ui::Panel(panel, kTotals[i].first, {230 + i * 320.0f, 416, 300, 64}, ui::kPlate, 32);
        ui::Icon(pill, "icon", {12, 6, 52, 52}, kTotals[i].second);
        totals_[i] = &ui::Label(pill, "text", {72, 0, 216, 64}, "", 30, ui::kWhite, false, Align::Left);
    }
    versionTxt_ = &ui::Label(panel, "versionTxt", {0, 490, 1400, 40}, "", 24, ui::kMuted);
}

void MapScreen::BuildChestPopups() {
    chestPopup = &ui::Hidden(element().Add("chestPopup", kFullScreen));
    Element& reward = PopupWindow(*chestPopup, {560, 300, 800, 520}, "closeBut");
    ui::Label(reward, "title", {0, 30, 800, 70}, TextKey{"UI.Chest.Title"}, 52, ui::kGold, true);
    ui::Icon(reward, "icon", {330, 110, 140, 140}, "emoji:📭");
    ui::Label(reward, "label", {0, 260, 800, 50}, TextKey{"UI.Chest.Reward"}, 32, ui::kMuted);
    chestRewardTxt_ = &ui::Label(reward, "reward", {0, 310, 800, 70}, "", 46, ui::kWhite, true);
    ui::Button(
        reward, "collectBut", {220, 400, 360, 96}, TextKey{"UI.Chest.Collect"}, ui::kGreen,
        [this] {
            SoundManager::Instance().SoundButtonClick();
            chestPopup->SetVisible(false);
            SyncScrollLock();
        },
        44);

    chestNotReadyPopup = &ui::Hidden(element().Add("chestNotReadyPopup", kFullScreen));
    Element& wait = PopupWindow(*chestNotReadyPopup, {610, 380, 700, 300}, "closeBut");
    ui::Icon(wait, "icon", {300, 30, 100, 100}, "emoji:🔒");
    chestNotReadyTxt_ = &ui::Label(wait, "text", {40, 150, 620, 100}, "", 36, ui::kWhite, true);

    // All chests share the two popups, so each callback writes its own chest's text into them. The
    // callbacks do not show the popup themselves: it must already be visible when they run, or
    // SyncScrollLock leaves the map unlocked.
    for (MyMapChestBox* box : chestBoxes_) {
        box->rewardPopup = chestPopup;
        box->rewardNotReadyPopup = chestNotReadyPopup;
        box->showReward = [this](const MapChest& chest) {
            chestRewardTxt_->text =
                "🪙 " + std::to_string(chest.coins) + "    💎 " + std::to_string(chest.gems);
            SyncScrollLock();
        };
        box->showNotReady = [this](const MapChest& chest) {
            // A chest tied to a location beyond the table gets the message with an empty name.
            const Datas* record = chest.unlocksAtLocation < static_cast<int>(dataBase_.datas.size())
                                      ? &dataBase_.datas[chest.unlocksAtLocation]
                                      : nullptr;
            SetTextKey(*chestNotReadyTxt_, "UI.Chest.NotReady", {record ? Localize(record->title) : ""});
            SyncScrollLock();
        };
    }
}

void MapScreen::BuildVersionUpdatePopup() {
    versionUpdatePop = &ui::Hidden(element().Add("versionUpdatePop", {0, 0, 1920, 1080}));
    Element& window = PopupWindow(*versionUpdatePop, {560, 300, 800, 480}, "closeBut");
    ui::Label(window, "title", {0, 30, 800, 70}, TextKey{"UI.Map.WhatsNew"}, 52, ui::kGold, true);
    ui::Label(window, "updateLog", {60, 120, 680, 200}, GameConstan::updateLog, 32, ui::kWhite);
    ui::Button(
        window, "okBut", {250, 350, 300, 96}, TextKey{"UI.Map.Ok"}, ui::kGreen,
        [this] {
            SoundManager::Instance().SoundButtonClick();
            versionUpdatePop->SetVisible(false);
            SyncScrollLock();
        },
        44);
}

void MapScreen::OnEnable() {
    instance = this;
    // The hooks capture this screen, so OnDisable must drop them before it goes away.
    GameConstan::hooks.mapScreenLoad = [this] { LoadStuff(); };
    GameConstan::hooks.boosterInventory = [this] { Redraw(); };
}

void MapScreen::OnDisable() {
    // Another screen may have registered itself since; its pointer is left alone.
    if (instance == this) instance = nullptr;
    GameConstan::hooks.mapScreenLoad = nullptr;
    GameConstan::hooks.boosterInventory = nullptr;
}

void MapScreen::Start() {
    // The load comes first, because the latest location is read from the state it fills.
    LoadStuff();
    MapPosition(LatestLocation());
    CheckVersion();
}

// Also runs through the mapScreenLoad hook. It does not move the map, so a reload leaves the
// player's scroll position as it was; only Start centres it.
void MapScreen::LoadStuff() {
    GameConstan::LoadStuff(dataBase_);
    CheckUnlockedLocations();
    for (MyMapChestBox* box : chestBoxes_) box->SetUp();
    Redraw();
}

bool MapScreen::CheckVersion() {
    const bool newer = GameConstan::CheckVersion();
    // Without a log there is nothing to show, yet the result still says that the build is new. The
    // popup is handed to the queue as two functions, one that opens it and one that tells whether
    // it is still showing.
    if (newer && !GameConstan::updateLog.empty())
        PopupQueue::OpenInTurn(
            PopupTurn::WhatsNew,
            [this] {
                versionUpdatePop->SetVisible(true);
                SyncScrollLock();
            },
            [this] { return versionUpdatePop->Visible(); });
    return newer;
}

int MapScreen::LatestLocation() const {
    const int last = static_cast<int>(locations.size()) - 1;
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    // With 20 locations a stored 25 gives 19; with none the result is 0, which is then no valid
    // index, so callers check the range.
    return std::clamp(GameConstan::GetLatestLocation(), 0, std::max(last, 0));
}

void MapScreen::CheckUnlockedLocations() {
    const int count = static_cast<int>(locations.size());
    for (int i = 0; i < count; ++i) {
        Element* button = locations[i];
        if (!button) continue;
        // Locations past the saved slots count as locked, and the bound keeps the read inside the
        // array.
        const bool unlocked = i < kLocationSlots && GameConstan::unlockedLocation[i];
        // Found by position, so BuildLocation must add the marker first and the stars second.
        Element& active = *button->Child(0);
        Element& stars = *button->Child(1);
        button->tint = unlocked ? LocationColor(i) : kLockedTint;
        button->Find("icon")->opacity = unlocked ? 1.0f : 0.45f;
        button->Find("lock")->SetVisible(!unlocked);
        button->Find("name")->textColor = unlocked ? ui::kWhite : ui::kMuted;
        if (!unlocked) {
            active.SetVisible(false);
            continue;
        }
        stars.SetVisible(true);
        stars.text = kStarImages[ClampedStars(GameConstan::locationStars[i])];
        const bool last = i == count - 1;
        // Marks every unlocked location that is still unfinished. The last one keeps its marker
        // even when finished, as no location follows it.
        active.SetVisible(last || !LocationFinished(i));
    }
}

void MapScreen::MapPosition(int v) {
    if (v < 0 || v >= static_cast<int>(locations.size()) || !locations[v]) return;
    SnapToHorizontal(*locations[v]);
    // Hides every pointer first so that at most one shows; a location without one is just centred.
    for (Element* hand : locationsHands)
        if (hand) hand->SetVisible(false);
    if (Element* hand = locationsHands[v]) hand->SetVisible(true);
}

void MapScreen::SnapToHorizontal(const Element& target) { stageScrollRect->SnapTo(target); }

void MapScreen::ClickedLocation(int nr) {
    // Set before the card opens, since Open takes no argument. The click below also serves the
    // tutorial, whose last step stays silent and calls this method.
    GameConstan::openedLocation = nr;
    SoundManager::Instance().SoundButtonClick();
    popupLocationSelector->Open();
    SyncScrollLock();
}

void MapScreen::StartLocation() {
    if (teleport_ && teleport_->Loading()) return;  // a second tap or the auto-start: one load
    // Stops the card's countdown, so that it does not ask for a start again.
    popupLocationSelector->CancelAutoStart();
    SoundManager::Instance().SoundButtonClick();
    LoadScene(kBingoScene);
}

void MapScreen::GoToThanksgivingScreen() {
    // Leaves the repeat check to LoadScene, so a second tap still clicks but starts no second
    // load.
    SoundManager::Instance().SoundButtonClick();
    LoadScene(kEventScene);
}

void MapScreen::GoToHalloweenScreen() {
    SoundManager::Instance().SoundButtonClick();
    LoadScene(kEventScene);
}

void MapScreen::LoadScene(int number) {
    if (teleport_ && teleport_->Loading()) return;
    // Replaces the previous Teleport, which is why a running load has to return above. It is a
    // member because the load goes on after this call.
    teleport_.emplace(scene(), &scene().Root());
    teleport_->LoadScene(number);
}

void MapScreen::SyncScrollLock() {
    // Worked out afresh from every popup instead of counting openings and closings, so repeated
    // calls do no harm. A new popup of this screen must be added to this list. otherPopupShown is
    // tested first because calling an empty std::function throws.
    const bool covered = popupLocationSelector->element().Visible() || boostersPopup->Visible() ||
                         chestPopup->Visible() || chestNotReadyPopup->Visible() ||
                         versionUpdatePop->Visible() || (otherPopupShown && otherPopupShown());
    stageScrollRect->element().interactable = !covered;
}

// Writes only the booster panel's texts; the locations and chests are refreshed by LoadStuff.
void MapScreen::Redraw() {
    for (size_t i = 0; i < kOwnedKinds.size(); ++i)
        boosterCounts_[i]->text = std::to_string(OwnedBoosters(kOwnedKinds[i]));
    SetTextKey(*totals_[0], "UI.Map.Bingos", {std::to_string(GameConstan::totalBingos)});
    SetTextKey(*totals_[1], "UI.Map.Stars", {std::to_string(GameConstan::totalStars)});
    SetTextKey(*totals_[2], "UI.Map.Cards", {std::to_string(GameConstan::totalTickets)});
    SetTextKey(*versionTxt_, "UI.MainMenu.Version", {std::to_string(GameConstan::version)});
}

}  // namespace dab

/*
 * Fills one card from the location table, the stored stars and the unlock flags, and can start the
 * location from it. Becoming visible triggers Fill for GameConstan::openedLocation, which picks
 * the panel and, on the map, may arm a start timer. Play, Close, reopening and hiding each cancel
 * that timer, so at most one start is pending. In the next-location mode, ForceNextLocator moves
 * openedLocation forward and Close moves it back, so openedLocation is state shared with the rest
 * of the game.
 */
#include "progression/LocationSelector.h"

#include <algorithm>

#include "platform/Element.h"
#include "platform/Localization.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "settings/SoundManager.h"
#include "shell/NumberCounter.h"
#include "shell/Ui.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

constexpr Color kCoinGold{255, 214, 90, 255};

int StoredStars(int o) { return Platform().prefs->GetInt("LocationStars_" + std::to_string(o)); }

// The range is tested before the array is read, so callers may pass o + 1 or a negative index;
// anything outside the slots counts as locked.
bool Unlocked(int o) { return o >= 0 && o < kLocationSlots && GameConstan::unlockedLocation[o]; }

}  // namespace

// Keeps the result usable as an index into kStarImages: a stored 7 becomes 3 and a stored -2
// becomes 0.
int ClampedStars(int stored) { return std::clamp(stored, 0, kMaxStars); }

// Three stars are not enough while the next location is still locked; such a location remains
// playable.
bool LocationFinished(int o) { return StoredStars(o) >= kMaxStars && Unlocked(o + 1); }

LocationSelector::LocationSelector(Scene& scene, Element& popup, const DataBase& dataBase, bool onMap)
    : Behaviour(scene, popup), dataBase_(dataBase), onMap_(onMap) {
    Build(popup);
}

void LocationSelector::Build(Element& popup) {
    Element& window = ui::ModalPopup(popup, {460, 150, 1000, 880}, {.shade = ui::kShadeLight, .radius = 44});
    heading_ = &ui::Hidden(ui::Label(window, "heading", {0, -70, 1000, 60},
                                     TextKey{"UI.Location.NewUnlocked"}, 48, ui::kGold, true));
    locationBg = &ui::Panel(window, "locationBg", {30, 30, 940, 300}, Color{0, 0, 0, 0}, 30);
    title = &ui::Label(window, "title", {0, 340, 1000, 70}, "", 56, ui::kGold, true);
    starsImg = &ui::Label(window, "starsImg", {0, 408, 1000, 60}, kStarImages[0], 50, ui::kGold);

    Element& price = ui::Panel(window, "price", {150, 482, 330, 70}, ui::kPlate, 35);
    ui::Icon(price, "icon", {14, 9, 52, 52}, "emoji:💎");
    minTicket = &ui::Label(price, "minTicket", {74, 0, 110, 70}, "", 36, ui::kWhite, true, Align::Left);
    ui::Label(price, "label", {180, 0, 140, 70}, TextKey{"UI.Location.CardPrice"}, 28, ui::kMuted, false,
              Align::Left);
    Element& players = ui::Panel(window, "players", {520, 482, 330, 70}, ui::kPlate, 35);
    ui::Icon(players, "icon", {14, 9, 52, 52}, "emoji:👥");
    playersNr = &ui::Label(players, "playersNr", {74, 0, 250, 70}, "", 32, ui::kWhite, true, Align::Left);

    rews = &ui::Panel(window, "rews", {150, 572, 700, 84}, Color{255, 255, 255, 28}, 24);
    nextStars = &ui::Label(*rews, "nextStars", {20, 0, 270, 84}, "", 30, ui::kMuted, true, Align::Left);
    ui::Icon(*rews, "coinIcon", {296, 16, 52, 52}, "emoji:🪙");
    rewCoins = &ui::Label(*rews, "rewCoins", {352, 0, 160, 84}, "", 34, kCoinGold, true, Align::Left);
    ui::Icon(*rews, "gemIcon", {520, 16, 52, 52}, "emoji:💎");
    rewGems = &ui::Label(*rews, "rewGems", {576, 0, 120, 84}, "", 34, ui::kWhite, true, Align::Left);

    // The three panels, of which one shows.
    butPlay = &window.Add("butPlay", {0, 680, 1000, 180});
    ui::Button(
        *butPlay, "playBut", {300, 40, 400, 120}, TextKey{"UI.Location.Play"}, ui::kGreen, [this] { Play(); },
        56);
    loadingText =
        &ui::Label(*butPlay, "loadingText", {0, 0, 1000, 40}, TextKey{"UI.Location.Loading"}, 28, ui::kMuted);
    levelFinished = &ui::Hidden(window.Add("levelFinished", {0, 572, 1000, 280}));
    ui::Icon(*levelFinished, "icon", {440, 10, 120, 120}, "emoji:🏆");
    ui::Label(*levelFinished, "title", {0, 140, 1000, 60}, TextKey{"UI.Location.Finished"}, 44, ui::kGold,
              true);
    ui::Label(*levelFinished, "text", {100, 200, 800, 70}, TextKey{"UI.Location.FinishedText"}, 28,
              ui::kMuted);
    locked = &ui::Hidden(window.Add("locked", {0, 572, 1000, 290}));
    ui::Icon(*locked, "icon", {450, 0, 100, 100}, "emoji:🔒");
    ui::Label(*locked, "title", {0, 100, 1000, 60}, TextKey{"UI.Location.Locked"}, 44, ui::kMuted, true);
    conditionPrevLocation =
        &ui::Label(*locked, "conditionPrevLocation", {0, 170, 1000, 50}, "", 32, ui::kWhite);
    conditionLevel = &ui::Label(*locked, "conditionLevel", {0, 225, 1000, 50}, "", 32, ui::kWhite);

    if (onMap_) {
        Element& close = ui::Button(
            window, "closeBut", {910, -20, 110, 110}, "✕", Color{220, 70, 110, 255}, [this] { Close(); }, 52);
        close.outlineWidth = 4;
    } else {
        // Occupies the same rect as butPlay, which Fill keeps hidden in this mode, so the two
        // never show together.
        nextLocationButtons_ = &window.Add("nextLocationButtons", {0, 680, 1000, 180});
        ui::Button(
            *nextLocationButtons_, "closeBut", {120, 40, 360, 120}, TextKey{"UI.Location.Close"},
            Color{220, 70, 110, 255}, [this] { Close(); }, 48);
        ui::Button(
            *nextLocationButtons_, "mapBut", {520, 40, 360, 120}, TextKey{"UI.Location.GoToMap"}, ui::kGreen,
            [this] { ForceGoToMap(); }, 48);
        heading_->SetVisible(true);
    }
}

void LocationSelector::OnEnable() { Fill(GameConstan::openedLocation); }

// Without this, a card hidden by other means than Close would still start its location when the
// timer ran out.
void LocationSelector::OnDisable() { CancelAutoStart(); }

void LocationSelector::Open() {
    CancelAutoStart();
    // Showing an element that is already visible would not bring a new OnEnable, so the card is
    // refilled directly.
    if (element().Visible()) return Fill(GameConstan::openedLocation);  // another location while open
    element().SetVisible(true);
}

// Gives null for an index outside the table, so callers must test the result before using it. The
// pointer refers into dataBase_ and is not owned.
const Datas* LocationSelector::Record(int o) const {
    return o >= 0 && o < static_cast<int>(dataBase_.datas.size()) ? &dataBase_.datas[o] : nullptr;
}

std::string LocationSelector::Name(int o) const {
    const Datas* record = Record(o);
    if (!record) return {};
    return Localize(record->title);
}

// Rewrites the whole card for location o. An index without a record leaves the card as it was.
void LocationSelector::Fill(int o) {
    const Datas* record = Record(o);
    if (!record) return;
    const int stars = ClampedStars(StoredStars(o));
    if (!onMap_) {
        // The next-location popup: its own buttons instead of the three panels.
        butPlay->SetVisible(false);
        levelFinished->SetVisible(false);
        locked->SetVisible(false);
    } else if (LocationFinished(o)) {
        // Tested before the unlocked case: a finished location is normally unlocked too and would
        // otherwise get the play button and start by itself.
        butPlay->SetVisible(false);
        levelFinished->SetVisible(true);
        locked->SetVisible(false);
    } else if (Unlocked(o)) {
        butPlay->SetVisible(true);
        levelFinished->SetVisible(false);
        locked->SetVisible(false);
        if (loadingText) loadingText->SetVisible(true);
        // Arms the timer only when there is something to start. Each Fill of a playable location
        // begins the full delay again.
        if (startLocation) NewAutoStarts(kAutoStartDelay);
    } else {
        butPlay->SetVisible(false);
        levelFinished->SetVisible(false);
        locked->SetVisible(true);
        // Locations 0 and 1 start unlocked: they have no conditions to show.
        const bool conditions = o > 1;
        conditionPrevLocation->SetVisible(conditions);
        conditionLevel->SetVisible(conditions);
        if (conditions) {
            // The first condition names the location before this one, the second gives this
            // record's own level: card 5 shows the name of location 4 and the unlockLvl of
            // location 5.
            SetTextKey(*conditionPrevLocation, "UI.Location.ConditionPrevLocation", {Name(o - 1)});
            SetTextKey(*conditionLevel, "UI.Location.ConditionLevel", {std::to_string(record->unlockLvl)});
        }
    }
    GetCorrectBG(o);
    SetTextKey(*title, Record(o)->title);
    starsImg->text = kStarImages[stars];
    minTicket->text = FormatNumber(record->priceTickets[1], "N0");
    // A random figure, drawn again at each Fill and lowered by 10 per location index: a draw of
    // 400 reads 360 for location 4.
    SetTextKey(*playersNr, "UI.Location.Players",
               {std::to_string(Platform().random->Draw(350, 450) - 10 * o)});
    rews->SetVisible(stars < kMaxStars);
    // The reward tables are read at the number of the star to be won. With 1 star, next is 2; with
    // 3 stars, next would be 4, so the row is hidden and the tables are not read.
    if (stars < kMaxStars) {
        const int next = stars + 1;
        SetTextKey(*nextStars, "UI.Location.NextStar", {std::to_string(next)});
        rewGems->text = FormatNumber(record->gemRewardsPerStar[next], "N0");
        rewCoins->text = FormatNumber(record->coinRewardsPerStar[next], "N0");
    }
}

void LocationSelector::GetCorrectBG(int o) { locationBg->image = "Backgrounds/bg" + std::to_string(o); }

void LocationSelector::NewAutoStarts(double time) {
    CancelAutoStart();
    autoStart_ = scene().timers.After(time, [this] {
        // The timer has fired, so its id is cleared before the callback. Otherwise
        // AutoStartPending would still report a start, and hiding the card from the callback would
        // cancel a spent id.
        autoStart_ = 0;
        if (startLocation) startLocation();
    });
}

void LocationSelector::CancelAutoStart() {
    // An id of 0 means that no start is pending, which makes repeated calls harmless.
    if (autoStart_ == 0) return;
    scene().timers.Cancel(autoStart_);
    autoStart_ = 0;
}

void LocationSelector::Play() {
    // Without the cancel, the pending timer could start the location a second time after the
    // button press.
    CancelAutoStart();
    if (startLocation) startLocation();
}

void LocationSelector::ForceNextLocator(int nr) {
    // Remembered so that Close can restore the previous location; -1 means that no location was
    // forced.
    nextLoc = nr;
    GameConstan::openedLocation = nr;
    // The whole card follows the new location, so it never shows one location's name with
    // another's stars and rewards.
    Fill(nr);
}

void LocationSelector::Close() {
    CancelAutoStart();
    // Steps back by one, which relies on the forced location directly following the played one:
    // after ForceNextLocator(3), openedLocation returns to 2. It happens before the closed
    // callback, which therefore sees the restored value.
    if (!onMap_ && nextLoc >= 0) GameConstan::openedLocation = nextLoc - 1;  // back to the played location
    element().SetVisible(false);
    SoundManager::Instance().SoundButtonClosed();
    if (closed) closed();
}

void LocationSelector::ForceGoToMap() {
    // Unlike Close, this leaves openedLocation on the new location and does not hide the card.
    if (goToMap) goToMap();
}

}  // namespace dab

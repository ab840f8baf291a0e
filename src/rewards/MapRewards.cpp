/*
 * Assembles the map's reward windows and joins them to the map, the reminders and each other. The
 * constructor builds the objects and sets their hooks; the windows go under this layer, their
 * buttons under the map screen. OnEnable lets the map ask whether one of the layer's popups is up,
 * OnDisable withdraws that, and Start sets off the calendar, the reminders and the loyalty check.
 * BuildMapRewards is the entry point and needs the map screen in place first.
 */
#include "rewards/MapRewards.h"

#include "notifications/MobileNotificationManager.h"
#include "platform/Element.h"
#include "platform/Localization.h"
#include "platform/Prefs.h"
#include "platform/ProcessState.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "progression/MapScreen.h"
#include "rewards/AdsC.h"
#include "rewards/DailyRewardsInterface.h"
#include "rewards/GetCupcakes.h"
#include "rewards/LoyalityPrizes.h"
#include "rewards/RewardPopup.h"
#include "rewards/RouletteWindow.h"
#include "rewards/UpdatedVersionReward.h"
#include "settings/SoundManager.h"
#include "shell/Ui.h"

namespace dab {

MapRewards* MapRewards::instance = nullptr;
const ProcessWide kMapRewardsInstance(MapRewards::instance);

namespace {

constexpr float kButtonX = 1770, kButton = 120;

}  // namespace

MapRewards::MapRewards(Scene& scene, Element& element, MapScreen& map, const std::vector<Reward>& series)
    : Behaviour(scene, element), map_(map), versionSeen_(Platform().prefs->HasKey("version")) {
    Element& cupcakeWindow = ui::Hidden(element.Add("cupcakes", kFullScreen));
    cupcakes = &scene.Spawn<GetCupcakes>(cupcakeWindow);
    cupcakes->scheduleReminder = MobileNotificationManager::CupcakesReadyPushNotiff;
    scene.Spawn<CupCake>(MapButton("CupCake", 330, "emoji:🧁", "UI.Map.FreeBooster"), cupcakeWindow);

    Element& calendar = ui::Hidden(element.Add("dailyRewards", kFullScreen));
    dailyRewards = &scene.Spawn<DailyRewardsInterface>(calendar, series);
    dailyRewards->scheduleReminder = MobileNotificationManager::DailyRewardsPushNotiff;
    dailyRewards->claimedPrize = MobileNotificationManager::DailyPrizeClaimed;
    Element& calendarBut = MapButton("dailyRewardsBut", 490, "emoji:📅", "UI.Map.Daily");
    // Replaces the click handler MapButton set; the calendar is brought up to date before it
    // opens.
    calendarBut.onClick = [this] {
        dailyRewards->UpdateUI();
        dailyRewards->Open();
    };
    dailyRewards->notificationDot = &ui::Hidden(
        ui::Panel(calendarBut, "notificationSign", {92, -6, 36, 36}, Color{236, 48, 64, 255}, 18));

    roulette = &BuildRoulette(scene, element, RType::Normal);
    // Has to follow BuildRoulette, since the calendar is handed the window of the finished wheel.
    dailyRewards->roulette2 = roulette->window;

    Element& loyalty = ui::Hidden(element.Add("loyalityPrizes", kFullScreen));
    loyalityPrizes = &scene.Spawn<LoyalityPrizes>(loyalty);

    // The gift box behind a clip, and the gem for a clip: on the builds that show clip buttons.
    Element& giftBox = ui::Hidden(element.Add("giftBox", kFullScreen));
    scene.Spawn<RewardsFreeGem>(giftBox);
    auto& gift = scene.Spawn<MyShowRewardAdsButton>(MapButton("giftBut", 650, "emoji:🎁", "UI.Map.Gift"));
    gift.rewardPopup = &giftBox;
    // The captured references name elements in the scene, not locals of this constructor, so the
    // handler can run after it returns.
    gift.openRewardPopup = [&scene, &giftBox] { RewardPopup::Open(scene, giftBox); };
    Element& gemReward = ui::Hidden(element.Add("watchVideoForEarn", kFullScreen));
    scene.Spawn<watchVideoForEarn>(gemReward);
    Element& watchAdPopup = ui::Hidden(element.Add("watchAd", kFullScreen));
    WatchAd& watchAd = scene.Spawn<WatchAd>(watchAdPopup, gemReward);
    Element& freeGem = MapButton("watchAdBut", 810, "emoji:🎬", "UI.Map.FreeGem");
    // RewardPopup::Open plays the click itself, so replacing MapButton's handler loses no sound.
    freeGem.onClick = [&scene, &watchAdPopup] { RewardPopup::Open(scene, watchAdPopup); };
    freeGem.SetVisible(ClipButtonsShown());
    watchAd.WatchAdsPopup = &freeGem;

    // updateReward stays null when the map has no such popup, so code that uses it must test it.
    if (Element* whatsNew = scene.Root().Find("mapScreen/versionUpdatePop"))
        updateReward = &scene.Spawn<UpdatedVersionReward>(*whatsNew);
}

Element& MapRewards::MapButton(const char* name, float y, const char* icon, const char* textKey) {
    // With the map's own buttons, under every popup of the map.
    Element& button =
        ui::Panel(map_.element(), name, {kButtonX, y, kButton, kButton}, ui::kPanelRaised, kButton / 2);
    button.outline = ui::kGold;
    button.outlineWidth = 4;
    ui::Icon(button, "icon", {18, 14, 84, 84}, icon);
    // The label is 200 wide on a 120 button and starts at -40, which keeps it centred with 40 over
    // on each side.
    ui::Label(button, "label", {-40, kButton - 4, kButton + 80, 40}, TextKey{textKey}, 26, ui::kWhite, true);
    button.onClick = [] { SoundManager::Instance().SoundButtonClick(); };
    return map_.AddToButtons(button);
}

void MapRewards::OnEnable() {
    instance = this;
    if (MapScreen::instance)
        MapScreen::instance->otherPopupShown = [this] {
            // Looks at direct children alone: a popup nested deeper, or one that does not block
            // clicks, is not counted.
            for (const auto& child : element().Children())
                if (child->blocksClicks && child->Visible()) return true;
            return false;
        };
}

void MapRewards::OnDisable() {
    if (instance == this) instance = nullptr;
    // The hook captures this, so it must not stay with the map once this layer is disabled.
    if (MapScreen::instance) MapScreen::instance->otherPopupShown = nullptr;
}

void MapRewards::Start() {
    dailyRewards->OnInitialize();
    MobileNotificationManager::ScheduleOnMapBuilt(versionSeen_);
    loyalityPrizes->CheckTiers();
    // Comes last, so that the map also takes in a popup opened by the calls above.
    RewardPopup::SyncMap();
}

void BuildMapRewards(Scene& scene, const std::vector<Reward>& series) {
    Element* host = scene.Find("mapScreen");
    // dynamic_cast gives null for a missing behaviour as well as for one of another type, so one
    // test covers each case.
    auto* map = host ? dynamic_cast<MapScreen*>(host->AttachedBehaviour()) : nullptr;
    if (!map) return;  // the rewards live on the map
    Element& layer = scene.Root().Add("rewards", kFullScreen);
    scene.Spawn<MapRewards>(layer, *map, series);
}

}  // namespace dab

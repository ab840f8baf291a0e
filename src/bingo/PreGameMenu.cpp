/*
 * Runs the setup screen before a game: the player picks a card count, pays for it in gems and is
 * counted down into play. Start restores the saved count and fills the screen from a seasonal
 * event or from the opened location. The current count lives in tempCardNr, and VisualPreparation
 * redraws the controls from it. SelectNrTickets takes the payment and sets bought_, which locks
 * the choice; chained timers then show the countdown and finally swap the setup elements for
 * actualBingo.
 */
#include "bingo/PreGameMenu.h"

#include <algorithm>

#include "online/MyLoader.h"
#include "platform/Localization.h"
#include "platform/Prefs.h"
#include "platform/ProcessState.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "settings/SoundManager.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

constexpr double kTinyAnimationDelay = 0.1;
constexpr double kStartGameDelay = 3.5;
constexpr int kSlotsCoins = 10001;
constexpr int kSlotsTickets = 4;
constexpr int kMapScene = 2;
constexpr int kSlotIntroScene = 6;  // the slot mini-game's intro, then its lobby
constexpr float kDisabledOpacity = 0.35f;

// A control that cannot act now looks it.
void SetUsable(Element* control, bool usable) {
    if (!control) return;
    control->interactable = usable;
    control->opacity = usable ? 1 : kDisabledOpacity;
}

}  // namespace

PreGameMenu* PreGameMenu::instance = nullptr;
const ProcessWide kPreGameMenuInstance(PreGameMenu::instance);

PreGameMenu::PreGameMenu(Scene& scene, Element& screen, const DataBase& table)
    : Behaviour(scene, screen), dataBase(table) {}

PreGameMenu::~PreGameMenu() {
    // Clears the pointer only while it still names this menu, so destroying an old menu leaves a
    // newer one registered.
    if (instance == this) instance = nullptr;
}

// An event game reads the first record whatever location is open; otherwise openedLocation is the
// index. Callers must handle null, returned for an empty table or a location outside it.
const Datas* PreGameMenu::Record() const {
    if (dataBase.datas.empty()) return nullptr;
    if (EventGame()) return &dataBase.datas.front();
    const int location = GameConstan::openedLocation;
    if (location < 0 || location >= static_cast<int>(dataBase.datas.size())) return nullptr;
    return &dataBase.datas[location];
}

int PreGameMenu::Price(int nr) const {
    const Datas* record = Record();
    if (!record || nr < 1 || nr > kMaxCards) return 0;
    // The table is indexed by the card count itself, so 3 cards cost priceTickets[3]; a missing
    // record or a count out of range gives 0.
    return record->priceTickets[nr];
}

void PreGameMenu::Start() {
    GameConstan::CheckIfTablet(false);
    if (!EventGame() && bg) bg->image = "Backgrounds/bg" + std::to_string(GameConstan::openedLocation);
    if (!EventGame() && myLoader) myLoader->StartNewDownload(GameConstan::openedLocation, 1);
    GameConstan::ResetGameTemporaries();
    // With nothing saved, the count tempCardNr already holds stays. The clamp matters because
    // VisualPreparation uses the result as an index into cardsSelections.
    tempCardNr = std::clamp(Platform().prefs->GetInt(CardChoiceKey(), tempCardNr), 1, kMaxCards);
    CheckShowSlots();
    PrintTitles();
    EventsFinishedCheck();
    CheckShowMultipleCardsSetting();
    if (leaderboard) leaderboard->SetVisible(GameConstan::totalBingos > 0);
    VisualPreparation();
    if (loginEmailBut) loginEmailBut->SetVisible(!Platform().prefs->HasKey("userEmail"));
}

void PreGameMenu::CheckShowSlots() {
    // The upper bound is excluded, so the draw is 0, 1 or 2 and the slots button has a one in
    // three chance, provided the ticket and coin conditions hold too.
    const int draw = Platform().random->Draw(0, 3);
    if (slotsBut)
        slotsBut->SetVisible(GameConstan::totalTickets > kSlotsTickets && draw == 0 &&
                             GameConstan::GetCoin() >= kSlotsCoins);
}

void PreGameMenu::PrintTitles() {
    if (title) SetTextKey(*title, TitleKey());
    if (const auto event = Event()) {
        if (starsImg) starsImg->SetVisible(false);
        if (mapProgressBar && mapProgressBar->Parent()) mapProgressBar->Parent()->SetVisible(false);
        if (eventScore) {
            const int points = SeasonalEvents::Points(*event, SeasonalEvents::CurrentSeason(*event));
            eventScore->text = std::to_string(points) + " / " + std::to_string(SeasonalEvents::Goal(*event));
            eventScore->SetVisible(true);
        }
        // An event shows its points against its goal instead of stars, so the location's progress
        // below is skipped.
        return;
    }
    const int location = GameConstan::openedLocation;
    if (location < 0 || location >= kLocationSlots) return;
    if (starsImg) starsImg->text = stars[std::clamp(GameConstan::locationStars[location], 0, kMaxStars)];
    const int progress = Platform().prefs->GetInt("LocationStarsProgress_" + std::to_string(location), 1);
    const int most = GameConstan::locationStarsProgressMax[location];
    // Both counts become floats before dividing, or 3 of 10 would fill nothing instead of 0.3; the
    // clamp holds progress past the maximum at a full bar.
    if (mapProgressBar)
        mapProgressBar->fillAmount =
            std::clamp(static_cast<float>(progress) / static_cast<float>(most), 0.0f, 1.0f);
    if (mapProgressText)
        SetTextKey(*mapProgressText, "UI.Setup.NextStar", {std::to_string(progress), std::to_string(most)});
}

std::string PreGameMenu::TitleKey() const {
    const Datas* record = Record();
    return record ? record->title : std::string();
}

void PreGameMenu::CheckShowMultipleCardsSetting() {
    if (!butMultipleCardsDisplaySetting) return;
    const BuildType build = GameConstan::buildType;
    bool shown = !GameConstan::isTablet || build == BuildType::GooglePlay || build == BuildType::Amazon;
    // This overrides the line above: a Mac build never shows the button, even when it is not
    // flagged as a tablet. A Google Play tablet keeps it, and so does an IOS phone.
    if (build == BuildType::Mac || (build == BuildType::IOS && GameConstan::isTablet)) shown = false;
    butMultipleCardsDisplaySetting->SetVisible(shown);
}

// Each location remembers its own card count, while all events share a single key.
std::string PreGameMenu::CardChoiceKey() const {
    return EventGame() ? std::string("CardChoiceEvent")
                       : "CardChoice_" + std::to_string(GameConstan::openedLocation);
}

void PreGameMenu::VisualPreparation() {
    if (textNrCards) SetTextKey(*textNrCards, Counted("UI.Tag.CardsCount", tempCardNr));
    if (priceNrCards) priceNrCards->text = std::to_string(Price(tempCardNr));
    for (Element* highlight : cardsSelections)
        if (highlight) highlight->SetVisible(false);
    // Every highlight was hidden just above, so exactly the chosen count's one can show;
    // tempCardNr must already be in range here.
    if (Element* chosen = cardsSelections[tempCardNr]) chosen->SetVisible(true);
    // Once paid for, the count is the one dealt: the controls no longer change it.
    SetUsable(minusBut, !bought_ && tempCardNr > 1);
    SetUsable(plusBut, !bought_ && tempCardNr < kMaxCards);
    for (Element* choice : cardChoices) SetUsable(choice, !bought_);
}

void PreGameMenu::NewPlusCards() { ChooseCards(tempCardNr + 1); }

void PreGameMenu::NewMinusCards() { ChooseCards(tempCardNr - 1); }

void PreGameMenu::ChooseCards(int nr) {
    if (bought_) return;
    // Stepping past either end stays put: plus at kMaxCards and minus at 1 leave the count
    // unchanged.
    tempCardNr = std::clamp(nr, 1, kMaxCards);
    VisualPreparation();
}

void PreGameMenu::NewPlayBut() { SelectNrTickets(tempCardNr); }

void PreGameMenu::SelectNrTickets(int nr) {
    // One purchase per setup: a second press while the countdown runs must not charge again.
    if (bought_ || nr < 1 || nr > kMaxCards) return;
    Prefs& prefs = *Platform().prefs;
    prefs.SetInt("numarPartida", prefs.GetInt("numarPartida") + 1);
    GameConstan::instantNrTickets = nr;
    const int price = Price(nr);
    // Returning before bought_ is set leaves the controls active, so a player short of gems can
    // still choose fewer cards.
    if (GameConstan::GetGem() < price) return;
    // Must be set before VisualPreparation runs below, since that call reads it to disable the
    // card controls.
    bought_ = true;
    GameConstan::AddGem(-price);
    // The count paid for may come straight from the caller rather than from the plus and minus
    // buttons, so the screen and the saved choice are brought in line with it.
    tempCardNr = nr;
    prefs.SetInt(CardChoiceKey(), nr);
    VisualPreparation();
    if (playBut) playBut->interactable = false;
    if (butMultipleCardsDisplaySetting) butMultipleCardsDisplaySetting->SetVisible(false);
    if (slotsBut) slotsBut->SetVisible(false);
    TinyAnimationelay(kTinyAnimationDelay);
}

// The popup opens after the given delay, and both the ticks and the final switch are timed from
// that moment. With ticks a second apart and the switch at 3.5 seconds, three ticks fit in: a
// timer of 3 shows 3, 2, 1 and then the closing word.
void PreGameMenu::TinyAnimationelay(double time) {
    scene().timers.After(time, [this] {
        if (startsIn) {
            startsIn->Child(1)->text = std::to_string(static_cast<int>(timer));
            startsIn->SetVisible(true);
        }
        countdown_ = scene().timers.Every(1, 1, [this] { StartsInNumberChange(); });
        DelayStartGame(kStartGameDelay);
        SoundManager::Instance().SoundButtonClick();
    });
}

void PreGameMenu::StartsInNumberChange() {
    // A tick while the popup is hidden changes neither the number nor the sound.
    if (!startsIn || !startsIn->Shown()) return;
    timer = std::max(0.0f, timer - 1);
    Element& number = *startsIn->Child(1);
    // The count ends on "Go!" rather than on a zero.
    if (timer > 0) {
        number.text = std::to_string(static_cast<int>(timer));
    } else {
        // The popup needs two children: the first is hidden at the end, and the second carries the
        // number and then the closing word.
        startsIn->Child(0)->SetVisible(false);
        SetTextKey(number, "UI.Tag.Go");
    }
    SoundManager::Instance().Sound_Timer();
}

void PreGameMenu::DelayStartGame(double time) {
    scene().timers.After(time, [this] {
        scene().timers.Cancel(countdown_);  // its popup goes with the rest of this screen
        // Entries of hideWhenStart are used without a null check, so the list must hold real
        // elements; the named ones below may be null.
        for (Element* e : hideWhenStart) e->SetVisible(false);
        for (Element* e : {leaderboard, leaderboardFake, loginEmailBut, bottomBar, topBar})
            if (e) e->SetVisible(false);
        if (actualBingo) actualBingo->SetVisible(true);
    });
}

std::optional<SeasonalEvent> PreGameMenu::Event() const {
    return SeasonalEvents::FromFlags(eventThanksgiving, eventHalloween, eventChristmas, eventSpring);
}

void PreGameMenu::EventsFinishedCheck() {
    const auto event = Event();
    if (!event) return;
    const int season = SeasonalEvents::CurrentSeason(*event);
    // Zero points in the current season means the event has not been started, which brings up its
    // opening popup.
    if (eventPopupStart && SeasonalEvents::Points(*event, season) == 0) eventPopupStart->SetVisible(true);
    if (eventPopupReward && SeasonalEvents::RewardDue(*event, season)) eventPopupReward->SetVisible(true);
}

void PreGameMenu::ClaimMajorEventReward() {
    const auto event = Event();
    // ClaimReward decides whether anything is paid out; when it refuses, the popup stays and the
    // scene does not change.
    if (!event || !SeasonalEvents::ClaimReward(*event, SeasonalEvents::CurrentSeason(*event))) return;
    if (eventPopupReward) eventPopupReward->SetVisible(false);
    GoToMapScreen();
}

void PreGameMenu::GoToMapScreen() { LoadSceneByButton(kMapScene); }

void PreGameMenu::GoToSlots() { LoadSceneByButton(kSlotIntroScene); }

void PreGameMenu::LoadSceneByButton(int sceneNumber) {
    // Replacing teleport_ destroys the loader it holds, so further presses are ignored while a
    // load is running.
    if (teleport_ && teleport_->Loading()) return;
    SoundManager::Instance().SoundButtonClick();
    teleport_.emplace(scene(), canvas);
    teleport_->LoadScene(sceneNumber);
}

}  // namespace dab

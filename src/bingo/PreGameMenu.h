// The screen before each game: the location's title and stars, the choice of one to four cards
// and their gem price, the purchase and the three-second countdown to the board.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Element.h"
#include "platform/Timers.h"
#include "progression/SeasonalEvents.h"
#include "shell/Teleport.h"
#include "state/Datas.h"

namespace dab {

class MyLoader;

class PreGameMenu : public Behaviour {
  public:
    PreGameMenu(Scene& scene, Element& screen, const DataBase& table);
    ~PreGameMenu() override;

    void OnEnable() override { instance = this; }
    void Start() override;  // the screen setup

    void NewPlusCards();
    void NewMinusCards();
    // The count chosen directly (a card chip), kept within one to four; nothing once paid.
    void ChooseCards(int nr);
    void NewPlayBut();
    void SelectNrTickets(int nr);
    void GoToMapScreen();
    // An event game's popups when its setup starts: the introduction while it has no points, the
    // reward once its goal is reached and the reward not yet claimed.
    void EventsFinishedCheck();
    // The reward popup's claim: pays the event's reward once (only when due), then the map.
    void ClaimMajorEventReward();
    // The slot button: the slot mini-game's intro.
    void GoToSlots();
    void StartsInNumberChange();
    void TinyAnimationelay(double time);
    void DelayStartGame(double time);
    void VisualPreparation();
    std::string TitleKey() const;  // the localisation key of the location's name; empty when none
    bool EventGame() const { return eventThanksgiving || eventSpring || eventHalloween || eventChristmas; }
    // The price of a game of nr cards (1 to 4) on this screen's location.
    int Price(int nr) const;

    static PreGameMenu* instance;

    int tempCardNr = 2;
    float timer = 3;
    const DataBase& dataBase;
    bool eventThanksgiving = false, eventSpring = false, eventHalloween = false, eventChristmas = false;
    Element* textNrCards = nullptr;
    Element* priceNrCards = nullptr;
    std::array<Element*, 5> cardsSelections{};  // by card count 1 to 4
    std::array<Element*, 4> cardChoices{};      // the chips that choose 1 to 4 cards
    Element* plusBut = nullptr;
    Element* minusBut = nullptr;
    Element* startsIn = nullptr;
    Element* actualBingo = nullptr;
    std::vector<Element*> hideWhenStart;
    Element* leaderboard = nullptr;
    Element* leaderboardFake = nullptr;
    Element* loginEmailBut = nullptr;
    Element* bottomBar = nullptr;
    Element* topBar = nullptr;
    Element* bg = nullptr;
    MyLoader* myLoader = nullptr;  // fetches the location's remote picture into bg
    Element* slotsBut = nullptr;
    Element* butMultipleCardsDisplaySetting = nullptr;
    Element* playBut = nullptr;
    Element* starsImg = nullptr;
    Element* mapProgressBar = nullptr;
    Element* mapProgressText = nullptr;
    Element* title = nullptr;
    Element* canvas = nullptr;      // where the scene change puts its overlay
    Element* eventScore = nullptr;  // an event game's points, "12 / 30"
    Element* eventPopupStart = nullptr;
    Element* eventPopupReward = nullptr;

    static constexpr std::array<const char*, 4> stars{"☆☆☆", "★☆☆", "★★☆", "★★★"};

  private:
    void CheckShowSlots();
    void LoadSceneByButton(int sceneNumber);
    void PrintTitles();
    void CheckShowMultipleCardsSetting();
    const Datas* Record() const;
    std::optional<SeasonalEvent> Event() const;
    // The preferences key of the count last bought here, per location (one for the events).
    std::string CardChoiceKey() const;

    bool bought_ = false;
    std::optional<Teleport> teleport_;
    Timers::Id countdown_ = 0;
};

}  // namespace dab

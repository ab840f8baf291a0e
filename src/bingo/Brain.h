// The game controller of the board: picks the difficulty, starts the cards and the opponents,
// calls the numbers, keeps the ranking and ends the game.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bingo/CardRules.h"
#include "bingo/MyAi.h"
#include "platform/Behaviour.h"
#include "platform/Element.h"
#include "platform/Timers.h"
#include "progression/ResultRules.h"
#include "shell/Confetti.h"
#include "shell/Teleport.h"
#include "state/Datas.h"

namespace dab {

class BoosterBut;
class BoostersInventory;
class FinishPopup;
class LevelupPopup;
class Random;
class Ticket;

// The caller's choice of the next number: a position in pool. A uniform position, then by
// difficulty a bias towards the uncalled numbers of the cards (Easy 3 in 4, Medium 2 in 4, 5 always)
// or away from them (Hard 2 in 4, VeryHard 3 in 4); Random and other values keep the uniform one.
// A biased pick that is no longer in the pool keeps the uniform position too. REQUIRES: pool not empty.
int PickNumberPosition(int difficulty, const std::vector<int>& pool, const std::vector<int>& ticketNumbers,
                       const std::vector<int>& notOnTickets, Random& random);

// One slot of the called-number board: the ball, whose own text is the number, and its letter.
struct BoardSlot {
    Element* ball = nullptr;
    Element* letter = nullptr;
    Element* number = nullptr;  // the ball itself
};

// The card grid as the card arrangement sets it, in the board's layout units. The arrangements
// are chosen by device class, build, card count and the stored card-layout choice.
struct CardGrid {
    Vec2 cellSize{330, 370};
    Vec2 size{1435.8f, 841.33f};
    Vec2 spacing{35, 15};
    bool upperCentre = false;          // aligned to the upper centre; else the middle centre
    Vec2 areaSize{1249.33f, 707.43f};  // the card area the grid lies in
    float cardScale = 0.7f;
    bool scrollView = false;  // the player can scroll between the upper and the lower pair
    // The grid's local height: kUpperPair shows cards 1 and 2, kLowerPair cards 3 and 4.
    float localY = kUpperPair;

    static constexpr float kUpperPair = 100, kLowerPair = 940;
};

// One row of the game's ranking.
struct RankingRow {
    Element* row = nullptr;
    Element* name = nullptr;
    Element* avatar = nullptr;
    Element* border = nullptr;
};

class Brain : public Behaviour {
  public:
    static constexpr int kRankingRows = 5;
    static constexpr int kBoardSlots = 76;  // slot k shows the k-th call; slot 0 never shows
    static constexpr int kPlayer = 999;     // the player wherever an opponent index is expected
    // Where the cards go on the board, right of the called numbers and the ranking.
    static constexpr Rect kCardArea{480, 24, 1420, 1036};

    Brain(Scene& scene, Element& board, const BotsData& botsData);
    ~Brain() override;

    void OnEnable() override { instance = this; }
    void Start() override;  // the game start

    void DrawNumber();
    int DifficultyGenerateNumber();
    void GetCorrectLetter(int value);
    void LightOnNumbersBoard(int n);
    void ChangeAppearanceOfOldDrawnNumbers();
    void BotBingoChecker();
    void DelayBotBingoes(double time, int botID);
    void BotBingoes(int botID);
    void BingoNrChange();
    // cardNr: the player's card that made the bingo (1 to 4); unused for an opponent.
    void LeaderboardAdd(int botID, int cardNr = 0);
    void BingoTicketNr(int nr);
    // A claimed card's celebration: confetti thrown out of it over the board.
    void CelebrateCard(const Element& card);
    void FinishGame();
    void DelayFinishPopup(double time);
    void EndsInNumberChange();
    void OneOfTheClaimedButsClicked();
    void CheckIfEverythingClosed();
    int GetCollectiblesCompleteBonus() const;
    void ChangeGameSpeed(int x);
    // ---- Card layouts ----
    // False on the Mac build and on tablets of builds other than GooglePlay and Amazon.
    bool IsPhoneOrAndroidTablet() const;
    // Picks and applies the arrangement for this game's cards, after they are shown.
    void ChooseCardLayout();
    void MacIpadScreen();
    void PhoneScreen1();
    void PhoneScreen2();
    void PhoneScreen3();
    void PhoneScroolable();
    // The arrow buttons: scroll to the lower or the upper pair of cards in 0.5 s.
    void ScrollTicketsDown();
    void ScrollTicketsUp();
    // Both arrows shown; only the down arrow (the up arrow for ScroolableUp) responds.
    void ScroolableDown();
    void ScroolableUp();
    // The player dragged the grid: both arrows respond, and the hint of the pair now seen stops.
    void RectMoved();
    // The hints of a called number on a card out of sight: "ArrowBlink" on a responsive arrow
    // while value is true, else "ArrowIdle".
    void BlinkArrowUp(bool value);
    void BlinkArrowDown(bool value);
    // The name of the arrangement in use ("MacIpadScreen", "PhoneScreen1", ...).
    const std::string& Arrangement() const { return arrangement_; }

    bool EventGame() const { return eventThanksgiving || eventSpring || eventHalloween || eventChristmas; }
    bool Finishing() const { return finishing_; }
    // The result screen is up: the game is over for the player.
    bool ResultsShown() const;
    int OpponentCount() const { return myAi.Count(); }
    // The cards of this game, in card order, as the results count them.
    std::vector<CardResult> PlayedCards() const;

    static Brain* instance;

    std::array<Ticket*, 4> tickets{};
    int difficulty = 0;
    std::vector<int> possibleNumbers;
    std::vector<int> calledNumbers;
    std::vector<int> currentTicketsNumbers;
    std::vector<int> currentNumbersNotOnTickets;
    // Slots are made when their call comes, so a game builds only the balls it calls.
    std::array<BoardSlot, kBoardSlots> winningNumbers{};
    Element* winningNumbersGroup = nullptr;
    int drawnTotal = 0;
    bool paused = false;
    float timerDrawNumbers = 5;
    float timer2 = 7;
    int totalNrBingos = 0;
    MyAi myAi;
    std::vector<int> leaderboard;
    std::array<RankingRow, kRankingRows> leaderboardRows{};
    Element* rankingWaiting = nullptr;  // who is playing, shown until the first bingo
    Element* numbersBoard = nullptr;    // all 75 numbers; cell n lights when n is called
    std::array<Element*, kHighestNumber + 1> numbersBoardCells{};
    Element* bingosRemainingTxt = nullptr;
    BoosterBut* boosterBut = nullptr;
    BoostersInventory* localBoostersetails = nullptr;
    const DataBase* dataBase = nullptr;
    FinishPopup* finishPopup = nullptr;
    LevelupPopup* levelupPopup = nullptr;
    Element* nextLocationPopup = nullptr;  // none until the map brings its popup
    Element* timerEndPopup = nullptr;
    Element* topBar = nullptr;
    Element* canvas = nullptr;  // where the scene change puts its overlay
    bool eventThanksgiving = false, eventSpring = false, eventHalloween = false, eventChristmas = false;
    int skinId = 0;
    Element* leadImg1A = nullptr;
    Element* leadImg1B = nullptr;
    Element* leadImg2 = nullptr;
    Element* calledNrsGroup = nullptr;
    Element* arrowUp = nullptr;
    Element* arrowDown = nullptr;
    CardGrid grid;
    bool phoneScroolable = false;
    Element* ticketsHolder = nullptr;  // the card area: the cards' parent, scrolled on phones
    Element* leaderboardHolder = nullptr;
    Element* boardOverlay = nullptr;   // over the cards: flying icons, prizes, tutorial panels
    Element* confettiLayer = nullptr;  // where claimed cards throw their confetti; none: no celebration

    // Seams for the balance simulation and the tests: a difficulty that replaces the drawn one,
    // a listener told of every called number once all cards have it, and a payment of the
    // results at once in place of the result screen.
    std::optional<int> forcedDifficulty;
    std::function<void(int number)> numberCalled;
    std::function<void()> settleResults;

  private:
    void EstablishDifficulty();
    void EstablishDifficultyEvent();
    void DelayEstablishNonTicketNumbers();
    void ShowCards();
    void PlaceCards(int shown);
    void PlacePhoneCards(int shown);
    void ShowGridPosition();
    void MoveGridBy(float designDy);
    void PlaceRankingPanel();
    void BlinkStep();
    bool TabletOrFolded() const;
    float MaxScroll() const;
    void ApplySkin();
    void ShowRemaining();
    void FillRankingRow(int row, int botID, int cardNr);
    void ShowResults();
    void ArrangeBalls();
    BoardSlot& MakeSlot(int k);
    void BlinkArrow(Element* arrow, bool value);
    const Datas* OpenedLocationRecord() const;
    int ShownCards() const;

    std::optional<Teleport> teleport_;  // made by the first scene change
    std::string arrangement_ = "authored";
    float scrollRange_ = 0;  // design units between the upper and the lower pair
    float rankingX_ = 0;     // the ranking panel's authored place
    bool blinkPhase_ = false;
    bool finishing_ = false;
    std::unique_ptr<Confetti> confetti_;
    Timers::Id caller_ = 0, endsIn_ = 0;
};

}  // namespace dab

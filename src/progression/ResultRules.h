// The numbers of a game's results: the place and its bonuses, the winnings, the collection and
// its completion bonus, the payment of the claim, the level-up reward, and the result screen's
// timetable. The result screen and the balance bench share them.
#pragma once

#include <string>
#include <vector>

#include "state/Datas.h"

namespace dab {

// The place as an ordinal in the current language; in English "st", "nd", "rd" for 1 to 3,
// "th" for 4 to 19, nothing from 20 on (and below 1): "2nd", "21".
std::string PlaceText(int place);
// Places 1 to 5 win: win sound, confetti, place picture and place rewards.
bool IsWinningPlace(int place);

struct PlaceBonus {
    int gems = 0;
    int xp = 0;
    int boosters = 0;
};
PlaceBonus PlaceBonuses(int place);

// What a card played in the game left for the result screen.
struct CardResult {
    int collectibleId = -1;  // -1: the card carries none
    bool finished = false;   // the card has its bingo
};

// What the result screen takes from the game when it opens; the temporaries of the player
// state carry the rest (place, daubs, bingos, winnings on the cards, doubles).
struct GameOutcome {
    std::vector<CardResult> cards;  // the cards played, in card order
    bool eventThanksgiving = false, eventSpring = false, eventHalloween = false, eventChristmas = false;
    int collectiblesCompleteBonus = 0;  // gems
    std::string locationTitleKey;       // the localisation key of the location's name

    bool EventGame() const { return eventThanksgiving || eventSpring || eventHalloween || eventChristmas; }
};

// The collectibles found: one per finished card that carries one, in card order.
std::vector<int> FoundCollectibles(const std::vector<CardResult>& cards);

// "Location" + n + "_Collectibles_" + i: times collectible i of location n was found.
int CollectibleCount(int location, int i);
void SaveNewCollectible(int location, int i);
// Every collectible of the record has been found at least once; none at all counts as complete.
bool HasAllCollectibles(const Datas& record, int location);
// "Location" + n + "_CollectiblesCollected!" is set: the completion bonus has been paid.
bool CompletionBonusPaid(int location);
// The bonus is due when it was never paid and the counts stored so far complete the collection.
bool CompletionBonusDue(const Datas& record, int location);
// Gems for a completed collection: 60 below location 10, then 80 + 2 x location.
int CollectiblesCompleteBonus(int location);

// Completes the game's temporaries from the place, the daubed cells and the bingos: coins
// 2 x daubs, experience daubs / 3 plus the place bonus, star progress one per daub, gems the place
// bonus plus one card's price per bingo, boosters the place bonus.
void CompleteWinnings(int priceOneCard);
// When cells were daubed: a double-experience or double-coins item doubles that whole total.
void ApplyDoubles();

struct ClaimOutcome {
    bool levelRose = false;
    int level = 0;  // the level after the experience
};
// What the stars that starNr reaches above those already paid for pay (the location card's
// "next star" rewards); "LocationStarRewardsPaid_" + location keeps the highest star paid, and
// stars a player held before the rewards existed count as paid.
struct StarRewards {
    int fromStar = 0, toStar = 0;  // the stars paid for: fromStar + 1 to toStar; none when equal
    int coins = 0, gems = 0;
};
StarRewards StarRewardsDue(const Datas& record, int location, int starNr);

// Pays the temporaries (coins, gems, boosters, then a granted completion bonus's flag); for a
// location game adds the star progress, raises the stars to starNr and pays the rewards of the
// stars newly reached (record: the location's entry; none pays none); adds the experience.
// Leaves the temporaries as they are.
ClaimOutcome PayWinnings(bool locationGame, int starNr, bool completionBonusGranted, const Datas* record);
// Zeroes every temporary of the game, tempBingos too.
void ClearWinnings();

// The whole of a game's results at once, as the result screen and the level-up popup pay them
// when the player claims after the star bar has filled: for the balance simulation and the
// bench, which play without the presentation. table: the scene's location table.
struct SettledGame {
    ClaimOutcome claim;
    bool nextLocationUnlocked = false;
};
SettledGame SettleGame(const DataBase& table, const GameOutcome& outcome);

struct LevelReward {
    int coins = 0;
    int gems = 0;
    int boosters = 0;
};
// 20 x level coins, level / 2 + 1 gems, level + level / 2 boosters.
LevelReward LevelupReward(int level);

// ---- The result screen's timetable, in seconds after it opens ----

enum class StepKind {
    GemToken,
    XpToken,
    BoosterToken,
    CoinToken,
    ProgressToken,
    CollectibleToken,    // value: the collectible's index
    StopPlaceAnimation,  // the place panel's own animation stops, rays hidden
    PlacePanelDown,      // the place panel slides out below the screen
    OpenCardsArea,       // place panel hidden, cards panel and rays shown
    DoubleCheck,
    StopCardsAnimation,
    CardsPanelDown,
    HideCardsArea,
    Finish,  // the closing panel slides in; the claim button follows
};

enum class TokenSource { PlacePanel, CardsPanel, BonusLabel, None };

struct ScheduledStep {
    double time = 0;
    StepKind kind = StepKind::Finish;
    int value = 0;
    TokenSource source = TokenSource::None;
};

struct ScheduleInput {
    int place = 0;
    int daubs = 0;                  // N
    int bingoGems = 0;              // bingos x one card's price
    std::vector<int> collectibles;  // found, in card order
    int completionBonus = 0;        // gems; 0 when not granted at this opening
};

inline constexpr double kTokenStartsMoving = 0.4;  // after its creation
inline constexpr double kTokenFlight = 0.7;
inline constexpr double kTokenArrives = kTokenStartsMoving + kTokenFlight;
inline constexpr double kClosingPanelSlide = 1.0;  // the claim button shows when it arrives

// Every step of the presentation, in time order.
std::vector<ScheduledStep> ResultSchedule(const ScheduleInput& input);
// When the closing panel starts to slide in.
double FinishTime(const std::vector<ScheduledStep>& schedule);

}  // namespace dab

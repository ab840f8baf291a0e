/*
 * Turns a game's place, daubs and bingos into winnings, pays them into the player state and lays
 * out the timetable that presents them. The winnings live in the GameConstan temporaries:
 * CompleteWinnings fills them, ApplyDoubles doubles coins and experience, PayWinnings pays them
 * and ClearWinnings zeroes them, in that order. SettleGame runs this chain in one call, with the
 * collection and star rules in between. ResultSchedule and FinishTime work on their arguments
 * alone and touch no stored state.
 */
#include "progression/ResultRules.h"

#include <algorithm>
#include <limits>

#include "platform/Localization.h"
#include "platform/Prefs.h"
#include "platform/Services.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

// Adds in 64 bits and clamps to the int range, so a huge total stops at the limit instead of
// wrapping: 2147483647 plus 1 stays 2147483647.
int Plus(int a, long long b) {
    return static_cast<int>(
        std::clamp<long long>(a + b, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::string CountKey(int location, int i) {
    return "Location" + std::to_string(location) + "_Collectibles_" + std::to_string(i);
}

std::string CompletedKey(int location) {
    return "Location" + std::to_string(location) + "_CollectiblesCollected!";
}

// The table's ordinal of a place: 1st, 2nd, 3rd, 4th to 19th; from 20 on the bare number.
const char* PlaceKey(int place) {
    switch (place) {
        case 1:
            return "UI.Place.1";
        case 2:
            return "UI.Place.2";
        case 3:
            return "UI.Place.3";
        default:
            return place >= 4 && place <= 19 ? "UI.Place.Th" : "UI.Place.Plain";
    }
}

}  // namespace

std::string PlaceText(int place) { return Localize(PlaceKey(place), {std::to_string(place)}); }

bool IsWinningPlace(int place) { return place >= 1 && place <= 5; }

PlaceBonus PlaceBonuses(int place) {
    switch (place) {
        case 1:
            return {5, 2, 1};
        case 2:
            return {3, 2, 1};
        case 3:
            return {2, 1, 1};
        case 4:
        case 5:
            return {1, 1, 0};
        default:
            return {};
    }
}

// Duplicates stay: two finished cards with collectible 3 give 3 twice, and SettleGame then counts
// two finds.
std::vector<int> FoundCollectibles(const std::vector<CardResult>& cards) {
    std::vector<int> found;
    for (const CardResult& card : cards)
        if (card.finished && card.collectibleId != -1) found.push_back(card.collectibleId);
    return found;
}

int CollectibleCount(int location, int i) { return Platform().prefs->GetInt(CountKey(location, i)); }

void SaveNewCollectible(int location, int i) {
    Platform().prefs->SetInt(CountKey(location, i), Plus(CollectibleCount(location, i), 1));
}

bool HasAllCollectibles(const Datas& record, int location) {
    for (size_t i = 0; i < record.collectiblesImgs.size(); ++i)
        if (CollectibleCount(location, static_cast<int>(i)) <= 0) return false;
    return true;
}

bool CompletionBonusPaid(int location) { return Platform().prefs->GetInt(CompletedKey(location)) > 0; }

bool CompletionBonusDue(const Datas& record, int location) {
    return !CompletionBonusPaid(location) && HasAllCollectibles(record, location);
}

// Location 9 pays 60, location 10 pays 10 * 2 + 80 = 100.
int CollectiblesCompleteBonus(int location) { return location < 10 ? 60 : location * 2 + 80; }

// Adds to what the cards already won, so a second call would pay the daubs twice. 20 daubs in
// place 2 add 40 coins, 20 / 3 + 2 = 8 experience, 1 booster, and 3 gems plus the price of each
// bingo.
void CompleteWinnings(int priceOneCard) {
    const int daubs = GameConstan::tempNumbers;
    const PlaceBonus bonus = PlaceBonuses(GameConstan::tempPlace);
    GameConstan::tempCoins = Plus(GameConstan::tempCoins, 2LL * daubs);
    GameConstan::tempXp = Plus(GameConstan::tempXp, daubs / 3 + bonus.xp);
    // Assigned, not added: the game's progress is its daubs alone.
    GameConstan::tempProgress = daubs;
    GameConstan::tempGems = Plus(GameConstan::tempGems,
                                 bonus.gems + static_cast<long long>(GameConstan::tempBingos) * priceOneCard);
    GameConstan::tempBoosters = Plus(GameConstan::tempBoosters, bonus.boosters);
}

// Must follow CompleteWinnings, so that the daub coins and the place's experience are in the
// totals it doubles. Each call doubles again.
void ApplyDoubles() {
    if (GameConstan::tempNumbers <= 0) return;
    if (GameConstan::tempDoubleXp) GameConstan::tempXp = Plus(GameConstan::tempXp, GameConstan::tempXp);
    if (GameConstan::tempDoubleCoins)
        GameConstan::tempCoins = Plus(GameConstan::tempCoins, GameConstan::tempCoins);
}

namespace {

std::string StarRewardsPaidKey(int location) { return "LocationStarRewardsPaid_" + std::to_string(location); }

}  // namespace

StarRewards StarRewardsDue(const Datas& record, int location, int starNr) {
    Prefs& prefs = *Platform().prefs;
    const int held = std::clamp(prefs.GetInt("LocationStars_" + std::to_string(location)), 0, kMaxStars);
    StarRewards due;
    // Without a paid key the stars held now count as paid: a player with 2 stars and no key who
    // reaches 3 is paid for star 3 alone.
    due.fromStar = std::clamp(prefs.GetInt(StarRewardsPaidKey(location), held), 0, kMaxStars);
    // The max leaves an empty range, not a reversed one, when starNr is below the stars already
    // paid for.
    due.toStar = std::max(due.fromStar, std::clamp(starNr, 0, kMaxStars));
    // Entry s of the reward tables belongs to star s, so entry 0 is not read and the tables must
    // reach kMaxStars.
    for (int s = due.fromStar + 1; s <= due.toStar; ++s) {
        due.coins = Plus(due.coins, record.coinRewardsPerStar[s]);
        due.gems = Plus(due.gems, record.gemRewardsPerStar[s]);
    }
    return due;
}

ClaimOutcome PayWinnings(bool locationGame, int starNr, bool completionBonusGranted, const Datas* record) {
    const int location = GameConstan::openedLocation;
    GameConstan::AddCoin(GameConstan::tempCoins);
    GameConstan::AddGem(GameConstan::tempGems);
    GameConstan::AddBoosterNr(GameConstan::tempBoosters);
    // Marked with the payment, so a game left before its claim keeps the bonus for the next one.
    if (completionBonusGranted) Platform().prefs->SetInt(CompletedKey(location), 1);
    if (locationGame) {
        GameConstan::UnlockStarsProgress(location, GameConstan::tempProgress);
        // The due rewards are worked out before UnlockStars raises the stored stars. With no paid
        // key StarRewardsDue falls back on those, so stars raised first would count as paid and
        // bring nothing.
        if (record) {
            // Paid with the star, in the one settlement, so each star pays once.
            const StarRewards due = StarRewardsDue(*record, location, starNr);
            if (due.toStar > due.fromStar) {
                GameConstan::AddCoin(due.coins);
                GameConstan::AddGem(due.gems);
                Platform().prefs->SetInt(StarRewardsPaidKey(location), due.toStar);
            }
        }
        const int stored = Platform().prefs->GetInt("LocationStars_" + std::to_string(location));
        // Stars only rise here: a starNr at or below the stored number leaves it alone.
        if (stored < starNr) GameConstan::UnlockStars(location, starNr);
    }
    ClaimOutcome outcome;
    const int before = GameConstan::GetCurrent_Lvl();
    GameConstan::AddCurrent_XP(GameConstan::tempXp);
    outcome.level = GameConstan::GetCurrent_Lvl();
    outcome.levelRose = outcome.level > before;
    return outcome;
}

void ClearWinnings() {
    GameConstan::ResetGameTemporaries();
    GameConstan::tempBingos = 0;
}

SettledGame SettleGame(const DataBase& table, const GameOutcome& outcome) {
    const int location = GameConstan::openedLocation;
    // An opened location outside the table leaves record null: the bingos then pay no gems, no
    // collectible is saved, and no completion bonus or star reward is paid.
    const bool known = location >= 0 && location < static_cast<int>(table.datas.size());
    const Datas* record = known ? &table.datas[location] : nullptr;
    CompleteWinnings(record ? record->priceTickets[1] : 0);
    // Judged on the counts stored before this game's finds are saved below, so a find that
    // completes the collection makes the bonus due at the next settlement.
    const bool bonus = record && CompletionBonusDue(*record, location);
    if (bonus) GameConstan::tempGems = Plus(GameConstan::tempGems, outcome.collectiblesCompleteBonus);
    const int collectibles = record ? static_cast<int>(record->collectiblesImgs.size()) : 0;
    for (int id : FoundCollectibles(outcome.cards))
        if (id >= 0 && id < collectibles) SaveNewCollectible(location, id);
    ApplyDoubles();
    // The bar starts from the stored progress, shown from 1 when none is stored.
    const int shownProgress =
        Platform().prefs->GetInt("LocationStarsProgress_" + std::to_string(location), 1);
    const bool barFills = !outcome.EventGame();
    // Worked out before PayWinnings adds the progress to the store, or the daubs would count
    // twice. With 30 stored and 12 daubs the stars are those for 42; for an event game, those for
    // 30.
    const int starNr = GameConstan::StarsForProgress(
        location, Plus(shownProgress, barFills ? GameConstan::tempProgress : 0));
    SettledGame settled;
    settled.claim = PayWinnings(!outcome.EventGame(), starNr, bonus, record);
    if (settled.claim.levelRose) {
        // One reward is paid, that of the level reached, even if the experience carried the player
        // over several.
        const LevelReward reward = LevelupReward(settled.claim.level);
        GameConstan::AddCoin(reward.coins);
        GameConstan::AddGem(reward.gems);
        GameConstan::AddBoosterNr(reward.boosters);
    }
    if (!outcome.EventGame())
        settled.nextLocationUnlocked =
            GameConstan::CheckNextLocationUnlock(table, GameConstan::GetCurrent_Lvl());
    ClearWinnings();
    return settled;
}

// Both halves round down: level 7 gives 140 coins, 4 gems and 10 boosters.
LevelReward LevelupReward(int level) { return {20 * level, level / 2 + 1, level + level / 2}; }

// Each block starts from the time the one before it ended. Place 1 with daubs, two collectibles
// and a completion bonus: a = 4.5, b = 5.5, c = 11.5, collectibles at 13.5 and 14.5, bonus gems at
// 15.5, Finish at 16.5. Place 8 with none of these finishes at 2.5.
std::vector<ScheduledStep> ResultSchedule(const ScheduleInput& in) {
    std::vector<ScheduledStep> steps;
    const auto add = [&steps](double time, StepKind kind, int value = 0,
                              TokenSource source = TokenSource::None) {
        steps.push_back({time, kind, value, source});
    };
    const int place = in.place;
    if (IsWinningPlace(place)) {
        const PlaceBonus bonus = PlaceBonuses(place);
        add(2.0, StepKind::GemToken, bonus.gems, TokenSource::PlacePanel);
        add(3.5, StepKind::XpToken, bonus.xp, TokenSource::PlacePanel);
        if (place <= 3) add(4.5, StepKind::BoosterToken, 1, TokenSource::PlacePanel);
    }
    // The time of the last place token, or 0.5 when the place wins nothing.
    const double a = place >= 1 && place <= 3 ? 4.5 : IsWinningPlace(place) ? 3.5 : 0.5;
    double c = a;
    if (in.daubs > 0) {
        const double b = a + 1;
        add(b - 0.1, StepKind::StopPlaceAnimation);
        add(b, StepKind::PlacePanelDown);
        add(b + 1, StepKind::OpenCardsArea);
        add(b + 2, StepKind::GemToken, in.bingoGems, TokenSource::CardsPanel);
        add(b + 3, StepKind::CoinToken, 2 * in.daubs, TokenSource::CardsPanel);
        add(b + 4, StepKind::XpToken, in.daubs / 3, TokenSource::CardsPanel);
        add(b + 5, StepKind::ProgressToken, in.daubs, TokenSource::CardsPanel);
        add(b + 6, StepKind::DoubleCheck);
        c = b + 6;
    }
    double e = c + 1;
    for (size_t k = 0; k < in.collectibles.size(); ++k) {
        e = c + 2 + static_cast<double>(k);
        add(e, StepKind::CollectibleToken, in.collectibles[k], TokenSource::CardsPanel);
    }
    double f = e;
    if (in.completionBonus > 0) {
        add(e - 0.1, StepKind::StopCardsAnimation);
        add(e, StepKind::CardsPanelDown);
        add(e + 1, StepKind::HideCardsArea);
        add(e + 1, StepKind::GemToken, in.completionBonus, TokenSource::BonusLabel);
        f = e + 1;
    }
    add(f + 1, StepKind::Finish);
    // The last collectible is added at e before the animation stop at e - 0.1, so the list needs
    // sorting. Stable, so steps of equal time keep the order they were added in: the cards area
    // hides before the bonus gems fly.
    std::stable_sort(steps.begin(), steps.end(),
                     [](const ScheduledStep& x, const ScheduledStep& y) { return x.time < y.time; });
    return steps;
}

double FinishTime(const std::vector<ScheduledStep>& schedule) {
    for (const ScheduledStep& step : schedule)
        if (step.kind == StepKind::Finish) return step.time;
    // A schedule without a Finish step gives 0.
    return 0;
}

}  // namespace dab

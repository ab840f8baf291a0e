/*
 * Runs a round from timers. Start settles the difficulty, shows the cards and starts a repeating
 * caller; each DrawNumber takes a number out of the pool, passes it to the shown cards and
 * schedules the opponents whose bingo falls on that call. Bingos of the player and of opponents
 * both go through BingoNrChange and then LeaderboardAdd, which compares the raised total with the
 * number of opponents. FinishGame takes effect once: it pauses the caller, and ShowResults follows
 * after a delay. drawnTotal ties the parts together, being the call count, the slot of the current
 * ball and the value the opponents' bingo calls are matched against.
 */
#include "bingo/Brain.h"

#include <algorithm>
#include <string>

#include "bingo/BoosterBut.h"
#include "bingo/CardRules.h"
#include "bingo/ExtraSkins.h"
#include "bingo/Ticket.h"
#include "platform/FrameLoop.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/ProcessState.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "progression/FinishPopup.h"
#include "progression/LevelupPopup.h"
#include "progression/ResultRules.h"
#include "settings/SoundManager.h"
#include "shell/Ui.h"
#include "state/GameConstan.h"
#include "state/ListOfAvatars.h"

namespace dab {
namespace {

// Shorter than kFirstCallDelay, so the list of numbers on no card exists before the first draw can
// lean on it. currentTicketsNumbers has to be filled within this second.
constexpr double kNonTicketNumbersDelay = 1;
constexpr double kFirstCallDelay = 2;
constexpr double kFinishPopupDelay = 4;
constexpr double kCheckClosedDelay = 1;
constexpr float kRowFont = 27, kPlayerRowFont = 23;          // the ranking's names
constexpr int kBotBingoDelayFrom = 2, kBotBingoDelayTo = 6;  // whole seconds 2 to 5

// How far apart the cards of the all-cards arrangement sit, and how large they may get.
constexpr float kCardGap = 36;
constexpr float kLargestCell = 118;

// The five visible balls: the newest large, the four before it in a row beneath.
constexpr Rect kNewestBall{138, 62, 164, 164};
constexpr float kOlderBall = 84, kOlderBallGap = 14, kOlderBallsY = 240;
// Each call fades the older balls a step, never below where their numbers stop being legible.
constexpr int kCardConfettiPieces = 50;
constexpr float kCardConfettiReach = 260;
constexpr uint64_t kCardConfettiSeed = 0xb1a57;
constexpr float kOlderBallFade = 0.8f, kOldestBallOpacity = 0.6f;

// Removes the first match only. A missing value is no error: DrawNumber passes each called number
// to both side lists, whichever of them holds it.
void EraseValue(std::vector<int>& list, int value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
}

}  // namespace

Brain* Brain::instance = nullptr;
const ProcessWide kBrainInstance(Brain::instance);

// Example: with difficulty 1, pool {4, 9, 20} and ticketNumbers {9}, a draw of a = 2 or 3 returns
// position 1, where 9 stands; a = 0 or 1 keeps the uniform position.
int PickNumberPosition(int difficulty, const std::vector<int>& pool, const std::vector<int>& ticketNumbers,
                       const std::vector<int>& notOnTickets, Random& random) {
    // Draw leaves out its upper bound, so position is a valid index and a runs from 0 to 3; a >= 1
    // is then 3 in 4 and a >= 2 is 2 in 4.
    int position = random.Draw(0, static_cast<int>(pool.size()));
    const int a = random.Draw(0, 4);
    // Picks a value from the list and looks up where it stands in the pool, because the result is
    // a pool position and the lists have positions of their own.
    auto biasTo = [&](const std::vector<int>& list) {
        if (list.empty() || pool.empty()) return;
        const int picked = list[random.Draw(0, static_cast<int>(list.size()))];
        auto at = std::find(pool.begin(), pool.end(), picked);
        if (at != pool.end()) position = static_cast<int>(at - pool.begin());
    };
    switch (difficulty) {
        case 0:
            if (a >= 1) biasTo(ticketNumbers);
            break;
        case 1:
            if (a >= 2) biasTo(ticketNumbers);
            break;
        case 2:
            if (a >= 2) biasTo(notOnTickets);
            break;
        case 3:
            if (a >= 1) biasTo(notOnTickets);
            break;
        case 5:
            biasTo(ticketNumbers);
            break;
        default:
            break;
    }
    return position;
}

Brain::Brain(Scene& scene, Element& board, const BotsData& botsData)
    : Behaviour(scene, board), myAi(botsData) {
    for (int n = 1; n <= kHighestNumber; ++n) possibleNumbers.push_back(n);
}

Brain::~Brain() {
    if (instance == this) instance = nullptr;
}

// Event games use the first record whatever location is open. Null means no data or a location out
// of range, and callers must have a fallback for it.
const Datas* Brain::OpenedLocationRecord() const {
    if (!dataBase || dataBase->datas.empty()) return nullptr;
    if (EventGame()) return &dataBase->datas.front();
    const int location = GameConstan::openedLocation;
    if (location < 0 || location >= static_cast<int>(dataBase->datas.size())) return nullptr;
    return &dataBase->datas[location];
}

// The order matters: the difficulty must be final before the opponents are generated from it, and
// they must exist before ShowRemaining and the waiting text count them. The cards are shown before
// their arrangement is chosen.
void Brain::Start() {
    const Datas* record = OpenedLocationRecord();
    if (!EventGame() && record) skinId = record->skinId;
    if (GameConstan::buildType != BuildType::Mac) GameConstan::CheckIfTablet();
    if (GameConstan::IsFoldedPhone()) Platform().prefs->SetInt("MultipleTicketDisplaySetting", 1);
    if (EventGame())
        EstablishDifficultyEvent();
    else
        EstablishDifficulty();
    // Applied after the regular choice, so the progression calls made on the way to it still
    // happen in a forced game.
    if (forcedDifficulty) difficulty = *forcedDifficulty;
    if (boosterBut) boosterBut->element().SetVisible(GameConstan::boostersOn || EventGame());
    if (boardOverlay) boardOverlay->SetVisible(true);
    leaderboard.clear();
    scene().timers.After(kNonTicketNumbersDelay, [this] { DelayEstablishNonTicketNumbers(); });
    // With timerDrawNumbers at its default of 5, the calls come 2, 7, 12 seconds after the start
    // and so on.
    caller_ = scene().timers.Every(kFirstCallDelay, timerDrawNumbers, [this] { DrawNumber(); });
    ShowCards();
    ChooseCardLayout();
    myAi.GenerateRandomBots(difficulty);
    ShowRemaining();
    // Until the first bingo the ranking says who is playing.
    if (rankingWaiting) {
        SetTextKey(*rankingWaiting, "UI.Game.Opponents", {std::to_string(OpponentCount())});
        rankingWaiting->SetVisible(true);
    }
    if (!EventGame()) ApplySkin();
}

// Turns the location's stored step into an entry of its record. A step past the record's end falls
// back to entry 1: with five entries, step 3 is used as it is and step 7 gives entry 1. An unknown
// location starts from step 1.
void Brain::EstablishDifficulty() {
    const int location = GameConstan::openedLocation;
    const bool known = location >= 0 && location < kLocationSlots;
    if (known) GameConstan::LocationNextLvlDifficulty(location);
    int step = known ? GameConstan::locationDifficultyLvls[location] : 1;
    // Above step 2, one game in three swaps the step for a random one, which may be lower or
    // higher.
    if (step > 2 && Platform().random->Draw(0, 3) == 0) step = Platform().random->Draw(0, kLocationSlots);
    const Datas* record = OpenedLocationRecord();
    if (!record) {
        LogError("Brain: no location record for location " + std::to_string(location) + "; playing Medium");
        difficulty = static_cast<int>(Difficulty::Medium);
        return;
    }
    const int steps = static_cast<int>(record->difficulty.size());
    difficulty = static_cast<int>(record->difficulty[step < steps ? step : 1]);
}

// Events have no step of their own here: entry 1 of the first record decides, or Medium without a
// record.
void Brain::EstablishDifficultyEvent() {
    GameConstan::EventNextLvlDifficulty();
    const Datas* record = OpenedLocationRecord();
    difficulty = static_cast<int>(record ? record->difficulty[1] : Difficulty::Medium);
}

// Marks the cards' numbers in a table first, so each pool number needs one lookup: with 75 in the
// pool and 40 different ones on the cards, 35 are added. The list is appended to, not cleared, so
// this must run once a game.
void Brain::DelayEstablishNonTicketNumbers() {
    std::array<bool, kHighestNumber + 1> onTickets{};
    for (int n : currentTicketsNumbers)
        if (n >= 1 && n <= kHighestNumber) onTickets[n] = true;
    for (int n : possibleNumbers)
        if (n < 1 || n > kHighestNumber || !onTickets[n]) currentNumbersNotOnTickets.push_back(n);
}

std::vector<CardResult> Brain::PlayedCards() const {
    std::vector<CardResult> cards;
    for (int k = 0; k < ShownCards(); ++k)
        cards.push_back({tickets[k]->collectibleId, tickets[k]->tState == TState::Finished});
    return cards;
}

// Keeps the requested count within 1 and the four card places, so a request of 0 still plays one
// card.
int Brain::ShownCards() const {
    return std::clamp(GameConstan::instantNrTickets, 1, static_cast<int>(tickets.size()));
}

// Each shown card is added to the player's total, so a second call in one game would count the
// cards twice.
void Brain::ShowCards() {
    const int shown = ShownCards();
    for (int k = 0; k < shown; ++k) {
        tickets[k]->element().SetVisible(true);
        GameConstan::AddTotalTickets(1);
    }
    PlaceCards(shown);
}

// Up to three cards stand in one row, four in two rows of two. The cell is the largest that fits
// both ways, up to kLargestCell: for four cards, each may take (1420 - 36) / 2 = 692 across and
// (1036 - 36) / 2 = 500 down. The space left over is split evenly around the grid.
void Brain::PlaceCards(int shown) {
    const int cols = shown <= 3 ? shown : 2;
    const int rows = shown <= 3 ? 1 : 2;
    const Vec2 unit = Ticket::CardSize(1);
    const float cell = std::min({kLargestCell, (kCardArea.w - (cols - 1) * kCardGap) / cols / unit.x,
                                 (kCardArea.h - (rows - 1) * kCardGap) / rows / unit.y});
    const Vec2 card = Ticket::CardSize(cell);
    const float gridW = cols * card.x + (cols - 1) * kCardGap, gridH = rows * card.y + (rows - 1) * kCardGap;
    const float left = kCardArea.x + (kCardArea.w - gridW) / 2, top = kCardArea.y + (kCardArea.h - gridH) / 2;
    for (int k = 0; k < shown; ++k) {
        Ticket& ticket = *tickets[k];
        ticket.Layout(cell);
        // k % cols is the column and k / cols the row: with two columns, card index 3 goes to
        // column 1, row 1.
        ticket.element().rect.x = left + static_cast<float>(k % cols) * (card.x + kCardGap);
        ticket.element().rect.y = top + static_cast<float>(k / cols) * (card.y + kCardGap);
    }
}

// The skin is clamped before it indexes the lead colours, so a record's skin number cannot read
// past them. The lead images are optional.
void Brain::ApplySkin() {
    const ExtraSkins& skins = BoardSkins();
    const int skin = skins.Clamp(skinId);
    for (Element* lead : {leadImg1A, leadImg1B})
        if (lead) lead->fill = skins.bgLead1[skin];
    if (leadImg2) leadImg2->fill = skins.bgLead2[skin];
    for (Ticket* ticket : tickets) ticket->VisualSkins(skinId);
}

// Held at 0 because bingos already scheduled can still land after the total has reached the number
// of opponents.
void Brain::ShowRemaining() {
    if (bingosRemainingTxt)
        bingosRemainingTxt->text = std::to_string(std::max(0, OpponentCount() - totalNrBingos));
}

int Brain::DifficultyGenerateNumber() {
    return PickNumberPosition(difficulty, possibleNumbers, currentTicketsNumbers, currentNumbersNotOnTickets,
                              *Platform().random);
}

// One tick of the caller. paused is read on entry only, so a call under way runs to its end. A
// tick on an empty pool still raises drawnTotal but returns before touching a slot; a pool of 75
// therefore needs no slot beyond 75, the last of the 76.
void Brain::DrawNumber() {
    if (paused) return;
    drawnTotal += 1;
    if (possibleNumbers.empty()) return;
    const int n = possibleNumbers[DifficultyGenerateNumber()];
    calledNumbers.push_back(n);
    // The slot has to be made before GetCorrectLetter, which writes to its letter and ball through
    // drawnTotal.
    MakeSlot(drawnTotal).number->text = std::to_string(n);
    SoundManager::Instance().PlayVoiceSound(n);
    GetCorrectLetter(n);
    LightOnNumbersBoard(n);
    EraseValue(currentTicketsNumbers, n);
    EraseValue(currentNumbersNotOnTickets, n);
    // All four ticket pointers must be set even in a game with one card; the hidden cards are
    // skipped.
    for (Ticket* ticket : tickets)
        if (ticket->element().Shown()) ticket->NewNumber(n);
    EraseValue(possibleNumbers, n);
    winningNumbers[drawnTotal].ball->SetVisible(true);
    BotBingoChecker();
    ChangeAppearanceOfOldDrawnNumbers();
    ArrangeBalls();
    if (numberCalled) numberCalled(n);
}

// Works on the slot of the current call, not on a slot chosen by value, so it belongs between
// MakeSlot and the next tick.
void Brain::GetCorrectLetter(int value) {
    const int column = ColumnOfNumber(value);
    if (column < 0) return;
    static constexpr const char* kLetters[5] = {"B", "I", "N", "G", "O"};
    BoardSlot& slot = winningNumbers[std::min(drawnTotal, kBoardSlots - 1)];
    slot.letter->text = kLetters[column];
    slot.ball->fill = BoardSkins().Ball(column, skinId);
}

// The range is checked before the cell is looked up, and a board without cells is left alone.
void Brain::LightOnNumbersBoard(int n) {
    const int column = ColumnOfNumber(n);
    Element* cell = n >= 1 && n <= kHighestNumber ? numbersBoardCells[n] : nullptr;
    if (!cell || column < 0) return;
    cell->fill = BoardSkins().Ball(column, skinId);
    cell->textColor = ui::kWhite;
}

// Run once per call, since scale and opacity are multiplied on from their last values. A ball
// shrinks once, on the call after its own, and fades from the next: starting at opacity 1, ball 1
// has 0.8 at call 3, 0.64 at call 4 and the floor of 0.6 at call 5. Call 6 hides it, leaving balls
// 2 to 6.
void Brain::ChangeAppearanceOfOldDrawnNumbers() {
    // A tick on an empty pool made no ball, so a slot may be missing.
    const auto ball = [this](int k) { return winningNumbers[k].ball; };
    const int t = drawnTotal;
    if (t < 2) return;
    if (Element* previous = ball(t - 1)) previous->scale *= 0.9f;
    if (t < 3) return;
    for (int k = 1; k <= t - 2; ++k)
        if (Element* older = ball(k); older && older->Visible())
            older->opacity = std::max(kOldestBallOpacity, older->opacity * kOlderBallFade);
    if (t < 6) return;
    for (int k = 1; k <= t - 5; ++k)
        if (Element* oldest = ball(k)) oldest->SetVisible(false);
}

// Returns the slot's ball if it exists, else makes it hidden; DrawNumber shows it once its number,
// letter and colour are set.
BoardSlot& Brain::MakeSlot(int k) {
    BoardSlot& slot = winningNumbers[k];
    if (slot.ball) return slot;
    Element& ball = winningNumbersGroup->Add(std::to_string(k));
    ball.SetVisible(false);
    ball.outline = Color{255, 255, 255, 200};
    ball.outlineWidth = 4;
    ball.bold = true;
    Element& letter = ball.Add("letter");
    letter.bold = true;
    slot = {&ball, &letter, &ball};
    return slot;
}

// Lays the five visible balls out as a layout group would: newest first, the older ones after.
void Brain::ArrangeBalls() {
    // i counts back from the newest ball and stops at slot 1, so early calls place fewer than
    // five. The older balls step by 84 + 14 = 98: i = 1 stands at x 31 and i = 4 at 31 + 3 * 98 =
    // 325. Radius and fonts follow the ball's size, which changes when it leaves the large place.
    for (int i = 0; i < 5 && drawnTotal - i >= 1; ++i) {
        BoardSlot& slot = winningNumbers[drawnTotal - i];
        if (!slot.ball) continue;
        const Rect r =
            i == 0 ? kNewestBall
                   : Rect{31 + (i - 1) * (kOlderBall + kOlderBallGap), kOlderBallsY, kOlderBall, kOlderBall};
        slot.ball->rect = r;
        slot.ball->cornerRadius = r.w / 2;
        slot.letter->rect = {0, r.h * 0.04f, r.w, r.h * 0.26f};
        slot.letter->fontSize = r.h * 0.19f;
        slot.number->fontSize = r.h * 0.4f;
    }
}

// Entry i holds the call on which opponent i makes its bingo. Several opponents may share a call,
// and each draws its own delay.
void Brain::BotBingoChecker() {
    const std::vector<int>& calls = myAi.generatedBotsBingosNrs;
    for (int i = 0; i < static_cast<int>(calls.size()); ++i)
        if (calls[i] == drawnTotal)
            DelayBotBingoes(Platform().random->Draw(kBotBingoDelayFrom, kBotBingoDelayTo), i);
}

void Brain::DelayBotBingoes(double time, int botID) {
    scene().timers.After(time, [this, botID] { BotBingoes(botID); });
}

// Neither paused nor finishing_ is checked, so a bingo scheduled before the end still joins the
// ranking during the final countdown.
void Brain::BotBingoes(int botID) {
    BingoNrChange();
    LeaderboardAdd(botID);
    SoundManager::Instance().Sound_EnemyBingo();
}

// Must come before LeaderboardAdd, which reads the new total to decide whether the game is over.
void Brain::BingoNrChange() {
    totalNrBingos += 1;
    ShowRemaining();
}

// The list keeps every bingo in order, but only the first five get a row.
void Brain::LeaderboardAdd(int botID, int cardNr) {
    leaderboard.push_back(botID);
    if (rankingWaiting) rankingWaiting->SetVisible(false);
    const int r = static_cast<int>(leaderboard.size());
    if (r <= kRankingRows) FillRankingRow(r - 1, botID, cardNr);
    // The player's bingos count too: with 12 opponents, the twelfth bingo ends the game whoever
    // made it.
    if (totalNrBingos == OpponentCount()) FinishGame();
}

void Brain::FillRankingRow(int row, int botID, int cardNr) {
    RankingRow& shown = leaderboardRows[row];
    std::string name, avatar;
    int border = 0;
    if (botID == kPlayer) {
        // An avatar out of range is reset in the player state itself, not just for this row.
        if (GameConstan::avatarId < 0 ||
            GameConstan::avatarId >= static_cast<int>(ListOfAvatars::possibleAvatars.size()))
            GameConstan::avatarId = 0;
        name = GameConstan::username;
        avatar = ListOfAvatars::possibleAvatars[GameConstan::avatarId];
        border = GameConstan::avatarBorderId;
    } else {
        // An opponent's row shows the opponent generated for that row's place; a bingo that lands
        // after the game offered its last one has no such opponent and shows its own.
        const int who = row < OpponentCount() ? row : botID;
        name = myAi.generatedBotsNames.at(who);
        avatar = ListOfAvatars::possibleAvatars.at(myAi.generatedBotsAvatars.at(who));
        border = myAi.generatedBotsAvatarsBorders.at(who);
    }
    if (border < 0 || border >= static_cast<int>(ListOfAvatars::possibleBorders.size())) border = 0;
    const ListOfAvatars::Border ring = ListOfAvatars::possibleBorders[border];
    // The player's rows name the card, so two bingos of one player read as one player's.
    if (botID == kPlayer && name.empty()) {
        SetTextKey(*shown.name, "UI.Game.YourCard", {std::to_string(cardNr)});
    } else if (botID == kPlayer) {
        SetTextKey(*shown.name, "UI.Game.PlayerCard", {name, std::to_string(cardNr)});
    } else {
        // An opponent's name is plain text, so the row must not keep a localization key beside it.
        shown.name->textKey.clear();
        shown.name->text = name;
    }
    // The card number makes the player's row the longest: a smaller size keeps it on one line.
    shown.name->fontSize = botID == kPlayer ? kPlayerRowFont : kRowFont;
    shown.avatar->image = avatar;
    shown.border->outline = Color{ring.r, ring.g, ring.b, 255};
    shown.row->outline = botID == kPlayer ? ui::kGold : Color{0, 0, 0, 0};
    shown.row->outlineWidth = botID == kPlayer ? 4 : 0;
    shown.row->SetVisible(true);
}

// nr is the card's number from 1; any other still counts as a bingo but labels no card. FinishGame
// may already run from LeaderboardAdd, before the place and the tallies below are written; that
// works because the results are read only after kFinishPopupDelay.
void Brain::BingoTicketNr(int nr) {
    BingoNrChange();
    LeaderboardAdd(kPlayer, nr);
    SoundManager::Instance().Sound_YourBingo();
    // Exactly one card in Started at this moment ends the game, so it matters whether the claiming
    // card changes its tState before or after this call.
    const int started = static_cast<int>(std::count_if(
        tickets.begin(), tickets.end(), [](Ticket* t) { return t->tState == TState::Started; }));
    if (started == 1) FinishGame();
    if (nr >= 1 && nr <= static_cast<int>(tickets.size())) {
        Ticket& ticket = *tickets[nr - 1];
        ticket.bingoNr = totalNrBingos;
        ticket.bingoNrPref->text = std::to_string(totalNrBingos).insert(0, 1, '#');
    }
    // 0 stands for no place yet, so the player's first bingo decides: if it is the third of the
    // game the place is 3, and later ones leave it alone.
    if (GameConstan::tempPlace == 0) GameConstan::tempPlace = totalNrBingos;
    GameConstan::AddTotalBingos(1);
    GameConstan::tempBingos += 1;
}

// The confetti is created on the first claim and reused by later ones. It bursts from the card's
// middle, 40% of the way down: a card 600 high at y 100 throws it from y 340.
void Brain::CelebrateCard(const Element& card) {
    if (!confettiLayer) return;
    if (!confetti_) confetti_ = std::make_unique<Confetti>(scene(), *confettiLayer, kCardConfettiSeed);
    const Vec2 at = card.AbsolutePosition();
    confetti_->Burst({at.x + card.rect.w / 2, at.y + card.rect.h * 0.4f}, kCardConfettiPieces,
                     kCardConfettiReach);
}

// Can be reached from the ranking and from the player's last card in the same bingo; finishing_
// lets only the first through, or the results would be scheduled twice. The caller's timer keeps
// ticking, and paused turns its ticks into no-ops.
void Brain::FinishGame() {
    if (finishing_) return;
    finishing_ = true;
    paused = true;
    DelayFinishPopup(kFinishPopupDelay);
    endsIn_ = scene().timers.Every(1, 1, [this] { EndsInNumberChange(); });
    if (timerEndPopup) {
        timerEndPopup->Child(1)->text = std::to_string(static_cast<int>(timer2));
        timerEndPopup->SetVisible(true);
    }
}

// Counts only while the popup can be seen, and stops at 0.
void Brain::EndsInNumberChange() {
    if (!timerEndPopup || !timerEndPopup->Shown()) return;
    timer2 = std::max(0.0f, timer2 - 1);
    timerEndPopup->Child(1)->text = std::to_string(static_cast<int>(timer2));
}

void Brain::DelayFinishPopup(double time) {
    scene().timers.After(time, [this] { ShowResults(); });
}

// A player without a bingo gets the total as place, so 12 bingos by others give 12. This has to be
// set before settleResults or the result screen takes over.
void Brain::ShowResults() {
    if (GameConstan::tempPlace == 0) GameConstan::tempPlace = totalNrBingos;
    // The result screen covers the board; the countdown has done its job.
    scene().timers.Cancel(endsIn_);
    if (timerEndPopup) timerEndPopup->SetVisible(false);
    if (settleResults) {
        settleResults();
    } else if (finishPopup) {
        finishPopup->element().SetVisible(true);
    }
    if (topBar) topBar->SetVisible(true);
    for (Ticket* ticket : tickets)
        if (ticket->finishedPref) ticket->finishedPref->Child(1)->SetVisible(false);
    if (boosterBut) boosterBut->bar->Child(0)->SetVisible(false);
}

bool Brain::ResultsShown() const { return finishPopup && finishPopup->element().Shown(); }

// Every claim press schedules its own check, so one that finds a popup still open needs no retry:
// the next press brings another.
void Brain::OneOfTheClaimedButsClicked() {
    scene().timers.After(kCheckClosedDelay, [this] { CheckIfEverythingClosed(); });
}

// Leaves the board only when nothing is waiting for the player: a level-up popup, a result screen
// not yet finished or, outside events, the next-location popup each hold it back. The Loading test
// comes first, because checks from quick presses would otherwise replace a scene change already in
// progress.
void Brain::CheckIfEverythingClosed() {
    if (teleport_ && teleport_->Loading()) return;
    const auto shown = [](const Element* e) { return e && e->Shown(); };
    if (levelupPopup && shown(&levelupPopup->element())) return;
    if (ResultsShown() && !finishPopup->finished) return;
    if (!EventGame() && shown(nextLocationPopup)) return;
    teleport_.emplace(scene(), canvas);
    teleport_->LoadScene(EventGame() ? 5 : 3);
}

int Brain::GetCollectiblesCompleteBonus() const {
    return CollectiblesCompleteBonus(GameConstan::openedLocation);
}

// Sets the time scale of the whole frame loop, not just of the caller. Being an int, x cannot give
// a speed between 0 and 1.
void Brain::ChangeGameSpeed(int x) { scene().Loop().timeScale = x; }

}  // namespace dab

/*
 * Runs the result screen from its first showing to the claim. Opening reads the game's outcome,
 * completes the winnings held in GameConstan and turns them into timed steps. Steps launch tokens
 * from pools, and each token's arrival timer updates a counter, the star bar or the collection.
 * The last step clears the panels, arranges the boxes won and brings in the claim button, which
 * pays and then clears the winnings. The GameConstan values are shared by all these stages, so
 * they must be complete before the steps are scheduled and stay in place until the claim.
 */
#include "progression/FinishPopup.h"

#include <algorithm>
#include <cmath>

#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "progression/SeasonalEvents.h"
#include "settings/SoundManager.h"
#include "shell/NumberCounter.h"
#include "shell/Ui.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

constexpr float kTokenSize = 96;
constexpr double kAmountFade = 0.15;  // seconds, as the token starts to fly
constexpr double kArrangeSeconds = 0.3;
constexpr float kWideSummarySize = 56;
constexpr double kConfettiDelay = 1.0;
constexpr double kStarDelay = 0.2;
constexpr double kProgressTick = 0.1;  // the star bar gains one point per tick
// World positions of the canvas: the middle of the screen is 0, and y grows upwards.
constexpr float kOutOfViewBelow = -1500;

SoundManager& Sounds() { return SoundManager::Instance(); }

// Absolute position, so centres of elements with different parents can be compared.
Vec2 Centre(const Element& e) {
    const Vec2 at = e.AbsolutePosition();
    return {at.x + e.rect.w / 2, at.y + e.rect.h / 2};
}

// The top-left, relative to e's parent, that puts e's centre at the world height y.
float RectYForWorld(const Element& e, float worldY) {
    const float parentY = e.Parent() ? e.Parent()->AbsolutePosition().y : 0;
    // The world's zero lies 540 below the top and its y axis is flipped. For a panel 600 high
    // under a parent at 0, world height -1500 gives 540 + 1500 - 300 = 1740, below the bottom
    // edge.
    return 540 - worldY - e.rect.h / 2 - parentY;
}

// The start scale is set at once, so the element does not show at full size before the tween
// begins; OutBack overshoots 1 a little and settles there.
void Pop(Tweens& tweens, Element& e, float from) {
    e.scale = from;
    tweens.ScaleTo(e, 1, 0.35, Ease::OutBack);
}

// The first three places have medals of their own; the rest depend on whether the place still
// counts as a win.
std::string PlacePicture(int place) {
    switch (place) {
        case 1:
            return "emoji:🥇";
        case 2:
            return "emoji:🥈";
        case 3:
            return "emoji:🥉";
        default:
            return IsWinningPlace(place) ? "emoji:🏅" : "emoji:🎱";
    }
}

// The entries must stand in the order of the Token enumeration, because a token's value is used as
// the index of its pool.
struct TokenLook {
    const char* name;
    const char* image;
};

// By token kind: gems, experience, coins, booster, star progress, collectible.
constexpr std::array<TokenLook, 6> kTokenLooks{{{"movingGemObj", "emoji:💎"},
                                                {"movingXpObj", "emoji:✨"},
                                                {"movingCoinObj", "emoji:🪙"},
                                                {"movingBoosterObj", "emoji:🚀"},
                                                {"movingProgObj", "star"},
                                                {"movingCollectibleObj", ""}}};

constexpr int kConfettiPieces = 90;
constexpr uint64_t kConfettiSeed = 0xc0ffee;
// Counted from the first shower, as its timer is started inside that one's callback.
constexpr double kSecondShower = 1.2;

}  // namespace

FinishPopup::FinishPopup(Scene& scene, Element& popup, const DataBase& table)
    : Behaviour(scene, popup), dataBase_(table) {
    // Must come first: the pools below put their tokens under tokens_, which has to exist by then.
    Build();
    for (size_t k = 0; k < kTokenLooks.size(); ++k) {
        const TokenLook look = kTokenLooks[k];
        // The look is captured by value, since the pool keeps this function and may build tokens
        // long after the loop has ended. SpawnMoving finds the parts by position, so the image
        // must be added first and the amount second.
        tokenPools_[k] = std::make_unique<ElementPool>(*tokens_, look.name, [look](Element& token) {
            token.rect = Rect{0, 0, kTokenSize, kTokenSize};
            Element& image = token.Add("image", {0, 0, kTokenSize, kTokenSize});
            image.image = look.image;
            if (std::string_view(look.image) == "star") image.tint = Color{255, 204, 64, 255};
            // Wider than the token but centred on it: the label is 96 + 84 = 180 wide, and -42 +
            // 90 = 48, the middle of the token.
            Element& amount = token.Add("amount", {-42, kTokenSize - 18, kTokenSize + 84, 44});
            amount.fontSize = 40;
            amount.bold = true;
            amount.outline = Color{0, 0, 0, 0};
        });
    }
}

FinishPopup::~FinishPopup() = default;

void FinishPopup::OnEnable() {
    // Showing the popup again must not run Open once more, which would complete the winnings and
    // schedule the tokens a second time.
    if (!opened_) Open();
}

// Null when the opened location is outside the table, so callers check before using it. The size
// is cast to int so that the index is compared as a signed number.
const Datas* FinishPopup::Record() const {
    const int location = GameConstan::openedLocation;
    if (location < 0 || location >= static_cast<int>(dataBase_.datas.size())) return nullptr;
    return &dataBase_.datas[location];
}

void FinishPopup::Open() {
    opened_ = true;
    // Without a callback the screen still opens, on a default outcome.
    outcome_ = game ? game() : GameOutcome{};
    if (!Record())
        LogWarning("FinishPopup: location " + std::to_string(GameConstan::openedLocation) +
                   " is not in the location table; no collection or card price");
    butClaim->SetVisible(false);
    // Runs before the presentation calls below: the schedule and the collection panel both read
    // completionBonusGranted, which is decided here.
    FinishValues();
    if (reviewAfterWin) reviewAfterWin->SetVisible(IsWinningPlace(GameConstan::tempPlace));
    VisualAnimations();
    PrepareOwnedCollectibles();
    ProgressUpdate();
}

// ---- Results ----

int FinishPopup::PlacesGemsBonuses() const { return PlaceBonuses(GameConstan::tempPlace).gems; }
int FinishPopup::PlacesXpBonuses() const { return PlaceBonuses(GameConstan::tempPlace).xp; }

// For example, 3 bingos with a priceTickets[1] of 2 give 6. FinishValues hands the same table
// entry to CompleteWinnings, so a change to the rate has to be made in both places.
int FinishPopup::TotalNumberBingosToGemsBonus() const {
    const Datas* record = Record();
    return record ? GameConstan::tempBingos * record->priceTickets[1] : 0;
}

bool FinishPopup::CheckIfHasAllCollectibles() const {
    const Datas* record = Record();
    return record && HasAllCollectibles(*record, GameConstan::openedLocation);
}

void FinishPopup::SaveNewCollectibles(int i) { SaveNewCollectible(GameConstan::openedLocation, i); }

bool FinishPopup::IsNotEvent() const { return !outcome_.EventGame(); }

void FinishPopup::FinishValues() {
    const Datas* record = Record();
    CompleteWinnings(record ? record->priceTickets[1] : 0);
    // The decision is kept in a member because the token schedule, the collection panel and the
    // claim must all agree on it, even after collectibles are saved during the animation.
    completionBonusGranted = record && CompletionBonusDue(*record, GameConstan::openedLocation);
    if (completionBonusGranted)
        GameConstan::tempGems = GameConstan::tempGems + outcome_.collectiblesCompleteBonus;
}

void FinishPopup::Claimed() {
    // Set before anything is paid, so a further press ends here.
    if (finished) return;
    finished = true;
    // Paid once: the button and its panel go for good, so they cannot show again as the level-up
    // closes over them.
    butClaim->SetVisible(false);
    otherObj->SetVisible(false);
    const bool locationGame = IsNotEvent();
    // The record may be null here. The amounts are not passed in, which is why ClearWinnings has
    // to wait until this call is done.
    const ClaimOutcome paid = PayWinnings(locationGame, starNr, completionBonusGranted, Record());
    // The level-up popup takes precedence: when it opens, the check for a new location is not made
    // here. With no level-up popup set, a location game goes straight to that check.
    if (paid.levelRose && levelupPopup) {
        levelupPopup->SetVisible(true);
    } else if (locationGame) {
        CheckIfNewLocationUnlocked();
    }
    ClearWinnings();
    Sounds().SoundButtonClick();
}

void FinishPopup::CheckIfNewLocationUnlocked() {
    if (!GameConstan::CheckNextLocationUnlock(dataBase_, GameConstan::GetCurrent_Lvl())) return;
    // Without a popup there is nothing to point at the new location, so the selector is left alone
    // too.
    if (!newLocationUnlockedPopup) return;
    newLocationUnlockedPopup->SetVisible(true);
    if (forceNextLocator) forceNextLocator(GameConstan::openedLocation + 1);
}

// ---- Presentation ----

void FinishPopup::VisualAnimations() {
    PrintNewPlaceNr();
    ui::Pulse(scene().tweens, *placeBg, 1.04f, 1.2);
    ui::Pulse(scene().tweens, *rays, 1.12f, 1.6);
    ui::Pulse(scene().tweens, *locationName, 1.05f, 2.0);
    // The schedule is worked out from plain numbers gathered here, so later changes to the
    // winnings do not alter steps already planned.
    ScheduleInput input;
    input.place = GameConstan::tempPlace;
    input.daubs = GameConstan::tempNumbers;
    input.bingoGems = TotalNumberBingosToGemsBonus();
    const Datas* record = Record();
    const int known = record ? static_cast<int>(record->collectiblesImgs.size()) : 0;
    // Only ids with a picture in the location's table get a token. SpawnMoving indexes the
    // pictures with the id unchecked and relies on this filter.
    for (int id : FoundCollectibles(outcome_.cards)) {
        if (id >= 0 && id < known)
            input.collectibles.push_back(id);
        else
            LogWarning("FinishPopup: collectible " + std::to_string(id) + " is not one of the location's " +
                       std::to_string(known));
    }
    if (completionBonusGranted) input.completionBonus = outcome_.collectiblesCompleteBonus;
    // Each timer holds its own copy of the step, because the schedule is gone once the loop ends.
    // All times count from this moment.
    for (const ScheduledStep& step : ResultSchedule(input))
        scene().timers.After(step.time, [this, step] { RunStep(step); });
}

// Only the token steps use the value and the source; the others act on fixed panels.
void FinishPopup::RunStep(const ScheduledStep& step) {
    switch (step.kind) {
        case StepKind::GemToken:
            return SpawnMoving(Token::Gems, step.value, step.source);
        case StepKind::XpToken:
            return SpawnMoving(Token::Xp, step.value, step.source);
        case StepKind::BoosterToken:
            return SpawnMoving(Token::Booster, step.value, step.source);
        case StepKind::CoinToken:
            return SpawnMoving(Token::Coins, step.value, step.source);
        case StepKind::ProgressToken:
            return SpawnMoving(Token::Progress, step.value, step.source);
        case StepKind::CollectibleToken:
            return SpawnMoving(Token::Collectible, step.value, step.source);
        case StepKind::StopPlaceAnimation:
            return RemoveAnimationComp(1);
        case StepKind::PlacePanelDown:
            return SlideDown(*placeBg);
        case StepKind::OpenCardsArea:
            return DelayHidePlacesOpenCardsArea();
        case StepKind::DoubleCheck:
            return DelayCheckDoubles();
        case StepKind::StopCardsAnimation:
            return RemoveAnimationComp(2);
        case StepKind::CardsPanelDown:
            return SlideDown(*cardsPrize);
        case StepKind::HideCardsArea:
            return DelayHideCardsAreaOpenChest();
        case StepKind::Finish:
            return AnimationRewardsFinished();
    }
}

// Win or loss is decided by IsWinningPlace alone and sets the headline, its colour, the sound and
// whether confetti falls.
void FinishPopup::PrintNewPlaceNr() {
    const int place = GameConstan::tempPlace;
    placeVar->text = PlaceText(place);
    const bool won = IsWinningPlace(place);
    SetTextKey(*headline, won ? "UI.Result.HeadlineWin" : "UI.Result.HeadlineLost", {PlaceText(place)});
    headline->textColor = won ? ui::kGold : ui::kWhite;
    placePicture->image = PlacePicture(place);
    Pop(scene().tweens, *placePicture, 0.2f);
    if (IsWinningPlace(place)) {
        Sounds().Sound_Win();
        DelayConfetti(kConfettiDelay, place == 1);
    } else {
        Sounds().Sound_Lose();
    }
}

Element* FinishPopup::SourceOf(TokenSource source) const {
    switch (source) {
        case TokenSource::PlacePanel:
            return placeBg;
        case TokenSource::CardsPanel:
            return cardsPrize;
        case TokenSource::BonusLabel:
            return collectiblesVar;
        case TokenSource::None:
            break;
    }
    // A step with no source starts from the place panel, so the caller can use the result without
    // a null check.
    return placeBg;
}

Element* FinishPopup::TokenTarget(Token token, int value) const {
    switch (token) {
        case Token::Gems:
            return rewGems;
        case Token::Xp:
            return rewXp;
        case Token::Coins:
            return rewCoins;
        case Token::Booster:
            return rewBoost;
        case Token::Progress:
            return starsProgressBar;
        case Token::Collectible: {
            // The value is the collectible's index, which is also its slot's position among the
            // children. If that slot does not exist, the token flies to the holder as a whole.
            Element* slot = holderCollectibles->Child(static_cast<size_t>(value));
            return slot ? slot : holderCollectibles;
        }
    }
    return holderCollectibles;
}

void FinishPopup::SpawnMoving(Token token, int value, TokenSource source) {
    ElementPool& pool = *tokenPools_[static_cast<size_t>(token)];
    Element& moving = pool.Get();
    // Centres are absolute while a token's rect is relative to tokens_, so the origin is taken
    // off, and half a token as well to turn a centre into a corner. With the origin at 0, a centre
    // at x 960 gives 960 - 48 = 912.
    const Vec2 origin = tokens_->AbsolutePosition();
    const Vec2 from = Centre(*SourceOf(source));
    const Vec2 to = Centre(*TokenTarget(token, value));
    moving.rect.x = from.x - origin.x - kTokenSize / 2;
    moving.rect.y = from.y - origin.y - kTokenSize / 2;
    if (token == Token::Collectible) {
        const Datas* record = Record();
        moving.Child(0)->image = record ? record->collectiblesImgs[static_cast<size_t>(value)] : "";
        moving.Child(1)->text.clear();
    } else {
        std::string& amount = moving.Child(1)->text;
        // Tokens are reused, so the text is replaced rather than appended to; a collectible has no
        // amount and gets an empty one.
        amount.assign(1, '+');
        amount += FormatNumber(value, "N0");
    }
    Tweens& tweens = scene().tweens;
    Pop(tweens, moving, 0);
    // The amount is read where the token appears; in flight it would cross the panels' labels.
    Element& amount = *moving.Child(1);
    // A reused token comes back with its amount faded out, so any old fade is stopped and the
    // opacity restored before the new fade is set up.
    tweens.CancelAll(amount);
    amount.opacity = 1;
    tweens.FadeTo(amount, 0, kAmountFade, Ease::OutQuad, TweenOptions{false, kTokenStartsMoving, {}});
    tweens.Move(moving, {to.x - origin.x - kTokenSize / 2, to.y - origin.y - kTokenSize / 2}, kTokenFlight,
                Ease::InOutQuad, TweenOptions{false, kTokenStartsMoving, {}});
    Sounds().Sound_ClickCoin();
    // The arrival is a timer, so what it pays lands at its fixed time whatever the frame rate.
    scene().timers.After(kTokenArrives, [this, &pool, &moving, token, value] {
        // Tweens still running are stopped before the token returns to the pool; otherwise they
        // would go on moving it after its next use begins.
        scene().tweens.CancelAll(moving);
        moving.scale = 1;
        pool.Release(moving);
        TokenArrived(token, value);
    });
}

// The first amount makes the box appear; later ones only bump it. ArrangeRewardBoxes takes
// visibility as the sign that something was won, so a box must not be shown without an amount.
void FinishPopup::ShowBox(Element& box) {
    if (!box.Visible()) {
        box.SetVisible(true);
        Pop(scene().tweens, box, 0.3f);
        return;
    }
    // A bump that says the amount changed.
    Tweens& tweens = scene().tweens;
    // Arrivals can come close together. Stopping the earlier pop or bump keeps two tweens from
    // pulling at the scale, and the new one still ends at 1.
    tweens.CancelAll(box);
    tweens.ScaleTo(box, 1.1f, 0.08, Ease::OutQuad,
                   TweenOptions{false, 0, [&tweens, &box] { tweens.ScaleTo(box, 1, 0.2, Ease::OutBack); }});
}

// Gems and experience add to their counters, so several tokens build up the sum. Coins and
// boosters set theirs, so such a token must carry the full amount.
void FinishPopup::TokenArrived(Token token, int value) {
    switch (token) {
        case Token::Gems:
            ShowBox(*rewGems);
            gemsVar->SetValue(gemsVar->Value() + value);
            Sounds().Sound_CoinsFall();
            break;
        case Token::Xp:
            ShowBox(*rewXp);
            xpVar->SetValue(xpVar->Value() + value);
            Sounds().SoundLevelup();
            break;
        case Token::Coins:
            ShowBox(*rewCoins);
            coinsVar->SetValue(value);
            Sounds().Sound_CoinsFall();
            break;
        case Token::Booster:
            ShowBox(*rewBoost);
            boostersVar->SetValue(value);
            Sounds().Sound_Booster(1);
            break;
        case Token::Progress:
            Sounds().Sound_Booster(1);
            if (IsNotEvent()) {
                // The target is counted from the progress at opening. From 12 with 5 points won it
                // is 17: five ticks raise the bar and the sixth ends the repetition. In an event
                // game the token only makes its sound.
                progressTarget_ = oldProgress + static_cast<double>(GameConstan::tempProgress);
                progressLoop_ =
                    scene().timers.Every(kProgressTick, kProgressTick, [this] { LoopAddToProgressBar(); });
            }
            break;
        case Token::Collectible:
            // Saved first, because PrepareOwnedCollectibles reads the stored counts to light up
            // the slot and update its number.
            SaveNewCollectibles(value);
            PrepareOwnedCollectibles();
            if (Element* slot = holderCollectibles->Child(static_cast<size_t>(value)))
                Pop(scene().tweens, *slot, 1.4f);
            Sounds().Sound_Booster(1);
            break;
    }
}

void FinishPopup::DelayConfetti(double time, bool firstPlace) {
    scene().timers.After(time, [this, firstPlace] {
        // Created on first need and kept in the member, so the second shower's timer can count on
        // it being there.
        if (!confetti_) confetti_ = std::make_unique<Confetti>(scene(), *confetti, kConfettiSeed);
        confetti_->Shower(260, 1660, kConfettiPieces);
        // First place is celebrated twice over: a burst out of the place panel, then a second shower.
        if (!firstPlace) return;
        const Vec2 at = placeBg->AbsolutePosition();
        confetti_->Burst({at.x + placeBg->rect.w / 2, at.y + placeBg->rect.h / 2}, kConfettiPieces, 420);
        scene().timers.After(kSecondShower, [this] { confetti_->Shower(260, 1660, kConfettiPieces); });
    });
}

// Type 1 means the place panel, and any other value the cards panel. A pulse stopped midway leaves
// an odd scale, hence the reset to 1. The rays go with either panel, and opening the cards area
// shows them again.
void FinishPopup::RemoveAnimationComp(int typ) {
    Element& panel = typ == 1 ? *placeBg : *cardsPrize;
    scene().tweens.CancelAll(panel);
    panel.scale = 1;
    scene().tweens.CancelAll(*rays);
    rays->SetVisible(false);
}

// Only y changes. The panel is moved out of view but stays visible, so a separate step hides it
// afterwards.
void FinishPopup::SlideDown(Element& panel) {
    scene().tweens.Move(panel, {panel.rect.x, RectYForWorld(panel, kOutOfViewBelow)}, kTokenFlight,
                        Ease::InBack);
}

void FinishPopup::DelayHidePlacesOpenCardsArea() {
    placeBg->SetVisible(false);
    for (size_t k = 0; k < 4; ++k) cardsPrize->Child(k)->SetVisible(false);
    // The first four children of cardsPrize are the layouts for one to four cards, and one is
    // shown. A count of 0 is taken as 1, and 6 as 4, which picks child 3.
    const int cards = std::clamp(GameConstan::instantNrTickets, 1, 4);
    cardsPrize->Child(static_cast<size_t>(cards - 1))->SetVisible(true);
    cardsPrize->SetVisible(true);
    Pop(scene().tweens, *cardsPrize, 0.5f);
    rays->SetVisible(true);
    rays->scale = 1;
    // The wait matches the length of Pop, so the pulse does not start while the pop is still
    // changing the same scale.
    scene().timers.After(0.35, [this] {
        ui::Pulse(scene().tweens, *cardsPrize, 1.04f, 1.2);
        ui::Pulse(scene().tweens, *rays, 1.12f, 1.6);
    });
}

void FinishPopup::DelayHideCardsAreaOpenChest() { cardsPrize->SetVisible(false); }

void FinishPopup::DelayCheckDoubles() {
    // A game without a single daub gets no doubling at all.
    if (GameConstan::tempNumbers <= 0) return;
    // Must run before tempXp and tempCoins are read below, so that the counters show the amounts
    // as they stand after it.
    ApplyDoubles();
    if (GameConstan::tempDoubleXp) {
        doubleXp->SetVisible(true);
        Pop(scene().tweens, *doubleXp, 0);
        // The amount is read now and carried by the timer. Coins follow a second after experience,
        // so each change can be seen.
        DelayRewardXp(1, GameConstan::tempXp);
    }
    if (GameConstan::tempDoubleCoins) {
        doubleCoins->SetVisible(true);
        Pop(scene().tweens, *doubleCoins, 0);
        DelayRewardCoins(2, GameConstan::tempCoins);
    }
}

// The value replaces what the counter shows, so it has to be the total and not just the extra
// part.
void FinishPopup::DelayRewardXp(double time, int value) {
    scene().timers.After(time, [this, value] {
        ShowBox(*rewXp);
        xpVar->SetValue(value);
        Sounds().SoundLevelup();
    });
}

void FinishPopup::DelayRewardCoins(double time, int value) {
    scene().timers.After(time, [this, value] {
        ShowBox(*rewCoins);
        coinsVar->SetValue(value);
        Sounds().Sound_CoinsFall();
    });
}

void FinishPopup::AnimationRewardsFinished() {
    for (Element* panel : {placeBg, cardsPrize, rays}) {
        // Pulses repeat, so they are stopped along with hiding the panels instead of running on
        // unseen.
        scene().tweens.CancelAll(*panel);
        panel->SetVisible(false);
    }
    scene().tweens.CancelAll(*locationName);
    locationName->scale = 1;
    SetTextKey(
        *summary_, "UI.Result.Summary",
        {PlaceText(GameConstan::tempPlace), Localize(Counted("UI.Result.Daubs", GameConstan::tempNumbers)),
         Localize(Counted("UI.Result.Bingos", GameConstan::tempBingos))});
    // Comes before the summary is shown, since with no boxes it changes the summary's width and
    // font size.
    ArrangeRewardBoxes();
    summary_->SetVisible(true);
    summary_->opacity = 0;
    scene().tweens.FadeTo(*summary_, 1, 0.5, Ease::OutQuad);
    // Centres the panel on a screen 1920 wide: a panel 600 wide goes to x 960 - 300 = 660.
    const float middle = 960 - otherObj->rect.w / 2;
    scene().tweens.Move(*otherObj, {middle, otherObj->rect.y}, kClosingPanelSlide, Ease::OutCubic);
    // The button appears only when the slide has ended, so the claim cannot be pressed before the
    // winnings have been presented.
    scene().timers.After(kClosingPanelSlide, [this] {
        butClaim->SetVisible(true);
        Pop(scene().tweens, *butClaim, 0.3f);
    });
}

void FinishPopup::ArrangeRewardBoxes() {
    std::vector<Element*> shown;
    // This fixed order decides the places in the grid, not the order in which the boxes appeared.
    for (Element* box : {rewGems, rewCoins, rewXp, rewBoost})
        if (box->Visible()) shown.push_back(box);
    // Nothing won: the summary takes the whole width rather than leaving a half empty.
    if (shown.empty()) {
        summary_->rect = Rect{0, summary_->rect.y, window_->rect.w, summary_->rect.h};
        summary_->fontSize = kWideSummarySize;
        return;
    }
    // Two a row from the top; a box alone in its row stands in the middle of the grid.
    const Rect first = kRewardGrid;
    // With boxes 320 wide and a gap of 30 the grid is 670 wide. Of three boxes, the first two go
    // to x 800 and 1150 in the top row, and the third, alone, to 800 + 175 = 975 at y 170 + 240 =
    // 410.
    const float gridWidth = 2 * first.w + kRewardGap;
    for (size_t i = 0; i < shown.size(); ++i) {
        const bool alone = i % 2 == 0 && i + 1 == shown.size();
        const float x =
            alone ? first.x + (gridWidth - first.w) / 2 : first.x + (i % 2) * (first.w + kRewardGap);
        const float y = first.y + static_cast<float>(i / 2) * (first.h + kRewardGap);
        scene().tweens.Move(*shown[i], {x, y}, kArrangeSeconds, Ease::OutCubic);
    }
}

// ---- Collection and star bar ----

void FinishPopup::PrepareOwnedCollectibles() {
    // Runs at opening and again after each collectible arrives. Existing slots are updated in
    // place, so a repeat adds no elements.
    const int location = GameConstan::openedLocation;
    const Datas* record = Record();
    const int count = record ? static_cast<int>(record->collectiblesImgs.size()) : 0;
    // Fewer than ten: three columns; more: three rows.
    const int columns = count < 10 ? 3 : (count + 2) / 3;
    // Seven collectibles make 3 columns and 3 rows; twelve make 4 columns and 3 rows.
    const int rows = count < 10 ? (count + 2) / 3 : 3;
    constexpr float kGap = 12;
    const Rect area = holderCollectibles->rect;
    // The largest square that fits both ways, at most 96. For 7 slots in an area of 400 by 200,
    // the width allows about 125 and the height about 58.7, so 58.7 is used and the left margin
    // becomes 100. An empty collection has 0 rows, which the lower limit of 1 keeps from being a
    // divisor.
    const float size = std::min({96.0f, (area.w - kGap * (columns - 1)) / columns,
                                 (area.h - kGap * std::max(0, rows - 1)) / std::max(1, rows)});
    const float left = (area.w - (columns * size + (columns - 1) * kGap)) / 2;
    for (int i = 0; i < count; ++i) {
        Element* slot = holderCollectibles->Child(static_cast<size_t>(i));
        if (!slot) {
            slot = &holderCollectibles->Add(std::to_string(i));
            slot->fill = Color{255, 255, 255, 30};
            // The image is added before the count because the code below fetches them as children
            // 0 and 1.
            slot->Add("image");
            Element& text = slot->Add("count");
            text.bold = true;
            text.textColor = Color{255, 255, 255, 255};
        }
        // The remainder gives the column and the quotient the row: with 3 columns, slot 4 stands
        // in column 1 of row 1, counting from 0.
        slot->rect = Rect{left + (i % columns) * (size + kGap), (i / columns) * (size + kGap), size, size};
        slot->cornerRadius = size / 5;
        const int found = CollectibleCount(location, i);
        Element& image = *slot->Child(0);
        image.rect = Rect{size * 0.12f, size * 0.06f, size * 0.76f, size * 0.7f};
        image.image = record->collectiblesImgs[static_cast<size_t>(i)];
        // Not found yet: a dark silhouette.
        image.tint = found > 0 ? Color{255, 255, 255, 255} : Color{0, 0, 0, 255};
        image.opacity = found > 0 ? 1.0f : 0.55f;
        Element& text = *slot->Child(1);
        text.rect = Rect{0, size * 0.72f, size, size * 0.28f};
        text.fontSize = size * 0.26f;
        text.text = std::to_string(found);
        slot->SetVisible(true);
    }
    collectiblesVar->text.assign(1, '+');
    collectiblesVar->text += std::to_string(outcome_.collectiblesCompleteBonus);
    // The panel says what completing the collection pays, until it has been paid.
    collectiblesVar->Parent()->SetVisible(!CompletionBonusPaid(location) && !completionBonusGranted);
    SetTextKey(*locationName, outcome_.locationTitleKey);
}

void FinishPopup::ProgressUpdate() {
    // The points of this event and season only, against its goal.
    if (const auto event = SeasonalEvents::FromFlags(outcome_.eventThanksgiving, outcome_.eventHalloween,
                                                     outcome_.eventChristmas, outcome_.eventSpring)) {
        eventScore->text =
            std::to_string(SeasonalEvents::Points(*event, SeasonalEvents::CurrentSeason(*event))) + " / " +
            std::to_string(SeasonalEvents::Goal(*event));
        eventScore->SetVisible(true);
    }
    // A Christmas game skips the first reading of the bar, so the progress fields keep their
    // initial zeros.
    if (!ChristmasGame()) UpdateProgressBar(true, 0);
}

// With init set, the stored progress is loaded and valueGrowing is ignored; otherwise the progress
// grows by that amount. Nothing is written back here, so the growth is for display until the
// claim.
void FinishPopup::UpdateProgressBar(bool init, float valueGrowing) {
    const int location = GameConstan::openedLocation;
    if (init) {
        Sounds().Sound_StarAppear(1);
        // The table of maxima has kLocationSlots entries, so the index is checked before it is
        // read.
        const bool known = location >= 0 && location < kLocationSlots;
        maxStarProgress = known ? static_cast<float>(GameConstan::locationStarsProgressMax[location]) : 0;
        // Shown from 1 when nothing is stored yet, as the setup screen shows it.
        oldProgress = curProgress = static_cast<float>(
            Platform().prefs->GetInt("LocationStarsProgress_" + std::to_string(location), 1));
    } else {
        curProgress += valueGrowing;
    }
    CheckStars();
    // 45 points of 60 fill 0.75 of the bar, and 70 of 60 stop at 1. A maximum of 0 shows a full
    // bar instead of dividing by zero.
    starsProgressBar->fillAmount =
        maxStarProgress > 0 ? std::clamp(curProgress / maxStarProgress, 0.0f, 1.0f) : 1;
}

void FinishPopup::LoopAddToProgressBar() {
    if (curProgress < progressTarget_) {
        UpdateProgressBar(false, 1);
        return;
    }
    // Reached: nothing more will change, so the repetition can end.
    scene().timers.Cancel(progressLoop_);
}

void FinishPopup::CheckStars() {
    // The stars stand at one third, two thirds and the whole: with a maximum of 60 they need 20,
    // 40 and 60 points, so 45 points reach two.
    const float thresholds[] = {maxStarProgress / 3, 2 * maxStarProgress / 3, maxStarProgress};
    for (int k = 1; k <= 3; ++k) {
        if (curProgress < thresholds[k - 1]) continue;
        DelayStarAppear(kStarDelay, k);
        // Raised at once, ahead of the star's delayed appearance, and never lowered. The claim
        // pays by this number.
        starNr = std::max(starNr, k);
    }
}

void FinishPopup::DelayStarAppear(double time, int index) {
    scene().timers.After(time, [this, index] {
        Sounds().Sound_StarAppear(index);
        Element& star = *Stars[static_cast<size_t>(index)];
        // CheckStars asks again on each tick for stars already reached; a star on show is left as
        // it is, so its pop does not restart.
        if (star.Visible()) return;
        star.SetVisible(true);
        Pop(scene().tweens, star, 0);
        ShowStarRewards();
    });
}

void FinishPopup::ShowStarRewards() {
    const Datas* record = Record();
    // Star rewards belong to location games and need the table's record; without either the panel
    // is left as it is.
    if (!record || !IsNotEvent()) return;
    const StarRewards due = StarRewardsDue(*record, GameConstan::openedLocation, starNr);
    // No star beyond those already counted has been reached, so there is nothing to announce.
    if (due.toStar <= due.fromStar) return;
    SetTextKey(*starReward->Find("label"), "UI.Result.StarReward", {std::to_string(due.toStar)});
    starReward->Find("coins")->text = "+" + std::to_string(due.coins);
    starReward->Find("gems")->text = "+" + std::to_string(due.gems);
    // The texts above are refreshed first, so a further star raises the amounts on a panel already
    // on show without popping it again.
    if (starReward->Visible()) return;
    starReward->SetVisible(true);
    Pop(scene().tweens, *starReward, 0);
}

}  // namespace dab

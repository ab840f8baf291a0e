/*
 * Charges the booster button count by count, draws a random booster once it is full and fires it
 * on the cards in play. CounterIncrease starts timed fill steps, a step calls BoosterReady, and
 * ClickedBooster, reached by tap or space bar, fires and then calls ResetValues for the next
 * round. The steps and the click share counter, previousProgress and kindDrawn_, so these must be
 * reset together. The flying icons and rising prizes are separate from the charge: they come from
 * pools on the flight layer and go back when their tweens end.
 */
#include "bingo/BoosterBut.h"

#include <algorithm>

#include "bingo/Brain.h"
#include "bingo/Ticket.h"
#include "bingo/Tutorial.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/Tweens.h"
#include "settings/SoundManager.h"
#include "shell/Ui.h"
#include "state/GameConstan.h"
#include "state/ListOfAvatars.h"

namespace dab {
namespace {

constexpr double kFirstFillDelay = 0.02;
// One charge is five steps of 0.2: the first after 0.02 s, the others 0.1 s apart, so the bar
// takes about 0.42 s to catch up.
constexpr double kFillStepDelay = 0.1;
constexpr float kFillStep = 0.2f;
constexpr double kSpacebarLock = 0.5;
constexpr double kFlightDelay = 0.1, kFlightTime = 0.5;
constexpr float kFlyingIcon = 64;
constexpr Rect kPrize{0, 0, 150, 56};
constexpr float kPrizeRise = 70;
constexpr double kPrizeTime = 0.8;

constexpr Color kIdleFill{255, 140, 40, 255};
constexpr Color kReadyFill{255, 96, 160, 255};
constexpr Color kIdleLine{255, 230, 160, 200};

}  // namespace

BoosterBut::BoosterBut(Scene& scene, Element& button, Brain& owner, Element& flightLayer)
    : Behaviour(scene, button),
      brain(owner),
      flightLayer_(flightLayer),
      boosterMoving_(flightLayer, "boosterMoving",
                     [](Element& e) {
                         e.rect = {0, 0, kFlyingIcon, kFlyingIcon};
                     }),
      empty_(flightLayer, "empty", {}),
      prizes_(flightLayer, "prize", [](Element& e) {
          // ShowPrize finds these children by position: the icon must stay child 0 and the amount
          // child 1.
          e.rect = kPrize;
          e.fill = Color{20, 12, 48, 210};
          e.cornerRadius = kPrize.h / 2;
          e.outline = ui::kGold;
          e.outlineWidth = 2;
          ui::Icon(e, "icon", {8, 6, 44, 44}, "");
          ui::Label(e, "amount", {52, 0, kPrize.w - 60, kPrize.h}, "", 34, ui::kGold, true, Align::Left);
      }) {
    Build();
}

void BoosterBut::Build() {
    Element& button = element();
    button.fill = kIdleFill;
    button.cornerRadius = 30;
    button.onClick = [this] { ClickedBooster(); };
    const float w = button.rect.w, h = button.rect.h;
    // The glow ring and sparkles of the ready state, drawn round the button.
    particles = &button.Add("particles", {-12, -12, w + 24, h + 24});
    particles->outline = Color{255, 214, 90, 170};
    particles->outlineWidth = 10;
    particles->cornerRadius = 42;
    const Rect sparkles[] = {
        {-18, -22, 40, 40}, {w - 10, -26, 44, 44}, {w - 4, h - 24, 36, 36}, {-20, h - 20, 34, 34}};
    for (int k = 0; k < 4; ++k) ui::Icon(*particles, std::to_string(k), sparkles[k], "emoji:✨");
    ui::Label(button, "label", {0, 4, w, 34}, TextKey{"UI.Tag.Boost"}, 26, ui::kWhite, true);
    symbol = &ui::Icon(button, "symbol", {w / 2 - 26, 34, 52, 44}, "");
    Element& track = ui::Panel(button, "track", {16, h - 34, w - 32, 20}, Color{0, 0, 0, 90}, 10);
    bar = &ui::Panel(track, "bar", {0, 0, w - 32, 20}, Color{255, 255, 255, 235}, 10);
    // Must stay the bar's first child, because ShowReadyLook switches it through Child(0).
    Element& ready = ui::Panel(*bar, "ready", {0, 0, w - 32, 20}, ui::kGold, 10);
    SetTextKey(ready, "UI.Tag.Ready");
    ready.fontSize = 16;
    ready.bold = true;
    ready.textColor = ui::kInk;
    // Over the label while it shows: the board has no room around the button.
    spacebarInfo = &ui::Panel(button, "spacebarInfo", {8, 3, w - 16, 34}, Color{20, 12, 48, 235}, 17);
    SetTextKey(*spacebarInfo, "UI.Tag.SpacebarFires");
    spacebarInfo->fontSize = 20;
    spacebarInfo->bold = true;
    spacebarInfo->outline = ui::kGold;
    spacebarInfo->outlineWidth = 2;
    spacebarInfo->SetVisible(false);
    // Needs bar, its child and particles to exist, so it comes last. Build sets up only the look;
    // the list of boosters is filled by RefreshAvailableBoosters, which ResetValues calls.
    ShowReadyLook(false);
}

void BoosterBut::ShowReadyLook(bool ready) {
    Element& button = element();
    button.animation = ready ? "BoosterButPlay" : "BoosterButIdle";
    button.fill = ready ? kReadyFill : kIdleFill;
    button.outline = ready ? ui::kGold : kIdleLine;
    button.outlineWidth = ready ? 5 : 3;
    bar->Child(0)->SetVisible(ready);
    particles->SetVisible(ready);
}

void BoosterBut::ResetValues() {
    // With both values at 0, a fill step still waiting on its timer finds nothing left to fill and
    // schedules no further one.
    counter = 0;
    previousProgress = 0;
    kindDrawn_ = false;
    bar->fillAmount = 0;
    ShowReadyLook(false);
    symbol->image = symbolsImgs[0];
    symbol->SetVisible(false);
    spacebarInfo->SetVisible(false);
    RefreshAvailableBoosters();
}

void BoosterBut::RefreshAvailableBoosters() {
    availableBoosters.clear();
    for (int code : {item::kTreasure, item::kDoubleXp, item::kDoubleCoins})
        if (OwnedBoosters(code) > 0) availableBoosters.push_back(code);
    // The coin bag goes in without an ownership check, so the list is never empty after a refresh
    // and BoosterReady has something to draw.
    availableBoosters.push_back(item::kCoinBag);
    for (int code : {item::kSingleDaub, item::kDoubleDaub, item::kTripleDaub, item::kInstantWin})
        if (OwnedBoosters(code) > 0) availableBoosters.push_back(code);
}

void BoosterBut::CounterIncrease() {
    // A hidden button can never be fired; charging it would only pop its tutorial unseen.
    if (!Enabled() || GameConstan::GetBoostersNr() <= 0) return;
    // The fill resumes from the last whole count. If a charge arrives while the bar is still
    // catching up, the bar skips the rest of the earlier one.
    previousProgress = counter;
    counter += 1;
    // Past the full bar the fill steps would draw nothing and redraw no kind.
    if (previousProgress >= kChargeToReady) return;
    ProgressProgressive(kFirstFillDelay);
}

void BoosterBut::ProgressProgressive(double time) {
    scene().timers.After(time, [this] {
        // previousProgress creeps up to counter and the step reschedules itself until it gets
        // there. On the third charge the first step moves it from 2 to 2.2, so the bar stands at
        // 2.2 / 3, about 0.73, when the button turns ready.
        if (counter > previousProgress) {
            previousProgress += kFillStep;
            bar->fillAmount = std::min(1.0f, previousProgress / kChargeToReady);
            ProgressProgressive(kFillStepDelay);
        }
        // Daubs landing together can carry the count past 3 before a step sees it; the
        // button then draws once, or it could never be fired.
        if (counter == kChargeToReady || (Ready() && !kindDrawn_)) BoosterReady();
    });
}

void BoosterBut::BoosterReady() {
    curBoosterId = availableBoosters[Platform().random->Draw(0, static_cast<int>(availableBoosters.size()))];
    kindDrawn_ = true;
    ShowReadyLook(true);
    symbol->image = symbolsImgs[curBoosterId];
    symbol->SetVisible(true);
    // The preference is stored only once the panel was really shown, or when there is no tutorial
    // to show it.
    Prefs& prefs = *Platform().prefs;
    // A tip the player could not see (the game is finishing) waits for the next game.
    if (!prefs.HasKey("TutorialBooster") && (!tutorial || tutorial->ShowPanel(1)))
        prefs.SetInt("TutorialBooster", 1);
    if (GameConstan::buildType == BuildType::Mac && !prefs.HasKey("SpacebarUsed"))
        spacebarInfo->SetVisible(true);
}

void BoosterBut::ClickedBooster() {
    // The count reaches 3 a fill step before the kind is drawn; a press in that gap would fire the
    // previous kind (or none) and spend a booster on it. Once the game is finishing nothing more
    // can be won: a booster fired then would be lost.
    if (!Ready() || !kindDrawn_ || brain.Finishing() || brain.ResultsShown()) return;
    GameConstan::AddBoosterNr(-1);
    // Hidden cards are not in play and finished ones take no more daubs, so both are passed over.
    for (Ticket* ticket : brain.tickets)
        if (ticket->element().Shown() && ticket->tState != TState::Finished)
            ticket->EstablishBooster(curBoosterId);
    // The coin bag is offered without being owned, so there is none to use up; it also skips the
    // firing sound.
    if (curBoosterId != item::kCoinBag) {
        UseBooster(curBoosterId);
        SoundManager::Instance().Sound_Booster(FiringSoundVariant(curBoosterId));
    }
    // Comes after UseBooster so that the list of available boosters is rebuilt from what is owned
    // after this shot.
    ResetValues();
}

void BoosterBut::OnKey(std::string_view key) {
    if (key != "Space" || !canSpacebar) return;
    // The lock starts with the press, whether or not a booster fires, so a held or repeated key
    // gets through at most once in half a second.
    canSpacebar = false;
    scene().timers.After(kSpacebarLock, [this] { canSpacebar = true; });
    ClickedBooster();
    Platform().prefs->SetInt("SpacebarUsed", 1);
}

std::string BoosterBut::FlyingIcon(int boostId) const {
    // A booster that forces daubs flies as the player's own daub style, with style 0 for an
    // unknown id; the others fly as their symbol, the id clamped to the range of images.
    if (ForcedDaubs(boostId) == 0) return symbolsImgs[std::clamp(boostId, 0, item::kHighestBooster)];
    const int style = GameConstan::daubId;
    const bool known = style >= 0 && style < static_cast<int>(ListOfAvatars::possibleDaubs.size());
    return std::string(ListOfAvatars::possibleDaubs[known ? style : 0]);
}

// Turns an absolute position into a zero-sized element in the flight layer's coordinates. It is
// borrowed from empty_ and has to be given back, which MoveBoosteranim does for its newParent.
Element& BoosterBut::PlaceTarget(Vec2 at) {
    Element& target = empty_.Get();
    const Vec2 origin = flightLayer_.AbsolutePosition();
    target.rect = {at.x - origin.x, at.y - origin.y, 0, 0};
    return target;
}

// recticleEndPos is taken as a point in the flight layer, since only the start has the layer's
// origin subtracted. newParent must come from PlaceTarget and stay untouched until the flight
// ends, when it is released with the icon.
void BoosterBut::MoveBoosteranim(Element& newParent, Vec2 recticleEndPos, int boostId) {
    Element& icon = boosterMoving_.Get();
    icon.image = FlyingIcon(boostId);
    const Vec2 from = element().AbsolutePosition(), origin = flightLayer_.AbsolutePosition();
    icon.rect.x = from.x + element().rect.w / 2 - origin.x - kFlyingIcon / 2;
    icon.rect.y = from.y + element().rect.h / 2 - origin.y - kFlyingIcon / 2;
    // A reused icon still has the 0.7 its last flight shrank it to.
    icon.scale = 1.3f;
    // Half the icon is taken off to centre it: for an end point at x 500 the left edge goes to
    // 468.
    const Vec2 to{recticleEndPos.x - kFlyingIcon / 2, recticleEndPos.y - kFlyingIcon / 2};
    TweenOptions flight;
    flight.delay = kFlightDelay;
    flight.onDone = [this, &icon, &newParent] {
        boosterMoving_.Release(icon);
        empty_.Release(newParent);
    };
    scene().tweens.Move(icon, to, kFlightTime, Ease::InOutQuad, flight);
    TweenOptions shrink;
    shrink.delay = kFlightDelay;
    scene().tweens.ScaleTo(icon, 0.7f, kFlightTime, Ease::InQuad, shrink);
}

void BoosterBut::ShowPrize(Vec2 at, const std::string& icon, const std::string& amount) {
    Element& prize = prizes_.Get();
    const Vec2 origin = flightLayer_.AbsolutePosition();
    prize.rect.x = at.x - origin.x - kPrize.w / 2;
    prize.rect.y = at.y - origin.y - kPrize.h / 2;
    // A reused prize was faded to 0 and would stay invisible without this.
    prize.opacity = 1;
    prize.Child(0)->image = icon;
    prize.Child(1)->text = amount;
    scene().tweens.Move(prize, {prize.rect.x, prize.rect.y - kPrizeRise}, kPrizeTime, Ease::OutCubic);
    TweenOptions fade;
    // The fade waits 0.4 s and lasts 0.4 s, so it ends with the 0.8 s rise and the prize is
    // released only when both are over.
    fade.delay = kPrizeTime / 2;
    fade.onDone = [this, &prize] { prizes_.Release(prize); };
    scene().tweens.FadeTo(prize, 0, kPrizeTime / 2, Ease::InQuad, fade);
}

}  // namespace dab

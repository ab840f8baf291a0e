#include "rewards/RouletteSpin.h"

#include <cmath>

#include "platform/Element.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "rewards/RewardPopup.h"
#include "settings/SoundManager.h"
#include "shell/NumberCounter.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

// Seconds from a stop to the claim button and to the end-of-spin event.
constexpr double kAfterStop = 2;

void SetShown(Element* e, bool shown) {
    if (e) e->SetVisible(shown);
}

}  // namespace

int RouletteSector(float angle) {
    float a = std::fmod(angle, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f) a = 0;  // fmod of a tiny negative angle rounds up to 360
    for (int sector = 0; sector < kRouletteSectors; ++sector)
        if (a <= kSectorHighEnds[sector]) return sector;
    return 0;  // above the last high end: sector 0 wraps round
}

RoulettePrize NormalPrize(int sector) {
    static constexpr std::array<RoulettePrize, kRouletteSectors> kPrizes = {{
        {PrizeKind::Gems, 75, 0},
        {PrizeKind::Coins, 2000, 1},
        {PrizeKind::Gems, 5, 0},
        {PrizeKind::Gems, 20, 0},
        {PrizeKind::InstantWin, 2, 3},
        {PrizeKind::Gems, 14, 0},
        {PrizeKind::DoubleCoins, 10, 2},
        {PrizeKind::Coins, 9000, 1},
        {PrizeKind::Gems, 200, 0},
        {PrizeKind::Coins, 3500, 1},
        {PrizeKind::Gems, 4, 0},
        {PrizeKind::Gems, 35, 0},
        {PrizeKind::DoubleDaub, 5, 4},
        {PrizeKind::Gems, 10, 0},
        {PrizeKind::Coins, 5000, 1},
    }};
    return kPrizes[static_cast<size_t>(sector) % kPrizes.size()];
}

void RouletteSpin::OnEnable() {
    // A wheel that is shown anew (the next daily claim) is ready for its spin; one shown again
    // while its prize still waits keeps the prize.
    if (!isSpinning && !unclaimed_) {
        angle = static_cast<float>(Platform().random->Draw(0, 360));
        SetPressable(true);
        SetShown(rewardPopup, false);
        SetShown(claimBut, false);
        ShowAngle();
    }
    SoundManager::Instance().SoundRouletteAppear();
}

void RouletteSpin::LetItGo() {
    if (isSpinning) return;  // a second press during a spin
    if (spinBut && !spinBut->interactable) return;
    SetShown(rewardPopup, false);
    SetShown(claimBut, false);
    unclaimed_ = false;  // a Premium prize left unclaimed is given up by the next spin
    SetShown(wheelAnim, true);
    StartSpin();
}

void RouletteSpin::StartSpin() {
    SoundManager::Instance().SoundSpin();
    SetPressable(false);
    currentSpeed = 0;
    currentTime = 0;
    currentAccel = accelRate;
    isSpinning = true;
    multiplier = Platform().random->Range(multiplierMin, multiplierMax);
    residual_ = 0;
    stepping_ = true;
    wantsUpdate = true;
    Step();  // the first step at once, the next ones frame by frame
}

void RouletteSpin::Update(double dt) {
    if (!stepping_) return;
    // Whole physics steps only; the remainder waits for the next frame, so the turn does not
    // depend on how the frames cut the time.
    residual_ += dt;
    while (stepping_ && residual_ >= kStep) {
        residual_ -= kStep;
        currentTime = static_cast<float>(currentTime + kStep);
        Step();
    }
}

bool RouletteSpin::Step() {
    angle -= currentSpeed;
    angle = std::fmod(angle, 360.0f);
    if (angle < 0) angle += 360.0f;
    if (angle >= 360.0f) angle = 0;
    currentSpeed += currentAccel * multiplier;
    if (currentSpeed >= maxSpeed) currentSpeed = maxSpeed;
    ShowAngle();
    if (currentTime < timeToDecelerate) return false;
    currentAccel = deaccelRate;
    if (currentSpeed > 0) return false;
    currentSpeed = 0;
    stepping_ = false;
    wantsUpdate = false;
    ReadResult();
    return true;
}

void RouletteSpin::ReadResult() {
    category = RouletteSector(angle);
    SoundManager::Instance().SoundRoulettePrize();
    SetShown(wheelAnim, false);
    SetShown(rewardPopup, true);
    scene().timers.After(kAfterStop, [this] { SetShown(claimBut, unclaimed_); });
    if (rType == RType::Normal) {
        const RoulettePrize prize = NormalPrize(category);
        rewardValue = prize.amount;
        if (prizeIcon) prizeIcon->image = icons[prize.icon];
    } else {
        rewardValue = kPremiumPrizes[category];
        if (prizeIcon) prizeIcon->image = icons[0];
        SetShown(closeBut, true);
        SetPressable(true);
    }
    unclaimed_ = true;
    if (counter) counter->SetValue(rewardValue);
    scene().timers.After(kAfterStop, [this] {
        isSpinning = false;
        if (onRouletteDaresEnd) onRouletteDaresEnd();
    });
}

void RouletteSpin::ClaimButtonHit() {
    if (!unclaimed_) return;  // a second press pays nothing
    unclaimed_ = false;
    if (rType == RType::Premium) {
        GameConstan::AddGem(rewardValue);
    } else {
        switch (NormalPrize(category).kind) {
            case PrizeKind::Coins:
                GameConstan::AddCoin(rewardValue);
                break;
            case PrizeKind::InstantWin:
                GameConstan::AddBoosterInstantWin(rewardValue);
                break;
            case PrizeKind::DoubleCoins:
                GameConstan::AddBoosterDoubleCoins(rewardValue);
                break;
            case PrizeKind::DoubleDaub:
                GameConstan::AddBoosterDoubleDaub(rewardValue);
                break;
            case PrizeKind::Gems:
                GameConstan::AddGem(rewardValue);
                break;
        }
    }
    SetShown(claimBut, false);
    SetShown(roulette2, true);
    if (rType == RType::Normal)
        SetShown(window, false);
    else
        SetShown(rewardPopup, false);
    SoundManager::Instance().SoundButtonClick();
    SoundManager::Instance().SoundRouletteDisappear();
    RewardPopup::SyncMap();
}

void RouletteSpin::SetPressable(bool pressable) {
    if (!spinBut) return;
    if (spinBut->interactable) pressableFill_ = spinBut->fill;
    spinBut->interactable = pressable;
    // A button that cannot be pressed looks so: darker, its text greyed.
    const Color f = pressableFill_;
    spinBut->fill = pressable ? f : Color{uint8_t(f.r / 2), uint8_t(f.g / 2), uint8_t(f.b / 2), f.a};
    spinBut->textColor = pressable ? Color{255, 255, 255, 255} : Color{170, 170, 170, 255};
}

void RouletteSpin::ShowAngle() {
    if (!wheel) return;
    wheel->rotation = angle;
    // The prize labels ride on the wheel but stay upright: each sits on its sector's middle.
    const float cx = wheel->rect.w / 2, cy = wheel->rect.h / 2, radius = wheel->rect.w * 0.36f;
    for (int sector = 0; sector < kRouletteSectors; ++sector) {
        Element* label = wheel->Child(static_cast<size_t>(sector));
        if (!label) break;
        const float low = sector == 0 ? kSectorHighEnds.back() - 360.0f : kSectorHighEnds[sector - 1];
        const float middle = (low + kSectorHighEnds[sector]) / 2 - angle;  // clockwise from the top
        const float radians = middle * static_cast<float>(M_PI) / 180.0f;
        label->rect.x = cx + radius * std::sin(radians) - label->rect.w / 2;
        label->rect.y = cy - radius * std::cos(radians) - label->rect.h / 2;
    }
}

}  // namespace dab

/*
 * Pays a weekly prize once, keeping track through two marks: the service's statistic and a local
 * prefs key. Prize fills the popup and arms the claim button. ClaimReward disarms it, sets the
 * key, pays, and asks the service to zero the statistic; the confirmation of that deletes the key.
 */
#include "online/RankingPrize.h"

#include "platform/Backend.h"
#include "platform/Element.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "settings/SoundManager.h"
#include "state/GameConstan.h"

namespace dab {

WeeklyPrize PrizeFor(int nr) {
    switch (nr) {
        case 1:
            return {1, "1ST", 100, 50000};
        case 2:
            return {2, "2ND", 80, 40000};
        case 3:
            return {3, "3RD", 60, 30000};
        case 10:
            return {10, "Top10", 40, 20000};
        default:
            return {nr, "Error", 0, 0};
    }
}

void ClearWeeklyMarker() {
    Backend* backend = Platform().backend;
    // Logged out, nothing is sent and the key stays, which leaves the clear to a later visit.
    if (!backend || !backend->IsLoggedIn()) return;
    backend->UpdateStatistic(
        kWeeklyStatistic, 0,
        [] {
            OnStatisticsUpdated();
            Platform().prefs->DeleteKey(kWeeklyPrizePaidKey);
        },
        FailureCallback);
}

void RankingPrize::Prize(int nr) {
    const WeeklyPrize prize = PrizeFor(nr);
    prizeNr = prize.nr;
    gemValue = prize.gems;
    coinValue = prize.coins;
    if (rankText) rankText->text = prize.rankText;
    if (coinText) coinText->text = std::to_string(coinValue);
    if (gemText) gemText->text = std::to_string(gemValue);
    if (coinIcon) coinIcon->SetVisible(false);
    if (gemIcon) gemIcon->SetVisible(false);
    if (claimBut) claimBut->interactable = true;
    element().SetVisible(true);
    SoundManager::Instance().SoundButtonClick();
}

void RankingPrize::ClaimReward() {
    if (!claimBut || !claimBut->interactable) return;  // a second press pays nothing
    claimBut->interactable = false;
    // The marker first: whatever happens to the clear below, this prize is not paid again.
    Platform().prefs->SetInt(kWeeklyPrizePaidKey, 1);
    // One balance under its cap is enough: 2000000 coins with 500 gems still gets both amounts.
    if (GameConstan::GetCoin() < kCoinsCap || GameConstan::GetGem() < kGemsCap) {
        GameConstan::AddGem(gemValue);
        GameConstan::AddCoin(coinValue);
        if (coinIcon) coinIcon->SetVisible(true);
        if (gemIcon) gemIcon->SetVisible(true);
        Log("Weekly prize " + std::to_string(prizeNr) + " paid: " + std::to_string(coinValue) + " coins, " +
            std::to_string(gemValue) + " gems");
    }
    // 0 rather than -1: the rank check finds no prize in it, and ScoreManager does not ask for the
    // value again.
    GameConstan::curWeeklyBingoStat = 0;
    ClearWeeklyMarker();
    scene().timers.After(kHideDelay, [alive = std::weak_ptr<bool>(alive_), this] {
        if (!alive.lock()) return;
        element().SetVisible(false);
        // A key still here means the first clear is unconfirmed, so it is sent once more.
        if (Platform().prefs->HasKey(kWeeklyPrizePaidKey)) ClearWeeklyMarker();
    });
}

}  // namespace dab

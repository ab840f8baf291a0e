/*
 * Draws a map chest by its stored state and pays its reward once. The preference key built from
 * the chest's id is the one record that it was opened, so SetUp and OpenChest both ask Opened()
 * instead of keeping a flag. A tap runs OpenChest, which shows the not-ready popup or pays, writes
 * the key and switches the picture.
 */
#include "progression/MyMapChestBox.h"

#include "platform/Element.h"
#include "platform/Prefs.h"
#include "platform/Services.h"
#include "settings/SoundManager.h"
#include "state/GameConstan.h"

namespace dab {

MyMapChestBox::MyMapChestBox(Scene& scene, Element& element, const MapChest& chest)
    : Behaviour(scene, element),
      unlocksAtLocation(chest.unlocksAtLocation),
      idPlayerPref(chest.id),
      chest_(chest) {
    element.onClick = [this] { OpenChest(); };
}

void MyMapChestBox::Start() { SetUp(); }

bool MyMapChestBox::Opened() const { return Platform().prefs->GetInt(kKeyPrefix + idPlayerPref) == 1; }

void MyMapChestBox::SetUp() {
    element().image = Opened() ? chestOpen : chestClosed;
    if (actualChest) actualChest->SetVisible(!Opened());
    // With no latestLocation set the chest counts as reached, here and in OpenChest. A chest for
    // location 5 is faded at 4 and full at 5.
    const bool early = latestLocation && latestLocation() < unlocksAtLocation;
    element().scale = early ? 0.5f : 1.0f;
    element().opacity = early ? 0.5f : 1.0f;
}

void MyMapChestBox::OpenChest() {
    if (Opened()) return;
    if (latestLocation && latestLocation() < unlocksAtLocation) {
        if (rewardNotReadyPopup) {
            if (showNotReady) showNotReady(chest_);
            rewardNotReadyPopup->SetVisible(true);
        }
        return;
    }
    // The reward and the key go in one step, so no quit between them loses one or repeats it.
    GameConstan::AddCoin(chest_.coins);
    GameConstan::AddGem(chest_.gems);
    Platform().prefs->SetInt(kKeyPrefix + idPlayerPref, 1);
    element().image = chestOpen;
    if (actualChest) actualChest->SetVisible(false);
    if (rewardPopup) {
        if (showReward) showReward(chest_);
        rewardPopup->scale = 1;
        rewardPopup->SetVisible(true);
    }
    SoundManager::Instance().Sound_cash();
}

}  // namespace dab

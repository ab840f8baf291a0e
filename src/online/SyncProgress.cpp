/*
 * Lets the player choose between the cloud record and local progress, and builds the popup that
 * shows both. The opening needs both the delay after Start and a waiting record: ready_ holds the
 * hook back until the delay is over, and syncAvailable tells the timer whether a record is there.
 * OpenSyncPopup fills one column from prefs and the other from tempReceivedResult. Either button
 * closes the popup, carries out the choice and lowers syncAvailable, so the popup does not open
 * again for the same record.
 */
#include "online/SyncProgress.h"

#include "platform/Element.h"
#include "platform/Localization.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "settings/SoundManager.h"
#include "shell/NumberCounter.h"
#include "shell/Ui.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

// A value of the record, or the local one when the record lacks it or holds no whole number.
int CloudOr(const char* entry, const char* localKey) {
    // Falling back to this value makes both columns show the same number for an entry the record
    // cannot supply.
    const int local = Platform().prefs->GetInt(localKey);
    const auto& record = GameConstan::tempReceivedResult;
    if (!record) return local;
    const auto it = record->find(entry);
    if (it == record->end()) return local;
    return GameConstan::ParseCloudInt(entry, it->second).value_or(local);
}

// Amounts read with thousands grouped, as on the top bar.
void Set(Element* text, int value) {
    if (text) text->text = FormatNumber(value, "N0");
}

}  // namespace

// Relies on BuildSyncProgress adding the popup as the holder's first child.
Element* SyncProgress::Popup() const { return element().Child(0); }

// The hook is a single slot, taken here and emptied in OnDisable. A record that arrives before
// ready_ is not lost: the timer in Start finds syncAvailable set.
void SyncProgress::OnEnable() {
    GameConstan::hooks.cloudRecordAhead = [weak = std::weak_ptr<bool>(alive_), this] {
        if (weak.lock() && ready_) OpenSyncPopup();
    };
}

void SyncProgress::OnDisable() { GameConstan::hooks.cloudRecordAhead = nullptr; }

void SyncProgress::Start() {
    // The record may come later than the delay: then it opens the popup when it arrives.
    scene().timers.After(kOpenDelay, [weak = std::weak_ptr<bool>(alive_), this] {
        if (!weak.lock()) return;
        ready_ = true;
        if (GameConstan::syncAvailable) OpenSyncPopup();
    });
}

void SyncProgress::OpenSyncPopup() {
    // The visibility check keeps a repeated call from refilling an open popup and playing the
    // click again.
    if (!GameConstan::syncAvailable || !Popup() || Popup()->Visible()) return;
    const Prefs& prefs = *Platform().prefs;
    Set(coins1, prefs.GetInt("PlayerCoins"));
    Set(gems1, prefs.GetInt("PlayerGems1"));
    Set(boosters1, prefs.GetInt("PlayerBoostersNr"));
    Set(level1, prefs.GetInt("CurrentLvl"));
    Set(bingos1, prefs.GetInt("TotalBingos"));
    // The record and the prefs name some values differently, such as Coins and PlayerCoins, so
    // each call gives both names.
    Set(coins2, CloudOr("Coins", "PlayerCoins"));
    Set(gems2, CloudOr("Credits", "PlayerGems1"));
    Set(boosters2, CloudOr("PlayerBoostersNr", "PlayerBoostersNr"));
    Set(level2, CloudOr("Current_Lvl", "CurrentLvl"));
    Set(bingos2, CloudOr("TotalBingos", "TotalBingos"));
    if (date2) {
        const auto& record = *GameConstan::tempReceivedResult;
        const auto saved = record.find("SavedDate");
        if (saved == record.end()) {
            SetTextKey(*date2, "UI.Sync.Unknown");
        } else {
            SetTextKey(*date2, "UI.Sync.SavedDate", {saved->second});
        }
    }
    SoundManager::Instance().SoundButtonClick();
    Popup()->SetVisible(true);
}

void SyncProgress::Close() {
    SoundManager::Instance().SoundButtonClosed();
    if (Popup()) Popup()->SetVisible(false);
}

void SyncProgress::ButLoadFromCloud() {
    Close();
    // The cloud values have to be in place before the scene loads again, since its screens read
    // them as they start.
    GameConstan::SyncData();
    GameConstan::syncAvailable = false;
    // Every screen reads the new values: this scene again.
    if (!teleport_) teleport_.emplace(scene(), &scene().Root());
    // The check keeps a second press from starting another load while one is running.
    if (!teleport_->Loading()) teleport_->LoadScene(scene().Number());
}

void SyncProgress::ButKeepLocal() {
    Close();
    GameConstan::ReplaceAllCloudData();
    GameConstan::syncAvailable = false;
    // With the record dropped, CloudOr would give local values until another one arrives.
    GameConstan::tempReceivedResult.reset();
}

SyncProgress& BuildSyncProgress(Scene& scene, Element& parent) {
    Element& holder = parent.Add("syncProgress", kFullScreen);
    Element& popup = ui::Hidden(holder.Add("popup", kFullScreen));
    // Spawned before the table is built, because the lines below store the addresses of its text
    // pointers.
    SyncProgress& sync = scene.Spawn<SyncProgress>(holder);
    Element& window = ui::ModalPopup(popup, {460, 130, 1000, 820});
    ui::PopupTitle(window, TextKey{"UI.Sync.Title"}, 30, 70, 52);
    ui::PopupText(window, TextKey{"UI.Sync.Text"}, {80, 110, 840, 90}, 30);

    Element& table = ui::Panel(window, "table", {80, 220, 840, 400}, ui::kPlate, 24);
    ui::Label(table, "local", {300, 10, 250, 50}, TextKey{"UI.Sync.Local"}, 30, ui::kWhite, true);
    ui::Label(table, "cloud", {570, 10, 250, 50}, TextKey{"UI.Sync.Cloud"}, 30, ui::kGold, true);
    // Each line points at two of the SyncProgress members, so the loop can create the labels and
    // hand them over in one place.
    struct Line {
        const char* name;
        const char* key;
        Element** local;
        Element** cloud;
    };
    const Line lines[] = {
        {"coins", "UI.Prize.Coins", &sync.coins1, &sync.coins2},
        {"gems", "UI.Prize.Gems", &sync.gems1, &sync.gems2},
        {"boosters", "UI.Sync.Boosters", &sync.boosters1, &sync.boosters2},
        {"level", "UI.Sync.Level", &sync.level1, &sync.level2},
        {"bingos", "UI.Sync.Bingos", &sync.bingos1, &sync.bingos2},
    };
    // Rows start at 70, under the column heads, and step by 60: the fifth stands at 310 and ends
    // at 366, inside the table's 400. A sixth would end at 426 and need a taller table.
    float y = 70;
    for (const Line& line : lines) {
        Element& row = table.Add(line.name, {0, y, 840, 56});
        ui::Label(row, "label", {30, 0, 260, 56}, TextKey{line.key}, 30, ui::kMuted, false, Align::Left);
        *line.local = &ui::Label(row, "local", {300, 0, 250, 56}, "", 34, ui::kWhite, true);
        *line.cloud = &ui::Label(row, "cloud", {570, 0, 250, 56}, "", 34, ui::kGold, true);
        y += 60;
    }
    sync.date2 = &ui::Label(window, "date2", {80, 630, 840, 50}, "", 28, ui::kMuted);
    // Both buttons keep sync by reference, so it has to live as long as they can be pressed.
    ui::Button(
        window, "loadBut", {80, 700, 400, 96}, TextKey{"UI.Sync.Load"}, ui::kGreen,
        [&sync] { sync.ButLoadFromCloud(); }, 32);
    Element& keep = ui::Button(
        window, "keepBut", {520, 700, 400, 96}, TextKey{"UI.Sync.Keep"}, ui::kPlate,
        [&sync] { sync.ButKeepLocal(); }, 32);
    keep.outline = ui::kPanelLine;
    return sync;
}

}  // namespace dab

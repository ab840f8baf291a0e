#include "progression/MapScreen.h"

#include <algorithm>
#include <string>

#include "platform/Element.h"
#include "settings/SoundManager.h"
#include "shell/Ui.h"
#include "state/GameConstan.h"

namespace dab {

MapScreen* MapScreen::instance = nullptr;

namespace {

struct BoosterKind {
    const char* name;  // element name: the key of the count it shows
    const char* icon;
    const char* label;  // localisation key
    int (*count)();
};

constexpr std::array<BoosterKind, 7> kBoosterKinds = {{
    {"BoosterTreasure", "emoji:🎁", "UI.Booster.Treasure", &GameConstan::GetBoosterTreasure},
    {"BoosterDoubleXP", "emoji:⭐", "UI.Booster.DoubleXP", &GameConstan::GetBoosterDoubleXP},
    {"BoosterDoubleCoins", "emoji:💰", "UI.Booster.DoubleCoins", &GameConstan::GetBoosterDoubleCoins},
    {"BoosterSingleDaub", "emoji:🎯", "UI.Booster.SingleDaub", &GameConstan::GetBoosterSingleDaub},
    {"BoosterDoubleDaub", "emoji:✌️", "UI.Booster.DoubleDaub", &GameConstan::GetBoosterDoubleDaub},
    {"BoosterTripleDaub", "emoji:🔱", "UI.Booster.TripleDaub", &GameConstan::GetBoosterTripleDaub},
    {"BoosterInstantWin", "emoji:⚡", "UI.Booster.InstantWin", &GameConstan::GetBoosterInstantWin},
}};

}  // namespace

MapScreen::MapScreen(Scene& scene, Element& element, const DataBase& dataBase)
    : Behaviour(scene, element), dataBase_(dataBase) {
    Build();
}

void MapScreen::Build() {
    Element& panel = element().Add("boostersPanel", Rect{260, 250, 1400, 560});
    panel.fill = ui::kPanelRaised;
    panel.cornerRadius = 40;
    panel.outline = Color{140, 110, 230, 255};
    panel.outlineWidth = 4;

    Element& title = panel.Add("title", Rect{0, 24, 1400, 72});
    SetTextKey(title, "UI.Map.YourBoosters");
    title.fontSize = 52;
    title.bold = true;

    constexpr float kTile = 180, kGap = 12;
    const float left = (1400 - (kTile * 7 + kGap * 6)) / 2;
    for (size_t i = 0; i < kBoosterKinds.size(); ++i) {
        const BoosterKind& kind = kBoosterKinds[i];
        Element& tile = panel.Add(kind.name, Rect{left + i * (kTile + kGap), 130, kTile, 260});
        tile.fill = ui::kPlate;
        tile.cornerRadius = 28;
        tile.Add("icon", Rect{40, 20, 100, 100}).image = kind.icon;
        Element& count = tile.Add("count", Rect{0, 128, kTile, 64});
        count.fontSize = 48;
        count.bold = true;
        count.textColor = ui::kGold;
        Element& label = tile.Add("label", Rect{0, 196, kTile, 44});
        SetTextKey(label, kind.label);
        label.fontSize = 24;
        label.textColor = ui::kMuted;
        boosterCounts_[i] = &count;
    }

    constexpr std::array<std::pair<const char*, const char*>, 3> kTotals = {
        {{"totalBingos", "emoji:🏆"}, {"totalStars", "emoji:⭐"}, {"totalTickets", "emoji:🎟️"}}};
    for (size_t i = 0; i < kTotals.size(); ++i) {
        Element& pill = panel.Add(kTotals[i].first, Rect{230 + i * 320.0f, 416, 300, 64});
        pill.fill = ui::kPlate;
        pill.cornerRadius = 32;
        pill.Add("icon", Rect{12, 6, 52, 52}).image = kTotals[i].second;
        Element& text = pill.Add("text", Rect{72, 0, 216, 64});
        text.fontSize = 30;
        text.align = Align::Left;
        totals_[i] = &text;
    }
    ui::Button(
        element(), "playBut", Rect{760, 860, 400, 120}, TextKey{"UI.Tag.Play"}, ui::kGreen,
        [this] { PlayLatestLocation(); }, 56);

    versionTxt_ = &panel.Add("versionTxt", Rect{0, 490, 1400, 40});
    versionTxt_->fontSize = 24;
    versionTxt_->textColor = ui::kMuted;
}

void MapScreen::OnEnable() {
    instance = this;
    GameConstan::hooks.mapScreenLoad = [this] { LoadStuff(); };
    GameConstan::hooks.boosterInventory = [this] { Redraw(); };
}

void MapScreen::OnDisable() {
    if (instance == this) instance = nullptr;
    GameConstan::hooks.mapScreenLoad = nullptr;
    GameConstan::hooks.boosterInventory = nullptr;
}

void MapScreen::Start() {
    LoadStuff();
    CheckVersion();
}

void MapScreen::LoadStuff() {
    GameConstan::LoadStuff(dataBase_);
    Redraw();
}

bool MapScreen::CheckVersion() { return GameConstan::CheckVersion(); }

void MapScreen::PlayLatestLocation() {
    if (teleport_ && teleport_->Loading()) return;
    const int last = static_cast<int>(dataBase_.datas.size()) - 1;
    GameConstan::openedLocation = std::clamp(GameConstan::GetLatestLocation(), 0, std::max(last, 0));
    SoundManager::Instance().SoundButtonClick();
    teleport_.emplace(scene(), &scene().Root());
    teleport_->LoadScene(3);
}

void MapScreen::Redraw() {
    for (size_t i = 0; i < kBoosterKinds.size(); ++i)
        boosterCounts_[i]->text = std::to_string(kBoosterKinds[i].count());
    SetTextKey(*totals_[0], "UI.Map.Bingos", {std::to_string(GameConstan::totalBingos)});
    SetTextKey(*totals_[1], "UI.Map.Stars", {std::to_string(GameConstan::totalStars)});
    SetTextKey(*totals_[2], "UI.Map.Cards", {std::to_string(GameConstan::totalTickets)});
    SetTextKey(*versionTxt_, "UI.MainMenu.Version", {std::to_string(GameConstan::version)});
}

}  // namespace dab

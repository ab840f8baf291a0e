/*
 * Builds the bar's elements once and afterwards refreshes them from GameConstan in LoadStuff.
 * While enabled, the bar publishes itself as Topbar::instance and installs LoadStuff as the
 * topbarReload hook, through which other screens ask for a refresh after changing the name or the
 * border. Start squares the booster total before its first load, and the slot button leaves the
 * scene through a Teleport that the bar owns.
 */
#include "progression/Topbar.h"

#include <algorithm>
#include <string>

#include "platform/Element.h"
#include "platform/Prefs.h"
#include "platform/ProcessState.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "settings/SoundManager.h"
#include "shell/NumberCounter.h"
#include "shell/Ui.h"
#include "state/GameConstan.h"
#include "state/ListOfAvatars.h"

namespace dab {

Topbar* Topbar::instance = nullptr;
const ProcessWide kTopbarInstance(Topbar::instance);

namespace {

// One currency box: an emoji icon and its number on a rounded plate.
Element& CurrencyBox(Element& bar, const std::string& name, float x, const char* icon, Color plate) {
    Element& box = bar.Add(name + "Box", Rect{x, 22, 300, 96});
    box.fill = plate;
    box.cornerRadius = 48;
    Element& iconEl = box.Add("icon", Rect{8, 8, 80, 80});
    iconEl.image = icon;
    Element& value = box.Add(name, Rect{96, 0, 190, 96});
    value.fontSize = 44;
    value.text = "0";
    value.bold = true;
    value.align = Align::Right;
    // Returns the number's element, not the box, because the caller spawns a NumberCounter on it.
    return value;
}

}  // namespace

Topbar::Topbar(Scene& scene, Element& element) : Behaviour(scene, element) { Build(); }

void Topbar::Build() {
    Element& bar = element();
    bar.fill = ui::kBarFill;

    Element& ring = bar.Add("avatarRing", Rect{24, 14, 112, 112});
    ring.image = "circle";
    // openProfile is read at the moment of the tap, so it may be set after the bar is built.
    ring.onClick = [this] {
        if (openProfile) openProfile();
    };
    Element& face = ring.Add("avatar", Rect{12, 12, 88, 88});
    avatar_ = &face;

    nameTxt_ = &bar.Add("nameTxt", Rect{156, 16, 440, 56});
    nameTxt_->align = Align::Left;
    nameTxt_->fontSize = 40;
    nameTxt_->bold = true;

    Element& badge = bar.Add("lvlBadge", Rect{156, 76, 96, 52});
    badge.image = "star";
    badge.tint = ui::kGold;
    lvlTxt_ = &badge.Add("lvlTxt", Rect{0, 2, 96, 52});
    lvlTxt_->fontSize = 28;
    lvlTxt_->bold = true;
    lvlTxt_->textColor = ui::kInkOnGold;

    Element& track = bar.Add("xpTrack", Rect{264, 84, 360, 36});
    track.fill = ui::kTrack;
    track.cornerRadius = 18;
    xpBar_ = &track.Add("xpBar", Rect{0, 0, 360, 36});
    xpBar_->fill = ui::kXpGreen;
    xpBar_->cornerRadius = 18;
    Element& xpTxt = track.Add("xpTxt", Rect{0, 0, 360, 36});
    xpTxt.fontSize = 24;
    xpTxt.bold = true;
    xpTxt.text = "0";
    xpTxt_ = &scene().Spawn<NumberCounter>(xpTxt);
    xpMaxTxt_ = &bar.Add("xpMaxTxt", Rect{632, 84, 150, 36});
    xpMaxTxt_->fontSize = 22;
    xpMaxTxt_->align = Align::Left;
    xpMaxTxt_->textColor = ui::kMuted;

    btnSlots = &ui::Panel(bar, "btnSlots", Rect{790, 22, 96, 96}, ui::kPink, 48);
    btnSlots->outline = ui::kGold;
    btnSlots->outlineWidth = 4;
    ui::Icon(*btnSlots, "icon", Rect{12, 12, 72, 72}, "emoji:🎰");
    btnSlots->onClick = [this] { GoToSlots(); };

    bingoCoinTxt_ =
        &scene().Spawn<NumberCounter>(CurrencyBox(bar, "bingoCoinTxt", 900, "emoji:💎", ui::kPlate));
    coinTxt_ = &scene().Spawn<NumberCounter>(CurrencyBox(bar, "coinTxt", 1230, "emoji:🪙", ui::kPlate));
    boosterTxt_ = &scene().Spawn<NumberCounter>(CurrencyBox(bar, "boosterTxt", 1560, "emoji:🚀", ui::kPlate));
}

void Topbar::Start() {
    // Comes before LoadStuff, which shows the booster number.
    GameConstan::ReconcileBoosterTotal();
    LoadStuff();
    // The slot game is offered only after the first bingo.
    btnSlots->SetVisible(GameConstan::totalBingos > 0);
}

void Topbar::GoToSlots() {
    // A second tap while the scene is loading is dropped; otherwise the emplace below would
    // destroy the Teleport that is still at work.
    if (teleport_ && teleport_->Loading()) return;
    SoundManager::Instance().SoundButtonClick();
    teleport_.emplace(scene(), &scene().Root());
    teleport_->LoadScene(kSlotIntroScene);
}

void Topbar::OnEnable() {
    instance = this;
    // The hook holds a bare this, so it must not outlive the bar; OnDisable takes it away.
    GameConstan::hooks.topbarReload = [this] { LoadStuff(); };
}

void Topbar::OnDisable() {
    // Compared first, so that a bar enabled in the meantime keeps its place as the instance.
    if (instance == this) instance = nullptr;
    GameConstan::hooks.topbarReload = nullptr;
}

void Topbar::LoadStuff() {
    // The level is worked out anew from the experience and written back, so UserProfile::Fill,
    // which reads currentLvl, sees the same value.
    const int level = GameConstan::GetCurrent_Lvl();
    GameConstan::currentLvl = level;
    Platform().prefs->SetInt("CurrentLvl", level);

    const int xp = GameConstan::GetCurrent_XP();
    // The threshold of the next level. At the top of the table the index stays at kXpEntries - 1
    // instead of running past the end.
    const float next = GameConstan::XP[std::min(level + 1, kXpEntries - 1)];
    xpTxt_->SetValue(xp);
    xpMaxTxt_->text = "/ " + std::to_string(static_cast<int>(next));
    lvlTxt_->text = std::to_string(level);
    // The share of the total experience needed, not of the stretch since the last level: 150 of
    // 600 fills a quarter. It is capped at 1 once the last threshold is passed.
    xpBar_->fillAmount = xp <= 0 ? 0.0f : std::min(1.0f, static_cast<float>(xp) / next);

    bingoCoinTxt_->SetValue(GameConstan::GetGem());
    coinTxt_->SetValue(GameConstan::GetCoin());
    boosterTxt_->SetValue(GameConstan::GetBoostersNr());

    // Must run before username is read, so that a default name it applies shows at once.
    GameConstan::ApplyDefaultPlayerName();
    nameTxt_->text = GameConstan::username;
    avatar_->image =
        std::string(ListOfAvatars::possibleAvatars[ListOfAvatars::AvatarIndex(GameConstan::avatarId)]);
    const auto border =
        ListOfAvatars::possibleBorders[ListOfAvatars::BorderIndex(GameConstan::avatarBorderId)];
    // The parent is the avatarRing from Build; the border is drawn by tinting that circle.
    avatar_->Parent()->tint = Color{border.r, border.g, border.b, 255};
}

}  // namespace dab

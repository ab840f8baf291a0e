/*
 * Builds a row of chips, one for each owned kind, and keeps their numbers equal to what
 * OwnedBoosters reports. Chips() ties each kind to a member pointer: the constructor stores the
 * new label through it, and UpdateList later writes the text through it. Enabling registers
 * UpdateList as the inventory hook of GameConstan and refreshes at once, since counts may have
 * changed while no hook was set.
 */
#include "bingo/BoostersInventory.h"

#include <array>
#include <string>

#include "platform/Localization.h"
#include "platform/ProcessState.h"
#include "shell/Ui.h"
#include "state/BoosterKinds.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

constexpr float kChipWidth = 58, kChipGap = 2;

}  // namespace

BoostersInventory* BoostersInventory::instance = nullptr;
const ProcessWide kBoostersInventoryInstance(BoostersInventory::instance);

BoostersInventory::BoostersInventory(Scene& scene, Element& panel) : Behaviour(scene, panel) {
    const std::array<Chip, kOwnedKinds.size()> chips = Chips();
    // Centres seven chips and their six gaps: 7 * 58 + 6 * 2 = 418, so in a panel 440 wide the
    // first chip starts at 11.
    const float left = (panel.rect.w - 7 * kChipWidth - 6 * kChipGap) / 2;
    for (size_t k = 0; k < chips.size(); ++k) {
        const int kind = kOwnedKinds[k];
        Element& chip = ui::Panel(panel, chips[k].name,
                                  {left + k * (kChipWidth + kChipGap), 6, kChipWidth, panel.rect.h - 12},
                                  Color{255, 255, 255, 26}, 14);
        SetTooltipKey(chip, BoosterNameKey(kind));
        ui::Icon(chip, "icon", {12, 4, 34, 34}, BoosterIcons()[kind]);
        *chips[k].count =
            &ui::Label(chip, "count", {0, 38, kChipWidth, chip.rect.h - 40}, "0", 24, ui::kWhite, true);
    }
}

// Entry k belongs to kOwnedKinds[k]; out of step, a field would hold another kind's label.
std::array<BoostersInventory::Chip, kOwnedKinds.size()> BoostersInventory::Chips() {
    return {{{"treasurePref", &treasurePref},
             {"doubleXp", &doubleXp},
             {"doubleCoinPref", &doubleCoinPref},
             {"daub1Pref", &daub1Pref},
             {"daub2Pref", &daub2Pref},
             {"daub3Pref", &daub3Pref},
             {"instantPref", &instantPref}}};
}

BoostersInventory::~BoostersInventory() {
    if (instance == this) instance = nullptr;
}

void BoostersInventory::OnEnable() {
    instance = this;
    GameConstan::hooks.gameBoosterInventory = [this] { UpdateList(); };
    UpdateList();
}

// The hook captured a raw this, so it must not outlast the enabled state.
void BoostersInventory::OnDisable() {
    GameConstan::hooks.gameBoosterInventory = nullptr;
    if (instance == this) instance = nullptr;
}

void BoostersInventory::UpdateList() {
    const std::array<Chip, kOwnedKinds.size()> chips = Chips();
    for (size_t k = 0; k < chips.size(); ++k)
        (*chips[k].count)->text = std::to_string(OwnedBoosters(kOwnedKinds[k]));
}

}  // namespace dab

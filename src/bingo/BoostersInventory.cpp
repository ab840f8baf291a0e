#include "bingo/BoostersInventory.h"

#include <array>
#include <string>

#include "bingo/BoosterKinds.h"
#include "platform/ProcessState.h"
#include "shell/Ui.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

constexpr float kChipWidth = 58, kChipGap = 2;

}  // namespace

BoostersInventory* BoostersInventory::instance = nullptr;
const ProcessWide kBoostersInventoryInstance(BoostersInventory::instance);

BoostersInventory::BoostersInventory(Scene& scene, Element& panel) : Behaviour(scene, panel) {
    struct Kind {
        int code;
        const char* name;
        Element** count;
    };
    const std::array<Kind, 7> kinds{{{item::kTreasure, "treasurePref", &treasurePref},
                                     {item::kDoubleXp, "doubleXp", &doubleXp},
                                     {item::kDoubleCoins, "doubleCoinPref", &doubleCoinPref},
                                     {item::kSingleDaub, "daub1Pref", &daub1Pref},
                                     {item::kDoubleDaub, "daub2Pref", &daub2Pref},
                                     {item::kTripleDaub, "daub3Pref", &daub3Pref},
                                     {item::kInstantWin, "instantPref", &instantPref}}};
    const float left = (panel.rect.w - 7 * kChipWidth - 6 * kChipGap) / 2;
    for (size_t k = 0; k < kinds.size(); ++k) {
        const Kind& kind = kinds[k];
        Element& chip = ui::Panel(panel, kind.name,
                                  {left + k * (kChipWidth + kChipGap), 6, kChipWidth, panel.rect.h - 12},
                                  Color{255, 255, 255, 26}, 14);
        ui::Icon(chip, "icon", {12, 4, 34, 34}, BoosterIcons()[kind.code]);
        *kind.count =
            &ui::Label(chip, "count", {0, 38, kChipWidth, chip.rect.h - 40}, "0", 24, ui::kWhite, true);
    }
}

BoostersInventory::~BoostersInventory() {
    if (instance == this) instance = nullptr;
}

void BoostersInventory::OnEnable() {
    instance = this;
    GameConstan::hooks.gameBoosterInventory = [this] { UpdateList(); };
    UpdateList();
}

void BoostersInventory::OnDisable() {
    GameConstan::hooks.gameBoosterInventory = nullptr;
    if (instance == this) instance = nullptr;
}

void BoostersInventory::UpdateList() {
    const auto show = [](Element* text, int count) { text->text = std::to_string(count); };
    show(daub3Pref, GameConstan::GetBoosterTripleDaub());
    show(instantPref, GameConstan::GetBoosterInstantWin());
    show(daub2Pref, GameConstan::GetBoosterDoubleDaub());
    show(doubleCoinPref, GameConstan::GetBoosterDoubleCoins());
    show(doubleXp, GameConstan::GetBoosterDoubleXP());
    show(daub1Pref, GameConstan::GetBoosterSingleDaub());
    show(treasurePref, GameConstan::GetBoosterTreasure());
}

}  // namespace dab

/*
 * Fills the element trees of the slot intro, the lobby and the machine scene, each in its own
 * Build(). The lobby gets a top bar and one card per loaded machine, and passes its clicks to a
 * SceneLobby spawned on the same screen. The lobby and the machine scene refer to one SlotsPlay,
 * from which the latter takes its machine by index.
 */
#include "slots/SlotScenes.h"

#include "shell/Ui.h"
#include "slots/SceneIntro.h"
#include "slots/SceneLobby.h"
#include "slots/SceneSlotGame.h"
#include "slots/TavNumber.h"
#include "state/GameConstan.h"

namespace dab {

void IntroScene::Build() {
    Element& root = Root();
    root.fill = Color{16, 8, 34, 255};
    Element& logo = root.Add("logo", {0, 0, 1920, 1080});
    ui::Icon(logo, "icon", {860, 300, 200, 200}, "emoji:🎰");
    ui::Label(logo, "title", {0, 540, 1920, 120}, TextKey{"UI.Slots.IntroTitle"}, 96, ui::kGold, true);
    Spawn<SceneIntro>(logo);
}

void LobbyScene::Build() {
    Element& root = Root();
    root.fill = Color{30, 14, 60, 255};
    root.image = "gradient";
    root.tint = Color{110, 50, 170, 255};
    Element& screen = root.Add("lobby", {0, 0, 1920, 1080});
    // Spawned before the buttons because their callbacks capture it by reference; it has to live
    // as long as they can be clicked.
    auto& lobby = Spawn<SceneLobby>(screen, play_);
    Element& top = ui::Panel(screen, "topBar", {0, 0, 1920, 150}, Color{22, 10, 46, 235}, 0);
    ui::Button(
        top, "btnBack", {30, 30, 220, 96}, TextKey{"UI.Slots.Back"}, Color{200, 60, 160, 255},
        [&lobby] { lobby.OnButtonBack(); }, 44);
    ui::Label(top, "title", {460, 30, 1000, 96}, TextKey{"UI.Slots.Machines"}, 72, ui::kGold, true);
    ui::Icon(top, "coinIcon", {1440, 40, 72, 72}, "emoji:🪙");
    // The player's coins: the machines play with them.
    ui::Label(top, "textGold", {1520, 36, 370, 80}, TavNumber::Format(GameConstan::GetCoin()), 52, ui::kWhite,
              true, Align::Left);
    Element& machines = screen.Add("machines", {0, 220, 1920, 760});
    const size_t count = play_.machines.machines.size();
    const float width = 560, gap = 80;
    // Centres the row of cards: three take 3 * 560 + 2 * 80 = 1840, which leaves 40 on either
    // side, so they start at 40, 680 and 1320.
    const float left = (1920 - count * width - (count - 1) * gap) / 2;
    for (size_t i = 0; i < count; ++i) {
        const SlotMachine& m = play_.machines.machines[i];
        Element& card = ui::Panel(machines, m.id, {left + i * (width + gap), 60, width, 640}, ui::kPanel, 40);
        card.outline = ui::kGold;
        card.outlineWidth = 5;
        // i is captured by value, since the loop variable is gone by the time of a click.
        card.onClick = [&lobby, i] { lobby.OnButtonMachine(i); };
        ui::Icon(card, "picture", {140, 60, 280, 280},
                 m.picture.empty() ? m.Symbols.front().prfab : m.picture);
        ui::Label(card, "name", {0, 380, width, 80}, m.name, 56, ui::kWhite, true);
        ui::Label(card, "lines", {0, 470, width, 50},
                  Counted("UI.Slots.MachineLines", static_cast<int>(m.Lines.size())), 36, ui::kMuted);
        Element& play =
            ui::Label(card, "play", {150, 540, 260, 70}, TextKey{"UI.Slots.Play"}, 44, ui::kInkOnGold, true);
        play.fill = ui::kGold;
        play.cornerRadius = 35;
    }
}

void SlotGameScene::Build() {
    // An index past the end falls back to the last machine: with 3 machines, 7 becomes 2. With
    // none, size() - 1 wraps round and at() throws.
    const auto& all = play_.machines.machines;
    Spawn<SceneSlotGame>(Root(), all.at(std::min(play_.chosen, all.size() - 1)), play_.music);
}

}  // namespace dab

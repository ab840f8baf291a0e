/*
 * Builds the prize wheel's window as a tree of elements and hands the moving parts to a
 * RouletteSpin, which runs the spin and pays the prize. BuildRoulette spawns the spin on the
 * hidden popup first, because the labels read its type and icons and the button handlers call into
 * it. It then stores pointers to the wheel, glow, reward popup, counter and buttons in the spin as
 * each one is made. The wheel's artwork comes from the same sector table that the spin's header
 * declares.
 */
#include "rewards/RouletteWindow.h"

#include <charconv>

#include "platform/Element.h"
#include "platform/Localization.h"
#include "platform/Scene.h"
#include "shell/NumberCounter.h"
#include "shell/Ui.h"

namespace dab {
namespace {

constexpr float kWheel = 640;

// Amounts from 1000 up are cut to whole thousands by integer division, so 2000 shows as "2K" while
// 500 stays "500".
std::string Amount(int amount) {
    return amount >= 1000 ? std::to_string(amount / 1000) + "K" : std::to_string(amount);
}

// Each label is a child of the wheel named by its sector number, "0" to "14". A premium wheel
// shows icon 0, the gem, in every sector with the amount from kPremiumPrizes; a normal one takes
// both from NormalPrize.
void BuildLabels(Element& wheel, const RouletteSpin& spin) {
    for (int sector = 0; sector < kRouletteSectors; ++sector) {
        Element& label = wheel.Add(std::to_string(sector), {0, 0, 110, 110});
        const bool premium = spin.rType == RType::Premium;
        const RoulettePrize prize = NormalPrize(sector);
        ui::Icon(label, "icon", {27, 0, 56, 56}, spin.icons[premium ? 0 : prize.icon]);
        Element& amount =
            ui::Label(label, "amount", {5, 58, 100, 44},
                      Amount(premium ? kPremiumPrizes[sector] : prize.amount), 32, ui::kWhite, true);
        amount.fill = Color{14, 8, 36, 150};
        amount.cornerRadius = 22;
    }
}

}  // namespace

std::string RouletteArtwork() {
    std::string id = "wedges:";
    for (float end : kSectorHighEnds) {
        char text[16];
        // to_chars without a precision writes the shortest text that reads back as the same float,
        // whatever the locale, so the id begins "wedges:22,45.84,70.69".
        const auto [last, ec] = std::to_chars(text, text + sizeof text, end);
        // The id ends in a colon only before the first angle, so no comma leads the list.
        if (id.back() != ':') id += ',';
        id.append(text, last);
    }
    return id;
}

RouletteSpin& BuildRoulette(Scene& scene, Element& parent, RType type) {
    Element& popup =
        ui::Hidden(parent.Add(type == RType::Normal ? "roulette" : "roulettePremium", kFullScreen));
    popup.fill = ui::kShadeDeep;
    popup.blocksClicks = true;
    RouletteSpin& spin = scene.Spawn<RouletteSpin>(popup, type);
    spin.window = &popup;
    ui::Label(popup, "title", {0, 20, kDesignWidth, 90}, TextKey{"UI.Roulette.Title"}, 64, ui::kGold, true);

    // Centres the wheel across the design width; glow, hub, pointer and spin button are all placed
    // from left and top, so they move with it.
    const float left = (kDesignWidth - kWheel) / 2, top = 130;
    // The glow reaches 30 past the wheel on every side, and a corner radius of half its width
    // makes it a circle.
    Element& glow = ui::Hidden(ui::Panel(popup, "spinAnim", {left - 30, top - 30, kWheel + 60, kWheel + 60},
                                         Color{255, 204, 64, 70}, (kWheel + 60) / 2));
    glow.animation = "pulse";
    spin.wheelAnim = &glow;
    Element& wheel = popup.Add("wheel", {left, top, kWheel, kWheel});
    wheel.image = RouletteArtwork();
    spin.wheel = &wheel;
    BuildLabels(wheel, spin);
    ui::Panel(popup, "hub", {left + kWheel / 2 - 50, top + kWheel / 2 - 50, 100, 100}, ui::kGold, 50);
    ui::Icon(popup, "pointer", {left + kWheel / 2 - 45, top - 60, 90, 90}, "emoji:🔻");

    spin.spinBut = &ui::Button(
        popup, "spinBut", {left + kWheel / 2 - 180, top + kWheel + 40, 360, 110}, TextKey{"UI.Roulette.Spin"},
        ui::kGreen, [&spin] { spin.LetItGo(); }, 56);

    Element& reward = ui::Hidden(ui::Panel(popup, "rewardPopup", {660, 330, 600, 420}, ui::kPanelRaised, 40));
    reward.outline = ui::kGold;
    reward.outlineWidth = 5;
    ui::Label(reward, "title", {0, 20, 600, 70}, TextKey{"UI.Roulette.YouWon"}, 48, ui::kGold, true);
    spin.prizeIcon = &ui::Icon(reward, "prizeIcon", {120, 110, 130, 130}, spin.icons[0]);
    Element& amount =
        ui::Label(reward, "amount", {260, 110, 280, 130}, "0", 72, ui::kWhite, true, Align::Left);
    spin.counter = &scene.Spawn<NumberCounter>(amount);
    spin.rewardPopup = &reward;
    spin.claimBut = &ui::Hidden(ui::Button(
        reward, "claimBut", {150, 290, 300, 100}, TextKey{"UI.Tag.Claim"}, ui::kGreen,
        [&spin] { spin.ClaimButtonHit(); }, 48));
    // Only the premium wheel gets a close button, and it starts hidden. On a normal wheel closeBut
    // stays null, so code that uses it has to check.
    if (type == RType::Premium)
        spin.closeBut = &ui::Hidden(ui::Button(
            popup, "closeBut", {1700, 40, 110, 110}, "✕", Color{220, 70, 110, 255},
            [&popup] { popup.SetVisible(false); }, 52));
    return spin;
}

}  // namespace dab

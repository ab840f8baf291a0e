// The card arrangements of the board: which one a game gets from the device class, the build,
// the card count and the stored choice; the values each sets on the card grid; and on phones the
// scrolling between the upper and the lower pair of cards with its arrows and their hints.
#include <algorithm>

#include "bingo/Brain.h"
#include "bingo/Ticket.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

constexpr double kScrollSeconds = 0.5;
constexpr double kBlinkSeconds = 0.4;   // half a blink of an arrow's hint
constexpr float kBlinkOpacity = 0.35f;  // the arrow at the dim half of a blink
constexpr int kColumns = 2;             // the phone grid holds a pair of cards a row
// RectMoved: past these local heights the pair in sight is the lower, or the upper one.
constexpr float kLowerPairSeen = 440, kUpperPairSeen = 350;

bool MobileStoreBuild() {
    return GameConstan::buildType == BuildType::GooglePlay || GameConstan::buildType == BuildType::Amazon;
}

int DisplaySetting() { return Platform().prefs->GetInt("MultipleTicketDisplaySetting"); }

constexpr Color kArrowOn{255, 204, 64, 255}, kArrowOff{120, 110, 150, 255};

// An arrow that does not respond shows greyed.
void SetResponsive(Element* arrow, bool responsive) {
    if (!arrow) return;
    arrow->SetVisible(true);
    arrow->interactable = responsive;
    arrow->fill = responsive ? kArrowOn : kArrowOff;
}

void Hide(Element* arrow) {
    if (arrow) arrow->SetVisible(false);
}

}  // namespace

bool Brain::TabletOrFolded() const { return GameConstan::isTablet || GameConstan::isFoldedPhone; }

bool Brain::IsPhoneOrAndroidTablet() const {
    if (GameConstan::buildType == BuildType::Mac) return false;
    return !(GameConstan::isTablet && !MobileStoreBuild());
}

void Brain::ChooseCardLayout() {
    arrangement_ = "authored";  // until an arrangement applies: the board as built
    if (ticketsHolder) ticketsHolder->onDrag = nullptr;
    PlaceRankingPanel();
    if (!IsPhoneOrAndroidTablet()) {
        MacIpadScreen();
        return;
    }
    const int setting = DisplaySetting();
    if (ShownCards() <= 2) {
        if (setting == 1 && TabletOrFolded())
            MacIpadScreen();
        else if (TabletOrFolded())
            PhoneScreen2();
        else
            PhoneScreen1();
        return;
    }
    if (setting == 1) {
        MacIpadScreen();
    } else if (setting == 2) {
        PhoneScroolable();
        if (GameConstan::isTablet && MobileStoreBuild() && Platform().device.screenHeight >= 800)
            PhoneScreen3();
        else
            PhoneScreen1();
    }
}

// The mobile stores' builds and the IOS build move the ranking panel by the device class.
void Brain::PlaceRankingPanel() {
    if (!leaderboardHolder) return;
    if (rankingX_ == 0) rankingX_ = leaderboardHolder->rect.x;
    float x = 0;
    if (MobileStoreBuild()) {
        x = GameConstan::isTablet ? 0 : GameConstan::isFoldedPhone ? -20 : 0;
    } else if (GameConstan::buildType == BuildType::IOS) {
        const Device& device = Platform().device;
        const bool wide = device.screenHeight > 0 && device.screenWidth / device.screenHeight > 1;
        x = GameConstan::isTablet ? 0 : wide ? 55 : 5;
    }
    leaderboardHolder->rect.x = rankingX_ + x;
}

void Brain::MacIpadScreen() {
    arrangement_ = "MacIpadScreen";
    const bool few = ShownCards() <= 2;
    grid.cellSize = {330, 370};
    grid.size = {1435.8f, 841.33f};
    grid.areaSize = {1249.33f, 707.43f};
    grid.cardScale = few ? 0.7f : 0.63f;
    grid.spacing = {35, 15};
    if (few) grid.upperCentre = false;
    Hide(arrowUp);
    Hide(arrowDown);
    // Every card at once, as large as the board allows; the side panels are drawn at this
    // arrangement's size already.
    if (ticketsHolder) {
        ticketsHolder->rect = {};
        ticketsHolder->clipChildren = false;
    }
    PlaceCards(ShownCards());
}

void Brain::PhoneScreen1() {
    arrangement_ = "PhoneScreen1";
    const bool tabletLike = TabletOrFolded();
    grid.cellSize = {505, 670};
    grid.size = {1040, phoneScroolable ? 1340.0f : 716.0f};
    grid.areaSize = {tabletLike ? 898.19f : phoneScroolable ? 998.19f : 1022.1f, 646.28f};
    grid.cardScale = tabletLike || phoneScroolable ? 1.0f : 1.1f;
    if (!tabletLike) grid.spacing = phoneScroolable ? Vec2{35, 15} : Vec2{75, 15};
    grid.scrollView = phoneScroolable;
    PlacePhoneCards(ShownCards());
}

void Brain::PhoneScreen2() {
    arrangement_ = "PhoneScreen2";
    grid.cellSize = {455, 500};
    grid.size = {1040, 716};
    grid.areaSize = {898.19f, 646.28f};
    grid.cardScale = 0.8f;
    Hide(arrowUp);
    Hide(arrowDown);
    PlacePhoneCards(ShownCards());
}

void Brain::PhoneScreen3() {
    arrangement_ = "PhoneScreen3";
    grid.cellSize = {385, 670};
    grid.size = {1040, phoneScroolable ? 1340.0f : 716.0f};
    grid.areaSize = {898.19f, 646.28f};
    grid.cardScale = 0.82f;
    grid.scrollView = phoneScroolable;
    PlacePhoneCards(ShownCards());
}

void Brain::PhoneScroolable() {
    arrangement_ = "PhoneScroolable";
    phoneScroolable = true;
    grid.cellSize = {505, 670};
    grid.upperCentre = true;
    grid.spacing = {30, 75};
    if (tickets.size() == 4 && ShownCards() > 2) {
        ScroolableDown();
        // The hints blink for as long as the game runs.
        scene().realTimers.Every(kBlinkSeconds, kBlinkSeconds, [this] { BlinkStep(); });
    } else {
        Hide(arrowUp);
        Hide(arrowDown);
    }
}

// The cards in pairs on the card area, scaled from the arrangement's card area to the board's:
// a card fills its cell at the arrangement's card scale, within its half of the area.
void Brain::PlacePhoneCards(int shown) {
    if (!ticketsHolder) return;
    Element& area = *ticketsHolder;
    area.rect = kCardArea;
    area.clipChildren = grid.scrollView;
    const float k = std::min(kCardArea.w / grid.areaSize.x, kCardArea.h / grid.areaSize.y);
    const Vec2 gap{grid.spacing.x * k, grid.spacing.y * k};
    const Vec2 unit = Ticket::CardSize(1);
    const float fitCell = std::min(grid.cellSize.x * k * grid.cardScale / unit.x,
                                   grid.cellSize.y * k * grid.cardScale / unit.y);
    const float halfWidth = (kCardArea.w - gap.x) / kColumns / unit.x;
    const float cell = std::min({fitCell, halfWidth, kCardArea.h / unit.y});
    const Vec2 card = Ticket::CardSize(cell);
    const int cols = std::min(shown, kColumns);
    const int rows = (shown + kColumns - 1) / kColumns;
    const float gridW = cols * card.x + (cols - 1) * gap.x;
    const float rowPitch = card.y + gap.y;
    const float left = (kCardArea.w - gridW) / 2;
    // One row is centred, or sits at the top with the upper-centre alignment; two rows scroll.
    // A card's collectible stands out above it, so the top row keeps room for it.
    const float top = grid.upperCentre || rows > 1 ? cell * 0.6f : (kCardArea.h - card.y) / 2;
    for (int i = 0; i < shown; ++i) {
        Ticket& ticket = *tickets[i];
        ticket.Layout(cell);
        ticket.element().rect.x = left + static_cast<float>(i % kColumns) * (card.x + gap.x);
        ticket.element().rect.y = top + static_cast<float>(i / kColumns) * rowPitch;
    }
    scrollRange_ = grid.scrollView ? std::max(0.0f, top + rows * rowPitch - gap.y - kCardArea.h) : 0;
    if (grid.scrollView)
        area.onDrag = [this](DragPhase phase, Vec2, Vec2 delta) {
            if (phase == DragPhase::Move) MoveGridBy(delta.y);
        };
    grid.localY = CardGrid::kUpperPair;
    ShowGridPosition();
}

float Brain::MaxScroll() const { return scrollRange_; }

// The grid's local height in layout units, shown as the cards' offset in the card area.
void Brain::ShowGridPosition() {
    if (!ticketsHolder) return;
    const float t = (grid.localY - CardGrid::kUpperPair) / (CardGrid::kLowerPair - CardGrid::kUpperPair);
    ticketsHolder->rect.y = kCardArea.y - t * MaxScroll();
    if (!grid.scrollView) ticketsHolder->rect.y = kCardArea.y;
}

void Brain::MoveGridBy(float designDy) {
    if (MaxScroll() <= 0) return;
    const float perUnit = MaxScroll() / (CardGrid::kLowerPair - CardGrid::kUpperPair);
    grid.localY = std::clamp(grid.localY - designDy / perUnit, CardGrid::kUpperPair, CardGrid::kLowerPair);
    ShowGridPosition();
    RectMoved();
}

void Brain::ScroolableDown() {
    SetResponsive(arrowUp, false);
    SetResponsive(arrowDown, true);
}

void Brain::ScroolableUp() {
    SetResponsive(arrowUp, true);
    SetResponsive(arrowDown, false);
}

void Brain::ScrollTicketsDown() {
    const bool phone = GameConstan::buildType != BuildType::Mac && !GameConstan::isTablet;
    if (phone) ScroolableUp();
    if (ticketsHolder) {
        const float from = grid.localY;
        scene().tweens.CancelAll(*ticketsHolder);
        scene().tweens.Run(*ticketsHolder, kScrollSeconds, Ease::Linear, [this, from](float t) {
            grid.localY = from + (CardGrid::kLowerPair - from) * t;
            ShowGridPosition();
        });
    }
    if (phone) BlinkArrowDown(false);
    if (DisplaySetting() == 2 && MobileStoreBuild()) {
        BlinkArrowDown(false);
        ScroolableUp();
    }
}

void Brain::ScrollTicketsUp() {
    const bool phone = GameConstan::buildType != BuildType::Mac && !GameConstan::isTablet;
    if (phone) ScroolableDown();
    if (ticketsHolder) {
        const float from = grid.localY;
        scene().tweens.CancelAll(*ticketsHolder);
        scene().tweens.Run(*ticketsHolder, kScrollSeconds, Ease::Linear, [this, from](float t) {
            grid.localY = from + (CardGrid::kUpperPair - from) * t;
            ShowGridPosition();
        });
    }
    if (phone) BlinkArrowUp(false);
    if (DisplaySetting() == 2 && MobileStoreBuild()) {
        BlinkArrowUp(false);
        ScroolableDown();
    }
}

void Brain::RectMoved() {
    for (Element* arrow : {arrowUp, arrowDown})
        if (arrow && arrow->Visible()) SetResponsive(arrow, true);
    if (grid.localY > kLowerPairSeen)
        BlinkArrowDown(false);
    else if (grid.localY < kUpperPairSeen)
        BlinkArrowUp(false);
}

void Brain::BlinkArrow(Element* arrow, bool value) {
    if (!arrow) return;
    arrow->animation = value && arrow->interactable ? "ArrowBlink" : "ArrowIdle";
    if (arrow->animation == "ArrowIdle") arrow->opacity = 1;
}

void Brain::BlinkArrowUp(bool value) { BlinkArrow(arrowUp, value); }
void Brain::BlinkArrowDown(bool value) { BlinkArrow(arrowDown, value); }

// A blinking arrow dims and brightens by turns; an idle one stays bright.
void Brain::BlinkStep() {
    blinkPhase_ = !blinkPhase_;
    for (Element* arrow : {arrowUp, arrowDown})
        if (arrow) arrow->opacity = arrow->animation == "ArrowBlink" && blinkPhase_ ? kBlinkOpacity : 1;
}

}  // namespace dab

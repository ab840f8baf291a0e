#include "bingo/BingoScene.h"

#include <string>

#include "bingo/BoosterBut.h"
#include "bingo/BoostersInventory.h"
#include "bingo/Brain.h"
#include "bingo/ExtraSkins.h"
#include "bingo/PreGameMenu.h"
#include "bingo/Ticket.h"
#include "bingo/Tutorial.h"
#include "online/AccountScreen.h"
#include "online/LeaderboardScreen.h"
#include "online/MyLoader.h"
#include "online/SyncProgress.h"
#include "platform/FrameLoop.h"
#include "progression/EventPopups.h"
#include "progression/FinishPopup.h"
#include "progression/LevelupPopup.h"
#include "progression/LocationSelector.h"
#include "progression/Topbar.h"
#include "progression/UserProfile.h"
#include "rewards/MyLoginReward.h"
#include "settings/SoundManager.h"
#include "shell/SettingsWindow.h"
#include "shell/Ui.h"
#include "shell/myReview.h"

namespace dab {
namespace {

constexpr Color kBackground{30, 18, 66, 255};
constexpr Color kButtonBlue{80, 110, 240, 255};
constexpr Color kRow{255, 255, 255, 28};

using ui::Hidden;

// The event item of each seasonal event, before and after its cell is daubed.
EventBonusItems EventItemLook(const BingoSceneOptions& options) {
    EventBonusItems look;
    const auto event = SeasonalEvents::FromFlags(options.eventThanksgiving, options.eventHalloween,
                                                 options.eventChristmas, options.eventSpring);
    if (event) look.symbolsImgs[0] = EventItemImage(*event);
    return look;
}

}  // namespace

GameOutcome OutcomeOf(const Brain& brain, const PreGameMenu& menu) {
    GameOutcome outcome;
    outcome.cards = brain.PlayedCards();
    outcome.eventThanksgiving = brain.eventThanksgiving;
    outcome.eventSpring = brain.eventSpring;
    outcome.eventHalloween = brain.eventHalloween;
    outcome.eventChristmas = brain.eventChristmas;
    outcome.collectiblesCompleteBonus = brain.GetCollectiblesCompleteBonus();
    outcome.locationTitleKey = menu.TitleKey();
    return outcome;
}

BingoScene::BingoScene(FrameLoop& loop, int number, const BingoData& data, BingoSceneOptions options)
    : Scene(loop, number, number == 5 ? "BingoEvent" : "Bingo"), data_(data), options_(options) {}

std::unique_ptr<Scene> MakeBingoScene(FrameLoop& loop, const BingoData& data, BingoSceneOptions options,
                                      int number) {
    return std::make_unique<BingoScene>(loop, number, data, options);
}

void BingoScene::Build() {
    Element& root = Root();
    Element& bg = ui::Panel(root, "bg", kFullScreen, kBackground, 0);
    // Soft light spots behind everything, so the background is not one flat colour.
    ui::Panel(bg, "glowA", {-200, -260, 900, 900}, Color{120, 60, 200, 60}, 450);
    ui::Panel(bg, "glowB", {1300, 560, 900, 900}, Color{230, 70, 160, 45}, 450);
    Element& board = Hidden(root.Add("actualBingo", kFullScreen));
    brain = &Spawn<Brain>(board, data_.bots);
    brain->dataBase = &data_.dataBase;
    brain->canvas = &root;
    brain->forcedDifficulty = options_.forcedDifficulty;
    brain->eventThanksgiving = options_.eventThanksgiving;
    brain->eventSpring = options_.eventSpring;
    brain->eventHalloween = options_.eventHalloween;
    brain->eventChristmas = options_.eventChristmas;
    BuildBoard(board);
    BuildTickets(root.Add("tickets"));
    BuildBoosters(board, Hidden(root.Add("boardOverlay", kFullScreen)));
    Element& screen = root.Add("preGameMenu", kFullScreen);
    preGameMenu = &Spawn<PreGameMenu>(screen, data_.dataBase);
    preGameMenu->eventThanksgiving = options_.eventThanksgiving;
    preGameMenu->eventSpring = options_.eventSpring;
    preGameMenu->eventHalloween = options_.eventHalloween;
    preGameMenu->eventChristmas = options_.eventChristmas;
    preGameMenu->bg = &bg;
    preGameMenu->actualBingo = &board;
    preGameMenu->canvas = &root;
    BuildSetup(screen);
    BuildPopups();
    // The gear in the corner of the called numbers opens the settings over the game.
    BuildSettingsWindow(*this, root, *brain->calledNrsGroup, Rect{386, 8, 48, 48}, true);
    // Over everything: the picture download's popup and the no-internet notice.
    MyLoader& loader = Spawn<MyLoader>(root.Add("myLoader", {0, 0, 1920, 1080}));
    loader.imageReplaced = &bg;
    preGameMenu->myLoader = &loader;
    if (!options_.onlineScreens) return;
    openLoginPopup_ = BuildLoginPopup(*this, root);
    scoreManager->dailyPrizePopup = &BuildRankingPrize(*this, root);
    BuildSyncProgress(*this, root);
}

void BingoScene::BuildSetup(Element& screen) {
    PreGameMenu& menu = *preGameMenu;
    Element& panel = ui::Panel(screen, "setupPanel", {560, 150, 800, 810}, ui::kPanel, 40);
    panel.outline = ui::kPanelLine;
    panel.outlineWidth = 3;
    menu.hideWhenStart.push_back(&panel);
    menu.title = &ui::Label(panel, "title", {0, 36, 800, 80}, "", 60, ui::kGold, true);
    menu.starsImg = &ui::Label(panel, "starsImg", {0, 120, 800, 64}, PreGameMenu::stars[0], 56, ui::kGold);
    Element& barBg = ui::Panel(panel, "mapProgressBarBg", {150, 200, 500, 36}, Color{0, 0, 0, 110}, 18);
    menu.mapProgressBar = &ui::Panel(barBg, "mapProgressBar", {0, 0, 500, 36}, ui::kGold, 18);
    menu.mapProgressText = &ui::Label(barBg, "mapProgressText", {0, 0, 500, 36}, "", 24, ui::kWhite, true);
    // An event game shows its points where a location shows its stars.
    menu.eventScore = &Hidden(ui::Label(panel, "eventScore", {0, 120, 800, 64}, "", 52, ui::kGold, true));
    const auto event = SeasonalEvents::FromFlags(options_.eventThanksgiving, options_.eventHalloween,
                                                 options_.eventChristmas, options_.eventSpring);
    if (event) ui::Icon(*menu.eventScore, "icon", {230, 0, 64, 64}, EventItemImage(*event));

    ui::Label(panel, "chooseLabel", {0, 280, 800, 50}, TextKey{"UI.Tag.ChooseCards"}, 34, ui::kMuted);
    menu.minusBut = &ui::Button(
        panel, "NewMinusCards", {150, 346, 100, 100}, "−", ui::kPink, [&menu] { menu.NewMinusCards(); }, 64);
    menu.textNrCards = &ui::Label(panel, "textNrCards", {260, 346, 280, 100}, "", 50, ui::kWhite, true);
    menu.plusBut = &ui::Button(
        panel, "NewPlusCards", {550, 346, 100, 100}, "+", ui::kPink, [&menu] { menu.NewPlusCards(); }, 64);
    // Four little cards; the highlight of n cards lights the n-th.
    Element& choices = panel.Add("cardsSelections", {254, 470, 292, 68});
    for (int n = 1; n <= 4; ++n) {
        Element& card = ui::Panel(choices, "card" + std::to_string(n), {(n - 1) * 76.0f, 0, 64, 68},
                                  Color{255, 255, 255, 70}, 12);
        card.text = std::to_string(n);
        card.fontSize = 30;
        card.bold = true;
        card.onClick = [&menu, n] { menu.ChooseCards(n); };
        menu.cardChoices[n - 1] = &card;
        Element& highlight =
            ui::Panel(card, std::to_string(n), {-4, -4, 72, 76}, Color{255, 255, 255, 235}, 14);
        highlight.outline = ui::kGold;
        highlight.outlineWidth = 4;
        highlight.text = card.text;
        highlight.textColor = ui::kPink;
        highlight.fontSize = 34;
        highlight.bold = true;
        menu.cardsSelections[n] = &highlight;
    }
    ui::Icon(panel, "gemIcon", {318, 566, 52, 52}, "emoji:💎");
    menu.priceNrCards =
        &ui::Label(panel, "priceNrCards", {380, 560, 200, 64}, "", 48, ui::kWhite, true, Align::Left);
    menu.playBut = &ui::Button(
        panel, "NewPlayBut", {230, 648, 340, 100}, TextKey{"UI.Tag.Play"}, ui::kGreen,
        [&menu] { menu.NewPlayBut(); }, 56);
    ui::Label(panel, "botsNotice", {0, 760, 800, 36}, TextKey{"UI.Tag.ComputerOpponents"}, 24, ui::kMuted);

    Element& bottom = screen.Add("bottomBar", {0, 988, kDesignWidth, 92});
    menu.bottomBar = &bottom;
    ui::Button(
        bottom, "GoToMapScreen", {24, 8, 230, 72}, TextKey{"UI.Tag.BackToMap"}, kButtonBlue,
        [&menu] { menu.GoToMapScreen(); }, 34);
    menu.slotsBut = &Hidden(ui::Button(
        bottom, "slotsBut", {1660, 8, 230, 72}, TextKey{"UI.Tag.Slots"}, ui::kPink,
        [&menu] { menu.GoToSlots(); }, 34));
    // The hook of the card-layout setting, whose screen comes with its own feature.
    menu.butMultipleCardsDisplaySetting = &bottom.Add("butMultipleCardsDisplaySetting");
    // The account button and the leaderboards; their popups are built over everything, later.
    menu.loginEmailBut = &Hidden(ui::Button(
        screen, "loginEmailBut", {40, 170, 460, 110}, TextKey{"UI.Account.LogInOrRegister"}, ui::kGreen,
        [this] {
            SoundManager::Instance().SoundButtonClick();
            if (openLoginPopup_) openLoginPopup_();
        },
        36));
    menu.leaderboard = &Hidden(screen.Add("leaderboard"));
    menu.leaderboardFake = &Hidden(screen.Add("leaderboardFake"));
    if (options_.onlineScreens)
        scoreManager = &BuildLeaderboardScreen(*this, *menu.leaderboard, [this] {
            if (openLoginPopup_) openLoginPopup_();
        });
    // The login reward the leaderboards offer to a player with an e-mail account.
    if (scoreManager && scoreManager->loginRewardPopup) Spawn<MyLoginReward>(*scoreManager->loginRewardPopup);

    // Opaque over the whole setup panel: once paid for, its controls are out of play.
    Element& startsIn =
        Hidden(ui::Panel(screen, "startsIn", panel.rect, Color{60, 34, 130, 255}, panel.cornerRadius));
    startsIn.outline = ui::kGold;
    startsIn.outlineWidth = 4;
    startsIn.blocksClicks = true;
    ui::Label(startsIn, "Title", {0, 200, 800, 70}, TextKey{"UI.Tag.StartsIn"}, 56, ui::kMuted, true);
    ui::Label(startsIn, "Number", {0, 280, 800, 260}, "3", 220, ui::kGold, true);
    menu.startsIn = &startsIn;
    menu.hideWhenStart.push_back(&startsIn);

    // The event's popups lie over the whole screen, the leaderboards and the account button too.
    if (event) {
        const EventPopups popups =
            BuildEventPopups(screen, *event, [&menu] { menu.ClaimMajorEventReward(); });
        menu.eventPopupStart = popups.eventPopupStart;
        menu.eventPopupReward = popups.eventPopupReward;
    }

    // The main screens' top bar, over this screen and its popups; hidden during the game and shown
    // again with the results.
    Topbar& topbar = Spawn<Topbar>(screen.Add("topBar", {0, 0, kDesignWidth, 140}));
    menu.topBar = &topbar.element();
    brain->topBar = &topbar.element();
    // The avatar opens the profile, as on the map; the balance simulation has no player to open it.
    if (!options_.resultScreens) return;
    UserProfile& profile = Spawn<UserProfile>(screen.Add("profile"));
    topbar.openProfile = [&profile] { profile.Open(); };
}

void BingoScene::BuildBoard(Element& board) {
    Brain& b = *brain;
    Element& called = ui::Panel(board, "calledNrsGroup", {20, 24, 440, 350}, ui::kPanel, 32);
    called.outline = ui::kPanelLine;
    called.outlineWidth = 2;
    b.calledNrsGroup = &called;
    // The title keeps to the lane between the board's button on the left and the gear on the right.
    ui::Label(called, "title", {110, 10, 220, 44}, TextKey{"UI.Tag.Called"}, 30, ui::kMuted, true);
    b.winningNumbersGroup = &called.Add("winningNumbers");

    Element& ranking = ui::Panel(board, "leaderboardHolder", {20, 394, 440, 420}, ui::kPanel, 32);
    b.leadImg1A = &ranking;
    b.leaderboardHolder = &ranking;
    b.leadImg2 = &ui::Panel(ranking, "banner", {90, 12, 260, 48}, Color{88, 58, 168, 255}, 24);
    ui::Label(*b.leadImg2, "title", {0, 0, 260, 48}, TextKey{"UI.Tag.Ranking"}, 28, ui::kWhite, true);
    Element& rows = ranking.Add("rows");
    for (int k = 0; k < Brain::kRankingRows; ++k) {
        Element& row = Hidden(ui::Panel(rows, std::to_string(k), {16, 68 + k * 68.0f, 408, 62}, kRow, 20));
        ui::Label(row, "place", {6, 0, 46, 62}, std::to_string(k + 1), 32, ui::kGold, true);
        // One element is both: the avatar is its image, the border its coloured ring.
        Element& avatar = ui::Panel(row, "avatar", {56, 7, 48, 48}, Color{255, 255, 255, 230}, 24);
        avatar.outlineWidth = 4;
        Element& name = ui::Label(row, "name", {116, 0, 284, 62}, "", 27, ui::kWhite, true, Align::Left);
        b.leaderboardRows[k] = {&row, &name, &avatar, &avatar};
    }
    b.rankingWaiting = &Hidden(ui::Label(ranking, "waiting", {20, 160, 400, 120}, "", 32, ui::kMuted, true));

    Element& remaining = ui::Panel(board, "bingosRemaining", {20, 914, 440, 146}, ui::kPanel, 32);
    b.leadImg1B = &remaining;
    ui::Label(remaining, "label", {0, 14, 220, 40}, TextKey{"UI.Tag.BingosLeft"}, 26, ui::kMuted, true);
    b.bingosRemainingTxt =
        &ui::Label(remaining, "bingosRemainingTxt", {0, 52, 220, 84}, "0", 72, ui::kGold, true);

    Element& inventory = ui::Panel(board, "localBoostersetails", {20, 824, 440, 80}, ui::kPanel, 24);
    b.localBoostersetails = &Spawn<BoostersInventory>(inventory);
}

// All 75 numbers by letter, the called ones lit: opened from the called-number panel, closed by
// a tap on it or on the button again; it lies over the cards without stopping the game.
void BingoScene::BuildNumbersBoard(Element& overlay, Element& called) {
    Brain& b = *brain;
    Element& panel =
        Hidden(ui::Panel(overlay, "numbersBoard", {480, 250, 1420, 590}, Color{40, 24, 92, 250}, 32));
    panel.outline = ui::kGold;
    panel.outlineWidth = 3;
    panel.blocksClicks = true;
    panel.onClick = [&panel] { panel.SetVisible(false); };
    ui::Label(panel, "title", {0, 12, 1420, 56}, TextKey{"UI.Game.AllNumbers"}, 38, ui::kGold, true);
    Element& cells = panel.Add("cells");
    static constexpr const char* kLetters[5] = {"B", "I", "N", "G", "O"};
    for (int column = 0; column < 5; ++column) {
        const float y = 80 + column * 100.0f;
        ui::Label(panel, kLetters[column], {24, y, 84, 88}, kLetters[column], 44, ui::kWhite, true).fill =
            BoardSkins().Square(column, 0);
        panel.Find(kLetters[column])->cornerRadius = 16;
        for (int i = 0; i < kColumnSize; ++i) {
            const int n = column * kColumnSize + i + 1;
            Element& cell = ui::Label(cells, std::to_string(n), {124 + i * 84.0f, y, 76, 88},
                                      std::to_string(n), 34, ui::kMuted, true);
            cell.fill = kRow;
            cell.cornerRadius = 14;
            b.numbersBoardCells[n] = &cell;
        }
    }
    b.numbersBoard = &panel;
    ui::Button(
        called, "boardBut", {12, 12, 88, 40}, "1–75", kButtonBlue,
        [&panel] { panel.SetVisible(!panel.Visible()); }, 22);
}

void BingoScene::BuildTickets(Element& tickets) {
    brain->ticketsHolder = &tickets;
    const EventBonusItems eventItem = EventItemLook(options_);
    for (int k = 0; k < 4; ++k) {
        Element& card = Hidden(tickets.Add(std::to_string(k)));
        brain->tickets[k] = &Spawn<Ticket>(card, *brain, k + 1);
        brain->tickets[k]->eventBonusItems = eventItem;
    }
}

// The booster button sits on the board; what it sends flying, and the tutorial, lie over the cards.
void BingoScene::BuildBoosters(Element& board, Element& overlay) {
    brain->boardOverlay = &overlay;
    // The arrows between the upper and the lower pair of cards, over the cards' middle.
    Brain* b = brain;
    const float middle = Brain::kCardArea.x + Brain::kCardArea.w / 2;
    b->arrowUp = &Hidden(ui::Button(
        overlay, "arrowUp", {middle - 60, 28, 120, 76}, "▲", ui::kGold, [b] { b->ScrollTicketsUp(); }, 48));
    b->arrowDown = &Hidden(ui::Button(
        overlay, "arrowDown", {middle - 60, 976, 120, 76}, "▼", ui::kGold, [b] { b->ScrollTicketsDown(); },
        48));
    for (Element* arrow : {b->arrowUp, b->arrowDown}) arrow->textColor = ui::kInkOnGold;
    Element& flights = overlay.Add("boosterFlights", kFullScreen);
    Element& button = board.Add("boosterBut", {262, 930, 180, 114});
    BoosterBut& booster = Spawn<BoosterBut>(button, *brain, flights);
    booster.tutorial = &Spawn<Tutorial>(overlay.Add("tutorial", kFullScreen));
    booster.tutorial->gameFinishing = [b] { return b->Finishing(); };
    brain->boosterBut = &booster;
    BuildNumbersBoard(overlay, *brain->calledNrsGroup);
}

void BingoScene::BuildPopups() {
    Element& root = Root();
    Element& endsIn =
        Hidden(ui::Panel(root, "timerEndPopup", {890, 420, 600, 220}, Color{60, 34, 130, 235}, 40));
    endsIn.outline = ui::kGold;
    endsIn.outlineWidth = 4;
    ui::Label(endsIn, "Title", {0, 24, 600, 60}, TextKey{"UI.Tag.EndsIn"}, 44, ui::kMuted, true);
    ui::Label(endsIn, "Count", {0, 84, 600, 120}, "7", 110, ui::kGold, true);
    brain->timerEndPopup = &endsIn;

    if (!options_.resultScreens) return;
    // The balance simulation leaves out the celebrations with the result screens.
    brain->confettiLayer = &brain->boardOverlay->Add("confetti", kFullScreen);
    Element& finish = Hidden(root.Add("finishPopup", kFullScreen));
    FinishPopup& results = Spawn<FinishPopup>(finish, data_.dataBase);
    Element& levelup = Hidden(root.Add("levelupPopup", kFullScreen));
    LevelupPopup& levelupScreen = Spawn<LevelupPopup>(levelup, data_.dataBase);
    Brain* b = brain;
    const PreGameMenu* menu = preGameMenu;
    results.game = [b, menu] { return OutcomeOf(*b, *menu); };
    results.claimButtonPressed = [b] { b->OneOfTheClaimedButsClicked(); };
    results.levelupPopup = &levelup;
    // Over the result screen and the popups that follow it.
    results.reviewAfterWin = &BuildReviewPrompt(*this, root, true).element();
    levelupScreen.eventGame = brain->EventGame();
    levelupScreen.claimButtonPressed = [b] { b->OneOfTheClaimedButsClicked(); };
    brain->finishPopup = &results;
    brain->levelupPopup = &levelupScreen;

    // The next-location popup, after a game that unlocks a location: from the result screen's
    // claim or from the level-up popup's.
    Element& next = Hidden(root.Add("nextLocationPopup", kFullScreen));
    LocationSelector& locator = Spawn<LocationSelector>(next, data_.dataBase, false);
    PreGameMenu* setup = preGameMenu;
    locator.closed = [b] { b->OneOfTheClaimedButsClicked(); };
    locator.goToMap = [setup] { setup->GoToMapScreen(); };
    const auto force = [&locator](int location) { locator.ForceNextLocator(location); };
    results.newLocationUnlockedPopup = &next;
    results.forceNextLocator = force;
    levelupScreen.newLocationUnlockedPopup = &next;
    levelupScreen.forceNextLocator = force;
    brain->nextLocationPopup = &next;
}

}  // namespace dab

/*
 * Lays out the leaderboard panel and the weekly prize popup and binds their elements to the
 * ScoreManager and RankingPrize spawned on them. Presses and scrolls come back through callbacks
 * that hold the board or the prize by reference and call its methods. The all-time window has a
 * scrolling list whose rows are made through a stored function; the daily window has two fixed
 * lists with their rows made up front. As built, the daily window shows its around-you list, while
 * the all-time window, the top list and the notices are hidden.
 */
#include "online/LeaderboardScreen.h"

#include "platform/Localization.h"
#include "platform/Scene.h"
#include "platform/ScrollView.h"
#include "settings/SoundManager.h"
#include "shell/Ui.h"

namespace dab {
namespace {

constexpr float kWidth = 520;
constexpr float kListWidth = 480;
// Shared by both windows and both notices, so a notice covers the whole window area while the
// window tabs, which end at y 140, stay free.
constexpr Rect kWindowRect{0, 150, kWidth, 690};
constexpr float kDailyRowPitch = 56;
constexpr Color kNotice{30, 18, 66, 245};

// Wraps onClick so that the click sound plays first; the caller keeps the address of the returned
// tab on the board.
Element& Tab(Element& parent, std::string name, Rect rect, const char* key, std::function<void()> onClick) {
    Element& tab = ui::Button(
        parent, std::move(name), rect, TextKey{key}, ui::kPlate,
        [onClick = std::move(onClick)] {
            SoundManager::Instance().SoundButtonClick();
            onClick();
        },
        28);
    return tab;
}

// The row template: a background with its rank, name and value.
ScoreManager::Row MakeRow(Element& holder, int index, float pitch) {
    // Rows stack by index and leave 6 units of the pitch as a gap: with a pitch of 56, row 3
    // starts at y 168 and is 50 high. The labels start empty and reach the caller through the
    // returned Row, to be filled later.
    Element& bg = ui::Panel(holder, std::to_string(index), {0, index * pitch, kListWidth, pitch - 6},
                            Color{255, 255, 255, 24}, 14);
    Element& rank = ui::Label(bg, "rank", {8, 0, 84, pitch - 6}, "", 26, ui::kWhite, true);
    Element& name = ui::Label(bg, "name", {100, 0, 250, pitch - 6}, "", 26, ui::kWhite, false, Align::Left);
    Element& value = ui::Label(bg, "value", {356, 0, 110, pitch - 6}, "", 26, ui::kWhite, true, Align::Right);
    return {&bg, &rank, &name, &value};
}

Element& NoticePanel(Element& panel, std::string name, const char* key) {
    Element& notice = ui::Hidden(ui::Panel(panel, std::move(name), kWindowRect, kNotice, 30));
    // Without this, presses on the notice could reach the list it covers.
    notice.blocksClicks = true;
    ui::Label(notice, "text", {40, 180, kWidth - 80, 160}, TextKey{key}, 32, ui::kWhite);
    return notice;
}

void BuildAllTime(Scene& scene, ScoreManager& board, Element& window) {
    Element& viewport = window.Add("grid", {20, 0, kListWidth, 600});
    // The holder is as high as all kRows rows together although none is made here, so the scroll
    // range is complete from the start. This height and the pitch below both take board.rowHeight
    // as it is now; a later change would not reach them.
    Element& holder = viewport.Add("holder", {0, 0, kListWidth, ScoreManager::kRows * board.rowHeight});
    board.holder = &holder;
    board.grid = &scene.Spawn<ScrollView>(viewport, holder);
    board.grid->horizontal = false;
    board.grid->vertical = true;
    board.grid->wheelStep = 3 * board.rowHeight;
    board.grid->keyStep = 10 * board.rowHeight;
    board.grid->onValueChanged = [&board](Vec2) { board.ScrollRectPos(); };
    const float pitch = board.rowHeight;
    // The pitch is captured by value because the stored function outlives this call; a reference
    // to the local would dangle by the time a row is made.
    board.field = [pitch](Element& list, int index) { return MakeRow(list, index, pitch); };
    ui::Button(
        window, "nextPageBut", {140, 618, 240, 64}, TextKey{"UI.Leaderboard.NextPage"}, ui::kPink,
        [&board] {
            SoundManager::Instance().SoundButtonClick();
            board.LoadNextPage();
        },
        28);
}

// Binds two things in one call: the list is returned and the holder is written through the
// reference. All kDailyRows rows are made at once and hidden, and the list is exactly as high as
// they are, so it needs no scroll view.
Element& DailyList(Element& window, std::string name, Element*& holder) {
    Element& list =
        window.Add(std::move(name), {20, 80, kListWidth, ScoreManager::kDailyRows * kDailyRowPitch});
    holder = &list.Add("holder", {0, 0, kListWidth, ScoreManager::kDailyRows * kDailyRowPitch});
    for (int i = 0; i < ScoreManager::kDailyRows; ++i) ui::Hidden(*MakeRow(*holder, i, kDailyRowPitch).bg);
    return list;
}

void BuildDaily(ScoreManager& board, Element& window) {
    board.tabDailyTop = &Tab(window, "tabDailyTop", {20, 0, 230, 60}, "UI.Leaderboard.Top",
                             [&board] { board.SwapDailyList(1); });
    board.tabDailyYou = &Tab(window, "tabDailyYou", {270, 0, 230, 60}, "UI.Leaderboard.AroundYou",
                             [&board] { board.SwapDailyList(2); });
    board.ListDailyTop = &ui::Hidden(DailyList(window, "ListDailyTop", board.holderDailyTop));
    board.ListDailyYou = &DailyList(window, "ListDailyYou", board.holderDailyYou);
}

}  // namespace

ScoreManager& BuildLeaderboardScreen(Scene& scene, Element& panel, std::function<void()> openLoginPopup) {
    // The size is set before the children are built because the login reward's element takes its
    // height, 836, back from panel.rect.h.
    panel.rect = {1370, 146, kWidth, 836};  // between the top bar and the bottom bar
    panel.fill = ui::kPanel;
    panel.cornerRadius = 36;
    panel.outline = ui::kPanelLine;
    panel.outlineWidth = 3;
    ScoreManager& board = scene.Spawn<ScoreManager>(panel);
    board.openLoginPopup = std::move(openLoginPopup);
    ui::Label(panel, "title", {0, 14, kWidth, 56}, TextKey{"UI.Leaderboard.Title"}, 40, ui::kGold, true);
    board.tabAllTime = &Tab(panel, "tabAllTime", {20, 80, 230, 60}, "UI.Leaderboard.AllTime",
                            [&board] { board.SwapLeaderboardWindow(1); });
    board.tabDaily = &Tab(panel, "tabDaily", {270, 80, 230, 60}, "UI.Leaderboard.Daily",
                          [&board] { board.SwapLeaderboardWindow(2); });

    Element& totals = ui::Hidden(panel.Add("leaderboardTotals", kWindowRect));
    board.leaderboardTotals = &totals;
    BuildAllTime(scene, board, totals);
    Element& daily = panel.Add("leaderboardDaily", kWindowRect);
    board.leaderboardDaily = &daily;
    BuildDaily(board, daily);

    Element& offline = NoticePanel(panel, "noInternetPop", "UI.Leaderboard.NoInternet");
    ui::Button(
        offline, "retry", {140, 400, 240, 80}, TextKey{"UI.Leaderboard.Retry"}, ui::kGreen,
        [&board] {
            SoundManager::Instance().SoundButtonClick();
            board.RetryInternet();
        },
        32);
    board.noInternetPop = &offline;
    Element& login = NoticePanel(panel, "loginToPlayFabPop", "UI.Leaderboard.LogInToSee");
    ui::Button(
        login, "loginBut", {110, 400, 300, 90}, TextKey{"UI.Leaderboard.LogIn"}, ui::kGreen,
        [&board] {
            SoundManager::Instance().SoundButtonClick();
            // Calling an empty std::function throws, hence the test; with no popup set, the press
            // still goes on to AutheticateToSocials.
            if (board.openLoginPopup) board.openLoginPopup();
            board.AutheticateToSocials();
        },
        36);
    board.loginToPlayFabPop = &login;
    board.buttonLoginEmail = &ui::Hidden(ui::Button(
        panel, "buttonLoginEmail", {60, 778, 400, 64}, TextKey{"UI.Leaderboard.LogInEmail"}, ui::kGreen,
        [&board] {
            SoundManager::Instance().SoundButtonClick();
            if (board.openLoginPopup) board.openLoginPopup();
        },
        28));
    // The login reward's popup is built by the rewards screens on this element.
    board.loginRewardPopup = &ui::Hidden(panel.Add("loginRewardPopup", {0, 0, kWidth, panel.rect.h}));
    return board;
}

// Spawns the RankingPrize on the hidden overlay and binds the rank, coin and gem elements to it,
// with the texts empty and the icons hidden. Only the prize table is filled here, once.
RankingPrize& BuildRankingPrize(Scene& scene, Element& parent) {
    Element& overlay = ui::Hidden(parent.Add("dailyPrizePopup", kFullScreen));
    RankingPrize& prize = scene.Spawn<RankingPrize>(overlay);
    Element& window = ui::ModalPopup(overlay, {560, 140, 800, 800}, {.edge = ui::kGold});
    ui::PopupTitle(window, TextKey{"UI.Prize.Title"}, 30, 70, 54);
    ui::PopupText(window, TextKey{"UI.Prize.Text"}, {60, 100, 680, 80}, 28);
    prize.rankText = &ui::Label(window, "rankText", {0, 180, 800, 100}, "", 84, ui::kWhite, true);
    prize.coinIcon = &ui::Hidden(ui::Icon(window, "coinIcon", {170, 296, 60, 60}, "emoji:🪙"));
    prize.coinText =
        &ui::Label(window, "coinText", {240, 290, 200, 72}, "", 44, ui::kGold, true, Align::Left);
    prize.gemIcon = &ui::Hidden(ui::Icon(window, "gemIcon", {470, 296, 60, 60}, "emoji:💎"));
    prize.gemText = &ui::Label(window, "gemText", {540, 290, 160, 72}, "", 44, ui::kGold, true, Align::Left);

    // The table of the week's prizes.
    Element& table = ui::Panel(window, "table", {120, 390, 560, 260}, ui::kPlate, 24);
    ui::Label(table, "rank", {20, 8, 160, 44}, TextKey{"UI.Prize.Place"}, 26, ui::kMuted, true);
    ui::Label(table, "coins", {190, 8, 180, 44}, TextKey{"UI.Prize.Coins"}, 26, ui::kMuted, true);
    ui::Label(table, "gems", {380, 8, 160, 44}, TextKey{"UI.Prize.Gems"}, 26, ui::kMuted, true);
    int line = 0;
    // Four places stand for the whole prize list, and their texts and amounts come from PrizeFor,
    // so a change there shows here too. The rows start at y 56, 104, 152 and 200, and the last
    // ends at 248 in a table 260 high; a fifth would not fit.
    for (int nr : {1, 2, 3, 10}) {
        const WeeklyPrize p = PrizeFor(nr);
        Element& row = table.Add(std::to_string(nr), {0, 56 + line++ * 48.0f, 560, 48});
        ui::Label(row, "rank", {20, 0, 160, 48}, p.rankText, 28, ui::kWhite, true);
        ui::Label(row, "coins", {190, 0, 180, 48}, std::to_string(p.coins), 28, ui::kWhite);
        ui::Label(row, "gems", {380, 0, 160, 48}, std::to_string(p.gems), 28, ui::kWhite);
    }
    prize.claimBut = &ui::Button(
        window, "claimBut", {250, 680, 300, 96}, TextKey{"UI.Tag.Claim"}, ui::kGreen,
        [&prize] { prize.ClaimReward(); }, 44);
    return prize;
}

}  // namespace dab

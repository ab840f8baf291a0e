// The leaderboards of the game setup screen against a real server: the all-time list around the
// player and its paging to the list's end, the daily lists, the notices, and the weekly prize
// paid once even when the server loses the claim.
#include "OnlineFixture.h"
#include "ScreenPixels.h"
#include "bingo/BingoScene.h"
#include "online/Account.h"
#include "online/RankingPrize.h"
#include "online/ScoreManager.h"
#include "platform/ScrollView.h"
#include "shell/Ui.h"

namespace dab::test {
namespace {

constexpr const char* kBoard = "preGameMenu/leaderboard/";

class LeaderboardTest : public OnlineTest {
  protected:
    void SetUp() override {
        OnlineTest::SetUp();
        if (IsSkipped()) return;
        server_->SetTime(kWednesdayNoon);
        http_ = std::make_unique<Client>(server_->Port());
    }
    void TearDown() override {
        http_.reset();
        OnlineTest::TearDown();
    }

    // A device account with a display name and the given statistics.
    void SeedPlayer(const std::string& name, int allTime, int daily) {
        Reply login = http_->Post("/Client/LoginWithCustomID",
                                  {{"CustomId", RandomDeviceId()}, {"CreateAccount", true}});
        ASSERT_EQ(login.status, 200) << login.text;
        const std::string ticket = login.Data().at("SessionTicket");
        ASSERT_EQ(http_->Post("/Client/UpdateUserTitleDisplayName", {{"DisplayName", name}}, ticket).status,
                  200);
        json stats = json::array();
        if (allTime > 0) stats.push_back({{"StatisticName", kAllTimeStatistic}, {"Value", allTime}});
        for (; daily > 0; daily -= 4)
            stats.push_back({{"StatisticName", kDailyStatistic}, {"Value", std::min(daily, 4)}});
        for (const json& stat : stats)
            ASSERT_EQ(
                http_->Post("/Client/UpdatePlayerStatistics", {{"Statistics", json::array({stat})}}, ticket)
                    .status,
                200);
    }

    // From the map to the setup screen, whose leaderboards show once the player has a bingo.
    ScoreManager& OpenSetup(OnlineGame& game) {
        game.Run("scene 2");
        game.Run("scene 3");
        game.RunFor(0.2);
        auto* scene = dynamic_cast<BingoScene*>(game.Loop().Current());
        EXPECT_NE(scene, nullptr);
        return *scene->scoreManager;
    }

    // The best of today's "Daily Bingos", as another player reads it.
    int TodaysBest() {
        if (observer_.empty()) {
            Reply login = http_->Post("/Client/LoginWithCustomID",
                                      {{"CustomId", RandomDeviceId()}, {"CreateAccount", true}});
            observer_ = login.Data().at("SessionTicket");
        }
        Reply top = http_->Post(
            "/Client/GetLeaderboard",
            {{"StatisticName", kDailyStatistic}, {"StartPosition", 0}, {"MaxResultsCount", 1}}, observer_);
        const json& rows = top.Data().at("Leaderboard");
        return rows.empty() ? 0 : rows.at(0).at("StatValue").get<int>();
    }

    static bool RowShows(OnlineGame& game, int row, const std::string& name) {
        const std::string path = std::string(kBoard) + "leaderboardTotals/grid/holder/" + std::to_string(row);
        Element* e = game.Find(path + "/name");
        return game.Shown(path) && e && e->text == name;
    }

    static constexpr std::int64_t kWednesdayNoon = 1797422400;  // 2026-12-16 12:00 UTC
    std::unique_ptr<Client> http_;
    std::string observer_;
};

TEST_P(LeaderboardTest, TheAllTimeListOpensAroundThePlayerAndPagesToItsEnd) {
    // 130 others with the even totals 2 to 260; the player's 151 comes after the 55 above it.
    for (int i = 1; i <= 130; ++i) SeedPlayer(Numbered("Rival", i), 2 * i, 0);
    TempDir dir("alltime");
    auto game = NewGame(dir);
    Store().SetInt("TotalBingos", 151);
    Store().SetString("Username", "MeMyself");
    OpenMenu(*game, BuildType::Windows);  // the device login
    ASSERT_TRUE(game->RunUntil([&] { return LoggedIn(); }));
    ScoreManager& board = OpenSetup(*game);
    // The daily window first, then the all-time tab.
    ASSERT_TRUE(game->RunUntil([&] {
        return board.dailyYouHasBeenCreated && game->Shown(std::string(kBoard) + "leaderboardDaily");
    }));
    ASSERT_EQ(game->Run(std::string("tap ") + kBoard + "tabAllTime"), R"({"ok":true})");
    ASSERT_TRUE(game->RunUntil([&] { return RowShows(*game, 55, "MeMyself"); }));
    EXPECT_EQ(board.lowestLoaded, 45);
    EXPECT_EQ(board.highestLoaded, 65);
    EXPECT_EQ(board.pozitieCurentaPlayer, 55);
    EXPECT_EQ(game->Find(std::string(kBoard) + "leaderboardTotals/grid/holder/55/rank")->text, "56");
    EXPECT_EQ(game->Find(std::string(kBoard) + "leaderboardTotals/grid/holder/54/value")->text, "152");
    EXPECT_NE(board.Rows()[55].bg->fill, board.Rows()[54].bg->fill);  // the player's row stands out
    EXPECT_FALSE(game->Shown(std::string(kBoard) + "leaderboardTotals/grid/holder/44"));
    // The view starts at the player's row.
    EXPECT_LE(-board.grid->ContentPosition().y, 55 * board.rowHeight);
    EXPECT_GT(-board.grid->ContentPosition().y, 54 * board.rowHeight);
    {
        // On screen: the player's row in gold, the row below in white, inside the panel.
        const ScreenPixels screen(game->Loop().Current()->Root());
        ASSERT_TRUE(screen.Drawn());
        EXPECT_TRUE(ScreenPixels::Near(screen.At(*board.Rows()[55].bg, 30, 8), ui::kGold));
        EXPECT_TRUE(ScreenPixels::Near(screen.At(*board.Rows()[56].bg, 30, 8), ui::kWhite));
        const Element& panel = *game->Find("preGameMenu/leaderboard");
        EXPECT_GE(board.Rows()[55].bg->AbsolutePosition().y, panel.AbsolutePosition().y);
        EXPECT_LE(board.Rows()[55].bg->AbsolutePosition().y, panel.AbsolutePosition().y + panel.rect.h);
    }

    // Paging waits 3 s; then scrolling up to the first loaded row loads the page above it.
    game->RunFor(ScoreManager::kPagingDelay);
    board.grid->SetContentPosition({0, -44 * board.rowHeight});
    ASSERT_TRUE(game->RunUntil([&] { return RowShows(*game, 40, "Rival90"); }));
    EXPECT_EQ(board.lowestLoaded, 40);

    // The next-page button walks to the end of the 131 rows and stops there.
    for (int press = 0; press < 60; ++press) {
        board.LoadNextPage();
        ASSERT_TRUE(game->RunUntil([&] { return !board.loadingNewPage; }));
    }
    EXPECT_TRUE(RowShows(*game, 130, "Rival1"));
    EXPECT_FALSE(game->Shown(std::string(kBoard) + "leaderboardTotals/grid/holder/131"));
    EXPECT_EQ(board.maxPages, 7);
    EXPECT_LE(board.currentPageCrescatoare, ScoreManager::kMaxPages);
}

TEST_P(LeaderboardTest, TheDailyListsShowTheTopTenAndThePlayersNeighbours) {
    // Today's bingos 1, 2 and 4 to 15, named by their value; the player's 3 comes 13th.
    for (int v = 1; v <= 15; ++v)
        if (v != 3) SeedPlayer(Numbered("Day", v), v, v);
    TempDir dir("daily");
    auto game = NewGame(dir);
    Store().SetString("Username", "MeMyself");
    OpenMenu(*game, BuildType::Windows);
    ASSERT_TRUE(game->RunUntil([&] { return LoggedIn(); }));
    game->Run("scene 2");
    GameConstan::AddTotalBingos(3);
    ScoreManager& board = OpenSetup(*game);
    const std::string you = std::string(kBoard) + "leaderboardDaily/ListDailyYou/holder/";
    ASSERT_TRUE(game->RunUntil([&] { return game->Shown(you + "0"); }));
    bool found = false;
    for (int i = 0; i < ScoreManager::kDailyRows; ++i) {
        if (game->Find(you + std::to_string(i) + "/name")->text != "MeMyself") continue;
        found = true;
        EXPECT_EQ(game->Find(you + std::to_string(i) + "/rank")->text, "13");
        EXPECT_EQ(game->Find(you + std::to_string(i) + "/value")->text, "3");
    }
    EXPECT_TRUE(found);

    ASSERT_EQ(game->Run(std::string("tap ") + kBoard + "leaderboardDaily/tabDailyTop"), R"({"ok":true})");
    const std::string top = std::string(kBoard) + "leaderboardDaily/ListDailyTop/holder/";
    ASSERT_TRUE(game->RunUntil([&] { return game->Shown(top + "9"); }));
    for (int i = 0; i < ScoreManager::kDailyRows; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(game->Find(top + std::to_string(i) + "/rank")->text, std::to_string(i + 1));
        EXPECT_EQ(game->Find(top + std::to_string(i) + "/name")->text, Numbered("Day", 15 - i));
    }
    EXPECT_TRUE(board.dailyTopHasBeenCreated);
}

TEST_P(LeaderboardTest, ThePlayerLoggedOutIsAskedToLogInAndWithoutTheServerToRetry) {
    TempDir dir("notices");
    auto game = NewGame(dir);
    OpenMenu(*game);  // the Mac build: no device login
    OpenSetup(*game);
    EXPECT_TRUE(game->RunUntil([&] { return game->Shown(std::string(kBoard) + "loginToPlayFabPop"); }));
    EXPECT_FALSE(game->Shown(std::string(kBoard) + "noInternetPop"));
    // Its button opens the login popup of this screen.
    ASSERT_EQ(game->Run(std::string("tap ") + kBoard + "loginToPlayFabPop/loginBut"), R"({"ok":true})");
    const std::string form = "loginPopup/loginPlayfab/loginForm/window/";
    EXPECT_TRUE(game->RunUntil([&] { return game->Shown(form + "emailField"); }));
    // A login there moves on to the map, whose load asks for the cloud record.
    ASSERT_EQ(
        http_->Post("/Client/RegisterPlayFabUser", {{"Email", "popup@example.com"}, {"Password", kPassword}})
            .status,
        200);
    game->Run("type " + form + "emailField popup@example.com");
    game->Run("type " + form + "passwordField " + kPassword);
    ASSERT_EQ(game->Run("tap " + form + "loginBut"), R"({"ok":true})");
    EXPECT_TRUE(game->RunUntil([&] { return game->Loop().Current()->Number() == 2; }));
    EXPECT_TRUE(LoggedIn());
    EXPECT_EQ(Store().GetString(kUserEmailKey), "popup@example.com");

    // A new start with the server gone (a running game keeps the last answer for a few seconds).
    server_->Kill();
    game->Restart();
    OpenSetup(*game);
    EXPECT_TRUE(game->RunUntil([&] { return game->Shown(std::string(kBoard) + "noInternetPop"); }));
    EXPECT_EQ(game->Run(std::string("tap ") + kBoard + "noInternetPop/retry"), R"({"ok":true})");
}

TEST_P(LeaderboardTest, TheWeeklyPrizeIsPaidOnceWhenTheServerLosesTheClaim) {
    TempDir dir("weekly");
    auto game = NewGame(dir);
    RegisterThroughForm(*game, "winner@example.com");
    GameConstan::AddTotalBingos(4);  // the week's best: the only one who played
    ASSERT_TRUE(game->RunUntil([&] { return TodaysBest() == 4; }));
    server_->SetTime(kWednesdayNoon + 5 * 86400);  // Monday: last week's winners are marked

    const auto openSetupWithPrize = [&](bool expectPrize) {
        game->Restart(server_->Port());
        OpenMenu(*game);
        EXPECT_TRUE(game->RunUntil([&] { return LoggedIn(); }));
        ScoreManager& board = OpenSetup(*game);
        // Each check draws its one-in-three chance; the screen's own check ran at its start.
        int frames = 0;
        const auto shown = [&] {
            if (++frames % 20 == 0) board.GetLeaderboardAroundPlayerDailyPrizes();
            return game->Shown("dailyPrizePopup");
        };
        if (expectPrize) {
            EXPECT_TRUE(game->RunUntil(shown));
            return;
        }
        EXPECT_TRUE(game->RunUntil([&] { return !Store().HasKey(kWeeklyPrizePaidKey); }));
        for (int i = 0; i < 400; ++i) {
            EXPECT_FALSE(shown());
            game->Loop().Frame(FrameLoop::kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    openSetupWithPrize(true);
    EXPECT_EQ(game->Find("dailyPrizePopup/window/rankText")->text, "1ST");
    const int coins = GameConstan::GetCoin();
    const int gems = GameConstan::GetGem();

    // The server dies as the player claims: the prize is paid, the clear never arrives.
    server_->Kill();
    ASSERT_EQ(game->Run("tap dailyPrizePopup/window/claimBut"), R"({"ok":true})");
    EXPECT_NE(game->Run("tap dailyPrizePopup/window/claimBut"), R"({"ok":true})");  // a second press
    EXPECT_EQ(GameConstan::GetCoin(), coins + 50000);
    EXPECT_EQ(GameConstan::GetGem(), gems + 100);
    game->RunFor(1);
    EXPECT_FALSE(game->Shown("dailyPrizePopup"));
    EXPECT_TRUE(Store().HasKey(kWeeklyPrizePaidKey));

    // Back with the marker still set: the game clears it and pays nothing again.
    RestartServer();
    openSetupWithPrize(false);
    EXPECT_EQ(GameConstan::GetCoin(), coins + 50000);
    EXPECT_EQ(GameConstan::GetGem(), gems + 100);
    Client http(server_->Port());
    Reply fresh = http.Post("/Client/LoginWithEmailAddress",
                            {{"TitleId", "TEST"}, {"Email", "winner@example.com"}, {"Password", kPassword}});
    ASSERT_EQ(fresh.status, 200) << fresh.text;
    Reply weekly = http.Post("/Client/GetLeaderboardAroundPlayer",
                             {{"StatisticName", kWeeklyStatistic}, {"MaxResultsCount", 1}},
                             fresh.Data().at("SessionTicket"));
    ASSERT_EQ(weekly.status, 200) << weekly.text;
    EXPECT_EQ(weekly.Data().at("Leaderboard").at(0).at("StatValue"), 0);
}

TEST(WeeklyPrizeRank, MarkersMapToTheirPrizes) {
    const std::pair<int, int> cases[] = {{100, 1}, {200, 1},  {90, 2}, {180, 2}, {80, 3}, {160, 3},
                                         {70, 10}, {210, 10}, {75, 0}, {69, 0},  {0, 0},  {-1, 0}};
    for (const auto& [value, prize] : cases)
        EXPECT_EQ(ScoreManager::CheckWeeklyLeaderboardRank(value), prize) << value;
    EXPECT_EQ(PrizeFor(1).coins, 50000);
    EXPECT_EQ(PrizeFor(10).gems, 40);
    EXPECT_STREQ(PrizeFor(4).rankText, "Error");
}

INSTANTIATE_TEST_SUITE_P(Storage, LeaderboardTest, ::testing::ValuesIn(kStorageKinds), StorageName);

}  // namespace
}  // namespace dab::test

// The growth allowance of the counted statistics: a token bucket per account, refilled at the
// rate real play earns. Inflating updates gain no more than the bucket holds, and fresh
// accounts cannot outrun an honest player for the weekly prizes.
#include "TestServer.h"

namespace dab::test {
namespace {

class StatisticsLimitsTest : public ServerTest {
  protected:
    void SetUp() override {
        ServerTest::SetUp();
        if (server_) StartAt(kWednesdayNoon);
    }

    void StartAt(std::int64_t time) {
        StartServer(kWeekLongSessions);
        server_->SetTime(time);
        now_ = time;
    }

    void Advance(std::int64_t seconds) { server_->SetTime(now_ += seconds); }

    void Send(const Player& p, const std::string& statistic, int value) {
        Reply r = Call("/Client/UpdatePlayerStatistics",
                       {{"Statistics", {{{"StatisticName", statistic}, {"Value", value}}}}}, p);
        ASSERT_EQ(r.status, 200) << r.text;
    }

    int Stored(const Player& p, const std::string& statistic) {
        Reply r = Call("/Client/GetLeaderboardAroundPlayer",
                       {{"StatisticName", statistic}, {"MaxResultsCount", 1}}, p);
        return r.Data().at("Leaderboard").at(0).at("StatValue");
    }

    std::int64_t now_ = 0;
};

TEST_P(StatisticsLimitsTest, AllTimeGrowsNoFasterThanPlayEarns) {
    Player cheat = NewDevicePlayer("Cheat");
    Send(cheat, "All Time Bingos", 100000);
    EXPECT_EQ(Stored(cheat, "All Time Bingos"), 1000) << "a new account starts from zero with the burst";
    for (int i = 1; i <= 50; ++i) Send(cheat, "All Time Bingos", 100000 + 1000 * i);
    EXPECT_EQ(Stored(cheat, "All Time Bingos"), 1000) << "an empty bucket gives nothing";
    Advance(10 * 60);  // ten minutes: ten games of four bingos
    Send(cheat, "All Time Bingos", 999999);
    EXPECT_EQ(Stored(cheat, "All Time Bingos"), 1040);
    Advance(7 * 86400);  // a week away fills the bucket, no more
    Send(cheat, "All Time Bingos", 999999);
    EXPECT_EQ(Stored(cheat, "All Time Bingos"), 2040);

    // An honest player's total that came in cut catches up with later totals.
    Player honest = NewDevicePlayer("Honest");
    Send(honest, "All Time Bingos", 1200);  // played offline before the account existed
    Advance(60);
    Send(honest, "All Time Bingos", 1204);
    EXPECT_EQ(Stored(honest, "All Time Bingos"), 1004);
    Advance(3600);
    Send(honest, "All Time Bingos", 1210);
    EXPECT_EQ(Stored(honest, "All Time Bingos"), 1210);
    Send(honest, "All Time Bingos", 5);  // a lower total still replaces it
    EXPECT_EQ(Stored(honest, "All Time Bingos"), 5);
}

TEST_P(StatisticsLimitsTest, FreshAccountsCannotTakeTheWeeklyPrizesFromAnHonestPlayer) {
    Player honest = NewDevicePlayer("Honest");
    std::vector<Player> farm;
    for (int i = 0; i < 10; ++i) farm.push_back(NewDevicePlayer(Numbered("Farm", i)));
    // Forty games of a minute each, four bingos a game.
    for (int game = 0; game < 40; ++game) {
        Advance(60);
        Send(honest, "Daily Bingos", 4);
    }
    // Ten accounts made on Sunday evening, each sending a hundred four-bingo games at once.
    StartAt(UtcTime(2030, 3, 10, 22));
    for (int i = 0; i < 10; ++i) {
        Player fresh = NewDevicePlayer(Numbered("Fresh", i));
        for (int game = 0; game < 100; ++game) Send(fresh, "Daily Bingos", 4);
        EXPECT_EQ(Stored(fresh, "Daily Bingos"), 16) << "the burst of a new account";
        for (int game = 0; game < 100; ++game) Send(farm[i], "Daily Bingos", 4);
    }
    server_->SetTime(UtcTime(2030, 3, 11, 0, 0, 5));
    Reply marker = Call("/Client/GetLeaderboardAroundPlayer",
                        {{"StatisticName", "Weekly Bingo"}, {"MaxResultsCount", 1}}, honest);
    EXPECT_EQ(marker.Data().at("Leaderboard").at(0).at("StatValue"), 100) << marker.text;
}

INSTANTIATE_TEST_SUITE_P(Storage, StatisticsLimitsTest, ::testing::ValuesIn(kRankedStorageKinds),
                         StorageName);

}  // namespace
}  // namespace dab::test

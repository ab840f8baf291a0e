// Statistics and leaderboards: how each statistic takes values, daily and weekly resets with
// the prize markers, ranking ties, around-player windows, and refused values.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "TestServer.h"

namespace dab::test {
namespace {

// One line of a leaderboard, with positions counted from 0. The defaulted comparison covers all
// four fields, so comparing lists checks order, name, value and account at once.
struct Row {
    int position;
    std::string name;
    int value;
    std::string id;
    bool operator==(const Row&) const = default;
};

// GoogleTest uses this to print rows when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Row& r) {
    return out << "{" << r.position << " " << r.name << " " << r.value << " " << r.id << "}";
}

class StatisticsTest : public ServerTest {
  protected:
    void SetUp() override {
        ServerTest::SetUp();
        // A skip in the base SetUp returns only from that function, so server_ can still be null
        // here.
        if (server_) server_->SetTime(kWednesdayNoon);
    }

    // Takes any JSON value and leaves the reply unchecked, so tests can send wrong types and look
    // at the refusal.
    Reply Send(const Player& p, const std::string& statistic, json value) {
        return Call("/Client/UpdatePlayerStatistics",
                    {{"Statistics", {{{"StatisticName", statistic}, {"Value", value}}}}}, p);
    }

    // A failed ASSERT returns from this helper only; the test is marked as failed but goes on.
    void SendOk(const Player& p, const std::string& statistic, int value) {
        Reply reply = Send(p, statistic, value);
        ASSERT_EQ(reply.status, 200) << statistic << " " << value << ": " << reply.text;
    }

    static std::vector<Row> RowsOf(const Reply& reply) {
        EXPECT_EQ(reply.status, 200) << reply.text;
        std::vector<Row> rows;
        // An error reply has no leaderboard to read, so the failure is recorded and the list stays
        // empty.
        if (reply.status != 200) return rows;
        for (const json& e : reply.Data().at("Leaderboard"))
            rows.push_back({e.at("Position"), e.at("DisplayName"), e.at("StatValue"), e.at("PlayFabId")});
        return rows;
    }

    std::vector<Row> Top(const Player& p, const std::string& statistic, int start = 0, int count = 100) {
        return RowsOf(
            Call("/Client/GetLeaderboard",
                 {{"StatisticName", statistic}, {"StartPosition", start}, {"MaxResultsCount", count}}, p));
    }

    std::vector<Row> Around(const Player& p, const std::string& statistic, int count) {
        return RowsOf(Call("/Client/GetLeaderboardAroundPlayer",
                           {{"StatisticName", statistic}, {"MaxResultsCount", count}}, p));
    }

    // The player's own "Weekly Bingo" row, as the client reads it; -1 when it is missing.
    int Marker(const Player& p) {
        // A window of one row should hold just the reader. The id check makes sure that another
        // player's marker is not taken for theirs.
        std::vector<Row> rows = Around(p, "Weekly Bingo", 1);
        return rows.size() == 1 && rows[0].id == p.id ? rows[0].value : -1;
    }

    static std::vector<int> Positions(const std::vector<Row>& rows) {
        std::vector<int> positions;
        for (const Row& r : rows) positions.push_back(r.position);
        return positions;
    }
};

TEST_P(StatisticsTest, AllTimeKeepsTheLastValueAndListsNoEmailAddresses) {
    // This player signed up with an address, so the search for '@' in the whole reply has
    // something to find if a board ever lists it.
    Player zed = NewEmailPlayer("zed@example.com");
    ASSERT_EQ(Call("/Client/UpdateUserTitleDisplayName", {{"DisplayName", "Zed"}}, zed).status, 200);
    Player amy = NewDevicePlayer("Amy");
    SendOk(zed, "All Time Bingos", 10);
    SendOk(zed, "All Time Bingos", 7);  // the client's total; a lower one still replaces it
    SendOk(amy, "All Time Bingos", 9);

    Reply reply =
        Call("/Client/GetLeaderboard",
             {{"StatisticName", "All Time Bingos"}, {"StartPosition", 0}, {"MaxResultsCount", 10}}, amy);
    EXPECT_EQ(RowsOf(reply), (std::vector<Row>{{0, "Amy", 9, amy.id}, {1, "Zed", 7, zed.id}}));
    EXPECT_EQ(reply.text.find('@'), std::string::npos) << reply.text;
    // Starting at 1 leaves Amy out, yet Zed keeps position 1: positions count from the top of the
    // board, not of the page.
    EXPECT_EQ(Top(amy, "All Time Bingos", 1, 10), (std::vector<Row>{{1, "Zed", 7, zed.id}}));
}

TEST_P(StatisticsTest, DailyBingosSumTheDaysIncrementsAndStartAfreshAtMidnightUtc) {
    Player ann = NewDevicePlayer("Ann");
    Player bob = NewDevicePlayer("Bob");
    // The increments add up to 1 + 1 + 0 + 1 = 3, which puts Ann ahead of Bob's 2; an increment of
    // 0 is accepted.
    for (int increment : {1, 1, 0, 1}) SendOk(ann, "Daily Bingos", increment);
    SendOk(bob, "Daily Bingos", 2);
    server_->SetTime(UtcTime(2030, 3, 6, 23, 59, 59));
    EXPECT_EQ(Top(ann, "Daily Bingos"), (std::vector<Row>{{0, "Ann", 3, ann.id}, {1, "Bob", 2, bob.id}}));

    server_->SetTime(UtcTime(2030, 3, 7, 0, 0, 1));
    // Yesterday's players are gone from the board, not listed with 0.
    EXPECT_TRUE(Top(ann, "Daily Bingos").empty());
    SendOk(bob, "Daily Bingos", 1);
    EXPECT_EQ(Top(ann, "Daily Bingos"), (std::vector<Row>{{0, "Bob", 1, bob.id}}));
}

TEST_P(StatisticsTest, WeeklyResetWritesPrizeMarkersForTheTopTenOnce) {
    // The test moves the clock from Wednesday to Monday, further than an ordinary session lasts.
    // StartServer makes a new process, so the clock has to be set again after it.
    StartServer(kWeekLongSessions);
    server_->SetTime(kWednesdayNoon);
    std::vector<Player> players;
    for (int i = 0; i < 11; ++i) players.push_back(NewDevicePlayer(Numbered("Player", i)));
    // Player i wins 12 - i bingos this week, over two days.
    for (int i = 0; i < 11; ++i)
        for (int b = 0; b < 12 - i; ++b) SendOk(players[i], "Daily Bingos", 1);
    server_->SetTime(UtcTime(2030, 3, 8, 12));
    SendOk(players[10], "Daily Bingos", 1);  // makes 2 for the last one, still last

    server_->SetTime(UtcTime(2030, 3, 10, 23, 59));
    // One minute before the week ends the winner still has no marker.
    EXPECT_EQ(Marker(players[0]), 0) << "no prize before Monday";

    server_->SetTime(UtcTime(2030, 3, 11, 0, 0, 5));
    // First, second and third get 100, 90 and 80, the fourth to the tenth 70 each, and the
    // eleventh player shows where the prizes stop.
    const int expected[] = {100, 90, 80, 70, 70, 70, 70, 70, 70, 70, 0};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(Marker(players[i]), expected[i]) << "rank " << i;
    EXPECT_TRUE(Top(players[0], "Daily Bingos").empty()) << "a new day";

    // The winner claims; neither a later request nor a restarted server writes the marker again.
    SendOk(players[0], "Weekly Bingo", 0);
    StartServer(kWeekLongSessions);
    // The restarted server must be put back into the same Monday, or it would not be looking at
    // the week already awarded.
    server_->SetTime(UtcTime(2030, 3, 11, 9));
    EXPECT_EQ(Marker(players[0]), 0);
    EXPECT_EQ(Marker(players[1]), 90);
}

TEST_P(StatisticsTest, ServersSharingOneDatabaseAwardAWeekOnce) {
    if (GetParam() == "sqlite") GTEST_SKIP() << "a SQLite file serves one process";
    StartServer(kWeekLongSessions);
    server_->SetTime(kWednesdayNoon);
    Player winner = NewDevicePlayer("Winner");
    SendOk(winner, "Daily Bingos", 3);
    // The second server runs before the week ends, so both live through the change of week and
    // each could award it.
    ServerProcess second(*db_, kWeekLongSessions);
    Client viaSecond(second.Port());
    std::int64_t monday = UtcTime(2030, 3, 11, 0, 1);
    server_->SetTime(monday);
    second.SetTime(monday);
    EXPECT_EQ(Marker(winner), 100);
    // The claim sets the marker to 0 before the second server is asked. If that server awarded the
    // week again, its answer would be 100 and not 0.
    SendOk(winner, "Weekly Bingo", 0);

    Reply own = viaSecond.Post("/Client/GetLeaderboardAroundPlayer",
                               {{"StatisticName", "Weekly Bingo"}, {"MaxResultsCount", 1}}, winner.ticket);
    ASSERT_EQ(own.status, 200) << own.text;
    EXPECT_EQ(own.Data().at("Leaderboard").at(0).at("StatValue"), 0)
        << "the second server awarded the week again";
}

TEST_P(StatisticsTest, TiesGoToWhoReachedTheValueFirst) {
    Player a = NewDevicePlayer("Aaa");
    Player b = NewDevicePlayer("Bbb");
    Player c = NewDevicePlayer("Ccc");
    SendOk(b, "All Time Bingos", 5);
    SendOk(a, "All Time Bingos", 5);
    SendOk(c, "All Time Bingos", 5);
    SendOk(b, "All Time Bingos", 5);  // sending the same value again keeps its place
    // Reads the board anew on each call, so the same lambda serves before and after the change.
    auto order = [&] {
        std::vector<std::string> names;
        for (const Row& r : Top(a, "All Time Bingos")) names.push_back(r.name);
        return names;
    };
    // All three have 5, so the order is that of arrival: b, a, c.
    EXPECT_EQ(order(), (std::vector<std::string>{"Bbb", "Aaa", "Ccc"}));
    SendOk(b, "All Time Bingos", 4);
    SendOk(b, "All Time Bingos", 5);  // reached 5 again, now last
    EXPECT_EQ(order(), (std::vector<std::string>{"Aaa", "Ccc", "Bbb"}));
}

// After a restart the boards come back from the database when first read, while writes go on.
TEST_P(StatisticsTest, BoardsReadFirstAfterARestartHoldEveryWriteBeforeAndDuringTheirLoad) {
    std::vector<Player> players;
    std::vector<std::pair<int, std::string>> expected;  // (value, name), in rank order below
    for (int i = 0; i < 12; ++i) {
        players.push_back(NewDevicePlayer(Numbered("Kept", i)));
        // (i * 7) % 5 runs through 0, 2, 4, 1, 3 and repeats, so twelve players share the totals
        // 10 to 14 and every total is tied.
        int total = 10 + (i * 7) % 5;  // ties, which go by arrival
        SendOk(players[i], "All Time Bingos", total);
        SendOk(players[i], "Daily Bingos", 1 + i % 4);
        expected.emplace_back(total, Numbered("Kept", i));
    }
    // The new process starts with no boards in memory. From here until the first read, writes
    // reach a board that is not loaded yet.
    StartServer();
    server_->SetTime(kWednesdayNoon);
    SendOk(players[5], "All Time Bingos", 20);  // a write before any read of its board

    // The total climbs on while other connections read the boards for the first time.
    constexpr int kClimb = 150;
    std::atomic<bool> climbing{true};
    // Each thread makes its own Client, so no connection is shared between threads.
    std::thread climber([&] {
        Client client(server_->Port());
        // Sends 21 up to 169, one step at a time, so a lost or reordered write would leave a wrong
        // final total.
        for (int total = 21; total < 20 + kClimb; ++total) {
            json body = {{"Statistics", {{{"StatisticName", "All Time Bingos"}, {"Value", total}}}}};
            // EXPECT lets the loop run on after a failure. Leaving early would skip the line that
            // clears climbing, and the readers would never stop.
            EXPECT_EQ(client.Post("/Client/UpdatePlayerStatistics", body, players[5].ticket).status, 200);
        }
        climbing = false;
    });
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
        readers.emplace_back([&, r] {
            Client client(server_->Port());
            // The body runs at least once, so every reader reads its board even if the climber has
            // already finished. Readers 0 and 2 take the all-time board, reader 1 the daily one.
            do {
                json body = {{"StatisticName", r % 2 ? "Daily Bingos" : "All Time Bingos"},
                             {"MaxResultsCount", 5}};
                EXPECT_EQ(client.Post("/Client/GetLeaderboardAroundPlayer", body, players[r].ticket).status,
                          200);
            } while (climbing);
        });
    // The climber is joined first, since the readers go on until it has cleared the flag.
    climber.join();
    for (std::thread& t : readers) t.join();

    // The last value sent, 20 + 150 - 1 = 169.
    expected[5].first = 20 + kClimb - 1;
    // The list was filled in the order of arrival, and a stable sort keeps that order among equal
    // totals, which is the board's own rule for ties.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::pair<int, std::string>> listed;
    for (const Row& r : Top(players[0], "All Time Bingos")) listed.emplace_back(r.value, r.name);
    EXPECT_EQ(listed, expected);
    std::vector<Row> daily = Top(players[0], "Daily Bingos");
    ASSERT_EQ(daily.size(), players.size());
    // Nobody climbed on the daily board, so it still runs from 4 down to 1, as 1 + i % 4 gave out.
    EXPECT_EQ(daily.front().value, 4);
    EXPECT_EQ(daily.back().value, 1);
}

TEST_P(StatisticsTest, AroundPlayerCentresThePlayerAndStaysInsideTheList) {
    std::vector<Player> players;
    for (int i = 0; i < 7; ++i) {
        players.push_back(NewDevicePlayer(Numbered("Rank", i)));
        SendOk(players[i], "All Time Bingos", 70 - 10 * i);
    }
    // A window of three around the first player would begin at -1, so it moves down to 0. Around
    // the last, at position 6, it would end at 7, so it moves up to 4. The size stays three in
    // both cases.
    EXPECT_EQ(Positions(Around(players[0], "All Time Bingos", 3)), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Positions(Around(players[3], "All Time Bingos", 3)), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(Positions(Around(players[6], "All Time Bingos", 3)), (std::vector<int>{4, 5, 6}));
    // Asking for more rows than there are gives the whole list.
    EXPECT_EQ(Positions(Around(players[3], "All Time Bingos", 20)), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Around(players[6], "All Time Bingos", 1), (std::vector<Row>{{6, "Rank6", 10, players[6].id}}));

    Player newcomer = NewDevicePlayer("Newcomer");
    // A player without a value is still placed, after everyone who has one, with value 0. The
    // newcomer comes seventh counting from 0, and the window ends there.
    std::vector<Row> rows = Around(newcomer, "All Time Bingos", 3);
    EXPECT_EQ(Positions(rows), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(rows.back(), (Row{7, "Newcomer", 0, newcomer.id}));
}

TEST_P(StatisticsTest, ValuesNoGameCouldSendAreRefused) {
    Player p = NewDevicePlayer("Cheater");
    // A valid total goes in first, so that the last check can tell a refusal from a value quietly
    // stored.
    SendOk(p, "All Time Bingos", 100);
    struct Case {
        const char* what;
        std::string statistic;
        json value;
    } cases[] = {
        {"negative total", "All Time Bingos", -1},
        {"more than one game's bingos at once", "Daily Bingos", 5},
        {"negative increment", "Daily Bingos", -1},
        {"a weekly prize set by the player", "Weekly Bingo", 100},
        {"unknown statistic", "Coins", 1},
        {"value of the wrong type", "All Time Bingos", "200"},
        {"value past 32 bits", "All Time Bingos", 1LL << 40},
    };
    for (const Case& c : cases) {
        Reply reply = Send(p, c.statistic, c.value);
        // Every case must give the same error code, whether the value, its type or the statistic's
        // name is wrong.
        EXPECT_EQ(reply.ErrorCode(), 1000) << c.what << ": " << reply.text;
    }
    EXPECT_EQ(Top(p, "All Time Bingos").at(0).value, 100) << "nothing refused was stored";
}

TEST_P(StatisticsTest, DailyBingosCannotPassWhatTheDaySoFarCouldPay) {
    server_->SetTime(UtcTime(2030, 3, 6, 0, 10));
    Player p = NewDevicePlayer("Early");
    // Ten minutes after midnight four bingos fit into the day and a fifth does not. An hour later
    // the same increment is accepted, so the ceiling rises with the time of day.
    for (int i = 0; i < 4; ++i) SendOk(p, "Daily Bingos", 1);
    EXPECT_EQ(Send(p, "Daily Bingos", 1).ErrorCode(), 1000);
    server_->SetTime(UtcTime(2030, 3, 6, 1, 10));
    SendOk(p, "Daily Bingos", 1);
}

TEST_P(StatisticsTest, DisplayNamesAreThreeToTwentyFiveCharactersWithoutControls) {
    // The cases sit on both sides of each limit: 3 and 25 characters pass, 2 and 26 do not.
    Player p = NewDevicePlayer();
    struct Case {
        std::string name;
        bool accepted;
    } cases[] = {
        {"Ann", true},
        {std::string(25, 'x'), true},
        {"\xc3\xa9\xc3\xa9\xc3\xa9", true},  // three accented letters: characters, not bytes, count
        {"Ab", false},
        {std::string(26, 'x'), false},
        {"Tab\there", false},
        {"Bell\x07", false},
        {"Line\nbreak", false},
    };
    for (const Case& c : cases) {
        Reply reply = Call("/Client/UpdateUserTitleDisplayName", {{"DisplayName", c.name}}, p);
        EXPECT_EQ(reply.status == 200, c.accepted) << c.name << ": " << reply.text;
        if (!c.accepted) {
            // The code shows that the name itself was refused, not the session or the route.
            EXPECT_EQ(reply.ErrorCode(), 1000);
        }
    }
}

TEST_P(StatisticsTest, ServersSharingOneDatabaseAgreeOnEveryBoard) {
    if (GetParam() == "sqlite") GTEST_SKIP() << "a SQLite file serves one process";
    ServerProcess second(*db_);
    // Each server has its own test clock. Left alone, the second would count the daily values into
    // another day than the first.
    second.SetTime(kWednesdayNoon);
    Client viaSecond(second.Port());
    Client* servers[] = {&Http(), &viaSecond};
    // Three players reach 30 and two reach 20, so most places depend on the order of arrival
    // across both servers.
    const int totals[] = {30, 20, 30, 10, 20, 30};
    std::vector<Player> players;
    for (int i = 0; i < 6; ++i) players.push_back(NewDevicePlayer(Numbered("Shared", i)));
    // Each update through the other server than the one before: ties go by arrival all the same.
    for (int i = 0; i < 6; ++i) {
        json body = {{"Statistics",
                      {{{"StatisticName", "All Time Bingos"}, {"Value", totals[i]}},
                       {{"StatisticName", "Daily Bingos"}, {"Value", 1 + i % 4}}}}};
        ASSERT_EQ(servers[i % 2]->Post("/Client/UpdatePlayerStatistics", body, players[i].ticket).status,
                  200);
    }
    auto ids = [](const std::vector<Row>& rows) {
        std::vector<std::string> list;
        for (const Row& r : rows) list.push_back(r.id);
        return list;
    };
    // The three at 30 come first as they arrived (0, 2, 5), then the two at 20 (1, 4), then 3 with
    // 10.
    const std::vector<std::string> allTime = {players[0].id, players[2].id, players[5].id,
                                              players[1].id, players[4].id, players[3].id};
    // The increments are 1, 2, 3, 4, 1, 2: player 3 leads with 4, then 2 with 3, then 1 before 5
    // with 2 each, and 0 before 4 with 1 each.
    const std::vector<std::string> daily = {players[3].id, players[2].id, players[1].id,
                                            players[5].id, players[0].id, players[4].id};
    for (Client* server : servers) {
        // Both routes get the same body. For the around-player route the window follows the
        // ticket, that of player 4, and the start position of 0 does not shift it.
        auto board = [&](const std::string& route, const std::string& statistic, int count) {
            return RowsOf(server->Post(
                route, {{"StatisticName", statistic}, {"StartPosition", 0}, {"MaxResultsCount", count}},
                players[4].ticket));
        };
        EXPECT_EQ(ids(board("/Client/GetLeaderboard", "All Time Bingos", 10)), allTime);
        EXPECT_EQ(ids(board("/Client/GetLeaderboard", "Daily Bingos", 10)), daily);
        // Player 4 stands fifth, so the three rows are the places of players 1, 4 and 3.
        EXPECT_EQ(ids(board("/Client/GetLeaderboardAroundPlayer", "All Time Bingos", 3)),
                  (std::vector<std::string>{players[1].id, players[4].id, players[3].id}));
    }
}

// Waits until `done` holds, asking again and again (for what a background step brings).
bool Eventually(const std::function<bool()>& done) {
    // 400 tries with 50 ms between them give about 20 seconds, plus the time `done` itself takes.
    // Running out returns false and fails nothing, so the caller has to check the result.
    for (int i = 0; i < 400; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

class RedisBoardsTest : public StatisticsTest {
  protected:
    void SetUp() override {
        // Skipping before the base SetUp runs means that no server is started for the other
        // storage kinds.
        if (GetParam() != "redis") GTEST_SKIP() << "about leaderboards kept in Redis";
        StatisticsTest::SetUp();
    }

    // The hash in which the server keeps this board's members; its "~loaded" field appears once
    // the board is complete.
    std::string MembersKey() const { return db_->RedisPrefix() + "members:All Time Bingos:0"; }

    // Until the board is loaded and the catch-up has started from the database.
    bool BoardLoaded(const Player& reader) {
        // Each try reads the board first, because a read is what makes the server load it. Both
        // signs are needed: the loaded mark for the board and the watermark for the catch-up.
        return Eventually([&] {
            Top(reader, "All Time Bingos");
            return db_->Redis({"HEXISTS", MembersKey(), "~loaded"}) == "1" &&
                   !db_->Redis({"GET", db_->RedisPrefix() + "watermark"}).empty();
        });
    }

    // Player i gets totals[i] and the name "Ranked" plus i, and the values are sent in that order.
    std::vector<Player> RankedPlayers(const std::vector<int>& totals) {
        std::vector<Player> players;
        for (std::size_t i = 0; i < totals.size(); ++i) {
            players.push_back(NewDevicePlayer(Numbered("Ranked", static_cast<int>(i))));
            SendOk(players.back(), "All Time Bingos", totals[i]);
        }
        return players;
    }
};

// Boards keep the names they list (in memory, or in Redis for every server): a rename or a
// deleted account must show on the next read of each board, through every server.
TEST_P(StatisticsTest, RenamesAndDeletedAccountsShowOnTheNextReadOfEveryBoard) {
    // SQLite allows only one server, so the second is optional. It is declared before its client
    // and therefore outlives it.
    std::optional<ServerProcess> second;
    std::optional<Client> viaSecond;
    std::vector<Client*> servers = {&Http()};
    if (GetParam() != "sqlite") {
        second.emplace(*db_);
        second->SetTime(kWednesdayNoon);
        viaSecond.emplace(second->Port());
        servers.push_back(&*viaSecond);
    }
    Player amy = NewDevicePlayer("Amy");
    Player bob = NewDevicePlayer("Bob");
    Player cat = NewDevicePlayer("Cat");  // no value: listed after the others
    SendOk(amy, "All Time Bingos", 9);
    SendOk(bob, "All Time Bingos", 5);
    const std::string boardKey =
        GetParam() == "redis" ? db_->RedisPrefix() + "members:All Time Bingos:0" : "";
    if (!boardKey.empty()) {
        // Until the board is in Redis, reads may be answered from the database, and the test would
        // not reach the names kept with the board.
        ASSERT_TRUE(Eventually([&] {
            Top(amy, "All Time Bingos");
            return db_->Redis({"HEXISTS", boardKey, "~loaded"}) == "1";
        }));
    }
    // Reads both kinds of board from one server: the top list as Amy, and the window around Cat,
    // who has no value and shows up only there.
    auto boards = [&](Client& server) {
        auto read = [&](const std::string& route, const Player& reader) {
            return RowsOf(server.Post(
                route, {{"StatisticName", "All Time Bingos"}, {"StartPosition", 0}, {"MaxResultsCount", 3}},
                reader.ticket));
        };
        return std::vector<std::vector<Row>>{read("/Client/GetLeaderboard", amy),
                                             read("/Client/GetLeaderboardAroundPlayer", cat)};
    };
    // Checks the same two lists on every server; the around window is the top list with Cat added
    // at the end with 0.
    auto expect = [&](const std::string& amyName, const std::string& bobName, const std::string& catName) {
        const std::vector<Row> top = {{0, amyName, 9, amy.id}, {1, bobName, 5, bob.id}};
        std::vector<Row> around = top;
        around.push_back({2, catName, 0, cat.id});
        for (Client* server : servers)
            EXPECT_EQ(boards(*server), (std::vector<std::vector<Row>>{top, around}));
    };
    expect("Amy", "Bob", "Cat");  // every server has read and kept the names now
    if (!boardKey.empty()) {
        EXPECT_EQ(db_->Redis({"GET", db_->RedisPrefix() + "name:" + amy.id}), "Amy");
    }

    auto rename = [&](Client& server, const Player& p, const std::string& name) {
        ASSERT_EQ(server.Post("/Client/UpdateUserTitleDisplayName", {{"DisplayName", name}}, p.ticket).status,
                  200);
    };
    // The renames go in through different servers where there are two, so each server has to show
    // a change made through the other.
    rename(*servers.back(), amy, "Amelia");
    rename(*servers.front(), cat, "Catherine");
    expect("Amelia", "Bob", "Catherine");
    ASSERT_EQ(servers.back()->Post("/Client/DeleteAccount", json::object(), bob.ticket).status, 200);
    // A deleted account keeps its place and its value of 5; only the name changes.
    expect("Amelia", "SelfDeletedUser", "Catherine");
}

TEST_P(RedisBoardsTest, ABoardLostInRedisIsLoadedAgainFromTheDatabase) {
    std::vector<Player> p = RankedPlayers({5, 9, 7});
    const std::vector<Row> expected = {
        {0, "Ranked1", 9, p[1].id}, {1, "Ranked2", 7, p[2].id}, {2, "Ranked0", 5, p[0].id}};
    // Without this wait the keys might be removed before the board was ever loaded, and nothing
    // would have been lost.
    ASSERT_TRUE(BoardLoaded(p[0]));
    db_->ForgetRedisKeys();
    // This read comes right after the loss, so the answer must be correct before the reload is
    // done.
    EXPECT_EQ(Top(p[0], "All Time Bingos"), expected) << "counted in the database meanwhile";
    ASSERT_TRUE(BoardLoaded(p[0])) << "the board was not loaded again";
    // Three members in the sorted set: the reload neither dropped a player nor kept an extra one.
    EXPECT_EQ(db_->Redis({"ZCARD", db_->RedisPrefix() + "rank:All Time Bingos:0"}), "3");
    EXPECT_EQ(Top(p[0], "All Time Bingos"), expected);
    // A write after the reload has to reach the new board: 8 lifts the last player from 5 past the
    // 7, to second place.
    SendOk(p[0], "All Time Bingos", 8);
    EXPECT_EQ(Around(p[0], "All Time Bingos", 2),
              (std::vector<Row>{{0, "Ranked1", 9, p[1].id}, {1, "Ranked0", 8, p[0].id}}));
}

TEST_P(RedisBoardsTest, AChangeThatNeverReachedRedisIsCaughtUpFromTheDatabase) {
    std::vector<Player> p = RankedPlayers({5, 9});
    // The board and the watermark must exist before the change is made. A first load after it
    // would read the new value from the database anyway and never need the catch-up.
    ASSERT_TRUE(BoardLoaded(p[0]));
    // As a server does that dies between its commit and the write to Redis.
    db_->Sql(
        "UPDATE counters SET value = value + 1 WHERE name = 'seq';"
        "UPDATE stats SET value = 12, seq = (SELECT value FROM counters WHERE name = 'seq')"
        " WHERE player_id = '" +
        p[0].id + "' AND name = 'All Time Bingos'");
    // Taking the next sequence number marks the row as newer than what Redis has. The catch-up
    // runs in the background, so the test polls until 12 beats 9.
    EXPECT_TRUE(Eventually([&] { return Top(p[1], "All Time Bingos").at(0).id == p[0].id; }))
        << "the change did not reach the board";
    EXPECT_EQ(Around(p[1], "All Time Bingos", 1), (std::vector<Row>{{1, "Ranked1", 9, p[1].id}}));
}

// A redis-server of the test's own, which the test may stop and start again (empty).
class OwnRedis {
  public:
    OwnRedis() { Start(); }
    ~OwnRedis() { Stop(); }
    // The socket lies in this object's own directory, so it cannot clash with another redis-server
    // on the machine.
    std::string Url() const { return "unix:" + (directory_ / "redis.sock").string(); }

    void Start() {
        // Port 0 turns TCP off, and with snapshots and the append-only file disabled nothing is
        // saved, so a restart begins empty. --daemonize lets the command return while the server
        // goes on in the background.
        std::string command = "redis-server --port 0 --unixsocket " + (directory_ / "redis.sock").string() +
                              " --save '' --appendonly no --daemonize yes --pidfile " +
                              (directory_ / "redis.pid").string() + " --logfile " +
                              (directory_ / "redis.log").string();
        if (std::system(command.c_str()) != 0) throw std::runtime_error("redis-server did not start");
        // The command can return before the socket answers. Until then RedisCommand throws, which
        // counts here as not ready yet.
        if (!Eventually([&] {
                try {
                    return RedisCommand(Url(), {"PING"}) == "PONG";
                } catch (const std::exception&) {
                    return false;
                }
            }))
            throw std::runtime_error("redis-server does not answer");
    }

    // Also runs from the destructor, perhaps on a server already stopped, so a failed command is
    // swallowed.
    void Stop() {
        try {
            RedisCommand(Url(), {"SHUTDOWN", "NOSAVE"});
        } catch (const std::exception&) {
            // It is gone: SHUTDOWN closes the connection without an answer.
        }
        // Redis removes its pid file when it exits. Waiting for that keeps a following Start from
        // meeting the old process on the same socket.
        Eventually([&] { return !std::filesystem::exists(directory_ / "redis.pid"); });
    }

  private:
    TempDir directory_{"redis"};
};

TEST_P(RedisBoardsTest, WhileRedisIsAwayBoardsComeFromTheDatabaseAndHealthSaysDegraded) {
    OwnRedis redis;
    // Restarts the server on the Redis this test controls, so that stopping it leaves the shared
    // one alone.
    StartServer({"--redis", redis.Url()});
    server_->SetTime(kWednesdayNoon);
    std::vector<Player> p = RankedPlayers({5, 9});
    redis.Stop();
    // The write must succeed with Redis gone, and the board read next must already contain it.
    SendOk(p[0], "All Time Bingos", 11);
    EXPECT_EQ(Top(p[1], "All Time Bingos"),
              (std::vector<Row>{{0, "Ranked0", 11, p[0].id}, {1, "Ranked1", 9, p[1].id}}));
    Reply health = Http().Get("/health");
    // The status stays 200, because the server still answers from the database; only the body
    // reports the trouble.
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body.value("status", ""), "degraded") << health.text;
    EXPECT_NE(health.body.value("reason", "").find("Redis"), std::string::npos) << health.text;
    // A running server carries on without Redis, but one that is only starting gives up, and its
    // constructor throws.
    EXPECT_THROW(ServerProcess second(*db_, {"--redis", redis.Url()}), std::runtime_error)
        << "a server started without its Redis";

    redis.Start();
    // Redis comes back empty, so each try reads the board to have it loaded again. Both conditions
    // must hold in the same try: health back to "ok" and the board marked as loaded.
    EXPECT_TRUE(Eventually([&] {
        Top(p[1], "All Time Bingos");
        return Http().Get("/health").body.value("status", "") == "ok" &&
               RedisCommand(redis.Url(), {"HEXISTS", MembersKey(), "~loaded"}) == "1";
    })) << Http().Get("/health").text;
    // The 11 was stored while Redis was away, so it can be on the new board only if that was
    // filled from the database.
    EXPECT_EQ(Top(p[1], "All Time Bingos"),
              (std::vector<Row>{{0, "Ranked0", 11, p[0].id}, {1, "Ranked1", 9, p[1].id}}));
}

INSTANTIATE_TEST_SUITE_P(Storage, StatisticsTest, ::testing::ValuesIn(kRankedStorageKinds), StorageName);
INSTANTIATE_TEST_SUITE_P(Storage, RedisBoardsTest, ::testing::Values("redis"), StorageName);

}  // namespace
}  // namespace dab::test

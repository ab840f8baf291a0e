// A server killed with SIGKILL in the middle of a stream of writes keeps every write it
// acknowledged, and a clean SIGTERM stops it with status 0. Writes of many players at once,
// which share commits, are each kept or refused whole.
#include <sys/wait.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <latch>
#include <mutex>
#include <thread>

#include "TestServer.h"

namespace dab::test {
namespace {

// Kills, stops and overlaps real server processes, then judges the outcome by HTTP replies, exit
// statuses or an exception from the ServerProcess constructor. The two write tests share one
// order: writer threads post through a Client of their own, they are joined, and only then is the
// stored state read back and compared with what was acknowledged. The class adds nothing to
// ServerTest; it names the suite whose parameter is the storage kind, and some tests skip the kind
// they do not apply to.
class CrashTest : public ServerTest {};

TEST_P(CrashTest, EveryAcknowledgedWriteSurvivesSigkill) {
    Player p = NewDevicePlayer("Crasher");
    constexpr int kAcksBeforeKill = 300;
    // Guards the three variables below while the writers run. After both joins the test reads
    // ackedData and lastAckedTotal without it.
    std::mutex mutex;
    std::condition_variable enough;
    int acknowledged = 0;
    std::vector<int> ackedData;  // entry numbers acknowledged
    int lastAckedTotal = 0;

    // Two writers: one for user data, one for the all-time statistic.
    auto writeData = [&] {
        Client client(server_->Port());
        for (int i = 0;; ++i) {
            try {
                // Names repeat while values keep rising: writes 0 and 90 both go to E0, with
                // values 0 and 90. A larger stored number therefore means a later write, which the
                // check after the restart relies on.
                Reply r = client.Post("/Client/UpdateUserData",
                                      {{"Data", {{Numbered("E", i % 90), std::to_string(i)}}}}, p.ticket);
                if (r.status != 200) return;
                std::lock_guard lock(mutex);
                ackedData.push_back(i);
                // The writer does not stop at the threshold. It keeps posting so that the kill
                // lands among live requests.
                if (++acknowledged >= kAcksBeforeKill) enough.notify_one();
            } catch (const std::exception&) {
                return;  // the server is gone
            }
        }
    };
    auto writeTotals = [&] {
        Client client(server_->Port());
        for (int total = 1;; ++total) {
            try {
                Reply r = client.Post(
                    "/Client/UpdatePlayerStatistics",
                    {{"Statistics", {{{"StatisticName", "All Time Bingos"}, {"Value", total}}}}}, p.ticket);
                if (r.status != 200) return;
                std::lock_guard lock(mutex);
                // Totals rise by one per request from a single thread, so the last acknowledged
                // total is also the highest.
                lastAckedTotal = total;
                if (++acknowledged >= kAcksBeforeKill) enough.notify_one();
            } catch (const std::exception&) {
                return;
            }
        }
    };
    std::thread data(writeData), totals(writeTotals);
    {
        // This scope releases the mutex before the kill and the joins. A writer that has just
        // received a 200 needs the mutex to go on, so holding it through join() would block both
        // sides.
        std::unique_lock lock(mutex);
        enough.wait(lock, [&] { return acknowledged >= kAcksBeforeKill; });
    }
    // The kill has to come before the joins: the writers' loops have no end of their own and stop
    // when a request fails.
    server_->Kill();
    data.join();
    totals.join();

    StartServer();
    json stored = Call("/Client/GetUserData", json::object(), p).Data().at("Data");
    // The newest acknowledged value of each entry, or a later one that arrived unacknowledged.
    std::map<std::string, int> newest;
    // One thread filled ackedData in rising order, so the last assignment wins: after 5 and 95, E5
    // maps to 95.
    for (int i : ackedData) newest[Numbered("E", i % 90)] = i;
    for (const auto& [entry, value] : newest) {
        ASSERT_TRUE(stored.contains(entry)) << entry;
        EXPECT_GE(std::stoi(stored.at(entry).at("Value").get<std::string>()), value) << entry;
    }
    Reply board = Call("/Client/GetLeaderboardAroundPlayer",
                       {{"StatisticName", "All Time Bingos"}, {"MaxResultsCount", 1}}, p);
    EXPECT_GE(board.Data().at("Leaderboard").at(0).at("StatValue").get<int>(), lastAckedTotal);
}

// Players writing at once, half of their writes refused inside the storage after they have
// changed rows (one over the entries limit, a statistic update whose second change may not be
// paid): each refused write leaves nothing, on the boards neither, and each accepted one stays.
TEST_P(CrashTest, WritesOfManyPlayersAtOnceAreEachKeptOrRefusedWhole) {
    // With 99 entries stored, the two new names of a refused update would make 101, while
    // rewriting E0 leaves the count alone. Odd rounds are refused and even ones accepted, so round
    // 30, the last, is accepted and its value must remain.
    constexpr int kPlayers = 8, kRounds = 30, kEntries = 99;
    server_->SetTime(UtcTime(2030, 3, 6));  // midnight: the day's list can pay one game so far
    std::vector<Player> players;
    for (int k = 0; k < kPlayers; ++k) {
        players.push_back(NewDevicePlayer(Numbered("Writer", k)));
        // Fills the record in batches of ten; the last batch holds nine, E90 to E98.
        for (int first = 0; first < kEntries; first += 10) {
            json data = json::object();
            for (int i = first; i < std::min(first + 10, kEntries); ++i) data[Numbered("E", i)] = "0";
            ASSERT_EQ(Call("/Client/UpdateUserData", {{"Data", data}}, players.back()).status, 200);
        }
        // This 4 is the daily value that must still stand after all the refused updates.
        ASSERT_EQ(Call("/Client/UpdatePlayerStatistics",
                       {{"Statistics", {{{"StatisticName", "Daily Bingos"}, {"Value", 4}}}}}, players.back())
                      .status,
                  200);
    }
    // A daily value of 0 leaves that statistic out. Refused rounds send all-time values from 501
    // to 529, far above the accepted maximum of 30, so a leftover on a board cannot pass for an
    // accepted value.
    auto statistics = [](int allTime, int daily) {
        json list = {{{"StatisticName", "All Time Bingos"}, {"Value", allTime}}};
        if (daily) list.push_back({{"StatisticName", "Daily Bingos"}, {"Value", daily}});
        return json{{"Statistics", list}};
    };
    std::vector<std::thread> writers;
    for (const Player& p : players)
        writers.emplace_back([&, p] {
            Client client(server_->Port());
            for (int round = 1; round <= kRounds; ++round) {
                bool refused = round % 2 == 1;
                json data =
                    refused ? json{{"New1", "x"}, {"New2", "x"}} : json{{"E0", std::to_string(round)}};
                Reply stored = client.Post("/Client/UpdateUserData", {{"Data", data}}, p.ticket);
                EXPECT_EQ(stored.status, refused ? 400 : 200) << stored.text;
                Reply ranked =
                    client.Post("/Client/UpdatePlayerStatistics",
                                refused ? statistics(500 + round, 1) : statistics(round, 0), p.ticket);
                EXPECT_EQ(ranked.status, refused ? 400 : 200) << ranked.text;
            }
        });
    for (std::thread& t : writers) t.join();

    for (const Player& p : players) {
        json data = Call("/Client/GetUserData", json::object(), p).Data().at("Data");
        EXPECT_EQ(data.size(), static_cast<std::size_t>(kEntries));
        EXPECT_FALSE(data.contains("New1"));
        EXPECT_EQ(data.at("E0").at("Value"), std::to_string(kRounds));
        for (const auto& [statistic, value] : {std::pair{"All Time Bingos", kRounds}, {"Daily Bingos", 4}}) {
            Reply board = Call("/Client/GetLeaderboardAroundPlayer",
                               {{"StatisticName", statistic}, {"MaxResultsCount", 1}}, p);
            ASSERT_EQ(board.status, 200) << board.text;
            EXPECT_EQ(board.Data().at("Leaderboard").at(0).at("StatValue"), value) << statistic;
        }
    }
}

TEST_P(CrashTest, SigtermStopsTheServerCleanly) {
    NewDevicePlayer();
    // Terminate gives a wait status, not an exit code, so it has to be taken apart with the wait
    // macros.
    int status = server_->Terminate();
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_P(CrashTest, ASecondServerOnTheSameSqliteFileRefusesToStart) {
    if (GetParam() != "sqlite") GTEST_SKIP() << "PostgreSQL serves many processes";
    EXPECT_THROW(ServerProcess second(db_->Location()), std::runtime_error);
    // The refused start must also leave the first server working.
    EXPECT_EQ(Http().Get("/health").status, 200);
}

TEST_P(CrashTest, ASecondNameForTheSqliteFileIsLockedToo) {
    if (GetParam() != "sqlite") GTEST_SKIP() << "PostgreSQL serves many processes";
    // The location is a "sqlite:" prefix and a path. The link needs the bare path, and the prefix
    // is put back for the second server.
    std::string file = db_->Location().substr(std::string("sqlite:").size());
    std::string link = file + "-other-name.db";
    std::filesystem::create_symlink(file, link);
    // The two paths differ as text but lead to one file, so a lock based on the spelling of the
    // path would let this server start.
    EXPECT_THROW(ServerProcess second("sqlite:" + link), std::runtime_error);
    // Removes the link itself; the database file it points to stays.
    std::filesystem::remove(link);
    EXPECT_EQ(Http().Get("/health").status, 200);
}

TEST_P(CrashTest, ThreeServersStartingAtOnceOnAFreshDatabaseAllServe) {
    if (GetParam() == "sqlite") GTEST_SKIP() << "one SQLite file has one server";
    TestDatabase fresh(GetParam());
    constexpr int kServers = 3;
    // Port 0 marks a server that did not start. Each thread writes its own element, and the
    // started latch makes those writes visible to the main thread before it reads them.
    std::vector<std::uint16_t> ports(kServers, 0);
    // The first latch holds the checks back until every start has succeeded or failed; the second
    // keeps the servers alive until the checks are over.
    std::latch started(kServers), checked(1);
    std::vector<std::thread> threads;
    // Each server lives on its own thread: a child dies with the thread that started it.
    for (int i = 0; i < kServers; ++i)
        threads.emplace_back([&, i] {
            try {
                ServerProcess server(fresh);
                ports[i] = server.Port();
                started.count_down();
                checked.wait();
            } catch (const std::exception&) {
                // A failed start counts too, otherwise started.wait() would never return.
                started.count_down();
            }
        });
    started.wait();
    for (std::uint16_t port : ports) {
        EXPECT_NE(port, 0) << "a server did not start";
        if (port) {
            EXPECT_EQ(Client(port).Get("/health").status, 200);
        }
    }
    // Must precede the joins, because the threads with a running server are waiting on this latch.
    checked.count_down();
    for (std::thread& t : threads) t.join();
}

INSTANTIATE_TEST_SUITE_P(Storage, CrashTest, ::testing::ValuesIn(kRankedStorageKinds), StorageName);

}  // namespace
}  // namespace dab::test

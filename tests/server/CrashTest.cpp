// A server killed with SIGKILL in the middle of a stream of writes keeps every write it
// acknowledged, and a clean SIGTERM stops it with status 0.
#include <sys/wait.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "TestServer.h"

namespace dab::test {
namespace {

class CrashTest : public ServerTest {};

TEST_P(CrashTest, EveryAcknowledgedWriteSurvivesSigkill) {
    Player p = NewDevicePlayer("Crasher");
    constexpr int kAcksBeforeKill = 300;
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
                Reply r = client.Post("/Client/UpdateUserData",
                                      {{"Data", {{Numbered("E", i % 90), std::to_string(i)}}}}, p.ticket);
                if (r.status != 200) return;
                std::lock_guard lock(mutex);
                ackedData.push_back(i);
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
                lastAckedTotal = total;
                if (++acknowledged >= kAcksBeforeKill) enough.notify_one();
            } catch (const std::exception&) {
                return;
            }
        }
    };
    std::thread data(writeData), totals(writeTotals);
    {
        std::unique_lock lock(mutex);
        enough.wait(lock, [&] { return acknowledged >= kAcksBeforeKill; });
    }
    server_->Kill();
    data.join();
    totals.join();

    StartServer();
    json stored = Call("/Client/GetUserData", json::object(), p).Data().at("Data");
    // The newest acknowledged value of each entry, or a later one that arrived unacknowledged.
    std::map<std::string, int> newest;
    for (int i : ackedData) newest[Numbered("E", i % 90)] = i;
    for (const auto& [entry, value] : newest) {
        ASSERT_TRUE(stored.contains(entry)) << entry;
        EXPECT_GE(std::stoi(stored.at(entry).at("Value").get<std::string>()), value) << entry;
    }
    Reply board = Call("/Client/GetLeaderboardAroundPlayer",
                       {{"StatisticName", "All Time Bingos"}, {"MaxResultsCount", 1}}, p);
    EXPECT_GE(board.Data().at("Leaderboard").at(0).at("StatValue").get<int>(), lastAckedTotal);
}

TEST_P(CrashTest, SigtermStopsTheServerCleanly) {
    NewDevicePlayer();
    int status = server_->Terminate();
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_P(CrashTest, ASecondServerOnTheSameSqliteFileRefusesToStart) {
    if (GetParam() != "sqlite") GTEST_SKIP() << "PostgreSQL serves many processes";
    EXPECT_THROW(ServerProcess second(db_->Location()), std::runtime_error);
    EXPECT_EQ(Http().Get("/health").status, 200);
}

INSTANTIATE_TEST_SUITE_P(Storage, CrashTest, ::testing::ValuesIn(kStorageKinds), StorageName);

}  // namespace
}  // namespace dab::test

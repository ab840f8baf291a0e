// What keeps the storage from growing without bound: the SQLite write-ahead log stays under its
// limit under a stream of writes with readers running alongside; the storage quota refuses new
// user data and /health says so; a player's sessions are capped.
#include <sys/stat.h>

#include <thread>

#include "TestServer.h"

namespace dab::test {
namespace {

// Brings real servers to their storage limits and checks how they behave there. Each test replaces
// the server that the fixture started with one given a small limit, on the same database, then
// loads it over HTTP. The outcome is read from the replies, from /metrics or from the size of the
// log file. The suite runs once per storage kind, but the write-ahead log test skips itself except
// on SQLite.
class StorageLimitsTest : public ServerTest {
  protected:
    // Cuts the seven characters of "sqlite:" off the location, so the result is a path only when
    // the test parameter is sqlite.
    std::string SqliteFile() const { return db_->Location().substr(std::string("sqlite:").size()); }

    static std::int64_t FileSize(const std::string& path) {
        struct stat info {};
        // A file that stat cannot examine counts as 0 bytes.
        return stat(path.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
    }

    // The value of an unlabelled metric line, -1 when missing.
    std::int64_t Metric(const std::string& name) {
        std::string text = Http().Get("/metrics").text;
        // The newline before and the space after the name keep out comment lines, labelled series
        // and longer names that start the same. Those two characters are also the + 2 that leads
        // to the number.
        std::size_t at = text.find("\n" + name + " ");
        return at == std::string::npos ? -1 : std::stoll(text.substr(at + name.size() + 2));
    }
};

TEST_P(StorageLimitsTest, WriteAheadLogStaysUnderItsLimit) {
    if (GetParam() != "sqlite") GTEST_SKIP() << "PostgreSQL keeps its own log";
    // One MiB, the same as the flag below; change the two together.
    constexpr std::int64_t kLimit = 1 << 20;
    StartServer({"--wal-limit-mb", "1"});
    constexpr int kWriters = 4, kPlayersEach = 5, kEntries = 40;
    std::vector<Player> players;
    for (int i = 0; i < kWriters * kPlayersEach; ++i) players.push_back(NewDevicePlayer());
    std::atomic<bool> writing{true};
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    // New rows of 6 KB each, about 5 MB in all: pages the log cannot rewrite in place.
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([&, w] {
            // Each thread has its own Client, because a Client holds one connection and one buffer
            // without a lock.
            Client client(server_->Port());
            std::string value(6000, static_cast<char>('a' + w));
            for (int i = 0; i < kPlayersEach * kEntries; ++i) {
                // The remainder picks the player and the quotient the entry: writer 1 at i = 7
                // writes E1 for players[7]. No pair repeats, so the 800 requests store 800 values
                // of 6000 bytes.
                const Player& p = players[w * kPlayersEach + i % kPlayersEach];
                Reply r = client.Post("/Client/UpdateUserData",
                                      {{"Data", {{Numbered("E", i / kPlayersEach), value}}}}, p.ticket);
                if (r.status != 200) ++failed;
            }
        });
    std::thread reader([&] {
        Client client(server_->Port());
        for (int i = 0; writing; ++i)
            client.Post("/Client/GetUserData", json::object(), players[i % players.size()].ticket);
    });
    for (std::thread& t : threads) t.join();
    // Cleared only once the writers are joined, so the reader overlaps all their work. Joining the
    // reader before this would never return.
    writing = false;
    reader.join();

    EXPECT_EQ(failed, 0);
    std::int64_t logBytes = FileSize(SqliteFile() + "-wal");
    // The slack makes the bound 1310720 bytes, far below the 4.8 MB written, so a log that is
    // never cut back fails.
    EXPECT_LE(logBytes, kLimit + 256 * 1024);
    std::int64_t reported = Metric("dabbleton_sqlite_wal_bytes");
    // Catches a missing metric, whose -1 would pass the upper bound.
    EXPECT_GE(reported, 0);
    EXPECT_LE(reported, kLimit + 256 * 1024);
    EXPECT_GT(Metric("dabbleton_storage_bytes"), 4 << 20);
    for (const Player& p : players)
        EXPECT_EQ(Call("/Client/GetUserData", json::object(), p).Data().at("Data").size(),
                  std::size_t{kEntries});
}

TEST_P(StorageLimitsTest, AFullQuotaRefusesNewUserDataAndHealthSaysWhy) {
    StartServer({"--storage-quota-mb", "1"});
    std::size_t length = 0;
    EXPECT_EQ(Http().Head("/health", length).status, 200);
    EXPECT_EQ(length, Http().Get("/health").text.size());
    std::vector<Player> players;
    Reply refused;
    std::string value(6000, 'q');
    // The first answer other than 200 is kept and ends the loop. Each player gets 40 entries, then
    // a new one takes over. All 200 values would be 1200000 bytes, more than the quota of 1048576,
    // so a refusal has to come before the loop runs out.
    for (int i = 0; i < 200 && refused.status == 0; ++i) {
        if (i % 40 == 0) players.push_back(NewDevicePlayer());
        Reply r =
            Call("/Client/UpdateUserData", {{"Data", {{Numbered("E", i % 40), value}}}}, players.back());
        if (r.status != 200) refused = r;
    }
    ASSERT_EQ(refused.status, 507) << refused.text;
    EXPECT_EQ(refused.Error(), "StorageFull");
    EXPECT_EQ(refused.ErrorCode(), 1198);
    Reply health = Http().Get("/health");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body.value("status", ""), "degraded");
    EXPECT_NE(health.body.value("reason", "").find("storage full"), std::string::npos) << health.text;
    EXPECT_EQ(Metric("dabbleton_storage_full"), 1);
    EXPECT_EQ(Metric("dabbleton_storage_quota_bytes"), 1 << 20);
    // What is stored stays readable; logins and statistics go on.
    EXPECT_EQ(Call("/Client/GetUserData", json::object(), players.front()).status, 200);
    EXPECT_EQ(Call("/Client/UpdatePlayerStatistics",
                   {{"Statistics", {{{"StatisticName", "All Time Bingos"}, {"Value", 3}}}}}, players.front())
                  .status,
              200);
}

TEST_P(StorageLimitsTest, APlayerKeepsOnlyTheNewestSessions) {
    StartServer({"--max-sessions", "3"});
    std::string device = RandomDeviceId();
    std::vector<std::string> tickets;
    for (int i = 0; i < 5; ++i) {
        Reply login =
            Http().Post("/Client/LoginWithCustomID", {{"CustomId", device}, {"CreateAccount", true}});
        ASSERT_EQ(login.status, 200) << login.text;
        tickets.push_back(login.Data().at("SessionTicket"));
    }
    // All five logins share one device id and so one account. With a cap of 3, the two oldest
    // sessions (5 - 3) must be refused and the rest accepted.
    const int expected[] = {401, 401, 200, 200, 200};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Http().Post("/Client/GetUserData", json::object(), tickets[i]).status, expected[i])
            << "login " << i;
}

INSTANTIATE_TEST_SUITE_P(Storage, StorageLimitsTest, ::testing::ValuesIn(kStorageKinds), StorageName);

}  // namespace
}  // namespace dab::test

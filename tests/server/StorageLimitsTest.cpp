// What keeps the storage from growing without bound: the SQLite write-ahead log stays under its
// limit under a stream of writes with readers running alongside.
#include <sys/stat.h>

#include <thread>

#include "TestServer.h"

namespace dab::test {
namespace {

class StorageLimitsTest : public ServerTest {
  protected:
    std::string SqliteFile() const { return db_->Location().substr(std::string("sqlite:").size()); }

    static std::int64_t FileSize(const std::string& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
    }

    // The value of an unlabelled metric line, -1 when missing.
    std::int64_t Metric(const std::string& name) {
        std::string text = Http().Get("/metrics").text;
        std::size_t at = text.find("\n" + name + " ");
        return at == std::string::npos ? -1 : std::stoll(text.substr(at + name.size() + 2));
    }
};

TEST_P(StorageLimitsTest, WriteAheadLogStaysUnderItsLimit) {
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
            Client client(server_->Port());
            std::string value(6000, static_cast<char>('a' + w));
            for (int i = 0; i < kPlayersEach * kEntries; ++i) {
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
    writing = false;
    reader.join();

    EXPECT_EQ(failed, 0);
    std::int64_t logBytes = FileSize(SqliteFile() + "-wal");
    EXPECT_LE(logBytes, kLimit + 256 * 1024);
    std::int64_t reported = Metric("dabbleton_sqlite_wal_bytes");
    EXPECT_GE(reported, 0);
    EXPECT_LE(reported, kLimit + 256 * 1024);
    EXPECT_GT(Metric("dabbleton_storage_bytes"), 4 << 20);
    for (const Player& p : players)
        EXPECT_EQ(Call("/Client/GetUserData", json::object(), p).Data().at("Data").size(),
                  std::size_t{kEntries});
}

INSTANTIATE_TEST_SUITE_P(Storage, StorageLimitsTest, ::testing::Values("sqlite"), StorageName);

}  // namespace
}  // namespace dab::test

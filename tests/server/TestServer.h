// A real dabbleton-server for tests: started on an OS-chosen loopback port with a fresh
// SQLite file or PostgreSQL database, and a small blocking HTTP client to talk to it.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TempDir.h"

namespace dab::test {

using json = nlohmann::json;

struct Reply {
    int status = 0;
    json body;  // null when the body is not JSON
    std::string text;

    std::string Error() const { return body.is_object() ? body.value("error", "") : ""; }
    int ErrorCode() const { return body.is_object() ? body.value("errorCode", 0) : 0; }
    const json& Data() const { return body.at("data"); }
};

// A keep-alive HTTP connection to the server.
class Client {
  public:
    explicit Client(std::uint16_t port, const std::string& localAddress = "127.0.0.1");
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    Reply Post(const std::string& path, const json& body, const std::string& ticket = "");
    Reply PostRaw(const std::string& path, const std::string& body, const std::string& ticket = "");
    Reply Get(const std::string& path);
    // The status and headers of a GET, without the body; `contentLength` of the body it would have.
    Reply Head(const std::string& path, std::size_t& contentLength);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Where a server keeps its data: a SQLite file in a temporary folder, or its own database
// on the PostgreSQL server named by DAB_TEST_POSTGRES_URL; kind "redis" adds leaderboards in
// the Redis named by DAB_TEST_REDIS_URL under a key prefix of its own.
class TestDatabase {
  public:
    explicit TestDatabase(const std::string& kind);
    ~TestDatabase();
    const std::string& Location() const { return location_; }
    // The server flags that name this storage: --db, and --redis with its prefix.
    std::vector<std::string> ServerFlags() const;
    // A command to the test Redis (kind "redis"), as RedisCommand.
    std::string Redis(const std::vector<std::string>& command) const;
    // Removes this database's Redis keys, as a Redis restarted empty would have lost them.
    void ForgetRedisKeys() const;
    // SQL on the PostgreSQL database (kinds "postgres" and "redis").
    void Sql(const std::string& sql) const;
    const std::string& RedisPrefix() const { return redisPrefix_; }

  private:
    std::string kind_;
    std::unique_ptr<TempDir> directory_;  // SQLite only
    std::string adminUrl_;
    std::string name_;
    std::string location_;
    std::string redisPrefix_;
};

class ServerProcess {
  public:
    // In test mode (the settable clock) unless `testClock` is false; `openFileLimit` (when not
    // 0) is the child's descriptor limit, soft and hard.
    ServerProcess(const std::string& db, const std::vector<std::string>& extraFlags = {},
                  bool testClock = true, int openFileLimit = 0);
    ServerProcess(const TestDatabase& db, std::vector<std::string> extraFlags = {}, bool testClock = true,
                  int openFileLimit = 0);
    ~ServerProcess();  // SIGTERM, then waits

    std::uint16_t Port() const { return port_; }
    void Kill();  // SIGKILL, as a crash
    // Exit status after SIGTERM.
    int Terminate();
    // Sets the server's clock (test mode).
    void SetTime(std::int64_t unixSeconds);
    // What the server has logged so far (empty when DAB_TEST_SERVER_LOG sends it to the terminal).
    std::string Log() const;

  private:
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
    TempDir directory_{"server"};
};

// Unix seconds of a UTC date and time.
std::int64_t UtcTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// Wednesday noon of a week starting Monday 2030-03-04.
inline const std::int64_t kWednesdayNoon = UtcTime(2030, 3, 6, 12);
// Sessions that outlast the days a test jumps over.
inline const std::vector<std::string> kWeekLongSessions = {"--session-hours", "720"};

bool PostgresAvailable();
bool RedisAvailable();
// One Redis command to the Redis at `url` (redis://HOST:PORT or unix:PATH); the answer as
// text, or as the number of elements of an array. Throws when Redis cannot be reached.
std::string RedisCommand(const std::string& url, const std::vector<std::string>& command);

// The storage kinds the suites run against; the suites that rank players also run with the
// leaderboards in Redis.
inline const std::vector<std::string> kStorageKinds = {"sqlite", "postgres"};
inline const std::vector<std::string> kRankedStorageKinds = {"sqlite", "postgres", "redis"};

// Names the test variants "sqlite", "postgres" and "redis" instead of 0, 1 and 2.
inline std::string StorageName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

// One server with a fresh database per test, for each storage kind.
class ServerTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts (again) with the same database.
    void StartServer(const std::vector<std::string>& extraFlags = {}, int openFileLimit = 0);
    Client& Http() { return *client_; }

    struct Player {
        std::string id;
        std::string ticket;
    };
    // A fresh device account (no password hashing, so tests may make many).
    Player NewDevicePlayer(const std::string& displayName = "");
    Player NewEmailPlayer(const std::string& email, const std::string& password = "secret123");
    Reply Call(const std::string& path, const json& body, const Player& player);

    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<ServerProcess> server_;
    std::unique_ptr<Client> client_;
};

std::string RandomDeviceId();

// prefix followed by n in decimal ("E12").
std::string Numbered(std::string prefix, int n);

}  // namespace dab::test

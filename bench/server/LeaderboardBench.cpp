// Leaderboards at a million players: around-player and top-page requests per second and
// latency on SQLite (one server, the order in memory), on PostgreSQL alone (one server,
// counting rows) and on three servers sharing PostgreSQL and Redis, then redis-benchmark's
// ZREVRANK and ZREVRANGE on a set of the same size as the floor. Players and their "All Time
// Bingos" are written in bulk with SQL; 2,000 of them, spread over the board, get sessions.
//   leaderboard_bench --postgres postgres://USER@HOST:PORT/DB   (an admin URL: the bench
//                     makes a database of its own there and drops it at the end)
//                     [--players N] [--seconds S] [--connections C] [--servers K]
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "TempDir.h"
#include "domain/Clock.h"
#include "domain/Security.h"
#include "storage/SqlConnection.h"

namespace {

using namespace dab::bench;
using namespace dab::server;

struct Settings {
    int players = 1000000;
    double seconds = 5;
    int connections = 24;
    int servers = 3;
    int active = 2000;
    std::string postgres;
};

double SecondsSince(SteadyClock::time_point begin) {
    return std::chrono::duration<double>(SteadyClock::now() - begin).count();
}

// Player i has id i in 16 hex digits, the name "Player i" and a spread of values; the
// sequence numbers follow i, as if each had written once.
void StoreInBulk(SqlConnection& c, bool postgres, int players) {
    std::string n = std::to_string(players);
    std::string rows =
        postgres ? "SELECT lpad(to_hex(i), 16, '0') AS id, i FROM generate_series(CAST(0 AS BIGINT), " + n +
                       " - 1) AS i"
                 : "WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i + 1 < " + n +
                       ") SELECT printf('%016x', i) AS id, i FROM k";
    c.Exec("BEGIN");
    c.Exec("INSERT INTO players (id, display_name, created_at) SELECT id, 'Player ' || i, 0 FROM (" + rows +
           ") AS r");
    c.Exec(
        "INSERT INTO stats (player_id, name, period, value, seq, updated_at)"
        " SELECT id, 'All Time Bingos', 0, (i * 7919) % 100003, i + 1, 0 FROM (" +
        rows + ") AS r");
    c.Exec("UPDATE counters SET value = " + n + " WHERE name = 'seq'");
    c.Exec("COMMIT");
    if (postgres) c.Exec("ANALYZE");
}

std::string IdOf(int i) {
    char id[24];
    std::snprintf(id, sizeof id, "%016x", i);
    return id;
}

// Sessions for `active` players spread over the board; their tickets.
std::vector<std::string> Sessions(Storage& storage, const Settings& s) {
    std::vector<std::string> tickets;
    std::int64_t now = SystemClock().Now();
    for (int k = 0; k < s.active; ++k) {
        tickets.push_back(RandomHex(32));
        storage.CreateSession(HashSecret(tickets.back()), IdOf(k * (s.players / s.active)), now + 86400);
    }
    return tickets;
}

void Populate(const std::string& location, bool postgres, std::unique_ptr<SqlConnection> bulk,
              const Settings& s, std::vector<std::string>& tickets) {
    auto begin = SteadyClock::now();
    {
        std::unique_ptr<Storage> storage = OpenStorage(location, OneConnection());  // the schema
    }
    StoreInBulk(*bulk, postgres, s.players);
    bulk.reset();
    std::unique_ptr<Storage> storage = OpenStorage(location, OneConnection());
    tickets = Sessions(*storage, s);
    std::fprintf(stderr, "%s: %d players stored in %.1f s\n", postgres ? "PostgreSQL" : "SQLite", s.players,
                 SecondsSince(begin));
}

// K servers, each on two cores of its own from core 0 up.
std::vector<pid_t> StartServers(int count, const std::string& dir, std::vector<std::string> flags,
                                std::vector<std::uint16_t>& ports) {
    std::vector<pid_t> pids;
    ports.clear();
    for (int k = 0; k < count; ++k) {
        std::string portFile = dir + "/port" + std::to_string(k);
        std::filesystem::remove(portFile);
        std::vector<std::string> args = {
            DAB_SERVER_BINARY, "--listen",     "127.0.0.1:0", "--data-dir", dir, "--port-file",
            portFile,          "--io-threads", "2",           "--workers",  "4"};
        args.insert(args.end(), flags.begin(), flags.end());
        pids.push_back(StartPinned(args, {2 * k, 2 * k + 1}));
        ports.push_back(WaitForPort(portFile));
    }
    return pids;
}

// What a request costs the servers (and Redis) in CPU: unlike latency, hardly moved by other
// work on a shared machine.
struct CpuCost {
    std::string operation;
    double serverMs;
    double redisMs;  // -1 without Redis
};

// Measures one operation, with the CPU the servers and Redis spent on it.
void MeasureWithCost(const std::string& operation, const std::vector<std::uint16_t>& ports, int connections,
                     double seconds, const NextRequest& next, const std::vector<pid_t>& servers, pid_t redis,
                     std::vector<Row>& rows, std::vector<CpuCost>& costs) {
    std::vector<pid_t> redisPids = redis ? std::vector<pid_t>{redis} : std::vector<pid_t>{};
    double serverBefore = CpuSeconds(servers), redisBefore = CpuSeconds(redisPids);
    rows.push_back(Measure(operation, ports, connections, seconds, next));
    double requests = std::max(1.0, rows.back().perSecond * seconds);
    costs.push_back({operation, (CpuSeconds(servers) - serverBefore) * 1000 / requests,
                     redis ? (CpuSeconds(redisPids) - redisBefore) * 1000 / requests : -1});
}

void Board(const std::string& setup, const std::vector<std::uint16_t>& ports,
           const std::vector<std::string>& tickets, int connections, double seconds, std::vector<Row>& rows,
           std::vector<CpuCost>& costs, const std::vector<pid_t>& servers, pid_t redis = 0) {
    auto ticketOf = [&](int t, std::int64_t n) {
        return tickets[static_cast<std::size_t>(t * 7919 + n * 31) % tickets.size()];
    };
    MeasureWithCost(
        setup + ": around player (20)", ports, connections, seconds,
        [&](int t, std::int64_t n, std::string& ticket) {
            ticket = ticketOf(t, n);
            return std::pair{std::string("/Client/GetLeaderboardAroundPlayer"),
                             json{{"StatisticName", "All Time Bingos"}, {"MaxResultsCount", 20}}};
        },
        servers, redis, rows, costs);
    MeasureWithCost(
        setup + ": top page (20)", ports, connections, seconds,
        [&](int t, std::int64_t n, std::string& ticket) {
            ticket = ticketOf(t, n);
            return std::pair{
                std::string("/Client/GetLeaderboard"),
                json{{"StatisticName", "All Time Bingos"}, {"StartPosition", 0}, {"MaxResultsCount", 20}}};
        },
        servers, redis, rows, costs);
}

// A login through a server keeps its ticket in Redis for the reads that follow; the bench's
// tickets were stored straight into the database, so each is used once before the reads are
// measured, as the players' logins would have done.
void UseEachTicketOnce(std::uint16_t port, const std::vector<std::string>& tickets) {
    asio::io_context ioc;
    beast::tcp_stream stream(ioc);
    stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    beast::flat_buffer buffer;
    for (const std::string& ticket : tickets)
        Exchange(stream, buffer, "/Client/GetUserData", json::object(), ticket);
}

std::string RedisAnswer(const std::string& socket, const std::string& command) {
    std::string line = "redis-cli -s " + socket + " " + command + " 2>/dev/null";
    std::FILE* out = popen(line.c_str(), "r");
    char buffer[256];
    std::string text;
    while (out && std::fgets(buffer, sizeof buffer, out)) text += buffer;
    if (out) pclose(out);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--players")
            s.players = std::stoi(value);
        else if (flag == "--seconds")
            s.seconds = std::stod(value);
        else if (flag == "--connections")
            s.connections = std::stoi(value);
        else if (flag == "--servers")
            s.servers = std::stoi(value);
        else if (flag == "--postgres")
            s.postgres = value;
    }
    if (s.postgres.empty()) {
        std::fprintf(stderr,
                     "leaderboard_bench needs --postgres URL (scripts/start-postgres-for-tests.sh)\n");
        return 2;
    }
    s.active = std::min(s.active, s.players);
    const dab::test::TempDir benchDir("leaderboard-bench");
    const std::string dir = benchDir.Path().string();
    std::vector<Row> rows;
    std::vector<CpuCost> costs;
    std::vector<std::uint16_t> ports;
    std::vector<std::string> tickets;
    PinLoadGenerator(2 * s.servers + 1);

    // SQLite: one server, the order in memory.
    const std::string sqlite = "sqlite:" + dir + "/board.db";
    Populate(sqlite, false, OpenSqlite(dir + "/board.db", 64ll << 20), s, tickets);
    auto startBegin = SteadyClock::now();
    std::vector<pid_t> servers = StartServers(1, dir, {"--db", sqlite}, ports);
    double sqliteStart = SecondsSince(startBegin);
    Board("SQLite, 1 server", ports, tickets, s.connections, s.seconds, rows, costs, servers);
    for (pid_t pid : servers) Stop(pid, SIGTERM);

    // PostgreSQL: a database of the bench's own.
    const std::string database = "dab_leaderboard_bench_" + std::to_string(getpid());
    std::size_t slash = s.postgres.find('/', s.postgres.find("://") + 3);
    const std::string pg = s.postgres.substr(0, slash) + "/" + database;
    OpenPostgres(s.postgres)->Exec("CREATE DATABASE " + database);
    Populate(pg, true, OpenPostgres(pg), s, tickets);
    servers = StartServers(1, dir, {"--db", pg}, ports);
    // Counting rows is slow at this size: fewer connections, so the run stays short.
    Board("PostgreSQL alone, 1 server", ports, tickets, 4, s.seconds, rows, costs, servers);
    for (pid_t pid : servers) Stop(pid, SIGTERM);

    // Redis of the bench's own, on the core after the servers'.
    const std::string socket = dir + "/redis.sock";
    pid_t redis = StartPinned({"redis-server", "--port", "0", "--unixsocket", socket, "--save", "",
                               "--appendonly", "no", "--dir", dir},
                              {2 * s.servers});
    for (int i = 0; i < 200 && RedisAnswer(socket, "PING").find("PONG") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    servers = StartServers(s.servers, dir, {"--db", pg, "--redis", "unix:" + socket}, ports);
    // The first read finds the board missing; one server loads it from PostgreSQL.
    auto loadBegin = SteadyClock::now();
    Measure("warm-up", ports, 1, 0.2, [&](int, std::int64_t, std::string& ticket) {
        ticket = tickets.front();
        return std::pair{
            std::string("/Client/GetLeaderboard"),
            json{{"StatisticName", "All Time Bingos"}, {"StartPosition", 0}, {"MaxResultsCount", 1}}};
    });
    while (RedisAnswer(socket, "HEXISTS 'dab:members:All Time Bingos:0' '~loaded'").find('1') ==
               std::string::npos &&
           SecondsSince(loadBegin) < 600)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    double loadSeconds = SecondsSince(loadBegin);
    UseEachTicketOnce(ports.front(), tickets);
    std::string redisMemory = RedisAnswer(socket, "INFO memory");
    Board("PostgreSQL + Redis, " + std::to_string(s.servers) + " servers", ports, tickets, s.connections,
          s.seconds, rows, costs, servers, redis);
    for (pid_t pid : servers) Stop(pid, SIGTERM);

    // The floor: Redis alone, on a set of the same size.
    RedisAnswer(socket,
                "EVAL \"for i = 0, " + std::to_string(s.players - 1) +
                    " do redis.call('ZADD', KEYS[1], (i * 7919) % 100003, string.format('member:%012d', i))"
                    " end\" 1 bench:lb");
    for (const Row& r :
         RedisBenchmark("-s " + socket,
                        {{"redis ZREVRANK", "ZREVRANK bench:lb member:__rand_int__"},
                         {"redis ZREVRANGE (20)", "ZREVRANGE bench:lb 0 19 WITHSCORES"}},
                        "-c " + std::to_string(s.connections) + " -n 200000 -r " + std::to_string(s.players)))
        rows.push_back(r);
    Stop(redis, SIGTERM);
    OpenPostgres(s.postgres)->Exec("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)");

    std::printf(
        "\n%d players, %d sessions spread over the board; each server on 2 cores of its own (2 I/O threads,"
        " 4 workers); %d connections (4 on PostgreSQL alone), %.0f s each\n\n",
        s.players, s.active, s.connections, s.seconds);
    PrintTable(rows);
    std::printf(
        "\n| operation | server CPU ms per request (all servers) | Redis CPU ms per request "
        "|\n|---|---:|---:|\n");
    for (const CpuCost& c : costs)
        std::printf("| %s | %.3f | %s |\n", c.operation.c_str(), c.serverMs,
                    c.redisMs < 0 ? "" : std::to_string(c.redisMs).substr(0, 5).c_str());
    std::size_t used = redisMemory.find("used_memory_human:");
    std::printf("\nSQLite server start with the order rebuilt in memory: %.1f s\n", sqliteStart);
    std::printf("Redis board loaded from PostgreSQL by one server in %.1f s; Redis %s", loadSeconds,
                used == std::string::npos
                    ? "\n"
                    : redisMemory.substr(used, redisMemory.find('\n', used) - used + 1).c_str());
    return 0;
}

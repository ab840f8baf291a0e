// Load benchmark of dabbleton-server on loopback with 100,000 players: requests per second and
// latency percentiles per operation, the server pinned to two cores, and redis-benchmark's
// ZADD and ZREVRANK on the same cores as the reference. Then device logins and reads while 256
// clients register in a loop, the write-ahead log's size at the end, the time a restart
// takes after SIGKILL, and /health from a new connection while connections are held open up to
// the server's descriptor limit. Prints a Markdown table and those figures.
//   server_bench [--players N] [--seconds S] [--connections C] [--db postgres://...]
//                [--io-threads N] [--workers N]   (the server's own flags)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "TempDir.h"

namespace {

using namespace dab::bench;
using namespace dab::server;

struct Settings {
    Population population;
    double seconds = 3;
    int connections = 16;
    std::string db;  // empty: a fresh SQLite file
    std::string ioThreads = "2";
    std::string workers = "4";
};

// On a unix socket in the bench's folder: a fixed port could be taken by another run.
std::vector<Row> RedisReference(const std::vector<int>& cpus, const std::string& dir) {
    if (std::system("command -v redis-server >/dev/null && command -v redis-benchmark >/dev/null") != 0)
        return {};
    const std::string socket = dir + "/reference-redis.sock";
    pid_t redis = StartPinned({"redis-server", "--port", "0", "--unixsocket", socket, "--save", "",
                               "--appendonly", "no", "--dir", dir},
                              cpus);
    for (int i = 0; i < 200 && !std::filesystem::exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::vector<Row> rows = RedisBenchmark("-s " + socket,
                                           {{"redis ZADD", "ZADD lb __rand_int__ member:__rand_int__"},
                                            {"redis ZREVRANK", "ZREVRANK lb member:__rand_int__"}},
                                           "-c 16 -n 200000 -r 100000");
    Stop(redis, SIGTERM);
    return rows;
}

// A server limited to 1,024 descriptors; 1,100 connections from 50 addresses hold it full,
// each with half a request line sent. Then /health 200 times, each from a new connection.
void HealthAtDescriptorLimit(const std::string& dir, const std::vector<int>& cpus) {
    constexpr int kLimit = 1024, kHeld = 1100, kChecks = 200;
    std::filesystem::remove(dir + "/port");
    pid_t server = StartPinned({DAB_SERVER_BINARY, "--listen", "127.0.0.1:0", "--db",
                                "sqlite:" + dir + "/fd.db", "--data-dir", dir, "--port-file", dir + "/port"},
                               cpus, kLimit);
    std::uint16_t port = WaitForPort(dir + "/port");
    asio::io_context ioc;
    std::vector<std::unique_ptr<tcp::socket>> held;
    const std::string partial = "POST /Client/GetUserData HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (int i = 0; i < kHeld; ++i) {
        auto socket = std::make_unique<tcp::socket>(ioc);
        beast::error_code ec;
        socket->open(tcp::v4());
        socket->bind(tcp::endpoint(asio::ip::make_address("127.0.2." + std::to_string(i % 50 + 1)), 0), ec);
        socket->connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), ec);
        if (!ec) asio::write(*socket, asio::buffer(partial), ec);
        if (!ec) held.push_back(std::move(socket));
    }
    double cpuBefore = CpuSeconds({server});
    std::this_thread::sleep_for(std::chrono::seconds(2));
    double idleCpu = (CpuSeconds({server}) - cpuBefore) / 2;
    std::vector<double> latencies;
    int answered = 0;
    for (int i = 0; i < kChecks; ++i) {
        auto begin = SteadyClock::now();
        try {
            beast::tcp_stream stream(ioc);
            stream.expires_after(std::chrono::seconds(5));
            stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
            http::request<http::empty_body> request{http::verb::get, "/health", 11};
            request.set(http::field::host, "127.0.0.1");
            http::write(stream, request);
            beast::flat_buffer buffer;
            http::response<http::string_body> response;
            http::read(stream, buffer, response);
            if (response.result_int() == 200) ++answered;
        } catch (const std::exception&) {
            // Counted as not answered.
        }
        latencies.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - begin).count());
    }
    Stop(server, SIGTERM);
    std::sort(latencies.begin(), latencies.end());
    std::printf(
        "descriptor limit %d, %zu connections held open from 50 addresses: server CPU while held %.0f %%; "
        "/health from a new connection %d of %d answered 200, p50 %.3f ms, p99 %.3f ms, max %.3f ms\n",
        kLimit, held.size(), idleCpu * 100, answered, kChecks, latencies[kChecks / 2],
        latencies[kChecks * 99 / 100], latencies.back());
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--players")
            s.population.players = std::stoi(argv[i + 1]);
        else if (flag == "--seconds")
            s.seconds = std::stod(argv[i + 1]);
        else if (flag == "--connections")
            s.connections = std::stoi(argv[i + 1]);
        else if (flag == "--db")
            s.db = argv[i + 1];
        else if (flag == "--io-threads")
            s.ioThreads = argv[i + 1];
        else if (flag == "--workers")
            s.workers = argv[i + 1];
    }
    s.population.activePlayers = std::min(s.population.activePlayers, s.population.players);
    const dab::test::TempDir benchDir("server-bench");
    const std::string dir = benchDir.Path().string();
    std::string db = s.db.empty() ? "sqlite:" + dir + "/bench.db" : s.db;

    auto setupStart = SteadyClock::now();
    std::vector<BenchPlayer> players;
    {
        std::unique_ptr<Storage> storage = OpenStorage(db, OneConnection());
        players = Populate(*storage, s.population);
    }
    std::fprintf(stderr, "%d players stored in %.1f s\n", s.population.players,
                 std::chrono::duration<double>(SteadyClock::now() - setupStart).count());

    const std::vector<int> serverCpus = {0, 1};
    // The flood below registers from many addresses: the per-address account limit would turn
    // it away before any hashing, which is not what it measures. The measured players log in
    // thousands of times: the cap on live sessions would end the tickets the reads use.
    const std::vector<std::string> serverArgs = {DAB_SERVER_BINARY,
                                                 "--listen",
                                                 "127.0.0.1:0",
                                                 "--db",
                                                 db,
                                                 "--data-dir",
                                                 dir,
                                                 "--port-file",
                                                 dir + "/port",
                                                 "--io-threads",
                                                 s.ioThreads,
                                                 "--workers",
                                                 s.workers,
                                                 "--accounts-per-address-hour",
                                                 "100000000",
                                                 "--max-sessions",
                                                 "100000"};
    pid_t server = StartPinned(serverArgs, serverCpus);
    std::uint16_t port = WaitForPort(dir + "/port");
    // The load generator runs on other cores than the server.
    PinLoadGenerator(2);
    auto measure = [&](const std::string& operation, const NextRequest& next) {
        return Measure(operation, {port}, s.connections, s.seconds, next);
    };

    auto playerOf = [&](int thread, std::int64_t n) -> const BenchPlayer& {
        std::size_t perThread = players.size() / static_cast<std::size_t>(s.connections);
        return players[static_cast<std::size_t>(thread) * perThread +
                       static_cast<std::size_t>(n) % perThread];
    };
    std::vector<Row> rows;
    rows.push_back(measure("update statistics", [&](int t, std::int64_t n, std::string& ticket) {
        BenchPlayer& p = players[static_cast<std::size_t>(&playerOf(t, n) - players.data())];
        ticket = p.ticket;
        // One more bingo each time: within what games can pay.
        return std::pair{
            std::string("/Client/UpdatePlayerStatistics"),
            json{{"Statistics", {{{"StatisticName", "All Time Bingos"}, {"Value", ++p.bingos}}}}}};
    }));
    rows.push_back(measure("get leaderboard around player", [&](int t, std::int64_t n, std::string& ticket) {
        ticket = playerOf(t, n).ticket;
        return std::pair{std::string("/Client/GetLeaderboardAroundPlayer"),
                         json{{"StatisticName", "All Time Bingos"}, {"MaxResultsCount", 20}}};
    }));
    // The other reads of the game's leaderboards screen: a page of the all-time list anywhere in
    // it (the list pages away from the player as it scrolls), the day's list around the player
    // and the day's top ten.
    rows.push_back(measure("get leaderboard page (20 entries at any start)",
                           [&](int t, std::int64_t n, std::string& ticket) {
                               ticket = playerOf(t, n).ticket;
                               const std::int64_t pages = std::max(1, s.population.players / 20);
                               return std::pair{std::string("/Client/GetLeaderboard"),
                                                json{{"StatisticName", "All Time Bingos"},
                                                     {"StartPosition", (n * 7919 + t * 104729) % pages * 20},
                                                     {"MaxResultsCount", 20}}};
                           }));
    rows.push_back(measure(
        "get daily leaderboard around player (10 entries)", [&](int t, std::int64_t n, std::string& ticket) {
            ticket = playerOf(t, n).ticket;
            return std::pair{std::string("/Client/GetLeaderboardAroundPlayer"),
                             json{{"StatisticName", "Daily Bingos"}, {"MaxResultsCount", 10}}};
        }));
    rows.push_back(measure("get daily top ten", [&](int t, std::int64_t n, std::string& ticket) {
        ticket = playerOf(t, n).ticket;
        return std::pair{
            std::string("/Client/GetLeaderboard"),
            json{{"StatisticName", "Daily Bingos"}, {"StartPosition", 0}, {"MaxResultsCount", 10}}};
    }));
    rows.push_back(measure("get user data", [&](int t, std::int64_t n, std::string& ticket) {
        ticket = playerOf(t, n).ticket;
        return std::pair{std::string("/Client/GetUserData"), json::object()};
    }));
    rows.push_back(measure("device login", [&](int t, std::int64_t n, std::string&) {
        return std::pair{std::string("/Client/LoginWithCustomID"),
                         json{{"CustomId", playerOf(t, n).deviceId}}};
    }));
    rows.push_back(measure("e-mail login", [&](int t, std::int64_t n, std::string&) {
        const BenchPlayer& p = players[static_cast<std::size_t>(t * 7 + n) %
                                       static_cast<std::size_t>(s.population.emailPlayers)];
        return std::pair{std::string("/Client/LoginWithEmailAddress"),
                         json{{"Email", p.email}, {"Password", "bench-password"}}};
    }));
    // 256 clients registering in a loop (each from an address of its own) while the 16
    // connections log in and read.
    std::atomic<bool> flooding{true};
    std::atomic<std::int64_t> registered{0}, busy{0}, otherAnswers{0};
    std::vector<std::thread> flood;
    for (int f = 0; f < 256; ++f)
        flood.emplace_back([&, f] {
            asio::io_context ioc;
            beast::tcp_stream stream(ioc);
            stream.socket().open(tcp::v4());
            stream.socket().bind(
                tcp::endpoint(asio::ip::make_address("127.0.1." + std::to_string(f % 200 + 1)), 0));
            stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
            beast::flat_buffer buffer;
            for (int n = 0; flooding; ++n) {
                json body = {
                    {"Email", "flood" + std::to_string(f) + "-" + std::to_string(n) + "@example.com"},
                    {"Password", "flood-password"}};
                unsigned status = Exchange(stream, buffer, "/Client/RegisterPlayFabUser", body, "");
                (status == 200 ? registered : status == 503 ? busy : otherAnswers)++;
            }
        });
    rows.push_back(measure("device login, 256 clients registering", [&](int t, std::int64_t n, std::string&) {
        return std::pair{std::string("/Client/LoginWithCustomID"),
                         json{{"CustomId", playerOf(t, n).deviceId}}};
    }));
    rows.push_back(
        measure("get user data, 256 clients registering", [&](int t, std::int64_t n, std::string& ticket) {
            ticket = playerOf(t, n).ticket;
            return std::pair{std::string("/Client/GetUserData"), json::object()};
        }));
    flooding = false;
    for (std::thread& t : flood) t.join();

    // The log after the run, and how long a restart takes after a crash.
    std::string file = db.rfind("sqlite:", 0) == 0 ? db.substr(7) : "";
    std::error_code ec;
    auto walBytes = file.empty() ? 0 : std::filesystem::file_size(file + "-wal", ec);
    Stop(server, SIGKILL);
    std::filesystem::remove(dir + "/port");
    auto restartBegin = SteadyClock::now();
    server = StartPinned(serverArgs, serverCpus);
    WaitForPort(dir + "/port");
    double restartMs = std::chrono::duration<double, std::milli>(SteadyClock::now() - restartBegin).count();
    Stop(server, SIGTERM);
    for (const Row& r : RedisReference(serverCpus, dir)) rows.push_back(r);

    std::printf(
        "\n%d players, %s, server on 2 cores (%s I/O threads, %s workers), %d connections, %.0f s each\n\n",
        s.population.players, s.db.empty() ? "SQLite" : "PostgreSQL", s.ioThreads.c_str(), s.workers.c_str(),
        s.connections, s.seconds);
    PrintTable(rows);
    std::printf("\nregistration flood: %lld registered, %lld answered busy (503), %lld other answers\n",
                static_cast<long long>(registered.load()), static_cast<long long>(busy.load()),
                static_cast<long long>(otherAnswers.load()));
    if (!file.empty())
        std::printf("write-ahead log at the end: %.1f MiB\n",
                    static_cast<double>(ec ? 0 : walBytes) / (1 << 20));
    std::printf("restart after SIGKILL until listening: %.0f ms\n", restartMs);
    HealthAtDescriptorLimit(dir, serverCpus);
    return 0;
}

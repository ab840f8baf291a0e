// Load benchmark of dabbleton-server on loopback with 100,000 players: requests per second and
// latency percentiles per operation, the server pinned to two cores, and redis-benchmark's
// ZADD and ZREVRANK on the same cores as the reference. Then device logins and reads while 256
// clients register in a loop, the write-ahead log's size at the end and the time a restart
// takes after SIGKILL. Prints a Markdown table and those figures.
//   server_bench [--players N] [--seconds S] [--connections C] [--db postgres://...]
//                [--io-threads N] [--workers N]   (the server's own flags)
// clang-format off
#include <utility>  // Boost 1.74 needs std::exchange declared first
// clang-format on
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TempDir.h"
#include "domain/Clock.h"
#include "domain/Security.h"
#include "domain/Statistics.h"
#include "storage/Storage.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using json = nlohmann::json;
using namespace dab::server;
using SteadyClock = std::chrono::steady_clock;

struct Settings {
    int players = 100000;
    double seconds = 3;
    int connections = 16;
    int activePlayers = 2000;  // players with a session, user data and their own load
    int emailPlayers = 40;
    std::string db;  // empty: a fresh SQLite file
    std::string ioThreads = "2";
    std::string workers = "4";
};

struct BenchPlayer {
    std::string id;
    std::string deviceId;
    std::string ticket;
    std::string email;
    std::int64_t bingos = 0;  // the stored "All Time Bingos"
};

struct Row {
    std::string operation;
    double perSecond;
    double p50Ms;
    double p99Ms;
};

std::string Hex(std::mt19937_64& random, int bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (int i = 0; i < bytes * 2; ++i) hex += digits[random() % 16];
    return hex;
}

// Players straight into storage; only the e-mail ones pay for a password hash.
std::vector<BenchPlayer> Populate(Storage& storage, const Settings& s) {
    std::mt19937_64 random(42);
    std::int64_t now = SystemClock().Now();
    PasswordHasher hasher(4, std::chrono::seconds(30));
    std::string passwordHash = *hasher.Hash("bench-password");
    std::vector<BenchPlayer> active;
    for (int i = 0; i < s.players; ++i) {
        BenchPlayer p{Hex(random, 8), Hex(random, 16), "", "", 0};
        bool isEmail = i < s.emailPlayers;
        if (isEmail) p.email = "bench" + std::to_string(i) + "@example.com";
        storage.CreatePlayer({p.id, p.email, "", isEmail ? passwordHash : "", HashSecret(p.deviceId), now});
        storage.SetDisplayName(p.id, "Player" + std::to_string(i));
        std::int64_t bingos = static_cast<std::int64_t>(random() % 5000);
        p.bingos = bingos;
        // Stamped long ago: the growth allowance is full.
        storage.UpdateStatistics(p.id, {{kAllTimeBingos, 0, [bingos](const auto&) {
                                             return std::optional(StatRow{bingos, 0});
                                         }}});
        if (i < s.activePlayers) {
            p.ticket = RandomHex(32);
            storage.CreateSession(HashSecret(p.ticket), p.id, now + 86400);
            std::map<std::string, std::string> data;
            for (const char* entry : {"Coins", "Credits", "Current_Lvl", "Current_XP", "TotalBingos",
                                      "TotalTickets", "Username", "AvatarId", "SavedDate", "DaubId"})
                data[entry] = std::to_string(random() % 100000);
            data["Location"] = std::string(1200, 'x');
            storage.UpdateUserData(p.id, data, now, {100, 300 * 1024});
            active.push_back(p);
        }
    }
    return active;
}

pid_t StartPinned(std::vector<std::string> args, const std::vector<int>& cpus) {
    pid_t pid = fork();
    if (pid == 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int cpu : cpus) CPU_SET(cpu, &set);
        sched_setaffinity(0, sizeof set, &set);
        std::FILE* quiet = std::freopen("/dev/null", "w", stderr);
        quiet = std::freopen("/dev/null", "w", stdout);
        (void)quiet;
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

std::uint16_t WaitForPort(const std::string& portFile) {
    for (int i = 0; i < 2000; ++i) {
        std::ifstream in(portFile);
        std::uint16_t port = 0;
        if (in >> port && port) return port;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    throw std::runtime_error("server did not start");
}

// One request on a kept-alive connection; the answer's status.
unsigned Exchange(beast::tcp_stream& stream, beast::flat_buffer& buffer, const std::string& path,
                  const json& body, const std::string& ticket) {
    http::request<http::string_body> request{http::verb::post, path, 11};
    request.set(http::field::host, "127.0.0.1");
    if (!ticket.empty()) request.set("X-Authorization", ticket);
    request.body() = body.dump();
    request.prepare_payload();
    http::write(stream, request);
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    return response.result_int();
}

// One keep-alive connection per thread; each request is made by `next` for that thread.
Row Measure(const std::string& operation, std::uint16_t port, const Settings& s,
            const std::function<std::pair<std::string, json>(int thread, std::int64_t n,
                                                             std::string& ticket)>& next) {
    std::atomic<bool> stop{false};
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(s.connections));
    std::atomic<std::int64_t> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < s.connections; ++t) {
        threads.emplace_back([&, t] {
            asio::io_context ioc;
            beast::tcp_stream stream(ioc);
            stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
            beast::flat_buffer buffer;
            for (std::int64_t n = 0; !stop; ++n) {
                std::string ticket;
                auto [path, body] = next(t, n, ticket);
                auto start = SteadyClock::now();
                unsigned status = Exchange(stream, buffer, path, body, ticket);
                latencies[static_cast<std::size_t>(t)].push_back(
                    std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
                if (status != 200) ++failures;
            }
        });
    }
    auto begin = SteadyClock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(s.seconds));
    stop = true;
    for (std::thread& t : threads) t.join();
    double elapsed = std::chrono::duration<double>(SteadyClock::now() - begin).count();
    std::vector<double> all;
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    auto at = [&](double q) {
        return all.empty() ? 0.0 : all[static_cast<std::size_t>(q * (all.size() - 1))];
    };
    if (failures)
        std::fprintf(stderr, "%s: %lld requests failed\n", operation.c_str(),
                     static_cast<long long>(failures.load()));
    return {operation, static_cast<double>(all.size()) / elapsed, at(0.5), at(0.99)};
}

// redis-benchmark's quiet output: "ZADD ...: 123456.78 requests per second, p50=0.175 msec".
std::vector<Row> RedisReference(const std::vector<int>& cpus) {
    if (std::system("command -v redis-server >/dev/null && command -v redis-benchmark >/dev/null") != 0)
        return {};
    const std::string port = "56379";
    pid_t redis = StartPinned({"redis-server", "--port", port, "--save", "", "--appendonly", "no"}, cpus);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<Row> rows;
    const std::pair<const char*, const char*> commands[] = {
        {"redis ZADD", "ZADD lb __rand_int__ member:__rand_int__"},
        {"redis ZREVRANK", "ZREVRANK lb member:__rand_int__"},
    };
    for (const auto& [name, command] : commands) {
        std::string line =
            "taskset -c 2-5 redis-benchmark -p " + port + " -c 16 -n 200000 -r 100000 --csv " + command;
        std::FILE* out = popen(line.c_str(), "r");
        char buffer[512];
        std::string text;
        while (out && std::fgets(buffer, sizeof buffer, out)) text += buffer;
        if (out) pclose(out);
        // CSV:
        // "test","rps","avg_latency_ms","min_latency_ms","p50_latency_ms","p95_latency_ms","p99_latency_ms",...
        std::size_t row = text.find('\n');
        if (row == std::string::npos) continue;
        std::vector<std::string> fields;
        std::string field;
        bool quoted = false;
        for (char c : text.substr(row + 1)) {
            if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                fields.push_back(std::exchange(field, ""));
            else if (c != '\n')
                field += c;
        }
        fields.push_back(field);
        if (fields.size() >= 7)
            rows.push_back({name, std::stod(fields[1]), std::stod(fields[4]), std::stod(fields[6])});
    }
    kill(redis, SIGTERM);
    waitpid(redis, nullptr, 0);
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--players")
            s.players = std::stoi(argv[i + 1]);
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
    s.activePlayers = std::min(s.activePlayers, s.players);
    const dab::test::TempDir benchDir("server-bench");
    const std::string dir = benchDir.Path().string();
    std::string db = s.db.empty() ? "sqlite:" + dir + "/bench.db" : s.db;

    auto setupStart = SteadyClock::now();
    std::vector<BenchPlayer> players;
    {
        std::unique_ptr<Storage> storage = OpenStorage(db, StorageOptions{1});
        players = Populate(*storage, s);
    }
    std::fprintf(stderr, "%d players stored in %.1f s\n", s.players,
                 std::chrono::duration<double>(SteadyClock::now() - setupStart).count());

    const std::vector<int> serverCpus = {0, 1};
    // The flood below registers from many addresses: the per-address account limit would turn
    // it away before any hashing, which is not what it measures.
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
                                                 "100000000"};
    pid_t server = StartPinned(serverArgs, serverCpus);
    std::uint16_t port = WaitForPort(dir + "/port");
    // The load generator runs on other cores than the server.
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu = 2; cpu < std::max(3, static_cast<int>(std::thread::hardware_concurrency())); ++cpu)
        CPU_SET(cpu, &set);
    sched_setaffinity(0, sizeof set, &set);

    auto playerOf = [&](int thread, std::int64_t n) -> const BenchPlayer& {
        std::size_t perThread = players.size() / static_cast<std::size_t>(s.connections);
        return players[static_cast<std::size_t>(thread) * perThread +
                       static_cast<std::size_t>(n) % perThread];
    };
    std::vector<Row> rows;
    rows.push_back(Measure("update statistics", port, s, [&](int t, std::int64_t n, std::string& ticket) {
        BenchPlayer& p = players[static_cast<std::size_t>(&playerOf(t, n) - players.data())];
        ticket = p.ticket;
        // One more bingo each time: within what games can pay.
        return std::pair{
            std::string("/Client/UpdatePlayerStatistics"),
            json{{"Statistics", {{{"StatisticName", "All Time Bingos"}, {"Value", ++p.bingos}}}}}};
    }));
    rows.push_back(
        Measure("get leaderboard around player", port, s, [&](int t, std::int64_t n, std::string& ticket) {
            ticket = playerOf(t, n).ticket;
            return std::pair{std::string("/Client/GetLeaderboardAroundPlayer"),
                             json{{"StatisticName", "All Time Bingos"}, {"MaxResultsCount", 20}}};
        }));
    rows.push_back(Measure("get user data", port, s, [&](int t, std::int64_t n, std::string& ticket) {
        ticket = playerOf(t, n).ticket;
        return std::pair{std::string("/Client/GetUserData"), json::object()};
    }));
    rows.push_back(Measure("device login", port, s, [&](int t, std::int64_t n, std::string&) {
        return std::pair{std::string("/Client/LoginWithCustomID"),
                         json{{"CustomId", playerOf(t, n).deviceId}}};
    }));
    rows.push_back(Measure("e-mail login", port, s, [&](int t, std::int64_t n, std::string&) {
        const BenchPlayer& p =
            players[static_cast<std::size_t>(t * 7 + n) % static_cast<std::size_t>(s.emailPlayers)];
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
    rows.push_back(
        Measure("device login, 256 clients registering", port, s, [&](int t, std::int64_t n, std::string&) {
            return std::pair{std::string("/Client/LoginWithCustomID"),
                             json{{"CustomId", playerOf(t, n).deviceId}}};
        }));
    rows.push_back(Measure("get user data, 256 clients registering", port, s,
                           [&](int t, std::int64_t n, std::string& ticket) {
                               ticket = playerOf(t, n).ticket;
                               return std::pair{std::string("/Client/GetUserData"), json::object()};
                           }));
    flooding = false;
    for (std::thread& t : flood) t.join();

    // The log after the run, and how long a restart takes after a crash.
    std::string file = db.rfind("sqlite:", 0) == 0 ? db.substr(7) : "";
    std::error_code ec;
    auto walBytes = file.empty() ? 0 : std::filesystem::file_size(file + "-wal", ec);
    kill(server, SIGKILL);
    waitpid(server, nullptr, 0);
    std::filesystem::remove(dir + "/port");
    auto restartBegin = SteadyClock::now();
    server = StartPinned(serverArgs, serverCpus);
    WaitForPort(dir + "/port");
    double restartMs = std::chrono::duration<double, std::milli>(SteadyClock::now() - restartBegin).count();
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    for (const Row& r : RedisReference(serverCpus)) rows.push_back(r);

    std::printf(
        "\n%d players, %s, server on 2 cores (%s I/O threads, %s workers), %d connections, %.0f s each\n\n",
        s.players, s.db.empty() ? "SQLite" : "PostgreSQL", s.ioThreads.c_str(), s.workers.c_str(),
        s.connections, s.seconds);
    std::printf("| operation | requests/s | p50 ms | p99 ms |\n|---|---:|---:|---:|\n");
    for (const Row& r : rows)
        std::printf("| %s | %.0f | %.3f | %.3f |\n", r.operation.c_str(), r.perSecond, r.p50Ms, r.p99Ms);
    std::printf("\nregistration flood: %lld registered, %lld answered busy (503), %lld other answers\n",
                static_cast<long long>(registered.load()), static_cast<long long>(busy.load()),
                static_cast<long long>(otherAnswers.load()));
    if (!file.empty())
        std::printf("write-ahead log at the end: %.1f MiB\n",
                    static_cast<double>(ec ? 0 : walBytes) / (1 << 20));
    std::printf("restart after SIGKILL until listening: %.0f ms\n", restartMs);
    return 0;
}

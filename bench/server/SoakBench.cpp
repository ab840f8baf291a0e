// Soak of dabbleton-server under full mixed load (reads, user data, statistics, around-player,
// device and e-mail logins) on SQLite, the server pinned to two cores: throughput of the first
// and last window (a minute, or a sixth of a short run), the write-ahead log's size, resident
// memory at start and end, the restart after SIGKILL. With --check it exits non-zero when a
// request failed, the log outgrew twice its limit, memory grew past half again plus 32 MiB, or
// the restarted server did not serve; speed is reported, never checked.
//   soak_bench [--seconds S] [--players N] [--connections C] [--wal-limit-mb M] [--check]
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "TempDir.h"

namespace {

using namespace dab::bench;
using namespace dab::server;

struct Settings {
    double seconds = 1800;
    Population population;
    int connections = 16;
    int walLimitMb = 64;
    bool check = false;
};

struct Sample {
    std::int64_t requests;
    std::int64_t walBytes;
    std::int64_t rssBytes;
    double serverCpuSeconds;
    double loadAverage;
};

std::int64_t FileBytes(const std::string& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<std::int64_t>(size);
}

double Mib(std::int64_t bytes) { return static_cast<double>(bytes) / (1 << 20); }

// The players of one connection: most send requests with their session, the rest only log in
// (a login starts a session, and a player keeps the ten newest: logging in the others would end
// the sessions their requests use).
struct Slice {
    std::vector<BenchPlayer> withSession;
    std::vector<BenchPlayer> loggingIn;
};

// Request `n` of a connection: three reads in ten, two user-data writes, two statistic
// updates, two around-player reads, one device login.
std::pair<std::string, json> MixedRequest(Slice& slice, std::int64_t n, std::string& ticket) {
    if (n % 10 == 9) {
        const BenchPlayer& p = slice.loggingIn[static_cast<std::size_t>(n / 10) % slice.loggingIn.size()];
        return {"/Client/LoginWithCustomID", {{"CustomId", p.deviceId}}};
    }
    BenchPlayer& p = slice.withSession[static_cast<std::size_t>(n / 10) % slice.withSession.size()];
    ticket = p.ticket;
    switch (n % 10) {
        case 3:
        case 4:
            return {"/Client/UpdateUserData",
                    {{"Data", {{"Coins", std::to_string(n)}, {"Current_XP", std::to_string(n * 7)}}}}};
        case 5:
        case 6:
            // One more bingo each time: the total the client would send.
            return {"/Client/UpdatePlayerStatistics",
                    {{"Statistics", {{{"StatisticName", "All Time Bingos"}, {"Value", ++p.bingos}}}}}};
        case 7:
        case 8:
            return {"/Client/GetLeaderboardAroundPlayer",
                    {{"StatisticName", "All Time Bingos"}, {"MaxResultsCount", 20}}};
        default:
            return {"/Client/GetUserData", json::object()};
    }
}

// Keeps one connection busy until `stop`; counts answers and failures (a non-200 answer or a
// broken connection, which is opened again).
void Drive(std::uint16_t port, std::atomic<bool>& stop, std::atomic<std::int64_t>& requests,
           std::atomic<std::int64_t>& failures,
           const std::function<std::pair<std::string, json>(std::int64_t, std::string&)>& next) {
    asio::io_context ioc;
    for (std::int64_t n = 0; !stop;) {
        try {
            beast::tcp_stream stream(ioc);
            stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
            beast::flat_buffer buffer;
            for (; !stop; ++n) {
                std::string ticket;
                auto [path, body] = next(n, ticket);
                stream.expires_after(std::chrono::seconds(30));
                if (Exchange(stream, buffer, path, body, ticket) != 200) ++failures;
                ++requests;
            }
        } catch (const std::exception&) {
            ++failures;
            ++n;
        }
    }
}

// One request on a connection of its own; true when the server answers 200.
bool Answers(std::uint16_t port, const std::string& path, const json& body, const std::string& ticket) {
    try {
        asio::io_context ioc;
        beast::tcp_stream stream(ioc);
        stream.expires_after(std::chrono::seconds(30));
        stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
        beast::flat_buffer buffer;
        return Exchange(stream, buffer, path, body, ticket) == 200;
    } catch (const std::exception&) {
        return false;
    }
}

// Requests a second over the `seconds` from sample `from`.
double Rate(const std::vector<Sample>& samples, int from, int seconds) {
    const Sample& a = samples[static_cast<std::size_t>(from)];
    const Sample& b = samples[static_cast<std::size_t>(from + seconds)];
    return static_cast<double>(b.requests - a.requests) / seconds;
}

// The server's processor time per answered request: what a request costs the server, whatever
// else the machine runs (throughput also moves with the load generator's share of its cores).
double CpuPerRequestUs(const std::vector<Sample>& samples, int from, int seconds) {
    const Sample& a = samples[static_cast<std::size_t>(from)];
    const Sample& b = samples[static_cast<std::size_t>(from + seconds)];
    std::int64_t answered = b.requests - a.requests;
    return answered > 0 ? (b.serverCpuSeconds - a.serverCpuSeconds) * 1e6 / static_cast<double>(answered) : 0;
}

double CpuShare(const std::vector<Sample>& samples, int from, int seconds, std::size_t cores) {
    const Sample& a = samples[static_cast<std::size_t>(from)];
    const Sample& b = samples[static_cast<std::size_t>(from + seconds)];
    return (b.serverCpuSeconds - a.serverCpuSeconds) * 100 / seconds / static_cast<double>(cores);
}

double Change(double first, double last) { return first > 0 ? (last - first) / first * 100 : 0.0; }

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    s.population.emailPlayers = 8;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (flag == "--check") {
            s.check = true;
            continue;
        }
        if (i + 1 >= argc) break;
        std::string value = argv[++i];
        if (flag == "--seconds")
            s.seconds = std::stod(value);
        else if (flag == "--players")
            s.population.players = std::stoi(value);
        else if (flag == "--connections")
            s.connections = std::stoi(value);
        else if (flag == "--wal-limit-mb")
            s.walLimitMb = std::stoi(value);
    }
    s.population.activePlayers = std::min(s.population.activePlayers, s.population.players);
    s.population.emailPlayers = std::min(s.population.emailPlayers, s.population.activePlayers);
    const dab::test::TempDir benchDir("soak-bench");
    const std::string dir = benchDir.Path().string();
    const std::string file = dir + "/soak.db";

    std::vector<BenchPlayer> players;
    {
        std::unique_ptr<Storage> storage = OpenStorage("sqlite:" + file, OneConnection());
        players = Populate(*storage, s.population);
    }
    const std::vector<int> serverCpus = {0, 1};
    const std::vector<std::string> serverArgs = {
        DAB_SERVER_BINARY, "--listen", "127.0.0.1:0", "--db", "sqlite:" + file, "--data-dir", dir,
        "--port-file", dir + "/port", "--io-threads", "2", "--workers", "4", "--wal-limit-mb",
        std::to_string(s.walLimitMb),
        // The load logs in from one address far more often than a real one would.
        "--failed-logins-per-address-hour", "100000000"};
    pid_t server = StartPinned(serverArgs, serverCpus);
    std::uint16_t port = WaitForPort(dir + "/port");
    PinLoadGenerator(2);

    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> requests{0}, failures{0};
    // The first password hash grows the server's heap by the hash's memory once; pay it before the
    // samples so the memory check sees growth with the work, not that one step.
    Answers(port, "/Client/LoginWithEmailAddress",
            json{{"Email", players.front().email}, {"Password", "bench-password"}}, "");
    std::vector<std::thread> load;
    // The e-mail players log in only; the others are dealt out to the connections.
    const std::size_t firstShared = static_cast<std::size_t>(s.population.emailPlayers);
    const std::size_t share = (players.size() - firstShared) / static_cast<std::size_t>(s.connections);
    std::vector<Slice> slices(static_cast<std::size_t>(s.connections));
    for (std::size_t i = 0; i < share * slices.size(); ++i) {
        Slice& slice = slices[i / share];
        (i % share < share * 4 / 5 ? slice.withSession : slice.loggingIn).push_back(players[firstShared + i]);
    }
    for (int t = 0; t < s.connections; ++t)
        load.emplace_back([&, t] {
            Drive(port, stop, requests, failures, [&](std::int64_t n, std::string& ticket) {
                return MixedRequest(slices[static_cast<std::size_t>(t)], n, ticket);
            });
        });
    // E-mail logins, one at a time: each pays an Argon2id hash.
    load.emplace_back([&] {
        Drive(port, stop, requests, failures, [&](std::int64_t n, std::string&) {
            const BenchPlayer& p = players[static_cast<std::size_t>(n % s.population.emailPlayers)];
            return std::pair{std::string("/Client/LoginWithEmailAddress"),
                             json{{"Email", p.email}, {"Password", "bench-password"}}};
        });
    });

    std::vector<Sample> samples;  // one a second
    auto begin = SteadyClock::now();
    const int totalSeconds = static_cast<int>(s.seconds);
    const int window = std::max(1, std::min(60, totalSeconds / 6));
    for (int second = 0; second <= totalSeconds; ++second) {
        std::this_thread::sleep_until(begin + std::chrono::seconds(second));
        samples.push_back({requests.load(), FileBytes(file + "-wal"), RssBytes(server), CpuSeconds({server}),
                           LoadAverage()});
        // The course of the run, a line a window, so a drift shows where it starts.
        if (second > 0 && second % window == 0) {
            const Sample& now = samples.back();
            std::fprintf(
                stderr,
                "soak %5d s: %6.0f req/s, server CPU %4.0f us/request and %3.0f %% of its cores, log "
                "%5.1f MiB, RSS %6.1f MiB, load average %.1f\n",
                second, Rate(samples, second - window, window),
                CpuPerRequestUs(samples, second - window, window),
                CpuShare(samples, second - window, window, serverCpus.size()), Mib(now.walBytes),
                Mib(now.rssBytes), now.loadAverage);
        }
    }
    stop = true;
    for (std::thread& t : load) t.join();

    const int lastWindow = totalSeconds - window;
    double first = Rate(samples, 0, window), last = Rate(samples, lastWindow, window);
    double firstCpu = CpuPerRequestUs(samples, 0, window),
           lastCpu = CpuPerRequestUs(samples, lastWindow, window);
    std::int64_t walEnd = FileBytes(file + "-wal"), walMax = 0, rssMax = 0;
    for (const Sample& sample : samples) {
        walMax = std::max(walMax, sample.walBytes);
        rssMax = std::max(rssMax, sample.rssBytes);
    }
    // The largest of each window: a password hash in flight holds 64 MiB for a moment, so one
    // sample may or may not see it.
    auto largestRss = [&](int from) {
        std::int64_t largest = 0;
        for (int second = from + 1; second <= from + window; ++second)
            largest = std::max(largest, samples[static_cast<std::size_t>(second)].rssBytes);
        return largest;
    };
    std::int64_t rssStart = largestRss(0), rssEnd = largestRss(lastWindow);

    Stop(server, SIGKILL);
    std::filesystem::remove(dir + "/port");
    auto restartBegin = SteadyClock::now();
    auto sinceRestart = [&] {
        return std::chrono::duration<double, std::milli>(SteadyClock::now() - restartBegin).count();
    };
    server = StartPinned(serverArgs, serverCpus);
    port = WaitForPort(dir + "/port");
    double listeningMs = sinceRestart();
    // The leaderboard is read back from the database on its first read after a start.
    const std::string& ticket = slices.front().withSession.front().ticket;
    bool serves = Answers(port, "/Client/GetLeaderboardAroundPlayer",
                          {{"StatisticName", "All Time Bingos"}, {"MaxResultsCount", 20}}, ticket);
    double leaderboardMs = sinceRestart();
    serves = Answers(port, "/Client/GetUserData", json::object(), ticket) && serves;
    Stop(server, SIGTERM);

    std::printf(
        "\nsoak: %d s, %d players (%d active), SQLite, server on 2 cores, %d connections of mixed load"
        " and one of e-mail logins\n\n",
        totalSeconds, s.population.players, s.population.activePlayers, s.connections);
    std::printf("| figure | value |\n|---|---:|\n");
    std::printf("| requests answered | %lld |\n", static_cast<long long>(requests.load()));
    std::printf("| failed requests | %lld |\n", static_cast<long long>(failures.load()));
    std::printf("| throughput, first %d s | %.0f req/s |\n", window, first);
    std::printf("| throughput, last %d s | %.0f req/s |\n", window, last);
    std::printf("| change first to last | %+.1f %% |\n", Change(first, last));
    std::printf("| server CPU per request, first %d s | %.0f us |\n", window, firstCpu);
    std::printf("| server CPU per request, last %d s | %.0f us |\n", window, lastCpu);
    std::printf("| change first to last | %+.1f %% |\n", Change(firstCpu, lastCpu));
    std::printf("| server's share of its 2 cores, first / last %d s | %.0f / %.0f %% |\n", window,
                CpuShare(samples, 0, window, serverCpus.size()),
                CpuShare(samples, lastWindow, window, serverCpus.size()));
    std::printf("| machine load average, first / last %d s | %.1f / %.1f |\n", window,
                samples[static_cast<std::size_t>(window)].loadAverage, samples.back().loadAverage);
    std::printf("| write-ahead log at the end | %.1f MiB |\n", Mib(walEnd));
    std::printf("| write-ahead log, largest seen (limit %d MiB) | %.1f MiB |\n", s.walLimitMb, Mib(walMax));
    std::printf("| server RSS, largest in the first %d s | %.1f MiB |\n", window, Mib(rssStart));
    std::printf("| server RSS, largest in the last %d s | %.1f MiB |\n", window, Mib(rssEnd));
    std::printf("| server RSS, largest seen | %.1f MiB |\n", Mib(rssMax));
    std::printf("| restart after SIGKILL until listening | %.0f ms |\n", listeningMs);
    std::printf("| restart after SIGKILL until the first around-player answer | %.0f ms |\n", leaderboardMs);
    std::printf("| serves its players after the restart | %s |\n", serves ? "yes" : "no");

    if (!s.check) return 0;
    std::vector<std::string> problems;
    if (failures) problems.push_back(std::to_string(failures.load()) + " requests failed");
    if (walMax > 2 * (static_cast<std::int64_t>(s.walLimitMb) << 20))
        problems.push_back("the write-ahead log grew past twice its limit");
    if (static_cast<double>(rssEnd) > static_cast<double>(rssStart) * 1.5 + (32 << 20))
        problems.push_back("resident memory grew past half again plus 32 MiB");
    if (!serves) problems.push_back("the server did not serve after the restart");
    for (const std::string& problem : problems) std::printf("soak check FAILED: %s\n", problem.c_str());
    if (problems.empty()) std::printf("soak check: ok\n");
    return problems.empty() ? 0 : 1;
}

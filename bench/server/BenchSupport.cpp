// Shared parts of the server benchmarks.
#include "BenchSupport.h"

#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

#include "domain/Clock.h"
#include "domain/Security.h"
#include "domain/Statistics.h"

namespace dab::bench {

using namespace dab::server;

// Takes one draw from `random` per digit, so a fixed seed gives the same strings again, and the
// result is twice `bytes` long: 8 bytes make 16 digits.
std::string Hex(std::mt19937_64& random, int bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (int i = 0; i < bytes * 2; ++i) hex += digits[random() % 16];
    return hex;
}

StorageOptions OneConnection() {
    StorageOptions options;
    options.connections = 1;
    return options;
}

// The fixed seed repeats the same ids, device ids and bingos from run to run. They depend on the
// order of the draws: each active player takes ten more for its user data, so changing
// `activePlayers` shifts the ids of later players.
std::vector<BenchPlayer> Populate(Storage& storage, const Population& s) {
    std::mt19937_64 random(42);
    std::int64_t now = SystemClock().Now();
    PasswordHasher hasher(4, std::chrono::seconds(30));
    // Hashed once and shared by every e-mail player, so their number adds no hashing time.
    std::string passwordHash = *hasher.Hash("bench-password");
    std::vector<BenchPlayer> active;
    for (int i = 0; i < s.players; ++i) {
        BenchPlayer p{Hex(random, 8), Hex(random, 16), "", "", 0};
        // E-mail and active players are both counted from index 0. With the defaults, players 0 to
        // 39 are both; an `emailPlayers` above `activePlayers` would store logins that are not
        // among the players returned.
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
            // Storage is given only the hash, so the plain ticket kept here is the one to send
            // with requests.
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

// The caller owns the child and has to reap it, which Stop does. A pid is no proof that the
// program runs: a failed exec shows only as exit status 127, because the output is already
// discarded by then.
pid_t StartPinned(std::vector<std::string> args, const std::vector<int>& cpus, int openFileLimit) {
    // The child's freopen would write out what this process has not yet flushed.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int cpu : cpus) CPU_SET(cpu, &set);
        // Affinity and descriptor limit survive exec, and threads inherit the affinity, so setting
        // both here covers the whole program without touching this process.
        sched_setaffinity(0, sizeof set, &set);
        if (openFileLimit > 0) {
            rlimit limit{static_cast<rlim_t>(openFileLimit), static_cast<rlim_t>(openFileLimit)};
            setrlimit(RLIMIT_NOFILE, &limit);
        }
        std::FILE* quiet = std::freopen("/dev/null", "w", stderr);
        quiet = std::freopen("/dev/null", "w", stdout);
        (void)quiet;
        std::vector<char*> argv;
        // The pointers lead into `args`, the function's own copy, which stays alive until exec
        // replaces the process.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Not exit(), which would run the exit handlers and flush the stdio buffers copied from
        // the parent.
        _exit(127);
    }
    return pid;
}

// Polls for at least 60 s (12000 tries of 5 ms), then throws. A port file left by an earlier
// server would be accepted at once, so remove it before starting the new one.
std::uint16_t WaitForPort(const std::string& portFile) {
    for (int i = 0; i < 12000; ++i) {
        std::ifstream in(portFile);
        std::uint16_t port = 0;
        if (in >> port && port) return port;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    throw std::runtime_error("server did not start");
}

// Blocks until the process has ended, so what it held is released on return. `pid` must be a child
// of this process, and the signal must be one that ends it.
void Stop(pid_t pid, int signal) {
    kill(pid, signal);
    waitpid(pid, nullptr, 0);
}

void PinLoadGenerator(int firstCpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    int cpus = static_cast<int>(std::thread::hardware_concurrency());
    // With `firstCpu` 7, 16 cores give 7 to 15. With 4 cores the loop starts at 3 and runs to 7;
    // the kernel ignores the absent ones, leaving core 3. Threads started later inherit the mask,
    // so pin before measuring.
    for (int cpu = std::min(firstCpu, cpus - 1); cpu < std::max(firstCpu + 1, cpus); ++cpu)
        CPU_SET(cpu, &set);
    sched_setaffinity(0, sizeof set, &set);
}

// Gives 0 when the status file cannot be read or has no VmRSS line.
std::int64_t RssBytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            std::int64_t kib = 0;
            status >> kib;
            return kib * 1024;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// The figure counts from each process's start, so the cost of a run is the difference between two
// calls, both made before the processes are reaped. An empty list gives 0.
double CpuSeconds(const std::vector<pid_t>& pids) {
    double seconds = 0;
    for (pid_t pid : pids) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // Fields after the command name, which is in parentheses and may hold spaces: utime and
        // stime are the 12th and 13th of them.
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        double ticks = 0;
        for (int i = 1; i <= 13 && fields >> field; ++i)
            if (i >= 12) ticks += std::stod(field);
        // The kernel counts in clock ticks: at 100 per second, 250 ticks are 2.5 s.
        seconds += ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    return seconds;
}

double LoadAverage() {
    std::ifstream loadavg("/proc/loadavg");
    double load = 0;
    loadavg >> load;
    return load;
}

// Blocks until the whole answer is read and throws on a connection error. Keep one buffer per
// stream, since a read may leave bytes in it that belong to the next answer.
unsigned Exchange(beast::tcp_stream& stream, beast::flat_buffer& buffer, const std::string& path,
                  const json& body, const std::string& ticket) {
    http::request<http::string_body> request{http::verb::post, path, 11};
    request.set(http::field::host, "127.0.0.1");
    if (!ticket.empty()) request.set("X-Authorization", ticket);
    request.body() = body.dump();
    // Sets Content-Length from the body, so it has to come after the body is filled.
    request.prepare_payload();
    http::write(stream, request);
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    return response.result_int();
}

// Each connection has its own thread and sends its next request only after the last answer, so
// latency bounds the rate: 24 connections at 2 ms reach at most 12,000 requests/s. `next` is
// called from all these threads at once and must allow that.
Row Measure(const std::string& operation, const std::vector<std::uint16_t>& ports, int connections,
            double seconds, const NextRequest& next) {
    std::atomic<bool> stop{false};
    // One list per thread, so recording a latency needs no lock; they are merged after the joins.
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(connections));
    std::atomic<std::int64_t> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < connections; ++t) {
        threads.emplace_back([&, t] {
            asio::io_context ioc;
            beast::tcp_stream stream(ioc);
            stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"),
                                         ports[static_cast<std::size_t>(t) % ports.size()]));
            beast::flat_buffer buffer;
            for (std::int64_t n = 0; !stop; ++n) {
                std::string ticket;
                auto [path, body] = next(t, n, ticket);
                // Started after `next`, so making up the request is not in the latency, though it
                // does lower the rate.
                auto start = SteadyClock::now();
                unsigned status = Exchange(stream, buffer, path, body, ticket);
                latencies[static_cast<std::size_t>(t)].push_back(
                    std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
                // Failed requests stay in the rate and the percentiles; the count is only reported
                // on stderr.
                if (status != 200) ++failures;
            }
        });
    }
    auto begin = SteadyClock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (std::thread& t : threads) t.join();
    // Taken after the joins, so the time spent finishing requests in flight at the stop is counted
    // along with them.
    double elapsed = std::chrono::duration<double>(SteadyClock::now() - begin).count();
    std::vector<double> all;
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    // Needs `all` sorted. The index is rounded down: of 200 samples, p50 is index 99 and p99 index
    // 197.
    auto at = [&](double q) {
        return all.empty() ? 0.0 : all[static_cast<std::size_t>(q * (all.size() - 1))];
    };
    if (failures)
        std::fprintf(stderr, "%s: %lld requests failed\n", operation.c_str(),
                     static_cast<long long>(failures.load()));
    return {operation, static_cast<double>(all.size()) / elapsed, at(0.5), at(0.99)};
}

// redis-benchmark's CSV:
// "test","rps","avg_latency_ms","min_latency_ms","p50_latency_ms","p95_latency_ms","p99_latency_ms",...
std::vector<Row> RedisBenchmark(const std::string& target,
                                const std::vector<std::pair<std::string, std::string>>& commands,
                                const std::string& extraArgs) {
    std::vector<Row> rows;
    for (const auto& [name, command] : commands) {
        // popen hands the line to a shell, so any quoting is up to the caller.
        std::string line = "redis-benchmark " + target + " " + extraArgs + " --csv " + command;
        std::FILE* out = popen(line.c_str(), "r");
        char buffer[512];
        std::string text;
        while (out && std::fgets(buffer, sizeof buffer, out)) text += buffer;
        if (out) pclose(out);
        std::size_t row = text.find('\n');
        // No line break means no output, for instance when the tool is missing; that command then
        // gets no row, so the result can be shorter than `commands`.
        if (row == std::string::npos) continue;
        std::vector<std::string> fields;
        std::string field;
        bool quoted = false;
        // Commas inside quotes stay in the field: "a,b","1.5" gives a,b and 1.5. Line breaks are
        // dropped, so this expects a single data row after the header.
        for (char c : text.substr(row + 1)) {
            if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                fields.push_back(std::exchange(field, ""));
            else if (c != '\n')
                field += c;
        }
        // No comma follows the last field, so the loop leaves it unsaved.
        fields.push_back(field);
        if (fields.size() >= 7)
            rows.push_back({name, std::stod(fields[1]), std::stod(fields[4]), std::stod(fields[6])});
    }
    return rows;
}

// The output is a Markdown table, so a | in an operation's name would split its cell.
void PrintTable(const std::vector<Row>& rows) {
    std::printf("| operation | requests/s | p50 ms | p99 ms |\n|---|---:|---:|---:|\n");
    for (const Row& r : rows)
        std::printf("| %s | %.0f | %.3f | %.3f |\n", r.operation.c_str(), r.perSecond, r.p50Ms, r.p99Ms);
}

}  // namespace dab::bench

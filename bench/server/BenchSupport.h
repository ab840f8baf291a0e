// What the server benchmarks share: players stored straight into the storage, servers started
// on cores of their own, keep-alive load with latency percentiles, and redis-benchmark.
#pragma once

// clang-format off
#include <utility>  // Boost 1.74 needs std::exchange declared first
// clang-format on
#include <sys/types.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "storage/Storage.h"

namespace dab::bench {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using json = nlohmann::json;
using SteadyClock = std::chrono::steady_clock;

struct BenchPlayer {
    std::string id;
    std::string deviceId;
    std::string ticket;
    std::string email;
    std::int64_t bingos = 0;  // the stored "All Time Bingos"
};

struct Population {
    int players = 100000;
    int activePlayers = 2000;  // players with a session, user data and their own load
    int emailPlayers = 40;     // of the active ones: an e-mail login with "bench-password"
};

struct Row {
    std::string operation;
    double perSecond;
    double p50Ms;
    double p99Ms;
};

std::string Hex(std::mt19937_64& random, int bytes);
// Storage opened by a bench to fill it: one connection.
server::StorageOptions OneConnection();

// Players straight into storage; only the e-mail ones pay for a password hash. Gives the
// active players.
std::vector<BenchPlayer> Populate(server::Storage& storage, const Population& population);

// Starts `args` (execvp) on `cpus` with its output discarded; `openFileLimit` (when not 0) is
// its descriptor limit.
pid_t StartPinned(std::vector<std::string> args, const std::vector<int>& cpus, int openFileLimit = 0);
std::uint16_t WaitForPort(const std::string& portFile);
void Stop(pid_t pid, int signal);
// This process on the cores from `firstCpu` up (at least one), away from the servers.
void PinLoadGenerator(int firstCpu);
// Resident memory of a process, in bytes.
std::int64_t RssBytes(pid_t pid);
// CPU time (user and system) the processes have used so far, in seconds.
double CpuSeconds(const std::vector<pid_t>& pids);
// The machine's load average over the last minute.
double LoadAverage();

// One request on a kept-alive connection; the answer's status.
unsigned Exchange(beast::tcp_stream& stream, beast::flat_buffer& buffer, const std::string& path,
                  const json& body, const std::string& ticket);

// The path and body of request `n` of connection `thread`; sets `ticket` when it needs one.
using NextRequest =
    std::function<std::pair<std::string, json>(int thread, std::int64_t n, std::string& ticket)>;

// `connections` keep-alive connections for `seconds`, spread over the servers on `ports`.
Row Measure(const std::string& operation, const std::vector<std::uint16_t>& ports, int connections,
            double seconds, const NextRequest& next);

// redis-benchmark against the redis named by `target` ("-p PORT" or "-s SOCKET"): one row per
// (name, command) from its CSV.
std::vector<Row> RedisBenchmark(const std::string& target,
                                const std::vector<std::pair<std::string, std::string>>& commands,
                                const std::string& extraArgs);

void PrintTable(const std::vector<Row>& rows);

}  // namespace dab::bench

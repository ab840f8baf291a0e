// dabbleton-server: the game backend. Reads its flags, opens the storage and serves HTTP
// until SIGTERM.
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "domain/Api.h"
#include "http/HttpServer.h"
#include "http/ServerLog.h"

using namespace dab::server;

namespace {

// Turns the command line into Options, builds the service from them and runs it until the server
// stops. Parse fills in the text defaults, while main settles the numbers that depend on the
// machine, such as descriptors and cores. It then creates storage, clocks, hasher, service, API,
// metrics and pictures before the HttpServer that uses them; they are locals wired together by
// reference or pointer, so the order of declaration also keeps them alive until the server is
// gone. A bad flag exits with 2, an exception during setup or serving with 1.
constexpr const char* kUsage = R"(usage: dabbleton-server [options]
  --listen HOST:PORT        address to serve (default 127.0.0.1:8080; port 0 lets the OS choose)
  --data-dir DIR            where the SQLite file lives (default $XDG_DATA_HOME/dabbleton-server)
  --db sqlite:PATH|postgres://...
                            storage (default sqlite:DATA_DIR/dabbleton.db)
  --redis redis://[:PASSWORD@]HOST[:PORT][/DB]|unix:PATH
                            keep the leaderboard order in Redis, shared by every server
  --redis-prefix P          start of every Redis key (default dab:)
  --io-threads N            socket threads (default 2)
  --workers N               request-handling threads (default 8)
  --max-hashes N            password hashes at once (default 2, and fewer than the cores)
  --hash-queue N            password requests that may wait for a hash; more get 503 at once (default 16)
  --accounts-per-address-hour N
                            new accounts one client address may create in an hour (default 20)
  --failed-logins-per-address-hour N
                            failed e-mail logins one client address may make in an hour (default 60)
  --request-timeout-ms N    time for one request to arrive, and idle keep-alive limit (default 10000)
  --first-byte-timeout-ms N a new connection must send its first byte within this (default 3000)
  --max-connections N       open connections in all (default: from the descriptor limit)
  --max-connections-per-address N
                            open connections from one client address (default 64)
  --session-hours N         lifetime of a session ticket (default 24)
  --max-sessions N          live sessions per player; a new login drops the oldest (default 10)
  --storage-quota-mb N      disk the storage may take before new user data is refused (default: none)
  --wal-limit-mb N          SQLite: bound of the write-ahead log (default 64)
  --port-file PATH          write the bound port there once listening
  --pictures DIR            serve the PNG files of DIR read-only under /Backgrounds/ (read at start)
  --test-clock              test mode: POST /Test/SetTime from loopback sets the clock;
                            allowed only with a loopback --listen address
  --help                    this text
)";

// What the flags say, plus defaults. Parse fills in an empty dataDir or db; an empty portFile or
// pictures leaves that feature off.
struct Options {
    HttpOptions http;
    std::string dataDir;
    std::string db;
    std::string portFile;
    std::string pictures;
    StorageOptions storage;
    ServiceLimits limits;
    int maxHashes = 0;  // 0: from the cores
    std::int64_t sessionHours = 24;
    bool testClock = false;
};

// Does not return, which is why Number can end in a call to it without a return value.
[[noreturn]] void Usage(const std::string& problem) {
    std::fprintf(stderr, "dabbleton-server: %s\n%s", problem.c_str(), kUsage);
    std::exit(2);
}

// stol throws on text that is no number or does not fit a long, and both cases fall through to
// Usage. It also stops quietly at the first odd character: "80x" gives 80 with used at 2 of 3, so
// the length check is what refuses it.
long Number(const std::string& flag, const std::string& text, long min, long max) {
    try {
        std::size_t used = 0;
        long value = std::stol(text, &used);
        if (used == text.size() && value >= min && value <= max) return value;
    } catch (const std::exception&) {
    }
    Usage(flag + " needs a number from " + std::to_string(min) + " to " + std::to_string(max) + ", got \"" +
          text + "\"");
}

// Splits at the last colon because an IPv6 host has colons of its own: "[::1]:8080" gives the host
// "[::1]", stored without brackets as "::1", and the port 8080.
void ParseListen(const std::string& text, HttpOptions& http) {
    std::size_t colon = text.rfind(':');
    if (colon == std::string::npos) Usage("--listen needs HOST:PORT, got \"" + text + "\"");
    std::string host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    http.address = host;
    http.port = static_cast<std::uint16_t>(Number("--listen", text.substr(colon + 1), 0, 65535));
}

// A variable that is set but empty counts as unset. The last fallback is relative to the working
// directory.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/dabbleton-server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/dabbleton-server";
    return "dabbleton-server-data";
}

// Reads the arguments from left to right; a flag given twice keeps its last value. A new flag
// without a value must be handled above the line that takes the next argument, or it would swallow
// the flag after it.
Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (flag == "--help") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        if (flag == "--test-clock") {
            o.testClock = true;
            continue;
        }
        if (i + 1 >= argc) Usage("unknown flag or missing value: " + flag);
        std::string value = argv[++i];
        if (flag == "--listen")
            ParseListen(value, o.http);
        else if (flag == "--data-dir")
            o.dataDir = value;
        else if (flag == "--db")
            o.db = value;
        else if (flag == "--redis")
            o.storage.redisUrl = value;
        else if (flag == "--redis-prefix")
            o.storage.redisPrefix = value;
        else if (flag == "--io-threads")
            o.http.ioThreads = static_cast<int>(Number(flag, value, 1, 64));
        else if (flag == "--workers")
            o.http.workers = static_cast<int>(Number(flag, value, 1, 256));
        else if (flag == "--max-hashes")
            o.maxHashes = static_cast<int>(Number(flag, value, 1, 64));
        else if (flag == "--hash-queue")
            o.http.hashQueue = static_cast<int>(Number(flag, value, 0, 100000));
        else if (flag == "--accounts-per-address-hour")
            o.limits.accountsPerAddressHour = static_cast<int>(Number(flag, value, 1, 100000000));
        else if (flag == "--failed-logins-per-address-hour")
            o.limits.failedLoginsPerAddressHour = static_cast<int>(Number(flag, value, 1, 100000000));
        else if (flag == "--request-timeout-ms")
            o.http.requestTimeout = std::chrono::milliseconds(Number(flag, value, 50, 600000));
        else if (flag == "--first-byte-timeout-ms")
            o.http.firstByteTimeout = std::chrono::milliseconds(Number(flag, value, 50, 600000));
        else if (flag == "--max-connections")
            o.http.maxConnections = static_cast<int>(Number(flag, value, 1, 10000000));
        else if (flag == "--max-connections-per-address")
            o.http.maxConnectionsPerAddress = static_cast<int>(Number(flag, value, 1, 10000000));
        else if (flag == "--session-hours")
            o.sessionHours = Number(flag, value, 1, 24 * 365);
        else if (flag == "--max-sessions")
            o.storage.maxSessionsPerPlayer = static_cast<int>(Number(flag, value, 1, 100000));
        else if (flag == "--storage-quota-mb")
            o.limits.storageQuotaBytes = Number(flag, value, 0, 1 << 30) << 20;
        else if (flag == "--wal-limit-mb")
            o.storage.logLimitBytes = Number(flag, value, 1, 1 << 20) << 20;
        else if (flag == "--port-file")
            o.portFile = value;
        else if (flag == "--pictures")
            o.pictures = value;
        else
            Usage("unknown flag: " + flag);
    }
    // Filled in after the loop because the default db path is built from dataDir, and --data-dir
    // may come anywhere on the line.
    if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
    if (o.db.empty()) o.db = "sqlite:" + o.dataDir + "/dabbleton.db";
    return o;
}

bool IsLoopback(const std::string& address) {
    return address == "::1" || address == "localhost" || address.rfind("127.", 0) == 0;
}

void WritePortFile(const std::string& path, std::uint16_t port) {
    // Written whole under a temporary name, so a reader never sees half a number.
    std::string temporary = path + ".tmp";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the rename.
    std::ofstream(temporary) << port << "\n";
    std::filesystem::rename(temporary, path);
}

std::string Redacted(const std::string& db) {
    std::size_t at = db.find('@');
    std::size_t scheme = db.find("://");
    if (at == std::string::npos || scheme == std::string::npos) return db;
    return db.substr(0, scheme + 3) + "***" + db.substr(at);
}

// Each hash takes a core for tens of milliseconds: at least one core stays for the sockets and
// the other routes, and two at most keep the memory taken (64 MiB each) bounded.
int DefaultHashThreads() {
    cpu_set_t cores;
    // The affinity mask counts the cores this process may run on, not those of the machine. 8
    // cores give 7, clamped to 2; a single core gives 0, raised to 1; if the call fails, 2 is
    // assumed, which gives 1.
    int count = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 2;
    return std::clamp(count - 1, 1, 2);
}

// Connections need descriptors: take all the hard limit allows.
void RaiseDescriptorLimit() {
    rlimit limit{};
    // Raising the soft limit as far as the hard one needs no privilege. If either call fails, the
    // process goes on with the limit it has.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

// Why /health says "degraded": the quota reached, the disk nearly full, or the storage
// failing requests lately.
std::string HealthProblem(Service& service, const Api& api, Storage& storage, const std::string& dataDir) {
    try {
        if (service.StorageFull()) return "storage full: the quota is reached, new user data is refused";
    } catch (const std::exception& error) {
        return std::string("storage failing: ") + error.what();
    }
    if (std::string failure = api.RecentFailure(); !failure.empty()) return "storage failing: " + failure;
    if (std::string problem = storage.Problem(); !problem.empty()) return problem;
    struct statvfs disk {};
    constexpr std::uint64_t kLowDisk = 64ull << 20;
    // f_bavail counts free blocks of f_frsize bytes: 16000 blocks of 4096 are 65536000 bytes,
    // under the 67108864 of kLowDisk. The cast makes the product 64 bits wide. An empty dataDir
    // skips the test, and a failing statvfs reports no problem.
    if (!dataDir.empty() && statvfs(dataDir.c_str(), &disk) == 0 &&
        static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize < kLowDisk)
        return "disk nearly full: under 64 MiB free for " + dataDir;
    return "";
}

// A negative size leaves its gauge out, so that no bogus number is published; zero is a real value
// and stays.
std::vector<Gauge> StorageGauges(const StorageUsage& usage) {
    std::vector<Gauge> gauges;
    if (usage.totalBytes >= 0)
        gauges.push_back({"dabbleton_storage_bytes", "Bytes the database takes on disk.", usage.totalBytes});
    if (usage.logBytes >= 0)
        gauges.push_back(
            {"dabbleton_sqlite_wal_bytes", "Size of the SQLite write-ahead log.", usage.logBytes});
    return gauges;
}

}  // namespace

int main(int argc, char** argv) {
    Options options = Parse(argc, argv);
    // Refused here, before the storage is opened or a port is bound.
    if (options.testClock && !IsLoopback(options.http.address))
        Usage("--test-clock is refused unless --listen is a loopback address");
    // Has to come before maxConnections is derived from the descriptor limit below, or the lower
    // limit would be used.
    RaiseDescriptorLimit();
    // A peer that went away (Redis restarting) must fail one write, not end the process.
    signal(SIGPIPE, SIG_IGN);
    if (options.http.maxConnections == 0) options.http.maxConnections = ConnectionsForDescriptorLimit();
    try {
        if (options.db.rfind("sqlite:", 0) == 0) std::filesystem::create_directories(options.dataDir);
        // Socket threads count too, since quick reads may run on them: 8 workers and 2 socket
        // threads give 10 connections.
        options.storage.connections = options.http.workers + options.http.ioThreads;
        std::unique_ptr<Storage> storage = OpenStorage(options.db, options.storage);
        // PostgreSQL and Redis reads wait on the network: they stay on the worker pool.
        options.http.quickReadsInline =
            options.db.rfind("sqlite:", 0) == 0 && options.storage.redisUrl.empty();
        SystemClock systemClock;
        SettableClock testClock;
        // The cast gives both arms the type const Clock, so the reference binds to one of the two
        // objects above and copies neither.
        const Clock& clock = options.testClock ? static_cast<const Clock&>(testClock) : systemClock;
        // The hashing threads are as many as the hashes allowed at once: none waits for a turn.
        if (options.maxHashes == 0) options.maxHashes = DefaultHashThreads();
        options.http.hashThreads = options.maxHashes;
        PasswordHasher hasher(options.maxHashes, std::chrono::milliseconds(0));
        ServiceLimits limits = options.limits;
        // The flag is in hours, the service takes seconds: 24 becomes 86400.
        limits.sessionSeconds = options.sessionHours * 3600;
        Service service(*storage, clock, hasher, limits);
        // The API gets the same settable clock the service reads, so a time set through it takes
        // effect there; without --test-clock it gets null.
        Api api(service, options.testClock ? &testClock : nullptr);
        Metrics metrics;
        StaticFiles pictures;
        if (!options.pictures.empty()) {
            pictures = StaticFiles(options.pictures);
            // Points at the local above, which is declared before the server and so outlives it.
            options.http.pictures = &pictures;
        }
        // Runs whenever the gauges are collected, so it reads current usage. It holds references
        // to storage and limits, both declared before metrics and destroyed after it.
        metrics.AddGauges([&storage, &limits] {
            std::vector<Gauge> gauges = StorageGauges(storage->Usage());
            // A quota of 0 means none, and then neither quota gauge appears.
            if (limits.storageQuotaBytes > 0) {
                gauges.push_back(
                    {"dabbleton_storage_quota_bytes", "The storage quota.", limits.storageQuotaBytes});
                gauges.push_back({"dabbleton_storage_full",
                                  "1 when the storage quota is reached: new user data is refused.",
                                  storage->Usage().totalBytes >= limits.storageQuotaBytes});
            }
            return gauges;
        });
        // Empty for other databases, whose files are not in dataDir, which turns off the disk test
        // in HealthProblem.
        std::string dataDir = options.db.rfind("sqlite:", 0) == 0 ? options.dataDir : "";
        // Must be set before the server is constructed from options.http. dataDir is captured by
        // value, the others by reference.
        options.http.healthProblem = [&service, &api, &storage, dataDir] {
            return HealthProblem(service, api, *storage, dataDir);
        };
        HttpServer server(
            options.http, [&api](const ApiRequest& request) { return api.Handle(request); }, metrics);

        // server.Port() is the port really bound, which differs from the flag when that was 0.
        LogEvent("info", "listening",
                 {{"address", options.http.address},
                  {"port", server.Port()},
                  {"db", Redacted(options.db)},
                  {"redis", Redacted(options.storage.redisUrl)},
                  {"pictures", pictures.Count()},
                  {"max_connections", options.http.maxConnections},
                  {"test_clock", options.testClock}});
        // Comes before Run, which holds this thread until the server stops; whoever waits for the
        // file finds the port already bound.
        if (!options.portFile.empty()) WritePortFile(options.portFile, server.Port());
        server.Run(true);
        LogEvent("info", "stopped");
        return 0;
    } catch (const std::exception& error) {
        // Reached by an exception from any step of the try block, such as an unreadable picture
        // folder.
        LogEvent("error", "startup_failed", {{"detail", error.what()}});
        return 1;
    }
}

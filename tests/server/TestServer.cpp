// Starting and stopping real servers, creating their databases, and the test HTTP client.
#include "TestServer.h"

#include <hiredis.h>
#include <libpq-fe.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>
#include <utility>  // Boost 1.74 needs std::exchange declared first

namespace dab::test {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// Runs the real server binary as a child process, each test on a database of its own, and talks to
// it over HTTP. TestDatabase creates the storage and supplies the flags that point a server at it;
// ServerProcess starts the binary with them and learns its port from a file; Client sends requests
// to that port. ServerTest owns one of each and replaces server and client when a test needs other
// flags. Teardown goes client, server, database, so that nothing still uses the storage when it is
// removed.
std::string RandomHex(int bytes) {
    // One generator per thread, so that threads need no lock; each is seeded on first use.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (int i = 0; i < bytes * 2; ++i) hex += digits[random() % 16];
    return hex;
}

// Opens a connection for a single statement and throws on failure. Only PGRES_COMMAND_OK counts as
// success, so a query that returns rows is reported as an error.
void AdminExec(const std::string& url, const std::string& sql) {
    PGconn* conn = PQconnectdb(url.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        std::string message = PQerrorMessage(conn);
        PQfinish(conn);
        throw std::runtime_error("cannot reach PostgreSQL: " + message);
    }
    PGresult* result = PQexec(conn, sql.c_str());
    bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    // Copied before PQclear and PQfinish, which free the memory that libpq's messages point into.
    std::string message = PQresultErrorMessage(result);
    PQclear(result);
    PQfinish(conn);
    if (!ok) throw std::runtime_error("PostgreSQL: " + message);
}

std::string WithDatabase(const std::string& url, const std::string& name) {
    std::size_t scheme = url.find("://");
    // The search starts behind "://", so it finds the slash that ends the host part. Everything
    // from there on is replaced, parameters included; a URL without that slash just gets the name
    // appended.
    std::size_t slash = url.find('/', scheme + 3);
    return (slash == std::string::npos ? url : url.substr(0, slash)) + "/" + name;
}

}  // namespace

bool PostgresAvailable() {
    const char* url = std::getenv("DAB_TEST_POSTGRES_URL");
    return url && *url;
}

bool RedisAvailable() {
    const char* url = std::getenv("DAB_TEST_REDIS_URL");
    // PostgreSQL is required as well, since the redis kind keeps its main database there.
    return PostgresAvailable() && url && *url;
}

std::string RandomDeviceId() { return RandomHex(16); }

std::string Numbered(std::string prefix, int n) {
    prefix += std::to_string(n);  // appended, not inserted: GCC 12 warns falsely on "x" + std::to_string
    return prefix;
}

std::int64_t UtcTime(int year, int month, int day, int hour, int minute, int second) {
    // struct tm counts years from 1900 and months from 0. timegm reads the fields as UTC whatever
    // the local time zone: 1970, 1, 2, 0, 0, 0 gives 86400.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return static_cast<std::int64_t>(timegm(&t));
}

// --- Client

struct Client::Impl {
    // Declared before the stream that uses it, so it is destroyed after it.
    asio::io_context ioc;
    std::uint16_t port;
    std::string localAddress;
    // Empty means not connected; the next request then opens a connection.
    std::optional<beast::tcp_stream> stream;
    beast::flat_buffer buffer;

    void Connect() {
        stream.emplace(ioc);
        tcp::socket& socket = stream->socket();
        socket.open(tcp::v4());
        // Binding before connecting sets the source address the server sees, which lets a test
        // appear as another client. Port 0 leaves the port to the system.
        socket.bind(tcp::endpoint(asio::ip::make_address(localAddress), 0));
        socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
        // Bytes left from an earlier connection would otherwise be read as the start of the next
        // answer.
        buffer.clear();
    }

    // Sends the request over the kept connection, opening one if needed. An exception drops the
    // connection and the request is sent once more; a second one goes to the caller. A request
    // whose answer got lost may therefore reach the server twice.
    Reply Exchange(http::request<http::string_body>& request) {
        for (int attempt = 0;; ++attempt) {
            try {
                if (!stream) Connect();
                stream->expires_after(std::chrono::seconds(30));
                http::write(*stream, request);
                http::response<http::string_body> response;
                http::read(*stream, buffer, response);
                // With exceptions turned off, a body that is not JSON parses to a discarded value,
                // which becomes null below. The raw text is kept either way, and that is how
                // /metrics is read.
                Reply reply{static_cast<int>(response.result_int()),
                            json::parse(response.body(), nullptr, false), response.body()};
                if (reply.body.is_discarded()) reply.body = nullptr;
                // The server will close this connection, so the next request should start with a
                // new one.
                if (!response.keep_alive()) stream.reset();
                return reply;
            } catch (const std::exception&) {
                // The server closed a kept-alive connection: one fresh try.
                stream.reset();
                if (attempt == 1) throw;
            }
        }
    }
};

Client::Client(std::uint16_t port, const std::string& localAddress) : impl_(std::make_unique<Impl>()) {
    impl_->port = port;
    impl_->localAddress = localAddress;
}

Client::~Client() = default;

Reply Client::Post(const std::string& path, const json& body, const std::string& ticket) {
    return PostRaw(path, body.dump(), ticket);
}

Reply Client::PostRaw(const std::string& path, const std::string& body, const std::string& ticket) {
    http::request<http::string_body> request{http::verb::post, path, 11};
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::content_type, "application/json");
    // Without a ticket the header is left out altogether, not sent empty.
    if (!ticket.empty()) request.set("X-Authorization", ticket);
    request.body() = body;
    // Sets Content-Length from the body, so it has to come after the body is assigned.
    request.prepare_payload();
    return impl_->Exchange(request);
}

// Does its own write and read, because Exchange would wait for the body that the length announces.
// It has no second try: a kept connection that the server has closed makes it throw.
Reply Client::Head(const std::string& path, std::size_t& contentLength) {
    http::request<http::string_body> request{http::verb::head, path, 11};
    request.set(http::field::host, "127.0.0.1");
    if (!impl_->stream) impl_->Connect();
    impl_->stream->expires_after(std::chrono::seconds(30));
    http::write(*impl_->stream, request);
    http::response_parser<http::empty_body> parser;
    parser.skip(true);  // a HEAD answer has no body, whatever its length says
    http::read(*impl_->stream, impl_->buffer, parser);
    // Throws when the answer carries no Content-Length.
    contentLength = std::stoul(std::string(parser.get()[http::field::content_length]));
    return {static_cast<int>(parser.get().result_int()), nullptr, ""};
}

Reply Client::Get(const std::string& path) {
    http::request<http::string_body> request{http::verb::get, path, 11};
    request.set(http::field::host, "127.0.0.1");
    return impl_->Exchange(request);
}

// --- Databases

TestDatabase::TestDatabase(const std::string& kind) : kind_(kind) {
    // SQLite needs only a temporary directory. Returning early leaves name_ and redisPrefix_
    // empty, which tells the destructor that there is nothing to drop.
    if (kind == "sqlite") {
        directory_ = std::make_unique<TempDir>("server-db");
        location_ = "sqlite:" + (*directory_ / "test.db").string();
        return;
    }
    // The variable must be set here; ServerTest::SetUp skips the test before this point when it is
    // not.
    adminUrl_ = std::getenv("DAB_TEST_POSTGRES_URL");
    // Lower-case letters, digits and underscores only, so the name can stand unquoted in SQL. The
    // twelve random digits keep parallel runs apart.
    name_ = "dab_test_" + RandomHex(6);
    AdminExec(adminUrl_, "CREATE DATABASE " + name_);
    location_ = WithDatabase(adminUrl_, name_);
    // The database name doubles as key prefix, so runs that share a Redis do not touch each
    // other's keys.
    if (kind == "redis") redisPrefix_ = name_ + ":";
}

TestDatabase::~TestDatabase() {
    try {
        if (!redisPrefix_.empty()) ForgetRedisKeys();
        // FORCE ends sessions that are still open, which would otherwise make PostgreSQL refuse
        // the drop.
        if (!name_.empty()) AdminExec(adminUrl_, "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (const std::exception&) {
        // A leftover temporary database is harmless.
    }
}

std::vector<std::string> TestDatabase::ServerFlags() const {
    // The --db pair must stay first: a ServerProcess constructor removes the first two elements.
    std::vector<std::string> flags = {"--db", location_};
    if (!redisPrefix_.empty())
        flags.insert(flags.end(),
                     {"--redis", std::getenv("DAB_TEST_REDIS_URL"), "--redis-prefix", redisPrefix_});
    return flags;
}

// Only for the kinds on PostgreSQL, where location_ is a connection URL.
void TestDatabase::Sql(const std::string& sql) const { AdminExec(location_, sql); }

std::string TestDatabase::Redis(const std::vector<std::string>& command) const {
    return RedisCommand(std::getenv("DAB_TEST_REDIS_URL"), command);
}

// Flattens any answer to a string: integers in decimal, an array as its number of elements, nil as
// "". A caller cannot tell nil from an empty string.
std::string RedisCommand(const std::string& url, const std::vector<std::string>& command) {
    const timeval timeout{10, 0};
    // A url starting with "unix:" names a socket path. Of any other, only the port behind the last
    // colon is used, and the host is the local machine.
    redisContext* context =
        url.rfind("unix:", 0) == 0
            ? redisConnectUnixWithTimeout(url.substr(5).c_str(), timeout)
            : redisConnectWithTimeout("127.0.0.1", std::stoi(url.substr(url.rfind(':') + 1)), timeout);
    std::unique_ptr<redisContext, decltype(&redisFree)> owner(context, redisFree);
    if (!context || context->err) throw std::runtime_error("cannot reach the test Redis at " + url);
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const std::string& part : command) {
        argv.push_back(part.data());
        lengths.push_back(part.size());
    }
    // Passing lengths along with the pointers keeps spaces and zero bytes in an argument intact.
    auto* reply = static_cast<redisReply*>(
        redisCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data()));
    if (!reply) throw std::runtime_error("Redis: no answer");
    std::unique_ptr<redisReply, decltype(&freeReplyObject)> answer(reply, freeReplyObject);
    switch (reply->type) {
        case REDIS_REPLY_ERROR:
            throw std::runtime_error(std::string("Redis: ") + reply->str);
        case REDIS_REPLY_INTEGER:
            return std::to_string(reply->integer);
        case REDIS_REPLY_ARRAY:
            return std::to_string(reply->elements);
        case REDIS_REPLY_NIL:
            return "";
        default:
            return std::string(reply->str, reply->len);
    }
}

// The script gets "0" as its key count, so the prefix arrives as ARGV[1].
void TestDatabase::ForgetRedisKeys() const {
    // KEYS walks the whole Redis: fine for a test's throwaway one.
    Redis({"EVAL",
           "for _, k in ipairs(redis.call('KEYS', ARGV[1] .. '*')) do redis.call('DEL', k) end return 0", "0",
           redisPrefix_});
}

// --- Server processes

ServerProcess::ServerProcess(const std::string& db, const std::vector<std::string>& extraFlags,
                             bool testClock, int openFileLimit) {
    std::string portFile = (directory_ / "port").string();
    // Port 0 lets the system pick a free port, so servers can run side by side; the one chosen
    // comes back through the port file.
    std::vector<std::string> args = {
        DAB_SERVER_BINARY, "--listen", "127.0.0.1:0", "--data-dir", directory_.Path(), "--db", db,
        "--port-file", portFile, "--request-timeout-ms", "1000", "--workers", "4",
        // Tests make many accounts from one address; the limits' own tests set them low.
        "--accounts-per-address-hour", "1000000", "--failed-logins-per-address-hour", "1000000"};
    if (testClock) args.push_back("--test-clock");
    args.insert(args.end(), extraFlags.begin(), extraFlags.end());
    // The death signal set in the child is tied to the thread that forks, so create servers on a
    // thread that outlives them.
    pid_ = fork();
    if (pid_ == 0) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The server goes with the test, even when the test crashes.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        std::FILE* out = std::freopen("/dev/null", "w", stdout);
        // With DAB_TEST_SERVER_LOG set, messages stay on the test's own stderr, no log file is
        // made and Log() returns an empty string.
        if (!std::getenv("DAB_TEST_SERVER_LOG"))
            out = std::freopen((directory_ / "log").c_str(), "w", stderr);
        (void)out;
        // Lowered in the child only, so the test keeps its own limit; the server inherits this one
        // through execv. Zero leaves it alone.
        if (openFileLimit > 0) {
            rlimit limit{static_cast<rlim_t>(openFileLimit), static_cast<rlim_t>(openFileLimit)};
            setrlimit(RLIMIT_NOFILE, &limit);
        }
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output copied
        // from the test process.
        _exit(127);
    }
    // Wait for the port file, or for the server to give up.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(portFile);
        // Extraction fails while the file is missing or empty, and the loop looks again after 5
        // ms.
        if (in >> port_ && port_ != 0) return;
        int status = 0;
        // With WNOHANG this returns 0 while the server runs. Once it returns the pid, the process
        // is reaped and pid_ must not be used again.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("dabbleton-server exited at start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    throw std::runtime_error("dabbleton-server did not start");
}

ServerProcess::ServerProcess(const TestDatabase& db, std::vector<std::string> extraFlags, bool testClock,
                             int openFileLimit)
    : ServerProcess(
          db.Location(),
          [&] {
              std::vector<std::string> flags = db.ServerFlags();
              // The other constructor adds --db itself. For SQLite nothing remains but extraFlags;
              // for Redis the --redis and --redis-prefix pairs stay in front of them.
              flags.erase(flags.begin(), flags.begin() + 2);  // --db comes first anyway
              flags.insert(flags.end(), extraFlags.begin(), extraFlags.end());
              return flags;
          }(),
          testClock, openFileLimit) {}

ServerProcess::~ServerProcess() {
    // pid_ is -1 after Kill or Terminate, so a server already stopped is left alone.
    if (pid_ > 0) Terminate();
}

// Call it only while the server runs: afterwards pid_ is -1, and kill with -1 signals every
// process the user may signal. The same holds for Terminate.
void ServerProcess::Kill() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

// Waits for the exit without a time limit and returns the raw waitpid status, not the exit code:
// on Linux, exit code 1 comes back as 256.
int ServerProcess::Terminate() {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
}

std::string ServerProcess::Log() const {
    std::ifstream in(directory_ / "log");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Needs a server started with the test clock, as StartServer does.
void ServerProcess::SetTime(std::int64_t unixSeconds) {
    Client client(port_);
    Reply reply = client.Post("/Test/SetTime", {{"UnixSeconds", unixSeconds}});
    if (reply.status != 200) throw std::runtime_error("SetTime failed: " + reply.text);
}

// --- Fixture

void ServerTest::SetUp() {
    // GTEST_SKIP returns from SetUp and the test body does not run, so no database is created for
    // a kind that cannot be reached.
    if (GetParam() == "postgres" && !PostgresAvailable()) GTEST_SKIP() << "DAB_TEST_POSTGRES_URL is not set";
    if (GetParam() == "redis" && !RedisAvailable())
        GTEST_SKIP() << "DAB_TEST_REDIS_URL (scripts/start-redis-for-tests.sh) and DAB_TEST_POSTGRES_URL are "
                        "needed for leaderboards in Redis";
    db_ = std::make_unique<TestDatabase>(GetParam());
    StartServer();
}

void ServerTest::TearDown() {
    // After a skipped SetUp all three are null and the resets do nothing.
    client_.reset();
    server_.reset();
    db_.reset();
}

void ServerTest::StartServer(const std::vector<std::string>& extraFlags, int openFileLimit) {
    client_.reset();
    // The old server has to exit first: make_unique runs before the assignment, so without this
    // reset two servers would briefly share one database. db_ is kept, so stored data carries over
    // to the new server.
    server_.reset();
    server_ = std::make_unique<ServerProcess>(*db_, extraFlags, true, openFileLimit);
    client_ = std::make_unique<Client>(server_->Port());
}

ServerTest::Player ServerTest::NewDevicePlayer(const std::string& displayName) {
    Reply reply =
        Http().Post("/Client/LoginWithCustomID", {{"CustomId", RandomDeviceId()}, {"CreateAccount", true}});
    EXPECT_EQ(reply.status, 200) << reply.text;
    // EXPECT only records a failure; when the login was refused, at() is what stops the test, by
    // throwing on a missing field.
    Player player{reply.Data().at("PlayFabId"), reply.Data().at("SessionTicket")};
    if (!displayName.empty()) {
        Reply named = Call("/Client/UpdateUserTitleDisplayName", {{"DisplayName", displayName}}, player);
        EXPECT_EQ(named.status, 200) << named.text;
    }
    return player;
}

ServerTest::Player ServerTest::NewEmailPlayer(const std::string& email, const std::string& password) {
    Reply reply = Http().Post("/Client/RegisterPlayFabUser", {{"Email", email}, {"Password", password}});
    EXPECT_EQ(reply.status, 200) << reply.text;
    return {reply.Data().at("PlayFabId"), reply.Data().at("SessionTicket")};
}

Reply ServerTest::Call(const std::string& path, const json& body, const Player& player) {
    return Http().Post(path, body, player.ticket);
}

}  // namespace dab::test

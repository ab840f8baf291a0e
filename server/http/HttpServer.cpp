// The HTTP transport: one Connection per socket on its own strand; request handling on the
// worker pool; replies written back on the strand.
#include "http/HttpServer.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "http/ServerLog.h"

namespace dab::server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

class Connection;

// Who is connected: how many per client address, and which connections wait for a request;
// the one waiting longest gives way when the server is full.
class ConnectionTable {
  public:
    // False when the address already holds its share.
    bool Admit(const std::shared_ptr<Connection>& connection, const std::string& address, int perAddress) {
        std::lock_guard lock(mutex_);
        int& count = perAddress_[address];
        if (count >= perAddress) {
            if (count == 0) perAddress_.erase(address);
            return false;
        }
        ++count;
        open_[connection.get()] = connection;
        return true;
    }

    void Remove(Connection* connection, const std::string& address) {
        std::lock_guard lock(mutex_);
        if (open_.erase(connection) == 0) return;
        if (--perAddress_[address] <= 0) perAddress_.erase(address);
    }

    std::size_t Count() {
        std::lock_guard lock(mutex_);
        return open_.size();
    }

    // The `count` connections that have waited longest for a request.
    std::vector<std::shared_ptr<Connection>> LongestWaiting(std::size_t count);

  private:
    std::mutex mutex_;
    std::unordered_map<std::string, int> perAddress_;
    std::unordered_map<Connection*, std::weak_ptr<Connection>> open_;
};

struct Shared {
    HttpOptions options;
    HttpServer::Handler handler;
    Metrics& metrics;
    ConnectionTable& table;
    asio::thread_pool workers;
    asio::thread_pool hashers;
    std::atomic<int> hashing{0};  // requests queued for or running on the hashers
};

bool IsParseError(const beast::error_code& ec) {
    return &ec.category() == &http::make_error_code(http::error::bad_method).category() &&
           ec != http::error::end_of_stream && ec != http::error::partial_message;
}

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

class Connection : public std::enable_shared_from_this<Connection> {
  public:
    Connection(tcp::socket socket, Shared& shared, ConnectionTable& table)
        : stream_(std::move(socket)), shared_(shared), table_(table) {
        beast::error_code ec;
        tcp::endpoint remote = stream_.socket().remote_endpoint(ec);
        if (!ec) {
            address_ = remote.address().to_string();
            loopback_ = remote.address().is_loopback();
        }
        stream_.socket().set_option(tcp::no_delay(true), ec);
    }

    ~Connection() { table_.Remove(this, address_); }

    const std::string& Address() const { return address_; }
    // Nanoseconds of the steady clock since it began waiting for a request; 0 while it handles
    // one, kEvicted once told to go.
    std::int64_t WaitingSince() const { return waitingSince_.load(std::memory_order_relaxed); }

    void Start() {
        asio::dispatch(stream_.get_executor(), [self = shared_from_this()] {
            self->WaitForRequest(self->shared_.options.firstByteTimeout);
        });
    }

    // Makes room for a new connection, unless a request has arrived meanwhile. Claimed at once,
    // so the next call picks another one.
    void Evict() {
        std::int64_t since = WaitingSince();
        if (since <= 0 || !waitingSince_.compare_exchange_strong(since, kEvicted)) return;
        asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->Close(); });
    }

  private:
    // A silent connection goes after `timeout`; the request's own time starts with its first byte.
    void WaitForRequest(std::chrono::milliseconds timeout) {
        waitingSince_ = NowNs();
        if (buffer_.size() > 0) return Read();  // the next request is here already
        stream_.expires_after(timeout);
        stream_.async_read_some(buffer_.prepare(4096),
                                [self = shared_from_this()](beast::error_code ec, std::size_t bytes) {
                                    self->buffer_.commit(bytes);
                                    if (ec) return self->Close();
                                    self->Read();
                                });
    }

    void Read() {
        parser_.emplace();
        ApplyLimits(*parser_, shared_.options.limits);
        stream_.expires_after(shared_.options.requestTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         beast::bind_front_handler(&Connection::OnRead, shared_from_this()));
    }

    void OnRead(beast::error_code ec, std::size_t) {
        started_ = Clock::now();
        if (waitingSince_.exchange(0) == kEvicted) return Close();
        if (ec == http::error::body_limit || ec == http::error::header_limit)
            return Send(ErrorReply(ErrorKind::RequestTooLarge, "request is over the size limit", "malformed"),
                        11, false);
        if (IsParseError(ec))
            return Send(
                ErrorReply(ErrorKind::InvalidParams, "malformed HTTP request: " + ec.message(), "malformed"),
                11, false);
        if (ec) return Close();  // closed by the client, or too slow: nothing to answer

        http::request<http::string_body> request = parser_->release();
        bool keepAlive = request.keep_alive();
        unsigned version = request.version();
        std::string path(request.target());
        bool head = request.method() == http::verb::head;
        if ((request.method() == http::verb::get || head) && (path == "/health" || path == "/metrics"))
            return Send(Builtin(path), version, keepAlive, head);
        if (request.method() == http::verb::get && shared_.options.pictures &&
            shared_.options.pictures->Serves(path))
            return SendPicture(
                shared_.options.pictures->Get(path, std::string(request[http::field::if_none_match])),
                version, keepAlive);

        ApiRequest api = ToApiRequest(std::move(request), address_, loopback_);
        if (shared_.options.quickReadsInline && Api::IsQuickRead(api.path))
            return Send(shared_.handler(api), version, keepAlive);
        if (!Api::HashesPasswords(api.path))
            return Handle(shared_.workers, std::move(api), version, keepAlive);
        // Password hashing has threads and a bounded queue of its own: a flood of registrations
        // is turned away at once instead of taking the workers that every other route needs.
        int limit = shared_.options.hashThreads + shared_.options.hashQueue;
        if (shared_.hashing.fetch_add(1) >= limit) {
            shared_.hashing.fetch_sub(1);
            ApiReply busy =
                ErrorReply(ErrorKind::ServiceUnavailable, "The service is busy; try again", api.path);
            busy.logDetail = "password hashing queue is full";
            return Send(std::move(busy), version, keepAlive);
        }
        Handle(shared_.hashers, std::move(api), version, keepAlive);
    }

    void Handle(asio::thread_pool& pool, ApiRequest api, unsigned version, bool keepAlive) {
        bool hashing = &pool == &shared_.hashers;
        asio::post(pool, [self = shared_from_this(), api = std::move(api), version, keepAlive, hashing] {
            ApiReply reply = self->shared_.handler(api);
            if (hashing) self->shared_.hashing.fetch_sub(1);
            asio::post(self->stream_.get_executor(),
                       [self, reply = std::move(reply), version, keepAlive]() mutable {
                           self->Send(std::move(reply), version, keepAlive);
                       });
        });
    }

    ApiReply Builtin(const std::string& path) {
        if (path == "/health") {
            std::string problem = shared_.options.healthProblem ? shared_.options.healthProblem() : "";
            if (problem.empty()) return {200, R"({"status":"ok"})", "/health", false, ""};
            nlohmann::json body = {{"status", "degraded"}, {"reason", problem}};
            return {200, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "/health",
                    false, ""};
        }
        return {200, shared_.metrics.Render(), "/metrics", false, ""};
    }

    // `headersOnly` answers HEAD: the length of the body it would have, without the body.
    void Send(ApiReply reply, unsigned version, bool keepAlive, bool headersOnly = false) {
        double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
        shared_.metrics.Record(reply.route, reply.status, seconds);
        // Both kinds of line can come in floods: rate-limited.
        if (reply.serverError)
            LogLimited("error", "request_failed",
                       {{"route", reply.route}, {"status", reply.status}, {"detail", reply.logDetail}});
        else if (reply.status >= 400)
            LogLimited("info", "request_refused",
                       {{"route", reply.route},
                        {"status", reply.status},
                        {"address", address_},
                        {"reason", reply.logDetail}});

        auto response = std::make_shared<http::response<http::string_body>>(
            static_cast<http::status>(reply.status), version);
        response->set(http::field::server, "dabbleton-server");
        response->set(http::field::content_type,
                      reply.route == "/metrics" ? "text/plain; version=0.0.4" : "application/json");
        response->keep_alive(keepAlive);
        response->body() = std::move(reply.body);
        response->prepare_payload();
        if (headersOnly) response->body().clear();
        // Told to come back later (hashing busy, over a limit): a client that asks again at once
        // has its next request read a moment later, so a flood of retries cannot take the cores
        // from everyone else's requests.
        Write(std::move(response), reply.status == 503 || reply.status == 429);
    }

    // A picture, its 304 (headers only: the client's copy is current) or a 404.
    void SendPicture(const StaticFiles::Answer& answer, unsigned version, bool keepAlive) {
        shared_.metrics.Record("/Backgrounds", answer.status,
                               std::chrono::duration<double>(Clock::now() - started_).count());
        auto response = std::make_shared<http::response<http::string_body>>(
            static_cast<http::status>(answer.status), version);
        response->set(http::field::server, "dabbleton-server");
        response->keep_alive(keepAlive);
        if (answer.file) {
            response->set(http::field::etag, answer.file->etag);
            response->set(http::field::cache_control, "no-cache");
        }
        if (answer.status == 200) {
            response->set(http::field::content_type, "image/png");
            response->body() = answer.file->body;
        } else if (answer.status == 404) {
            response->set(http::field::content_type, "text/plain");
            response->body() = "no such picture\n";
        }
        response->prepare_payload();
        Write(std::move(response));
    }

    void Write(std::shared_ptr<http::response<http::string_body>> response, bool slowDown = false) {
        stream_.expires_after(shared_.options.requestTimeout);
        http::async_write(stream_, *response,
                          [self = shared_from_this(), response, slowDown](beast::error_code ec, std::size_t) {
                              if (ec || !response->keep_alive()) return self->Close();
                              if (slowDown) return self->PauseThenWait();
                              self->WaitForRequest(self->shared_.options.requestTimeout);
                          });
    }

    // Waiting all the same: a full server may close it meanwhile.
    void PauseThenWait() {
        waitingSince_ = NowNs();
        pause_.expires_after(kRefusedPause);
        pause_.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (ec || !self->stream_.socket().is_open()) return self->Close();
            self->WaitForRequest(self->shared_.options.requestTimeout);
        });
    }

    // The address's share is free again before the peer sees the close, so a client that saw it
    // may connect again at once.
    void Close() {
        pause_.cancel();
        table_.Remove(this, address_);
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        stream_.close();
    }

    static constexpr std::int64_t kEvicted = -1;
    static constexpr std::chrono::milliseconds kRefusedPause{100};

    beast::tcp_stream stream_;
    asio::steady_timer pause_{stream_.get_executor()};
    Shared& shared_;
    ConnectionTable& table_;
    std::atomic<std::int64_t> waitingSince_{0};
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string address_;
    bool loopback_ = false;
    Clock::time_point started_;
};

// Reads the raw pointers under the lock: a connection being destroyed waits in Remove for the
// lock, so it is still whole. Only the chosen ones are locked, and released outside.
std::vector<std::shared_ptr<Connection>> ConnectionTable::LongestWaiting(std::size_t count) {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::int64_t, const std::weak_ptr<Connection>*>> waiting;
    for (const auto& [raw, weak] : open_)
        if (std::int64_t since = raw->WaitingSince(); since > 0) waiting.emplace_back(since, &weak);
    count = std::min(count, waiting.size());
    std::partial_sort(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(count), waiting.end());
    std::vector<std::shared_ptr<Connection>> longest;
    for (std::size_t i = 0; i < count; ++i)
        if (auto connection = waiting[i].second->lock()) longest.push_back(std::move(connection));
    return longest;
}

bool OutOfDescriptors(const beast::error_code& ec) {
    return ec == asio::error::no_descriptors || ec == boost::system::errc::too_many_files_open_in_system;
}

}  // namespace

int ConnectionsForDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 100000;
    // Room for the database's files, the log, the event loop and a connection being turned away.
    auto descriptors = static_cast<long>(std::min<rlim_t>(limit.rlim_cur, 1 << 24));
    return static_cast<int>(std::max(8L, descriptors - std::max(64L, descriptors / 10)));
}

struct HttpServer::Impl {
    Impl(const HttpOptions& options, Handler handler, Metrics& metrics)
        // The acceptor and its retry timer live on one strand: accepting, retrying and closing at
        // stop run on different I/O threads otherwise, and neither is safe to use from two at once.
        : acceptor(asio::make_strand(ioc)),
          retry(acceptor.get_executor()),
          shared{options,
                 std::move(handler),
                 metrics,
                 table,
                 asio::thread_pool(std::max(1, options.workers)),
                 asio::thread_pool(std::max(1, options.hashThreads))} {
        maxConnections =
            options.maxConnections > 0 ? options.maxConnections : ConnectionsForDescriptorLimit();
        tcp::endpoint endpoint(asio::ip::make_address(options.address), options.port);
        acceptor.open(endpoint.protocol());
        acceptor.set_option(asio::socket_base::reuse_address(true));
        acceptor.bind(endpoint);
        acceptor.listen(asio::socket_base::max_listen_connections);
        metrics.AddGauges([this] {
            return std::vector<Gauge>{{"dabbleton_open_connections", "Client connections open now.",
                                       static_cast<std::int64_t>(table.Count())}};
        });
    }

    void Accept() {
        acceptor.async_accept(asio::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
            if (!acceptor.is_open()) return;
            if (OutOfDescriptors(ec)) return BackOff(ec);
            if (!ec) Admit(std::move(socket));
            Accept();
        });
    }

    // Out of descriptors the accept would fail again at once and the loop would spin. The cap
    // comes down to what fits, the connections waiting longest make room, and accepting resumes
    // a moment later; from then on each new connection replaces the one waiting longest.
    void BackOff(const beast::error_code& ec) {
        std::size_t open = table.Count();
        int cap = std::max<int>(1, static_cast<int>(open) - kDescriptorMargin);
        cap = std::min(cap, maxConnections.load());
        maxConnections = cap;
        LogLimited("warning", "accept_paused",
                   {{"detail", ec.message()},
                    {"open_connections", open},
                    {"max_connections", cap},
                    {"pause_ms", 50}});
        EvictOver(cap);
        retry.expires_after(std::chrono::milliseconds(50));
        retry.async_wait([this](beast::error_code waitError) {
            if (!waitError && acceptor.is_open()) Accept();
        });
    }

    void Admit(tcp::socket socket) {
        auto connection = std::make_shared<Connection>(std::move(socket), shared, table);
        if (!table.Admit(connection, connection->Address(), shared.options.maxConnectionsPerAddress)) {
            LogLimited(
                "warning", "connection_refused",
                {{"address", connection->Address()}, {"reason", "too many connections from this address"}});
            return;  // closed as it goes
        }
        // Full: the connections that have waited longest for a request give way.
        EvictOver(maxConnections.load());
        connection->Start();
    }

    void EvictOver(int cap) {
        std::size_t open = table.Count();
        if (open <= static_cast<std::size_t>(cap)) return;
        for (const auto& connection : table.LongestWaiting(open - static_cast<std::size_t>(cap)))
            connection->Evict();
    }

    static constexpr int kDescriptorMargin = 8;

    ConnectionTable table;  // first: connections still queued in ioc leave it as they go
    std::atomic<int> maxConnections;
    asio::io_context ioc;
    tcp::acceptor acceptor;
    asio::steady_timer retry;
    Shared shared;
};

HttpServer::HttpServer(const HttpOptions& options, Handler handler, Metrics& metrics)
    : impl_(std::make_unique<Impl>(options, std::move(handler), metrics)) {}

HttpServer::~HttpServer() = default;

std::uint16_t HttpServer::Port() const { return impl_->acceptor.local_endpoint().port(); }

void HttpServer::Run(bool handleSignals) {
    asio::signal_set signals(impl_->ioc);
    if (handleSignals) {
        signals.add(SIGTERM);
        signals.add(SIGINT);
        signals.async_wait([this](beast::error_code ec, int signal) {
            if (ec) return;
            LogEvent("info", "stopping", {{"signal", signal}});
            Stop();
        });
    }
    impl_->Accept();
    std::vector<std::thread> threads;
    for (int i = 1; i < impl_->shared.options.ioThreads; ++i)
        threads.emplace_back([this] { impl_->ioc.run(); });
    impl_->ioc.run();
    for (std::thread& t : threads) t.join();
    // Requests already being handled finish their storage work before the database closes.
    impl_->shared.workers.join();
    impl_->shared.hashers.join();
}

void HttpServer::Stop() {
    asio::post(impl_->acceptor.get_executor(), [this] {
        beast::error_code ec;
        impl_->acceptor.close(ec);
        impl_->retry.cancel();
        impl_->ioc.stop();
    });
}

}  // namespace dab::server

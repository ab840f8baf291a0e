// The HTTP transport: one Connection per socket on its own strand; request handling on the
// worker pool; replies written back on the strand.
#include "http/HttpServer.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <optional>
#include <thread>
#include <vector>

#include "http/ServerLog.h"

namespace dab::server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

struct Shared {
    HttpOptions options;
    HttpServer::Handler handler;
    Metrics& metrics;
    asio::thread_pool workers;
};

bool IsParseError(const beast::error_code& ec) {
    return &ec.category() == &http::make_error_code(http::error::bad_method).category() &&
           ec != http::error::end_of_stream && ec != http::error::partial_message;
}

class Connection : public std::enable_shared_from_this<Connection> {
  public:
    Connection(tcp::socket socket, Shared& shared) : stream_(std::move(socket)), shared_(shared) {
        beast::error_code ec;
        tcp::endpoint remote = stream_.socket().remote_endpoint(ec);
        if (!ec) {
            address_ = remote.address().to_string();
            loopback_ = remote.address().is_loopback();
        }
        stream_.socket().set_option(tcp::no_delay(true), ec);
    }

    void Start() {
        asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->Read(); });
    }

  private:
    void Read() {
        parser_.emplace();
        ApplyLimits(*parser_, shared_.options.limits);
        stream_.expires_after(shared_.options.requestTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         beast::bind_front_handler(&Connection::OnRead, shared_from_this()));
    }

    void OnRead(beast::error_code ec, std::size_t) {
        started_ = Clock::now();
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
        if (request.method() == http::verb::get && (path == "/health" || path == "/metrics"))
            return Send(Builtin(path), version, keepAlive);
        if (request.method() == http::verb::get && shared_.options.pictures &&
            shared_.options.pictures->Serves(path))
            return SendPicture(
                shared_.options.pictures->Get(path, std::string(request[http::field::if_none_match])),
                version, keepAlive);

        ApiRequest api = ToApiRequest(std::move(request), address_, loopback_);
        if (shared_.options.quickReadsInline && Api::IsQuickRead(api.path))
            return Send(shared_.handler(api), version, keepAlive);
        asio::post(shared_.workers, [self = shared_from_this(), api = std::move(api), version, keepAlive] {
            ApiReply reply = self->shared_.handler(api);
            asio::post(self->stream_.get_executor(),
                       [self, reply = std::move(reply), version, keepAlive]() mutable {
                           self->Send(std::move(reply), version, keepAlive);
                       });
        });
    }

    ApiReply Builtin(const std::string& path) {
        if (path == "/health") return {200, R"({"status":"ok"})", "/health", false, ""};
        return {200, shared_.metrics.Render(), "/metrics", false, ""};
    }

    void Send(ApiReply reply, unsigned version, bool keepAlive) {
        double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
        shared_.metrics.Record(reply.route, reply.status, seconds);
        if (reply.serverError)
            LogEvent("error", "request_failed",
                     {{"route", reply.route}, {"status", reply.status}, {"detail", reply.logDetail}});

        auto response = std::make_shared<http::response<http::string_body>>(
            static_cast<http::status>(reply.status), version);
        response->set(http::field::server, "dabbleton-server");
        response->set(http::field::content_type,
                      reply.route == "/metrics" ? "text/plain; version=0.0.4" : "application/json");
        response->keep_alive(keepAlive);
        response->body() = std::move(reply.body);
        response->prepare_payload();
        Write(std::move(response));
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

    void Write(std::shared_ptr<http::response<http::string_body>> response) {
        stream_.expires_after(shared_.options.requestTimeout);
        http::async_write(stream_, *response,
                          [self = shared_from_this(), response](beast::error_code ec, std::size_t) {
                              if (ec || !response->keep_alive()) return self->Close();
                              self->Read();
                          });
    }

    void Close() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        stream_.close();
    }

    beast::tcp_stream stream_;
    Shared& shared_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string address_;
    bool loopback_ = false;
    Clock::time_point started_;
};

}  // namespace

struct HttpServer::Impl {
    Impl(const HttpOptions& options, Handler handler, Metrics& metrics)
        : acceptor(ioc),
          shared{options, std::move(handler), metrics, asio::thread_pool(std::max(1, options.workers))} {
        tcp::endpoint endpoint(asio::ip::make_address(options.address), options.port);
        acceptor.open(endpoint.protocol());
        acceptor.set_option(asio::socket_base::reuse_address(true));
        acceptor.bind(endpoint);
        acceptor.listen(asio::socket_base::max_listen_connections);
    }

    void Accept() {
        acceptor.async_accept(asio::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
            if (!acceptor.is_open()) return;
            if (!ec) std::make_shared<Connection>(std::move(socket), shared)->Start();
            Accept();
        });
    }

    asio::io_context ioc;
    tcp::acceptor acceptor;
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
}

void HttpServer::Stop() {
    asio::post(impl_->ioc, [this] {
        beast::error_code ec;
        impl_->acceptor.close(ec);
        impl_->ioc.stop();
    });
}

}  // namespace dab::server

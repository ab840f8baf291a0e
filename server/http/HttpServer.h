// HTTP/1.1 with keep-alive on Boost.Beast: reads requests within size and time limits and
// hands each to the API on a worker pool, so slow work (password hashing, storage) never
// holds up the sockets.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "domain/Api.h"
#include "http/Metrics.h"
#include "http/Request.h"
#include "http/StaticFiles.h"

namespace dab::server {

struct HttpOptions {
    std::string address = "127.0.0.1";
    std::uint16_t port = 8080;  // 0: the OS chooses
    int ioThreads = 2;
    int workers = 8;
    RequestLimits limits;
    // A request, headers and body, must arrive within this time; a kept-alive
    // connection with no new request is closed after it too.
    std::chrono::milliseconds requestTimeout{10000};
    // Answer quick reads on the socket thread (right for SQLite, whose reads take microseconds).
    bool quickReadsInline = true;
    // The pictures served read-only under /Backgrounds/; null serves none.
    const StaticFiles* pictures = nullptr;
    // A new connection must send its first byte within this time.
    std::chrono::milliseconds firstByteTimeout{3000};
    // Open connections in all; 0: from the descriptor limit, leaving room for the database and logs.
    int maxConnections = 0;
    int maxConnectionsPerAddress = 64;
    // Threads that hash passwords, and how many such requests may wait for them.
    int hashThreads = 2;
    int hashQueue = 16;
    // What /health reports: empty when all is well, else why the service is degraded.
    std::function<std::string()> healthProblem;
};

// The connection cap that fits the process's descriptor limit.
int ConnectionsForDescriptorLimit();

class HttpServer {
  public:
    using Handler = std::function<ApiReply(const ApiRequest&)>;

    // Binds at once; throws std::system_error when the address is taken.
    HttpServer(const HttpOptions& options, Handler handler, Metrics& metrics);
    ~HttpServer();

    std::uint16_t Port() const;
    // Serves until Stop, or SIGTERM/SIGINT when `handleSignals`.
    void Run(bool handleSignals);
    // Thread-safe: stops accepting, ends the loop, lets running requests finish.
    void Stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace dab::server

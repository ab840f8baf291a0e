// The service's HTTP-facing protocol: routes, JSON bodies and the reply envelope. Independent
// of the transport, so tests and the fuzzer call it directly.
#pragma once

#include <chrono>
#include <mutex>
#include <string>

#include "domain/Service.h"

namespace dab::server {

struct ApiRequest {
    std::string method;  // "POST"
    std::string path;    // "/Client/LoginWithEmailAddress"
    std::string ticket;  // the X-Authorization header, may be empty
    std::string body;
    std::string clientAddress;
    bool fromLoopback = false;
};

struct ApiReply {
    int status = 200;
    std::string body;   // JSON
    std::string route;  // the route for metrics; "unknown" when none matched
    bool serverError = false;
    std::string logDetail;  // why it was refused; for a 500 what went wrong inside, for the log only
};

// The error envelope for `kind`; also what the transport answers for requests that never
// reach a route (malformed HTTP, too large).
ApiReply ErrorReply(ErrorKind kind, const std::string& message, const std::string& route);

class Api {
  public:
    static constexpr std::size_t kMaxJsonDepth = 32;

    // `testClock` is set only in test mode; it enables /Test/SetTime for loopback callers.
    Api(Service& service, SettableClock* testClock = nullptr) : service_(service), testClock_(testClock) {}

    // Never throws: every failure becomes an error reply.
    ApiReply Handle(const ApiRequest& request);

    // Routes that only read a few indexed rows and hash nothing slow: cheap enough to answer
    // on the socket thread instead of paying for the hand-off to the worker pool.
    static bool IsQuickRead(const std::string& path);
    // Routes that hash a password: they wait in a queue of their own.
    static bool HashesPasswords(const std::string& path);

    // The reason of the last request that failed inside within the last minute; empty when none.
    std::string RecentFailure() const;

  private:
    void RecordFailure(const std::string& detail);

    Service& service_;
    SettableClock* testClock_;
    mutable std::mutex failureMutex_;
    std::chrono::steady_clock::time_point lastFailureAt_{};
    std::string lastFailure_;
};

}  // namespace dab::server

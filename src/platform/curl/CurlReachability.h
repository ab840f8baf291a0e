// The reachability check over HTTP: GET <service>/health with a short deadline on a thread of
// its own; the answer is kept for cacheSeconds and every caller waiting on one check shares it.
#pragma once

#include <memory>
#include <string>

#include "platform/Reachability.h"
#include "platform/TaskQueue.h"

namespace dab {

struct CurlReachabilityConfig {
    std::string serviceAddress = "http://127.0.0.1:8080";  // scheme, host and port
    long timeoutMs = 1500;                                 // the whole check, connection included
    double cacheSeconds = 5;                               // how long an answer stays fresh
};

class CurlReachability final : public Reachability {
  public:
    CurlReachability(TaskQueue& mainQueue, CurlReachabilityConfig config);
    // Waits for the check in flight (at most its deadline); answers not yet delivered are dropped.
    ~CurlReachability() override;

    void Check(Answer answer) override;

  private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace dab

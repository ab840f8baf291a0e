// The game backend over HTTP with libcurl: requests run one after another on a worker thread;
// each answer's callback is posted to the main-thread queue that the frame loop drains.
#pragma once

#include <memory>
#include <string>

#include "platform/Backend.h"
#include "platform/TaskQueue.h"

namespace dab {

struct CurlBackendConfig {
    std::string titleId = "DABBLETON";                     // sent with logins and registration
    std::string serviceAddress = "http://127.0.0.1:8080";  // scheme, host and port, no trailing slash
    long timeoutMs = 10000;                                // per request, connection included
};

class CurlBackend final : public Backend {
  public:
    explicit CurlBackend(TaskQueue& mainQueue, CurlBackendConfig config = {});
    // Aborts the request in flight and stops the worker; answers not yet delivered are dropped.
    ~CurlBackend() override;

    bool IsLoggedIn() const override;
    void LoginWithEmail(const std::string& email, const std::string& password, LoggedIn ok,
                        Failure fail) override;
    void LoginWithDeviceId(const std::string& deviceId, bool createAccount, LoggedIn ok,
                           Failure fail) override;
    void Register(const std::string& userName, const std::string& email, const std::string& password,
                  LoggedIn ok, Failure fail) override;
    void UpdateDisplayName(const std::string& name, Done ok, Failure fail) override;
    void UpdateStatistic(const std::string& name, int value, Done ok, Failure fail) override;
    void GetLeaderboard(const std::string& statistic, int startPosition, int maxCount, Entries ok,
                        Failure fail) override;
    void GetLeaderboardAroundPlayer(const std::string& statistic, int maxCount, Entries ok,
                                    Failure fail) override;
    void UpdateUserData(const UserData& entries, Done ok, Failure fail) override;
    void GetUserData(DataReceived ok, Failure fail) override;
    void DeleteAccount(Done ok, Failure fail) override;
    void ForgetCredentials() override;

  private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace dab

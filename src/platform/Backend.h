// The game backend operations: account, statistics and leaderboards, per-player user data.
// Every call is asynchronous; exactly one of its two callbacks runs later, on the main thread.
// Nothing is awaited or retried.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace dab {

// The service's published error codes that callers tell apart.
enum class BackendErrorCode {
    None = 0,
    NotLoggedIn = 1,     // no session: the call was not sent
    Network = 2,         // no answer, or an answer that could not be read
    SessionExpired = 3,  // the service no longer knows the session ticket
    ServiceError = 4,    // any other refusal of the service (busy, too many tries): see name
    InvalidParams = 1000,
    AccountNotFound = 1001,
    InvalidEmailAddress = 1005,
    EmailAddressNotAvailable = 1006,
    InvalidPassword = 1008,
    UsernameNotAvailable = 1009,
    InvalidEmailOrPassword = 1142,
    UserAlreadyAdded = 1235,
};

struct BackendError {
    BackendErrorCode code = BackendErrorCode::None;
    std::string name;     // the service's error name, "AccountNotFound"
    std::string message;  // the service's human-readable report
};

struct LeaderboardEntry {
    int position = 0;  // 0-based rank
    std::string displayName;
    int value = 0;
    std::string playerId;
};

using UserData = std::map<std::string, std::string>;

class Backend {
  public:
    using Failure = std::function<void(const BackendError&)>;
    using Done = std::function<void()>;
    using LoggedIn = std::function<void(const std::string& playerId)>;
    using Entries = std::function<void(const std::vector<LeaderboardEntry>&)>;
    using DataReceived = std::function<void(const UserData&)>;

    virtual ~Backend() = default;

    virtual bool IsLoggedIn() const = 0;

    virtual void LoginWithEmail(const std::string& email, const std::string& password, LoggedIn ok,
                                Failure fail) = 0;
    virtual void LoginWithDeviceId(const std::string& deviceId, bool createAccount, LoggedIn ok,
                                   Failure fail) = 0;
    // userName or email may be empty, not both.
    virtual void Register(const std::string& userName, const std::string& email, const std::string& password,
                          LoggedIn ok, Failure fail) = 0;
    virtual void UpdateDisplayName(const std::string& name, Done ok, Failure fail) = 0;
    virtual void UpdateStatistic(const std::string& name, int value, Done ok, Failure fail) = 0;
    virtual void GetLeaderboard(const std::string& statistic, int startPosition, int maxCount, Entries ok,
                                Failure fail) = 0;
    virtual void GetLeaderboardAroundPlayer(const std::string& statistic, int maxCount, Entries ok,
                                            Failure fail) = 0;
    // Updates sent within one frame may be merged into one request: an entry sent twice goes
    // once, with its last value; updates still reach the service in the order they were made.
    virtual void UpdateUserData(const UserData& entries, Done ok, Failure fail) = 0;
    virtual void GetUserData(DataReceived ok, Failure fail) = 0;
    // Removes the account's credentials and personal data on the service, then logs out.
    virtual void DeleteAccount(Done ok, Failure fail) = 0;
    // Ends the session here and on the service.
    virtual void ForgetCredentials() = 0;
};

// The shared failure handler of the player-state calls: logs the warning line and the report.
void FailureCallback(const BackendError& error);
// The success handler of a statistics update: logs "Successfully submitted high score".
void OnStatisticsUpdated();
// The service's error report, for the logs of leaderboard and login failures.
std::string ErrorReport(const BackendError& error);

}  // namespace dab

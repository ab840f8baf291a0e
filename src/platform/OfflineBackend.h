// The backend while no service is reachable or configured: never logged in; every call fails
// with NotLoggedIn, delivered through the main-thread queue like a real answer.
#pragma once

#include "platform/Backend.h"
#include "platform/TaskQueue.h"

namespace dab {

class OfflineBackend final : public Backend {
  public:
    explicit OfflineBackend(TaskQueue& mainQueue) : mainQueue_(mainQueue) {}

    bool IsLoggedIn() const override { return false; }
    void LoginWithEmail(const std::string&, const std::string&, LoggedIn, Failure fail) override;
    void LoginWithDeviceId(const std::string&, bool, LoggedIn, Failure fail) override;
    void Register(const std::string&, const std::string&, const std::string&, LoggedIn,
                  Failure fail) override;
    void UpdateDisplayName(const std::string&, Done, Failure fail) override;
    void UpdateStatistic(const std::string&, int, Done, Failure fail) override;
    void GetLeaderboard(const std::string&, int, int, Entries, Failure fail) override;
    void GetLeaderboardAroundPlayer(const std::string&, int, Entries, Failure fail) override;
    void UpdateUserData(const UserData&, Done, Failure fail) override;
    void GetUserData(DataReceived, Failure fail) override;
    void DeleteAccount(Done, Failure fail) override;
    void ForgetCredentials() override {}

  private:
    void Refuse(Failure fail);

    TaskQueue& mainQueue_;
};

}  // namespace dab

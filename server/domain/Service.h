// The game backend's operations on validated input: accounts and sessions, statistics and
// leaderboards, user data. Every failure is thrown as ApiError.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "domain/Clock.h"
#include "domain/Errors.h"
#include "domain/Security.h"
#include "storage/Storage.h"

namespace dab::server {

struct ServiceLimits {
    std::int64_t sessionSeconds = 24 * 3600;
    std::size_t maxEntriesPerUpdate = 10;
    std::size_t maxValueBytes = 10 * 1024;
    std::size_t maxEntryNameBytes = 64;
    UserDataLimits perPlayer{100, 300 * 1024};
    int maxLeaderboardCount = 100;
    // New accounts (device or e-mail) one client address may create in an hour.
    int accountsPerAddressHour = 20;
    // Logins one client address may get wrong in an hour (unknown address or wrong password).
    int failedLoginsPerAddressHour = 60;
    // Bytes the storage may take on disk before new user data is refused; 0: no quota.
    std::int64_t storageQuotaBytes = 0;
};

struct Login {
    std::string playerId;
    std::string ticket;
    bool newlyCreated = false;
};

struct Registration {
    std::string username;  // may be empty
    std::string email;     // may be empty
    std::string password;
    std::string displayName;  // may be empty
    bool requireBoth = false;
};

inline const std::string kDeletedPlayerName = "SelfDeletedUser";

class Service {
  public:
    Service(Storage& storage, const Clock& clock, PasswordHasher& hasher, ServiceLimits limits = {});

    Login LoginWithEmail(const std::string& email, const std::string& password,
                         const std::string& clientAddress);
    Login LoginWithDevice(const std::string& deviceId, bool createAccount, const std::string& clientAddress);
    // With `currentPlayer` (a logged-in device account) the e-mail login is added to it.
    Login Register(const Registration& registration, const std::string& currentPlayer,
                   const std::string& clientAddress);

    // The player of a live session ticket.
    std::string Authenticate(const std::string& ticket);
    void Logout(const std::string& ticket);
    void DeleteAccount(const std::string& playerId);

    void SetDisplayName(const std::string& playerId, const std::string& name);
    void UpdateStatistics(const std::string& playerId,
                          const std::vector<std::pair<std::string, std::int64_t>>& values);
    // Leaderboard reads for the holder of `ticket`, which is checked together with the read
    // (refused as Authenticate refuses it).
    std::vector<RankedEntry> GetLeaderboard(const std::string& ticket, const std::string& statistic,
                                            std::int64_t start, std::int64_t count);
    std::vector<RankedEntry> GetLeaderboardAroundPlayer(const std::string& ticket,
                                                        const std::string& statistic, std::int64_t count);

    void UpdateUserData(const std::string& playerId, const std::map<std::string, std::string>& entries);
    std::map<std::string, UserDataValue> GetUserData(const std::string& playerId);

    // Writes the prize markers of the week that ended, once; cheap when nothing is due.
    void RunDueResets();

    const ServiceLimits& Limits() const { return limits_; }
    // True when the storage has reached its quota.
    bool StorageFull();

  private:
    Login StartSession(const std::string& playerId, bool newlyCreated);
    std::string HashPassword(const std::string& password);
    void CheckCount(std::int64_t count) const;
    void TakeAccountCreation(const std::string& clientAddress);
    void FailedLogin(const std::string& clientAddress);
    static void CheckStatistic(const std::string& statistic);

    Storage& storage_;
    const Clock& clock_;
    PasswordHasher& hasher_;
    ServiceLimits limits_;
    LoginThrottle throttle_;
    AddressBuckets newAccounts_;
    AddressBuckets failedLogins_;
    std::atomic<std::int64_t> lastAwardedWeek_{INT64_MIN};
};

}  // namespace dab::server

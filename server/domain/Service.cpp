// Account, session, statistic and user-data rules of the game backend.
#include "domain/Service.h"

#include <algorithm>

#include "domain/Statistics.h"
#include "domain/Validation.h"

namespace dab::server {
namespace {

// Checks each request, applies the limits on abuse, and turns storage answers into results or a
// thrown ApiError. A login runs from input checks through the throttles to an account lookup or
// creation, and ends in StartSession, which issues the ticket later calls present. Storage is
// handed hashes of tickets, device ids and passwords, not the plain values. The login throttle,
// the two address buckets and the last awarded week live in memory, so they start afresh with each
// Service object.
constexpr std::size_t kTicketBytes = 32;  // 256 bits
// Eight bytes give an id of 16 hex digits.
constexpr std::size_t kPlayerIdBytes = 8;

// Being noreturn lets callers go on without a return or break after it, as the switch cases below
// do.
[[noreturn]] void Fail(ErrorKind kind, const std::string& message) { throw ApiError(kind, message); }

// Must hash exactly as StartSession does, since sessions are looked up by this value. An empty
// ticket is refused before any lookup.
std::string TicketHash(const std::string& ticket) {
    if (ticket.empty())
        Fail(ErrorKind::NotAuthenticated, "This route needs a session ticket in X-Authorization");
    return HashSecret(ticket);
}

// Shared by Authenticate and the leaderboard reads so that both refuse alike; the caller isn't
// told whether the ticket was unknown or expired.
[[noreturn]] void RefuseTicket() {
    Fail(ErrorKind::NotAuthenticated, "The session ticket is unknown or has expired; log in again");
}

// What a read on behalf of a ticket answered: nothing when the ticket's session is not live.
std::vector<RankedEntry> ForLiveSession(std::optional<std::vector<RankedEntry>> read) {
    // Only a missing optional means a dead session; an empty vector is a valid answer and is
    // passed on.
    if (!read) RefuseTicket();
    // The explicit move spares a copy of the entries: returning *read alone would copy them.
    return std::move(*read);
}

void CheckEmail(const std::string& email) {
    if (!IsValidEmail(email)) Fail(ErrorKind::InvalidEmailAddress, "Email address is not valid");
}

void CheckPassword(const std::string& password) {
    if (!IsValidPassword(password))
        Fail(ErrorKind::InvalidPassword, "Password must be 6 to 100 characters, without control characters");
}

void CheckDisplayName(const std::string& name) {
    if (!IsValidDisplayName(name))
        Fail(ErrorKind::InvalidParams, "DisplayName must be 3 to 25 characters, without control characters");
}

// Returns only for Stored. Each other case ends in a throw, so no case falls through to the next.
void FailOnConflict(CredentialResult result) {
    switch (result) {
        case CredentialResult::Stored:
            return;
        case CredentialResult::EmailTaken:
            Fail(ErrorKind::EmailAddressNotAvailable, "Email address not available");
        case CredentialResult::UsernameTaken:
            Fail(ErrorKind::UsernameNotAvailable, "Username not available");
        case CredentialResult::AlreadyHasEmail:
            Fail(ErrorKind::UserAlreadyAdded, "This account already has an e-mail login");
        // Register passes an empty device hash, so this result is no mistake of the player's and
        // is reported as an internal error. LoginWithDevice handles the same result itself.
        case CredentialResult::DeviceTaken:
            Fail(ErrorKind::InternalError, "device id collision");
    }
}

}  // namespace

// Both buckets refill over 3600 s. With the default limits an address regains one account creation
// every 180 s (3600 / 20) and one failed login every 60 s (3600 / 60).
Service::Service(Storage& storage, const Clock& clock, PasswordHasher& hasher, ServiceLimits limits)
    : storage_(storage),
      clock_(clock),
      hasher_(hasher),
      limits_(limits),
      newAccounts_(limits.accountsPerAddressHour, 3600),
      failedLogins_(limits.failedLoginsPerAddressHour, 3600) {}

Login Service::LoginWithEmail(const std::string& rawEmail, const std::string& password,
                              const std::string& clientAddress) {
    // The throttle key and the account lookup both use the lower-case form, so changing the case
    // of an address neither misses the account nor escapes the wait.
    std::string email = ToLower(rawEmail);
    CheckEmail(email);
    CheckPassword(password);
    std::int64_t now = clock_.Now();
    // Asked before the password is verified, so a blocked pair costs no expensive hash.
    if (std::int64_t wait = throttle_.WaitFor(email, clientAddress, now); wait > 0)
        Fail(ErrorKind::TooManyRequests,
             "Too many failed logins; try again in " + std::to_string(wait) + " s");
    // Probing for addresses: failures of any account count against the client address too.
    if (!failedLogins_.Available(clientAddress, now))
        Fail(ErrorKind::TooManyRequests, "Too many failed logins from this address; try again later");
    // The unknown address must stay distinguishable: the client registers it at once.
    std::optional<EmailAccount> account = storage_.FindEmailAccount(email);
    if (!account) {
        // An unknown address costs a token of the client address only; the per-account throttle
        // isn't touched, as there is no account to protect.
        FailedLogin(clientAddress);
        Fail(ErrorKind::AccountNotFound, "User not found");
    }
    switch (hasher_.Verify(account->passwordHash, password)) {
        // Busy means the password was never compared, so it counts as a failure in neither limit.
        case PasswordCheck::Busy:
            Fail(ErrorKind::ServiceUnavailable, "The service is busy; try again");
        case PasswordCheck::Mismatch:
            // A wrong password counts twice: against this account from this address, and against
            // the address as a whole.
            throttle_.Failed(email, clientAddress, now);
            FailedLogin(clientAddress);
            Fail(ErrorKind::InvalidEmailOrPassword, "Invalid email address or password");
        case PasswordCheck::Match:
            break;
    }
    // Only the pair's failures are reported as over. Tokens the address has spent on earlier
    // failures come back by refill alone.
    throttle_.Succeeded(email, clientAddress);
    return StartSession(account->playerId, false);
}

// Looks the device up first, so a returning device spends no account-creation token. Upper-case
// and lower-case spellings of an id reach the same account because it is lowered before hashing.
Login Service::LoginWithDevice(const std::string& deviceId, bool createAccount,
                               const std::string& clientAddress) {
    if (!IsValidDeviceId(deviceId))
        Fail(ErrorKind::InvalidParams, "CustomId must be a random 128-bit id written as 32 hex digits");
    // The id is a random secret: a fast hash suffices and keeps it out of the database.
    std::string deviceHash = HashSecret(ToLower(deviceId));
    if (std::optional<std::string> playerId = storage_.FindDeviceAccount(deviceHash))
        return StartSession(*playerId, false);
    if (!createAccount) Fail(ErrorKind::AccountNotFound, "User not found");
    TakeAccountCreation(clientAddress);
    NewPlayer player{RandomHex(kPlayerIdBytes), "", "", "", deviceHash, clock_.Now()};
    // Two first logins of one device can both miss the lookup above. The one that loses the insert
    // then opens a session on the winner's account, with newlyCreated false.
    if (storage_.CreatePlayer(player) == CredentialResult::DeviceTaken) {
        // Another request created it a moment ago.
        if (std::optional<std::string> playerId = storage_.FindDeviceAccount(deviceHash))
            return StartSession(*playerId, false);
    }
    return StartSession(player.id, true);
}

// Creates an account, or adds the login to currentPlayer when that is set. All input is checked
// before anything is stored, so a bad display name can't leave a half-made account behind.
Login Service::Register(const Registration& r, const std::string& currentPlayer,
                        const std::string& clientAddress) {
    std::string email = ToLower(r.email);
    std::string username = ToLower(r.username);
    if (email.empty() && username.empty()) Fail(ErrorKind::InvalidParams, "Username or Email is required");
    if (r.requireBoth && (email.empty() || username.empty()))
        Fail(ErrorKind::InvalidParams, "Username and Email are both required");
    if (!email.empty()) CheckEmail(email);
    if (!username.empty() && !IsValidUsername(username))
        Fail(ErrorKind::InvalidParams, "Username must be 3 to 20 ASCII letters and digits");
    CheckPassword(r.password);
    if (!r.displayName.empty()) CheckDisplayName(r.displayName);

    // Taken before hashing, so an address over its limit causes no hashing work. The token isn't
    // given back if hashing is busy or the e-mail or username turns out to be taken. Adding a
    // login to an existing account costs none.
    if (currentPlayer.empty()) TakeAccountCreation(clientAddress);
    std::string passwordHash = HashPassword(r.password);
    std::string playerId = currentPlayer;
    if (!currentPlayer.empty()) {
        // Storage reports a taken name or address as a result; throwing here keeps the display
        // name and session steps below from running.
        FailOnConflict(storage_.AddEmailLogin(currentPlayer, email, username, passwordHash));
    } else {
        playerId = RandomHex(kPlayerIdBytes);
        FailOnConflict(storage_.CreatePlayer({playerId, email, username, passwordHash, "", clock_.Now()}));
    }
    if (!r.displayName.empty()) storage_.SetDisplayName(playerId, r.displayName);
    return StartSession(playerId, currentPlayer.empty());
}

std::string Service::Authenticate(const std::string& ticket) {
    std::optional<std::string> playerId = storage_.FindSession(TicketHash(ticket), clock_.Now());
    if (!playerId) RefuseTicket();
    return *playerId;
}

// Hashes directly instead of through TicketHash, so an empty ticket isn't refused here.
void Service::Logout(const std::string& ticket) { storage_.DeleteSession(HashSecret(ticket)); }

void Service::DeleteAccount(const std::string& playerId) {
    storage_.DeletePlayer(playerId, kDeletedPlayerName);
}

void Service::SetDisplayName(const std::string& playerId, const std::string& name) {
    CheckDisplayName(name);
    storage_.SetDisplayName(playerId, name);
}

// Collects the changes for all values before calling storage, so one invalid value throws while
// nothing has been written. A single `now` puts every change in the day and week of the same
// moment.
void Service::UpdateStatistics(const std::string& playerId,
                               const std::vector<std::pair<std::string, std::int64_t>>& values) {
    std::int64_t now = clock_.Now();
    std::vector<StatChange> changes;
    for (const auto& [statistic, value] : values) {
        const std::string& name = statistic;  // a plain name, which lambdas may capture
        // Compares with the names of changes already collected, which works because ChangesFor
        // names a change after the statistic sent. "Daily Bingos" adds a second one, for the
        // week's sum.
        if (std::any_of(changes.begin(), changes.end(), [&](const StatChange& c) { return c.name == name; }))
            Fail(ErrorKind::InvalidParams, "statistic \"" + name + "\" is sent twice");
        // Keep the order ChangesFor returns: the week's change adds the amount that the day's
        // change granted just before it.
        for (StatChange& change : ChangesFor(name, value, now)) changes.push_back(std::move(change));
    }
    // False comes from a change that refused the value against the stored row, which can't be
    // known before the transaction.
    if (!storage_.UpdateStatistics(playerId, changes))
        Fail(ErrorKind::InvalidParams, "statistic value grows faster than games can pay");
}

// Parameters are checked before the ticket, so a bad count with a dead ticket is answered as
// InvalidParams.
std::vector<RankedEntry> Service::GetLeaderboard(const std::string& ticket, const std::string& statistic,
                                                 std::int64_t start, std::int64_t count) {
    CheckStatistic(statistic);
    CheckCount(count);
    if (start < 0) Fail(ErrorKind::InvalidParams, "StartPosition cannot be negative");
    // One reading serves both the session's expiry and the period, so the two can't fall on
    // different sides of midnight.
    std::int64_t now = clock_.Now();
    return ForLiveSession(storage_.GetLeaderboard(TicketHash(ticket), now, statistic,
                                                  CurrentPeriod(statistic, now), start, count));
}

std::vector<RankedEntry> Service::GetLeaderboardAroundPlayer(const std::string& ticket,
                                                             const std::string& statistic,
                                                             std::int64_t count) {
    CheckStatistic(statistic);
    CheckCount(count);
    std::int64_t now = clock_.Now();
    return ForLiveSession(storage_.GetLeaderboardAround(TicketHash(ticket), now, statistic,
                                                        CurrentPeriod(statistic, now), count));
}

// Checks the request by itself first, then the storage quota, and leaves the per-player totals to
// storage, since they depend on what the player already keeps.
void Service::UpdateUserData(const std::string& playerId, const std::map<std::string, std::string>& entries) {
    if (entries.empty()) Fail(ErrorKind::InvalidParams, "Data must hold at least one entry");
    if (entries.size() > limits_.maxEntriesPerUpdate)
        Fail(ErrorKind::InvalidParams, "Data holds " + std::to_string(entries.size()) + " entries; at most " +
                                           std::to_string(limits_.maxEntriesPerUpdate) + " per update");
    for (const auto& [name, value] : entries) {
        std::size_t length = 0;
        // The limit counts bytes, not characters. `length` is only there because IsPrintableUtf8
        // needs it.
        if (name.empty() || name.size() > limits_.maxEntryNameBytes || !IsPrintableUtf8(name, length))
            Fail(ErrorKind::InvalidParams, "entry names must be 1 to 64 bytes without control characters");
        if (value.size() > limits_.maxValueBytes)
            Fail(ErrorKind::InvalidParams, "entry \"" + name + "\" is over 10 KiB");
    }
    if (StorageFull())
        Fail(ErrorKind::StorageFull, "The service's storage is full; user data cannot be saved now");
    switch (storage_.UpdateUserData(playerId, entries, clock_.Now(), limits_.perPlayer)) {
        case UserDataResult::Stored:
            return;
        case UserDataResult::TooManyEntries:
            Fail(ErrorKind::InvalidParams,
                 "a player keeps at most " + std::to_string(limits_.perPlayer.maxEntries) + " entries");
        // The limit is held in bytes; the default 300 * 1024 is shown as 300 KiB.
        case UserDataResult::TooLarge:
            Fail(ErrorKind::InvalidParams, "a player keeps at most " +
                                               std::to_string(limits_.perPlayer.maxTotalBytes / 1024) +
                                               " KiB of data");
    }
}

std::map<std::string, UserDataValue> Service::GetUserData(const std::string& playerId) {
    return storage_.GetUserData(playerId);
}

bool Service::StorageFull() {
    // A quota of 0 skips the usage query altogether. Reaching the quota exactly already counts as
    // full.
    return limits_.storageQuotaBytes > 0 && storage_.Usage().totalBytes >= limits_.storageQuotaBytes;
}

void Service::RunDueResets() {
    // The week before the current one: during week 2900 this is 2899.
    std::int64_t ended = WeekOf(clock_.Now()) - 1;
    // The field starts at INT64_MIN, so the first call after a start always goes on to storage;
    // later calls in the same week stop here.
    if (lastAwardedWeek_.load() >= ended) return;
    storage_.AwardWeeklyMarkers({ended, kWeekBingos, kWeeklyBingo, WeeklyPrizeMarkers()}, clock_.Now());
    // Set only after the award returned, so if storage throws, the week stays due and the next
    // call tries again.
    lastAwardedWeek_ = ended;
}

// The returned Login holds the only plain copy of the ticket; storage gets its hash and the
// expiry, by default 86400 s from now.
Login Service::StartSession(const std::string& playerId, bool newlyCreated) {
    std::string ticket = RandomHex(kTicketBytes);
    storage_.CreateSession(HashSecret(ticket), playerId, clock_.Now() + limits_.sessionSeconds);
    return {playerId, ticket, newlyCreated};
}

// An empty result means no hashing turn came in time, which becomes an error the client may retry.
std::string Service::HashPassword(const std::string& password) {
    std::optional<std::string> hash = hasher_.Hash(password);
    if (!hash) Fail(ErrorKind::ServiceUnavailable, "The service is busy; try again");
    return *hash;
}

void Service::TakeAccountCreation(const std::string& clientAddress) {
    if (!newAccounts_.Take(clientAddress, clock_.Now()))
        Fail(ErrorKind::TooManyRequests, "Too many new accounts from this address; try again later");
}

// The result of Take is ignored on purpose: an empty bucket just stays empty, and the login is
// failing anyway.
void Service::FailedLogin(const std::string& clientAddress) {
    failedLogins_.Take(clientAddress, clock_.Now());
}

// Both ends are allowed: 1 and the maximum itself pass.
void Service::CheckCount(std::int64_t count) const {
    if (count < 1 || count > limits_.maxLeaderboardCount)
        Fail(ErrorKind::InvalidParams,
             "MaxResultsCount must be 1 to " + std::to_string(limits_.maxLeaderboardCount));
}

// "Week Bingos" is refused as unknown too, which keeps the internal weekly sum from being listed.
void Service::CheckStatistic(const std::string& statistic) {
    if (!IsKnownStatistic(statistic))
        Fail(ErrorKind::InvalidParams, "unknown statistic \"" + statistic + "\"");
}

}  // namespace dab::server

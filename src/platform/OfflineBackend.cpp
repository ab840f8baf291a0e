/*
 * Answers each request with the same NotLoggedIn error through Refuse. The success callbacks are
 * left unnamed and are never called.
 */
#include "platform/OfflineBackend.h"

#include <utility>

namespace dab {

void OfflineBackend::Refuse(Failure fail) {
    // A caller may pass no failure callback; nothing is queued then, since calling an empty
    // function would throw.
    if (!fail) return;
    // The callback is moved into the task because it runs after this call has returned. Posting
    // instead of calling it here means the caller finishes its own step before the failure
    // arrives, provided the queue runs its tasks later.
    mainQueue_.Post([fail = std::move(fail)] {
        fail(BackendError{BackendErrorCode::NotLoggedIn, "NotLoggedIn", "not logged in"});
    });
}

void OfflineBackend::LoginWithEmail(const std::string&, const std::string&, LoggedIn, Failure fail) {
    Refuse(std::move(fail));
}
void OfflineBackend::LoginWithDeviceId(const std::string&, bool, LoggedIn, Failure fail) {
    Refuse(std::move(fail));
}
void OfflineBackend::Register(const std::string&, const std::string&, const std::string&, LoggedIn,
                              Failure fail) {
    Refuse(std::move(fail));
}
void OfflineBackend::UpdateDisplayName(const std::string&, Done, Failure fail) { Refuse(std::move(fail)); }
void OfflineBackend::UpdateStatistic(const std::string&, int, Done, Failure fail) { Refuse(std::move(fail)); }
void OfflineBackend::GetLeaderboard(const std::string&, int, int, Entries, Failure fail) {
    Refuse(std::move(fail));
}
void OfflineBackend::GetLeaderboardAroundPlayer(const std::string&, int, Entries, Failure fail) {
    Refuse(std::move(fail));
}
void OfflineBackend::UpdateUserData(const UserData&, Done, Failure fail) { Refuse(std::move(fail)); }
void OfflineBackend::GetUserData(DataReceived, Failure fail) { Refuse(std::move(fail)); }
void OfflineBackend::DeleteAccount(Done, Failure fail) { Refuse(std::move(fail)); }

}  // namespace dab

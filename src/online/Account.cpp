/*
 * Keeps one e-mail account on the device, split between the preferences and the credential store,
 * and ends it by log-out or deletion. Both endings go through ForgetEmailAccount and then drop the
 * backend's credentials; deletion does so only after the backend reports success. The credential
 * store may be absent, so each use checks for it first.
 */
#include "online/Account.h"

#include "platform/Backend.h"
#include "platform/Credentials.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Services.h"
#include "platform/TaskQueue.h"

namespace dab {

void MovePasswordFromPrefs() {
    Prefs& prefs = *Platform().prefs;
    if (!prefs.HasKey(kPasswordName)) return;
    const std::string password = prefs.GetString(kPasswordName);
    // The key goes only after the store has reported success. Deleting it first could lose the
    // only copy of the password.
    if (Platform().credentials && Platform().credentials->Store(kPasswordName, password)) {
        prefs.DeleteKey(kPasswordName);
        Log("Moved the stored password to the credential store");
    } else {
        LogWarning("The stored password could not be moved to the credential store; it stays until it can");
    }
}

std::optional<std::string> StoredPassword() {
    if (!Platform().credentials) return std::nullopt;
    return Platform().credentials->Load(kPasswordName);
}

void RememberEmailAccount(const std::string& email, const std::string& password) {
    Platform().prefs->SetString(kUserEmailKey, email);
    if (!Platform().credentials || !Platform().credentials->Store(kPasswordName, password))
        LogWarning("The password could not be stored; the next start will not log in by itself");
}

void ForgetEmailAccount() {
    Prefs& prefs = *Platform().prefs;
    prefs.DeleteKey(kUserEmailKey);
    prefs.DeleteKey(kPlayFabIdKey);
    if (Platform().credentials) Platform().credentials->Erase(kPasswordName);
}

void LogOut() {
    ForgetEmailAccount();
    if (Platform().backend) Platform().backend->ForgetCredentials();
    Log("Logged out");
}

void DeleteAccount(std::function<void(bool deleted)> done) {
    Backend* backend = Platform().backend;
    if (!backend || !backend->IsLoggedIn()) {
        LogWarning("Delete account: not logged in");
        // Posted instead of called, so done does not run inside DeleteAccount and the caller can
        // finish its own work first.
        Platform().mainQueue->Post([done] { done(false); });
        return;
    }
    backend->DeleteAccount(
        [done] {
            // The local data and the session go before done, so the callback already finds the
            // player logged out.
            ForgetEmailAccount();
            Platform().backend->ForgetCredentials();
            Log("The account was deleted");
            done(true);
        },
        [done](const BackendError& error) {
            LogWarning("The account could not be deleted: " + ErrorReport(error));
            done(false);
        });
}

}  // namespace dab

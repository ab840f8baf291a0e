// The e-mail account as this device keeps it: "userEmail" and "PlayFabId" in the preferences,
// the password in the secure credential store, never in the preferences or the log.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace dab {

inline constexpr const char* kUserEmailKey = "userEmail";
inline constexpr const char* kPlayFabIdKey = "PlayFabId";
inline constexpr const char* kPasswordName = "userPassword";  // credential store, and the old prefs key

// Moves a password an earlier version left under the preferences key "userPassword" to the
// credential store, then deletes the key; the key stays when the store refuses it. Once at start.
void MovePasswordFromPrefs();

std::optional<std::string> StoredPassword();
// Keeps the account after a successful e-mail login or registration.
void RememberEmailAccount(const std::string& email, const std::string& password);
// Forgets the account on this device: "userEmail", the password and "PlayFabId".
void ForgetEmailAccount();

// The settings screen's log-out button: forgets the account here and ends the backend session.
// The caller reloads the map scene.
void LogOut();

// The settings screen's delete button: deletes the account on the backend. On success the account
// is forgotten here and the session ended, then done(true); on failure nothing changes, the
// player stays logged in and done(false) lets the screen say so. Logged out: done(false) later.
void DeleteAccount(std::function<void(bool deleted)> done);

}  // namespace dab

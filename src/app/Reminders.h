// The reminders outside the game: the systemd user timer that runs `dabbleton --notify-due`, the
// delivery run itself, and the mark a running game holds so that nothing is shown while it runs.
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/Notifications.h"
#include "platform/Result.h"

namespace dab {

constexpr const char* kReminderUnit = "dabbleton-reminders";

// $XDG_CONFIG_HOME/systemd/user, or ~/.config/systemd/user.
std::filesystem::path UserUnitDir();

// Writes the service and timer units into unitDir and enables the timer (its link in
// timers.target.wants); the service runs program --notify-due on dataDir.
Result<bool> InstallReminderTimer(const std::filesystem::path& unitDir, const std::filesystem::path& program,
                                  const std::filesystem::path& dataDir);
// Removes what InstallReminderTimer wrote; nothing there is no error.
Result<bool> RemoveReminderTimer(const std::filesystem::path& unitDir);

// Held by a running game on its data directory, released when it ends.
class RunningGameMark {
  public:
    explicit RunningGameMark(const std::filesystem::path& dataDir);
    ~RunningGameMark();
    RunningGameMark(const RunningGameMark&) = delete;
    RunningGameMark& operator=(const RunningGameMark&) = delete;

  private:
    int fd_ = -1;
};

// Shows the reminders of dataDir's schedule due at nowUtc, unless a game runs on it; answers how
// many were shown.
int NotifyDue(const std::filesystem::path& dataDir, NotificationDisplay& display, int64_t nowUtc);

}  // namespace dab

// The reminder schedule kept in the data directory, so that a delivery run started by the user
// timer finds what the game scheduled, and the desktop ids of what was shown. Every change is
// written at once.
#pragma once

#include <filesystem>

#include "platform/Notifications.h"

namespace dab {

class FileNotifications final : public Notifications {
  public:
    // Reads the schedule of dataDir; see ReminderFile for a file that cannot be read.
    explicit FileNotifications(std::filesystem::path dataDir, NotificationDisplay* display = nullptr);

  private:
    void Changed() override;

    std::filesystem::path file_;
};

struct ReminderState {
    std::vector<Reminder> pending;
    std::map<std::string, uint32_t, std::less<>> shown;
};
// The schedule of a file's text; the error names the entry or field that is wrong.
Result<ReminderState> ParseReminders(const std::string& text);

}  // namespace dab

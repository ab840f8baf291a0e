// The reminder schedule kept in the data directory, so that a delivery run started by the user
// timer finds what the game scheduled. Every change is written at once.
#pragma once

#include <filesystem>

#include "platform/Notifications.h"

namespace dab {

class FileNotifications final : public Notifications {
  public:
    // Reads the schedule of dataDir; see ReminderFile for a file that cannot be read.
    explicit FileNotifications(std::filesystem::path dataDir);

    void Schedule(Reminder reminder) override;
    void Cancel(std::string_view channel) override;
    std::vector<Reminder> Pending() const override { return pending_; }

  private:
    void Write() const;

    std::filesystem::path file_;
    std::vector<Reminder> pending_;
};

// The reminders of a schedule file's text; the error names the entry or field that is wrong.
Result<std::vector<Reminder>> ParseReminders(const std::string& text);

}  // namespace dab

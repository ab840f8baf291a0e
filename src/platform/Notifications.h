// Reminders for the player while the game is closed: one pending reminder per channel at most
// (a new one replaces the old, they never pile up), kept until a delivery run finds it due. The
// game only schedules; `dabbleton --notify-due`, run by a user timer, shows what has fallen due,
// and shows nothing while the game itself is running.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"

namespace dab {

struct Reminder {
    std::string channel;  // "channel_id2", ...
    std::string title;    // already localised when scheduled
    std::string body;
    int64_t fireUtc = 0;  // seconds since the epoch; a time already past is due at once
    bool operator==(const Reminder&) const = default;
};

// The schedule.
class Notifications {
  public:
    virtual ~Notifications() = default;
    // Replaces any reminder pending on the same channel.
    virtual void Schedule(Reminder reminder) = 0;
    virtual void Cancel(std::string_view channel) = 0;
    // By channel name.
    virtual std::vector<Reminder> Pending() const = 0;
};

// Shows one reminder on the desktop; the error names why it could not be shown.
class NotificationDisplay {
  public:
    virtual ~NotificationDisplay() = default;
    virtual Result<bool> Show(const Reminder& reminder) = 0;
};

// Places reminder in pending: the one of its channel is replaced, the list stays by channel.
void PlaceReminder(std::vector<Reminder>& pending, Reminder reminder);

// Headless twin: the schedule in memory.
class MemoryNotifications final : public Notifications {
  public:
    void Schedule(Reminder reminder) override { PlaceReminder(pending_, std::move(reminder)); }
    void Cancel(std::string_view channel) override;
    std::vector<Reminder> Pending() const override { return pending_; }

  private:
    std::vector<Reminder> pending_;
};

// Headless twin of the desktop: keeps what it was asked to show.
class RecordingDisplay final : public NotificationDisplay {
  public:
    Result<bool> Show(const Reminder& reminder) override;
    std::vector<Reminder> shown;
    bool refuse = false;  // answers an error instead, as a desktop with no notification service
};

// Shows every reminder due at nowUtc and removes it from the schedule; one the display refused
// stays for the next run. Answers how many were shown.
int DeliverDue(Notifications& schedule, NotificationDisplay& display, int64_t nowUtc);

// The schedule as a file (reminders.json in the data directory), written whole through a
// temporary file and a rename. A file that cannot be read as a schedule is logged as an error,
// kept aside as reminders.json.bad and counts as empty.
std::filesystem::path ReminderFile(const std::filesystem::path& dataDir);

}  // namespace dab

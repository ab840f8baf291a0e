// Reminders for the player while the game is closed: one pending reminder per channel at most
// (a new one replaces the old, they never pile up), kept until a delivery run finds it due. The
// game only schedules; `dabbleton --notify-due`, run by a user timer, shows what has fallen due,
// and shows nothing while the game itself is running. The desktop's id of what each channel last
// showed is kept too, so a channel's next reminder replaces it on screen, and the game takes the
// shown ones off the desktop when it schedules again (the player is back).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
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

// The desktop that shows reminders; the errors name why it could not.
class NotificationDisplay {
  public:
    virtual ~NotificationDisplay() = default;
    // Shows reminder in place of the notification replacesId (0: none) and answers its id.
    virtual Result<uint32_t> Show(const Reminder& reminder, uint32_t replacesId) = 0;
    // Takes notification id off the desktop; one already gone is no error.
    virtual Result<bool> Close(uint32_t id) = 0;
};

// The schedule, in memory; FileNotifications keeps it in a file.
class Notifications {
  public:
    // display: where DismissShown takes reminders off the desktop; none: they stay.
    explicit Notifications(NotificationDisplay* display = nullptr) : display_(display) {}
    virtual ~Notifications() = default;

    // Replaces any reminder pending on the same channel.
    void Schedule(Reminder reminder);
    void Cancel(std::string_view channel);
    // By channel name.
    std::vector<Reminder> Pending() const { return pending_; }
    // The desktop's id of what channel showed last, 0 for none.
    uint32_t ShownId(std::string_view channel) const;
    // channel's reminder was shown as id: it leaves the schedule, its id is kept.
    void Delivered(std::string_view channel, uint32_t id);
    // Takes every reminder still shown off the desktop and forgets their ids.
    void DismissShown();
    std::map<std::string, uint32_t, std::less<>> Shown() const { return shown_; }

  protected:
    // After every change, with the new state in place.
    virtual void Changed() {}

    std::vector<Reminder> pending_;
    std::map<std::string, uint32_t, std::less<>> shown_;

  private:
    NotificationDisplay* display_;
};

// Places reminder in pending: the one of its channel is replaced, the list stays by channel.
void PlaceReminder(std::vector<Reminder>& pending, Reminder reminder);

// Headless twin of the desktop: keeps what it was asked to show and to close. Ids count from 1;
// a replacing reminder keeps the id it replaces, as the notification service does.
class RecordingDisplay final : public NotificationDisplay {
  public:
    Result<uint32_t> Show(const Reminder& reminder, uint32_t replacesId) override;
    Result<bool> Close(uint32_t id) override;

    struct Shown {
        Reminder reminder;
        uint32_t id, replacesId;
        bool operator==(const Shown&) const = default;
    };
    std::vector<Shown> shown;
    std::vector<uint32_t> closed;
    bool refuse = false;  // answers an error instead, as a desktop with no notification service

  private:
    uint32_t lastId_ = 0;
};

// Shows every reminder due at nowUtc, each in place of what its channel showed before, and
// removes it from the schedule; one the display refused stays for the next run. Answers how
// many were shown.
int DeliverDue(Notifications& schedule, NotificationDisplay& display, int64_t nowUtc);

// The schedule as a file (reminders.json in the data directory), written whole through a
// temporary file and a rename. A file that cannot be read as a schedule is logged as an error,
// kept aside as reminders.json.bad and counts as empty.
std::filesystem::path ReminderFile(const std::filesystem::path& dataDir);

}  // namespace dab

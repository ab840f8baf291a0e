#include "platform/Notifications.h"

#include <algorithm>

#include "platform/Log.h"

namespace dab {

void PlaceReminder(std::vector<Reminder>& pending, Reminder reminder) {
    auto at =
        std::lower_bound(pending.begin(), pending.end(), reminder.channel,
                         [](const Reminder& r, const std::string& channel) { return r.channel < channel; });
    if (at != pending.end() && at->channel == reminder.channel)
        *at = std::move(reminder);
    else
        pending.insert(at, std::move(reminder));
}

void MemoryNotifications::Cancel(std::string_view channel) {
    std::erase_if(pending_, [channel](const Reminder& r) { return r.channel == channel; });
}

Result<bool> RecordingDisplay::Show(const Reminder& reminder) {
    if (refuse) return Result<bool>::Failed("no notification service");
    shown.push_back(reminder);
    return true;
}

int DeliverDue(Notifications& schedule, NotificationDisplay& display, int64_t nowUtc) {
    int shown = 0;
    for (const Reminder& reminder : schedule.Pending()) {
        if (reminder.fireUtc > nowUtc) continue;
        const Result<bool> showed = display.Show(reminder);
        if (!showed.ok()) {
            LogWarning("Reminder on " + reminder.channel + " not shown: " + showed.error);
            continue;
        }
        schedule.Cancel(reminder.channel);
        ++shown;
    }
    return shown;
}

std::filesystem::path ReminderFile(const std::filesystem::path& dataDir) {
    return dataDir / "reminders.json";
}

}  // namespace dab

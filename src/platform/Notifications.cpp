/*
 * Keeps pending reminders and the ids of shown ones, and moves a reminder from the first to the
 * second when it is delivered. DeliverDue drives this: it shows what is due, passing the channel's
 * last id for replacement, then calls Delivered. Changes end in Changed, the hook for a derived
 * class to store the state.
 */
#include "platform/Notifications.h"

#include <algorithm>

#include "platform/Log.h"

namespace dab {

void PlaceReminder(std::vector<Reminder>& pending, Reminder reminder) {
    // The binary search relies on pending being sorted by channel, which inserting at this
    // position preserves.
    auto at =
        std::lower_bound(pending.begin(), pending.end(), reminder.channel,
                         [](const Reminder& r, const std::string& channel) { return r.channel < channel; });
    if (at != pending.end() && at->channel == reminder.channel)
        *at = std::move(reminder);
    else
        pending.insert(at, std::move(reminder));
}

void Notifications::Schedule(Reminder reminder) {
    PlaceReminder(pending_, std::move(reminder));
    Changed();
}

void Notifications::Cancel(std::string_view channel) {
    std::erase_if(pending_, [channel](const Reminder& r) { return r.channel == channel; });
    Changed();
}

uint32_t Notifications::ShownId(std::string_view channel) const {
    const auto it = shown_.find(channel);
    return it == shown_.end() ? 0 : it->second;
}

void Notifications::Delivered(std::string_view channel, uint32_t id) {
    std::erase_if(pending_, [channel](const Reminder& r) { return r.channel == channel; });
    shown_.insert_or_assign(std::string(channel), id);
    Changed();
}

void Notifications::DismissShown() {
    // Without a display the ids are kept, so a later Show can still replace those notifications.
    if (!display_ || shown_.empty()) return;
    for (const auto& [channel, id] : shown_) {
        const Result<bool> closed = display_->Close(id);
        if (!closed.ok())
            LogWarning("Reminder on " + channel + " not taken off the desktop: " + closed.error);
    }
    // Ids whose Close failed are forgotten as well, so closing them is not tried again.
    shown_.clear();
    Changed();
}

Result<uint32_t> RecordingDisplay::Show(const Reminder& reminder, uint32_t replacesId) {
    if (refuse) return Result<uint32_t>::Failed("no notification service");
    // A replacement reuses its id and leaves the counter alone: after 1 and 2, replacing 1 answers
    // 1 and the next new one gets 3.
    const uint32_t id = replacesId ? replacesId : ++lastId_;
    shown.push_back({reminder, id, replacesId});
    return id;
}

Result<bool> RecordingDisplay::Close(uint32_t id) {
    if (refuse) return Result<bool>::Failed("no notification service");
    closed.push_back(id);
    return true;
}

int DeliverDue(Notifications& schedule, NotificationDisplay& display, int64_t nowUtc) {
    int shown = 0;
    // Pending returns a copy, which lets Delivered erase from the schedule during the loop.
    for (const Reminder& reminder : schedule.Pending()) {
        if (reminder.fireUtc > nowUtc) continue;
        const Result<uint32_t> id = display.Show(reminder, schedule.ShownId(reminder.channel));
        if (!id.ok()) {
            LogWarning("Reminder on " + reminder.channel + " not shown: " + id.error);
            continue;
        }
        schedule.Delivered(reminder.channel, id.value);
        ++shown;
    }
    return shown;
}

std::filesystem::path ReminderFile(const std::filesystem::path& dataDir) {
    return dataDir / "reminders.json";
}

}  // namespace dab

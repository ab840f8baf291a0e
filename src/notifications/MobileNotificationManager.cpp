/*
 * Decides which reminders a map visit schedules and remembers in the preferences what has gone
 * out. ScheduleOnMapBuilt runs the general pair, then the come-back series, then perhaps the pair
 * again; each path ends in Send, which localises the texts and hands them to the schedule. The
 * stored keys are the only memory between visits: two belong to the general pair and are cleared
 * by DailyPrizeClaimed, while each come-back reminder has its own, which stays.
 */
#include "notifications/MobileNotificationManager.h"

#include <string>

#include "platform/Device.h"
#include "platform/Localization.h"
#include "platform/Notifications.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/WallClock.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

constexpr int kLongRangeMemoryMb = 1000;
constexpr int kUpcomingRepeatsUntil = 2;  // the general pair goes out twice a visit until then
constexpr int kUpcomingLimit = 8;         // off Google Play, upcoming reminders since a daily prize

Prefs& Store() { return *Platform().prefs; }
int Draw(int a, int b) { return Platform().random->Draw(a, b); }
int64_t Now() { return Platform().wallClock->UtcNow(); }
bool OnGooglePlay() { return GameConstan::buildType == BuildType::GooglePlay; }

// Reminders already on the desktop are stale once the player is back in the game: they go first.
void Send(const char* channel, const std::string& titleKey, const std::string& bodyKey, int64_t fireUtc) {
    Notifications* schedule = Platform().notifications;
    if (!schedule) return;
    schedule->DismissShown();
    schedule->Schedule({channel, Localize(titleKey), Localize(bodyKey), fireUtc});
}

// One of the numbered general texts: "PushNotifications.Title.P" + n and its description.
void SendNumbered(const char* channel, int n, int64_t fireUtc) {
    const std::string number = std::to_string(n);
    Send(channel, std::string("PushNotifications.Title.P") + number,
         std::string("PushNotifications.Description.P") + number, fireUtc);
}

bool Holds(const ComeBackReminder& reminder, bool versionSeen, bool longRange) {
    switch (reminder.when) {
        case ComeBackReminder::When::Always:
            return true;
        case ComeBackReminder::When::VersionSeen:
            return versionSeen;
        case ComeBackReminder::When::LongRange:
            return versionSeen && longRange;
    }
    return false;
}

}  // namespace

void MobileNotificationManager::ScheduleOnMapBuilt(bool versionSeen) {
    GeneralPushNotiff();
    GeneralPushNotiff2();
    // Drawn at every visit with the version seen, as the long-range reminders' chance.
    const bool longRange = versionSeen && Platform().device.memoryMb >= kLongRangeMemoryMb && Draw(0, 2) == 1;
    for (const ComeBackReminder& reminder : kComeBackReminders)
        if (Holds(reminder, versionSeen, longRange)) ReturnInPushNotiff(reminder);
    // The count is read after the first pair has raised it. From 0, the first visit makes it 1,
    // passes and ends at 2; the next visit makes it 3 and stops here.
    if (Store().HasKey(kUpcomingSentKey) && Store().GetInt(kUpcomingSentKey) > kUpcomingRepeatsUntil) return;
    GeneralPushNotiff();
    GeneralPushNotiff2();
}

void MobileNotificationManager::GeneralPushNotiff() {
    if (!OnGooglePlay() && Store().HasKey(kGeneralSentKey)) return;
    const int n = Draw(1, 4);
    const int hours = Draw(2, 5);
    SendNumbered(kGeneralChannel, n, Now() + hours * 3600);
    Store().SetInt(kGeneralSentKey, 1);
}

void MobileNotificationManager::GeneralPushNotiff2() {
    const int sent = Store().GetInt(kUpcomingSentKey);
    // Counts 0 to 8 pass, so nine go out before this blocks. On Google Play the count still grows,
    // since ScheduleOnMapBuilt reads it too.
    if (!OnGooglePlay() && sent > kUpcomingLimit) return;
    // Texts 4 to 16; the general reminder draws 1 to 3, so the two never show the same text.
    const int n = Draw(4, 17);
    const int minutes = Draw(180, 540);
    SendNumbered(kUpcomingChannel, n, Now() + minutes * 60);
    Store().SetInt(kUpcomingSentKey, sent + 1);
}

void MobileNotificationManager::ReturnInPushNotiff(const ComeBackReminder& reminder) {
    // Presence alone counts, so a 2 written by the loyalty prize blocks the reminder just as the 1
    // below does.
    if (Store().HasKey(reminder.key)) return;
    // The longest wait, 2160 hours, is 7,776,000 seconds; LL does the product in 64 bits, as
    // fireUtc needs.
    Send(reminder.channel, std::string("PushNotifications.Title.") + reminder.name,
         std::string("PushNotifications.Description.") + reminder.name, Now() + reminder.hours * 3600LL);
    Store().SetInt(reminder.key, 1);
}

void MobileNotificationManager::DailyRewardsPushNotiff(int64_t fireUtc) {
    // No key guards this: a later call replaces the pending reminder with its own time.
    Send(kDailyChannel, "PushNotifications.Title.D1", "PushNotifications.Description.D1", fireUtc);
}

void MobileNotificationManager::CupcakesReadyPushNotiff(int64_t fireUtc) {
    Send(kCupcakeChannel, "PushNotifications.Title.Cupcake1", "PushNotifications.Description.Cupcake1",
         fireUtc);
}

void MobileNotificationManager::DailyPrizeClaimed() {
    Store().DeleteKey(kGeneralSentKey);
    Store().DeleteKey(kUpcomingSentKey);
}

}  // namespace dab

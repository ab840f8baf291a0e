// The game's reminders: the general and upcoming ones a few hours ahead, the one-time come-back
// series from 5 hours to 90 days after the first map visit, and the reward windows' ready ones.
// Each channel keeps one pending reminder, so a new one replaces the one pending. Titles and
// bodies are localised when scheduled. Without a schedule in the services nothing happens.
#pragma once

#include <array>
#include <cstdint>

namespace dab {

// One reminder of the come-back series, scheduled once per installation.
struct ComeBackReminder {
    enum class When {
        Always,
        VersionSeen,  // the build version was stored before this visit: not the first run
        LongRange,    // as VersionSeen, on a machine of 1000 MB or more and when the visit's draw says so
    };
    const char* channel;
    const char* name;  // the text keys end in it: "PushNotifications.Title." + name
    const char* key;   // present once scheduled (1); the loyalty prize of the same moment writes 2
    int hours;         // after the visit that schedules it
    When when;
};

// Each has a channel of its own: the schedule keeps one reminder per channel, so two reminders on
// one channel would drop the earlier.
inline constexpr std::array<ComeBackReminder, 12> kComeBackReminders = {{
    {"channel_id14", "First5H", "5HPushNotifSent", 5, ComeBackReminder::When::Always},
    {"channel_id4", "First26H", "26HPushNotifSent", 26, ComeBackReminder::When::Always},
    {"channel_id7", "First3D", "3DPushNotifSent", 72, ComeBackReminder::When::Always},
    {"channel_id8", "First5D", "5DPushNotifSent", 120, ComeBackReminder::When::Always},
    {"channel_id9", "First7D", "7DPushNotifSent", 168, ComeBackReminder::When::Always},
    {"channel_id10", "First10D", "10DPushNotifSent", 240, ComeBackReminder::When::VersionSeen},
    {"channel_id11", "First14D", "14DPushNotifSent", 336, ComeBackReminder::When::VersionSeen},
    {"channel_id12", "First21D", "21DPushNotifSent", 504, ComeBackReminder::When::VersionSeen},
    {"channel_id13", "First30D", "30DPushNotifSent", 720, ComeBackReminder::When::VersionSeen},
    {"channel_id17", "First45D", "45DPushNotifSent", 1080, ComeBackReminder::When::LongRange},
    {"channel_id15", "First60D", "60DPushNotifSent", 1440, ComeBackReminder::When::LongRange},
    {"channel_id16", "First90D", "90DPushNotifSent", 2160, ComeBackReminder::When::LongRange},
}};

class MobileNotificationManager {
  public:
    static constexpr const char* kGeneralChannel = "channel_id";
    static constexpr const char* kUpcomingChannel = "channel_id5";
    static constexpr const char* kDailyChannel = "channel_id2";
    static constexpr const char* kCupcakeChannel = "channel_id3";
    // Counters of the general and the upcoming reminder (int keys).
    static constexpr const char* kGeneralSentKey = "GeneralPushNotifSent";
    static constexpr const char* kUpcomingSentKey = "GeneralPushNotifSent2";

    // The schedule of a map visit: the general and upcoming reminders, the come-back series as
    // far as its conditions hold, and the general pair once more while few upcoming ones went
    // out. versionSeen: the build version was stored before this visit.
    static void ScheduleOnMapBuilt(bool versionSeen);

    // In 2 to 4 hours, one of three texts. Off the Google Play build only while none was sent
    // since the last daily prize.
    static void GeneralPushNotiff();
    // In 180 to 539 minutes, one of thirteen texts. Off the Google Play build only while at most
    // eight were sent since the last daily prize.
    static void GeneralPushNotiff2();
    // Nothing once its key exists.
    static void ReturnInPushNotiff(const ComeBackReminder& reminder);
    // The daily reward waits at fireUtc.
    static void DailyRewardsPushNotiff(int64_t fireUtc);
    // The free cupcake booster is ready at fireUtc.
    static void CupcakesReadyPushNotiff(int64_t fireUtc);
    // A daily prize was claimed: the general and upcoming reminders start again.
    static void DailyPrizeClaimed();
};

}  // namespace dab

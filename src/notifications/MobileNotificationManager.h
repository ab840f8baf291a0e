// The reminders the reward windows schedule: the daily calendar's and the cupcake's, each on its
// own channel, so a new one replaces the one pending. Titles and bodies are localised when
// scheduled. Without a schedule in the services nothing happens.
#pragma once

#include <cstdint>

namespace dab {

class MobileNotificationManager {
  public:
    static constexpr const char* kDailyChannel = "channel_id2";
    static constexpr const char* kCupcakeChannel = "channel_id3";

    // The daily reward waits at fireUtc.
    static void DailyRewardsPushNotiff(int64_t fireUtc);
    // The free cupcake booster is ready at fireUtc.
    static void CupcakesReadyPushNotiff(int64_t fireUtc);
};

}  // namespace dab

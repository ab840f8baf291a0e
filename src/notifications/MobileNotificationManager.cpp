#include "notifications/MobileNotificationManager.h"

#include "platform/Localization.h"
#include "platform/Notifications.h"
#include "platform/Services.h"

namespace dab {
namespace {

void Send(const char* channel, const char* titleKey, const char* bodyKey, int64_t fireUtc) {
    Notifications* schedule = Platform().notifications;
    if (!schedule) return;
    schedule->Schedule({channel, Localize(titleKey), Localize(bodyKey), fireUtc});
}

}  // namespace

void MobileNotificationManager::DailyRewardsPushNotiff(int64_t fireUtc) {
    Send(kDailyChannel, "PushNotifications.Title.D1", "PushNotifications.Description.D1", fireUtc);
}

void MobileNotificationManager::CupcakesReadyPushNotiff(int64_t fireUtc) {
    Send(kCupcakeChannel, "PushNotifications.Title.Cupcake1", "PushNotifications.Description.Cupcake1",
         fireUtc);
}

}  // namespace dab

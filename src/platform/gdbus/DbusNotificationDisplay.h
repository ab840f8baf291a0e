// Shows reminders through org.freedesktop.Notifications on the session bus.
#pragma once

#include "platform/Notifications.h"

namespace dab {

class DbusNotificationDisplay final : public NotificationDisplay {
  public:
    // The errors name the bus or the service that did not answer.
    Result<uint32_t> Show(const Reminder& reminder, uint32_t replacesId) override;
    Result<bool> Close(uint32_t id) override;
};

}  // namespace dab

// Shows reminders through org.freedesktop.Notifications on the session bus.
#pragma once

#include "platform/Notifications.h"

namespace dab {

class DbusNotificationDisplay final : public NotificationDisplay {
  public:
    // The error names the bus or the service that did not answer.
    Result<bool> Show(const Reminder& reminder) override;
};

}  // namespace dab

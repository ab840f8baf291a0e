#include "platform/gdbus/DbusNotificationDisplay.h"

#include <gio/gio.h>

#include <memory>
#include <string>

namespace dab {
namespace {

constexpr int kCallTimeoutMs = 5000;

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};

std::string Take(GError* raw) {
    std::unique_ptr<GError, ErrorFree> error(raw);
    return error && error->message ? error->message : "unknown error";
}

}  // namespace

Result<bool> DbusNotificationDisplay::Show(const Reminder& reminder) {
    GError* error = nullptr;
    std::unique_ptr<GDBusConnection, ObjectUnref> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
    if (!bus) return Result<bool>::Failed("no session bus: " + Take(error));

    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    // The channel travels as a vendor category, so the desktop can group them.
    const std::string category = "x-dabbleton." + reminder.channel;
    g_variant_builder_add(&hints, "{sv}", "category", g_variant_new_string(category.c_str()));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string("dabbleton"));

    GVariant* reply = g_dbus_connection_call_sync(
        bus.get(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
        "org.freedesktop.Notifications", "Notify",
        g_variant_new("(susssasa{sv}i)", "Dabbleton", 0u, "", reminder.title.c_str(), reminder.body.c_str(),
                      &actions, &hints, -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &error);
    if (!reply) return Result<bool>::Failed("the notification service did not answer: " + Take(error));
    g_variant_unref(reply);
    return true;
}

}  // namespace dab

/*
 * Sends reminders to the desktop's notification service with blocking D-Bus calls. Show packs the
 * arguments of Notify and returns the id the service gave, which can come back later as replacesId
 * or go to Close. Both use CallService, which consumes the arguments and turns a GError into text;
 * on success its caller owns the reply and must unref it.
 */
#include "platform/gdbus/DbusNotificationDisplay.h"

#include <gio/gio.h>

#include <memory>
#include <string>

namespace dab {
namespace {

// Limits the wait for a reply only; connecting to the bus is not covered.
constexpr int kCallTimeoutMs = 5000;

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};

// Frees raw on return; a null error, or one with no message, still yields a text.
std::string Take(GError* raw) {
    std::unique_ptr<GError, ErrorFree> error(raw);
    return error && error->message ? error->message : "unknown error";
}

// Calls method of the notification service on the session bus with args (taken); answers the
// reply, checked against replyType when given. The error names the bus or the service.
Result<GVariant*> CallService(const char* method, GVariant* args, const char* replyType) {
    // Turns the floating reference into one owned here, so both paths below can release it.
    // Without this the call would consume args itself and the later unref would be one too many.
    g_variant_ref_sink(args);
    GError* raw = nullptr;
    std::unique_ptr<GDBusConnection, ObjectUnref> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
    if (!bus) {
        g_variant_unref(args);
        return Result<GVariant*>::Failed("no session bus: " + Take(raw));
    }
    // When replyType is given, a reply of another type comes back as an error, so Show can unpack
    // "(u)" without testing it.
    GVariant* reply = g_dbus_connection_call_sync(
        bus.get(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
        "org.freedesktop.Notifications", method, args, replyType ? G_VARIANT_TYPE(replyType) : nullptr,
        G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &raw);
    g_variant_unref(args);
    if (!reply) return Result<GVariant*>::Failed("the notification service did not answer: " + Take(raw));
    return reply;
}

}  // namespace

Result<uint32_t> DbusNotificationDisplay::Show(const Reminder& reminder, uint32_t replacesId) {
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    // The channel travels as a vendor category, so the desktop can group them.
    const std::string category = "x-dabbleton." + reminder.channel;
    g_variant_builder_add(&hints, "{sv}", "category", g_variant_new_string(category.c_str()));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string("dabbleton"));

    // g_variant_new consumes both builders, so they need no clearing even when the call fails. A
    // replacesId of 0 asks for a new notification, and -1 leaves the expiry to the service.
    const Result<GVariant*> reply =
        CallService("Notify",
                    g_variant_new("(susssasa{sv}i)", "Dabbleton", replacesId, "", reminder.title.c_str(),
                                  reminder.body.c_str(), &actions, &hints, -1),
                    "(u)");
    if (!reply.ok()) return Result<uint32_t>::Failed(reply.error);
    guint32 id = 0;
    g_variant_get(reply.value, "(u)", &id);
    g_variant_unref(reply.value);
    return static_cast<uint32_t>(id);
}

Result<bool> DbusNotificationDisplay::Close(uint32_t id) {
    // No reply type is asked for, as the content goes unused; the reply still has to be released.
    const Result<GVariant*> reply = CallService("CloseNotification", g_variant_new("(u)", id), nullptr);
    if (!reply.ok()) return Result<bool>::Failed(reply.error);
    g_variant_unref(reply.value);
    return true;
}

}  // namespace dab

/*
 * Keeps named secrets through libsecret, and turns to a file-backed store once the service proves
 * out of reach. Load, Store and Erase each try the service first while useFile_ is false; an error
 * there sets the flag through FallBack, and the same call then goes on to file_, so the caller's
 * request is still carried out. The flag is never cleared, so later calls go straight to the file.
 */
#include "platform/secret/SecretCredentials.h"

#include <libsecret/secret.h>

#include <cstdlib>

#include "platform/Log.h"

namespace dab {
namespace {

const SecretSchema* Schema() {
    // Built field by field: the struct's reserved members are libsecret's to keep zero.
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "org.dabbleton.Credentials";
        s.flags = SECRET_SCHEMA_NONE;
        // These two names must match the name and value pairs passed in Load, Store and Erase. The
        // zeroed entries after them end the list.
        s.attributes[0] = {"dataDir", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"name", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

// Takes ownership of the error and copies its message before freeing it. Null is accepted, since
// Store can get here with a false result and no error set.
std::string TakeMessage(GError* error) {
    std::string message = error && error->message ? error->message : "unknown error";
    if (error) g_error_free(error);
    return message;
}

}  // namespace

SecretCredentials::SecretCredentials(const std::filesystem::path& dataDir)
    : dataDir_(dataDir.string()), file_(dataDir / "credentials") {
    // Without a session bus libsecret would try to start one; no bus means no Secret Service.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) FallBack("no session bus");
}

void SecretCredentials::FallBack(const std::string& why) {
    if (useFile_) return;
    useFile_ = true;
    Log("No Secret Service answers (" + why + "): the password is kept in " + file_.File().string() +
        ", readable by this user only");
}

std::optional<std::string> SecretCredentials::Load(const std::string& name) {
    if (!useFile_) {
        GError* error = nullptr;
        gchar* secret = secret_password_lookup_sync(Schema(), nullptr, &error, "dataDir", dataDir_.c_str(),
                                                    "name", name.c_str(), nullptr);
        // A null secret without an error means that nothing is stored under this name, which is no
        // reason to fall back.
        if (!error) {
            if (!secret) return file_.Load(name);  // stored by a run that had no secret service
            std::string value = secret;
            // The string is copied first because this call wipes and frees libsecret's buffer.
            secret_password_free(secret);
            return value;
        }
        FallBack(TakeMessage(error));
    }
    return file_.Load(name);
}

bool SecretCredentials::Store(const std::string& name, const std::string& secret) {
    if (!useFile_) {
        GError* error = nullptr;
        const std::string label = "Dabbleton account (" + dataDir_ + ")";
        bool stored = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                 secret.c_str(), nullptr, &error, "dataDir", dataDir_.c_str(),
                                                 "name", name.c_str(), nullptr);
        if (stored && !error) {
            file_.Erase(name);  // no clear copy stays behind
            return true;
        }
        FallBack(TakeMessage(error));
    }
    return file_.Store(name, secret);
}

void SecretCredentials::Erase(const std::string& name) {
    if (!useFile_) {
        GError* error = nullptr;
        secret_password_clear_sync(Schema(), nullptr, &error, "dataDir", dataDir_.c_str(), "name",
                                   name.c_str(), nullptr);
        if (error) FallBack(TakeMessage(error));
    }
    // Runs in both modes: a copy left in the file by an earlier fallback would otherwise be found
    // again by Load.
    file_.Erase(name);
}

}  // namespace dab

/*
 * Keeps the pending reminders and the shown ids in one JSON file. The constructor loads them
 * through ParseReminders into the inherited pending_ and shown_, and Changed writes both back
 * whole. The two must agree on the format: a field added to one needs its counterpart in the
 * other.
 */
#include "platform/json/FileNotifications.h"

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/Log.h"

namespace dab {
namespace {

// A file that cannot be opened gives an empty text, which ParseReminders then refuses as not JSON.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

Result<ReminderState> ParseReminders(const std::string& text) {
    using Parsed = Result<ReminderState>;
    // With exceptions switched off, bad text yields a discarded value instead of a throw.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return Parsed::Failed("not JSON");
    if (!doc.is_object() || !doc.contains("reminders") || !doc["reminders"].is_array())
        return Parsed::Failed("no \"reminders\" list");
    ReminderState state;
    int index = 0;
    for (const nlohmann::json& entry : doc["reminders"]) {
        // Entries count from 0, so the second one is "reminder 1". One bad entry fails the whole
        // text; no partial schedule is returned.
        const std::string where = "reminder " + std::to_string(index++);
        if (!entry.is_object()) return Parsed::Failed(where + " is not an object");
        // These checks must precede the conversions in PlaceReminder's argument, which throw on a
        // value that is not a string.
        for (const char* field : {"channel", "title", "body"})
            if (!entry.contains(field) || !entry[field].is_string())
                return Parsed::Failed(where + ": \"" + field + "\" is not a text");
        // Refuses 1.5 and a quoted "12" alike.
        if (!entry.contains("fireUtc") || !entry["fireUtc"].is_number_integer())
            return Parsed::Failed(where + ": \"fireUtc\" is not a whole number");
        if (entry["channel"].get<std::string>().empty()) return Parsed::Failed(where + ": empty \"channel\"");
        PlaceReminder(state.pending,
                      {entry["channel"], entry["title"], entry["body"], entry["fireUtc"].get<int64_t>()});
    }
    // Written by delivery runs; a schedule from before they kept ids has none.
    if (doc.contains("shown")) {
        if (!doc["shown"].is_object()) return Parsed::Failed("\"shown\" is not an object");
        for (const auto& [channel, id] : doc["shown"].items()) {
            // A negative number is not stored as unsigned and fails the first test. The second
            // stops silent truncation: 4294967296 would become id 0.
            if (!id.is_number_unsigned() || id.get<uint64_t>() > UINT32_MAX)
                return Parsed::Failed("shown \"" + channel + "\" is not a notification id");
            state.shown.emplace(channel, id.get<uint32_t>());
        }
    }
    return state;
}

FileNotifications::FileNotifications(std::filesystem::path dataDir, NotificationDisplay* display)
    : Notifications(display), file_(ReminderFile(dataDir)) {
    std::error_code ec;
    // No file yet is the normal first start and leaves the schedule empty; the error code keeps
    // the test from throwing.
    if (!std::filesystem::exists(file_, ec)) return;
    Result<ReminderState> read = ParseReminders(ReadAll(file_));
    if (read.ok()) {
        pending_ = std::move(read.value.pending);
        shown_ = std::move(read.value.shown);
        return;
    }
    // The next Changed would overwrite the unreadable file, so it is moved out of the way first.
    // The suffix is appended, turning a.json into a.json.bad.
    std::filesystem::path aside = file_;
    aside += ".bad";
    std::filesystem::rename(file_, aside, ec);
    LogError("Reminder schedule " + file_.string() + " is unreadable (" + read.error + "); kept as " +
             aside.string() + ", starting an empty schedule");
}

void FileNotifications::Changed() {
    nlohmann::json list = nlohmann::json::array();
    for (const Reminder& r : pending_)
        list.push_back(
            {{"channel", r.channel}, {"title", r.title}, {"body", r.body}, {"fireUtc", r.fireUtc}});
    // Written beside the real file and then renamed over it, so a reader finds the old schedule or
    // the new one, and a failed write leaves the old one in place.
    std::filesystem::path temporary = file_;
    temporary += ".tmp";
    {
        // The enclosing scope closes the stream, which flushes it, before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        nlohmann::json shown = nlohmann::json::object();
        for (const auto& [channel, id] : shown_) shown[channel] = id;
        out << nlohmann::json{{"reminders", list}, {"shown", shown}}.dump(2) << '\n';
        if (!out) {
            LogError("Cannot write the reminder schedule " + temporary.string());
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file_, ec);
    if (ec) LogError("Cannot write the reminder schedule " + file_.string() + ": " + ec.message());
}

}  // namespace dab

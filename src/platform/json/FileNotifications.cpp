#include "platform/json/FileNotifications.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/Log.h"

namespace dab {
namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

Result<std::vector<Reminder>> ParseReminders(const std::string& text) {
    using Parsed = Result<std::vector<Reminder>>;
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return Parsed::Failed("not JSON");
    if (!doc.is_object() || !doc.contains("reminders") || !doc["reminders"].is_array())
        return Parsed::Failed("no \"reminders\" list");
    std::vector<Reminder> pending;
    int index = 0;
    for (const nlohmann::json& entry : doc["reminders"]) {
        const std::string where = "reminder " + std::to_string(index++);
        if (!entry.is_object()) return Parsed::Failed(where + " is not an object");
        for (const char* field : {"channel", "title", "body"})
            if (!entry.contains(field) || !entry[field].is_string())
                return Parsed::Failed(where + ": \"" + field + "\" is not a text");
        if (!entry.contains("fireUtc") || !entry["fireUtc"].is_number_integer())
            return Parsed::Failed(where + ": \"fireUtc\" is not a whole number");
        if (entry["channel"].get<std::string>().empty()) return Parsed::Failed(where + ": empty \"channel\"");
        PlaceReminder(pending,
                      {entry["channel"], entry["title"], entry["body"], entry["fireUtc"].get<int64_t>()});
    }
    return pending;
}

FileNotifications::FileNotifications(std::filesystem::path dataDir) : file_(ReminderFile(dataDir)) {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    Result<std::vector<Reminder>> read = ParseReminders(ReadAll(file_));
    if (read.ok()) {
        pending_ = std::move(read.value);
        return;
    }
    std::filesystem::path aside = file_;
    aside += ".bad";
    std::filesystem::rename(file_, aside, ec);
    LogError("Reminder schedule " + file_.string() + " is unreadable (" + read.error + "); kept as " +
             aside.string() + ", starting an empty schedule");
}

void FileNotifications::Schedule(Reminder reminder) {
    PlaceReminder(pending_, std::move(reminder));
    Write();
}

void FileNotifications::Cancel(std::string_view channel) {
    std::erase_if(pending_, [channel](const Reminder& r) { return r.channel == channel; });
    Write();
}

void FileNotifications::Write() const {
    nlohmann::json list = nlohmann::json::array();
    for (const Reminder& r : pending_)
        list.push_back(
            {{"channel", r.channel}, {"title", r.title}, {"body", r.body}, {"fireUtc", r.fireUtc}});
    std::filesystem::path temporary = file_;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << nlohmann::json{{"reminders", list}}.dump(2) << '\n';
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

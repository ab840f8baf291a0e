/*
 * Installs or removes two systemd user units that start the program with --notify-due, and carries
 * out that delivery run. Delivery and a running game exclude each other through a flock on one
 * file in the data directory: RunningGameMark holds it shared for its lifetime, while NotifyDue
 * asks for it exclusively and gives up at once if refused. Only the lock counts, not the file's
 * presence, so the file stays behind and a crashed game blocks nothing.
 */
#include "app/Reminders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "platform/Log.h"
#include "platform/json/FileNotifications.h"

namespace dab {
namespace {

std::filesystem::path MarkFile(const std::filesystem::path& dataDir) { return dataDir / "running.lock"; }

// One argument of an ExecStart line: quoted, with systemd's specifiers and variables escaped.
std::string UnitArgument(const std::string& text) {
    // Each special character gets one character in front of it, so 50%$a becomes "50%%$$a" with
    // the quotes. Unescaped, systemd would expand % and $ inside a path.
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        if (c == '$') quoted += '$';
        quoted += c;
    }
    return quoted + '"';
}

Result<bool> WriteUnit(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so the one check below catches a failed open, write or flush.
    out.close();
    if (!out) return Result<bool>::Failed("cannot write " + file.string());
    return true;
}

std::filesystem::path WantsLink(const std::filesystem::path& unitDir) {
    return unitDir / "timers.target.wants" / (std::string(kReminderUnit) + ".timer");
}

}  // namespace

std::filesystem::path UserUnitDir() {
    // An empty variable counts as unset. With no home either, the path is relative to the current
    // directory.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "systemd" / "user";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".config" / "systemd" / "user";
}

Result<bool> InstallReminderTimer(const std::filesystem::path& unitDir, const std::filesystem::path& program,
                                  const std::filesystem::path& dataDir) {
    std::error_code ec;
    std::filesystem::create_directories(unitDir / "timers.target.wants", ec);
    if (ec) return Result<bool>::Failed("cannot create " + unitDir.string() + ": " + ec.message());
    const std::string name = kReminderUnit;
    // Both paths are made absolute because the service does not start in the caller's directory.
    Result<bool> wrote = WriteUnit(unitDir / (name + ".service"),
                                   "[Unit]\nDescription=Dabbleton reminders that have fallen due\n\n"
                                   "[Service]\nType=oneshot\nExecStart=" +
                                       UnitArgument(std::filesystem::absolute(program).string()) +
                                       " --notify-due --data-dir " +
                                       UnitArgument(std::filesystem::absolute(dataDir).string()) + "\n");
    if (!wrote.ok()) return wrote;
    // Every quarter of an hour, and at once after a sleep or a shutdown that missed one.
    wrote = WriteUnit(unitDir / (name + ".timer"),
                      "[Unit]\nDescription=Show Dabbleton reminders\n\n"
                      "[Timer]\nOnCalendar=*:0/15\nPersistent=true\n\n"
                      "[Install]\nWantedBy=timers.target\n");
    if (!wrote.ok()) return wrote;
    const std::filesystem::path link = WantsLink(unitDir);
    // create_symlink fails if the link exists, so an old one goes first; ec is then overwritten by
    // the second call. The target is relative to the link's own directory, so ../ leads back to
    // unitDir.
    std::filesystem::remove(link, ec);
    std::filesystem::create_symlink(".." / std::filesystem::path(name + ".timer"), link, ec);
    if (ec) return Result<bool>::Failed("cannot enable the timer at " + link.string() + ": " + ec.message());
    return true;
}

Result<bool> RemoveReminderTimer(const std::filesystem::path& unitDir) {
    const std::string name = kReminderUnit;
    // The link goes first, so a failure further on cannot leave it pointing at a deleted timer.
    // remove() sets no error for a missing file.
    for (const std::filesystem::path& file :
         {WantsLink(unitDir), unitDir / (name + ".timer"), unitDir / (name + ".service")}) {
        std::error_code ec;
        std::filesystem::remove(file, ec);
        if (ec) return Result<bool>::Failed("cannot remove " + file.string() + ": " + ec.message());
    }
    return true;
}

RunningGameMark::RunningGameMark(const std::filesystem::path& dataDir) {
    // O_CLOEXEC keeps the descriptor out of programs the game starts, which could otherwise hold
    // the lock after it ends.
    fd_ = ::open(MarkFile(dataDir).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Shared: several games may run. Waits for a delivery run that holds it whole (a few seconds
    // at most), so the game never writes the schedule beneath it.
    if (fd_ >= 0 && ::flock(fd_, LOCK_SH) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

RunningGameMark::~RunningGameMark() {
    if (fd_ >= 0) ::close(fd_);
}

int NotifyDue(const std::filesystem::path& dataDir, NotificationDisplay& display, int64_t nowUtc) {
    std::error_code ec;
    if (!std::filesystem::exists(ReminderFile(dataDir), ec)) return 0;  // nothing ever scheduled
    const int fd = ::open(MarkFile(dataDir).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        LogError("Cannot open " + MarkFile(dataDir).string() + "; no reminders shown");
        return 0;
    }
    int shown = 0;
    // Held whole for the run: a game running on the data directory keeps it shared.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // The schedule is opened and used only with the lock held; a game starting meanwhile waits
        // in RunningGameMark until the close below.
        FileNotifications schedule(dataDir);
        shown = DeliverDue(schedule, display, nowUtc);
    }
    ::close(fd);
    return shown;
}

}  // namespace dab

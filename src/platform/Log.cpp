/*
 * Sends each line, with its level, to one replaceable sink. Writing and swapping the sink share a
 * mutex.
 */
#include "platform/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace dab {
namespace {

std::mutex sinkMutex;

void WriteToStderr(LogLevel level, std::string_view line) {
    const char* tag = level == LogLevel::Info ? "" : level == LogLevel::Warning ? "warning: " : "error: ";
    std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(line.size()), line.data());
}

// Built on first use, so logging works even during static initialisation.
LogSink& CurrentSink() {
    static LogSink sink = WriteToStderr;
    return sink;
}

// The sink runs under the lock, so it must not log or call SetLogSink itself. An empty sink drops
// the line.
void Write(LogLevel level, std::string_view line) {
    // Worker threads log too (HTTP, speech); one line must not tear another.
    std::lock_guard lock(sinkMutex);
    if (CurrentSink()) CurrentSink()(level, line);
}

}  // namespace

void Log(std::string_view line) { Write(LogLevel::Info, line); }
void LogWarning(std::string_view line) { Write(LogLevel::Warning, line); }
void LogError(std::string_view line) { Write(LogLevel::Error, line); }

LogSink SetLogSink(LogSink sink) {
    std::lock_guard lock(sinkMutex);
    return std::exchange(CurrentSink(), std::move(sink));
}

}  // namespace dab

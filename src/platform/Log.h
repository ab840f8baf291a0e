// The platform log: plain text lines about online failures and notable events.
// Game code writes here; nothing in it is shown to the player.
#pragma once

#include <functional>
#include <string_view>

namespace dab {

enum class LogLevel { Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view line)>;

void Log(std::string_view line);
void LogWarning(std::string_view line);
void LogError(std::string_view line);

// Replaces where lines go (stderr by default) and returns the previous sink, so
// tests can capture lines and put the old sink back.
LogSink SetLogSink(LogSink sink);

}  // namespace dab

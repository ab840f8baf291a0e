// Structured log lines of the service: one JSON object a line on stderr.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace dab::server {

// {"time":"...","level":level,"event":event, ...fields}
void LogEvent(std::string_view level, std::string_view event,
              const nlohmann::json& fields = nlohmann::json::object());

// The same for lines a client can cause (refused requests and connections): at most a few a
// second, so a flood cannot fill the disk; the next line written says how many were left out.
void LogLimited(std::string_view level, std::string_view event,
                const nlohmann::json& fields = nlohmann::json::object());

}  // namespace dab::server

// The installation's device identifier: 128 random bits made once and kept in the data
// directory. It is a login secret for the backend, never a hardware or machine id.
#pragma once

#include <filesystem>
#include <string>

namespace dab {

// The stored id, or a new one written with owner-only permissions. Empty (logged) when it can
// neither be read nor written.
std::string LoadOrCreateDeviceId(const std::filesystem::path& dataDir);

}  // namespace dab

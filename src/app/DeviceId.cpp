/*
 * Keeps one random id per data directory: a well-formed stored one is returned as is, anything
 * else is replaced by a new one.
 */
#include "app/DeviceId.h"

#include <sodium.h>

#include <fstream>

#include "platform/Log.h"

namespace dab {
namespace {

// Matches what sodium_bin2hex writes, so a cut-off or upper-case id is rejected.
bool LooksLikeId(const std::string& text) {
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

std::string LoadOrCreateDeviceId(const std::filesystem::path& dataDir) {
    const auto path = dataDir / "device-id";
    {
        std::ifstream in(path);
        std::string text;
        if (in >> text && LooksLikeId(text)) return text;
    }
    if (sodium_init() < 0) {
        LogError("device id: the random source could not start");
        return {};
    }
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    // 16 bytes give 32 digits, plus the terminating zero.
    char hex[33];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    // Written under a second name, then renamed, so device-id is not seen half written.
    const auto temp = dataDir / "device-id.tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << hex << '\n';
        if (!out) {
            LogError("device id: cannot write " + temp.string());
            // Still usable now, but the next call makes a different id.
            return hex;
        }
    }
    std::error_code ec;
    std::filesystem::permissions(
        temp, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
    std::filesystem::rename(temp, path, ec);
    if (ec) LogError("device id: cannot store " + path.string() + ": " + ec.message());
    return hex;
}

}  // namespace dab

// Checks of what players send: e-mail addresses, passwords, names, device ids, text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dab::server {

constexpr std::size_t kMinPassword = 6, kMaxPassword = 100;
constexpr std::size_t kMinUsername = 3, kMaxUsername = 20;
constexpr std::size_t kMinDisplayName = 3, kMaxDisplayName = 25;
constexpr std::size_t kDeviceIdHexDigits = 32;  // 128 random bits

bool IsValidEmail(std::string_view email);
bool IsValidPassword(std::string_view password);
// ASCII letters and digits only.
bool IsValidUsername(std::string_view username);
// 3 to 25 characters (code points) of valid UTF-8, none of them a control character.
bool IsValidDisplayName(std::string_view name);
bool IsValidDeviceId(std::string_view id);
// Valid UTF-8 without control characters (C0, DEL, C1); counts code points into `length`.
bool IsPrintableUtf8(std::string_view text, std::size_t& length);

std::string ToLower(std::string_view text);

// The deepest nesting of brackets and braces outside strings.
std::size_t JsonNestingDepth(std::string_view json);

}  // namespace dab::server

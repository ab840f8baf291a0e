// Whole text as one number, nothing before or after it.
#pragma once

#include <charconv>
#include <string>

namespace dab {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && ptr == end;
}

}  // namespace dab

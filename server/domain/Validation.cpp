// Input checks; each is a plain predicate so the API can name what is wrong.
#include "domain/Validation.h"

#include <algorithm>
#include <cctype>

namespace dab::server {
namespace {

// Predicates and small text helpers for input that has not been checked yet. The e-mail check
// splits at the @ and hands the right side to a label-by-label domain check, while passwords and
// display names go through one UTF-8 decoder that also counts characters. Nothing here throws or
// keeps state.
bool IsAsciiAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

bool IsDomainLabel(std::string_view label) {
    return !label.empty() && label.size() <= 63 && label.front() != '-' && label.back() != '-' &&
           std::all_of(label.begin(), label.end(), [](char c) { return IsAsciiAlnum(c) || c == '-'; });
}

// Needs at least one dot and checks every label between dots. "example.com." fails because its
// last label is empty.
bool IsDomain(std::string_view domain) {
    if (domain.find('.') == std::string_view::npos) return false;
    std::size_t start = 0;
    for (;;) {
        std::size_t dot = domain.find('.', start);
        // For the last label dot is npos, and substr cuts the oversized count at the end of the
        // text.
        if (!IsDomainLabel(domain.substr(start, dot - start))) return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7f && c < 0xa0); }

}  // namespace

bool IsValidEmail(std::string_view email) {
    if (email.size() > 254) return false;
    std::size_t at = email.find('@');
    // The index of the @ equals the length of the part before it, so this also bounds that part to
    // 1 to 64 bytes.
    if (at == std::string_view::npos || at == 0 || at > 64 ||
        email.find('@', at + 1) != std::string_view::npos)
        return false;
    std::string_view local = email.substr(0, at);
    bool localOk = std::all_of(local.begin(), local.end(), [](char c) {
        return IsAsciiAlnum(c) || std::string_view("!#$%&'*+-/=?^_`{|}~.").find(c) != std::string_view::npos;
    });
    // front and back need a non-empty local part, which the test for at == 0 has ensured.
    return localOk && local.front() != '.' && local.back() != '.' && IsDomain(email.substr(at + 1));
}

// Limits count code points, not bytes: six two-byte letters have length 6.
bool IsValidPassword(std::string_view password) {
    std::size_t length = 0;
    return IsPrintableUtf8(password, length) && length >= kMinPassword && length <= kMaxPassword;
}

bool IsValidUsername(std::string_view username) {
    return username.size() >= kMinUsername && username.size() <= kMaxUsername &&
           std::all_of(username.begin(), username.end(), IsAsciiAlnum);
}

bool IsValidDisplayName(std::string_view name) {
    std::size_t length = 0;
    return IsPrintableUtf8(name, length) && length >= kMinDisplayName && length <= kMaxDisplayName;
}

bool IsValidDeviceId(std::string_view id) {
    return id.size() == kDeviceIdHexDigits && std::all_of(id.begin(), id.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
}

// `length` is the full count of code points only when the result is true; on failure it stops at
// the bad sequence.
bool IsPrintableUtf8(std::string_view text, std::size_t& length) {
    length = 0;
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many bytes follow; -1 marks a stray continuation byte or an
        // invalid lead.
        int extra = byte < 0x80           ? 0
                    : (byte >> 5) == 0x6  ? 1
                    : (byte >> 4) == 0xe  ? 2
                    : (byte >> 3) == 0x1e ? 3
                                          : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) return false;
        // The mask keeps the lead byte's payload. For C3 A9, 0xC3 & 0x1f is 3, and (3 << 6) | 0x29
        // gives 0xE9.
        char32_t c = extra == 0 ? byte : byte & (0x3f >> extra);
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next >> 6) != 0x2) return false;
            c = (c << 6) | (next & 0x3f);
        }
        static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, such as C0 AF for 0x2F, along with surrogates, values past
        // Unicode's end and control characters.
        if (c < kSmallest[extra] || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff) || IsControl(c))
            return false;
        i += static_cast<std::size_t>(extra) + 1;
        ++length;
    }
    return true;
}

std::string ToLower(std::string_view text) {
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Measures depth without parsing or validating: [{"a":"]"}] gives 2, since brackets inside strings
// don't count.
std::size_t JsonNestingDepth(std::string_view json) {
    std::size_t depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        char c = json[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // A closing bracket with nothing open is ignored; otherwise the unsigned depth would
            // wrap round.
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

}  // namespace dab::server

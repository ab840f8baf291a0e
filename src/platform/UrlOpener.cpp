/*
 * Checks addresses against a short list of schemes before they are opened; the recording opener
 * only stores those that pass, in call order.
 */
#include "platform/UrlOpener.h"

#include <string>

#include "platform/Log.h"

namespace dab {

bool IsOpenableUrl(std::string_view url) {
    for (const char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    for (std::string_view scheme : {"http://", "https://", "mailto:"})
        if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) return true;
    return false;
}

bool AcceptUrl(std::string_view url) {
    if (IsOpenableUrl(url)) return true;
    LogWarning("Not opening '" + std::string(url) + "': only http, https and mailto addresses are opened");
    return false;
}

bool RecordingUrlOpener::Open(const std::string& url) {
    if (!AcceptUrl(url)) return false;
    opened_.push_back(url);
    return true;
}

}  // namespace dab

/*
 * Builds the mailto link for a support message. SupportMailLink percent-encodes the subject and
 * body with MyEscapeURL and joins them to the address; the two subject functions turn the build
 * type into a subject line.
 */
#include "settings/SupportMail.h"

#include <cctype>

#include "platform/Prefs.h"
#include "platform/Services.h"
#include "state/GameConstan.h"

namespace dab {

std::string MyEscapeURL(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // A negative char would be invalid for isalnum and would index kHex out of bounds. Text is
        // encoded byte by byte, so the UTF-8 bytes C3 A9 become "%C3%A9".
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else if (c == ' ') {
            out += "%20";  // the query form's "+", turned into "%20"
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

std::string SupportSubject(BuildType build) {
    switch (build) {
        case BuildType::GooglePlay:
            return "Dabbleton GP";
        case BuildType::Amazon:
            return "Dabbleton Ama";
        case BuildType::IOS:
            return "Dabbleton IOS";
        case BuildType::Mac:
            return "Dabbleton MAC";
        case BuildType::Windows:
            return "Dabbleton PC";
    }
    // Reached only by a value outside the listed builds.
    return "Dabbleton GP";
}

std::string FeedbackSubject(BuildType build) {
    // Mac and Windows fall through to the GooglePlay subject here, unlike in SupportSubject.
    if (build == BuildType::Amazon || build == BuildType::IOS) return SupportSubject(build);
    return SupportSubject(BuildType::GooglePlay);
}

std::string SupportMailLink(std::string_view address, std::string_view subject, std::string_view closing) {
    Prefs& prefs = *Platform().prefs;
    std::string body = MyEscapeURL("version = " + std::to_string(GameConstan::version));
    if (prefs.HasKey("PlayFabId")) body += MyEscapeURL(" user id = " + prefs.GetString("PlayFabId"));
    body += MyEscapeURL("\r\n" + std::string(closing));
    // The parts are escaped before joining, so an "&" in the text can't end the body early. The
    // address goes in unescaped.
    return "mailto:" + std::string(address) + "?subject=" + MyEscapeURL(subject) + "&body=" + body;
}

}  // namespace dab

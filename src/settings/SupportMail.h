// The support and feedback mails: a "mailto:" link whose subject names the build and whose body
// names the game version and the player's backend id, every piece escaped on its own.
#pragma once

#include <string>
#include <string_view>

namespace dab {

enum class BuildType;

// Standard URL escaping of a query value (letters, digits and "-_.~" kept, a space as "+",
// every other byte as %XX), then every "+" as "%20": a space is always "%20", a "+" "%2B".
std::string MyEscapeURL(std::string_view text);

// "Dabbleton GP", "Dabbleton Ama", "Dabbleton IOS", "Dabbleton MAC", "Dabbleton PC".
std::string SupportSubject(BuildType build);
// The feedback mail of a rating below five stars: "Dabbleton Ama" on Amazon, "Dabbleton IOS" on
// IOS, "Dabbleton GP" on every other build.
std::string FeedbackSubject(BuildType build);

// "mailto:" address "?subject=" subject "&body=" body, where the body is "version = " and the
// game version, then " user id = " and the stored "PlayFabId" when there is one, then "\r\n" and
// closing. Each of the pieces is escaped separately, so no piece can add fields to the link.
std::string SupportMailLink(std::string_view address, std::string_view subject, std::string_view closing);

}  // namespace dab

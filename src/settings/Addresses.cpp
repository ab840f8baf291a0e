/*
 * Reads the game's outgoing addresses from a data file and checks each one before it can be used.
 * LoadAddresses fills a fresh Addresses and returns either the whole set or the first error, so a
 * bad file never yields a half-filled result. It doesn't touch Addresses::configured; the caller
 * has to assign that. StorePage then picks the store address for a build.
 */
#include "settings/Addresses.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/DataFile.h"
#include "platform/ProcessState.h"
#include "platform/UrlOpener.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

// The prefix test narrows what IsOpenableUrl accepts to web pages; a text must pass both.
bool IsPage(const std::string& text) {
    return (text.starts_with("https://") || text.starts_with("http://")) && IsOpenableUrl(text);
}

// One local part and one domain of plain characters: nothing that could add fields to a mailto
// link ("?", "&", "%") or break it (spaces, control characters).
bool IsMailAddress(const std::string& text) {
    // Rejects a text with no @, with nothing before or after it, or with a second one: "@b", "a@"
    // and "a@b@c" all fail. The domain needs no dot, so "a@b" passes.
    const size_t at = text.find('@');
    if (at == std::string::npos || at == 0 || at + 1 >= text.size() ||
        text.find('@', at + 1) != std::string::npos)
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' || c == '+' ||
               c == '@';
    });
}

}  // namespace

Addresses Addresses::configured;
const ProcessWide kConfiguredAddresses(Addresses::configured);

// Returns a reference into this object, so it is valid only as long as the Addresses it was called
// on.
const std::string& Addresses::StorePage(BuildType build) const {
    if (build == BuildType::GooglePlay) return storeGooglePlay;
    if (build == BuildType::Amazon) return storeAmazon;
    return storeApple;
}

Result<Addresses> LoadAddresses(const std::filesystem::path& file) {
    Result<DataValue> read = ReadDataFile(file.string());
    if (!read.ok()) return Result<Addresses>::Failed(read.error);
    const std::string name = file.string();
    Addresses addresses;
    // Pairs each field name with the member it fills; a new page address needs only a new row
    // here, besides its member.
    const std::pair<const char*, std::string*> pages[] = {{"socialPage", &addresses.socialPage},
                                                          {"storePageGooglePlay", &addresses.storeGooglePlay},
                                                          {"storePageAmazon", &addresses.storeAmazon},
                                                          {"storePageApple", &addresses.storeApple},
                                                          {"newsletterPage", &addresses.newsletterPage}};
    // Gives null both for a missing field and for one that isn't a string, so the callers test
    // Find first to tell the two apart.
    const auto text = [&](const char* field) -> const std::string* {
        const DataValue* value = read.value.Find(field);
        return value ? value->As<std::string>() : nullptr;
    };
    for (auto [field, out] : pages) {
        // A missing field is allowed and leaves the address empty, while one that is present with
        // the wrong type fails the load.
        if (!read.value.Find(field)) continue;
        const std::string* page = text(field);
        if (!page || (!page->empty() && !IsPage(*page)))
            return Result<Addresses>::Failed(name + ": field \"" + field +
                                             "\" must be an http or https address, or empty");
        *out = *page;
    }
    if (read.value.Find("supportMail")) {
        const std::string* mail = text("supportMail");
        if (!mail || (!mail->empty() && !IsMailAddress(*mail)))
            return Result<Addresses>::Failed(
                name + ": field \"supportMail\" must be a plain mail address, or empty");
        addresses.supportMail = *mail;
    }
    return addresses;
}

}  // namespace dab

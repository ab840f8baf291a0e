// The addresses the game sends the player to: support mail, the community page, the store pages
// and the newsletter sign-up. They are settings of the build, read from data/links.json; an
// address left empty hides the button that would open it.
#pragma once

#include <filesystem>
#include <string>

#include "platform/Result.h"

namespace dab {

enum class BuildType;

struct Addresses {
    std::string supportMail;      // a bare address, "help@example.org"
    std::string socialPage;       // the game's page on a social network
    std::string storeGooglePlay;  // this game's store pages, by the build that links to them
    std::string storeAmazon;
    std::string storeApple;      // the IOS, Mac and Windows builds
    std::string newsletterPage;  // the newsletter sign-up

    // The store page of a build: Google Play, Amazon, else Apple's; empty when none is set.
    const std::string& StorePage(BuildType build) const;

    // What the running game uses; set at start from the data file.
    static Addresses configured;
};

// Reads the optional fields "supportMail", "socialPage", "storePageGooglePlay",
// "storePageAmazon", "storePageApple" and "newsletterPage" of file: pages must be http(s)
// addresses, the mail a plain address; the error names the field.
Result<Addresses> LoadAddresses(const std::filesystem::path& file);

}  // namespace dab

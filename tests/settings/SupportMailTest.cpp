// The support mail's link: every piece escaped on its own, so no player id can add a field to
// the mail; the subject by build; and the address settings read from their file.
#include <gtest/gtest.h>

#include <fstream>

#include "SoundFixture.h"
#include "settings/Addresses.h"
#include "settings/SupportMail.h"
#include "state/GameConstan.h"

namespace dab::test {
namespace {

using MailTest = SoundTest;

// The escaped form of "version = 2035", which opens the body with or without a player id.
constexpr const char* kVersion = "version%20%3D%202035";
// A carriage return and line feed, then the closing text with its exclamation mark escaped.
constexpr const char* kClosing = "%0D%0AThanks%21";

TEST_F(MailTest, EveryPieceIsEscapedSoAnIdCannotAddFieldsToTheMail) {
    struct Case {
        const char* id;
        const char* escaped;  // the user-id piece as the link carries it
    };
    // Most of these ids hold characters with a meaning in a link: a bare & would begin another
    // field, and a bare % would be read as the start of an escape, so it becomes %25. Text outside
    // ASCII is escaped byte by byte in UTF-8, so ë becomes %C3%AB.
    for (const Case& c : {
             Case{"4F2A9C1E", "%20user%20id%20%3D%204F2A9C1E"},
             Case{"a&cc=x@evil.org", "%20user%20id%20%3D%20a%26cc%3Dx%40evil.org"},
             Case{"a?subject=Spam", "%20user%20id%20%3D%20a%3Fsubject%3DSpam"},
             Case{"1+1", "%20user%20id%20%3D%201%2B1"},
             Case{"two words", "%20user%20id%20%3D%20two%20words"},
             Case{"line\r\nBcc: x", "%20user%20id%20%3D%20line%0D%0ABcc%3A%20x"},
             Case{"Zoë#1", "%20user%20id%20%3D%20Zo%C3%AB%231"},
             Case{"50%", "%20user%20id%20%3D%2050%25"},
         }) {
        prefs->SetString("PlayFabId", c.id);
        const std::string link = SupportMailLink("help@example.org", "Dabbleton GP", "Thanks!");
        EXPECT_EQ(link, std::string("mailto:help@example.org?subject=Dabbleton%20GP&body=") + kVersion +
                            c.escaped + kClosing)
            << c.id;
        EXPECT_EQ(link.find('+'), std::string::npos) << "a space is never sent as +";
        // The search starts one past the & of "&body=", so it finds only an additional one.
        EXPECT_EQ(link.find('&', link.find("&body=") + 1), std::string::npos) << c.id;
    }
}

TEST_F(MailTest, ALoggedOutPlayerOnAmazonGetsTheVersionOnly) {
    // With no id stored the whole "user id" piece is left out, not just its value.
    prefs->DeleteKey("PlayFabId");
    EXPECT_EQ(SupportMailLink("help@example.org", SupportSubject(BuildType::Amazon), "Thanks!"),
              std::string("mailto:help@example.org?subject=Dabbleton%20Ama&body=") + kVersion + kClosing);
}

TEST_F(MailTest, TheSubjectNamesTheBuild) {
    EXPECT_EQ(SupportSubject(BuildType::GooglePlay), "Dabbleton GP");
    EXPECT_EQ(SupportSubject(BuildType::Amazon), "Dabbleton Ama");
    EXPECT_EQ(SupportSubject(BuildType::IOS), "Dabbleton IOS");
    EXPECT_EQ(SupportSubject(BuildType::Mac), "Dabbleton MAC");
    EXPECT_EQ(SupportSubject(BuildType::Windows), "Dabbleton PC");
    // Letters, digits and - _ . ~ pass through unchanged; the space and the plus are escaped.
    EXPECT_EQ(MyEscapeURL("a b+c~d-e_f.g"), "a%20b%2Bc~d-e_f.g");
}

TEST_F(MailTest, TheAddressFileIsCheckedFieldByField) {
    const auto load = [this](const std::string& text) {
        const auto path = dir / "links.json";
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before LoadAddresses opens the file.
        std::ofstream(path) << text;
        return LoadAddresses(path);
    };
    const auto shipped = LoadAddresses(std::filesystem::path(DAB_DATA_ROOT) / "links.json");
    ASSERT_TRUE(shipped.ok()) << shipped.error;
    EXPECT_FALSE(shipped.value.supportMail.empty());
    // The Mac build shares Apple's store page.
    EXPECT_EQ(shipped.value.StorePage(BuildType::Mac), shipped.value.storeApple);

    const auto none = load("{}");
    ASSERT_TRUE(none.ok()) << none.error;
    EXPECT_TRUE(none.value.supportMail.empty()) << "an address left out hides its button";
    for (const char* bad :
         {R"({"supportMail": "help@example.org?cc=x@y.org"})", R"({"supportMail": "no-at-sign"})",
          R"({"supportMail": 7})", R"j({"socialPage": "javascript:alert(1)"})j",
          R"({"storePageApple": "ftp://example.org/x"})"}) {
        // The bad values are an address that carries a field of its own, one without an @, a
        // number in place of text, and pages with a javascript or ftp scheme. One bad field fails
        // the whole load, and the error names the file and the field.
        const auto read = load(bad);
        EXPECT_FALSE(read.ok()) << bad;
        EXPECT_NE(read.error.find("links.json: field \""), std::string::npos) << read.error;
    }
}

}  // namespace
}  // namespace dab::test

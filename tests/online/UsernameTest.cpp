// The account user name sent with a registration, from the player's stored name.
#include <gtest/gtest.h>

#include <regex>

#include "TestProcess.h"
#include "online/LoginPlayfab.h"
#include "platform/MemoryPrefs.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

class UsernameTest : public ::testing::Test {
  protected:
    void SetUp() override { process_.Start(prefs_, random_); }
    void TearDown() override { process_.Stop(); }

    MemoryPrefs prefs_;
    Random random_{7};
    test::TestProcess process_;
};

TEST(GetLegalUsername, KeepsOnlyAsciiLettersAndDigits) {
    EXPECT_EQ(LoginPlayfab::GetLegalUsername("Ann-Marie O'Neil 2"), "AnnMarieONeil2");
    EXPECT_EQ(LoginPlayfab::GetLegalUsername("Zoë_ß!"), "Zo");
    EXPECT_EQ(LoginPlayfab::GetLegalUsername(""), "");
}

TEST_F(UsernameTest, AStoredNameIsCleanedPaddedAndCut) {
    struct Case {
        const char* stored;
        const char* pattern;  // what the account user name must look like
    };
    const Case cases[] = {
        // Two letters: 5 random letters from a to y and a number below 9999: at most 11.
        {"Al", "Al[a-y]{5}[0-9]{1,4}"},
        // Dropped characters do not count: "J-o é" is "Jo", padded the same way.
        {"J-o é", "Jo[a-y]{5}[0-9]{1,4}"},
        {"Abcd", "Abcd[0-9]{1,4}"},
        {"ExactlyFifteen1", "ExactlyFifteen1[0-9]{1,4}"},
        {"SixteenLettersXY", "SixteenLettersXY"},
        {"AVeryLongPlayerNameIndeed", "AVeryLongPlayerNameI"},
        {"", "[a-y]{5}[0-9]{1,4}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        prefs_.SetString("Username", c.stored);
        for (int draw = 0; draw < 20; ++draw) {
            const std::string name = LoginPlayfab::ReturnEmailWithoutSpecialChars();
            EXPECT_TRUE(std::regex_match(name, std::regex(c.pattern))) << name;
            EXPECT_LE(name.size(), 20u);
        }
        EXPECT_EQ(prefs_.GetString("Username"), c.stored);  // the player's name is left alone
    }
}

TEST_F(UsernameTest, WithoutAStoredNameAPlayerNameIsMadeAndKept) {
    for (int draw = 0; draw < 50; ++draw) {
        prefs_.DeleteKey("Username");
        const std::string name = LoginPlayfab::ReturnEmailWithoutSpecialChars();
        EXPECT_TRUE(std::regex_match(name, std::regex("Player[0-9]{1,8}[a-y]{4}"))) << name;
        EXPECT_LE(name.size(), 18u);
        EXPECT_EQ(prefs_.GetString("Username"), name);
        EXPECT_EQ(GameConstan::username, name);
    }
}

}  // namespace
}  // namespace dab

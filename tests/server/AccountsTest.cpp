// Accounts: device logins, e-mail registration and login, their error codes, and the limit
// on failed logins.
#include "TestServer.h"

namespace dab::test {
namespace {

// Adds nothing to the fixture. It exists so that these tests form a suite of their own, run once
// per storage kind.
class AccountsTest : public ServerTest {};

TEST_P(AccountsTest, DeviceLoginCreatesAnAccountOnceAndFindsItAfter) {
    std::string device = RandomDeviceId();
    Reply first = Http().Post("/Client/LoginWithCustomID", {{"CustomId", device}, {"CreateAccount", true}});
    ASSERT_EQ(first.status, 200) << first.text;
    EXPECT_TRUE(first.Data().at("NewlyCreated").get<bool>());
    EXPECT_EQ(first.Data().at("SessionTicket").get<std::string>().size(), 64u);  // 256 bits in hex

    // With CreateAccount false the login can only succeed by finding the account made above. The
    // id must be the same, while the ticket is a new one.
    Reply again = Http().Post("/Client/LoginWithCustomID", {{"CustomId", device}, {"CreateAccount", false}});
    ASSERT_EQ(again.status, 200) << again.text;
    EXPECT_FALSE(again.Data().at("NewlyCreated").get<bool>());
    EXPECT_EQ(again.Data().at("PlayFabId"), first.Data().at("PlayFabId"));
    EXPECT_NE(again.Data().at("SessionTicket"), first.Data().at("SessionTicket"));
}

TEST_P(AccountsTest, DeviceLoginRefusesUnknownDevicesWithoutTheFlagAndIdsThatAreNotRandom) {
    // CreateAccount is left out here, and a missing flag must act like false: no account is made
    // and the code is 1001.
    Reply unknown = Http().Post("/Client/LoginWithCustomID", {{"CustomId", RandomDeviceId()}});
    EXPECT_EQ(unknown.ErrorCode(), 1001) << unknown.text;
    // Asking for creation does not help these ids. The last one has 32 characters, but g is not a
    // hex digit, so a length check alone would let it through.
    for (const std::string& id :
         std::vector<std::string>{"", "1234", "my-phone-serial-number-00000000", std::string(32, 'g')}) {
        Reply bad = Http().Post("/Client/LoginWithCustomID", {{"CustomId", id}, {"CreateAccount", true}});
        EXPECT_EQ(bad.ErrorCode(), 1000) << id;
    }
}

TEST_P(AccountsTest, RegisteredPlayerLogsInWithAFreshTicketEachTime) {
    // Registered in mixed case, then logged in once in lower case and once with capitals
    // elsewhere, so the address has to match without regard to case. The password is the fixture's
    // default, which the logins below repeat as secret123.
    Player player = NewEmailPlayer("Ann@Example.com");
    Reply first = Http().Post("/Client/LoginWithEmailAddress",
                              {{"Email", "ann@example.com"}, {"Password", "secret123"}});
    ASSERT_EQ(first.status, 200) << first.text;
    EXPECT_EQ(first.Data().at("PlayFabId"), player.id);
    Reply second = Http().Post("/Client/LoginWithEmailAddress",
                               {{"Email", "ANN@example.com"}, {"Password", "secret123"}});
    EXPECT_NE(second.Data().at("SessionTicket"), first.Data().at("SessionTicket"));
    // Every ticket handed out stays valid until it expires.
    for (const Reply* login : {&first, &second}) {
        // The first ticket is used after the second login was made, so this fails if a new login
        // ends the earlier session.
        Reply data = Http().Post("/Client/GetUserData", json::object(), login->Data().at("SessionTicket"));
        EXPECT_EQ(data.status, 200) << data.text;
    }
}

TEST_P(AccountsTest, RegistrationErrorsCarryTheirCodes) {
    // Two accounts are set up, one holding the e-mail and the other the user name, so that each
    // kind of clash below can be caused by itself.
    NewEmailPlayer("taken@example.com");
    ASSERT_EQ(
        Http()
            .Post("/Client/RegisterPlayFabUser",
                  {{"Username", "takenname"}, {"Email", "other@example.com"}, {"Password", "secret123"}})
            .status,
        200);
    // The body is sent exactly as written, which lets a case leave out fields or give them the
    // wrong type. The two "in use" cases differ from the stored values only in upper and lower
    // case and must still clash.
    struct Case {
        const char* what;
        json body;
        int code;
    } cases[] = {
        {"malformed e-mail", {{"Email", "not-an-address"}, {"Password", "secret123"}}, 1005},
        {"short password", {{"Email", "new@example.com"}, {"Password", "abc"}}, 1008},
        {"e-mail in use", {{"Email", "TAKEN@example.com"}, {"Password", "secret123"}}, 1006},
        {"user name in use", {{"Username", "TakenName"}, {"Password", "secret123"}}, 1009},
        {"neither name nor e-mail", {{"Password", "secret123"}}, 1000},
        {"both required",
         {{"Email", "x@example.com"}, {"Password", "secret123"}, {"RequireBothUsernameAndEmail", true}},
         1000},
        {"user name with symbols", {{"Username", "a b!"}, {"Password", "secret123"}}, 1000},
        {"password of the wrong type", {{"Email", "y@example.com"}, {"Password", 123456}}, 1000},
    };
    for (const Case& c : cases) {
        Reply reply = Http().Post("/Client/RegisterPlayFabUser", c.body);
        // The status is 400 in every case, so only the code tells one error from another.
        EXPECT_EQ(reply.status, 400) << c.what;
        EXPECT_EQ(reply.ErrorCode(), c.code) << c.what << ": " << reply.text;
    }
}

TEST_P(AccountsTest, LoginErrorsCarryTheirCodes) {
    NewEmailPlayer("bob@example.com");
    // Bob's short password must give 1008 and not 1142: a password that is too short is reported
    // as such, not as a wrong guess. Only the codes are compared here, not the HTTP status.
    struct Case {
        const char* what;
        const char* email;
        const char* password;
        int code;
    } cases[] = {
        {"unknown e-mail, which the client registers at once", "nobody@example.com", "secret123", 1001},
        {"wrong password", "bob@example.com", "wrong-password", 1142},
        {"malformed e-mail", "bob-at-example", "secret123", 1005},
        {"password too short", "bob@example.com", "123", 1008},
    };
    for (const Case& c : cases) {
        Reply reply =
            Http().Post("/Client/LoginWithEmailAddress", {{"Email", c.email}, {"Password", c.password}});
        EXPECT_EQ(reply.ErrorCode(), c.code) << c.what << ": " << reply.text;
    }
}

TEST_P(AccountsTest, RegisteringWhileLoggedInWithADeviceAddsTheEmailLoginToThatAccount) {
    Player device = NewDevicePlayer();
    // Passing the device's ticket is what ties the registration to the existing account. The reply
    // must carry the device account's id, not a new one.
    Reply added = Http().Post("/Client/RegisterPlayFabUser",
                              {{"Email", "dev@example.com"}, {"Password", "secret123"}}, device.ticket);
    ASSERT_EQ(added.status, 200) << added.text;
    EXPECT_EQ(added.Data().at("PlayFabId"), device.id);
    // Sent without a ticket, so the e-mail and password alone must lead back to the device's
    // account.
    Reply login = Http().Post("/Client/LoginWithEmailAddress",
                              {{"Email", "dev@example.com"}, {"Password", "secret123"}});
    EXPECT_EQ(login.Data().at("PlayFabId"), device.id);

    Reply twice = Http().Post("/Client/RegisterPlayFabUser",
                              {{"Email", "dev2@example.com"}, {"Password", "secret123"}}, device.ticket);
    EXPECT_EQ(twice.ErrorCode(), 1235) << twice.text;
}

TEST_P(AccountsTest, FailedLoginsSlowTheGuesserButNotTheOwnerElsewhere) {
    NewEmailPlayer("carol@example.com", "right-password");
    json wrong = {{"Email", "carol@example.com"}, {"Password", "guess-000"}};
    json right = {{"Email", "carol@example.com"}, {"Password", "right-password"}};
    // All five guesses are answered as wrong passwords. The limit shows only on the sixth request,
    // which is refused although its password is right. The test passes no limit of its own, so it
    // depends on the one the fixture's server runs with.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Http().Post("/Client/LoginWithEmailAddress", wrong).ErrorCode(), 1142);
    Reply blocked = Http().Post("/Client/LoginWithEmailAddress", right);
    EXPECT_EQ(blocked.status, 429) << blocked.text;
    EXPECT_EQ(blocked.Error(), "TooManyRequests");

    // Same account and same password from another address. The block must not hold for the account
    // as a whole, or a guesser could lock the owner out.
    Client owner(server_->Port(), "127.0.0.2");
    Reply fromElsewhere = owner.Post("/Client/LoginWithEmailAddress", right);
    EXPECT_EQ(fromElsewhere.status, 200) << fromElsewhere.text;
}

INSTANTIATE_TEST_SUITE_P(Storage, AccountsTest, ::testing::ValuesIn(kStorageKinds), StorageName);

}  // namespace
}  // namespace dab::test

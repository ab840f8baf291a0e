// Floods a hostile client can send: registrations that would keep the password hashing busy,
// accounts made by the thousand, and logins probing for e-mail addresses. Each is turned away
// early while other players' requests go on.
#include <atomic>
#include <thread>

#include "TestServer.h"

namespace dab::test {
namespace {

// Runs once for each entry of kStorageKinds. Each test starts its server with limits low enough to
// reach within a few requests, so a change to a flag's value must be matched by the number of
// requests sent.
class AbuseLimitsTest : public ServerTest {
  protected:
    // Every call sends a fresh random id and so asks for a new account. A test that has to log in
    // again to the same account must keep its own id and post the route itself.
    Reply NewDevice(Client& client) {
        return client.Post("/Client/LoginWithCustomID",
                           {{"CustomId", RandomDeviceId()}, {"CreateAccount", true}});
    }
};

TEST_P(AbuseLimitsTest, AHashingFloodGetsBusyAnswersWhileOtherRoutesGoOn) {
    // With one hash running and two waiting, twelve clients posting at once ask for more than
    // there is room for, so some of them must be turned away.
    StartServer({"--max-hashes", "1", "--hash-queue", "2"});
    Player player = NewDevicePlayer();
    std::atomic<bool> flooding{true};
    // Atomic because twelve threads count into them at once. A reply that is neither the expected
    // refusal nor a success lands in other, which has to stay at zero.
    std::atomic<int> busy{0}, registered{0}, other{0};
    std::vector<std::thread> flood;
    for (int t = 0; t < 12; ++t)
        flood.emplace_back([&, t] {
            // Each thread has a client of its own, so the registrations really arrive side by
            // side.
            Client client(server_->Port());
            // At most 12 x 40 = 480 registrations are sent. Clearing the flag ends the flood
            // sooner, once the main thread has made its thirty rounds.
            for (int i = 0; flooding && i < 40; ++i) {
                // Thread and try number both go into the address, so no two registrations clash
                // and an "in use" error cannot end up in other.
                Reply r = client.Post("/Client/RegisterPlayFabUser",
                                      {{"Email", Numbered(Numbered("flood", t) + "-", i) + "@example.com"},
                                       {"Password", "secret123"}});
                if (r.status == 503 && r.ErrorCode() == 1123)
                    ++busy;
                else if (r.status == 200)
                    ++registered;
                else
                    ++other;
            }
        });
    // Meanwhile: device logins, writes and reads of another player, none of them refused.
    for (int i = 0; i < 30; ++i) {
        // These three calls carry no password. They must succeed while the flood is still running,
        // which is why the flag is cleared only after the loop.
        EXPECT_EQ(NewDevice(Http()).status, 200);
        EXPECT_EQ(Call("/Client/UpdateUserData", {{"Data", {{"n", std::to_string(i)}}}}, player).status, 200);
        EXPECT_EQ(Call("/Client/GetUserData", json::object(), player).status, 200);
    }
    flooding = false;
    // The threads use counters and a flag that live in this function, so they must end before it
    // does, and before the counts are compared.
    for (std::thread& t : flood) t.join();
    // Both counts must be above zero: busy shows that the queue overflowed, registered that
    // hashing went on in spite of it.
    EXPECT_GT(busy, 0);
    EXPECT_GT(registered, 0);
    EXPECT_EQ(other, 0);
    EXPECT_NE(server_->Log().find("password hashing queue is full"), std::string::npos);
}

TEST_P(AbuseLimitsTest, OneAddressCreatesOnlySoManyAccountsAnHour) {
    StartServer({"--accounts-per-address-hour", "3"});
    // Sets the server's clock to noon, so that the jump to 13:00:01 further down is just over an
    // hour after these accounts were made.
    server_->SetTime(UtcTime(2030, 3, 6, 12));
    Client first(server_->Port(), "127.0.0.6");
    std::string device = RandomDeviceId();
    // First of the three allowed accounts. Its id is kept for the login further down, which must
    // work after the allowance is spent.
    ASSERT_EQ(first.Post("/Client/LoginWithCustomID", {{"CustomId", device}, {"CreateAccount", true}}).status,
              200);
    EXPECT_EQ(NewDevice(first).status, 200);
    // The third account comes from the other route: device logins and registrations draw on the
    // same allowance.
    EXPECT_EQ(
        first.Post("/Client/RegisterPlayFabUser", {{"Email", "third@example.com"}, {"Password", "secret123"}})
            .status,
        200);
    // Both requests are sent while the list is built, before the first check. They are the fourth
    // and fifth attempts, one on each route.
    for (const Reply& refused :
         {NewDevice(first), first.Post("/Client/RegisterPlayFabUser",
                                       {{"Email", "fourth@example.com"}, {"Password", "secret123"}})}) {
        EXPECT_EQ(refused.status, 429) << refused.text;
        EXPECT_EQ(refused.ErrorCode(), 1199);
    }
    // Existing accounts still log in; other addresses still create theirs.
    EXPECT_EQ(first.Post("/Client/LoginWithCustomID", {{"CustomId", device}, {"CreateAccount", true}}).status,
              200);
    Client second(server_->Port(), "127.0.0.7");
    EXPECT_EQ(NewDevice(second).status, 200);
    // An hour refills the allowance.
    server_->SetTime(UtcTime(2030, 3, 6, 13, 0, 1));
    EXPECT_EQ(NewDevice(first).status, 200);
}

TEST_P(AbuseLimitsTest, ProbingForAddressesIsLimitedPerClientAddress) {
    StartServer({"--failed-logins-per-address-hour", "5"});
    server_->SetTime(UtcTime(2030, 3, 6, 12));
    // Registered through the fixture and not through the prober, whose allowance of failures must
    // still be untouched.
    NewEmailPlayer("known@example.com");
    Client prober(server_->Port(), "127.0.0.8");
    auto login = [](Client& client, const std::string& email, const std::string& password) {
        return client.Post("/Client/LoginWithEmailAddress", {{"Email", email}, {"Password", password}});
    };
    // Unknown addresses count as failures too: these four and the wrong password below make up the
    // five allowed.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(login(prober, Numbered("probe", i) + "@example.com", "secret123").ErrorCode(), 1001);
    EXPECT_EQ(login(prober, "known@example.com", "wrong-guess").ErrorCode(), 1142);
    // The registered address is refused even with its right password, so from here on the prober
    // gets the same answer for known and unknown addresses.
    for (const char* email : {"probe9@example.com", "known@example.com"})
        EXPECT_EQ(login(prober, email, "secret123").status, 429) << email;
    Client owner(server_->Port(), "127.0.0.9");
    EXPECT_EQ(login(owner, "known@example.com", "secret123").status, 200);
    // The same address that got 429 above gets the ordinary "unknown" code here, so the limit
    // follows the client's address and not the e-mail.
    EXPECT_EQ(login(owner, "probe9@example.com", "secret123").ErrorCode(), 1001);
}

INSTANTIATE_TEST_SUITE_P(Storage, AbuseLimitsTest, ::testing::ValuesIn(kStorageKinds), StorageName);

}  // namespace
}  // namespace dab::test

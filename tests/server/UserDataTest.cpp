// User data (the cloud record) and deleting an account.
#include "TestServer.h"

namespace dab::test {
namespace {

// Exercises the cloud record and account deletion over HTTP against a real server, once for each
// storage kind. Each test makes fresh players, sends updates with a player's ticket through Call,
// then reads the record back through DataOf, so it judges what was stored and not just what the
// update answered. Refusals are told apart by the error code in the reply. No state passes between
// tests, because the base fixture gives each one its own server and database.
class UserDataTest : public ServerTest {
  protected:
    // A failed read is reported but does not stop the test; the caller then gets an empty object.
    // The reply nests twice: Data() opens the envelope's "data", and "Data" inside it holds the
    // entries.
    json DataOf(const Player& p) {
        Reply reply = Call("/Client/GetUserData", json::object(), p);
        EXPECT_EQ(reply.status, 200) << reply.text;
        return reply.status == 200 ? reply.Data().at("Data") : json::object();
    }
};

TEST_P(UserDataTest, UpdatesMergeIntoTheRecordAndReadBackAsStrings) {
    Player p = NewDevicePlayer();
    // JSON text sent as a plain string value: the server has to hand it back character for
    // character, not parse it into a list.
    std::string location = R"([{"index":0,"unlocked":1,"star":3,"progress":1250}])";
    ASSERT_EQ(
        Call("/Client/UpdateUserData", {{"Data", {{"Coins", "500"}, {"Location", location}}}}, p).status,
        200);
    ASSERT_EQ(
        Call("/Client/UpdateUserData", {{"Data", {{"Coins", "750"}, {"SavedDate", "3/6/2030"}}}}, p).status,
        200);
    json data = DataOf(p);
    // Coins is in both updates but counts once, Location came only with the first and SavedDate
    // only with the second: a merge gives 3, a replaced record would give 2.
    EXPECT_EQ(data.size(), 3u);
    EXPECT_EQ(data.at("Coins").at("Value"), "750");
    EXPECT_EQ(data.at("Location").at("Value"), location);
    EXPECT_EQ(data.at("SavedDate").at("Value"), "3/6/2030");
    EXPECT_TRUE(data.at("Coins").at("LastUpdated").is_string());
}

TEST_P(UserDataTest, UpdatesOverTheLimitsAreRefusedWhole) {
    Player p = NewDevicePlayer();
    // The names run from Entry0 to Entry10; they have to differ, since equal keys would collapse
    // into one entry of the JSON object.
    json eleven = json::object();
    for (int i = 0; i < 11; ++i) eleven[Numbered("Entry", i)] = "1";
    // Each body breaks one rule, and `what` names it in the failure message. In "Co\x01ins" the
    // hex escape ends at the "i", which is no hex digit, so the name holds a single control
    // character.
    struct Case {
        const char* what;
        json body;
    } cases[] = {
        {"eleven entries in one update", {{"Data", eleven}}},
        {"a value over 10 KiB", {{"Data", {{"Big", std::string(10 * 1024 + 1, 'x')}}}}},
        {"a value that is not a string", {{"Data", {{"Coins", 500}}}}},
        {"a null value", {{"Data", {{"Coins", nullptr}}}}},
        {"no entries", {{"Data", json::object()}}},
        {"Data that is not an object", {{"Data", json::array({"Coins"})}}},
        {"an empty entry name", {{"Data", {{"", "1"}}}}},
        {"an entry name with a control character", {{"Data", {{"Co\x01ins", "1"}}}}},
    };
    for (const Case& c : cases) {
        Reply reply = Call("/Client/UpdateUserData", c.body, p);
        EXPECT_EQ(reply.ErrorCode(), 1000) << c.what << ": " << reply.text;
    }
    // Nothing of the refused updates may remain: had the server kept ten of the eleven entries,
    // they would show here.
    EXPECT_TRUE(DataOf(p).empty());
    // The limit itself is allowed: 10240 bytes pass, while the 10241 above were refused.
    ASSERT_EQ(
        Call("/Client/UpdateUserData", {{"Data", {{"Exactly10KiB", std::string(10 * 1024, 'x')}}}}, p).status,
        200);
}

TEST_P(UserDataTest, APlayerKeepsAtMostTheirShareOfEntriesAndBytes) {
    Player p = NewDevicePlayer();
    // Ten updates of ten entries, E0 to E99, because one update with eleven is refused. The player
    // then holds exactly 100.
    for (int batch = 0; batch < 10; ++batch) {
        json data = json::object();
        for (int i = 0; i < 10; ++i) data[Numbered("E", batch * 10 + i)] = "v";
        ASSERT_EQ(Call("/Client/UpdateUserData", {{"Data", data}}, p).status, 200);
    }
    Reply overCount = Call("/Client/UpdateUserData", {{"Data", {{"OneMore", "v"}}}}, p);
    EXPECT_EQ(overCount.ErrorCode(), 1000) << overCount.text;
    // A full record still takes new values for names it has, since the count stays at 100.
    EXPECT_EQ(Call("/Client/UpdateUserData", {{"Data", {{"E0", "replaced"}}}}, p).status, 200);

    // A second player starts with an empty record, so the byte limit is met long before the entry
    // count: 40 values of 10240 bytes are 409600 bytes in only 40 entries.
    Player q = NewDevicePlayer();
    std::string big(10 * 1024, 'y');
    int stored = 0;
    for (; stored < 40; ++stored) {
        json data = {{Numbered("Big", stored), big}};
        Reply reply = Call("/Client/UpdateUserData", {{"Data", data}}, q);
        if (reply.status != 200) {
            EXPECT_EQ(reply.ErrorCode(), 1000);
            break;
        }
    }
    EXPECT_LT(stored, 40) << "the per-player byte limit never applied";
    // `stored` counts the accepted updates, so equality shows that none of them was lost and that
    // the refused one left nothing.
    EXPECT_EQ(DataOf(q).size(), static_cast<std::size_t>(stored));
}

TEST_P(UserDataTest, DeletingAnAccountRemovesItsLoginsAndDataButKeepsItsRankAnonymous) {
    Player p = NewEmailPlayer("gone@example.com");
    ASSERT_EQ(Call("/Client/UpdateUserTitleDisplayName", {{"DisplayName", "Real Name"}}, p).status, 200);
    ASSERT_EQ(Call("/Client/UpdatePlayerStatistics",
                   {{"Statistics", {{{"StatisticName", "All Time Bingos"}, {"Value", 42}}}}}, p)
                  .status,
              200);
    ASSERT_EQ(Call("/Client/UpdateUserData", {{"Data", {{"Username", "Real Name"}}}}, p).status, 200);
    ASSERT_EQ(Call("/Client/DeleteAccount", json::object(), p).status, 200);

    EXPECT_EQ(Call("/Client/GetUserData", json::object(), p).status, 401) << "the session ended";
    // Uses the default password of NewEmailPlayer, so the login fails because the account is gone
    // and not because of a wrong password.
    Reply login = Http().Post("/Client/LoginWithEmailAddress",
                              {{"Email", "gone@example.com"}, {"Password", "secret123"}});
    EXPECT_EQ(login.ErrorCode(), 1001) << login.text;

    Player other = NewEmailPlayer("gone@example.com");  // the address is free again
    EXPECT_NE(other.id, p.id);
    EXPECT_TRUE(DataOf(other).empty());
    // Read with the new player's ticket, as the deleted player's no longer works. The new player
    // has no statistic, so the single row is the deleted one's, with its score of 42 kept and its
    // name replaced.
    Reply board =
        Call("/Client/GetLeaderboard",
             {{"StatisticName", "All Time Bingos"}, {"StartPosition", 0}, {"MaxResultsCount", 10}}, other);
    ASSERT_EQ(board.Data().at("Leaderboard").size(), 1u) << board.text;
    EXPECT_EQ(board.Data().at("Leaderboard").at(0).at("DisplayName"), "SelfDeletedUser");
    EXPECT_EQ(board.Data().at("Leaderboard").at(0).at("StatValue"), 42);
}

INSTANTIATE_TEST_SUITE_P(Storage, UserDataTest, ::testing::ValuesIn(kStorageKinds), StorageName);

}  // namespace
}  // namespace dab::test

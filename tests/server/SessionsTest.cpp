// Sessions: every route but login and registration needs a live ticket, and a ticket only
// reaches its own player's data.
#include <sys/wait.h>

#include <cstdlib>

#include "TestServer.h"

namespace dab::test {
namespace {

class SessionsTest : public ServerTest {};

// A new route that needs a session has to be added here, or the refusal tests do not cover it.
const char* const kSessionRoutes[] = {
    "/Client/UpdateUserTitleDisplayName",
    "/Client/UpdatePlayerStatistics",
    "/Client/GetLeaderboard",
    "/Client/GetLeaderboardAroundPlayer",
    "/Client/UpdateUserData",
    "/Client/GetUserData",
    "/Client/Logout",
    "/Client/DeleteAccount",
};

// The empty body is not valid input for several of these routes, so a 401 shows that the ticket is
// checked before the body. Logout and DeleteAccount are in the list: a ticket that still works
// would lose its session or its account.
void ExpectRefusedEverywhere(Client& http, const std::string& ticket) {
    for (const char* route : kSessionRoutes) {
        Reply reply = http.Post(route, json::object(), ticket);
        EXPECT_EQ(reply.status, 401) << route << ": " << reply.text;
        EXPECT_EQ(reply.Error(), "NotAuthenticated") << route;
    }
}

TEST_P(SessionsTest, MissingOrUnknownTicketIsRefusedOnEverySessionRoute) {
    ExpectRefusedEverywhere(Http(), "");
    ExpectRefusedEverywhere(Http(), std::string(64, 'a'));
    // Quotes and SQL words in a ticket are plain data: the answer is the same 401, not a database
    // error.
    ExpectRefusedEverywhere(Http(), "' OR 1=1 --");
}

TEST_P(SessionsTest, TicketExpiresAfterTheSessionLifetime) {
    // The clock is set before the login, because the session's age counts from that moment.
    std::int64_t start = UtcTime(2030, 3, 6, 12);
    server_->SetTime(start);
    Player player = NewDevicePlayer();
    server_->SetTime(start + 23 * 3600);
    EXPECT_EQ(Call("/Client/GetUserData", json::object(), player).status, 200);
    // The read at 23 hours did not extend the session: a minute past 24 hours from the login it is
    // refused.
    server_->SetTime(start + 24 * 3600 + 60);
    ExpectRefusedEverywhere(Http(), player.ticket);
}

TEST_P(SessionsTest, LogoutEndsOnlyThatSession) {
    std::string device = RandomDeviceId();
    // Both logins use the same device, so the two tickets belong to one account and only the
    // session tells them apart.
    json login = {{"CustomId", device}, {"CreateAccount", true}};
    std::string first = Http().Post("/Client/LoginWithCustomID", login).Data().at("SessionTicket");
    std::string second = Http().Post("/Client/LoginWithCustomID", login).Data().at("SessionTicket");
    ASSERT_EQ(Http().Post("/Client/Logout", json::object(), first).status, 200);
    ExpectRefusedEverywhere(Http(), first);
    EXPECT_EQ(Http().Post("/Client/GetUserData", json::object(), second).status, 200);
}

// Servers sharing a database (and Redis, which keeps the tickets it has seen): a session that
// ends through one server is refused at once by another that has just accepted it, by every
// read (the leaderboards check the ticket in the same step as their read).
TEST_P(SessionsTest, ASessionEndedThroughOneServerIsRefusedAtOnceByAnother) {
    if (GetParam() == "sqlite") GTEST_SKIP() << "one SQLite file has one server";
    // Both servers get the same limit of two sessions, so a third login ends the oldest one.
    StartServer({"--max-sessions", "2"});
    ServerProcess second(*db_, {"--max-sessions", "2"});
    Client other(second.Port());
    auto login = [&](const std::string& device) {
        Reply reply =
            Http().Post("/Client/LoginWithCustomID", {{"CustomId", device}, {"CreateAccount", true}});
        EXPECT_EQ(reply.status, 200) << reply.text;
        // A failed login gives an empty ticket, so the checks that follow fail and nothing throws
        // here.
        return reply.status == 200 ? reply.Data().at("SessionTicket").get<std::string>() : "";
    };
    const std::pair<const char*, json> reads[] = {
        {"/Client/GetUserData", json::object()},
        {"/Client/GetLeaderboard",
         {{"StatisticName", "All Time Bingos"}, {"StartPosition", 0}, {"MaxResultsCount", 10}}},
        {"/Client/GetLeaderboardAroundPlayer",
         {{"StatisticName", "All Time Bingos"}, {"MaxResultsCount", 10}}},
    };
    // Asks the other server, never the one that ends the sessions, and collects the status of each
    // read so that one comparison covers them all.
    auto answers = [&](const std::string& ticket) {
        std::vector<int> statuses;
        for (const auto& [route, body] : reads) statuses.push_back(other.Post(route, body, ticket).status);
        return statuses;
    };
    const std::vector<int> accepted(std::size(reads), 200);
    const std::vector<int> refused(std::size(reads), 401);
    const std::string device = RandomDeviceId();
    const std::string dropped = login(device);
    // The other server must accept the ticket first. Otherwise the later refusal would not show
    // that it drops a ticket it has already seen.
    ASSERT_EQ(answers(dropped), accepted);
    const std::string loggedOut = login(device);
    const std::string deleted = login(device);  // the third: the oldest goes
    EXPECT_EQ(answers(dropped), refused);

    ASSERT_EQ(answers(loggedOut), accepted);
    ASSERT_EQ(Http().Post("/Client/Logout", json::object(), loggedOut).status, 200);
    EXPECT_EQ(answers(loggedOut), refused);

    ASSERT_EQ(answers(deleted), accepted);
    // All three logins were to one account, so deleting it comes last; earlier it would have ended
    // the other sessions too.
    ASSERT_EQ(Http().Post("/Client/DeleteAccount", json::object(), deleted).status, 200);
    EXPECT_EQ(answers(deleted), refused);
}

TEST_P(SessionsTest, APlayerReadsAndWritesOnlyTheirOwnData) {
    Player ann = NewDevicePlayer("Ann");
    Player bob = NewDevicePlayer("Bob");
    ASSERT_EQ(Call("/Client/UpdateUserData", {{"Data", {{"Coins", "500"}}}}, ann).status, 200);
    // A player id in the body is not a way into someone else's record.
    Reply bobReads = Call("/Client/GetUserData", {{"PlayFabId", ann.id}}, bob);
    EXPECT_TRUE(bobReads.Data().at("Data").empty()) << bobReads.text;
    // The write succeeds but goes to Bob's own record, since the ticket decides whose it is; Ann's
    // 500 below is the proof.
    ASSERT_EQ(Call("/Client/UpdateUserData", {{"PlayFabId", ann.id}, {"Data", {{"Coins", "1"}}}}, bob).status,
              200);
    Reply annReads = Call("/Client/GetUserData", json::object(), ann);
    EXPECT_EQ(annReads.Data().at("Data").at("Coins").at("Value"), "500");
}

TEST_P(SessionsTest, TheClockCanBeSetOnlyInTestModeOnLoopback) {
    // The fixture's server has to stop first, because a SQLite file serves only one server at a
    // time.
    server_.reset();
    client_.reset();
    // The last argument leaves test mode off, and then the clock route does not exist at all: 404,
    // not a refusal.
    ServerProcess normal(db_->Location(), {}, false);
    Reply reply = Client(normal.Port()).Post("/Test/SetTime", {{"UnixSeconds", 1900000000}});
    EXPECT_EQ(reply.status, 404) << reply.text;

    std::string command = std::string(DAB_SERVER_BINARY) + " --listen 0.0.0.0:0 --test-clock --db " +
                          db_->Location() + " 2>/dev/null";
    int status = std::system(command.c_str());
    // WIFEXITED comes first because the exit code means something only if the process ended by
    // itself and was not killed by a signal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "test mode must refuse a public address";
}

INSTANTIATE_TEST_SUITE_P(Storage, SessionsTest, ::testing::ValuesIn(kRankedStorageKinds), StorageName);

}  // namespace
}  // namespace dab::test

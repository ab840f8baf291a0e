// Bad input of every kind gets its error, and the server keeps serving: malformed HTTP and
// JSON, wrong types, oversized and deeply nested bodies, unknown routes, slow senders, and SQL
// in every string field.
// clang-format off
#include <utility>  // Boost 1.74 needs std::exchange declared first
// clang-format on
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <thread>

#include "TestServer.h"

namespace dab::test {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// Works on raw sockets where the tests need bytes that a proper HTTP client would not send, such
// as a broken request line or a negative content length.
class BadInputTest : public ServerTest {
  protected:
    // Sends raw bytes and reads one response; status 0 when the server only closed.
    Reply SendRaw(const std::string& bytes) {
        // Each call opens its own connection, so what the server does to one after a bad request
        // cannot affect the next.
        asio::io_context ioc;
        beast::tcp_stream stream(ioc);
        stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), server_->Port()));
        stream.expires_after(std::chrono::seconds(10));
        beast::error_code ec;
        // A failed write is not treated as the result: the server may answer and close before it
        // has taken everything, as with a body over the limit, and its reply may still be
        // readable. The read below sets ec anew.
        asio::write(stream, asio::buffer(bytes), ec);
        beast::flat_buffer buffer;
        http::response_parser<http::string_body> parser;
        // A response body over 1 MiB makes the read fail, which the caller sees as status 0.
        parser.body_limit(1 << 20);
        http::read(stream, buffer, parser, ec);
        if (ec) return {};
        const auto& response = parser.get();
        // Parsing is told not to throw. A body that is not JSON gives a discarded value, and the
        // raw text is still returned for the failure message.
        return {static_cast<int>(response.result_int()), json::parse(response.body(), nullptr, false),
                response.body()};
    }

    // The target goes into the request line unchanged, so a path like /../../etc/passwd reaches
    // the server as written. The content length is taken from the body's size in bytes, so wrong
    // lengths have to be written out by hand.
    static std::string Request(const std::string& target, const std::string& body,
                               const std::string& method = "POST") {
        return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
               "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

    // Uses a new connection, which shows that the server still accepts clients and not just that
    // an old connection survived.
    void ExpectStillServing() {
        Client fresh(server_->Port());
        EXPECT_EQ(fresh.Get("/health").status, 200);
    }
};

TEST_P(BadInputTest, EachBadRequestGetsItsErrorAndTheServerGoesOn) {
    // The brackets balance, so this is well-formed JSON of 200,000 characters, deep enough to
    // exhaust the stack of a parser or destructor that recurses once per level.
    std::string nested = std::string(100000, '[') + std::string(100000, ']');
    // The bare array could be refused just for not being an object. Wrapped in one, the nesting
    // sits in a field, and that way in is tried as well.
    std::string nestedInObject = "{\"Email\":" + nested + "}";
    // The bytes are the whole request, headers included. Most cases build them with Request; the
    // last four break HTTP itself and are written out in full.
    struct Case {
        const char* what;
        std::string bytes;
        int status;
        const char* error;  // empty: the HTTP status alone is checked
    } cases[] = {
        {"malformed JSON", Request("/Client/LoginWithEmailAddress", "{\"Email\": \"a@b.com\","), 400,
         "InvalidParams"},
        {"JSON that is not an object", Request("/Client/LoginWithEmailAddress", "[1,2,3]"), 400,
         "InvalidParams"},
        {"a string field holding a number",
         Request("/Client/LoginWithEmailAddress", R"({"Email":5,"Password":"x"})"), 400, "InvalidParams"},
        {"a flag holding a string",
         Request("/Client/LoginWithCustomID",
                 R"({"CustomId":"00000000000000000000000000000000","CreateAccount":"yes"})"),
         400, "InvalidParams"},
        {"invalid UTF-8 in a string", Request("/Client/LoginWithEmailAddress", "{\"Email\":\"\xff\xfe\"}"),
         400, "InvalidParams"},
        {"100,000 nested brackets", Request("/Client/LoginWithEmailAddress", nested), 400, "InvalidParams"},
        {"100,000 nested brackets in a field", Request("/Client/LoginWithEmailAddress", nestedInObject), 400,
         "InvalidParams"},
        {"a body over the limit", Request("/Client/UpdateUserData", std::string(600 * 1024, ' ')), 413,
         "RequestTooLarge"},
        {"an unknown route", Request("/Client/NoSuchThing", "{}"), 404, "NotFound"},
        {"a route outside the API", Request("/../../etc/passwd", "{}"), 404, "NotFound"},
        {"GET on a POST route", Request("/Client/GetUserData", "", "GET"), 404, "NotFound"},
        {"the test clock without test mode's route name", Request("/Test/Other", "{}"), 404, "NotFound"},
        {"a request line that is not HTTP", "HELLO THERE\r\n\r\n", 400, ""},
        {"headers over the limit",
         "POST /Client/GetUserData HTTP/1.1\r\nX-Filler: " + std::string(64 * 1024, 'a') + "\r\n\r\n", 413,
         ""},
        {"a bad content length", "POST /Client/GetUserData HTTP/1.1\r\nContent-Length: -5\r\n\r\n", 400, ""},
    };
    for (const Case& c : cases) {
        Reply reply = SendRaw(c.bytes);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.text.substr(0, 200);
        // The cases with an empty error name fail at the HTTP level, before any route is reached.
        if (*c.error) {
            EXPECT_EQ(reply.Error(), c.error) << c.what;
        }
        // Checked after each case and not once at the end, so a server that went down is noticed
        // at the request that did it.
        ExpectStillServing();
    }
}

// The header trickles in a byte every 20 ms and would take over four seconds to send in full; the
// test servers' deadline is one second. Load only slows the sender, so what holds on any machine
// is: cut off before the last byte, and not before the deadline.
TEST_P(BadInputTest, HeadersSentAByteAtATimeAreCutOffAtTheDeadline) {
    // No line break follows the filler, so the header would be unfinished even after the last
    // byte. It is 260 bytes long, which at 20 ms each takes at least 5.2 seconds.
    const std::string slow =
        "POST /Client/GetUserData HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(200, 'z');
    // Read before connecting: the server's deadline starts when it accepts.
    const auto start = std::chrono::steady_clock::now();
    asio::io_context ioc;
    tcp::socket socket(ioc);
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), server_->Port()));
    size_t sent = 0;
    bool closed = false;
    for (char c : slow) {
        beast::error_code ec;
        asio::write(socket, asio::buffer(&c, 1), ec);
        // A write may still succeed just after the server has closed, because the reset comes back
        // later. That is why the loop also looks for the end of the stream below.
        if (ec) {
            closed = true;
            break;
        }
        // Counted only after a successful write, so a count below the full size proves that the
        // cut came before the last byte.
        ++sent;
        // A closed connection shows as readable with EOF.
        if (socket.available(ec) == 0 && !ec) {
            // A blocking read would wait here for as long as the server keeps the connection open
            // and silent. Non-blocking mode is switched on for this one read and off again for the
            // next write.
            socket.non_blocking(true);
            char byte;
            socket.read_some(asio::buffer(&byte, 1), ec);
            socket.non_blocking(false);
            // would_block means that the connection is open with nothing to read. Any other error,
            // such as end of file or a reset, counts as cut off.
            if (ec && ec != asio::error::would_block) {
                closed = true;
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Only the lower bound is checked. An upper one would fail on a loaded machine, where the
    // sleeps and writes take longer.
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(closed) << "the slow request was never cut off";
    EXPECT_LT(sent, slow.size()) << "cut off only once the whole header was in";
    EXPECT_GE(seconds, 1.0) << "cut off before the one-second deadline";
    ExpectStillServing();
}

TEST_P(BadInputTest, SqlInStringFieldsIsRefusedOrStoredAsPlainText) {
    // The quote and parenthesis would end a string literal inside a statement, and the two dashes
    // would comment out whatever follows. The second text tries the same with double quotes.
    const std::string sql = "x');DROP TABLE players;--";
    const std::string quoted = "\" OR \"1\"=\"1";
    Player p = NewDevicePlayer();
    // Fields with a fixed form, such as e-mail, user name, device id and statistic name, must
    // refuse the text with 400. Password, display name and user data take free text and must
    // accept it. The checks after the loop read back what these cases stored, so the accepted ones
    // have to stay.
    struct Case {
        const char* route;
        json body;
        int status;
    } cases[] = {
        {"/Client/LoginWithEmailAddress", {{"Email", sql}, {"Password", "secret123"}}, 400},
        {"/Client/LoginWithEmailAddress", {{"Email", "sql@example.com"}, {"Password", sql}}, 400},
        {"/Client/LoginWithCustomID", {{"CustomId", sql}, {"CreateAccount", true}}, 400},
        {"/Client/RegisterPlayFabUser", {{"Email", sql}, {"Password", "secret123"}}, 400},
        {"/Client/RegisterPlayFabUser", {{"Username", sql}, {"Password", "secret123"}}, 400},
        {"/Client/RegisterPlayFabUser", {{"Email", "sql@example.com"}, {"Password", sql}}, 200},
        {"/Client/UpdateUserTitleDisplayName", {{"DisplayName", sql}}, 200},
        {"/Client/UpdatePlayerStatistics", {{"Statistics", {{{"StatisticName", sql}, {"Value", 1}}}}}, 400},
        {"/Client/GetLeaderboard",
         {{"StatisticName", quoted}, {"StartPosition", 0}, {"MaxResultsCount", 5}},
         400},
        {"/Client/GetLeaderboardAroundPlayer", {{"StatisticName", sql}, {"MaxResultsCount", 5}}, 400},
        {"/Client/UpdateUserData", {{"Data", {{sql, quoted}, {quoted, sql}}}}, 200},
    };
    for (const Case& c : cases) {
        Reply reply = Call(c.route, c.body, p);
        EXPECT_EQ(reply.status, c.status) << c.route << " " << c.body.dump() << ": " << reply.text;
    }
    json data = Call("/Client/GetUserData", json::object(), p).Data().at("Data");
    // Each text was stored once as a key and once as a value, so both must come back unchanged in
    // both places.
    EXPECT_EQ(data.at(sql).at("Value"), quoted);
    EXPECT_EQ(data.at(quoted).at("Value"), sql);
    // Puts the player on a board, so that the display name stored above can be read back through
    // the leaderboard query. It is an ASSERT because the lookup of entry 0 below would throw on an
    // empty board.
    ASSERT_EQ(Call("/Client/UpdatePlayerStatistics",
                   {{"Statistics", {{{"StatisticName", "All Time Bingos"}, {"Value", 3}}}}}, p)
                  .status,
              200);
    Reply board =
        Call("/Client/GetLeaderboard",
             {{"StatisticName", "All Time Bingos"}, {"StartPosition", 0}, {"MaxResultsCount", 5}}, p);
    EXPECT_EQ(board.Data().at("Leaderboard").at(0).at("DisplayName"), sql);
    // The password was registered as this text, so the login succeeds only if it was taken in
    // whole, quotes included.
    Reply login =
        Http().Post("/Client/LoginWithEmailAddress", {{"Email", "sql@example.com"}, {"Password", sql}});
    EXPECT_EQ(login.status, 200) << "the players table is still there: " << login.text;
}

TEST_P(BadInputTest, RefusedRequestsAreLoggedWithTheirReasonButAFloodIsNot) {
    // The body stops after the colon, so it is broken JSON. It is sent before the flood, so that
    // its line cannot be among those left out.
    EXPECT_EQ(SendRaw(Request("/Client/LoginWithEmailAddress", "{\"Email\":")).status, 400);
    std::string log = server_->Log();
    EXPECT_NE(log.find("\"event\":\"request_refused\""), std::string::npos) << log;
    EXPECT_NE(log.find("request body is not valid JSON"), std::string::npos) << log;

    constexpr int kFlood = 2000;
    Client client(server_->Port());
    // The body is valid and the ticket is not, so each of the 2000 requests is refused for its
    // ticket.
    for (int i = 0; i < kFlood; ++i) client.PostRaw("/Client/GetUserData", "{}", "not-a-ticket");
    log = server_->Log();
    std::size_t lines = 0;
    // Counts every occurrence in the log, the one from before the flood included. Searching on
    // from one past the last hit keeps the loop moving.
    for (std::size_t at = log.find("request_refused"); at != std::string::npos;
         at = log.find("request_refused", at + 1))
        ++lines;
    // Fewer than 1000 lines may appear for 2000 refusals. The bound is loose, so it does not
    // depend on the exact rate of logging or on how long the flood takes.
    EXPECT_LT(lines, std::size_t{kFlood / 2});
    ExpectStillServing();
    // The line after a gap says how many were left out.
    EXPECT_EQ(SendRaw(Request("/Client/LoginWithEmailAddress", "[]")).status, 400);
    EXPECT_NE(server_->Log().find("\"suppressed\""), std::string::npos);
}

// Every test above runs against each storage kind, with StorageName giving the label in the test's
// name. This matters most for the SQL test, whose texts have to pass through each kind unharmed.
INSTANTIATE_TEST_SUITE_P(Storage, BadInputTest, ::testing::ValuesIn(kStorageKinds), StorageName);

}  // namespace
}  // namespace dab::test

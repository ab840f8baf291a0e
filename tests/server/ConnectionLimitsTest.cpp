// Connections held open by a hostile client: the descriptor limit, the cap per client address
// and the deadline for a first byte. The server keeps answering new clients throughout.
// clang-format off
#include <utility>  // Boost 1.74 needs std::exchange declared first
// clang-format on
#include <boost/asio.hpp>
#include <chrono>

#include "TestServer.h"

namespace dab::test {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

class ConnectionLimitsTest : public ServerTest {
  protected:
    // A connection from `localAddress` that sends `bytes` and then stays open.
    tcp::socket Hold(const std::string& localAddress, const std::string& bytes = "") {
        tcp::socket socket(ioc_);
        socket.open(tcp::v4());
        socket.bind(tcp::endpoint(asio::ip::make_address(localAddress), 0));
        socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), server_->Port()));
        if (!bytes.empty()) asio::write(socket, asio::buffer(bytes));
        return socket;
    }

    // True when the server closed the connection (a read ends), false when it is still open
    // after `wait`.
    bool ClosedByServer(tcp::socket& socket, std::chrono::seconds wait = std::chrono::seconds(10)) {
        char byte;
        bool closed = false;
        socket.async_read_some(asio::buffer(&byte, 1), [&](boost::system::error_code ec, std::size_t) {
            closed = ec == asio::error::eof || ec == asio::error::connection_reset;
        });
        ioc_.restart();
        ioc_.run_for(wait);
        if (!ioc_.stopped()) {
            socket.cancel();
            ioc_.run();
        }
        return closed;
    }

    // Clients of a flood come from many loopback addresses, as from many hosts.
    static std::string Flooder(int n) { return Numbered("127.0.1.", n % 200 + 1); }

    asio::io_context ioc_;
};

TEST_P(ConnectionLimitsTest, NewClientsAreServedWithConnectionsHeldToTheDescriptorLimit) {
    // Held connections stay for a minute unless the server makes room.
    const std::vector<std::string> patient = {"--first-byte-timeout-ms", "60000", "--request-timeout-ms",
                                              "60000"};
    struct Case {
        const char* what;
        std::vector<std::string> flags;
    } cases[] = {
        {"the cap taken from the descriptor limit", {}},
        {"a cap over what the descriptors allow", {"--max-connections", "100000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> flags = patient;
        flags.insert(flags.end(), c.flags.begin(), c.flags.end());
        StartServer(flags, 128);
        std::vector<tcp::socket> held;
        for (int i = 0; i < 300; ++i)
            held.push_back(Hold(Flooder(i), i % 2 ? "POST /Client/GetUserData HTTP/1.1\r\n" : ""));
        Client fresh(server_->Port(), "127.0.0.2");
        EXPECT_EQ(fresh.Get("/health").status, 200);
        Reply login = fresh.Post("/Client/LoginWithCustomID",
                                 {{"CustomId", RandomDeviceId()}, {"CreateAccount", true}});
        EXPECT_EQ(login.status, 200) << login.text;
        if (!c.flags.empty()) {
            EXPECT_NE(server_->Log().find("\"accept_paused\""), std::string::npos);
        }
        held.clear();
    }
}

TEST_P(ConnectionLimitsTest, OneAddressHoldsAtMostItsShare) {
    StartServer({"--max-connections-per-address", "4"});
    std::vector<tcp::socket> held;
    for (int i = 0; i < 4; ++i) held.push_back(Hold("127.0.0.3"));
    tcp::socket fifth = Hold("127.0.0.3");
    EXPECT_TRUE(ClosedByServer(fifth));
    EXPECT_FALSE(ClosedByServer(held[0], std::chrono::seconds(0)));
    Client other(server_->Port(), "127.0.0.4");
    EXPECT_EQ(other.Get("/health").status, 200);
    EXPECT_NE(server_->Log().find("\"connection_refused\""), std::string::npos) << server_->Log();
    // Closing one lets the address in again, once the server has seen it close.
    held.back().shutdown(tcp::socket::shutdown_send);
    EXPECT_TRUE(ClosedByServer(held.back()));
    held.pop_back();
    Client again(server_->Port(), "127.0.0.3");
    EXPECT_EQ(again.Get("/health").status, 200);
}

TEST_P(ConnectionLimitsTest, AConnectionThatSendsNothingIsClosed) {
    StartServer({"--first-byte-timeout-ms", "200", "--request-timeout-ms", "60000"});
    tcp::socket silent = Hold("127.0.0.5");
    tcp::socket started = Hold("127.0.0.5", "POST /Client/GetUserData HTTP/1.1\r\n");
    EXPECT_TRUE(ClosedByServer(silent));
    // A request under way has the whole request time.
    EXPECT_FALSE(ClosedByServer(started, std::chrono::seconds(0)));
}

INSTANTIATE_TEST_SUITE_P(Storage, ConnectionLimitsTest, ::testing::Values("sqlite"), StorageName);

}  // namespace
}  // namespace dab::test

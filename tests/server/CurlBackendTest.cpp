// The client's backend layer against a real dabbleton-server on loopback: answers arrive
// only through the main-thread queue, sessions follow logins, errors keep their codes.
#include <chrono>
#include <optional>
#include <thread>

#include "StalledServer.h"
#include "TestServer.h"
#include "platform/Log.h"
#include "platform/curl/CurlBackend.h"

namespace dab::test {
namespace {

// Drives a CurlBackend from the test thread, which plays the game's main thread, and checks which
// callbacks run, when, and with what error. A call hands over its callbacks, the answer lands in
// queue_, and Drain runs it; Await wraps these steps for one call and returns its error. The first
// fixture talks to a real server process with its own SQLite database. The second uses a server
// that stays silent, to test timeouts and shutdown. The last test needs no server and captures the
// log lines of the shared handlers.
class CurlBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The order matters: the server needs the database's location, and the backend needs the
        // port of a running server.
        db_ = std::make_unique<TestDatabase>("sqlite");
        server_ = std::make_unique<ServerProcess>(db_->Location(),
                                                  std::vector<std::string>{"--session-hours", "1"});
        backend_ = MakeBackend(server_->Port());
    }

    std::unique_ptr<CurlBackend> MakeBackend(std::uint16_t port) {
        // The 5000 ms timeout is shorter than the 10 s that RunFramesUntil allows, so a call that
        // times out can still report its error before the wait gives up.
        return std::make_unique<CurlBackend>(
            queue_, CurlBackendConfig{"TEST", "http://127.0.0.1:" + std::to_string(port), 5000});
    }

    // Drains the queue as the frame loop would, until `done` holds (or 10 s pass).
    template <typename Predicate>
    bool RunFramesUntil(Predicate done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before the clock and before draining, so a condition that
        // already holds returns true without running a queued task.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            queue_.Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Runs one call to its end; the error, or nothing on success.
    template <typename Start>
    std::optional<BackendError> Await(Start start) {
        // These locals are written by the callbacks while RunFramesUntil drains the queue below.
        // If no answer comes, the test is marked failed and the returned error is empty, just as
        // on success.
        bool finished = false;
        std::optional<BackendError> error;
        start([&] { finished = true; },
              [&](const BackendError& e) {
                  // The error is stored before finished is set, so a finished wait has its result
                  // in place.
                  error = e;
                  finished = true;
              });
        EXPECT_TRUE(RunFramesUntil([&] { return finished; })) << "no answer arrived";
        return error;
    }

    std::string LoginWithNewDevice() {
        std::string playerId;
        auto error = Await([&](auto done, auto fail) {
            // The success callback copies done, since done is a parameter of the enclosing lambda,
            // which has returned by the time the answer is drained. playerId outlives the wait, so
            // a reference is enough.
            backend_->LoginWithDeviceId(
                RandomDeviceId(), true,
                [&, done](const std::string& id) {
                    playerId = id;
                    done();
                },
                fail);
        });
        EXPECT_FALSE(error) << error->message;
        return playerId;
    }

    // Members are destroyed in reverse order: the backend goes first, while the server and the
    // queue it was given still exist.
    TaskQueue queue_;
    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<ServerProcess> server_;
    std::unique_ptr<CurlBackend> backend_;
};

TEST_F(CurlBackendTest, UserDataOfOneFrameGoesOnceWithEachEntrysLastValue) {
    LoginWithNewDevice();
    // One frame of play: the coins change three times, fifteen entries in all.
    int oks = 0;
    // Nothing drains the queue between these calls and the fourteen below, so all of them belong
    // to one frame.
    for (int coins : {10, 20, 30})
        backend_->UpdateUserData(
            {{"Coins", std::to_string(coins)}}, [&] { ++oks; }, nullptr);
    for (int i = 0; i < 14; ++i)
        backend_->UpdateUserData(
            {{"Entry" + std::to_string(i), std::to_string(i)}}, [&] { ++oks; }, nullptr);
    // Every call gets its own success callback, 3 for the coins and 14 for the entries, even
    // though the calls are merged into fewer requests.
    ASSERT_TRUE(RunFramesUntil([&] { return oks == 17; }));
    UserData record;
    EXPECT_FALSE(Await([&](auto done, auto fail) {
        backend_->GetUserData(
            [&, done](const UserData& data) {
                record = data;
                done();
            },
            fail);
    }));
    EXPECT_EQ(record.at("Coins"), "30");
    EXPECT_EQ(record.at("Entry13"), "13");
    // Fifteen entries make two updates of at most ten, not seventeen.
    Client http(server_->Port());
    const std::string metrics = http.Get("/metrics").text;
    // The search matches the start of the count, so 2 would also match 20, but with 17 calls made
    // the count cannot get that high.
    EXPECT_NE(metrics.find(R"(route="/Client/UpdateUserData",code="200"} 2)"), std::string::npos) << metrics;
}

TEST_F(CurlBackendTest, AnswersArriveOnlyWhenTheMainThreadDrainsTheQueue) {
    bool answered = false;
    backend_->LoginWithDeviceId(
        RandomDeviceId(), true, [&](const std::string&) { answered = true; }, nullptr);
    // The worker posts; nothing runs until the frame loop drains.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Only looks at the queue and does not drain it, so the answer can arrive without being run.
    // If none arrives in time, the checks after Drain fail.
    while (queue_.Empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(answered);
    // The login state waits for the drain as well: the session must not appear from the worker's
    // side while a frame is running.
    EXPECT_FALSE(backend_->IsLoggedIn());
    queue_.Drain();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(backend_->IsLoggedIn());
}

TEST_F(CurlBackendTest, EveryOperationWorksOnceLoggedIn) {
    std::string playerId = LoginWithNewDevice();
    // Each Await ends before the next call starts, so the name, the score and the data are stored
    // by the time they are read back. These three calls pass done straight on because their
    // success carries no result.
    EXPECT_FALSE(Await([&](auto done, auto fail) { backend_->UpdateDisplayName("Tester", done, fail); }));
    EXPECT_FALSE(
        Await([&](auto done, auto fail) { backend_->UpdateStatistic("All Time Bingos", 12, done, fail); }));
    EXPECT_FALSE(Await([&](auto done, auto fail) {
        backend_->UpdateUserData({{"Coins", "500"}, {"Current_Lvl", "3"}}, done, fail);
    }));

    std::vector<LeaderboardEntry> around, top;
    EXPECT_FALSE(Await([&](auto done, auto fail) {
        backend_->GetLeaderboardAroundPlayer(
            "All Time Bingos", 10,
            [&, done](const auto& e) {
                around = e;
                done();
            },
            fail);
    }));
    EXPECT_FALSE(Await([&](auto done, auto fail) {
        backend_->GetLeaderboard(
            "All Time Bingos", 0, 10,
            [&, done](const auto& e) {
                top = e;
                done();
            },
            fail);
    }));
    // The database is new and has one player, so both lists must hold the same single row.
    // Positions count from 0.
    for (const auto* list : {&around, &top}) {
        ASSERT_EQ(list->size(), 1u);
        EXPECT_EQ((*list)[0].position, 0);
        EXPECT_EQ((*list)[0].displayName, "Tester");
        EXPECT_EQ((*list)[0].value, 12);
        EXPECT_EQ((*list)[0].playerId, playerId);
    }

    UserData data;
    EXPECT_FALSE(Await([&](auto done, auto fail) {
        backend_->GetUserData(
            [&, done](const UserData& d) {
                data = d;
                done();
            },
            fail);
    }));
    // Compares the whole map, so an extra entry would fail as well as a missing one.
    EXPECT_EQ(data, (UserData{{"Coins", "500"}, {"Current_Lvl", "3"}}));
}

TEST_F(CurlBackendTest, CallsWithoutASessionFailWithoutBeingSent) {
    // Await finishes only when a callback runs, so the refusal has to reach the failure callback
    // and not be dropped silently.
    auto error =
        Await([&](auto done, auto fail) { backend_->UpdateStatistic("All Time Bingos", 1, done, fail); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, BackendErrorCode::NotLoggedIn);
}

TEST_F(CurlBackendTest, TheServicesErrorCodesReachTheCaller) {
    auto unknown = Await([&](auto done, auto fail) {
        backend_->LoginWithEmail(
            "nobody@example.com", "secret123", [done](const std::string&) { done(); }, fail);
    });
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->code, BackendErrorCode::AccountNotFound);
    EXPECT_EQ(unknown->name, "AccountNotFound");

    auto badEmail = Await([&](auto done, auto fail) {
        backend_->Register(
            "", "not-an-address", "secret123", [done](const std::string&) { done(); }, fail);
    });
    ASSERT_TRUE(badEmail);
    EXPECT_EQ(badEmail->code, BackendErrorCode::InvalidEmailAddress);
    // Neither the failed login nor the failed registration may leave a session behind.
    EXPECT_FALSE(backend_->IsLoggedIn());
}

TEST_F(CurlBackendTest, ForgettingCredentialsLogsOut) {
    LoginWithNewDevice();
    backend_->ForgetCredentials();
    // Checked without draining: forgetting takes effect at once, unlike a login.
    EXPECT_FALSE(backend_->IsLoggedIn());
    auto error = Await(
        [&](auto done, auto fail) { backend_->GetUserData([done](const UserData&) { done(); }, fail); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, BackendErrorCode::NotLoggedIn);
}

TEST_F(CurlBackendTest, AnExpiredSessionLogsTheClientOut) {
    const std::int64_t loggedInAt = UtcTime(2030, 3, 6, 12);
    // The clock is set before the login so that the session starts at a known time. Moving it on
    // by 7200 s then passes the 3600 s the session lasts.
    server_->SetTime(loggedInAt);
    LoginWithNewDevice();
    server_->SetTime(loggedInAt + 2 * 3600);  // the sessions of this server last an hour
    auto error = Await([&](auto done, auto fail) { backend_->UpdateDisplayName("Later", done, fail); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, BackendErrorCode::SessionExpired);
    // The client drops the session because of the error reply alone; the test does not call
    // ForgetCredentials.
    EXPECT_FALSE(backend_->IsLoggedIn());
}

TEST_F(CurlBackendTest, DeletingTheAccountLogsOut) {
    LoginWithNewDevice();
    EXPECT_FALSE(Await([&](auto done, auto fail) { backend_->DeleteAccount(done, fail); }));
    EXPECT_FALSE(backend_->IsLoggedIn());
}

TEST_F(CurlBackendTest, NoServiceGivesANetworkFailure) {
    // The port is read first, because server_ is empty after the reset. A new backend is then
    // pointed at the port the stopped server used.
    std::uint16_t port = server_->Port();
    server_.reset();
    auto offline = MakeBackend(port);
    bool finished = false;
    std::optional<BackendError> error;
    offline->LoginWithDeviceId(
        RandomDeviceId(), true, [&](const std::string&) { finished = true; },
        [&](const BackendError& e) {
            error = e;
            finished = true;
        });
    ASSERT_TRUE(RunFramesUntil([&] { return finished; }));
    // The success callback also sets finished, so this is the line that tells a failure from an
    // unexpected login.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, BackendErrorCode::Network);
}

// Against a server that takes the connection and never answers.
class StalledBackendTest : public ::testing::Test {
  protected:
    // Each test picks its own timeout: 200 ms where the call should run out of time, ten minutes
    // where it must not.
    std::unique_ptr<CurlBackend> Backend(long timeoutMs) {
        return std::make_unique<CurlBackend>(
            queue_,
            CurlBackendConfig{"TEST", "http://127.0.0.1:" + std::to_string(stalled_.Port()), timeoutMs});
    }

    // The backends are locals of the tests, so they are gone before the queue and the silent
    // server are destroyed.
    TaskQueue queue_;
    StalledServer stalled_;
};

TEST_F(StalledBackendTest, ACallTimesOutAsANetworkFailure) {
    auto backend = Backend(200);
    std::optional<BackendError> error;
    backend->LoginWithDeviceId(RandomDeviceId(), true, nullptr, [&](const BackendError& e) { error = e; });
    // Thirty seconds against a 200 ms timeout leaves room for a slow machine, and still ends the
    // test if no failure is ever posted.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!error && std::chrono::steady_clock::now() < giveUp) {
        queue_.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(error) << "no failure arrived";
    EXPECT_EQ(error->code, BackendErrorCode::Network);
    // A refused connection is reported as Network too; the text shows that it was the timeout that
    // ended this call.
    EXPECT_NE(error->message.find("Timeout"), std::string::npos) << error->message;
    EXPECT_FALSE(backend->IsLoggedIn());
}

// Quitting the game must not wait for a silent server: the transfer in flight is aborted.
TEST_F(StalledBackendTest, StoppingAbortsTheCallInFlight) {
    auto backend = Backend(10 * 60 * 1000);
    bool answered = false;
    backend->LoginWithDeviceId(
        RandomDeviceId(), true, [&](const std::string&) { answered = true; },
        [&](const BackendError&) { answered = true; });
    // Without this wait the backend could be destroyed before its transfer had begun, and the test
    // would not exercise an abort.
    ASSERT_TRUE(stalled_.WaitForConnection(std::chrono::seconds(30)));
    const auto start = std::chrono::steady_clock::now();
    backend.reset();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Far below the ten-minute timeout on any machine: only an abort ends the call this soon.
    EXPECT_LT(seconds, 60.0);
    // Runs whatever was posted before the backend went away. Without it, answered would be false
    // even if an answer were waiting in the queue.
    queue_.Drain();
    EXPECT_FALSE(answered) << "an aborted call answers nobody";
}

TEST(BackendLogLines, SharedHandlersWriteTheirLines) {
    std::vector<std::pair<LogLevel, std::string>> lines;
    // The sink writes to a local vector, so the previous one is put back before the assertions,
    // where a failed ASSERT would leave the function early.
    LogSink previous =
        SetLogSink([&](LogLevel level, std::string_view line) { lines.emplace_back(level, line); });
    FailureCallback(BackendError{BackendErrorCode::Network, "Network", "refused"});
    OnStatisticsUpdated();
    SetLogSink(previous);
    // Guards front() and back() against an empty vector. Only the first and last lines are
    // compared, so the failure handler may write further lines after its heading.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(),
              std::make_pair(
                  LogLevel::Warning,
                  std::string("Something went wrong with your API call. Here's some debug information:")));
    EXPECT_EQ(lines.back(), std::make_pair(LogLevel::Info, std::string("Successfully submitted high score")));
}

}  // namespace
}  // namespace dab::test

// A game session on a temporary data directory talking to a real dabbleton-server on loopback,
// driven frame by frame while the backend's answers arrive from its worker threads.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "TestServer.h"
#include "app/GameSession.h"
#include "app/HeadlessScript.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Services.h"
#include "state/GameConstan.h"

namespace dab::test {

// One player's game: its own data directory, optionally shared with an earlier run.
class OnlineGame {
  public:
    OnlineGame(std::uint16_t port, const std::filesystem::path& dataDir) : port_(port), dataDir_(dataDir) {
        Open();
    }
    ~OnlineGame() { session_.reset(); }

    void Restart() {
        session_.reset();
        Open();
    }
    // The same player against a server that came back on another port.
    void Restart(std::uint16_t port) {
        port_ = port;
        Restart();
    }

    GameSession& Session() { return *session_; }
    FrameLoop& Loop() { return session_->Loop(); }
    std::string Run(const std::string& command) { return session_->Script().Execute(command); }
    Element* Find(const std::string& path) { return Loop().Current()->Find(path); }
    bool Shown(const std::string& path) {
        Element* e = Find(path);
        for (Element* at = e; at; at = at->Parent())
            if (!at->Visible()) return false;
        return e != nullptr;
    }

    // Runs frames of virtual time while answers arrive, until done holds (false after 10 s of
    // real time: the server never answered).
    template <typename Predicate>
    bool RunUntil(Predicate done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Loop().Frame(FrameLoop::kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Lets the screen run its course for seconds of virtual time.
    void RunFor(double seconds) {
        for (double t = 0; t < seconds; t += FrameLoop::kFrame) Loop().Frame(FrameLoop::kFrame);
    }

  private:
    void Open() {
        SessionConfig config;
        config.dataDir = dataDir_;
        config.serverAddress = "http://127.0.0.1:" + std::to_string(port_);
        config.titleId = "TEST";
        auto opened = GameSession::Open(std::move(config));
        if (!opened.ok()) throw std::runtime_error(opened.error);
        session_ = std::move(opened.value);
    }

    std::uint16_t port_;
    std::filesystem::path dataDir_;
    std::unique_ptr<GameSession> session_;
};

// Collects the log lines of a test.
class LogLines {
  public:
    LogLines() {
        previous_ = SetLogSink([this](LogLevel, std::string_view line) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(line);
        });
    }
    ~LogLines() { SetLogSink(previous_); }
    std::string All() {
        std::lock_guard lock(mutex_);
        std::string all;
        for (const auto& line : lines_) all += line + "\n";
        return all;
    }

  private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
    LogSink previous_;
};

// A server per test with a fresh database, for each storage kind, and the steps every online
// test takes: a new player's game, the main menu, the e-mail form.
class OnlineTest : public ::testing::TestWithParam<std::string> {
  protected:
    static constexpr const char* kForm = "loginPlayfab/loginForm/window/";
    static constexpr const char* kPassword = "s3cret-Pass!";

    void SetUp() override;
    void TearDown() override;

    // A fresh game in dir of a player who has played a little (the menu offers the log-in and
    // guest buttons) and accepted the privacy policy.
    std::unique_ptr<OnlineGame> NewGame(const TempDir& dir);
    // The main menu with the Mac build's rule: no silent device login.
    void OpenMenu(OnlineGame& game, BuildType build = BuildType::Mac);
    void OpenForm(OnlineGame& game);
    void Fill(OnlineGame& game, const std::string& email, const std::string& password);
    // Registers email through the main menu's form; the player id.
    std::string RegisterThroughForm(OnlineGame& game, const std::string& email);
    // The server again on the same database, on a new port.
    void RestartServer();

    bool LoggedIn();
    Prefs& Store();

    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<ServerProcess> server_;
};

}  // namespace dab::test

// A game session on its own temporary data directory, driven through the headless script.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "TempDir.h"
#include "app/GameSession.h"
#include "app/HeadlessScript.h"

namespace dab::testing {

class HeadlessGame {
  public:
    // device: the machine the game believes it runs on; dataRoot: the game's data files, empty for
    // the shipped ones.
    explicit HeadlessGame(uint64_t seed = 1, Device device = {}, std::filesystem::path dataRoot = {})
        : device_(std::move(device)), dataRoot_(std::move(dataRoot)) {
        Open(seed);
    }
    HeadlessGame(uint64_t seed, std::filesystem::path dataRoot)
        : HeadlessGame(seed, Device{}, std::move(dataRoot)) {}
    // A game whose wall clock starts at now (as --now does).
    HeadlessGame(uint64_t seed, ZonedTime now) : now_(now) { Open(seed); }

    // Ends the session and starts a new one on the same data, as a restart of the game would.
    void Restart(uint64_t seed = 2) {
        session_.reset();
        Open(seed);
    }

    nlohmann::json Run(const std::string& command) {
        const std::string answer = session_->Script().Execute(command);
        auto parsed = nlohmann::json::parse(answer, nullptr, false);
        EXPECT_FALSE(parsed.is_discarded()) << command << " answered " << answer;
        return parsed;
    }

    GameSession& Session() { return *session_; }
    const std::filesystem::path& DataDir() const { return dataDir_.Path(); }

  private:
    void Open(uint64_t seed) {
        SessionConfig config;
        config.dataDir = dataDir_.Path();
        config.seed = seed;
        config.device = device_;
        config.now = now_;
        if (!dataRoot_.empty()) config.dataRoot = dataRoot_;
        std::string error;
        session_ = GameSession::Open(std::move(config), error);
        if (!session_) throw std::runtime_error(error);
    }

    test::TempDir dataDir_{"game"};
    Device device_;
    std::filesystem::path dataRoot_;
    ZonedTime now_ = SessionConfig::kDefaultNow;
    std::unique_ptr<GameSession> session_;
};

}  // namespace dab::testing

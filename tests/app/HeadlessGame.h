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
    // A game whose wall clock starts at start (as --now does).
    HeadlessGame(uint64_t seed, ZonedTime start) {
        now = start;
        Open(seed);
    }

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

    // The first shown element at path, with its fields; null when it is hidden or missing.
    nlohmann::json Element(const std::string& path) {
        const auto ui = Run("ui " + path);
        if (!ui.contains("elements") || ui.contains("hidden") || ui["elements"].empty()) return nullptr;
        return ui["elements"][0];
    }
    bool Shown(const std::string& path) { return !Element(path).is_null(); }
    // The element's text; "<hidden>" when it does not show.
    std::string Text(const std::string& path) {
        const auto e = Element(path);
        return e.is_null() ? "<hidden>" : e.value("text", "");
    }

    // A player whose map opens with no popup of the game's over it, so Escape there opens the
    // settings: the first-run panel and the map's first steps done, today's reward taken (a claim
    // stamped ahead of the clock counts from now).
    void QuietMap() {
        for (const char* command :
             {"prefs set-int StartupCustomizationFinished 1", "prefs set-int MapTutorialShown 1",
              "prefs set-int LastReward 1", "prefs set-string LastRewardTime 2100-01-01T00:00:00Z"})
            Run(command);
    }
    // That map opened for a level-7 player (past the cupcake's level) who rated the game already.
    void OpenQuietMapAtLevel7() {
        QuietMap();
        for (const char* command :
             {"prefs set-int ReviewSent 1", "prefs set-int CurrentXP 1050", "scene 2", "wait 1"})
            Run(command);
    }

    GameSession& Session() { return *session_; }
    // Where the wall clock of the next session (Restart) starts.
    std::optional<ZonedTime> now = SessionConfig::kDefaultNow;
    const std::filesystem::path& DataDir() const { return dataDir_.Path(); }

  private:
    void Open(uint64_t seed) {
        SessionConfig config;
        config.dataDir = dataDir_.Path();
        config.seed = seed;
        config.device = device_;
        config.now = now;
        if (!dataRoot_.empty()) config.dataRoot = dataRoot_;
        auto opened = GameSession::Open(std::move(config));
        if (!opened.ok()) throw std::runtime_error(opened.error);
        session_ = std::move(opened.value);
    }

    test::TempDir dataDir_{"game"};
    Device device_;
    std::filesystem::path dataRoot_;
    std::unique_ptr<GameSession> session_;
};

}  // namespace dab::testing

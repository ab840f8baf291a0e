// The reward screens' world: one scene that a test fills through a builder, an in-memory store,
// a seeded generator and a recording audio, all on the frame loop's virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ShippedTexts.h"
#include "TestProcess.h"
#include "platform/Audio.h"
#include "platform/FrameLoop.h"
#include "platform/MemoryPrefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/TaskQueue.h"
#include "platform/WallClock.h"

namespace dab::test {

class BuiltScene : public Scene {
  public:
    BuiltScene(FrameLoop& loop, std::function<void(Scene&)> build)
        : Scene(loop, 2, "Map"), build_(std::move(build)) {}
    void Build() override { build_(*this); }

  private:
    std::function<void(Scene&)> build_;
};

class RewardsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        process.Start(prefs, random,
                      {.audio = &audio, .mainQueue = &queue, .wallClock = &clock, .localization = &texts});
        random.Seed(7);
    }
    void TearDown() override {
        loop.Shutdown();
        process.Stop();
    }

    // Loads a scene that build fills and runs its first frame.
    void Open(std::function<void(Scene&)> build) {
        loop.Register(2, "Map", [build](FrameLoop& l) { return std::make_unique<BuiltScene>(l, build); });
        loop.LoadScene(2);
        loop.Frame(0);
    }
    bool Tap(Element* e) { return e && loop.Tap(*e); }
    int Plays(const std::string& cue) {
        for (const PlayedCue& c : audio.TakePlayed()) played_.push_back(c.cue);
        int n = 0;
        for (const std::string& c : played_) n += c == cue;
        return n;
    }

    MemoryPrefs prefs;
    Random random;
    TaskQueue queue;
    RecordingAudio audio{[this] { return loop.UnscaledTime(); }};
    Localization texts = ShippedTexts();
    FrameLoop loop{queue};
    // 2026-12-23T10:00:00Z, moving with the loop.
    VirtualWallClock clock{ZonedTime{1798020000, 0}, [this] { return loop.UnscaledTime(); }};
    TestProcess process;  // process.lines: the log

  private:
    std::vector<std::string> played_;
};

}  // namespace dab::test

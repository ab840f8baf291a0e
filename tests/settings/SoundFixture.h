// The sound tests' world: a preferences store on a temporary file, a recording audio on a clock
// the test moves by hand, a scene to place music and sliders in, and the captured log.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "TestProcess.h"
#include "platform/Audio.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/TaskQueue.h"
#include "platform/sqlite/SqlitePrefs.h"
#include "settings/MusicSets.h"
#include "settings/SoundManager.h"

namespace dab::test {

// Music sets whose names say where they come from: "set1-5" is location 5 of set 1.
MusicSets NamedSets();

class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    SoundManager& Sounds() { return SoundManager::Instance(); }
    // The plays since the last call.
    std::vector<PlayedCue> Played() { return audio.TakePlayed(); }

    TempDir dir{"sound"};
    std::unique_ptr<SqlitePrefs> prefs;
    double now = 0;  // the audio's clock, seconds
    RecordingAudio audio{[this] { return now; }};
    Random random{7};
    TaskQueue queue;
    FrameLoop loop{queue};
    Scene scene{loop, 2, "map"};
    TestProcess process;
};

}  // namespace dab::test

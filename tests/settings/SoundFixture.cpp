#include "SoundFixture.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "platform/Services.h"
#include "settings/BackgroudMusic.h"
#include "settings/SettingSoundMusic.h"
#include "state/GameConstan.h"

namespace dab::test {

ScratchDir::ScratchDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("dab-sound-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

MusicSets NamedSets() {
    MusicSets sets;
    for (int i = 0; i < kMusicLocations; ++i) {
        sets.set1.push_back("set1-" + std::to_string(i));
        sets.set2.push_back("set2-" + std::to_string(i));
    }
    sets.events = {"event-a", "event-b"};
    return sets;
}

void SoundTest::SetUp() {
    previousSink_ = SetLogSink([this](LogLevel, std::string_view line) { logLines.emplace_back(line); });
    prefs = SqlitePrefs::Open(dir.Path());
    Platform().prefs = prefs.get();
    Platform().audio = &audio;
    Platform().random = &random;
    GameConstan::ResetToProcessStart();
    SoundManager::DestroyInstance();
    SettingSoundMusic::volumeSound = 0.5f;
    SettingSoundMusic::volumeMusic = 0.25f;
}

void SoundTest::TearDown() {
    SoundManager::DestroyInstance();
    Platform().prefs = nullptr;
    Platform().audio = nullptr;
    Platform().random = nullptr;
    SetLogSink(previousSink_);
}

bool SoundTest::Logged(const std::string& line) const {
    return std::find(logLines.begin(), logLines.end(), line) != logLines.end();
}

}  // namespace dab::test

#include "SoundFixture.h"

#include <algorithm>

#include "platform/Services.h"

namespace dab::test {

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
    prefs = SqlitePrefs::Open(dir.Path());
    Services services;
    services.prefs = prefs.get();
    services.random = &random;
    services.audio = &audio;
    process_.emplace(services, [this](LogLevel, std::string_view line) { logLines.emplace_back(line); });
}

void SoundTest::TearDown() { process_.reset(); }

bool SoundTest::Logged(const std::string& line) const {
    return std::find(logLines.begin(), logLines.end(), line) != logLines.end();
}

}  // namespace dab::test

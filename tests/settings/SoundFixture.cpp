/*
 * Names the music sets by origin and brackets each sound test: the store opens before the process
 * starts on it, and the process stops in teardown.
 */
#include "SoundFixture.h"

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
    process.Start(*prefs, random, {.audio = &audio});
}

void SoundTest::TearDown() { process.Stop(); }

}  // namespace dab::test

// The caller's two voices: every called number spoken with its letter ("B 7", "O 64") by
// espeak-ng, once, on a worker thread, and kept as WAV files in a cache folder so later starts
// only read them.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/Audio.h"

namespace dab {

// "B 7" for 7, "O 64" for 64: the letter of the number's column and the number.
std::string CallText(int number);

// The WAV of text spoken in voice (1 or 2); none when espeak-ng or its voice data is missing.
// Safe from any thread: one text is spoken at a time.
std::optional<std::vector<uint8_t>> SpeakWav(int voice, std::string_view text);

// The cached WAV of text in voice under cacheDir, spoken and stored first when it is not there
// or the stored file is damaged. A cache that cannot be written still gives the spoken WAV.
std::optional<std::vector<uint8_t>> CachedSpeech(const std::filesystem::path& cacheDir, int voice,
                                                 std::string_view text);
// Where CachedSpeech keeps text in voice.
std::filesystem::path SpeechCachePath(const std::filesystem::path& cacheDir, int voice,
                                      std::string_view text);

// Prepares all 150 clips in the background, numbers in calling order of both voices together.
class CallerVoices {
  public:
    explicit CallerVoices(std::filesystem::path cacheDir);
    ~CallerVoices();
    CallerVoices(const CallerVoices&) = delete;
    CallerVoices& operator=(const CallerVoices&) = delete;

    // The clip's WAV once it is ready (handed over once), else none.
    std::optional<std::vector<uint8_t>> Take(VoiceClipId clip);

  private:
    void Prepare();

    std::filesystem::path cacheDir_;
    std::mutex mutex_;
    std::map<std::pair<int, int>, std::vector<uint8_t>> ready_;
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};

}  // namespace dab

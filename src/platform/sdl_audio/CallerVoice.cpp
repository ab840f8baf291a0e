// Speaking the called numbers through espeak-ng and caching them as WAV files.
#include "platform/sdl_audio/CallerVoice.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/Log.h"
#include "platform/sdl_audio/LateLibraries.h"
#include "platform/sdl_audio/Wav.h"

namespace dab {
namespace {

// These values also go into SpeechCachePath's folder name, so changing one moves that voice to a
// new folder and its clips are spoken afresh.
struct VoiceStyle {
    const char* espeakVoice;
    int pitch;  // 0..100
    int range;  // 0..100
    int wordsPerMinute;
};

// Voice 1 a deep announcer, voice 2 a brighter, quicker female caller.
const VoiceStyle& StyleOf(int voice) {
    static const VoiceStyle styles[2] = {{"en-us+announcer", 38, 40, 140}, {"en+f3", 62, 60, 155}};
    // Any voice other than 2 gets the first style, so the index stays in range.
    return styles[voice == 2 ? 1 : 0];
}

// espeak-ng keeps one global state: one user at a time, initialised once.
std::mutex& EspeakMutex() {
    static std::mutex mutex;
    return mutex;
}

// The sample rate in Hz, from the one initialisation that the static allows. It is 0 without the
// library and negative when espeak-ng fails, so callers test for a positive rate. Synchronous
// output sends the samples to the callback instead of a sound device, and DONT_EXIT makes missing
// voice data an error rather than the end of the process.
int EspeakRate() {
    static const int rate =
        Espeak() ? Espeak()->Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT) : 0;
    return rate;
}

// espeak-ng calls this with one block of samples after another, and with null samples at the end.
// The vector is the one SpeakWav passes to Synth as user data; returning 0 lets the synthesis go
// on.
int CollectSamples(short* samples, int count, espeak_EVENT* events) {
    if (samples && count > 0) {
        auto* out = static_cast<std::vector<int16_t>*>(events->user_data);
        out->insert(out->end(), samples, samples + count);
    }
    return 0;
}

// Drops the quiet lead-in and tail espeak adds, so the call sounds as the ball appears.
void TrimSilence(std::vector<int16_t>& samples) {
    constexpr int kQuiet = 300;
    auto loud = [](int16_t s) { return std::abs(s) > kQuiet; };
    auto first = std::find_if(samples.begin(), samples.end(), loud);
    // base() turns the reverse iterator into one past the last loud sample: {0, 500, 10, -400, 5}
    // keeps 500, 10, -400. With nothing loud, first is the end and last the beginning, so the
    // result is empty.
    auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    if (first >= last) {
        samples.clear();
        return;
    }
    samples = std::vector<int16_t>(first, last);
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Writes beside the target and then renames, so a reader finds the old file or the complete new
// one, not half of one. A folder that cannot be made shows up as a failed write.
bool WriteAtomically(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::filesystem::path temporary = path;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) return false;
    }
    std::filesystem::rename(temporary, path, error);
    return !error;
}

}  // namespace

std::string CallText(int number) {
    static const char letters[] = "BINGO";
    // 7 gives 6 / 15 = 0, B; 64 gives 63 / 15 = 4, O. The clamp keeps numbers outside 1 to 75
    // within the five letters.
    int column = std::clamp((number - 1) / 15, 0, 4);
    return std::string(1, letters[column]) + " " + std::to_string(number);
}

std::optional<std::vector<uint8_t>> SpeakWav(int voice, std::string_view text) {
    // Held to the end, since the voice, parameters and callback set below are global to espeak-ng.
    std::lock_guard lock(EspeakMutex());
    const int rate = EspeakRate();
    if (rate <= 0) return std::nullopt;
    const EspeakLibrary& espeak = *Espeak();  // there, as it gave a rate
    const VoiceStyle& style = StyleOf(voice);
    if (espeak.SetVoiceByName(style.espeakVoice) != EE_OK) return std::nullopt;
    espeak.SetParameter(espeakRATE, style.wordsPerMinute, 0);
    espeak.SetParameter(espeakPITCH, style.pitch, 0);
    espeak.SetParameter(espeakRANGE, style.range, 0);
    espeak.SetSynthCallback(CollectSamples);
    std::vector<int16_t> samples;
    std::string utf8(text);
    // The size counts the terminating zero, which the copy in utf8 supplies and a string_view need
    // not have.
    if (espeak.Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                     &samples) != EE_OK)
        return std::nullopt;
    // Synthesis must be over before samples is trimmed or goes out of scope.
    espeak.Synchronize();
    TrimSilence(samples);
    if (samples.empty()) return std::nullopt;
    return EncodeWav(std::span<const int16_t>(samples), rate);
}

std::filesystem::path SpeechCachePath(const std::filesystem::path& cacheDir, int voice,
                                      std::string_view text) {
    const VoiceStyle& style = StyleOf(voice);
    // Voice 2 gives "en+f3-p62-r60-s155", and the text "B 7" the file "B_7.wav".
    std::string folder = std::string(style.espeakVoice) + "-p" + std::to_string(style.pitch) + "-r" +
                         std::to_string(style.range) + "-s" + std::to_string(style.wordsPerMinute);
    std::string file;
    for (char ch : text) file += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return cacheDir / "voices" / folder / (file + ".wav");
}

std::optional<std::vector<uint8_t>> CachedSpeech(const std::filesystem::path& cacheDir, int voice,
                                                 std::string_view text) {
    const std::filesystem::path path = SpeechCachePath(cacheDir, voice, text);
    if (std::optional<std::vector<uint8_t>> stored = ReadWholeFile(path); stored && IsWholeWav(*stored))
        return stored;
    std::optional<std::vector<uint8_t>> spoken = SpeakWav(voice, text);
    if (spoken && !WriteAtomically(path, *spoken)) LogWarning("Caller voice: cannot write " + path.string());
    return spoken;
}

// worker_ is declared last, so all that Prepare uses exists before the thread starts.
CallerVoices::CallerVoices(std::filesystem::path cacheDir)
    : cacheDir_(std::move(cacheDir)), worker_([this] { Prepare(); }) {}

// Prepare checks the flag before each clip, so the join waits for one clip at most.
CallerVoices::~CallerVoices() {
    stopping_ = true;
    worker_.join();
}

void CallerVoices::Prepare() {
    for (int number = 1; number <= kCalledNumbers; ++number) {
        for (int voice : {1, 2}) {
            if (stopping_) return;
            // Made before locking, so Take does not wait for speech or disk.
            std::optional<std::vector<uint8_t>> wav = CachedSpeech(cacheDir_, voice, CallText(number));
            if (!wav) {
                LogWarning("Caller voice: espeak-ng could not speak; the numbers are not called aloud");
                return;
            }
            std::lock_guard lock(mutex_);
            ready_[{voice, number}] = std::move(*wav);
        }
    }
}

// None means not ready or already taken; the caller must keep what it gets.
std::optional<std::vector<uint8_t>> CallerVoices::Take(VoiceClipId clip) {
    std::lock_guard lock(mutex_);
    auto it = ready_.find({clip.voice, clip.number});
    if (it == ready_.end()) return std::nullopt;
    std::vector<uint8_t> wav = std::move(it->second);
    ready_.erase(it);
    return wav;
}

}  // namespace dab

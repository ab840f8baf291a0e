// The synthesized sounds: every effect exists at its listed length, is audible and sounds unlike
// every other; the music loops are audible, seamless and one per name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <numbers>

#include "platform/Audio.h"
#include "platform/sdl_audio/Synth.h"
#include "platform/sdl_audio/Wav.h"
#include "settings/MusicSets.h"

namespace dab {
namespace {

// The root mean square, a measure of loudness. Squares are summed in double to limit rounding over
// long clips, and an empty clip counts as silent instead of dividing by zero.
double Rms(const std::vector<float>& samples) {
    double sum = 0;
    for (float s : samples) sum += double(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / samples.size());
}

// The mean magnitude spectrum of 2048-sample frames, in 64 bands, scaled to unit length.
std::vector<double> Spectrum(const std::vector<float>& samples) {
    constexpr size_t kFrame = 2048, kBands = 64;
    std::vector<double> bands(kBands, 0);
    // Only whole frames are taken, so a shorter tail is dropped. The start == 0 part lets a clip
    // shorter than one frame through once, with zeros after its last sample.
    for (size_t start = 0; start + kFrame <= samples.size() || start == 0; start += kFrame) {
        std::vector<std::complex<double>> x(kFrame);
        for (size_t i = 0; i < kFrame && start + i < samples.size(); ++i) x[i] = samples[start + i];
        // Iterative radix-2 FFT.
        for (size_t i = 1, j = 0; i < kFrame; ++i) {
            // j counts along with i but in bit-reversed order, the carry running down from the top
            // bit: i = 1, 2, 3 gives j = 1024, 512, 1536.
            size_t bit = kFrame >> 1;
            for (; j & bit; bit >>= 1) j ^= bit;
            j ^= bit;
            // Swapping only when i < j moves each pair once; without the test a second swap would
            // undo the first.
            if (i < j) std::swap(x[i], x[j]);
        }
        // Each pass joins neighbouring transforms of len / 2 points into one of len points, from 2
        // up to 2048.
        for (size_t len = 2; len <= kFrame; len <<= 1) {
            std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi / double(len));
            for (size_t i = 0; i < kFrame; i += len) {
                std::complex<double> w = 1;
                for (size_t k = 0; k < len / 2; ++k, w *= step) {
                    // Both values are copied first because the next two lines overwrite them.
                    auto a = x[i + k], b = x[i + k + len / 2] * w;
                    x[i + k] = a + b;
                    x[i + k + len / 2] = a - b;
                }
            }
        }
        // Bin 0, the constant offset, is skipped. Sixteen bins share a band, so bin 16 is the
        // first of band 1 and bin 1023 falls in band 63. The upper half of the transform only
        // mirrors this one for real samples.
        for (size_t bin = 1; bin < kFrame / 2; ++bin) bands[bin * kBands / (kFrame / 2)] += std::abs(x[bin]);
        if (start + kFrame > samples.size()) break;
    }
    double length = 0;
    for (double b : bands) length += b * b;
    // Scaling to unit length also divides out the number of frames, so the sums serve as means,
    // and loudness does not affect the comparison.
    for (double& b : bands) b /= std::sqrt(length);
    return bands;
}

// The cosine between two spectra of unit length and equal size: 1 for the same shape, 0 when they
// share no band.
double Similarity(const std::vector<double>& a, const std::vector<double>& b) {
    double dot = 0;
    for (size_t i = 0; i < a.size(); ++i) dot += a[i] * b[i];
    return dot;
}

TEST(SynthTest, EveryEffectIsAudibleAtItsListedLengthWithinFullScale) {
    for (const EffectClip& effect : kEffectClips) {
        SCOPED_TRACE(std::string(effect.name));
        std::vector<float> samples = SynthesizeEffect(effect.name);
        EXPECT_EQ(samples.size(), size_t(std::lround(effect.seconds * kSynthRate)));
        EXPECT_GT(Rms(samples), 0.03);
        float peak = 0;
        for (float s : samples) peak = std::max(peak, std::abs(s));
        EXPECT_LE(peak, 1.0f);
        EXPECT_LT(std::abs(samples.front()), 0.01f) << "starts without a click";
        EXPECT_LT(std::abs(samples.back()), 0.01f) << "ends without a click";
    }
}

TEST(SynthTest, NoTwoEffectsSoundAlike) {
    std::map<std::string_view, std::vector<double>> spectra;
    for (const EffectClip& effect : kEffectClips)
        spectra[effect.name] = Spectrum(SynthesizeEffect(effect.name));
    // Starting b after a compares each pair once and never an effect with itself.
    for (auto a = spectra.begin(); a != spectra.end(); ++a)
        for (auto b = std::next(a); b != spectra.end(); ++b)
            EXPECT_LT(Similarity(a->second, b->second), 0.97) << a->first << " and " << b->first;
}

TEST(SynthTest, AnUnknownEffectIsEmpty) { EXPECT_TRUE(SynthesizeEffect("sound_nothing").empty()); }

TEST(SynthTest, EveryShippedTrackLoopsWithoutASeamAndSoundsOfItsOwn) {
    auto loaded = LoadMusicSets(std::filesystem::path(DAB_DATA_ROOT) / "music.json");
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    std::vector<std::vector<float>> tracks;
    for (const std::string& name : loaded.value.AllNames()) {
        SCOPED_TRACE(name);
        std::vector<float> track = SynthesizeMusic(name);
        double seconds = double(track.size()) / kMusicRate;
        EXPECT_GT(seconds, 4);
        EXPECT_LT(seconds, 16);
        EXPECT_GT(Rms(track), 0.05);
        // The jump from the last sample to the first is no larger than the loop's own steps.
        double largestStep = 0;
        for (size_t i = 1; i < track.size(); ++i)
            largestStep = std::max(largestStep, double(std::abs(track[i] - track[i - 1])));
        EXPECT_LE(std::abs(track.front() - track.back()), largestStep);
        for (const auto& other : tracks) EXPECT_NE(track, other);
        tracks.push_back(std::move(track));
    }
    // The same name must give the same samples on each call, so a track does not change between
    // plays.
    EXPECT_EQ(SynthesizeMusic("Lofi Rain"), SynthesizeMusic("Lofi Rain"));
}

TEST(WavTest, EncodedSoundsAreWholeAndDamageIsSeen) {
    // The span points into a temporary vector, which lives until this statement ends; the encoded
    // bytes are a vector of their own.
    std::vector<uint8_t> wav = EncodeWav(std::span<const float>(SynthesizeEffect("soundTimer")), kSynthRate);
    EXPECT_TRUE(IsWholeWav(wav));
    // The header stays intact here, so the loss can only show in the data's length.
    std::vector<uint8_t> cut(wav.begin(), wav.end() - 100);
    EXPECT_FALSE(IsWholeWav(cut));
    std::vector<uint8_t> garbled = wav;
    // Byte 9 lies in the header's WAVE tag, which becomes WXVE while the length stays right.
    garbled[9] = 'X';
    EXPECT_FALSE(IsWholeWav(garbled));
    EXPECT_FALSE(IsWholeWav({}));
}

}  // namespace
}  // namespace dab

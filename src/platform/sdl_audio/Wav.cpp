// Writing and checking the minimal WAV files of the game's sounds.
#include "platform/sdl_audio/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace dab {
namespace {

// The sum of what EncodeWav writes before the samples: 12 bytes up to WAVE, 24 for the fmt chunk
// and 8 for the data chunk's tag and length.
constexpr size_t kHeaderBytes = 44;

// Shifts put the lowest byte first whatever the host's byte order, so 44 becomes 2C 00 00 00.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
uint32_t Get32(std::span<const uint8_t> bytes, size_t at) {
    // The top byte is made unsigned before its shift, as a byte of 128 or more would otherwise
    // reach the sign bit of int.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}
uint16_t Get16(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
void PutTag(std::vector<uint8_t>& out, std::string_view tag) {
    out.insert(out.end(), tag.begin(), tag.end());
}
bool HasTag(std::span<const uint8_t> bytes, size_t at, std::string_view tag) {
    return std::memcmp(bytes.data() + at, tag.data(), tag.size()) == 0;
}

}  // namespace

std::vector<uint8_t> EncodeWav(std::span<const int16_t> samples, int rate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(kHeaderBytes + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF length leaves out its own tag and length field, 8 bytes: three samples make a
    // 50-byte file that says 42 here.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, static_cast<uint32_t>(rate));
    Put32(out, static_cast<uint32_t>(rate) * 2);
    Put16(out, 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
    return out;
}

std::vector<uint8_t> EncodeWav(std::span<const float> samples, int rate) {
    std::vector<int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) {
        // Clamping comes before scaling so the result fits 16 bits: 2.0 gives 32767, -1.0 gives
        // -32767 and 0.5 gives 16384.
        return static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    return EncodeWav(std::span<const int16_t>(pcm), rate);
}

bool IsWholeWav(std::span<const uint8_t> bytes) {
    // Must come first: the tag and number reads below use fixed offsets and check no bounds
    // themselves.
    if (bytes.size() < kHeaderBytes + 2) return false;
    if (!HasTag(bytes, 0, "RIFF") || !HasTag(bytes, 8, "WAVE") || !HasTag(bytes, 12, "fmt ") ||
        !HasTag(bytes, 36, "data"))
        return false;
    if (Get16(bytes, 20) != 1 || Get16(bytes, 22) != 1 || Get16(bytes, 34) != 16) return false;
    // Both lengths must match the real size, so a file cut short or with bytes added is refused.
    return Get32(bytes, 4) == bytes.size() - 8 && Get32(bytes, 40) == bytes.size() - kHeaderBytes;
}

}  // namespace dab

// Additive synthesis of the game's sounds: tones of a few timbres with envelopes and glides,
// filtered noise for whooshes, clatter and crowds, and a small sequencer for the music loops.
#include "platform/sdl_audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <numbers>
#include <string>

#include "platform/Audio.h"

namespace dab {
namespace {

// Builds mono sample buffers by adding tones and filtered noise into a Canvas and then setting the
// level. SynthesizeEffect finds a clip's length and recipe, runs the recipe on a canvas of that
// length and hands the samples to Finish. SynthesizeMusic seeds one Noise from the track name, has
// ComposeSong pick key, tempo and chords from it, draws chords, hats and melody on a wrapping
// canvas, then filters and scales the loop. The two Draw overloads generate the sound; recipes
// mainly choose their numbers. Between calls only constant tables remain, built on first use.
constexpr double kTau = 2 * std::numbers::pi;

// Deterministic noise, so every start makes the same clips.
class Noise {
  public:
    // A zero state would stay zero through the shifts and xors below, so a zero seed is swapped
    // for a fixed nonzero one.
    explicit Noise(uint64_t seed) : state_(seed ? seed : 0x9e3779b97f4a7c15ull) {}
    double Uniform() {  // [0, 1)
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        // The shift keeps the top 53 bits, as many as a double holds exactly, and the factor 2^-53
        // brings them below 1.
        return static_cast<double>((state_ * 0x2545f4914f6cdd1dull) >> 11) * 0x1.0p-53;
    }
    double Signed() { return Uniform() * 2 - 1; }
    double Range(double a, double b) { return a + (b - a) * Uniform(); }
    // Truncation acts on the nonnegative part before a is added, so negative ranges stay even:
    // Draw(-2, 3) gives -2 to 2 with equal chance.
    int Draw(int a, int b) { return a + static_cast<int>(Uniform() * (b - a)); }  // a included, b excluded

  private:
    uint64_t state_;
};

// sin(2 pi cycles) from a table: the synthesis spends most of its time here.
double SineOfCycles(double cycles) {
    constexpr int kSize = 4096;
    // Built on the first call and shared afterwards. The one extra entry lets i + 1 be read when i
    // is 4095, without wrapping the index.
    static const std::vector<double> table = [] {
        std::vector<double> t(kSize + 1);
        for (int i = 0; i <= kSize; ++i) t[i] = std::sin(kTau * i / kSize);
        return t;
    }();
    // Whole cycles are dropped, so 2.25 cycles reads entry 1024, a quarter of the way round; the
    // fraction left after truncation blends two neighbouring entries.
    double at = (cycles - std::floor(cycles)) * kSize;
    int i = static_cast<int>(at);
    return table[i] + (table[i + 1] - table[i]) * (at - i);
}

// Equal temperament around note 69 at 440 Hz: twelve notes up doubles the frequency, so note 81 is
// 880 Hz.
double MidiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Where tones are drawn. A looping canvas wraps what runs past its end to its start.
struct Canvas {
    Canvas(double seconds, int rate, bool wrap)
        : samples(static_cast<size_t>(std::lround(seconds * rate)), 0.0f), rate(rate), wrap(wrap) {}

    // Sums into what is already there, so overlapping sounds mix. Values may pass 1 while drawing;
    // the level is set once everything is on the canvas.
    void Add(long index, double value) {
        const long size = static_cast<long>(samples.size());
        // The second modulo is for negative indices, as % keeps the sign in C++: with size 100,
        // index -3 becomes 97 and 105 becomes 5.
        if (wrap && (index < 0 || index >= size)) index = ((index % size) + size) % size;
        // Without wrap, samples outside the canvas are dropped, so a recipe may run past the
        // clip's length and is simply cut there.
        if (index >= 0 && index < size) samples[index] += static_cast<float>(value);
    }
    long At(double seconds) const { return std::lround(seconds * rate); }

    std::vector<float> samples;
    int rate;
    bool wrap;
};

// One sine component of a timbre, relative to the tone it belongs to.
struct Partial {
    // ratio multiplies the pitch and gain the loudness. decayScale multiplies the decay rate, so
    // larger dies sooner; attackScale multiplies the attack time, so larger comes in later.
    double ratio, gain, decayScale, attackScale;
};

enum class Timbre { Sine, Bell, Pluck, Brass, Chip, Marimba, Pad };

// Brass delays its upper partials more and more, so a note brightens as it starts. Pad has a
// second partial at 1.004, which beats slowly against the first: 1.76 times a second at 440 Hz.
const std::vector<Partial>& PartialsOf(Timbre timbre) {
    static const std::map<Timbre, std::vector<Partial>> table = {
        {Timbre::Sine, {{1, 1, 1, 1}}},
        {Timbre::Bell, {{1, 1, 1, 1}, {2.76, 0.5, 1.7, 1}, {5.40, 0.25, 2.5, 1}, {8.93, 0.12, 3.5, 1}}},
        {Timbre::Pluck,
         {{1, 1, 1, 1},
          {2, 0.5, 1.5, 1},
          {3, 0.33, 2, 1},
          {4, 0.25, 2.5, 1},
          {5, 0.2, 3, 1},
          {6, 0.14, 3.5, 1}}},
        {Timbre::Brass,
         {{1, 1, 1, 1},
          {2, 0.7, 1, 1.4},
          {3, 0.5, 1.1, 1.8},
          {4, 0.35, 1.2, 2.2},
          {5, 0.25, 1.3, 2.6},
          {6, 0.18, 1.4, 3},
          {7, 0.12, 1.5, 3.4},
          {8, 0.08, 1.6, 3.8}}},
        {Timbre::Chip, {{1, 1, 1, 1}, {3, 0.33, 1, 1}, {5, 0.2, 1, 1}, {7, 0.14, 1, 1}, {9, 0.11, 1, 1}}},
        {Timbre::Marimba, {{1, 1, 1, 1}, {3.93, 0.35, 3, 1}, {9.4, 0.12, 6, 1}}},
        {Timbre::Pad, {{1, 1, 1, 1}, {1.004, 0.8, 1, 1}, {2, 0.3, 1, 1}, {3, 0.12, 1, 1}}},
    };
    // at() throws for a timbre without an entry, so a new Timbre value needs a row in the table
    // above.
    return table.at(timbre);
}

// Recipes fill this with designated initializers, which must follow the order of declaration;
// moving a field breaks the ones that name it.
struct Tone {
    double start = 0;     // seconds
    double length = 0.2;  // seconds, including the release
    double hz = 440;
    // The glide covers equal musical intervals in equal times: from 220 to 880 Hz it passes 440 Hz
    // halfway.
    double toHz = 0;  // glide target over the length; 0 keeps the pitch
    double gain = 0.5;
    Timbre timbre = Timbre::Sine;
    double attack = 0.005;  // seconds
    double decay = 6;       // exponential decay per second; 0 holds
    double vibrato = 0;     // depth in semitones, at 5.5 Hz
};

// Works out the pitch for each sample once, then adds the timbre's partials one after another,
// each with its own phase and decay.
void Draw(Canvas& canvas, const Tone& tone) {
    const double rate = canvas.rate;
    const long first = canvas.At(tone.start);
    const long count = std::lround(tone.length * rate);
    // Also protects the division by count in the glide below.
    if (count <= 0) return;
    // A quarter of the length at most, so a 0.04 s tone releases over 0.01 s instead of spending
    // half its time fading.
    const double release = std::min(0.02, tone.length / 4);
    // The pitch curve, shared by all partials: cycles per sample of the fundamental.
    std::vector<double> step(static_cast<size_t>(count));
    // The factor per sample whose count-th power is toHz / hz, so the pitch reaches its target as
    // the tone ends.
    const double glide = tone.toHz > 0 ? std::pow(tone.toHz / tone.hz, 1.0 / count) : 1.0;
    double hz = tone.hz;
    for (long i = 0; i < count; ++i, hz *= glide) {
        // Vibrato bends a copy and leaves hz to the glide, so the two don't build on each other. A
        // depth of 0.6 semitones moves the pitch by at most about 3.5 percent.
        double bent =
            tone.vibrato > 0 ? hz * std::exp2(tone.vibrato * std::sin(kTau * 5.5 * i / rate) / 12.0) : hz;
        step[i] = bent / rate;
    }
    for (const Partial& partial : PartialsOf(tone.timbre)) {
        // Partials near or above half the sample rate would fold back as false low tones. At 44100
        // the limit is 19845 Hz: a bell at 2093 Hz keeps its 8.93 partial (18690 Hz), one at 2637
        // Hz loses it (23548 Hz). The higher end of a glide decides.
        if (partial.ratio * std::max(tone.hz, tone.toHz) > 0.45 * rate) continue;
        const double attack = tone.attack * partial.attackScale * rate;  // in samples
        // Multiplying by this once per sample gives the exponential fall without an exp in the
        // loop; a decay of 0 makes it 1 and the level holds.
        const double fall = std::exp(-tone.decay * partial.decayScale / rate);
        double phase = 0, decay = tone.gain * partial.gain;
        for (long i = 0; i < count; ++i, decay *= fall) {
            phase += step[i] * partial.ratio;
            // One subtraction is enough, because the limit on partials keeps the advance per
            // sample well below a full cycle.
            if (phase >= 1) phase -= 1;
            // Decay times a linear rise times a linear release. The test on attack avoids 0 / 0 at
            // the first sample, and the last sample still lies before the tone's end, so the
            // release factor stays positive.
            double envelope = decay * (attack > 0 ? std::min(1.0, i / attack) : 1.0) *
                              std::min(1.0, (tone.length - i / rate) / release);
            canvas.Add(first + i, envelope * SineOfCycles(phase));
        }
    }
}

// As with Tone, the field order matters to the designated initializers in the recipes.
struct NoiseBurst {
    double start = 0, length = 0.2;
    double gain = 0.5;
    double fromHz = 1000, toHz = 0;  // band centre, gliding to toHz when > 0
    double q = 1;                    // higher is narrower
    double attack = 0.005, decay = 10;
    double flutterHz = 0;  // random swells of the loudness, as of many voices
    uint64_t seed = 1;
};

// A state-variable band-pass over white noise.
void Draw(Canvas& canvas, const NoiseBurst& burst) {
    Noise noise(burst.seed);
    const double rate = canvas.rate;
    const long first = canvas.At(burst.start);
    const long count = std::lround(burst.length * rate);
    if (count <= 0) return;
    const double release = std::min(0.03, burst.length / 4);
    const double glide = burst.toHz > 0 ? std::pow(burst.toHz / burst.fromHz, 1.0 / count) : 1.0;
    const double fall = std::exp(-burst.decay / rate);
    // The floor of 0.1 ms keeps i / attack defined when the attack is 0.
    const double attack = std::max(burst.attack, 1e-4) * rate;  // in samples
    double hz = burst.fromHz, decay = burst.gain;
    // The filter's tuning coefficient. Capping the centre at a sixth of the rate holds f at 2
    // sin(pi / 6) = 1 or less, since this filter turns unstable as f grows. At 44100 the cap is
    // 7350 Hz, at 22050 it is 3675 Hz.
    double f = 2 * std::sin(std::numbers::pi * std::min(hz, rate / 6) / rate);
    double low = 0, band = 0;
    // Both values are drawn even when flutter is off, so switching flutter on doesn't shift where
    // the audio noise begins in the sequence.
    double flutterFrom = noise.Uniform(), flutterTo = noise.Uniform(), flutterAt = 0;
    for (long i = 0; i < count; ++i, decay *= fall) {
        // Without a glide f stays as set above, which saves a sine for each sample.
        if (glide != 1.0) {
            hz *= glide;
            f = 2 * std::sin(std::numbers::pi * std::min(hz, rate / 6) / rate);
        }
        // The order is part of the filter: high uses the old low and band, band takes in the new
        // high, and low takes in the new band. Dividing by q sets the damping, so a large q rings
        // longer in a narrower band.
        double high = noise.Signed() - low - band / burst.q;
        band += f * high;
        low += f * band;
        double flutter = 1;
        if (burst.flutterHz > 0) {
            flutterAt += burst.flutterHz / rate;
            if (flutterAt >= 1) {
                // Subtracting 1 instead of resetting to 0 keeps the leftover fraction, so the
                // swells hold their average rate.
                flutterAt -= 1;
                flutterFrom = flutterTo;
                flutterTo = noise.Uniform();
            }
            // Moves in a straight line between random targets, and the loudness stays between half
            // and full.
            flutter = 0.5 + 0.5 * (flutterFrom + (flutterTo - flutterFrom) * flutterAt);
        }
        double envelope =
            decay * std::min(1.0, i / attack) * std::min(1.0, (burst.length - i / rate) / release);
        canvas.Add(first + i, flutter * envelope * band);
    }
}

// Loudest sample to peak, with a short fade at both ends so no clip starts or stops with a click.
void Finish(std::vector<float>& samples, int rate, float peak) {
    float loudest = 0;
    for (float s : samples) loudest = std::max(loudest, std::abs(s));
    // A silent buffer is left alone, which avoids dividing by zero.
    if (loudest > 0)
        for (float& s : samples) s *= peak / loudest;
    // 5 ms, or 220 samples at 44100, but never more than half the clip, so the two fades can't
    // overlap. An empty clip gives 0 and the loop is skipped.
    const size_t fade = std::min(samples.size() / 2, static_cast<size_t>(rate / 200));
    for (size_t i = 0; i < fade; ++i) {
        // Starts at 0, so the first and last samples become exactly silent. The fade comes after
        // scaling, so a peak inside it ends up lower than asked.
        float g = static_cast<float>(i) / static_cast<float>(fade);
        samples[i] *= g;
        samples[samples.size() - 1 - i] *= g;
    }
}

// ---- The effects ----

using Recipe = std::function<void(Canvas&)>;

// shape is a copy whose start and pitch are overwritten for each note; its other fields apply to
// all. Notes overlap when shape.length is longer than step.
void Arpeggio(Canvas& c, double start, double step, std::initializer_list<double> notes, Tone shape) {
    for (double note : notes) {
        shape.start = start;
        shape.hz = MidiHz(note);
        Draw(c, shape);
        start += step;
    }
}

void Click(Canvas& c) {
    Draw(c, Tone{.length = 0.06, .hz = 1900, .gain = 0.6, .attack = 0.001, .decay = 60});
    Draw(c, Tone{.length = 0.03, .hz = 3800, .gain = 0.2, .attack = 0.001, .decay = 120});
    Draw(c, NoiseBurst{.length = 0.015, .gain = 0.3, .fromHz = 4000, .q = 2, .attack = 0.0005, .decay = 200});
}

void Closed(Canvas& c) {
    Draw(c, Tone{.length = 0.13, .hz = 820, .toHz = 480, .gain = 0.6, .attack = 0.002, .decay = 25});
    Draw(c, Tone{.length = 0.1, .hz = 1640, .toHz = 960, .gain = 0.2, .attack = 0.002, .decay = 40});
}

// A C major run on bells with a plucked one an octave below. The bells start at 0, 0.07, 0.14 and
// 0.21 s and ring for 0.6 s, so they pile up into a chord.
void ButtonBingo(Canvas& c) {
    Arpeggio(c, 0, 0.07, {84, 88, 91, 96},
             Tone{.length = 0.6, .gain = 0.4, .timbre = Timbre::Bell, .decay = 5});
    Arpeggio(c, 0, 0.07, {72, 76, 79},
             Tone{.length = 0.3, .gain = 0.25, .timbre = Timbre::Pluck, .decay = 9});
}

// Two rattles and a low thump make the mechanism; 0.05 s in, two bells a major third apart ring
// over it.
void Cash(Canvas& c) {
    Draw(c,
         NoiseBurst{
             .length = 0.06, .gain = 0.6, .fromHz = 2500, .q = 1.5, .attack = 0.001, .decay = 60, .seed = 3});
    Draw(c, NoiseBurst{.start = 0.03,
                       .length = 0.05,
                       .gain = 0.4,
                       .fromHz = 5000,
                       .q = 3,
                       .attack = 0.001,
                       .decay = 80,
                       .seed = 4});
    Draw(c, Tone{.length = 0.08, .hz = 180, .gain = 0.4, .attack = 0.001, .decay = 40});
    Draw(c, Tone{.start = 0.05,
                 .length = 0.85,
                 .hz = 2093,
                 .gain = 0.5,
                 .timbre = Timbre::Bell,
                 .attack = 0.001,
                 .decay = 4});
    Draw(c, Tone{.start = 0.05,
                 .length = 0.85,
                 .hz = 2637,
                 .gain = 0.3,
                 .timbre = Timbre::Bell,
                 .attack = 0.001,
                 .decay = 4.5});
}

// The second tone, at 1.47 times the pitch, is no whole multiple of the first, which makes the
// sound metallic instead of musical.
void CoinClink(Canvas& c, double start, double hz, double gain) {
    Draw(c, Tone{.start = start, .length = 0.15, .hz = hz, .gain = gain, .attack = 0.0005, .decay = 30});
    Draw(c, Tone{.start = start,
                 .length = 0.12,
                 .hz = hz * 1.47,
                 .gain = gain * 0.5,
                 .attack = 0.0005,
                 .decay = 40});
}

void CoinsFall(Canvas& c) {
    Noise noise(11);
    constexpr int kClinks = 22;
    for (int i = 0; i < kClinks; ++i) {
        // The power crowds the clinks together at the start and spreads them later: before the
        // random shift the first gap is about 0.013 s and the last about 0.06 s. The gain sinks
        // from 0.5 to about 0.21 alongside.
        double at = 1.0 * std::pow(static_cast<double>(i) / kClinks, 1.4) + noise.Range(0, 0.03);
        CoinClink(c, at, noise.Range(2400, 4200), 0.5 - 0.3 * i / kClinks);
    }
}

void ClickCoin(Canvas& c) {
    Draw(c, Tone{.length = 0.25, .hz = 2960, .gain = 0.5, .attack = 0.0005, .decay = 18});
    Draw(c, Tone{.length = 0.2, .hz = 4350, .gain = 0.25, .attack = 0.0005, .decay = 25});
    Draw(c, Tone{.length = 0.12, .hz = 6100, .gain = 0.12, .attack = 0.0005, .decay = 40});
    Draw(c,
         NoiseBurst{
             .length = 0.01, .gain = 0.2, .fromHz = 6000, .q = 2, .attack = 0.0005, .decay = 300, .seed = 5});
}

void CollectGem(Canvas& c) {
    Arpeggio(c, 0, 0.05, {88, 91, 93, 95, 98, 100},
             Tone{.length = 0.3, .gain = 0.3, .timbre = Timbre::Bell, .decay = 10});
    // A faint shimmer an octave above the run's last note (100, or 2637 Hz), fading in while that
    // note starts.
    Draw(c, Tone{.start = 0.2,
                 .length = 0.4,
                 .hz = 5274,
                 .gain = 0.08,
                 .attack = 0.05,
                 .decay = 6,
                 .vibrato = 0.8});
}

void Win(Canvas& c) {
    Tone brass{.gain = 0.35, .timbre = Timbre::Brass, .attack = 0.02, .decay = 0.8};
    // Each row is MIDI note, start and length in seconds.
    const std::array<std::array<double, 3>, 6> line = {{{67, 0, 0.15},
                                                        {72, 0.15, 0.15},
                                                        {76, 0.3, 0.15},
                                                        {79, 0.45, 0.35},
                                                        {76, 0.8, 0.15},
                                                        {79, 0.95, 1.2}}};
    for (const auto& [note, at, length] : line) {
        brass.start = at;
        brass.length = length;
        brass.hz = MidiHz(note);
        // Only the closing note, 1.2 s long, is over the limit and gets vibrato.
        brass.vibrato = length > 1 ? 0.2 : 0;
        Draw(c, brass);
    }
    // A C major chord under the closing note, with the same start and length so that they end
    // together.
    for (double note : {60.0, 64.0, 67.0})
        Draw(c, Tone{.start = 0.95,
                     .length = 1.2,
                     .hz = MidiHz(note),
                     .gain = 0.15,
                     .timbre = Timbre::Brass,
                     .attack = 0.05,
                     .decay = 0.8});
}

void CrowdWin(Canvas& c) {
    // Counts up through the three roars and then the claps, so no two bursts carry the same noise,
    // which would add up as one louder sound.
    uint64_t seed = 21;
    for (double hz : {900.0, 1800.0, 3000.0})
        Draw(c, NoiseBurst{.length = 3.0,
                           .gain = 0.4,
                           .fromHz = hz,
                           .q = 1.2,
                           .attack = 0.4,
                           .decay = 0.7,
                           .flutterHz = 9,
                           .seed = seed++});
    Noise noise(22);
    for (int i = 0; i < 8; ++i) {
        // hz is drawn ahead because the glide needs it twice. The other draws sit in a braced
        // initializer, which is evaluated left to right, so their order is fixed too.
        double start = noise.Range(0, 0.6), hz = noise.Range(250, 500);
        Draw(c, Tone{.start = start,
                     .length = noise.Range(1.2, 2.2),
                     .hz = hz,
                     .toHz = hz * 1.3,
                     .gain = 0.05,
                     .timbre = Timbre::Pad,
                     .attack = 0.2,
                     .decay = 0.8,
                     .vibrato = 0.4});
    }
    // The gap grows with the time reached, from about 0.04 to 0.065 s at the start to more than
    // 0.11 s near the end, so the clapping thins out.
    for (double at = 0.3; at < 2.8; at += noise.Range(0.03, 0.05) * (1 + at)) {
        Draw(c, NoiseBurst{.start = at,
                           .length = 0.04,
                           .gain = 0.35,
                           .fromHz = noise.Range(2000, 3500),
                           .q = 0.8,
                           .attack = 0.0005,
                           .decay = 80,
                           .seed = seed++});
    }
}

// Four notes falling by semitones; only the last, at 0.9 s, is long enough for vibrato.
void Lost(Canvas& c) {
    const std::array<std::array<double, 3>, 4> line = {
        {{55, 0, 0.45}, {54, 0.5, 0.45}, {53, 1.0, 0.45}, {52, 1.5, 0.9}}};
    for (const auto& [note, at, length] : line)
        Draw(c, Tone{.start = at,
                     .length = length,
                     .hz = MidiHz(note),
                     .gain = 0.4,
                     .timbre = Timbre::Brass,
                     .attack = 0.06,
                     .decay = 1.5,
                     .vibrato = length > 0.5 ? 0.35 : 0});
}

// Ten voices start within 0.15 s of each other and slide down to 0.8 of their pitch, over a murmur
// whose band sinks too.
void CrowdLost(Canvas& c) {
    Noise noise(31);
    for (int i = 0; i < 10; ++i) {
        double hz = noise.Range(220, 330);
        Draw(c, Tone{.start = noise.Range(0, 0.15),
                     .length = 1.7,
                     .hz = hz,
                     .toHz = hz * 0.8,
                     .gain = 0.06,
                     .timbre = Timbre::Pad,
                     .attack = 0.15,
                     .decay = 1.2,
                     .vibrato = 0.3});
    }
    Draw(c, NoiseBurst{.length = 2.0,
                       .gain = 0.3,
                       .fromHz = 700,
                       .toHz = 400,
                       .q = 2,
                       .attack = 0.2,
                       .decay = 1.5,
                       .flutterHz = 6,
                       .seed = 32});
}

void Timer(Canvas& c) {
    Draw(c, Tone{.length = 0.12,
                 .hz = 1250,
                 .gain = 0.6,
                 .timbre = Timbre::Marimba,
                 .attack = 0.0005,
                 .decay = 40});
    Draw(
        c,
        NoiseBurst{
            .length = 0.01, .gain = 0.3, .fromHz = 5000, .q = 2, .attack = 0.0005, .decay = 300, .seed = 41});
}

// Both tones climb two octaves in step, the second an octave above the first.
void Booster(Canvas& c) {
    Draw(c, Tone{.length = 0.75,
                 .hz = 220,
                 .toHz = 880,
                 .gain = 0.35,
                 .timbre = Timbre::Chip,
                 .attack = 0.01,
                 .decay = 1.5,
                 .vibrato = 0.6});
    Draw(c, Tone{.length = 0.75, .hz = 440, .toHz = 1760, .gain = 0.2, .attack = 0.01, .decay = 1.5});
}

void Spin(Canvas& c) {
    Draw(c, NoiseBurst{.length = 0.75,
                       .gain = 0.5,
                       .fromHz = 400,
                       .toHz = 3000,
                       .q = 1.5,
                       .attack = 0.3,
                       .decay = 0.5,
                       .seed = 51});
    // Starts 0.05 s before the rising whoosh ends, so there is no gap at the turn.
    Draw(c, NoiseBurst{.start = 0.7,
                       .length = 0.8,
                       .gain = 0.5,
                       .fromHz = 3000,
                       .toHz = 600,
                       .q = 1.5,
                       .attack = 0.05,
                       .decay = 2,
                       .seed = 52});
    double gap = 0.05;
    // at takes the current gap before the gap grows by 8 percent, giving ticks at 0, 0.05, 0.104,
    // 0.162 s and so on: sixteen in all, slowing like a wheel.
    for (double at = 0; at < 1.4; at += gap, gap *= 1.08)
        Draw(c, Tone{.start = at,
                     .length = 0.04,
                     .hz = 2200,
                     .gain = 0.25,
                     .timbre = Timbre::Marimba,
                     .attack = 0.0005,
                     .decay = 80});
}

void RouletteAppear(Canvas& c) {
    Draw(c, NoiseBurst{.length = 0.4,
                       .gain = 0.5,
                       .fromHz = 500,
                       .toHz = 2500,
                       .q = 1.5,
                       .attack = 0.2,
                       .decay = 2,
                       .seed = 61});
    // Rings just before the whoosh ends at 0.4 s, so the two join.
    Draw(c, Tone{.start = 0.35, .length = 0.25, .hz = 1568, .gain = 0.4, .timbre = Timbre::Bell, .decay = 6});
}

void RouletteDisappear(Canvas& c) {
    Draw(c, NoiseBurst{.length = 0.5,
                       .gain = 0.5,
                       .fromHz = 2500,
                       .toHz = 400,
                       .q = 1.5,
                       .attack = 0.02,
                       .decay = 3,
                       .seed = 71});
    Draw(c, Tone{.length = 0.45, .hz = 900, .toHz = 300, .gain = 0.2, .decay = 3});
}

void RoulettePrize(Canvas& c) {
    Arpeggio(c, 0, 0.08, {72, 76, 79, 84, 88},
             Tone{.length = 0.25, .gain = 0.3, .timbre = Timbre::Pluck, .decay = 8});
    for (double note : {84.0, 88.0, 91.0})
        Draw(c, Tone{.start = 0.45,
                     .length = 0.75,
                     .hz = MidiHz(note),
                     .gain = 0.25,
                     .timbre = Timbre::Bell,
                     .decay = 3});
}

// A C major scale with a note every 0.06 s, the last at 0.42 s, then a held C major chord from
// 0.55 s.
void Levelup(Canvas& c) {
    Arpeggio(c, 0, 0.06, {72, 74, 76, 77, 79, 81, 83, 84},
             Tone{.length = 0.12, .gain = 0.25, .timbre = Timbre::Chip, .decay = 8});
    for (double note : {84.0, 88.0, 91.0})
        Draw(c, Tone{.start = 0.55,
                     .length = 0.85,
                     .hz = MidiHz(note),
                     .gain = 0.18,
                     .timbre = Timbre::Chip,
                     .attack = 0.01,
                     .decay = 2.5,
                     .vibrato = 0.15});
}

Recipe Chime(std::initializer_list<double> notes, double length) {
    // The recipe runs after this function has returned, when the array behind the initializer_list
    // may be gone, so the notes are copied into a vector that the lambda owns.
    std::vector<double> list(notes);
    return [list, length](Canvas& c) {
        double at = 0;
        for (double note : list) {
            Draw(c, Tone{.start = at,
                         .length = length - at,
                         .hz = MidiHz(note),
                         .gain = 0.4,
                         .timbre = Timbre::Bell,
                         .attack = 0.002,
                         .decay = 5});
            Draw(c, Tone{.start = at,
                         .length = (length - at) / 2,
                         .hz = MidiHz(note + 24),
                         .gain = 0.06,
                         .attack = 0.03,
                         .decay = 8,
                         .vibrato = 0.5});
            at += 0.08;
        }
    };
}

// A struck note with a quieter sine that starts an octave above it and slides up five more
// semitones.
Recipe Blip(double note, double length) {
    return [note, length](Canvas& c) {
        Draw(c, Tone{.length = length,
                     .hz = MidiHz(note),
                     .gain = 0.45,
                     .timbre = Timbre::Marimba,
                     .attack = 0.001,
                     .decay = 9});
        Draw(c, Tone{.length = length * 0.6,
                     .hz = MidiHz(note + 12),
                     .toHz = MidiHz(note + 17),
                     .gain = 0.15,
                     .attack = 0.001,
                     .decay = 12});
    };
}

// Two mallet notes step down a fourth over a low plucked note, in contrast to the rising run of
// YourBingo.
void EnemyBingo(Canvas& c) {
    Draw(c, Tone{.length = 0.3,
                 .hz = MidiHz(79),
                 .gain = 0.4,
                 .timbre = Timbre::Marimba,
                 .attack = 0.001,
                 .decay = 6});
    Draw(c, Tone{.start = 0.18,
                 .length = 0.6,
                 .hz = MidiHz(74),
                 .gain = 0.4,
                 .timbre = Timbre::Marimba,
                 .attack = 0.001,
                 .decay = 5});
    Draw(c, Tone{.length = 0.7,
                 .hz = MidiHz(43),
                 .gain = 0.2,
                 .timbre = Timbre::Pluck,
                 .attack = 0.005,
                 .decay = 4});
}

void YourBingo(Canvas& c) {
    Arpeggio(c, 0, 0.08, {72, 76, 79, 84},
             Tone{.length = 0.4, .gain = 0.3, .timbre = Timbre::Bell, .decay = 5});
    for (double note : {72.0, 79.0, 84.0, 88.0})
        Draw(c, Tone{.start = 0.35,
                     .length = 1.2,
                     .hz = MidiHz(note),
                     .gain = 0.14,
                     .timbre = Timbre::Chip,
                     .attack = 0.01,
                     .decay = 1.8,
                     .vibrato = 0.1});
    // A thin hiss over the chord. At 44100 Draw holds its band at 7350 Hz, below the 8000 Hz given
    // here.
    Draw(c, NoiseBurst{.start = 0.3,
                       .length = 1.2,
                       .gain = 0.1,
                       .fromHz = 8000,
                       .q = 3,
                       .attack = 0.1,
                       .decay = 2,
                       .seed = 81});
}

// Keys are matched exactly, including case and the uneven underscores. The views point at string
// literals, which live as long as the program.
const std::map<std::string_view, Recipe>& Recipes() {
    static const std::map<std::string_view, Recipe> recipes = {
        {"sound_button_click", Click},
        {"sound_button_closed", Closed},
        {"sound_button_bingo", ButtonBingo},
        {"sound_cash", Cash},
        {"sound_CoinsFall", CoinsFall},
        {"sound_clickCoin", ClickCoin},
        {"soundCollectGem", CollectGem},
        {"soundWin", Win},
        {"soundCrowdWin", CrowdWin},
        {"soundLost", Lost},
        {"soundCrowdLost", CrowdLost},
        {"soundTimer", Timer},
        {"sound_booster", Booster},
        {"sound_spin", Spin},
        {"sound_RouletteAppear", RouletteAppear},
        {"sound_RouletteDisappear", RouletteDisappear},
        {"sound_RoulettePrize", RoulettePrize},
        {"sound_buttonLevelup", Levelup},
        {"star1", Chime({88}, 0.7)},
        {"star2", Chime({91, 95}, 0.8)},
        {"star3", Chime({96, 100, 103}, 1.0)},
        {"progress1", Blip(81, 0.4)},
        {"progress2", Blip(85, 0.45)},
        {"progress3", Blip(88, 0.5)},
        {"sound_EnemyBingo", EnemyBingo},
        {"sound_YourBingo", YourBingo},
    };
    return recipes;
}

// ---- The music ----

uint64_t NameSeed(std::string_view name) {
    uint64_t hash = 0xcbf29ce484222325ull;  // FNV-1a
    // Read as unsigned char so that bytes above 127 aren't sign-extended into the upper bits,
    // which would make the seed depend on the platform's char.
    for (unsigned char ch : name) hash = (hash ^ ch) * 0x100000001b3ull;
    return hash;
}

struct Song {
    int root;  // MIDI note of the key
    bool minor;
    double beat;                // seconds
    std::array<int, 4> chords;  // scale degree of each bar's chord
    Timbre lead;
    double density;  // chance that an eighth of the melody sounds
};

// The draws form one fixed sequence, so adding, dropping or reordering one changes what the
// existing track names sound like.
Song ComposeSong(Noise& noise) {
    static const std::vector<std::array<int, 4>> major = {
        {0, 4, 5, 3}, {0, 5, 3, 4}, {5, 3, 0, 4}, {0, 3, 4, 3}, {1, 4, 0, 5}};
    static const std::vector<std::array<int, 4>> minor = {{0, 5, 2, 6}, {0, 3, 4, 0}, {0, 6, 5, 4}};
    static const std::array<Timbre, 4> leads = {Timbre::Bell, Timbre::Marimba, Timbre::Pluck, Timbre::Chip};
    Song song;
    // Gives 57 to 64, as the upper bound is excluded.
    song.root = 57 + noise.Draw(0, 8);
    // One value in four, so about a quarter of the songs are minor.
    song.minor = noise.Draw(0, 4) == 0;
    // 84 to 112 beats a minute, so a beat lasts about 0.54 to 0.71 s and the loop of 16 beats
    // about 8.6 to 11.4 s.
    song.beat = 60.0 / noise.Range(84, 112);
    const auto& progressions = song.minor ? minor : major;
    song.chords = progressions[noise.Draw(0, static_cast<int>(progressions.size()))];
    song.lead = leads[noise.Draw(0, static_cast<int>(leads.size()))];
    song.density = noise.Range(0.55, 0.8);
    return song;
}

// The MIDI note of scale degree (any integer; 7 is the octave) in the song's key.
double Degree(const Song& song, int degree) {
    static const std::array<int, 7> majorSteps = {0, 2, 4, 5, 7, 9, 11};
    static const std::array<int, 7> minorSteps = {0, 2, 3, 5, 7, 8, 10};
    const auto& steps = song.minor ? minorSteps : majorSteps;
    // Division that rounds down, where plain / would round toward zero. Degree -1 gives octave -1
    // and step 6, the note just below the root; -7 gives octave -1 and step 0; 9 gives octave 1
    // and step 2.
    int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    return song.root + 12 * octave + steps[degree - 7 * octave];
}

void DrawChords(Canvas& c, const Song& song) {
    const double bar = 4 * song.beat;
    for (int b = 0; b < 4; ++b) {
        int chord = song.chords[b];
        for (int voice = 0; voice < 3; ++voice)
            Draw(c, Tone{.start = b * bar,
                         .length = bar + 0.3,
                         .hz = MidiHz(Degree(song, chord + 2 * voice)),
                         .gain = 0.07,
                         .timbre = Timbre::Pad,
                         .attack = 0.4,
                         .decay = 0.25});
        // The first and third beat get a bass note an octave under the chord's root and a short
        // drop from 110 to 50 Hz that acts as the drum.
        for (int beat : {0, 2}) {
            Draw(c, Tone{.start = b * bar + beat * song.beat,
                         .length = 0.9 * song.beat,
                         .hz = MidiHz(Degree(song, chord) - 12),
                         .gain = 0.25,
                         .timbre = Timbre::Pluck,
                         .decay = 3});
            Draw(c, Tone{.start = b * bar + beat * song.beat,
                         .length = 0.15,
                         .hz = 110,
                         .toHz = 50,
                         .gain = 0.3,
                         .attack = 0.002,
                         .decay = 20});
        }
    }
}

void DrawHats(Canvas& c, const Song& song) {
    // The odd eighths fall between the beats. The 32 eighths are the four bars of the loop, so
    // this makes 16 hats.
    for (int eighth = 1; eighth < 32; eighth += 2)
        Draw(c, NoiseBurst{.start = eighth * song.beat / 2,
                           .length = 0.05,
                           .gain = 0.05,
                           .fromHz = 7000,
                           .q = 1.5,
                           .attack = 0.0005,
                           .decay = 60,
                           .seed = static_cast<uint64_t>(eighth) + 100});
}

// A two-bar motif over the chords, played twice with its last bar varied the second time.
void DrawMelody(Canvas& c, const Song& song, Noise& noise) {
    const double eighth = song.beat / 2;
    // Melody degrees count from the root, so adding 7 puts the tune an octave above the chords.
    int degree = 7 + song.chords[0];
    std::array<std::optional<int>, 16> motif;
    for (int i = 0; i < 16; ++i) {
        // The draw comes first so that one is used up on each eighth, whether or not the beat is
        // strong. Every fourth eighth sounds regardless; the others sound with the song's density
        // as their chance.
        if (noise.Uniform() > song.density && i % 4 != 0) continue;
        // Eight eighths make a bar, so the motif is written over the first two chords.
        int chord = song.chords[i / 8];
        // A step of at most two degrees from the last note that sounded.
        degree += noise.Draw(-2, 3);
        if (i % 4 == 0) degree = 7 + chord + 2 * noise.Draw(0, 3);  // strong beats land on the chord
        // Keeps the tune within a range of ten degrees: chord 5 with the highest draw gives 16 and
        // is brought down to 14.
        degree = std::clamp(degree, 5, 14);
        motif[i] = degree;
    }
    for (int i = 0; i < 32; ++i) {
        std::optional<int> note = motif[i % 16];
        // The last bar reuses notes written over the second chord, so they are moved by the
        // distance to the fourth: for chords 0, 4, 5, 3 that is one degree down. note is a copy,
        // so the motif is unchanged.
        if (i >= 24 && note) *note += song.chords[3] - song.chords[1];
        if (!note) continue;
        Draw(c, Tone{.start = i * eighth,
                     .length = 2.5 * eighth,
                     .hz = MidiHz(Degree(song, *note)),
                     .gain = 0.12,
                     .timbre = song.lead,
                     .attack = 0.004,
                     .decay = 5});
    }
}

// A gentle low-pass for warmth, run twice around the loop so its start carries no seam.
void Warm(std::vector<float>& samples, int rate) {
    // The share of the way the filter moves toward each new sample, for a cutoff of 6000 Hz: about
    // 0.82 at a rate of 22050.
    const double a = 1 - std::exp(-kTau * 6000.0 / rate);
    double state = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (float& s : samples) {
            state += a * (s - state);
            // The first pass only brings state to where the end of the loop leaves it. The second
            // writes, so the first sample is filtered as if the loop had already been playing, and
            // the sound is still filtered just once.
            if (pass == 1) s = static_cast<float>(state);
        }
}

}  // namespace

std::vector<float> SynthesizeEffect(std::string_view clip, int rate) {
    auto seconds = EffectClipSeconds(clip);
    auto recipe = Recipes().find(clip);
    // A clip needs both a listed length and a recipe; lacking either gives an empty result.
    if (!seconds || recipe == Recipes().end()) return {};
    Canvas canvas(*seconds, rate, false);
    recipe->second(canvas);
    Finish(canvas.samples, rate, 0.8f);
    // A member of a local isn't moved on return by itself, so without the move the whole buffer
    // would be copied.
    return std::move(canvas.samples);
}

std::vector<float> SynthesizeMusic(std::string_view name, int rate) {
    // The same generator serves ComposeSong and then DrawMelody, so the melody depends on how many
    // draws the song took.
    Noise noise(NameSeed(name));
    Song song = ComposeSong(noise);
    Canvas canvas(16 * song.beat, rate, true);
    DrawChords(canvas, song);
    DrawHats(canvas, song);
    DrawMelody(canvas, song, noise);
    Warm(canvas.samples, rate);
    // Scales after the filter, which changes the level. Finish isn't used here, because its fades
    // at both ends would make a dip each time the loop comes round.
    float loudest = 0;
    for (float s : canvas.samples) loudest = std::max(loudest, std::abs(s));
    if (loudest > 0)
        for (float& s : canvas.samples) s *= 0.7f / loudest;
    return std::move(canvas.samples);
}

}  // namespace dab

/*
 * Synthesises the sample game's engine, weapon, cockpit, menu, music and speech sounds from sines,
 * seeded noise and small filters, and writes them as 16-bit WAV files. A maker fills a float
 * signal, which is scaled to a peak and turned into PCM; all but the music do this through
 * effect(). makers() holds one function per file and sampleSoundFileNames() the names in the same
 * order, because makeSampleSound finds a maker by the position of its name. A change to one list
 * therefore needs the same change in the other. Noise is seeded from fixed strings, so a sound
 * draws the same sequence on each run.
 */
#include "tools/soundgen/sample_sounds.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "platform/ad8/wav_writer.h"

namespace soundgen {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// effect() stamps this rate on its result, so a maker that ends in effect() must also count its
// samples at this rate, or the sound plays at the wrong speed and pitch.
constexpr uint32_t kEffectRate = 22050;
constexpr uint32_t kMusicRate = 44100;

using Signal = std::vector<float>;

// A small deterministic noise source in [-1, 1).
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    float next() {
        // The state wraps modulo 2^32. With an odd increment and a multiplier that is 1 modulo 4,
        // it passes through all 2^32 values before it repeats.
        state_ = state_ * 1664525u + 1013904223u;
        // Bits 8 to 23 are used because the lowest bits of such a generator repeat after few
        // steps. 0 gives -1, 32768 gives 0 and 65535 gives just under 1.
        return static_cast<float>((state_ >> 8) & 0xFFFF) / 32768.0f - 1.0f;
    }

private:
    uint32_t state_;
};

// FNV-1a hash of the text. Different names give different noise, and renaming a sound changes its
// noise too. The cast to uint8_t keeps the result the same whether char is signed or not.
uint32_t seedOf(const std::string& name) {
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

// One-pole low-pass: a is the share of the input taken each sample (0..1).
class LowPass {
public:
    explicit LowPass(float a) : a_(a) {}
    float run(float x) {
        // The output moves towards the input by the share a_: with 0.5 and a steady input of 1 it
        // goes 0.5, 0.75, 0.875. It keeps its state between calls, so it must run once per sample,
        // in order.
        y_ += a_ * (x - y_);
        return y_;
    }
    // Changes only the share and keeps y_, so the cutoff can move on every sample, as explosion()
    // does, without a jump in the output.
    void setA(float a) { a_ = a; }

private:
    float a_;
    float y_ = 0;
};

// Two-pole band-pass resonator at a centre frequency with a bandwidth (Hz).
class Resonator {
public:
    void set(double hz, double bandwidth, uint32_t rate) {
        // r is the pole radius. A positive bandwidth keeps it below 1, so the ringing dies away:
        // 90 Hz at 22050 gives about 0.987. A narrower band brings it closer to 1 and rings
        // longer.
        const double r = std::exp(-M_PI * bandwidth / rate);
        b1_ = 2 * r * std::cos(kTwoPi * hz / rate);
        b2_ = -r * r;
        // The factor 1 - r offsets the stronger build-up of a narrow resonance. set() leaves y1_
        // and y2_ alone, so a sound retuned halfway rings on instead of starting from silence.
        gain_ = 1 - r;
    }
    float run(float x) {
        const double y = gain_ * x + b1_ * y1_ + b2_ * y2_;
        y2_ = y1_;
        y1_ = y;
        return static_cast<float>(y);
    }

private:
    double b1_ = 0, b2_ = 0, gain_ = 0, y1_ = 0, y2_ = 0;
};

// Rounds to the nearest sample, so a product that lands just under a whole number does not lose
// one: 0.1 s at 22050 is 2205.
size_t samplesOf(double seconds, uint32_t rate) { return static_cast<size_t>(std::lround(seconds * rate)); }

// Scales to a peak of `peak` (of full scale).
void normalize(Signal& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    // A silent signal has no peak to scale by; it stays as it is instead of being divided by zero.
    if (m > 0)
        for (float& v : s) v *= peak / m;
}

// A signal of length + fade samples made into a seamless loop of length samples: the fade's worth
// after the loop point is blended into its start.
Signal loopOf(const Signal& s, size_t length, size_t fade) {
    // s must hold at least length + fade samples, and fade must not exceed length, or the blend
    // below leaves the buffers.
    Signal out(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(length));
    for (size_t i = 0; i < fade; ++i) {
        // At i = 0 the weight is 0, so out[0] is s[length], the very sample that follows
        // out[length - 1] in the source: the wrap is as smooth as the signal itself. By i = fade
        // the weight would be 1, so the plain signal takes over without a step.
        const float w = static_cast<float>(i) / fade;
        out[i] = s[i] * w + s[length + i] * (1 - w);
    }
    return out;
}

// Clamps before scaling, as a value beyond full scale would not fit into int16_t. The range is
// symmetric: -1 becomes -32767, and a peak of 0.8 becomes 26214.
std::vector<int16_t> toPcm(const Signal& s) {
    std::vector<int16_t> out(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(s[i], -1.0f, 1.0f) * 32767.0f));
    return out;
}

// Takes the signal by value and scales that copy. Makers can therefore mix at whatever level suits
// them, as only the balance between their parts survives; peak sets the final loudness. Channels
// are not set here, so the signal has to be mono.
SampleSound effect(const std::string& file, bool loop, Signal s, float peak = 0.8f) {
    normalize(s, peak);
    SampleSound out;
    out.file = file;
    out.rate = kEffectRate;
    out.loop = loop;
    out.samples = toPcm(s);
    return out;
}

// --- Engines (loops) ---

SampleSound jet() {
    const uint32_t r = kEffectRate;
    // The extra quarter second is what loopOf blends into the start. The tones of 1850, 3700 and 3
    // Hz make whole numbers of cycles in two seconds, so they are in phase with themselves across
    // the blend and only the noise is really mixed.
    const size_t length = samplesOf(2.0, r), fade = samplesOf(0.25, r);
    Noise noise(seedOf("jet"));
    LowPass roar(0.08f), rumble(0.012f);
    Signal s(length + fade);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / r;
        const float n = noise.next();
        const float whine =
            static_cast<float>((0.12 * std::sin(kTwoPi * 1850 * t) + 0.05 * std::sin(kTwoPi * 3700 * t)) *
                               (1 + 0.15 * std::sin(kTwoPi * 3 * t)));
        // Both filters get the same noise sample. The rumble's small share leaves little of it,
        // hence the extra gain of 4.
        s[i] = 0.6f * roar.run(n) + 0.9f * rumble.run(n) * 4 + whine;
    }
    return effect("Sounds/Jet.wav", true, loopOf(s, length, fade));
}

// A pulse train of `hz` whose pulses fall off as (1 - phase)^sharpness, with noise.
SampleSound pulsedEngine(const std::string& file, double hz, double sharpness, float noiseShare,
                         float noiseA) {
    const uint32_t r = kEffectRate;
    // At 45 or 30 pulses a second, the one-second loop holds a whole number of pulses, so the main
    // beat keeps its step over the loop point.
    const size_t length = samplesOf(1.0, r), fade = samplesOf(0.1, r);
    Noise noise(seedOf(file));
    LowPass hiss(noiseA), body(0.2f);
    Signal s(length + fade);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / r;
        const double phase = std::fmod(t * hz, 1.0);
        // Runs at half the pulse rate, so its rise meets every second pulse. Added at half weight
        // below, it makes strong and weak beats alternate, like cylinders that do not fire alike.
        const double half = std::fmod(t * hz / 2, 1.0);
        // Each pulse rises over a twentieth of its period and falls off.
        auto shape = [sharpness](double p) { return std::min(1.0, p / 0.05) * std::pow(1 - p, sharpness); };
        const double pulse = shape(phase) + 0.5 * shape(half);
        const float n = hiss.run(noise.next());
        // The offset of -0.5 lowers the pulses, which are not negative, towards the zero line, and
        // the body filter rounds their steep rise. The noise is scaled by 0.5 + pulse, so it
        // swells with each beat but does not vanish between beats.
        s[i] = body.run(static_cast<float>(pulse - 0.5)) + noiseShare * n * static_cast<float>(0.5 + pulse);
    }
    return effect(file, true, loopOf(s, length, fade));
}

SampleSound propeller() { return pulsedEngine("Sounds/Propeller.wav", 45, 3, 0.6f, 0.3f); }
SampleSound diesel() { return pulsedEngine("Sounds/Diesel.wav", 30, 8, 1.5f, 0.05f); }

// --- Weapons and explosions ---

// count shots at `rate` per second, each a crack of noise over a thump of thumpHz.
SampleSound burst(const std::string& file, int count, double perSecond, double seconds, double crack,
                  double thumpHz, double thumpDecay) {
    const uint32_t r = kEffectRate;
    Noise noise(seedOf(file));
    LowPass colour(0.5f);
    Signal s(samplesOf(seconds, r));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / r;
        // The whole part numbers the shot and the rest is the time since it began. For the gun at
        // 18 a second, t = 0.1 gives 1.8, so shot 1, begun 0.044 s ago. A new shot cuts off what
        // is left of the one before.
        const int shot = static_cast<int>(t * perSecond);
        const double since = t - shot / perSecond;
        float v = 0;
        if (shot < count) {
            // Starts at 2.5 times thumpHz and sinks towards it with a time constant of 20 ms; for
            // the gun's 120 that is from 300 down to 120.
            const double sweep = thumpHz * (1 + 1.5 * std::exp(-since / 0.02));
            v = static_cast<float>(std::exp(-since / crack) * colour.run(noise.next()) * 2 +
                                   std::exp(-since / thumpDecay) * std::sin(kTwoPi * sweep * since));
        } else {
            colour.run(0);
        }
        s[i] = v;
    }
    return effect(file, false, s);
}

// A blast: noise dulling as it dies away over decay seconds, a rumble and a low tone under it.
SampleSound explosion(const char* file, const char* seed, double seconds, double decay, float gain) {
    const uint32_t r = kEffectRate;
    // The seed text is passed apart from the file name, so a file can be renamed without changing
    // the noise of its blast.
    Noise noise(seedOf(seed));
    LowPass low(0.5f), rumble(0.01f);
    Signal s(samplesOf(seconds, r));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / r;
        // The filter share falls from 0.52 towards 0.02 about three times as fast as the loudness,
        // so the blast turns dull before it turns quiet. For a decay of 0.7 s the time constant
        // here is 0.252 s.
        low.setA(static_cast<float>(0.02 + 0.5 * std::exp(-t / (decay * 0.36))));
        const float n = noise.next();
        // The 5 ms rise starts the blast from zero, which avoids a click at the first sample.
        const double envelope = std::min(1.0, t / 0.005) * std::exp(-t / decay);
        s[i] =
            static_cast<float>(envelope * (low.run(n) + 6 * rumble.run(n) + 0.3 * std::sin(kTwoPi * 35 * t)));
    }
    return effect(file, false, s, gain);
}

SampleSound missile() {
    const uint32_t r = kEffectRate;
    Noise noise(seedOf("missile"));
    LowPass wide(0.35f), narrow(0.03f);
    Signal s(samplesOf(2.5, r));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / r;
        // One noise sample feeds both filters and the pop. The difference of the filters is a band
        // only because they see the same input; with separate samples the low part would not
        // cancel.
        const float n = noise.next();
        const float roar = wide.run(n) - narrow.run(n);  // a band of noise
        // The ignition pop is unfiltered noise that falls in a straight line from 1.5 to 0 within
        // 30 ms, while the roar is still swelling over its first 0.2 s.
        const double pop = t < 0.03 ? (1 - t / 0.03) * 1.5 : 0;
        const double envelope = std::min(1.0, t / 0.2) * std::exp(-t / 1.5);
        s[i] = static_cast<float>(pop * n + envelope * roar * 2.5);
    }
    return effect("Sounds/MissileLaunch.wav", false, s);
}

// --- Radio, warnings, menu ---

SampleSound radioClick() {
    const uint32_t r = kEffectRate;
    Noise noise(seedOf("radio"));
    LowPass band(0.4f), cut(0.05f);
    Signal s(samplesOf(0.12, r));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / r;
        const float n = noise.next();
        const double click = t < 0.004 ? std::sin(kTwoPi * 1200 * t) : 0;
        // Static sounds from 10 to 90 ms, after the 4 ms click. The filters below run on every
        // sample, even where this is 0, so they have settled by the time the static opens.
        const double statics = t > 0.01 && t < 0.09 ? 0.35 * std::exp(-(t - 0.01) / 0.04) : 0;
        s[i] = static_cast<float>(click + statics * (band.run(n) - cut.run(n)) * 3);
    }
    return effect("Sounds/RadioClick.wav", false, s, 0.7f);
}

// Tones (hz, start, end in seconds) in a loop of `seconds`, each with 5 ms ramps.
SampleSound tones(const std::string& file, double seconds, std::initializer_list<std::array<double, 3>> parts,
                  bool loop) {
    const uint32_t r = kEffectRate;
    Signal s(samplesOf(seconds, r));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / r;
        for (const auto& p : parts) {
            // A part covers its start but not its end, so parts that touch do not share a sample.
            // Time outside the parts stays silent, and parts that overlap add up.
            if (t < p[1] || t >= p[2]) continue;
            // The smallest of the three wins: 2.5 ms after the start gives 0.5, the middle gives
            // 1, and the last 5 ms fall back towards 0. A tone that fills its whole loop therefore
            // dips briefly at the loop point instead of clicking.
            const double ramp = std::min({1.0, (t - p[1]) / 0.005, (p[2] - t) / 0.005});
            s[i] += static_cast<float>(ramp *
                                       (std::sin(kTwoPi * p[0] * t) + 0.2 * std::sin(kTwoPi * 3 * p[0] * t)));
        }
    }
    return effect(file, loop, s, 0.6f);
}

// --- Cockpit sounds (loops) ---

// Breathing under load: two breaths of filtered noise in a 2.4 s loop, in and out.
SampleSound breathing() {
    const uint32_t r = kEffectRate;
    Noise noise(seedOf("breathing"));
    LowPass air(0.15f);
    Signal s(samplesOf(2.4, r));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / r;
        // The squared sine is zero at 0, 1.2 and 2.4 s, so the loop starts and ends in silence and
        // needs no crossfade.
        const double breath = std::pow(std::sin(M_PI * t / 1.2), 2.0) * (std::fmod(t, 1.2) < 0.6 ? 1.0 : 0.6);
        s[i] = static_cast<float>(breath) * air.run(noise.next());
    }
    return effect("Sounds/Breathing.wav", true, s, 0.6f);
}

// Wind over the canopy: low, slowly swelling noise.
SampleSound wind() {
    const uint32_t r = kEffectRate;
    // The 0.5 Hz swell makes exactly one cycle in two seconds, so its level matches at the loop
    // point; the 0.3 s crossfade takes care of the noise.
    const size_t length = samplesOf(2.0, r), fade = samplesOf(0.3, r);
    Noise noise(seedOf("wind"));
    LowPass low(0.03f);
    Signal s(length + fade);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / r;
        s[i] = static_cast<float>(1.0 + 0.3 * std::sin(kTwoPi * 0.5 * t)) * low.run(noise.next());
    }
    return effect("Sounds/Wind.wav", true, loopOf(s, length, fade), 0.6f);
}

SampleSound menuClick() {
    const uint32_t r = kEffectRate;
    Signal s(samplesOf(0.06, r));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / r;
        // With a decay of 8 ms the level after 60 ms is below a thousandth, so the sound can
        // simply stop there.
        s[i] = static_cast<float>(std::exp(-t / 0.008) *
                                  (std::sin(kTwoPi * 2000 * t) + 0.5 * std::sin(kTwoPi * 3100 * t)));
    }
    return effect("Sounds/MenuClick.wav", false, s, 0.7f);
}

// --- Music: an eight-second loop, 120 beats a minute, A minor, F, C, G ---

SampleSound music() {
    const uint32_t r = kMusicRate;
    // The tail gives notes room to ring past the loop point. The latest ones are cut at 9.0 s,
    // inside the 9.5 s buffer, so none is shortened by its end.
    const size_t length = samplesOf(8.0, r), tail = samplesOf(1.5, r);
    Signal left(length + tail), right(length + tail);
    // Equal temperament around note 69 at 440 Hz, twelve notes to the octave: 57 gives 220 and 45
    // gives 110.
    auto hz = [](int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); };
    // A note: a few harmonics under a plucked envelope, added from `start` seconds.
    auto note = [&](int midi, double start, double duration, double level, double pan, double bright) {
        const double f = hz(midi);
        // Works a second longer than the note's duration, so that its envelope can die away. The
        // bound in the loop below keeps a late note inside the buffers.
        const size_t from = samplesOf(start, r), count = samplesOf(duration + 1.0, r);
        for (size_t k = 0; k < count && from + k < left.size(); ++k) {
            const double t = static_cast<double>(k) / r;
            const double envelope = std::min(1.0, t / 0.01) * std::exp(-t / (duration * 0.6)) * level;
            const double v = std::sin(kTwoPi * f * t) + bright * 0.5 * std::sin(kTwoPi * 2 * f * t) +
                             bright * 0.25 * std::sin(kTwoPi * 3 * f * t);
            // pan runs from -1 (left) to 1 (right). At -0.5 the left side gets 1.5 and the right
            // 0.5, so the sum of both sides stays the same wherever the note is placed.
            left[from + k] += static_cast<float>(v * envelope * (1 - pan));
            right[from + k] += static_cast<float>(v * envelope * (1 + pan));
        }
    };
    const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};  // Am F C G
    for (int bar = 0; bar < 4; ++bar) {
        const double start = bar * 2.0;
        const int* c = chords[bar];
        note(c[0] - 12, start, 1.0, 0.5, 0, 0.3);  // bass, two half notes
        note(c[0] - 12, start + 1.0, 1.0, 0.45, 0, 0.3);
        for (int step = 0; step < 8; ++step) {  // arpeggio in eighths, across the stereo field
            // Walks the chord's three notes in turn and jumps up an octave halfway through the
            // bar. For A minor, with the 12 added below, the notes are 69, 72, 76, 69, 84, 88, 81,
            // 84.
            const int midi = c[step % 3] + (step >= 4 ? 12 : 0);
            note(midi + 12, start + step * 0.25, 0.25, 0.22, (step % 2 ? 0.5 : -0.5), 0.8);
        }
        for (int v = 0; v < 3; ++v) note(c[v], start, 2.0, 0.12, (v - 1) * 0.3, 0.1);  // pad
    }
    // The tails after eight seconds ring into the start: the tune repeats without a seam.
    for (size_t i = 0; i < tail; ++i) {
        left[i] += left[length + i];
        right[i] += right[length + i];
    }
    // Only now can the tail go: its samples have been added to the start above.
    left.resize(length);
    right.resize(length);
    Signal both(length * 2);
    for (size_t i = 0; i < length; ++i) {
        // A stereo WAV file holds left and right samples in turn, so the buffer is twice the
        // length in time.
        both[2 * i] = left[i];
        both[2 * i + 1] = right[i];
    }
    // Both channels are scaled together. Scaling each by its own peak would shift the stereo
    // balance.
    normalize(both, 0.8f);
    // Filled by hand because effect() would stamp the lower effect rate on it and leaves the
    // channel count unset.
    SampleSound out;
    out.file = "Music/Theme.wav";
    out.rate = r;
    out.channels = 2;
    out.loop = true;
    out.samples = toPcm(both);
    return out;
}

// --- Speech: voiced syllables through formant resonators, on a radio band ---

struct Vowel {
    // Centre frequencies in Hz of the two resonators that colour a voiced segment, before the
    // speaker's scale is applied.
    double f1, f2;
};

Vowel vowelOf(char c) {
    switch (c) {
    case 'a': return {750, 1200};
    case 'e': return {500, 1850};
    case 'i': return {320, 2300};
    case 'o': return {480, 900};
    case 'u': return {350, 800};
    default: return {550, 1500};  // y and others
    }
}

// Must accept each letter that has its own case in vowelOf. The y has none and takes the default
// there.
bool isVowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y'; }

// Picks the sound source in speech(): a sawtooth through the resonators, soft noise, sharp noise,
// or nothing.
enum class Sound { kVoiced, kHiss, kBurst, kSilence };

// Seconds are given at normal speed; speech() divides them by the speed of the variation. The
// formants are read only for voiced segments and stay zero for the others.
struct Segment {
    Sound kind;
    double seconds;
    Vowel formants;
};

// A syllable as segments: consonants before the vowel, the vowel, consonants after it.
void segmentsOf(const std::string& syllable, std::vector<Segment>& out) {
    // Expects lower-case letters, which speech() provides. "fox" gives hiss 0.07, voice 0.13, hiss
    // 0.07 and the closing silence 0.04, in all 0.31 s.
    for (size_t i = 0; i < syllable.size(); ++i) {
        const char c = syllable[i];
        if (isVowel(c)) {
            // The first letter of a vowel run sets the colour, and the loop below skips the rest:
            // "sea" sounds the e only.
            out.push_back({Sound::kVoiced, 0.13, vowelOf(c)});
            while (i + 1 < syllable.size() && isVowel(syllable[i + 1])) ++i;  // a vowel pair is one vowel
        } else if (c == 's' || c == 'f' || c == 'h' || c == 'z' || c == 'c' || c == 'x') {
            out.push_back({Sound::kHiss, 0.07, {}});
        } else if (c == 'b' || c == 'd' || c == 'g' || c == 'k' || c == 'p' || c == 't' || c == 'q') {
            // The short gap before the burst makes it heard as a stop such as t or k, rather than
            // as one more hiss.
            out.push_back({Sound::kSilence, 0.03, {}});
            out.push_back({Sound::kBurst, 0.02, {}});
        } else {
            out.push_back({Sound::kVoiced, 0.05, {300, 1200}});  // m n l r w v j: a voiced murmur
        }
    }
    // A short pause closes each piece of text between spaces, so a space splits syllables and
    // whole words alike.
    out.push_back({Sound::kSilence, 0.04, {}});
}

SampleSound speech(const SpeechFragment& fragment, int speaker, int variation) {
    const uint32_t r = kEffectRate;
    // The name takes the full variation, counted from 1, and so has to be made before variation is
    // reduced below. Otherwise later texts of a long word list would get the names of earlier
    // ones.
    const std::string file = "Speech/" + speechFileName(fragment, speaker + 1, variation + 1);
    // A fragment of words speaks one text per variation, in the speed and pitch of its place.
    const char* spoken = fragment.words.empty() ? fragment.syllables : fragment.words[variation];
    // Word lists may be longer than the speed and pitch tables, so the index wraps round for those
    // tables only. The text was already chosen with the full index.
    variation %= kVariations;
    static const double kPitch[kSpeakers] = {105, 135, 190};
    static const double kFormantScale[kSpeakers] = {1.0, 1.06, 1.15};
    static const double kSpeed[kVariations] = {1.0, 0.92, 1.1};
    static const double kPitchShift[kVariations] = {1.0, 1.06, 0.95};
    const double pitch = kPitch[speaker] * kPitchShift[variation];
    std::vector<Segment> segments;
    std::string word;
    for (const char* p = spoken;; ++p) {
        // The terminating zero is handled like a space first, so the last word is not lost. The
        // test for an empty word lets two spaces in a row pass without an extra pause.
        if (*p == ' ' || *p == 0) {
            if (!word.empty()) segmentsOf(word, segments);
            word.clear();
            if (*p == 0) break;
        } else {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        }
    }
    // The spare 0.05 s covers the 0.02 s of lead-in and leaves about 0.03 s at the end.
    double total = 0.05;
    for (const Segment& s : segments) total += s.seconds / kSpeed[variation];
    Noise noise(seedOf(file));
    Resonator f1, f2, f3;
    // The third resonator keeps one tuning for the whole phrase; the other two are tuned again for
    // each voiced segment.
    f3.set(2600 * kFormantScale[speaker], 250, r);
    // radioHigh serves the hiss segments. The radio band at the end uses radioLow together with a
    // filter of its own.
    LowPass radioLow(0.45f), radioHigh(0.08f);
    Signal s(samplesOf(total, r));
    double phase = 0;
    size_t at = samplesOf(0.02, r);
    for (size_t k = 0; k < segments.size(); ++k) {
        const Segment& seg = segments[k];
        // Rounded for each segment on its own, so the sum can differ by some samples from the
        // buffer's size; the test of `at` in the loop below guards the end.
        const size_t count = samplesOf(seg.seconds / kSpeed[variation], r);
        if (seg.kind == Sound::kVoiced) {
            f1.set(seg.formants.f1 * kFormantScale[speaker], 90, r);
            f2.set(seg.formants.f2 * kFormantScale[speaker], 120, r);
        }
        for (size_t i = 0; i < count && at < s.size(); ++i, ++at) {
            const double progress = static_cast<double>(at) / s.size();
            const double t = static_cast<double>(at) / r;
            // The pitch falls over the phrase, with a little vibrato.
            const double f0 = pitch * (1.12 - 0.25 * progress) * (1 + 0.02 * std::sin(kTwoPi * 5.5 * t));
            // The phase is summed up step by step because f0 changes on every sample; computing it
            // as f0 times t would make it jump. Taking off the whole part keeps it in 0 to 1.
            phase += f0 / r;
            phase -= std::floor(phase);
            // Fades each segment in and out over 8 ms, about 176 samples, so that neighbours with
            // different sources join without clicks.
            const double ramp = std::min({1.0, i / (0.008 * r), (count - i) / (0.008 * r)});
            float v = 0;
            switch (seg.kind) {
            case Sound::kVoiced: {
                const float glottal = static_cast<float>(1 - 2 * phase);  // a falling sawtooth
                v = static_cast<float>(ramp) * (f1.run(glottal) * 3 + f2.run(glottal) * 2 + f3.run(glottal));
                break;
            }
            case Sound::kHiss:
                v = static_cast<float>(ramp) * 0.25f * (noise.next() - radioHigh.run(noise.next()));
                break;
            case Sound::kBurst: v = static_cast<float>(ramp) * 0.5f * noise.next(); break;
            case Sound::kSilence: break;
            }
            s[at] = v;
        }
    }
    // The radio: a band of roughly 300 to 3,000 Hz and a little static.
    LowPass high(0.08f);
    for (float& v : s) {
        // The static is added before the filters, so it has the same band as the voice and also
        // fills the silent gaps.
        const float low = radioLow.run(v + 0.01f * noise.next());
        // Taking a slower low-pass of the signal away from it leaves the part above, which makes
        // this a high-pass.
        v = low - high.run(low);
    }
    return effect(file, false, s, 0.75f);
}

// The order must match sampleSoundFileNames entry by entry. Nothing is computed until an entry is
// called, so building the list is cheap next to making the sounds.
std::vector<std::function<SampleSound()>> makers() {
    std::vector<std::function<SampleSound()>> list = {
        jet,
        propeller,
        diesel,
        [] { return burst("Sounds/Gun.wav", 10, 18, 0.7, 0.006, 120, 0.03); },
        [] { return burst("Sounds/Cannon.wav", 3, 4, 1.2, 0.02, 45, 0.15); },
        [] { return explosion("Sounds/Explosion.wav", "explosion", 2.5, 0.7, 0.9f); },
        missile,
        radioClick,
        [] {
            // 1000 Hz in the first quarter second and 800 Hz in the third, with silence after
            // each, repeated every second.
            return tones("Sounds/Warning.wav", 1.0, {{1000, 0, 0.25}, {800, 0.5, 0.75}}, true);
        },
        [] {
            return tones("Sounds/LockTone.wav", 0.5, {{1500, 0, 0.2}}, true);
        },
        menuClick,
        music,
        breathing,
        wind,
        [] {
            return tones("Sounds/Growl.wav", 0.5, {{400, 0, 0.5}}, true);
        },
        // The briefing of the scripted sample mission: the mission folder's name within the sound
        // folder, where the sound service finds a mission's speech.
        [] {
            // speech() seeds its noise from the name it builds itself,
            // "Speech/PatrolBrief1_01.wav"; replacing the file name afterwards changes where the
            // sound goes, not how it sounds.
            SampleSound s = speech(SpeechFragment{"PatrolBrief", "pa trol the south ern sea"}, 0, 0);
            s.file = "Sounds/Missions/PatrolBrief.wav";
            return s;
        },
        // A piece of debris striking the ground.
        [] { return explosion("Sounds/SmallExplosion.wav", "small explosion", 1.0, 0.25, 0.6f); },
    };
    // The lambdas keep a reference to f. It stays valid after this function returns because the
    // fragments live in a static vector.
    for (const SpeechFragment& f : speechFragments())
        for (int speaker = 0; speaker < kSpeakers; ++speaker)
            for (int variation = 0; variation < variationCount(f); ++variation)
                list.push_back([&f, speaker, variation] { return speech(f, speaker, variation); });
    return list;
}

}  // namespace

// speaker and variation count from 1 here, while speech() counts from 0 and adds one. "Two" with
// speaker 2 and variation 3 gives "Two2_03.wav".
std::string speechFileName(const SpeechFragment& f, int speaker, int variation) {
    char number[16];
    std::snprintf(number, sizeof number, "%d_%02d", speaker, variation);
    return std::string(f.name) + number + ".wav";
}

const std::vector<SpeechFragment>& speechFragments() {
    // An entry has either one text, spoken in several variations, or a null text and a word list
    // with one file per word. The place in a list sets the file number: "heading east" is third
    // and gets 03. Inserting a word in the middle renumbers those after it, and a repeated word
    // still gets a file for each of its places.
    static const std::vector<SpeechFragment> kFragments = {
        {"Lead", "lead"},
        {"Two", "two"},
        {"Engaging", "en ga ging"},
        {"Bandit", "ban dit"},
        {"Copy", "co py"},
        {"Splash", "splash"},
        {"FoxTwo", "fox two"},
        {"ReturningToBase", "re tur ning to base"},
        // The radio's numbers and phrases.
        {"Callsign", nullptr, {"heron",   "osprey",    "curlew", "plover",  "heron",    "osprey",  "curlew",
                               "plover",  "gannet",    "puffin", "skua",    "tern",     "fulmar",  "shag",
                               "petrel",  "guillemot", "falcon", "merlin",  "hobby",    "kestrel", "harrier",
                               "goshawk", "buzzard",   "kite",   "thistle", "heather",  "bracken", "gorse",
                               "rowan",   "birch",     "alder",  "hazel",   "claymore", "dirk",    "targe",
                               "pike",    "spear",     "lance",  "sabre",   "cutlass"}},
        {"Tacc", nullptr, {"lighthouse", "beacon"}},
        {"Fac", nullptr, {"shepherd", "crofter", "ghillie"}},
        {"Ground", nullptr, {"anvil", "bastion", "citadel", "keep"}},
        {"Tower", nullptr, {"selkie tower"}},
        {"Element", nullptr, {"lead", "two", "three", "four"}},
        {"Wingman", nullptr, {"two", "three", "four"}},
        {"Clock",
         nullptr,
         {"twelve oclock", "one oclock", "two oclock", "three oclock", "four oclock", "five oclock",
          "six oclock", "seven oclock", "eight oclock", "nine oclock", "ten oclock", "eleven oclock"}},
        {"Range",
         nullptr,
         {"one mile", "two miles", "three miles", "four miles", "five miles", "six miles", "seven miles",
          "eight miles", "nine miles", "ten miles", "fifteen miles", "twenty miles", "thirty miles",
          "forty miles"}},
        {"Angels",
         nullptr,
         {"on the deck", "angels five", "angels ten", "angels fifteen", "angels twenty", "angels twenty five",
          "angels thirty", "angels thirty five", "angels forty", "angels forty five", "angels fifty",
          "angels fifty five", "angels sixty"}},
        {"Heading",
         nullptr,
         {"heading north", "heading north east", "heading east", "heading south east", "heading south",
          "heading south west", "heading west", "heading north west"}},
        {"SmallGroup", nullptr, {"single", "group", "large group"}},
        {"Group", nullptr, {"single", "pair", "group", "large group", "gaggle"}},
        {"Runway",
         nullptr,
         {"runway three six", "runway zero three", "runway zero six", "runway zero nine", "runway one two",
          "runway one five", "runway one eight", "runway two one", "runway two four", "runway two seven",
          "runway three zero", "runway three three"}},
        {"WindFrom",
         nullptr,
         {"wind three six zero", "wind zero three zero", "wind zero six zero", "wind zero nine zero",
          "wind one two zero", "wind one five zero", "wind one eight zero", "wind two one zero",
          "wind two four zero", "wind two seven zero", "wind three zero zero", "wind three three zero"}},
        {"WindSpeed",
         nullptr,
         {"five knots", "ten knots", "fifteen knots", "twenty knots", "twenty five knots"}},
        {"Number",
         nullptr,
         {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven",
          "twelve", "thirteen", "fourteen", "fifteen", "sixteen"}},
        {"HighLow", nullptr, {"low", "high"}},
        {"Damage", nullptr, {"no damage", "light damage", "heavy damage", "critical damage", "going down"}},
        {"Proceed", nullptr, {"proceed as fragged"}},
        {"Commit", nullptr, {"commit"}},
        {"Scramble", nullptr, {"scramble scramble"}},
        {"ContactFac", nullptr, {"contact the forward air controller"}},
        {"MissionComplete", nullptr, {"mission complete"}},
        {"MissionFailed", nullptr, {"mission failed return to base"}},
        {"CheckFire", nullptr, {"check fire check fire"}},
        {"Target", nullptr, {"target", "objective"}},
        {"Taxi", nullptr, {"taxi to the runway"}},
        {"ClearedTakeoff", nullptr, {"cleared for takeoff"}},
        {"ClearedLand", nullptr, {"cleared to land"}},
        {"RadarContact", nullptr, {"radar contact"}},
        {"ContactControl", nullptr, {"contact control"}},
        {"ContactTower", nullptr, {"contact tower"}},
        {"Descend", nullptr, {"descend and maintain"}},
        {"ClearedHot", nullptr, {"cleared hot"}},
        {"Smoke", nullptr, {"target marked with smoke"}},
        {"InSight", nullptr, {"in sight"}},
        {"GoodHits", nullptr, {"good hits"}},
        {"Moving", nullptr, {"moving up"}},
        {"Guns", nullptr, {"guns guns"}},
        {"BombsAway", nullptr, {"bombs away"}},
        {"ImHit", nullptr, {"i am hit"}},
        {"Ejecting", nullptr, {"ejecting"}},
        {"Break", nullptr, {"break break missile"}},
        {"SamLaunch", nullptr, {"sam launch"}},
        {"GoodKill", nullptr, {"good kill"}},
        {"Winchester", nullptr, {"winchester"}},
        {"Bingo", nullptr, {"bingo fuel"}},
        {"Departing", nullptr, {"departing"}},
        {"AtMarshal", nullptr, {"at marshal"}},
        {"AtIp", nullptr, {"at the initial point"}},
        {"InPosition", nullptr, {"in position"}},
        {"LostOne", nullptr, {"we lost one"}},
        {"GoodLuck", nullptr, {"good luck"}},
        {"Enemy", nullptr, {"enemy contact"}},
        {"TakingLosses", nullptr, {"taking losses"}},
        {"UnderFire", nullptr, {"under fire"}},
        {"Rejoin", nullptr, {"rejoining"}},
        {"Wilco", nullptr, {"wilco"}},
        {"Holding", nullptr, {"holding"}},
        {"Tally", nullptr, {"tally"}},
        {"Visual", nullptr, {"visual"}},
        {"Clean", nullptr, {"clean"}},
    };
    return kFragments;
}

std::vector<SampleSound> makeSampleSounds() {
    std::vector<SampleSound> out;
    // Holds all sounds in memory at once; writeSampleSounds makes and drops them one at a time.
    for (const auto& make : makers()) out.push_back(make());
    return out;
}

std::vector<std::string> sampleSoundFileNames() {
    std::vector<std::string> names = {"Sounds/Jet.wav",           "Sounds/Propeller.wav",
                                      "Sounds/Diesel.wav",        "Sounds/Gun.wav",
                                      "Sounds/Cannon.wav",        "Sounds/Explosion.wav",
                                      "Sounds/MissileLaunch.wav", "Sounds/RadioClick.wav",
                                      "Sounds/Warning.wav",       "Sounds/LockTone.wav",
                                      "Sounds/MenuClick.wav",     "Music/Theme.wav",
                                      "Sounds/Breathing.wav",     "Sounds/Wind.wav",
                                      "Sounds/Growl.wav",         "Sounds/Missions/PatrolBrief.wav",
                                      "Sounds/SmallExplosion.wav"};
    // Same nesting as in makers(), fragment, then speaker, then variation, but counted from 1 as
    // the file names are.
    for (const SpeechFragment& f : speechFragments())
        for (int speaker = 1; speaker <= kSpeakers; ++speaker)
            for (int variation = 1; variation <= variationCount(f); ++variation)
                names.push_back("Speech/" + speechFileName(f, speaker, variation));
    return names;
}

bool makeSampleSound(const std::string& file, SampleSound& out) {
    const std::vector<std::string> names = sampleSoundFileNames();
    const auto it = std::find(names.begin(), names.end(), file);
    // An unknown name leaves out as it was.
    if (it == names.end()) return false;
    // Runs just the one maker, so only the wanted sound is computed. The temporary list lives
    // until the call has returned.
    out = makers()[static_cast<size_t>(it - names.begin())]();
    return true;
}

bool writeSampleSounds(const std::string& folder, std::string& error) {
    for (const auto& make : makers()) {
        const SampleSound sound = make();
        const std::filesystem::path path = std::filesystem::path(folder) / sound.file;
        std::error_code ec;
        // With an error code the call reports failure without throwing. The code is not looked at
        // here; a folder that could not be made shows up as a failed write below.
        std::filesystem::create_directories(path.parent_path(), ec);
        plat::ad8::WaveFormat format;
        format.channels = sound.channels;
        format.samplesPerSec = sound.rate;
        format.bitsPerSample = 16;
        // Bytes for one sample of all channels: 2 for mono, 4 for stereo. The byte rate follows
        // from it, 44100 for an effect and 176400 for the music.
        format.blockAlign = static_cast<uint16_t>(2 * sound.channels);
        format.avgBytesPerSec = sound.rate * format.blockAlign;
        std::vector<uint8_t> bytes(sound.samples.size() * 2);
        for (size_t i = 0; i < sound.samples.size(); ++i) {
            // The unsigned cast keeps the bit pattern, so the shift below is plain: -2 becomes
            // 0xFFFE and is stored as FE, FF. WAV wants the low byte first, whatever the machine's
            // own order.
            const auto v = static_cast<uint16_t>(sound.samples[i]);
            bytes[2 * i] = static_cast<uint8_t>(v & 0xFF);
            bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
        }
        if (!plat::ad8::writeWavFile(path.string().c_str(), format, bytes.data(),
                                     static_cast<uint32_t>(bytes.size()))) {
            // Stops at the first failure; files written before it stay in the folder.
            error = "cannot write " + path.string();
            return false;
        }
    }
    return true;
}

}  // namespace soundgen

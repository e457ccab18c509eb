// The sounds of the sample game, synthesised by code (no recordings): engine loops, weapons,
// explosions, radio and warning tones, a menu click, a looping tune and the speech fragments
// of three speakers in several variations. Everything is deterministic: the same files every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

struct SampleSound {
    std::string file;  // relative to the game folder, "/" separators
    uint32_t rate = 22050;
    uint16_t channels = 1;
    bool loop = false;             // made to repeat without a seam
    std::vector<int16_t> samples;  // interleaved when stereo
};

// The speech fragments: name (the file-name stem) and the syllables spoken, in kVariations
// variations (speed and pitch); or, for a fragment that speaks a number or a phrase, one text per
// variation (words).
struct SpeechFragment {
    const char* name;
    const char* syllables;  // space-separated; null when the fragment has words
    std::vector<const char*> words = {};
};
const std::vector<SpeechFragment>& speechFragments();
constexpr int kSpeakers = 3;
constexpr int kVariations = 3;
// The fragment's number of variations.
inline int variationCount(const SpeechFragment& f) {
    return f.words.empty() ? kVariations : static_cast<int>(f.words.size());
}
// The file of a fragment's speaker and variation (both from 1), as the speech file's pattern
// "Name%d_%02d.wav" names it.
std::string speechFileName(const SpeechFragment& f, int speaker, int variation);

// Every sound, in a fixed order.
std::vector<SampleSound> makeSampleSounds();
// One of them by file name; false when there is no such sound.
bool makeSampleSound(const std::string& file, SampleSound& out);
// The file names, in order.
std::vector<std::string> sampleSoundFileNames();
// Writes every sound as a 16-bit PCM ".wav" into the folder (a path of the build machine), making
// the sub-folders; false with a message when one cannot be written.
bool writeSampleSounds(const std::string& folder, std::string& error);

}  // namespace soundgen

/*
 * Checks the generated sounds from outside, through the generator's public functions. The tests
 * make the sounds in memory, measure peak, loop seam and pitch from the raw samples, and compare
 * two runs with each other. One test writes the files to a temporary folder and looks at the
 * result on disk. The last one reads the game's speech file and matches its stems and variation
 * counts with the fragments the generator knows, so the two must change together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>

#include "testing/temp_dir.h"
#include "tools/soundgen/sample_sounds.h"

namespace {

using soundgen::SampleSound;

// Works in int, so a sample of -32768 counts as 32768 and also fails the check against 32767.
int peakOf(const SampleSound& s) {
    int m = 0;
    for (int16_t v : s.samples) m = std::max(m, std::abs(static_cast<int>(v)));
    return m;
}

// The largest step between neighbouring samples of the first channel.
int largestStep(const SampleSound& s) {
    int m = 0;
    // Starts at the second frame so the index minus the channel count stays in range. Stepping by
    // whole frames compares left with left in a stereo sound.
    for (size_t i = s.channels; i < s.samples.size(); i += s.channels)
        m = std::max(m, std::abs(s.samples[i] - s.samples[i - s.channels]));
    return m;
}

// The pitch of the loudest part of a mono sound by autocorrelation (60 to 400 Hz).
double pitchOf(const SampleSound& s) {
    // Half the window in samples: 2000 samples are about 91 ms at 22050 Hz, several periods even
    // of a 60 Hz voice.
    const size_t half = 1000;
    size_t mid = half;
    double loudest = -1;
    // The bound leaves room behind the window for the longest lag, which the correlation below
    // reads. At 22050 Hz a sound needs more than 2367 samples for one pass.
    for (size_t at = half; at + half + s.rate / 60 < s.samples.size(); at += 200) {
        double e = 0;
        for (size_t i = at - half; i < at + half; ++i) e += double(s.samples[i]) * s.samples[i];
        if (e > loudest) {
            loudest = e;
            mid = at;
        }
    }
    // Correlations can be negative, so the search starts far below zero.
    double best = -1e300;
    int bestLag = 0;
    // At 22050 Hz the lags run from 55 to 366 samples, which is about 401 down to 60 Hz.
    for (int lag = static_cast<int>(s.rate / 400); lag < static_cast<int>(s.rate / 60); ++lag) {
        double c = 0;
        for (size_t i = mid - half; i < mid + half; ++i) c += double(s.samples[i]) * s.samples[i + lag];
        if (c > best) {
            best = c;
            bestLag = lag;
        }
    }
    // The best lag is one period in samples: 110 at 22050 Hz gives about 200 Hz.
    return double(s.rate) / bestLag;
}

TEST(SampleSounds, EveryWaveIsMadeAudibleAndTheSameEveryRun) {
    const std::vector<SampleSound> first = soundgen::makeSampleSounds();
    const std::vector<SampleSound> second = soundgen::makeSampleSounds();
    const std::vector<std::string> names = soundgen::sampleSoundFileNames();
    // Must stop the test on failure, because the loop indexes the names with the positions of the
    // sounds.
    ASSERT_EQ(first.size(), names.size());
    // Fifteen effects, the music and the scripted mission's briefing; eight words in three variations and the
    // radio's 210 numbers and phrases, each for three speakers.
    EXPECT_EQ(names.size(), 17u + (8u * soundgen::kVariations + 210u) * soundgen::kSpeakers);
    for (size_t i = 0; i < first.size(); ++i) {
        const SampleSound& s = first[i];
        SCOPED_TRACE(s.file);
        EXPECT_EQ(s.file, names[i]);
        EXPECT_EQ(s.samples, second[i].samples);
        EXPECT_GT(peakOf(s), 16000);
        EXPECT_LT(peakOf(s), 32767);  // no clipping
        EXPECT_EQ(s.samples.size() % s.channels, 0u);
        // A loop's end leads into its start no harder than any step inside it.
        if (s.loop) {
            // Compares the first channel of the last frame with that of the first frame, the step
            // heard when the loop wraps.
            EXPECT_LE(std::abs(s.samples[s.samples.size() - s.channels] - s.samples[0]), largestStep(s));
        }
    }
    SampleSound music;
    ASSERT_TRUE(soundgen::makeSampleSound("Music/Theme.wav", music));
    EXPECT_EQ(music.channels, 2);
    EXPECT_EQ(music.rate, 44100u);
    EXPECT_TRUE(music.loop);
    EXPECT_FALSE(soundgen::makeSampleSound("Sounds/Nothing.wav", music));
}

TEST(SampleSounds, SpeakersAndVariationsSoundDifferent) {
    for (const soundgen::SpeechFragment& f : soundgen::speechFragments()) {
        if (!f.words.empty()) continue;  // one text per variation: the radio's numbers and phrases
        SCOPED_TRACE(f.name);
        std::set<std::vector<int16_t>> distinct;
        // Zero lets the first speaker pass with any pitch. Each later one must be over 15 percent
        // higher, so after 100 Hz more than 115 Hz is needed.
        double lastPitch = 0;
        for (int speaker = 1; speaker <= soundgen::kSpeakers; ++speaker) {
            // Lengths are compared within one speaker, while the samples must differ across all
            // speakers and variations.
            std::set<size_t> lengths;
            for (int variation = 1; variation <= soundgen::kVariations; ++variation) {
                SampleSound s;
                ASSERT_TRUE(soundgen::makeSampleSound("Speech/" + std::string(f.name) +
                                                          std::to_string(speaker) + "_0" +
                                                          std::to_string(variation) + ".wav",
                                                      s));
                distinct.insert(s.samples);
                lengths.insert(s.samples.size());
                if (variation == 1) {
                    const double pitch = pitchOf(s);
                    EXPECT_GT(pitch, lastPitch * 1.15) << "speaker " << speaker;  // each voice higher
                    lastPitch = pitch;
                }
            }
            EXPECT_EQ(lengths.size(), size_t(soundgen::kVariations));  // spoken at different speeds
        }
        EXPECT_EQ(distinct.size(), size_t(soundgen::kSpeakers * soundgen::kVariations));
    }
}

TEST(SampleSounds, FilesAreWrittenIntoTheirFolders) {
    testkit::TempDir dir;
    std::string error;
    ASSERT_TRUE(soundgen::writeSampleSounds(dir.path(), error)) << error;
    for (const std::string& name : soundgen::sampleSoundFileNames()) EXPECT_TRUE(dir.exists(name)) << name;
    const std::string jet = dir.read("Sounds/Jet.wav");
    EXPECT_EQ(jet.substr(0, 4), "RIFF");
    // A 44-byte header and 88200 bytes of data, which are 44100 samples of 16 bits.
    EXPECT_EQ(jet.size(), 44u + 2u * 2 * 22050);
    // Folders cannot be created under /proc on Linux, so the write has to fail.
    EXPECT_FALSE(soundgen::writeSampleSounds("/proc/no/such/folder", error));
}

}  // namespace

namespace {

// The sample game's speech file names only sounds the generator makes.
TEST(SampleSounds, TheSpeechFileNamesGeneratedFragments) {
    std::ifstream in(std::string(AIRHOST_SOURCE_DIR) + "/data/game/Speech.ini");
    ASSERT_TRUE(in.good());
    // Each fragment's file stem with its number of variations.
    std::map<std::string, int> named;
    std::string line, stem;
    while (std::getline(in, line)) {
        // A file with CRLF line ends leaves the carriage return on the line, which would spoil the
        // suffix comparison.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("SpeechFormat=", 0) == 0) {
            // Both the key with its equals sign (13 characters) and the pattern (11) are cut off
            // by length, leaving the bare stem.
            EXPECT_EQ(line.substr(line.size() - 11), "%d_%02d.wav") << line;
            stem = line.substr(13, line.size() - 13 - 11);
        } else if (line.rfind("NumVariation=", 0) == 0) {
            // The count belongs to the stem read last, so the format line must come before it in
            // the speech file.
            named[stem] = std::stoi(line.substr(13));
        }
    }
    std::map<std::string, int> made;
    for (const soundgen::SpeechFragment& f : soundgen::speechFragments())
        made[f.name] = soundgen::variationCount(f);
    // Comparing whole maps catches a fragment missing on either side as well as a different count.
    EXPECT_EQ(named, made);
}

}  // namespace

// A sound manager on this test's module globals: a counting MEM, a recording DBG, the host core's
// file manager in a temporary working folder (the shared bring-up without the registry), and a headless
// window whose audio goes to a recording output on a virtual clock. Wave files are written by the tests
// (testing/wave_fixtures.h).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "devices/Audiodev/sound_manager.h"
#include "platform/ad8/recording_output.h"
#include "platform/ad8/spatial.h"
#include "platform/win/headless_window.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"
#include "testing/wave_fixtures.h"

namespace sndtest {

constexpr uint32_t kRate = 44100;

// The gain of the mix's headroom: a sound or the stream at full volume comes out this much below its
// file's level.
inline double mixLevel() { return plat::ad8::volumeToGain(audiodev::kMixHeadroom); }
// A sample of a file as it comes out at full volume.
inline int atMixLevel(int sample) { return static_cast<int>(std::lrint(sample * mixLevel())); }
// The recorded samples from `from` on are the file's at the mix level (within one step of rounding),
// the file repeated when it is shorter; the first index that is not, or the count compared.
inline size_t firstOffMixLevel(const std::vector<int16_t>& recorded, const std::vector<int16_t>& file,
                               size_t count) {
    for (size_t i = 0; i < count && i < recorded.size(); ++i)
        if (std::abs(recorded[i] - atMixLevel(file[i % file.size()])) > 1) return i;
    return std::min(count, recorded.size());
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.setAudioOutput(&output);
        ASSERT_EQ(snd.start(&window), 1);
    }
    void TearDown() override { snd.exit(); }

    // A mono 16-bit wave at kRate (or the given settings) written into the test folder.
    void writeWave(const std::string& name, const std::vector<int16_t>& samples, uint16_t channels = 1,
                   uint32_t rate = kRate) {
        testkit::WaveFields fields;
        fields.channels = channels;
        fields.rate = rate;
        fields.samples = testkit::pcm16(samples);
        dir.write(name, testkit::makeWave(fields));
    }
    // A tone of a second, 441 Hz, amplitude 16000.
    void writeTone(const std::string& name, double hz = 441, uint32_t frames = kRate) {
        writeWave(name, testkit::sineSamples(hz, 16000, kRate, frames));
    }
    // Creates a type from the name, with an INI file of keys beside it when given.
    int makeType(const std::string& name, const std::string& keys = "") {
        if (!keys.empty()) {
            const std::string base = name.substr(0, name.find('.'));
            dir.write(base + ".INI", "[" + base + "]\r\n" + keys);
        }
        int id = -1;
        EXPECT_EQ(snd.sndCreateSoundType(&id, name.c_str()), 1) << name;
        return id;
    }
    // One frame: the manager's update, then ms of mixing.
    void frame(int ms = 10) {
        snd.sndUpdate();
        output.advanceMs(ms);
    }
    bool logged(const std::string& line) const { return log.contains(line); }
    // A log line holding the text.
    bool logHas(const std::string& part) const {
        return std::any_of(log.lines.begin(), log.lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    // Peak of one channel of the frames recorded from frame `from` on (to `to`, exclusive).
    int peak(int channel, size_t from = 0, size_t to = SIZE_MAX) const {
        const auto& s = output.samples();
        int m = 0;
        for (size_t i = from * 2 + channel; i < s.size() && i < to * 2; i += 2)
            m = std::max(m, std::abs(static_cast<int>(s[i])));
        return m;
    }
    int crossings(int channel, size_t from = 0) const {
        const auto& s = output.samples();
        int n = 0;
        for (size_t i = from * 2 + 2 + channel; i < s.size(); i += 2)
            if (s[i - 2] < 0 && s[i] >= 0) ++n;
        return n;
    }

    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
    testkit::TempDir& dir = core.dir;
    plat::ad8::RecordingOutput output;
    plat::win::HeadlessWindow window;
    audiodev::SoundManager snd;
};

}  // namespace sndtest

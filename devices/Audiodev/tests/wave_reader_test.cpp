// Bad wave files: the reader's log lines, and neither a sound type nor the stream plays them.
#include "devices/Audiodev/tests/sound_fixture.h"
#include "devices/Audiodev/wave_reader.h"

namespace sndtest {
namespace {

using testkit::makeWave;
using testkit::WaveFields;

std::string samples(size_t frames) { return testkit::pcm16(testkit::sineSamples(441, 8000, kRate, frames)); }

// A well-formed file of 4410 frames, 8820 bytes of samples; the cases below each spoil a part of
// it, so a failure points to that part.
WaveFields toneFields(std::string data = samples(4410)) {
    WaveFields s;
    s.rate = kRate;
    s.samples = std::move(data);
    return s;
}

TEST_F(SoundTest, BadWaveFilesAreLoggedAndPlayNothing) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* typeLog;    // text of a line the sound type's load logs
        const char* streamLog;  // text of a line the stream logs; null: not offered to the stream
    };
    WaveFields small = toneFields();
    // Two bytes short of the 16 that the basic format fields take.
    small.fmtSize = 14;
    WaveFields compressed = toneFields();
    compressed.formatTag = 2;
    compressed.fmtSize = 20;  // 16 + count + 2 bytes
    WaveFields wide = toneFields();
    wide.bits = 24;
    WaveFields noAlign = toneFields();
    // Together with the zero rate below, this stops the stream at its setup, a step before the
    // buffer creation that refuses the compressed and 24-bit files.
    noAlign.blockAlign = 0;
    WaveFields noRate = toneFields();
    noRate.rate = 0;
    WaveFields longer = toneFields();
    // 1,764,000 bytes claimed against 8820 present, so the header passes and the failure comes
    // only while the samples are read.
    longer.dataSizeField = 4 * kRate * 10;  // claims ten seconds
    WaveFields empty = toneFields("");
    WaveFields notWave = toneFields();
    notWave.form = "AVI ";
    const std::string good = makeWave(toneFields());
    // The format fields start at byte 20 (12 of RIFF header, 8 of chunk header), so a cut at 30
    // falls inside them, and a cut at 6 inside the RIFF size. The type's messages carry the sound
    // folder in the path (.\small.wav), the stream's the name as given.
    const Case cases[] = {
        {"cut.wav", good.substr(0, 30), "Error while reading 'fmt ' chunk in",
         "Unable to open audio stream file"},
        {"header.wav", good.substr(0, 6), "Error descending into", "Unable to open audio stream file"},
        {"riff.wav", "RIFX" + good.substr(4), "riff.wav is not a .wav file!",
         "Unable to open audio stream file"},
        {"nofmt.wav", testkit::riffChunk("RIFF", "WAVE" + testkit::riffChunk("data", "1234")),
         "Unable to find 'fmt ' chunk in", "Unable to open audio stream file"},
        {"avi.wav", makeWave(notWave), "avi.wav is not a .wav file!", "Unable to open audio stream file"},
        {"small.wav", makeWave(small), "'fmt ' chunk in .\\small.wav is too small to be a .wav file!",
         "'fmt ' chunk in small.wav is too small to be a .wav file!"},
        {"compressed.wav", makeWave(compressed),
         "Unable to create Audiodev buffer! <HRRESULT:", "Unable to create audio stream buffer! <HRESULT:"},
        {"wide.wav", makeWave(wide),
         "Unable to create Audiodev buffer! <HRRESULT:", "Unable to create audio stream buffer! <HRESULT:"},
        {"noalign.wav", makeWave(noAlign),
         "Unable to create Audiodev buffer! <HRRESULT:", "Unable to setup stream buffer!"},
        {"norate.wav", makeWave(noRate),
         "Unable to create Audiodev buffer! <HRRESULT:", "Unable to setup stream buffer!"},
        {"longer.wav", makeWave(longer), "Unexpected end of I/O buffer encountered!",
         "Unable to fill stream buffer!"},
        {"empty.wav", makeWave(empty), "Unable to create Audiodev buffer! <HRRESULT:", nullptr},
        {"missing.wav", "", "Unable to open .\\missing.wav!", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) != "missing.wav") dir.write(c.name, c.bytes);
        // Several cases expect the same text, so lines left from an earlier case would let a later
        // one pass.
        log.lines.clear();
        int id = -1;
        ASSERT_EQ(snd.sndCreateSoundType(&id, c.name), 1);  // the type exists, without buffers
        EXPECT_TRUE(logHas(c.typeLog)) << [&] {
            std::string all;
            for (auto& l : log.lines) all += l + "\n";
            return all;
        }();
        EXPECT_EQ(snd.soundType(id)->buffersCreated, 0);
        // Any value but -1 will do: it shows that the refused play itself resets the handle.
        int handle = 123;
        snd.sndPlaySound(&handle, id, 0);
        EXPECT_EQ(handle, -1);
        const double at[3] = {1, 0, 0};
        snd.sndPlaySound3D(&handle, id, at, 0);
        EXPECT_EQ(handle, -1);
        if (c.streamLog != nullptr) {
            // Drops the type's lines, so that the match below can come only from the stream.
            log.lines.clear();
            EXPECT_EQ(snd.sndPlayStream(c.name, 1), 0);
            EXPECT_EQ(snd.sndIsStreamPlaying(), 0);
            EXPECT_TRUE(logHas(c.streamLog)) << (log.lines.empty() ? "" : log.lines[0]);
        }
    }
    // One stretch of mixing after all the cases: a sound or stream that any of them left running
    // would show in the peak.
    frame(100);
    EXPECT_EQ(peak(0) + peak(1), 0);
    // The table skips the stream for this name, so its refusal is checked here.
    EXPECT_EQ(snd.sndPlayStream("missing.wav", 0), 0);
}

TEST_F(SoundTest, WholeFilesLoadTheirSamplesAndNoMoreThanTheFileHolds) {
    // The explicit length fixes the data at six bytes. The loader keeps format tag 3 as it stands;
    // in the cases above, formats are refused only when a buffer is created.
    WaveFields s = toneFields(std::string("\x01\x02\x03\x04\x05\x06", 6));
    s.formatTag = 3;
    s.fmtSize = 22;  // a count of 4 extra bytes...
    std::string bytes = makeWave(s);
    // Byte 36 is the low byte of the extra count: 12 + 8 + 16 bytes come before it.
    bytes[36] = 100;  // ...claiming 100: only the 4 the chunk holds are read
    dir.write("extra.wav", bytes);
    plat::ad8::WaveFormat* format = nullptr;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    // On success the caller owns both blocks and frees them with modFree.
    ASSERT_TRUE(audiodev::waveLoadFile("extra.wav", &format, &data, &size));
    EXPECT_EQ(format->formatTag, 3);
    EXPECT_EQ(format->extraSize, 4);
    EXPECT_EQ(format->samplesPerSec, kRate);
    ASSERT_EQ(size, 6u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 6), "\x01\x02\x03\x04\x05\x06");
    modFree(format);
    modFree(data);
    // A data chunk claiming 2 GB in a small file: the load fails before it allocates that much.
    WaveFields huge = toneFields(samples(10));
    // 2,147,483,632 bytes claimed where ten frames take 20.
    huge.dataSizeField = 0x7FFFFFF0;
    dir.write("huge.wav", makeWave(huge));
    EXPECT_FALSE(audiodev::waveLoadFile("huge.wav", &format, &data, &size));
    // The pointer still held the block freed above, so null here shows that a failed load resets
    // it and leaves nothing to free twice.
    EXPECT_EQ(format, nullptr);
    // The bound is 1 MiB, far below the claimed size, so an allocation made on the header's word
    // alone would break it.
    EXPECT_LT(mem.largestRequest(), 1u << 20);
}

}  // namespace
}  // namespace sndtest

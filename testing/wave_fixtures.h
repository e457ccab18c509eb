// Wave files made by tests: RIFF chunks, PCM sample data and whole ".wav" images whose every header
// field can be set, so that tests can also write the broken files readers must refuse.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

// A chunk: id, 32-bit little-endian size, body and a pad byte after an odd size. sizeField >= 0
// writes that size instead of the body's.
std::string riffChunk(const char* id, const std::string& body, int64_t sizeField = -1);

// Little-endian 16-bit samples, and 8-bit unsigned samples.
std::string pcm16(const std::vector<int16_t>& samples);
std::string pcm8(const std::vector<uint8_t>& samples);

struct WaveFields {
    uint16_t formatTag = 1;  // 1 PCM
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    int32_t blockAlign = -1;       // -1: channels x bits / 8
    uint32_t fmtSize = 16;         // bytes of the "fmt " chunk: 14 is too small; above 16 adds zero bytes
    std::string samples;           // the "data" chunk's body
    int64_t dataSizeField = -1;    // >= 0: the size written in the "data" header
    std::string chunksBeforeData;  // further chunks between "fmt " and "data" (made with riffChunk)
    const char* form = "WAVE";     // the RIFF form type
};

// The whole file: "RIFF", size, form type, "fmt ", the chunks before data, "data".
std::string makeWave(const WaveFields& fields);

// A sine of the given frequency and amplitude (full scale 32767), frames x channels samples.
std::vector<int16_t> sineSamples(double frequency, double amplitude, uint32_t rate, uint32_t frames,
                                 int channels = 1);

}  // namespace testkit

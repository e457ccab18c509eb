/*
 * Builds wave files as byte strings, from the inside out: samples become a data body, riffChunk
 * wraps each body, and makeWave wraps them all in a RIFF chunk. Numbers are written byte by byte,
 * so the result does not depend on the machine's byte order.
 */
#include "testing/wave_fixtures.h"

#include <cmath>

namespace testkit {

namespace {

void put16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

}  // namespace

std::string riffChunk(const char* id, const std::string& body, int64_t sizeField) {
    std::string s(id, 4);
    put32(s, static_cast<uint32_t>(sizeField >= 0 ? sizeField : static_cast<int64_t>(body.size())));
    s += body;
    // The pad byte is not counted in the size field: a 3-byte body is written with size 3 and
    // takes 12 bytes in all.
    if (body.size() & 1) s += '\0';
    return s;
}

std::string pcm16(const std::vector<int16_t>& samples) {
    std::string s;
    s.reserve(samples.size() * 2);
    for (int16_t v : samples) put16(s, static_cast<uint16_t>(v));
    return s;
}

std::string pcm8(const std::vector<uint8_t>& samples) { return std::string(samples.begin(), samples.end()); }

std::string makeWave(const WaveFields& fields) {
    // An overridden blockAlign also changes the byte rate written below.
    const uint32_t align = fields.blockAlign >= 0 ? static_cast<uint32_t>(fields.blockAlign)
                                                  : fields.channels * fields.bits / 8u;
    std::string fmt;
    put16(fmt, fields.formatTag);
    put16(fmt, fields.channels);
    put32(fmt, fields.rate);
    put32(fmt, fields.rate * align);
    put16(fmt, align);
    put16(fmt, fields.bits);
    // A fmtSize of 14 cuts off the bits field, the last two bytes.
    fmt.resize(fields.fmtSize, '\0');
    std::string body(fields.form, 4);
    body += riffChunk("fmt ", fmt);
    body += fields.chunksBeforeData;
    body += riffChunk("data", fields.samples, fields.dataSizeField);
    return riffChunk("RIFF", body);
}

std::vector<int16_t> sineSamples(double frequency, double amplitude, uint32_t rate, uint32_t frames,
                                 int channels) {
    std::vector<int16_t> out;
    out.reserve(static_cast<size_t>(frames) * channels);
    // The phase advance per frame: 1000 Hz at rate 8000 repeats every 8 frames.
    const double step = 2.0 * M_PI * frequency / rate;
    for (uint32_t i = 0; i < frames; ++i) {
        double v = std::lround(amplitude * std::sin(step * i));
        for (int c = 0; c < channels; ++c) out.push_back(static_cast<int16_t>(v));
    }
    return out;
}

}  // namespace testkit

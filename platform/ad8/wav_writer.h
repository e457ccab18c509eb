// WAV files written field by field: a 44-byte header ("RIFF", "WAVE", a 16-byte "fmt " chunk,
// "data") and PCM samples. WavWriter takes mixed frames as they come (the host's --sound-wav) and
// fixes the sizes when it closes; writeWavFile writes a whole file at once (the sample generator),
// replacing the previous one only once the new one is whole.
// Paths are the operating system's own.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/ad8/ad8_types.h"
#include "platform/ad8/audio_output.h"

namespace plat::ad8 {

constexpr uint32_t kWavHeaderSize = 44;

// The header of a file with dataBytes of samples in the format.
void encodeWavHeader(const WaveFormat& format, uint32_t dataBytes, uint8_t out[kWavHeaderSize]);

// Writes a whole file; false when it cannot be written.
bool writeWavFile(const char* path, const WaveFormat& format, const void* data, uint32_t bytes);

// 16-bit stereo frames at the rate of the writes. A change of rate starts the samples again.
class WavWriter final : public FrameSink {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates (or truncates) the file; false when it cannot be created.
    bool open(const char* path);
    void write(const int16_t* frames, int count, int rate) override;
    // Writes the final sizes and closes; false when a write failed on the way.
    bool close();
    int64_t framesWritten() const { return frames_; }
    // The system's error number of the first write that failed (0 when none did or it gave none).
    int error() const { return error_; }

private:
    void fail();

    std::FILE* file_ = nullptr;
    int rate_ = 0;
    int64_t frames_ = 0;
    bool failed_ = false;
    int error_ = 0;
};

}  // namespace plat::ad8

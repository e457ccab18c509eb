// The ".wav" reader: a RIFF file of form "WAVE" with a "fmt " chunk (at least 16 bytes; a format
// other than PCM may carry extra bytes) and a "data" chunk, opened by name from the folders through
// the RIFF layer (never from catalogs). It reads the samples a block at a time (the stream) or loads them
// whole (sound types). Failures are logged with the reader's own texts.
#pragma once

#include <cstdint>

#include "platform/ad8/ad8_types.h"
#include "platform/mmio/mmio.h"

namespace audiodev {

class WaveReader {
public:
    WaveReader() = default;
    ~WaveReader() { close(); }
    WaveReader(const WaveReader&) = delete;
    WaveReader& operator=(const WaveReader&) = delete;

    // Opens the file and reads its format; false (logged, nothing left open) on failure.
    bool open(const char* name);
    // Goes to the start of the samples; the whole "data" chunk is left to read.
    bool seekData();
    // Reads up to count bytes of samples: the count read (0 at the end of the data), -1 on failure.
    int32_t read(uint32_t count, uint8_t* out);
    void close();

    bool isOpen() const { return file_ != nullptr; }
    // The format (a heap copy with its extra bytes behind it); null while closed.
    const plat::ad8::WaveFormat* format() const { return format_; }
    // The RIFF chunk's size (the file's length less 8 in a well-formed file).
    uint32_t riffSize() const { return riff_.size; }
    // The size the "data" chunk claims, and what is left to read of it.
    uint32_t dataSize() const { return data_.size; }
    uint32_t dataLeft() const { return left_; }
    int64_t fileSize() const { return fileSize_; }

private:
    plat::mmio::File* file_ = nullptr;
    plat::ad8::WaveFormat* format_ = nullptr;
    plat::mmio::ChunkInfo riff_;
    plat::mmio::ChunkInfo data_;
    uint32_t left_ = 0;
    int64_t fileSize_ = 0;
    char name_[260] = {};
};

// Loads a whole file: its format and its samples (both from modAlloc, the caller frees them with
// modFree; data is null for an empty "data" chunk). The allocation is bounded by the file's size.
// False (logged, everything freed) on failure.
bool waveLoadFile(const char* name, plat::ad8::WaveFormat** format, uint8_t** data, uint32_t* size);

}  // namespace audiodev

/*
 * Lays out RIFF headers and samples byte by byte, so the files are little-endian on every host. A
 * whole file is built in memory and handed over in one call. The streaming writer instead puts
 * down a provisional header, appends frames behind it, and on closing seeks back to enter the real
 * rate and sizes. Its first failure is remembered, stops later frames from being written and
 * decides what close returns.
 */
#include "platform/ad8/wav_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/os/file.h"

namespace plat::ad8 {

namespace {

// Advances the caller's pointer, so consecutive calls lay out consecutive fields. Bits above the
// low 16 are dropped.
void put16(uint8_t*& p, uint32_t v) {
    *p++ = static_cast<uint8_t>(v & 0xFF);
    *p++ = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// Low half first: 44100 (0xAC44) becomes 44 AC 00 00.
void put32(uint8_t*& p, uint32_t v) {
    put16(p, v & 0xFFFF);
    put16(p, v >> 16);
}

void putId(uint8_t*& p, const char* id) {
    for (int i = 0; i < 4; ++i) *p++ = static_cast<uint8_t>(id[i]);
}

// The largest data size whose RIFF size still fits in 32 bits.
constexpr uint32_t kMaxDataBytes = 0xFFFFFFFFu - (kWavHeaderSize - 8);

}  // namespace

void encodeWavHeader(const WaveFormat& format, uint32_t dataBytes, uint8_t out[kWavHeaderSize]) {
    // Without the cap the RIFF size below could wrap past 32 bits.
    if (dataBytes > kMaxDataBytes) dataBytes = kMaxDataBytes;
    uint8_t* p = out;
    putId(p, "RIFF");
    // The RIFF size leaves out the first 8 bytes, so 12 bytes of samples give 48.
    put32(p, dataBytes + kWavHeaderSize - 8);
    putId(p, "WAVE");
    putId(p, "fmt ");
    put32(p, 16);
    put16(p, format.formatTag);
    put16(p, format.channels);
    put32(p, format.samplesPerSec);
    put32(p, format.avgBytesPerSec);
    put16(p, format.blockAlign);
    put16(p, format.bitsPerSample);
    putId(p, "data");
    put32(p, dataBytes);
    static_assert(4 + 4 + 4 + 4 + 4 + 16 + 4 + 4 == kWavHeaderSize, "header fields");
}

bool writeWavFile(const char* path, const WaveFormat& format, const void* data, uint32_t bytes) {
    // Null data is accepted only for an empty file.
    if (path == nullptr || bytes > kMaxDataBytes || (data == nullptr && bytes > 0)) return false;
    std::vector<uint8_t> file(kWavHeaderSize + static_cast<size_t>(bytes) + (bytes & 1), 0);  // pad byte
    encodeWavHeader(format, bytes, file.data());
    if (bytes > 0) std::memcpy(file.data() + kWavHeaderSize, data, bytes);
    // Replaced only once whole: a failed write keeps the previous file.
    return plat::os::writeWholeFile(path, file.data(), file.size());
}

namespace {

WaveFormat stereo16(int rate) {
    WaveFormat f;
    f.channels = 2;
    f.bitsPerSample = 16;
    f.blockAlign = 4;
    f.samplesPerSec = static_cast<uint32_t>(rate);
    f.avgBytesPerSec = static_cast<uint32_t>(rate) * 4;
    return f;
}

}  // namespace

WavWriter::~WavWriter() { close(); }

// Only the first errno is kept; later calls may overwrite it.
void WavWriter::fail() {
    if (!failed_) error_ = errno;
    failed_ = true;
}

bool WavWriter::open(const char* path) {
    close();
    file_ = path ? std::fopen(path, "wb") : nullptr;
    if (file_ == nullptr) return false;
    // No real rate equals 0, so the first write takes the rate-change path and positions itself
    // behind the header.
    rate_ = 0;
    frames_ = 0;
    failed_ = false;
    error_ = 0;
    uint8_t header[kWavHeaderSize];
    encodeWavHeader(stereo16(44100), 0, header);
    if (std::fwrite(header, 1, sizeof header, file_) != sizeof header) fail();
    return !failed_;
}

void WavWriter::write(const int16_t* frames, int count, int rate) {
    if (file_ == nullptr || count <= 0 || failed_) return;
    if (rate != rate_) {
        // The output's format changed: the file holds the frames of one rate only.
        rate_ = rate;
        frames_ = 0;
        if (std::fseek(file_, kWavHeaderSize, SEEK_SET) != 0) fail();
    }
    // A batch that would pass the limit is dropped whole, without counting as a failure.
    if (static_cast<uint64_t>(frames_ + count) * 4 > kMaxDataBytes) return;  // full
    std::vector<uint8_t> bytes(static_cast<size_t>(count) * 4);
    uint8_t* p = bytes.data();
    for (int i = 0; i < count * 2; ++i) put16(p, static_cast<uint16_t>(frames[i]));
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) fail();
    frames_ += count;
}

bool WavWriter::close() {
    // A repeated close, as from the destructor, only reports the earlier outcome.
    if (file_ == nullptr) return !failed_;
    const uint32_t dataBytes = static_cast<uint32_t>(frames_ * 4);
    uint8_t header[kWavHeaderSize];
    encodeWavHeader(stereo16(rate_ > 0 ? rate_ : 44100), dataBytes, header);
    if (!failed_ && std::fflush(file_) != 0) fail();
    // A rate change may have left longer samples behind: the file ends after the last frame.
    if (!failed_ && (std::fseek(file_, 0, SEEK_SET) != 0 ||
                     std::fwrite(header, 1, sizeof header, file_) != sizeof header))
        fail();
    // ftruncate works on the descriptor, so stdio's buffered bytes must be out first.
    if (std::fflush(file_) != 0) fail();
    if (!failed_ && ::ftruncate(fileno(file_), kWavHeaderSize + dataBytes) != 0) fail();
    // Closed even after a failure, so the handle is not leaked.
    if (std::fclose(file_) != 0) fail();
    file_ = nullptr;
    return !failed_;
}

}  // namespace plat::ad8

/*
 * Moves whole numbers and byte blocks between callers and a byte source or sink, either caller
 * memory, a vector or a file manager handle. Typed reads and writes go through readBytes and
 * writeBytes, which loop over the virtual read and write of the concrete class. Numbers are
 * assembled byte by byte, so the result does not depend on the byte order of the host. A failed
 * call reports false and does not undo the bytes already moved.
 */
#include "world/terrainfiles/byte_stream.h"

#include <algorithm>
#include <cstring>

#include "support/interfaces/fmg.h"
#include "support/module_globals.h"

namespace {

// Files are read and written in pieces of at most this many bytes (the file manager counts in int32).
constexpr int64_t kChunk = 1 << 30;

// Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or more
// shifted by 24 would reach the sign bit. Bytes 03 00 00 00 give 3.
uint32_t loadLe32(const uint8_t* b) {
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}

void storeLe32(uint8_t* b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

// A source may deliver less than asked, so the loop continues from where the last read stopped. A
// size of 0 succeeds without reading, a negative size fails. On failure the buffer may be partly
// filled.
bool ByteReader::readBytes(void* buffer, int64_t size) {
    auto* out = static_cast<uint8_t*>(buffer);
    while (size > 0) {
        const int32_t want = static_cast<int32_t>(std::min(size, kChunk));
        const int32_t got = read(out, want);
        if (got <= 0) return false;
        out += got;
        size -= got;
    }
    return size == 0;
}

bool ByteReader::readInt32(int32_t* out) {
    uint8_t b[4];
    if (!readBytes(b, 4)) return false;
    *out = static_cast<int32_t>(loadLe32(b));
    return true;
}

bool ByteReader::readUInt16(uint16_t* out) {
    uint8_t b[2];
    if (!readBytes(b, 2)) return false;
    *out = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
}

bool ByteReader::readFloat32(float* out) {
    uint8_t b[4];
    if (!readBytes(b, 4)) return false;
    const uint32_t bits = loadLe32(b);
    std::memcpy(out, &bits, 4);
    return true;
}

bool ByteReader::readFloat64(double* out) {
    uint8_t b[8];
    if (!readBytes(b, 8)) return false;
    // The upper half is widened to 64 bits before the shift, because shifting a 32-bit value by 32
    // is undefined.
    const uint64_t bits = static_cast<uint64_t>(loadLe32(b)) | static_cast<uint64_t>(loadLe32(b + 4)) << 32;
    std::memcpy(out, &bits, 8);
    return true;
}

// Works by reading, so it needs no seek from the source: 1300 bytes go as 512, 512 and 276. A size
// of 0 or less succeeds at once.
bool ByteReader::skip(int64_t size) {
    uint8_t scratch[512];
    while (size > 0) {
        const int64_t n = std::min<int64_t>(size, sizeof scratch);
        if (!readBytes(scratch, n)) return false;
        size -= n;
    }
    return true;
}

bool ByteWriter::writeBytes(const void* buffer, int64_t size) {
    auto* in = static_cast<const uint8_t*>(buffer);
    while (size > 0) {
        const int32_t want = static_cast<int32_t>(std::min(size, kChunk));
        const int32_t put = write(in, want);
        // Unlike a short read, a short write is not resumed: it counts as failure, as does a
        // negative result.
        if (put != want) return false;
        in += put;
        size -= put;
    }
    return true;
}

bool ByteWriter::writeInt32(int32_t value) {
    uint8_t b[4];
    storeLe32(b, static_cast<uint32_t>(value));
    return writeBytes(b, 4);
}

bool ByteWriter::writeUInt16(uint16_t value) {
    const uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    return writeBytes(b, 2);
}

bool ByteWriter::writeFloat32(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return writeInt32(static_cast<int32_t>(bits));
}

bool ByteWriter::writeFloat64(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    uint8_t b[8];
    storeLe32(b, static_cast<uint32_t>(bits));
    storeLe32(b + 4, static_cast<uint32_t>(bits >> 32));
    return writeBytes(b, 8);
}

// Clamps to what is left, so a request for 8 bytes with 3 remaining copies 3 and the next call
// returns 0.
int32_t SpanReader::read(void* buffer, int32_t size) {
    if (size <= 0 || position_ >= size_) return 0;
    const int64_t n = std::min<int64_t>(size, size_ - position_);
    std::memcpy(buffer, data_ + position_, static_cast<size_t>(n));
    position_ += n;
    return static_cast<int32_t>(n);
}

int32_t VectorWriter::write(const void* buffer, int32_t size) {
    if (size <= 0) return 0;
    auto* in = static_cast<const uint8_t*>(buffer);
    bytes.insert(bytes.end(), in, in + size);
    return size;
}

// Without a file manager, a name or a valid handle, handle_ stays negative and size_ stays 0, so
// isOpen() is false and remaining() is 0.
FmgFileReader::FmgFileReader(const char* name) {
    FmgInterface* fmg = moduleGlobals().fmg;
    if (fmg == nullptr || name == nullptr) return;
    handle_ = fmg->fmgOpenFile(name, 0);
    if (handle_ >= 0) size_ = fmg->fmgGetFileSize(name);
}

FmgFileReader::~FmgFileReader() {
    if (handle_ >= 0 && moduleGlobals().fmg) moduleGlobals().fmg->fmgCloseFile(handle_);
}

int32_t FmgFileReader::read(void* buffer, int32_t size) {
    if (handle_ < 0 || size <= 0 || moduleGlobals().fmg == nullptr) return 0;
    const int32_t n = moduleGlobals().fmg->fmgReadFile(handle_, buffer, size);
    // Only delivered bytes move position_, which keeps remaining() in step; an error code is
    // reported as 0.
    if (n > 0) position_ += n;
    return n > 0 ? n : 0;
}

bool FmgFileReader::seekTo(int64_t offset) {
    // An offset equal to size_ is allowed and leaves nothing to read.
    if (handle_ < 0 || offset < 0 || offset > size_ || moduleGlobals().fmg == nullptr) return false;
    moduleGlobals().fmg->fmgSeekFile(handle_, static_cast<int32_t>(offset), 0);
    position_ = offset;
    return true;
}

FmgFileWriter::FmgFileWriter(const char* name) {
    FmgInterface* fmg = moduleGlobals().fmg;
    if (fmg != nullptr && name != nullptr) handle_ = fmg->fmgCreateFile(name);
}

FmgFileWriter::~FmgFileWriter() {
    if (handle_ >= 0 && moduleGlobals().fmg) moduleGlobals().fmg->fmgCloseFile(handle_);
}

int32_t FmgFileWriter::write(const void* buffer, int32_t size) {
    if (handle_ < 0 || size <= 0 || moduleGlobals().fmg == nullptr) return 0;
    return moduleGlobals().fmg->fmgWriteFile(handle_, buffer, size);
}

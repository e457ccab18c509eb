/*
 * Walks a RIFF/WAVE file through the buffered mmio layer. open checks the container and builds a
 * heap copy of the format; seekData must come next, because it places the file on the first sample
 * and sets left_, without which read returns 0. read then copies straight out of the layer's
 * buffer and counts left_ down. waveLoadFile runs the same sequence on a local reader and hands
 * out blocks that outlive it.
 */
#include "devices/Audiodev/wave_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/os/file.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace audiodev {

namespace {

using namespace plat::mmio;

constexpr FourCC kWave = makeFourCC('W', 'A', 'V', 'E');
constexpr FourCC kFmt = makeFourCC('f', 'm', 't', ' ');
constexpr FourCC kData = makeFourCC('d', 'a', 't', 'a');
constexpr uint32_t kFmtFieldBytes = 16;  // tag, channels, rate, bytes per second, alignment, bits

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// The casts come before the shifts because a byte of 0x80 or more shifted left by 24 as a signed
// int would not fit.
uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

bool WaveReader::open(const char* name) {
    // Closing first lets one reader be used for several files in turn without leaking the previous
    // file or format.
    close();
    strCopy(name_, name, sizeof name_);
    const char* shown = logText(name);
    Result error = kOk;
    file_ = plat::mmio::open(name, kRead | kAllocBuffer, &error);
    if (file_ == nullptr) {
        dbgPrint("Unable to open %s!", shown);
        return false;
    }
    // Seeking to the end yields the length, which waveLoadFile uses as its allocation bound; the
    // second seek returns to the start, where the RIFF header is expected.
    fileSize_ = plat::mmio::seek(file_, 0, 2);
    plat::mmio::seek(file_, 0, 0);
    // Shared exit for the failures below: close releases the file and whatever part of the format
    // was already built.
    auto fail = [this] {
        close();
        return false;
    };
    riff_ = ChunkInfo{};
    // With no parent and no search flag this takes whatever chunk comes first, so its id and form
    // type are checked afterwards.
    Result r = descend(file_, &riff_, nullptr, 0);
    if (r != kOk) {
        dbgPrint("Error descending into %s! <MMRESULT: %d>", shown, static_cast<int>(r));
        return fail();
    }
    if (riff_.id != kRiff || riff_.formType != kWave) {
        dbgPrint("%s is not a .wav file!", shown);
        return fail();
    }
    ChunkInfo fmt;
    fmt.id = kFmt;
    r = descend(file_, &fmt, &riff_, kFindChunk);
    if (r != kOk) {
        dbgPrint("Unable to find 'fmt ' chunk in %s! <MMRESULT: %d>", shown, static_cast<int>(r));
        return fail();
    }
    if (fmt.size < kFmtFieldBytes) {
        dbgPrint("'fmt ' chunk in %s is too small to be a .wav file!", shown);
        return fail();
    }
    uint8_t fields[kFmtFieldBytes];
    if (plat::mmio::read(file_, fields, kFmtFieldBytes) != static_cast<int32_t>(kFmtFieldBytes)) {
        dbgPrint("Error while reading 'fmt ' chunk in %s!", shown);
        return fail();
    }
    const uint16_t tag = le16(fields);
    // The extra bytes of a non-PCM format: their count, never more than the chunk holds.
    uint16_t extra = 0;
    // The count field occupies two bytes behind the 16 fixed ones. A 50-byte chunk claiming 40
    // extra bytes therefore gets 50 - 16 - 2 = 32.
    if (tag != plat::ad8::kFormatPcm && fmt.size >= kFmtFieldBytes + 2) {
        uint8_t count[2];
        if (plat::mmio::read(file_, count, 2) != 2) {
            dbgPrint("Error while reading 'fmt ' chunk in %s!", shown);
            return fail();
        }
        extra = static_cast<uint16_t>(std::min<uint32_t>(le16(count), fmt.size - kFmtFieldBytes - 2));
    }
    // Structure and extra bytes share one block, so format_ + 1 is where the extra bytes start and
    // a single modFree releases both.
    void* block = modAlloc(sizeof(plat::ad8::WaveFormat) + extra);
    if (block == nullptr) {
        dbgPrint("Unable to allocate memory for %s!", shown);
        return fail();
    }
    format_ = new (block) plat::ad8::WaveFormat;
    format_->formatTag = tag;
    format_->channels = le16(fields + 2);
    format_->samplesPerSec = le32(fields + 4);
    format_->avgBytesPerSec = le32(fields + 8);
    format_->blockAlign = le16(fields + 12);
    format_->bitsPerSample = le16(fields + 14);
    // The clamped count is stored, not the file's, because waveLoadFile sizes its copy from this
    // field.
    format_->extraSize = extra;
    if (extra > 0 && plat::mmio::read(file_, format_ + 1, extra) != extra) {
        dbgPrint("Error while reading 'fmt ' chunk in %s!", shown);
        return fail();
    }
    r = ascend(file_, &fmt, 0);
    if (r != kOk) {
        dbgPrint("Error ascending out of %s! <MMRESULT: %d>", shown, static_cast<int>(r));
        return fail();
    }
    return true;
}

bool WaveReader::seekData() {
    if (file_ == nullptr) return false;
    // The RIFF chunk's data begins with the four-byte form type, so the first subchunk lies 4
    // bytes further on. Seeking there each time lets seekData also rewind a file that has been
    // partly read.
    if (plat::mmio::seek(file_, static_cast<int32_t>(riff_.dataOffset + 4), 0) < 0) {
        dbgPrint("Unable to seek 'data' chunk!");
        return false;
    }
    data_ = ChunkInfo{};
    data_.id = kData;
    const Result r = descend(file_, &data_, &riff_, kFindChunk);
    if (r != kOk) {
        dbgPrint("Error while reading 'data' chunk! <MMRESULT: %d>", static_cast<int>(r));
        left_ = 0;
        return false;
    }
    left_ = data_.size;
    return true;
}

int32_t WaveReader::read(uint32_t count, uint8_t* out) {
    if (file_ == nullptr || out == nullptr) return -1;
    // The INT32_MAX limit keeps the count representable in the signed result, where -1 stands for
    // failure.
    const uint32_t n = std::min<uint32_t>({count, left_, static_cast<uint32_t>(INT32_MAX)});
    // Taken off before the copying, so a failed read does not give the bytes back; seekData sets
    // the count anew.
    left_ -= n;
    IoInfo info;
    Result r = getInfo(file_, &info);
    if (r != kOk) {
        dbgPrint("Unable to get I/O buffer status info! <MMRESULT: %d>", static_cast<int>(r));
        return -1;
    }
    uint32_t done = 0;
    // Copies one buffer window per pass. For n = 5000 with 3000 bytes in the window, the first
    // pass copies 3000, the buffer is advanced, and the rest follows from the next window.
    while (done < n) {
        if (info.next == info.endRead) {
            r = advance(file_, &info, kAdvanceRead);
            if (r != kOk) {
                dbgPrint("Unable to advanece the I/O buffer! <MMRESULT: %d>", static_cast<int>(r));
                return -1;
            }
            // Still empty after a successful advance means that the file ends before the size its
            // data chunk claims.
            if (info.next == info.endRead) {
                dbgPrint("Unexpected end of I/O buffer encountered!");
                return -1;
            }
        }
        const uint32_t part = std::min<uint32_t>(n - done, static_cast<uint32_t>(info.endRead - info.next));
        std::memcpy(out + done, info.next, part);
        info.next += part;
        done += part;
    }
    // Hands the moved next pointer back to the file, so that the following read continues behind
    // the bytes just copied.
    r = setInfo(file_, &info);
    if (r != kOk) {
        dbgPrint("Unable to set I/O buffer status info! <MMRESULT: %d>", static_cast<int>(r));
        return -1;
    }
    return static_cast<int32_t>(done);
}

// Pointers are nulled once released, so a repeated call, such as the destructor's after a failed
// open, frees nothing twice. A pointer obtained from format() is dead after this.
void WaveReader::close() {
    if (file_ != nullptr) plat::mmio::close(file_);
    file_ = nullptr;
    if (format_ != nullptr) modFree(format_);
    format_ = nullptr;
    left_ = 0;
}

bool waveLoadFile(const char* name, plat::ad8::WaveFormat** format, uint8_t** data, uint32_t* size) {
    if (format == nullptr || data == nullptr || size == nullptr) return false;
    *format = nullptr;
    *data = nullptr;
    *size = 0;
    // The local reader's destructor closes the file and frees its own format on each return path
    // below.
    WaveReader reader;
    if (!reader.open(name) || !reader.seekData()) return false;
    // The data chunk's size is the file's word: never allocate more than the file holds.
    const uint32_t bytes = static_cast<uint32_t>(std::min<int64_t>(reader.dataSize(), reader.fileSize()));
    uint8_t* samples = nullptr;
    if (bytes > 0) {
        samples = static_cast<uint8_t*>(modAlloc(bytes));
        if (samples == nullptr) {
            dbgPrint("Unable to allocate memory for %s!", logText(name));
            return false;
        }
        // A chunk claiming 1000000 bytes in a 50000-byte file gets a 50000-byte buffer, but the
        // headers leave fewer samples than that, so read runs out of file and the load fails.
        if (reader.read(bytes, samples) != static_cast<int32_t>(bytes)) {
            modFree(samples);
            return false;
        }
    }
    // The extra bytes lie directly behind the structure and have to be counted in, or the copy
    // would lose them.
    const size_t formatBytes = sizeof(plat::ad8::WaveFormat) + reader.format()->extraSize;
    void* copy = modAlloc(formatBytes);
    if (copy == nullptr) {
        dbgPrint("Unable to allocate memory for %s!", logText(name));
        if (samples) modFree(samples);
        return false;
    }
    std::memcpy(copy, reader.format(), formatBytes);
    *format = static_cast<plat::ad8::WaveFormat*>(copy);
    *data = samples;
    *size = bytes;
    return true;
}

}  // namespace audiodev

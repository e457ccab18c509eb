/*
 * Reads RIFF files through one buffered window per open file. Plain reads, seeks and chunk
 * searches all go through that window, and a caller may also take bytes straight from it with
 * getInfo, advance and setInfo. The position is not stored but follows from the window's file
 * offset and the index of the next unread byte, so each path that moves must keep the two in step.
 * Chunk ends are computed in 64 bits, because a header can claim nearly 4 GB.
 */
#include "platform/mmio/mmio.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/os/file.h"
#include "platform/os/os_types.h"

namespace plat::mmio {

// The window holds file bytes bufferOffset up to bufferOffset + valid, and next stays within
// 0..valid. When next equals valid nothing is left unread and the next read refills.
class File {
public:
    int fd = -1;
    int64_t fileSize = 0;
    std::vector<uint8_t> buffer;
    int64_t bufferOffset = 0;  // file offset of buffer[0]
    int32_t valid = 0;         // bytes of the buffer read from the file
    int32_t next = 0;          // index of the next unread byte

    int64_t position() const { return bufferOffset + next; }

    // Refills the buffer from the file at the position; false on a read error.
    bool fill(int64_t at) {
        // The window is emptied at the new offset before the file is touched, so after a failed
        // seek or read the position is still the one asked for and no stale bytes can be handed
        // out.
        bufferOffset = at;
        next = 0;
        valid = 0;
        // The seek is needed on each refill, since moveTo changes the position without moving the
        // file descriptor.
        if (plat::os::fileSeek(fd, at, 0) < 0) return false;
        int64_t n = plat::os::fileRead(fd, buffer.data(), buffer.size());
        if (n < 0) return false;
        valid = static_cast<int32_t>(n);
        return true;
    }

    // Moves to a position: inside the buffer only the index changes.
    bool moveTo(int64_t at) {
        // Positions are reported as int32_t by seek, so a move beyond that range is refused and
        // leaves the position unchanged.
        if (at < 0 || at > INT32_MAX) return false;
        // The end of the valid bytes counts as inside: with 8192 bytes from offset 0, moving to
        // 8192 keeps the window, and moving to 8193 drops it. A position past the end of the file
        // is accepted; reading there gives 0 bytes.
        if (at >= bufferOffset && at <= bufferOffset + valid) {
            next = static_cast<int32_t>(at - bufferOffset);
        } else {
            bufferOffset = at;
            valid = 0;
            next = 0;
        }
        return true;
    }

    // Reads exactly size bytes; false when fewer are left or the file cannot be read.
    bool readExact(void* out, int32_t size) { return readSome(out, size) == size; }

    // Copies window by window until size bytes are done or the file ends. A read error after some
    // bytes returns the short count; -1 comes only if nothing was copied.
    int32_t readSome(void* out, int32_t size) {
        auto* dst = static_cast<uint8_t*>(out);
        int32_t done = 0;
        while (done < size) {
            if (next >= valid) {
                if (!fill(position())) return done > 0 ? done : -1;
                // A refill that succeeds with no bytes is the end of the file.
                if (valid == 0) break;
            }
            int32_t n = std::min(size - done, valid - next);
            std::memcpy(dst + done, buffer.data() + next, static_cast<size_t>(n));
            next += n;
            done += n;
        }
        return done;
    }
};

namespace {

// Puts the first byte lowest, as makeFourCC does, so ids read from a file compare directly with
// the constants.
uint32_t readLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The end of a chunk's data with its pad byte.
int64_t chunkEnd(const ChunkInfo& chunk) {
    // Widened before adding: at offset 8 a size of 0xFFFFFFFF ends at 4294967304, which would wrap
    // in 32 bits. A size of 7 at offset 20 ends at 28, pad byte included.
    return static_cast<int64_t>(chunk.dataOffset) + chunk.size + (chunk.size & 1u);
}

}  // namespace

File* open(const char* path, uint32_t flags, Result* error) {
    (void)flags;  // reading, always buffered
    Result dummy = kOk;
    // Lets the code below set err without asking each time whether the caller wanted it.
    Result& err = error ? *error : dummy;
    if (path == nullptr || *path == 0) {
        err = kErrInvalidParam;
        return nullptr;
    }
    if (!plat::os::fileExists(path)) {
        err = kErrFileNotFound;
        return nullptr;
    }
    auto* f = new (std::nothrow) File;
    if (f == nullptr) {
        err = kErrOutOfMemory;
        return nullptr;
    }
    f->fd = plat::os::fileOpen(path, plat::os::kOpenRead);
    if (f->fd < 0) {
        delete f;
        err = kErrCannotOpen;
        return nullptr;
    }
    f->fileSize = plat::os::fileSize(f->fd);
    // Growing the vector can throw, so the descriptor and the File are released here before the
    // failure is reported as a result code.
    try {
        f->buffer.resize(kDefaultBufferSize);
    } catch (...) {
        plat::os::fileClose(f->fd);
        delete f;
        err = kErrOutOfMemory;
        return nullptr;
    }
    err = kOk;
    return f;
}

// The File owns its buffer, so pointers obtained through getInfo must not be used after this.
Result close(File* file) {
    if (file == nullptr) return kErrInvalidParam;
    plat::os::fileClose(file->fd);
    delete file;
    return kOk;
}

int32_t read(File* file, void* out, int32_t size) {
    if (file == nullptr || size < 0 || (out == nullptr && size > 0)) return -1;
    return file->readSome(out, size);
}

int32_t seek(File* file, int32_t offset, int origin) {
    if (file == nullptr) return -1;
    // An unknown origin yields -1 and is refused with the same check as a negative base.
    int64_t base = origin == 0 ? 0 : origin == 1 ? file->position() : origin == 2 ? file->fileSize : -1;
    if (base < 0) return -1;
    int64_t target = base + offset;
    if (!file->moveTo(target)) return -1;
    return static_cast<int32_t>(target);
}

// Walks sibling chunks from the current position and writes *chunk only on a match. After a
// failure the position is wherever the search stopped, so a caller has to seek before searching
// again.
Result descend(File* file, ChunkInfo* chunk, const ChunkInfo* parent, uint32_t flags) {
    if (file == nullptr || chunk == nullptr) return kErrInvalidParam;
    // Takes the parent's pad byte off again, as it belongs to no child. Without a parent only the
    // end of the file stops the search.
    const int64_t limit = parent ? chunkEnd(*parent) - (parent->size & 1u) : INT64_MAX;
    const FourCC wantedId = chunk->id;
    const FourCC wantedForm = chunk->formType;
    for (;;) {
        const int64_t start = file->position();
        if (start + 8 > limit) return kErrChunkNotFound;
        uint8_t header[8];
        if (!file->readExact(header, 8)) return kErrChunkNotFound;
        ChunkInfo found;
        found.id = readLe32(header);
        found.size = readLe32(header + 4);
        if (start + 8 > UINT32_MAX) return kErrChunkNotFound;
        found.dataOffset = static_cast<uint32_t>(start + 8);
        const bool group = found.id == kRiff || found.id == kList;
        if (group) {
            uint8_t form[4];
            if (!file->readExact(form, 4)) return kErrChunkNotFound;
            found.formType = readLe32(form);
        }
        // Without a find flag the first chunk matches, whatever it is.
        bool match = true;
        if (flags & kFindChunk) match = found.id == wantedId;
        if (flags & kFindRiff) match = found.id == kRiff && found.formType == wantedForm;
        if (flags & kFindList) match = found.id == kList && found.formType == wantedForm;
        if (match) {
            *chunk = found;
            return kOk;
        }
        // The jump is computed from the header, so the form type already read does not matter.
        // Each step goes at least 8 bytes forward, so even chunks of size 0 cannot stall the loop.
        if (!file->moveTo(chunkEnd(found))) return kErrChunkNotFound;
    }
}

Result ascend(File* file, const ChunkInfo* chunk, uint32_t flags) {
    (void)flags;
    if (file == nullptr || chunk == nullptr) return kErrInvalidParam;
    // Works from the chunk's own offset, however much of its data was read.
    return file->moveTo(chunkEnd(*chunk)) ? kOk : kErrCannotSeek;
}

Result getInfo(File* file, IoInfo* info) {
    if (file == nullptr || info == nullptr) return kErrInvalidParam;
    // These pointers lead into the File's own buffer, whose contents the next refill replaces.
    // Bytes the caller consumes do not move the file position until setInfo or advance.
    info->buffer = file->buffer.data();
    info->bufferSize = static_cast<int32_t>(file->buffer.size());
    info->next = file->buffer.data() + file->next;
    info->endRead = file->buffer.data() + file->valid;
    info->bufferOffset = static_cast<int32_t>(file->bufferOffset);
    return kOk;
}

Result advance(File* file, IoInfo* info, uint32_t flags) {
    (void)flags;
    if (file == nullptr || info == nullptr) return kErrInvalidParam;
    if (info->next < file->buffer.data() || info->next > file->buffer.data() + file->valid)
        return kErrInvalidParam;
    // Unread bytes are not lost: the refill starts at the byte info->next stands for, so they
    // become the first ones in the new window.
    const int64_t at = file->bufferOffset + (info->next - file->buffer.data());
    if (!file->fill(at)) return kErrCannotRead;
    return getInfo(file, info);
}

Result setInfo(File* file, const IoInfo* info) {
    if (file == nullptr || info == nullptr) return kErrInvalidParam;
    if (info->next < file->buffer.data() || info->next > file->buffer.data() + file->valid)
        return kErrInvalidParam;
    // Only info->next is used, as an index into the present window; the info must therefore come
    // from the latest refill.
    file->next = static_cast<int32_t>(info->next - file->buffer.data());
    return kOk;
}

}  // namespace plat::mmio

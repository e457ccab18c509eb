// Buffered RIFF file reading ("multimedia I/O"): open a file with a read buffer, descend into and
// ascend out of chunks, find a chunk by id or a RIFF/LIST chunk by form type, seek, read, and the
// direct buffer access (buffer info, advance, set info) through which a reader copies bytes out of
// the read buffer itself. Files are opened by name from the folders only (game paths, resolved by
// plat::os), never from catalogs.
#pragma once

#include <cstdint>

namespace plat::mmio {

using FourCC = uint32_t;
constexpr FourCC makeFourCC(char a, char b, char c, char d) {
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
           static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}
constexpr FourCC kRiff = makeFourCC('R', 'I', 'F', 'F');
constexpr FourCC kList = makeFourCC('L', 'I', 'S', 'T');

// Result codes of the chunk and buffer operations (0 success).
using Result = uint32_t;
constexpr Result kOk = 0;
constexpr Result kErrFileNotFound = 257;
constexpr Result kErrOutOfMemory = 258;
constexpr Result kErrCannotOpen = 259;
constexpr Result kErrCannotRead = 261;
constexpr Result kErrCannotSeek = 263;
constexpr Result kErrChunkNotFound = 265;
constexpr Result kErrInvalidParam = 267;

// Open flags.
constexpr uint32_t kRead = 0x0;
constexpr uint32_t kAllocBuffer = 0x10000;  // a read buffer of kDefaultBufferSize (always given here)
constexpr int32_t kDefaultBufferSize = 8192;

// Descend flags: search for a chunk by id, or for a RIFF or LIST chunk by form type.
constexpr uint32_t kFindChunk = 0x10;
constexpr uint32_t kFindRiff = 0x20;
constexpr uint32_t kFindList = 0x40;

// Advance flags.
constexpr uint32_t kAdvanceRead = 0x0;

// A chunk as descend reports it. dataOffset is the file offset of the chunk's data (for RIFF and
// LIST chunks that is where the form type lies).
struct ChunkInfo {
    FourCC id = 0;
    uint32_t size = 0;
    FourCC formType = 0;
    uint32_t dataOffset = 0;
    uint32_t flags = 0;
};

// The read buffer as getInfo hands it out: bytes from next up to endRead are valid and have not
// been read yet; bufferOffset is the file offset of buffer[0].
struct IoInfo {
    uint8_t* buffer = nullptr;
    int32_t bufferSize = 0;
    uint8_t* next = nullptr;
    uint8_t* endRead = nullptr;
    int32_t bufferOffset = 0;
};

class File;

// Opens a file for reading; null when it cannot be opened (*error, when given, says why).
File* open(const char* path, uint32_t flags, Result* error = nullptr);
Result close(File* file);
// Reads up to size bytes at the current position: the count read, 0 at the end of the file, -1 on
// a read error or a bad argument.
int32_t read(File* file, void* out, int32_t size);
// Moves the position (origin 0 start, 1 current, 2 end); the new position or -1.
int32_t seek(File* file, int32_t offset, int origin);

// Reads the chunk header at the current position, or with a find flag searches from there for the
// chunk asked for (chunk->id, or chunk->formType of a RIFF/LIST chunk), skipping other chunks, but
// not past the end of the parent when one is given. On success the position is at the chunk's data
// (after the form type of a RIFF/LIST chunk). kErrChunkNotFound at the end of the file or parent.
Result descend(File* file, ChunkInfo* chunk, const ChunkInfo* parent, uint32_t flags);
// Moves to the end of the chunk (its data and a pad byte after an odd size).
Result ascend(File* file, const ChunkInfo* chunk, uint32_t flags);

// Direct access to the read buffer: getInfo describes it, advance refills it from the file at the
// position info->next stands for (info is updated; an end of file leaves next == endRead), setInfo
// takes back how far the caller read (info->next).
Result getInfo(File* file, IoInfo* info);
Result advance(File* file, IoInfo* info, uint32_t flags);
Result setInfo(File* file, const IoInfo* info);

}  // namespace plat::mmio

// A block of zero-terminated strings stored back to back (all the text of an INI file, folder
// listings). The block comes from the module's allocator; the last byte always stays free.
#pragma once

#include <cstdint>

class PackedStringBuffer {
public:
    PackedStringBuffer() = default;
    ~PackedStringBuffer() { strbufFree(); }
    PackedStringBuffer(const PackedStringBuffer&) = delete;
    PackedStringBuffer& operator=(const PackedStringBuffer&) = delete;

    // All fields zero (forgets a block without freeing it: for raw storage only).
    void strbufInit();
    // Frees any block and allocates n + 1 zeroed bytes; 0 (and no block) when n < 0 or no memory.
    int strbufAllocate(int32_t n);
    void strbufFree();
    // Zero-fills the block; end and read position back at the start.
    void strbufReset();
    // Copies the text and its zero to the end when used + length + 1 < capacity; the read position
    // then points at the copy. 0 when it does not fit (or for a null text).
    int strbufAppend(const char* text);
    // Moves the end by n after bytes were written there directly; never past the last free byte.
    void strbufAdvanceEnd(int32_t n);
    int32_t strbufFreeSpace() const;
    void strbufRewind() { read_ = start_; }
    // Steps past the string at the read position (never past the end).
    void strbufNext();
    int strbufHasMore() const { return start_ != nullptr && read_ < end_ ? 1 : 0; }
    const char* strbufCurrent() const { return read_; }
    char* strbufEnd() const { return end_; }
    // Makes the string that starts exactly at text the read position: 1; else 0 (read position kept).
    int strbufSeek(const char* text);

    char* start() const { return start_; }
    int32_t capacity() const { return capacity_; }
    int32_t used() const { return start_ ? static_cast<int32_t>(end_ - start_) : 0; }

private:
    char* start_ = nullptr;
    char* end_ = nullptr;
    char* read_ = nullptr;
    int32_t capacity_ = 0;
};

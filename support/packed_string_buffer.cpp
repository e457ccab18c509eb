/*
 * Keeps strings back to back in one block, described by three pointers that satisfy start_ <=
 * read_ <= end_. Appending moves end_, while strbufNext and strbufSeek move read_ from one string
 * to the next. Without a block all three are null, and the methods do nothing or return 0.
 */
#include "support/packed_string_buffer.h"

#include <cstring>

#include "support/module_globals.h"

void PackedStringBuffer::strbufInit() {
    start_ = end_ = read_ = nullptr;
    capacity_ = 0;
}

int PackedStringBuffer::strbufAllocate(int32_t n) {
    // The old block goes first, so a failed allocation leaves the buffer empty, not with its
    // former content.
    strbufFree();
    // INT32_MAX is refused because n + 1 would overflow capacity_.
    if (n < 0 || n == INT32_MAX) return 0;
    auto* block = static_cast<char*>(modAllocUnchecked(static_cast<size_t>(n) + 1));
    if (block == nullptr) return 0;
    std::memset(block, 0, static_cast<size_t>(n) + 1);
    start_ = end_ = read_ = block;
    capacity_ = n + 1;
    return 1;
}

void PackedStringBuffer::strbufFree() {
    if (start_) modFree(start_);
    strbufInit();
}

void PackedStringBuffer::strbufReset() {
    if (start_ == nullptr) return;
    std::memset(start_, 0, static_cast<size_t>(capacity_));
    end_ = read_ = start_;
}

int PackedStringBuffer::strbufAppend(const char* text) {
    if (start_ == nullptr || text == nullptr) return 0;
    size_t length = std::strlen(text);
    // After strbufAllocate(10) the capacity is 11: a text of 9 characters needs 10 bytes and fits,
    // one of 10 needs 11 and is refused, which keeps the last byte free.
    if (static_cast<size_t>(used()) + length + 1 >= static_cast<size_t>(capacity_)) return 0;
    std::memcpy(end_, text, length + 1);
    read_ = end_;
    end_ += length + 1;
    return 1;
}

void PackedStringBuffer::strbufAdvanceEnd(int32_t n) {
    if (start_ == nullptr) return;
    int32_t limit = capacity_ - 1;  // the last byte stays free (and zero)
    // Summed in 64 bits so that a large n cannot overflow before it is clamped.
    int64_t target = static_cast<int64_t>(used()) + n;
    if (target < 0) target = 0;
    if (target > limit) target = limit;
    end_ = start_ + target;
    if (read_ > end_) read_ = end_;
}

int32_t PackedStringBuffer::strbufFreeSpace() const { return start_ ? capacity_ - used() : 0; }

void PackedStringBuffer::strbufNext() {
    if (start_ == nullptr || read_ >= end_) return;
    // Bytes written directly at the end may lack a terminator, so the search stops at end_. The
    // added 1 can then step one past it, which the next line corrects.
    read_ += ::strnlen(read_, static_cast<size_t>(end_ - read_)) + 1;
    if (read_ > end_) read_ = end_;
}

int PackedStringBuffer::strbufSeek(const char* text) {
    if (start_ == nullptr || text == nullptr) return 0;
    for (const char* p = start_; p < end_; p += ::strnlen(p, static_cast<size_t>(end_ - p)) + 1) {
        // Compares addresses, not characters: an equal text stored elsewhere, or a pointer into
        // the middle of a string, does not match.
        if (p == text) {
            read_ = const_cast<char*>(p);
            return 1;
        }
    }
    return 0;
}

/*
 * Manages one zeroed block of equal-sized records, replaced as a whole by each allocation and
 * searched through a current index that remembers the last hit.
 */
#include "support/record_array.h"

#include <cstring>

#include "support/module_globals.h"

int RecordArrayBase::blockArrayAlloc(int32_t n) {
    blockArrayFree();
    if (n <= 0) {
        dbgPrint("Block memory of size %d not allocated...", n);
        return 0;
    }
    size_t bytes = recordSize_ * static_cast<size_t>(n);
    void* block = modAlloc(bytes);
    if (block == nullptr) {
        dbgPrint("Unable to allocate block memory of size %d!", n);
        return 0;
    }
    std::memset(block, 0, bytes);
    items_ = block;
    count_ = n;
    currentIndex_ = 0;
    return 1;
}

void RecordArrayBase::blockArrayFree() {
    modFree(items_);
    items_ = nullptr;
    count_ = 0;
    currentIndex_ = -1;
}

void RecordArrayBase::blockArrayTruncate(int32_t n) {
    if (n < 0 || n >= count_) return;
    count_ = n;
    if (currentIndex_ >= n) currentIndex_ = -1;
}

int32_t RecordArrayBase::findIndex(bool (*match)(const void* record, const void* key), const void* key) {
    // Looking for the same record again costs one test. With duplicates the current one wins: if
    // records 2 and 5 match and 5 is current, the result is 5. An index of -1 gives null and skips
    // the test.
    if (void* cur = at(currentIndex_); cur && match(cur, key)) return currentIndex_;
    for (int32_t i = 0; i < count_; ++i) {
        if (match(at(i), key)) {
            currentIndex_ = i;
            return i;
        }
    }
    return -1;
}

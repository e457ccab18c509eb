/*
 * Keeps a block of pointers that the array owns, while the items pointed to remain the caller's
 * and are not freed here. Pushing and inserting go through arrGrow once the block is full. A
 * replacement block is allocated before the old one is freed, so a failed allocation leaves the
 * items and the count as they were.
 */
#include "support/pointer_array.h"

#include <cstring>

#include "support/module_globals.h"

namespace {

void** allocSlots(int32_t capacity) {
    auto** block = static_cast<void**>(modAlloc(sizeof(void*) * static_cast<size_t>(capacity)));
    if (block) std::memset(block, 0, sizeof(void*) * static_cast<size_t>(capacity));
    return block;
}

}  // namespace

// Drops the old items but leaves fixed_ alone, so arrReserve can set it first and use this for its
// first block.
int PointerArray::arrInit(int32_t capacity) {
    if (capacity <= 0 || capacity >= limit_) return 0;
    void** block = allocSlots(capacity);
    if (block == nullptr) return 0;
    modFree(items_);
    items_ = block;
    capacity_ = capacity;
    currentIndex_ = -1;
    count_ = 0;
    return 1;
}

int PointerArray::arrGrow() {
    if (fixed_) return 0;
    // Doubled in 64 bits so it cannot overflow. From 8 slots, a limit of 0xFFFF stops growth at
    // 32768 and 0x7FFF at 16384.
    int64_t doubled = static_cast<int64_t>(capacity_) * 2;
    if (doubled >= limit_ || doubled <= 0) return 0;
    void** block = allocSlots(static_cast<int32_t>(doubled));
    if (block == nullptr) return 0;
    if (items_) std::memcpy(block, items_, sizeof(void*) * static_cast<size_t>(count_));
    modFree(items_);
    items_ = block;
    capacity_ = static_cast<int32_t>(doubled);
    return 1;
}

int PointerArray::arrPush(void* item) {
    if (items_ == nullptr) {
        void** block = allocSlots(8);
        if (block == nullptr) return 0;
        items_ = block;
        capacity_ = 8;
        count_ = 0;
        // The first push after arrClear lifts an earlier reservation.
        fixed_ = 0;
    }
    if (count_ >= capacity_ && !arrGrow()) return 0;
    items_[count_] = item;
    currentIndex_ = count_;
    ++count_;
    return 1;
}

int PointerArray::arrInsertAt(void* item) {
    if (count_ == 0) return arrPush(item);
    // An index equal to count_ appends; -1 is refused unless the array is empty.
    if (currentIndex_ < 0 || currentIndex_ > count_) return 0;
    if (count_ >= capacity_ && !arrGrow()) return 0;
    // The two ranges overlap, which memcpy does not allow.
    std::memmove(items_ + currentIndex_ + 1, items_ + currentIndex_,
                 sizeof(void*) * static_cast<size_t>(count_ - currentIndex_));
    items_[currentIndex_] = item;
    ++count_;
    return 1;
}

int PointerArray::arrReserve(int32_t capacity) {
    fixed_ = 1;
    if (items_ == nullptr) return arrInit(capacity);
    if (capacity <= 0 || capacity >= limit_) return 0;
    void** block = allocSlots(capacity);
    if (block == nullptr) return 0;
    // A smaller reservation keeps the items that fit.
    if (count_ > capacity) count_ = capacity;
    if (currentIndex_ >= count_) currentIndex_ = count_ - 1;
    std::memcpy(block, items_, sizeof(void*) * static_cast<size_t>(count_));
    modFree(items_);
    items_ = block;
    capacity_ = capacity;
    return 1;
}

void PointerArray::arrClear() {
    modFree(items_);
    items_ = nullptr;
    capacity_ = 0;
    currentIndex_ = -1;
    count_ = 0;
}

void* PointerArray::arrPop() {
    if (count_ <= 0) return nullptr;
    void* item = items_[--count_];
    items_[count_] = nullptr;
    if (currentIndex_ >= count_) currentIndex_ = count_ - 1;
    return item;
}

// A growable array of pointers with a current index. It grows by doubling from 8 slots and stays
// below its slot limit; after a reservation it is fixed and never grows. Blocks come from modAlloc.
#pragma once

#include <cstdint>

constexpr int32_t kPointerArrayLimit = 0xFFFF;      // modules' arrays
constexpr int32_t kPointerArrayHostLimit = 0x7FFF;  // the host core's arrays and the menu stacks

class PointerArray {
public:
    explicit PointerArray(int32_t slotLimit = kPointerArrayLimit) : limit_(slotLimit) {}
    ~PointerArray() { arrClear(); }
    PointerArray(const PointerArray&) = delete;
    PointerArray& operator=(const PointerArray&) = delete;

    int arrInit(int32_t capacity);
    int arrPush(void* item);
    // Inserts at the current index (0 .. count): the items from there on move up by one. The first
    // use allocates 8 slots; an empty array takes the item at 0 and makes 0 current. 0 when the
    // array cannot grow or the current index lies outside 0 .. count.
    int arrInsertAt(void* item);
    int arrGrow();
    int arrReserve(int32_t capacity);
    void arrClear();

    int32_t currentIndex() const { return currentIndex_; }
    void setCurrentIndex(int32_t index) { currentIndex_ = index; }
    int32_t count() const { return count_; }
    int32_t capacity() const { return capacity_; }
    bool fixed() const { return fixed_ != 0; }
    // The item at index, null when out of range.
    void* item(int32_t index) const { return index >= 0 && index < count_ ? items_[index] : nullptr; }
    void setItem(int32_t index, void* value) {
        if (index >= 0 && index < count_) items_[index] = value;
    }
    // Drops the last item (the block stays); returns it, null when empty.
    void* arrPop();
    void** items() const { return items_; }

private:
    int32_t currentIndex_ = -1;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
    int32_t fixed_ = 0;
    void** items_ = nullptr;
    int32_t limit_;
};

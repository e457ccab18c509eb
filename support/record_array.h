// An array of fixed-size records allocated once for a known count (zeroed), with a current index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The untyped part, shared by every record type.
class RecordArrayBase {
public:
    RecordArrayBase(const RecordArrayBase&) = delete;
    RecordArrayBase& operator=(const RecordArrayBase&) = delete;

    // Frees any block; n > 0 allocates n zeroed records (count n, index 0). n <= 0 or no memory logs
    // and leaves the array empty. Returns 1 when records were allocated.
    int blockArrayAlloc(int32_t n);
    void blockArrayFree();
    // Keeps only the first n records (0 <= n < count); the block stays as it is. A current index
    // beyond the new count becomes -1.
    void blockArrayTruncate(int32_t n);
    void recArrayClear() { blockArrayFree(); }

    int32_t currentIndex() const { return currentIndex_; }
    void setCurrentIndex(int32_t index) { currentIndex_ = index; }
    int32_t count() const { return count_; }

protected:
    explicit RecordArrayBase(size_t recordSize) : recordSize_(recordSize) {}
    ~RecordArrayBase() { blockArrayFree(); }
    void* at(int32_t index) const {
        return index >= 0 && index < count_
                   ? static_cast<char*>(items_) + recordSize_ * static_cast<size_t>(index)
                   : nullptr;
    }
    // Tests the current record first, then walks from index 0; the hit becomes current; -1 for none.
    int32_t findIndex(bool (*match)(const void* record, const void* key), const void* key);

private:
    int32_t currentIndex_ = -1;
    int32_t count_ = 0;
    void* items_ = nullptr;
    size_t recordSize_;
};

template <typename T>
class RecordArray : public RecordArrayBase {
    static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>,
                  "records are plain data, zeroed on allocation");

public:
    RecordArray() : RecordArrayBase(sizeof(T)) {}

    T* record(int32_t index) const { return static_cast<T*>(at(index)); }
    T* current() const { return record(currentIndex()); }
    T* begin() const { return record(0); }
    T* end() const { return count() > 0 ? record(0) + count() : nullptr; }

    // Finds the record at an address; it becomes current.
    T* findByAddress(const T* address) {
        return record(findIndex([](const void* r, const void* k) { return r == k; }, address));
    }
    // Finds the first record for which match(record, key) holds; it becomes current.
    template <typename K>
    T* findIf(bool (*match)(const T& record, const K& key), const K& key) {
        struct Bound {
            bool (*match)(const T&, const K&);
            const K* key;
        } bound{match, &key};
        int32_t i = findIndex(
            [](const void* r, const void* b) {
                auto* bb = static_cast<const Bound*>(b);
                return bb->match(*static_cast<const T*>(r), *bb->key);
            },
            &bound);
        return record(i);
    }
};

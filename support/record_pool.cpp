/*
 * Hands out records by advancing through the newest chunk and links the chunks so that all can be
 * freed together.
 */
#include "support/record_pool.h"

#include <algorithm>

#include "support/module_globals.h"

namespace {

constexpr size_t kAlign = alignof(std::max_align_t);
constexpr size_t kFirstChunkRecords = 64;
constexpr size_t kLargestChunkRecords = 16384;

// Rounding keeps consecutive records aligned: with an alignment of 16, a size of 20 becomes 32.
size_t roundUp(size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }

}  // namespace

RecordPool::RecordPool(size_t recordSize) : recordSize_(roundUp(std::max<size_t>(recordSize, 1))) {}

void* RecordPool::take() {
    if (left_ == 0) {
        const size_t records =
            chunkRecords_ == 0 ? kFirstChunkRecords : std::min(chunkRecords_ * 2, kLargestChunkRecords);
        // The extra kAlign bytes hold the link to the previous chunk and keep the first record
        // aligned.
        auto* chunk = static_cast<char*>(modAlloc(kAlign + records * recordSize_));
        if (chunk == nullptr) return nullptr;
        *reinterpret_cast<void**>(chunk) = chunks_;
        chunks_ = chunk;
        next_ = chunk + kAlign;
        left_ = records;
        chunkRecords_ = records;
    }
    void* record = next_;
    next_ += recordSize_;
    --left_;
    return record;
}

void RecordPool::release() {
    while (chunks_ != nullptr) {
        // The link lies inside the chunk, so it must be read before the chunk is freed.
        void* previous = *static_cast<void**>(chunks_);
        modFree(chunks_);
        chunks_ = previous;
    }
    next_ = nullptr;
    left_ = 0;
    chunkRecords_ = 0;
}

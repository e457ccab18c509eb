/*
 * Serves image files from bytes in memory: one span owned by the caller, or a set of named files.
 * Both read through readAt, which advances the position kept for the open file. In
 * MemoryImageFiles a handle is an index into open_; a reader works on a copy of the bytes, and a
 * written file can be found by name only after closeFile moves its contents into files_.
 */
#include "graphics/imagefile/image_file_access.h"

#include <algorithm>
#include <cstring>

namespace {

int readAt(std::span<const uint8_t> bytes, int64_t& position, void* buffer, int size) {
    if (size <= 0 || buffer == nullptr) return 0;
    const int64_t total = static_cast<int64_t>(bytes.size());
    if (position >= total) return 0;
    // With 10 bytes, position 8 and size 4 this gives 2. The test above keeps the difference
    // positive even after a seek past the end.
    const int64_t n = std::min<int64_t>(size, total - position);
    std::memcpy(buffer, bytes.data() + position, static_cast<size_t>(n));
    position += n;
    return static_cast<int>(n);
}

}  // namespace

int SpanImageFile::openFile(const char* name) {
    // There is one position for the single handle 0, so a second open is refused until the first
    // is closed.
    if (name == nullptr || open_) return -1;
    open_ = true;
    position_ = 0;
    return 0;
}

int SpanImageFile::readFile(int handle, void* buffer, int size) {
    if (handle != 0 || !open_) return 0;
    return readAt(bytes_, position_, buffer, size);
}

int SpanImageFile::seekFile(int handle, int64_t offset) {
    if (handle != 0 || !open_ || offset < 0) return 0;
    position_ = offset;
    return 1;
}

int64_t SpanImageFile::fileSize(int handle) {
    return handle == 0 && open_ ? static_cast<int64_t>(bytes_.size()) : -1;
}

void SpanImageFile::closeFile(int handle) {
    if (handle == 0) open_ = false;
}

const std::vector<uint8_t>* MemoryImageFiles::find(const std::string& name) const {
    const auto it = files_.find(name);
    return it == files_.end() ? nullptr : &it->second;
}

MemoryImageFiles::OpenFile* MemoryImageFiles::lookup(int handle) {
    if (handle < 0 || handle >= static_cast<int>(open_.size()) || !open_[handle].inUse) return nullptr;
    // Points into a vector, so it is valid only until the next open or create.
    return &open_[handle];
}

int MemoryImageFiles::openFile(const char* name) {
    if (name == nullptr) return -1;
    const auto it = files_.find(name);
    if (it == files_.end()) return -1;
    open_.push_back(OpenFile{name, it->second, 0, false, true});
    return static_cast<int>(open_.size()) - 1;
}

int MemoryImageFiles::createFile(const char* name) {
    if (name == nullptr || *name == '\0') return -1;
    open_.push_back(OpenFile{name, {}, 0, true, true});
    return static_cast<int>(open_.size()) - 1;
}

int MemoryImageFiles::readFile(int handle, void* buffer, int size) {
    OpenFile* f = lookup(handle);
    if (f == nullptr || f->writing) return 0;
    return readAt(f->bytes, f->position, buffer, size);
}

int MemoryImageFiles::writeFile(int handle, const void* buffer, int size) {
    OpenFile* f = lookup(handle);
    if (f == nullptr || !f->writing || buffer == nullptr || size <= 0) return 0;
    int64_t n = size;
    if (writeBudget_ >= 0) {
        // With 10 bytes left, two writes of 8 give 8 and then 2; a negative budget means no limit.
        n = std::min(n, writeBudget_);
        writeBudget_ -= n;
    }
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    // After a seek past the end, resize fills the gap with zeros.
    if (f->position + n > static_cast<int64_t>(f->bytes.size())) f->bytes.resize(f->position + n);
    std::copy(bytes, bytes + n, f->bytes.begin() + f->position);
    f->position += n;
    return static_cast<int>(n);
}

int MemoryImageFiles::seekFile(int handle, int64_t offset) {
    OpenFile* f = lookup(handle);
    if (f == nullptr || offset < 0) return 0;
    f->position = offset;
    return 1;
}

int64_t MemoryImageFiles::fileSize(int handle) {
    OpenFile* f = lookup(handle);
    return f == nullptr ? -1 : static_cast<int64_t>(f->bytes.size());
}

void MemoryImageFiles::closeFile(int handle) {
    OpenFile* f = lookup(handle);
    if (f == nullptr) return;
    if (f->writing) files_[f->name] = std::move(f->bytes);
    f->inUse = false;
    f->bytes.clear();
    // Slots are removed only from the end, so the handles of open files do not shift: of 0, 1 and
    // 2, closing 1 keeps its slot, and closing 2 then removes both.
    if (handle == static_cast<int>(open_.size()) - 1)
        while (!open_.empty() && !open_.back().inUse) open_.pop_back();
}

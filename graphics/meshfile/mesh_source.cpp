/*
 * Supplies the mesh readers with bytes from an open file or from a memory block through one
 * interface. Both kinds report a short read as a smaller count, which readExact turns into
 * failure. The file source holds at most one handle, with -1 meaning none, and releases it on
 * close, on reopening and on destruction.
 */
#include "graphics/meshfile/mesh_source.h"

#include <algorithm>
#include <cstring>

#include "graphics/meshfile/mesh_records.h"
#include "support/interfaces/fmg.h"
#include "support/module_globals.h"

bool MeshSource::readI32(int32_t& value) {
    uint8_t bytes[4];
    // On failure the caller's value is left untouched.
    if (!readExact(bytes, 4)) return false;
    value = getI32(bytes);
    return true;
}

FmgMeshSource::~FmgMeshSource() { close(); }

bool FmgMeshSource::open(const char* name) {
    // The earlier file is closed first, so it is gone even when the new open fails.
    close();
    FmgInterface* fmg = moduleGlobals().fmg;
    if (fmg == nullptr || name == nullptr) return false;
    handle_ = fmg->fmgOpenFile(name, 0);
    return handle_ != -1;
}

void FmgMeshSource::close() {
    if (handle_ != -1 && moduleGlobals().fmg != nullptr) moduleGlobals().fmg->fmgCloseFile(handle_);
    handle_ = -1;
}

int32_t FmgMeshSource::read(void* buffer, int32_t size) {
    if (handle_ == -1 || size <= 0) return 0;
    const int32_t got = moduleGlobals().fmg->fmgReadFile(handle_, buffer, size);
    // An error becomes a count of zero, so readExact fails for any size above zero.
    return got < 0 ? 0 : got;
}

bool FmgMeshSource::skip(int32_t bytes) {
    if (handle_ == -1 || bytes < 0) return false;
    if (bytes == 0) return true;
    return moduleGlobals().fmg->fmgSeekFile(handle_, bytes, 1) != -1;
}

int32_t MemoryMeshSource::read(void* buffer, int32_t size) {
    if (size <= 0) return 0;
    // position_ never exceeds size_, so the subtraction cannot wrap. With 10 bytes, position 8 and
    // a request for 4, it copies 2 and stops at 10; a failed readExact has therefore still used up
    // the rest.
    const size_t n = std::min(static_cast<size_t>(size), size_ - position_);
    if (n > 0) std::memcpy(buffer, data_ + position_, n);
    position_ += n;
    return static_cast<int32_t>(n);
}

bool MemoryMeshSource::skip(int32_t bytes) {
    // A skip past the end is refused whole and leaves the position where it was.
    if (bytes < 0 || static_cast<size_t>(bytes) > size_ - position_) return false;
    position_ += static_cast<size_t>(bytes);
    return true;
}

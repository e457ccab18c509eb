/*
 * Passes file operations to the file manager and folds its failures into the values the image code
 * expects: -1 for opening or creating, 0 for reading, writing and seeking. The size is asked for
 * by name at opening and kept by handle, because fileSize is given only the handle.
 */
#include "graphics/imagefile/fmg_image_files.h"

#include <limits>

#include "support/interfaces/fmg.h"
#include "support/module_globals.h"

FmgImageFiles::FmgImageFiles(FmgInterface* fmg) : fmg_(fmg != nullptr ? fmg : moduleGlobals().fmg) {}

int FmgImageFiles::openFile(const char* name) {
    if (fmg_ == nullptr || name == nullptr) return -1;
    const int32_t handle = fmg_->fmgOpenFile(name, 0);
    if (handle < 0) return -1;
    sizes_[handle] = fmg_->fmgGetFileSize(name);
    return handle;
}

int FmgImageFiles::createFile(const char* name) {
    if (fmg_ == nullptr || name == nullptr) return -1;
    const int32_t handle = fmg_->fmgCreateFile(name);
    return handle < 0 ? -1 : handle;
}

int FmgImageFiles::readFile(int handle, void* buffer, int size) {
    if (fmg_ == nullptr || handle < 0 || buffer == nullptr || size <= 0) return 0;
    const int32_t got = fmg_->fmgReadFile(handle, buffer, size);
    // A negative result becomes 0, so a caller comparing with the requested size sees a short
    // read.
    return got > 0 ? got : 0;
}

int FmgImageFiles::writeFile(int handle, const void* buffer, int size) {
    if (fmg_ == nullptr || handle < 0 || buffer == nullptr || size <= 0) return 0;
    const int32_t put = fmg_->fmgWriteFile(handle, buffer, size);
    return put > 0 ? put : 0;
}

int FmgImageFiles::seekFile(int handle, int64_t offset) {
    if (fmg_ == nullptr || handle < 0 || offset < 0 || offset > std::numeric_limits<int32_t>::max()) return 0;
    return fmg_->fmgSeekFile(handle, static_cast<int32_t>(offset), 0) >= 0 ? 1 : 0;
}

int64_t FmgImageFiles::fileSize(int handle) {
    const auto it = sizes_.find(handle);
    return it == sizes_.end() ? -1 : it->second;
}

void FmgImageFiles::closeFile(int handle) {
    if (fmg_ == nullptr || handle < 0) return;
    // Forgetting the size keeps a file created later under the same handle from reporting it.
    sizes_.erase(handle);
    fmg_->fmgCloseFile(handle);
}

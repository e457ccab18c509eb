// The image readers' and writers' file access through the file manager (FMG): files are found in the
// cache folder, the game folder or the open catalogs, as every other data file.
#pragma once

#include <cstdint>
#include <map>

#include "graphics/imagefile/image_file_access.h"

class FmgInterface;

class FmgImageFiles final : public ImageFileAccess {
public:
    // The module's FMG when none is given; without one nothing can be opened or created.
    explicit FmgImageFiles(FmgInterface* fmg = nullptr);

    int openFile(const char* name) override;
    int createFile(const char* name) override;
    int readFile(int handle, void* buffer, int size) override;
    int writeFile(int handle, const void* buffer, int size) override;
    // Offsets beyond what the file manager can address (2 GiB) fail.
    int seekFile(int handle, int64_t offset) override;
    // The size the file manager reports for the name the file was opened by; -1 for files being
    // written and unknown handles.
    int64_t fileSize(int handle) override;
    void closeFile(int handle) override;

private:
    FmgInterface* fmg_;
    std::map<int, int64_t> sizes_;  // by handle, for files opened for reading
};

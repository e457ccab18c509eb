// readListFile: size, open, one read, close.
#include "objects/weaponlists/list_file.h"

#include "support/interfaces/fmg.h"
#include "support/module_globals.h"

// Clearing first keeps bytes of an earlier file out of a failed result.
bool readListFile(const char* name, std::vector<uint8_t>& out) {
    out.clear();
    FmgInterface* fmg = moduleGlobals().fmg;
    if (fmg == nullptr || name == nullptr) return false;
    const int32_t handle = fmg->fmgOpenFile(name, 0);
    if (handle < 0) return false;
    const int32_t size = fmg->fmgGetFileSize(name);
    if (size > 0) {
        out.resize(static_cast<size_t>(size));
        const int32_t got = fmg->fmgReadFile(handle, out.data(), size);
        // Shrinks to the bytes really read. A failed read leaves the vector empty yet still
        // returns true, so callers must check the length.
        out.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    fmg->fmgCloseFile(handle);
    return true;
}

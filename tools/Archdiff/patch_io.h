// Buffered output to a file that replaces its target only when complete (AtomicFile), and small
// helpers shared by the patch writer and applier.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/os/atomic_file.h"

class PatchOutput {
public:
    bool open(const char* path) { return file_.open(path); }
    bool write(const void* data, uint64_t size);
    bool writeInt(int32_t value);
    // Writes what is buffered; false when a write failed.
    bool flush();
    // Flushes and renames the file over its target.
    bool commit();
    void abandon() { file_.abandon(); }
    uint64_t written() const { return written_; }
    const std::string& temporary() const { return file_.temporary(); }
    const std::string& error() const { return file_.error(); }

private:
    plat::os::AtomicFile file_;
    std::vector<uint8_t> buffer_;
    uint64_t written_ = 0;
};

class CatalogFile;

// Reads the catalog's selected entry whole; false when it cannot be opened or reads short.
bool readSelectedEntry(CatalogFile& catalog, uint8_t* buffer, int32_t size);
// Copies the selected entry (size bytes) to the output in pieces; false on a short read or a write
// that failed.
bool copySelectedEntry(CatalogFile& catalog, int32_t size, PatchOutput& out);

// "/" separators made "\" (the support library's path routines know only "\").
std::string gamePath(const char* path);
// The entry name's extension (after its last "."), upper-cased; empty without one.
std::string entryExtension(const std::string& name);
std::string upperText(std::string text);

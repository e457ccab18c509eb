// Catalog archives (.cat): many data files back to back behind a directory, read through one
// descriptor per archive shared by every entry stream handed out.
//
// Layout (little-endian int32): "CAT\0", 12 reserved bytes, N files, M extensions, data size; then
// N file headers {offset, name length L (with its zero), L name bytes}, M extension records
// {L, L bytes}, then the file data. A file's size is the next file's offset minus its own; the
// last one's is data size - (last offset - first offset).
#pragma once

#include <cstdint>
#include <vector>

#include "support/pointer_array.h"

constexpr int kCatalogPathSize = 260;
constexpr int kCatalogHeaderSize = 28;

struct CatalogHeader {
    char tag[4];
    char reserved[12];
    int32_t fileCount;
    int32_t extensionCount;
    int32_t dataSize;
};

struct CatalogFileHeader {
    int32_t dataOffset;
    int32_t size;
    char name[kCatalogPathSize];  // upper-cased
};

class CatalogFile;

struct CatalogEntryStream {
    CatalogFile* catalog;  // null once the catalog was closed under the stream
    int32_t streamId;      // a multiple of 65,536, never 0
    int32_t start;
    int32_t position;
    int32_t size;
};

class CatalogFile {
public:
    CatalogFile();
    explicit CatalogFile(const char* path);
    ~CatalogFile();
    CatalogFile(const CatalogFile&) = delete;
    CatalogFile& operator=(const CatalogFile&) = delete;

    int catalogOpen(const char* path);
    void catalogClose();
    // Selects the file of that name and extension (both upper-cased by the caller).
    int catalogFind(const char* name, const char* extension);
    const char* catalogSelectEntry(int32_t index);
    int32_t catalogGetSelectedSize();
    CatalogEntryStream* catalogOpenEntry();
    void catalogCloseEntry(CatalogEntryStream* stream);
    int32_t catalogReadEntry(CatalogEntryStream* stream, void* buffer, int32_t size);
    int32_t catalogSeekEntry(CatalogEntryStream* stream, int32_t offset, int origin);
    int32_t catalogReadAt(int32_t offset, void* buffer, int32_t size);

    // The descriptor, for callers that read the archive themselves (the next stream read re-seeks).
    int rawDescriptor();

    const char* path() const { return path_; }
    const CatalogHeader& header() const { return header_; }
    bool isOpen() const { return fd_ >= 0; }
    int32_t entryCount() const { return headers_.count(); }
    const CatalogFileHeader* entry(int32_t index) const {
        return static_cast<const CatalogFileHeader*>(headers_.item(index));
    }
    int32_t extensionCount() const { return extensions_.count(); }
    const char* extension(int32_t index) const { return static_cast<const char*>(extensions_.item(index)); }

    int32_t openReferenceCount = 0;  // kept by the file manager
    int32_t openEntryCount() const { return openEntryCount_; }
    int32_t lastReader() const { return lastReader_; }
    bool foundFlag() const { return found_ != 0; }

private:
    void freeArrays();

    char path_[kCatalogPathSize] = {};
    CatalogHeader header_ = {};
    int fd_ = -1;
    int32_t openEntryCount_ = 0;
    int32_t lastReader_ = -1;
    int32_t found_ = 0;
    PointerArray headers_;
    PointerArray extensions_;
    std::vector<CatalogEntryStream*> streams_;  // open streams, detached when the catalog closes
};

// Gives back the id of a stream whose catalog was closed under it (the caller frees the record).
void catalogForgetStream(CatalogEntryStream* stream);

// Stream ids in use, process-wide (exposed for tests).
int32_t catalogStreamIdsInUse();
// Sets the counter from which the next stream id is taken (tests of the wrap-round).
void catalogSetNextStreamCounter(int32_t counter);

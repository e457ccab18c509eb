/*
 * Opens a .cat archive by loading its whole directory into two pointer arrays, then hands out
 * streams that read single entries through the one shared descriptor. catalogFind or
 * catalogSelectEntry moves the header cursor, and catalogOpenEntry turns that selection into a
 * stream. Since the streams share one file position, lastReader_ remembers which of them it
 * belongs to, and -1 forces a seek for whoever reads next. Closing the archive detaches its
 * streams but leaves their records and ids to the holders. The id pool is process-wide and locked;
 * CatalogFile itself takes no lock.
 */
#include "host/core/catalog_file.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "platform/os/file.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

// Stream ids are multiples of 65,536 so that they never collide with the small descriptors of local
// files; the counter runs 1..32767 (ids stay positive) and skips ids still in use.
std::mutex g_idMutex;
int32_t g_nextCounter = 1;
std::unordered_set<int32_t> g_idsInUse;

// The shift puts the counter in the upper half: 1 gives 65536 and 32767 gives 2147418112, still a
// positive int32. A failed insert means the id is still held, so the next counter is tried, and
// 32767 tries visit each id once.
int32_t takeStreamId() {
    std::lock_guard<std::mutex> lock(g_idMutex);
    for (int tries = 0; tries < 0x7FFF; ++tries) {
        int32_t counter = g_nextCounter;
        g_nextCounter = counter >= 0x7FFF ? 1 : counter + 1;
        int32_t id = counter << 16;
        if (g_idsInUse.insert(id).second) return id;
    }
    return 0;  // every id taken
}

// Release an id once per stream: after the erase takeStreamId may hand it out again, and a second
// call would free it under its new holder.
void giveStreamId(int32_t id) {
    std::lock_guard<std::mutex> lock(g_idMutex);
    g_idsInUse.erase(id);
}

// Reads the directory through a buffer instead of one system call per field.
class DirectoryReader {
public:
    explicit DirectoryReader(int fd) : fd_(fd) {}
    // Copies what the buffer holds and refills it when it runs dry, so a field may straddle two
    // refills. End of file or a read error inside a field answers false with out partly written.
    // The descriptor runs ahead of the bytes consumed, so its position is of no use to later
    // readers.
    bool read(void* out, size_t n) {
        auto* dst = static_cast<char*>(out);
        while (n > 0) {
            if (pos_ == end_) {
                int64_t got = plat::os::fileRead(fd_, buffer_, sizeof buffer_);
                if (got <= 0) return false;
                pos_ = 0;
                end_ = static_cast<size_t>(got);
            }
            size_t take = std::min(n, end_ - pos_);
            std::memcpy(dst, buffer_ + pos_, take);
            pos_ += take;
            dst += take;
            n -= take;
        }
        return true;
    }
    bool readInt(int32_t& value) {
        unsigned char b[4];
        if (!read(b, 4)) return false;
        // Built byte by byte, low byte first, so the result does not depend on the machine's byte
        // order: 10 01 00 00 (hex) gives 272.
        value = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                     static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
        return true;
    }

private:
    int fd_;
    char buffer_[65536];
    size_t pos_ = 0;
    size_t end_ = 0;
};

void upperCopy(char* dst, size_t dstSize, const char* src, size_t srcLen) {
    size_t n = 0;
    // One byte of dst is kept for the zero, so longer text is cut to dstSize - 1 characters. The
    // length is tested before src[n] is read, because src need not be terminated and is not filled
    // at all when srcLen is 0.
    while (n + 1 < dstSize && n < srcLen && src[n] != 0) {
        char c = src[n];
        dst[n] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        ++n;
    }
    dst[n] = 0;
}

// Cursor search over a pointer array of texts (or of headers, whose name follows two int32s).
template <typename Get>
int32_t cursorFind(PointerArray& arr, const char* key, Get textOf) {
    int32_t count = arr.count();
    if (count == 0) return -1;
    // The search begins at the last hit and wraps, so asking again for the same or a nearby item
    // is quick: with 5 items and the cursor on 3 the order is 3, 4, 0, 1, 2. Among duplicates the
    // first from the cursor wins, not the lowest index. A miss sets the cursor to -1, and the next
    // search begins at 0.
    int32_t start = arr.currentIndex() < 0 ? 0 : arr.currentIndex();
    for (int32_t step = 0; step < count; ++step) {
        int32_t i = (start + step) % count;
        if (strEqual(textOf(arr.item(i)), key, 0)) {
            arr.setCurrentIndex(i);
            return i;
        }
    }
    arr.setCurrentIndex(-1);
    return -1;
}

}  // namespace

void catalogForgetStream(CatalogEntryStream* stream) {
    if (stream != nullptr) giveStreamId(stream->streamId);
}

int32_t catalogStreamIdsInUse() {
    std::lock_guard<std::mutex> lock(g_idMutex);
    return static_cast<int32_t>(g_idsInUse.size());
}

void catalogSetNextStreamCounter(int32_t counter) {
    std::lock_guard<std::mutex> lock(g_idMutex);
    // Counter 0 would yield id 0, which takeStreamId uses for failure, and 32768 would shift into
    // the sign bit, so both fall back to 1.
    g_nextCounter = counter < 1 || counter > 0x7FFF ? 1 : counter;
}

CatalogFile::CatalogFile() = default;

CatalogFile::CatalogFile(const char* path) { catalogOpen(path); }

CatalogFile::~CatalogFile() {
    catalogClose();
    headers_.arrClear();
    extensions_.arrClear();
}

// The arrays hold bare pointers to modAlloc records, so the records must be freed before arrClear
// drops the pointers. Names handed out by catalogSelectEntry, entry or extension point into these
// records and die with them.
void CatalogFile::freeArrays() {
    for (int32_t i = 0; i < headers_.count(); ++i) modFree(headers_.item(i));
    for (int32_t i = 0; i < extensions_.count(); ++i) modFree(extensions_.item(i));
    headers_.arrClear();
    extensions_.arrClear();
}

int CatalogFile::catalogOpen(const char* path) {
    catalogClose();
    freeArrays();
    const char* name = logText(path);
    int fd = plat::os::fileOpen(path, plat::os::kOpenRead);
    if (fd < 0) {
        dbgPrint("Unable to open catalog file %s!", name);
        return 0;
    }
    // The descriptor stays local until the whole directory has been accepted. A failed open
    // therefore leaves fd_ at -1, and records already pushed stay in the arrays until the next
    // freeArrays.
    auto fail = [&]() {
        plat::os::fileClose(fd);
        return 0;
    };
    DirectoryReader in(fd);
    unsigned char raw[kCatalogHeaderSize];
    if (!in.read(raw, sizeof raw)) {
        dbgPrint("Error reading CatalogHeader for %s!", name);
        return fail();
    }
    std::memcpy(header_.tag, raw, 4);
    std::memcpy(header_.reserved, raw + 4, 12);
    auto le = [&](int off) {
        return static_cast<int32_t>(
            static_cast<uint32_t>(raw[off]) | static_cast<uint32_t>(raw[off + 1]) << 8 |
            static_cast<uint32_t>(raw[off + 2]) << 16 | static_cast<uint32_t>(raw[off + 3]) << 24);
    };
    header_.fileCount = le(16);
    header_.extensionCount = le(20);
    header_.dataSize = le(24);
    // The fifth byte stays zero, so strEqual finds an end whatever four bytes the file holds.
    char tag[5] = {};
    std::memcpy(tag, header_.tag, 4);
    if (!strEqual(tag, "CAT", 0)) {
        dbgPrint("%s is not a catalog file!", name);
        return fail();
    }

    headers_.arrReserve(header_.fileCount);
    char text[kCatalogPathSize];
    for (int32_t i = 0; i < header_.fileCount; ++i) {
        int32_t offset = 0, length = 0;
        // Lengths 0 to 259 pass, which keeps the read below inside text; the check has to come
        // before that read.
        if (!in.readInt(offset) || !in.readInt(length) || length >= kCatalogPathSize || length < 0) {
            dbgPrint("Error while reading catalog %s: invalid filename length %d!", name, length);
            return fail();
        }
        if (length > 0 && !in.read(text, static_cast<size_t>(length))) {
            dbgPrint("Error while reading catalog %s: unable to read filename %d!", name, i);
            return fail();
        }
        auto* h = static_cast<CatalogFileHeader*>(modAlloc(sizeof(CatalogFileHeader)));
        if (h == nullptr) {
            dbgPrint("Unable to allocate memory for catalog header!");
            return fail();
        }
        h->dataOffset = offset;
        h->size = 0;
        upperCopy(h->name, sizeof h->name, text, static_cast<size_t>(length));
        // The array takes over the record only when the push succeeds, so on failure it must be
        // freed here.
        if (!headers_.arrPush(h)) {
            modFree(h);
            dbgPrint("Unable to append new file header to the header list!");
            return fail();
        }
    }

    // Sizes, checked against the archive: offsets must ascend and every entry must lie inside the
    // file, so that no size read from a damaged directory can become a negative or huge read.
    const int64_t fileSize = plat::os::fileSize(fd);
    const int32_t n = headers_.count();
    for (int32_t i = 0; i < n; ++i) {
        auto* h = static_cast<CatalogFileHeader*>(headers_.item(i));
        int64_t size;
        // With offsets 100, 150 and 180 and a data size of 100, the sizes come out as 50, 30 and
        // 100 - (180 - 100) = 20. The last entry has no successor to measure against, hence the
        // separate formula.
        if (i + 1 < n) {
            size = static_cast<int64_t>(static_cast<CatalogFileHeader*>(headers_.item(i + 1))->dataOffset) -
                   h->dataOffset;
        } else {
            int64_t first = static_cast<CatalogFileHeader*>(headers_.item(0))->dataOffset;
            size = static_cast<int64_t>(header_.dataSize) - (static_cast<int64_t>(h->dataOffset) - first);
        }
        // The sum is done in 64 bits because size is int64_t, so it cannot wrap. Once this passes
        // for an entry, its size also fits the int32_t field.
        if (h->dataOffset < 0 || size < 0 || h->dataOffset + size > fileSize) {
            dbgPrint("Error reading CatalogHeader for %s!", name);
            return fail();
        }
        h->size = static_cast<int32_t>(size);
    }

    extensions_.arrReserve(header_.extensionCount);
    for (int32_t j = 0; j < header_.extensionCount; ++j) {
        int32_t length = 0;
        if (!in.readInt(length) || length >= kCatalogPathSize || length < 0) {
            dbgPrint("Error while reading catalog %s: invalid extension length %d!", name, length);
            return fail();
        }
        if (length > 0 && !in.read(text, static_cast<size_t>(length))) {
            dbgPrint("Error while reading catalog %s: unable to read extension %d!", name, j);
            return fail();
        }
        auto* ext = static_cast<char*>(modAlloc(256));
        if (ext == nullptr) {
            dbgPrint("Unable to allocate memory for catalog extension!");
            return fail();
        }
        upperCopy(ext, 256, text, static_cast<size_t>(length));
        if (!extensions_.arrPush(ext)) {
            modFree(ext);
            dbgPrint("Unable to append new extension to the extension list!");
            return fail();
        }
    }
    headers_.setCurrentIndex(-1);
    extensions_.setCurrentIndex(-1);

    // Members are set only now that nothing can fail any more. lastReader_ is -1 because the
    // directory reader left the descriptor at an arbitrary place.
    strCopy(path_, path, sizeof path_);
    fd_ = fd;
    lastReader_ = -1;
    found_ = 0;
    return 1;
}

// Runs on every catalogOpen too, so reopening an object detaches the streams of the archive it
// held before. Their ids stay in use until catalogForgetStream or catalogCloseEntry gives them
// back.
void CatalogFile::catalogClose() {
    if (openEntryCount_ > 0)
        dbgPrint("Catalog file %s is still in use! (OpenFileCount = %d)", path_, openEntryCount_);
    for (CatalogEntryStream* s : streams_) s->catalog = nullptr;  // their reads now answer 0
    streams_.clear();
    openEntryCount_ = 0;
    freeArrays();
    if (fd_ >= 0) plat::os::fileClose(fd_);
    fd_ = -1;
    found_ = 0;
    lastReader_ = -1;
}

int CatalogFile::catalogFind(const char* name, const char* extension) {
    // The extension is looked up first, so a type the archive lacks is turned down without walking
    // the headers. The name is then compared with the whole stored name, extension included, as in
    // "SHIP.DAT" with "DAT".
    if (fd_ < 0 || extensions_.count() == 0 || extension == nullptr || *extension == 0) return 0;
    if (cursorFind(extensions_, extension, [](void* p) { return static_cast<const char*>(p); }) < 0) return 0;
    if (headers_.count() == 0 || name == nullptr || *name == 0) return 0;
    if (cursorFind(headers_, name, [](void* p) { return static_cast<const CatalogFileHeader*>(p)->name; }) <
        0)
        return 0;
    found_ = 1;
    return 1;
}

const char* CatalogFile::catalogSelectEntry(int32_t index) {
    if (index < 0 || index >= headers_.count()) {
        found_ = 0;
        return nullptr;
    }
    headers_.setCurrentIndex(index);
    found_ = 1;
    return static_cast<CatalogFileHeader*>(headers_.item(index))->name;
}

// Clears the found flag but leaves the cursor, so catalogOpenEntry can still open the same entry
// afterwards.
int32_t CatalogFile::catalogGetSelectedSize() {
    found_ = 0;
    auto* h = static_cast<CatalogFileHeader*>(headers_.item(headers_.currentIndex()));
    return h ? h->size : 0;
}

CatalogEntryStream* CatalogFile::catalogOpenEntry() {
    found_ = 0;
    auto* h = static_cast<CatalogFileHeader*>(headers_.item(headers_.currentIndex()));
    if (h == nullptr || fd_ < 0) return nullptr;
    auto* s = static_cast<CatalogEntryStream*>(modAlloc(sizeof(CatalogEntryStream)));
    if (s == nullptr) return nullptr;
    int32_t id = takeStreamId();
    if (id == 0) {
        modFree(s);
        return nullptr;
    }
    // start and position are offsets in the archive, not in the entry: an entry at 150 begins with
    // position 150.
    s->catalog = this;
    s->streamId = id;
    s->start = h->dataOffset;
    s->position = h->dataOffset;
    s->size = h->size;
    // If the list cannot grow, the id and the record are both given back; otherwise the id would
    // stay taken for the rest of the process.
    try {
        streams_.push_back(s);
    } catch (...) {
        giveStreamId(id);
        modFree(s);
        return nullptr;
    }
    plat::os::fileSeek(fd_, s->start, plat::os::kSeekSet);
    lastReader_ = id;
    ++openEntryCount_;
    return s;
}

// Gives back the id and detaches the stream, but does not free the record, which remains the
// caller's. The id goes back even for a stream detached earlier, so do not also call
// catalogForgetStream for it.
void CatalogFile::catalogCloseEntry(CatalogEntryStream* stream) {
    if (stream == nullptr) return;
    giveStreamId(stream->streamId);
    if (stream->catalog != this) return;  // detached by a close: nothing of ours to count
    stream->catalog = nullptr;
    streams_.erase(std::remove(streams_.begin(), streams_.end(), stream), streams_.end());
    if (fd_ >= 0 && openEntryCount_ > 0) --openEntryCount_;
    if (lastReader_ == stream->streamId) lastReader_ = -1;
}

int32_t CatalogFile::catalogReadEntry(CatalogEntryStream* stream, void* buffer, int32_t size) {
    if (stream == nullptr || stream->catalog != this || fd_ < 0 || buffer == nullptr || size <= 0) return 0;
    // A stream that read last finds the descriptor where it left it and skips the seek. After any
    // other reader the position kept in the record restores its place.
    if (lastReader_ != stream->streamId) plat::os::fileSeek(fd_, stream->position, plat::os::kSeekSet);
    lastReader_ = stream->streamId;
    // For an entry at 150 of size 30 with position 170, 10 bytes are left, so a request for 64 is
    // cut to 10 and never runs into the next file.
    int64_t left = static_cast<int64_t>(stream->start) + stream->size - stream->position;
    if (left <= 0 || stream->position < stream->start) return 0;  // outside the entry
    int64_t want = std::min<int64_t>(size, left);
    int64_t got = plat::os::fileRead(fd_, buffer, static_cast<uint64_t>(want));
    if (got <= 0) return 0;
    stream->position += static_cast<int32_t>(got);
    return static_cast<int32_t>(got);
}

// Origin 0 counts from the start of the entry and 1 from the current position; any other value
// leaves the position alone. A position outside the entry is accepted here, and catalogReadEntry
// then answers 0. The result is the offset in the archive, not in the entry.
int32_t CatalogFile::catalogSeekEntry(CatalogEntryStream* stream, int32_t offset, int origin) {
    if (stream == nullptr || stream->catalog != this || fd_ < 0) return 0;
    if (origin == 0)
        stream->position = static_cast<int32_t>(static_cast<int64_t>(stream->start) + offset);
    else if (origin == 1)
        stream->position = static_cast<int32_t>(static_cast<int64_t>(stream->position) + offset);
    lastReader_ = stream->streamId;
    int64_t at = plat::os::fileSeek(fd_, stream->position < 0 ? 0 : stream->position, plat::os::kSeekSet);
    return static_cast<int32_t>(at);
}

int32_t CatalogFile::catalogReadAt(int32_t offset, void* buffer, int32_t size) {
    if (fd_ < 0 || buffer == nullptr || size <= 0 || offset < 0) return 0;
    // This read moves the shared descriptor, so no stream may skip its seek afterwards. The offset
    // counts from the start of the archive and is not held to any entry.
    lastReader_ = -1;
    if (plat::os::fileSeek(fd_, offset, plat::os::kSeekSet) < 0) return 0;
    int64_t got = plat::os::fileRead(fd_, buffer, static_cast<uint64_t>(size));
    return got < 0 ? 0 : static_cast<int32_t>(got);
}

// Ask again before each use instead of keeping the number: once a stream has read, it counts on
// the descriptor staying put, and moving it then would shift that stream's next read.
int CatalogFile::rawDescriptor() {
    lastReader_ = -1;
    return fd_;
}

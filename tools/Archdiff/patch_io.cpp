/*
 * Gathers patch output in a memory buffer before it reaches the file, and reads catalog entries in
 * pieces for it. Bytes keep the order of the write calls, and only commit completes the file,
 * after a last flush. Small text helpers for paths and entry names sit between the two halves.
 */
#include "tools/Archdiff/patch_io.h"

#include <cstring>

#include "host/core/catalog_file.h"
#include "support/module_globals.h"
#include "tools/Archdiff/patch_format.h"

namespace {
constexpr size_t kBufferSize = 1 << 20;
}

bool PatchOutput::write(const void* data, uint64_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    // With 700,000 bytes waiting, adding 400,000 would pass 1,048,576, so the waiting bytes go out
    // first.
    if (buffer_.size() + size > kBufferSize && !flush()) return false;
    // Large blocks skip the buffer. It is empty at this point, since anything waiting would have
    // exceeded the limit and been flushed above, so the order holds.
    if (size >= kBufferSize) {
        if (!file_.write(bytes, size)) return false;
    } else {
        buffer_.insert(buffer_.end(), bytes, bytes + size);
    }
    written_ += size;
    return true;
}

bool PatchOutput::writeInt(int32_t value) {
    uint8_t bytes[4];
    putPatchInt(bytes, value);
    return write(bytes, 4);
}

bool PatchOutput::flush() {
    if (buffer_.empty()) return true;
    const bool ok = file_.write(buffer_.data(), buffer_.size());
    // The buffer is emptied even when the write failed, so those bytes are not tried again.
    buffer_.clear();
    return ok;
}

bool PatchOutput::commit() {
    if (!flush()) {
        file_.abandon();
        return false;
    }
    return file_.commit();
}

std::string gamePath(const char* path) {
    std::string text = path != nullptr ? path : "";
    for (char& c : text)
        if (c == '/') c = '\\';
    return text;
}

std::string upperText(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string entryExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    // Only the last dot counts: \"a.b.cat\" gives \"CAT\". A name without a dot, or ending in one,
    // gives an empty text.
    return dot == std::string::npos ? std::string() : upperText(name.substr(dot + 1));
}

namespace {

// Reads from the selected entry, piece by piece, handing each piece to the sink; false on a short
// read or when the sink refuses.
template <typename Sink>
bool readPieces(CatalogFile& catalog, int32_t size, uint8_t* buffer, int32_t piece, Sink sink) {
    CatalogEntryStream* stream = catalog.catalogOpenEntry();
    if (stream == nullptr) return false;
    int32_t done = 0;
    bool ok = true;
    while (ok && done < size) {
        const int32_t want = size - done < piece ? size - done : piece;
        int32_t got = 0;
        // A read may deliver less than asked, so reading goes on until the piece is full or
        // nothing more comes.
        while (got < want) {
            const int32_t n = catalog.catalogReadEntry(stream, buffer + got, want - got);
            if (n <= 0) break;
            got += n;
        }
        ok = got == want && sink(buffer, got);
        done += got;
    }
    // Reached after a failed piece too, so an opened stream is closed and then freed on both
    // outcomes.
    catalog.catalogCloseEntry(stream);
    modFree(stream);
    return ok;
}

}  // namespace

bool readSelectedEntry(CatalogFile& catalog, uint8_t* buffer, int32_t size) {
    // The piece is as large as the entry, so the data lands in the buffer in one go and the sink
    // has nothing to do.
    return readPieces(catalog, size, buffer, size > 0 ? size : 1,
                      [](const uint8_t*, int32_t) { return true; });
}

bool copySelectedEntry(CatalogFile& catalog, int32_t size, PatchOutput& out) {
    // An entry of 2,500,000 bytes passes through as two pieces of 1,048,576 and one of 402,848, so
    // memory stays bounded.
    std::vector<uint8_t> buffer(static_cast<size_t>(size < (1 << 20) ? (size > 0 ? size : 1) : (1 << 20)));
    return readPieces(
        catalog, size, buffer.data(), static_cast<int32_t>(buffer.size()),
        [&](const uint8_t* data, int32_t n) { return out.write(data, static_cast<uint64_t>(n)); });
}

/*
 * Lays out a catalog archive in memory and optionally writes it to disk. catalogBuild goes over
 * the entries first to check names, collect distinct extensions and add up the directory size,
 * because every data offset depends on that total. Only then does it emit header, file records,
 * extension records and data, in that order.
 */
#include "host/core/catalog_writer.h"

#include <cstdint>

#include "host/core/catalog_file.h"
#include "platform/os/file.h"
#include "support/strings.h"

namespace {

// Low byte first. Only the low 32 bits are kept, so catalogBuild checks the total size before it
// calls this.
void putInt(std::string& out, int64_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

std::string upperExtension(const std::string& name) {
    // Only the part after the last dot counts: "a.tar.gz" gives "GZ", while "README" and "X." give
    // an empty text and so no extension record.
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return std::string();
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return ext;
}

}  // namespace

bool catalogBuild(const std::vector<CatalogWriterEntry>& entries, std::string& out) {
    std::vector<std::string> extensions;
    size_t directorySize = kCatalogHeaderSize;
    for (const CatalogWriterEntry& e : entries) {
        // The longest name is 258 characters; with its zero it is stored as length 259, the
        // largest CatalogFile accepts.
        if (e.name.empty() || e.name.size() + 1 >= static_cast<size_t>(kCatalogPathSize) ||
            e.name.find_first_of("\\/") != std::string::npos)
            return false;
        directorySize += 8 + e.name.size() + 1;
        std::string ext = upperExtension(e.name);
        if (ext.empty()) continue;
        bool known = false;
        for (const std::string& k : extensions) known = known || strEqual(k.c_str(), ext.c_str(), 0);
        if (!known) extensions.push_back(ext);
    }
    for (const std::string& ext : extensions) directorySize += 4 + ext.size() + 1;

    size_t dataSize = 0;
    for (const CatalogWriterEntry& e : entries) dataSize += e.data.size();
    if (directorySize + dataSize > 0x7FFFFFFF) return false;

    std::string bytes;
    bytes.reserve(directorySize + dataSize);
    bytes.append("CAT\0", 4);
    bytes.append(12, '\0');
    putInt(bytes, static_cast<int64_t>(entries.size()));
    putInt(bytes, static_cast<int64_t>(extensions.size()));
    putInt(bytes, static_cast<int64_t>(dataSize));
    // Data begins right after the directory. For "A.TXT" and "B.TXT" that is 28 + 14 + 14 + 8 =
    // 64, since the shared TXT is stored once; with 10 bytes in the first file the offsets are 64
    // and 74.
    size_t offset = directorySize;
    for (const CatalogWriterEntry& e : entries) {
        putInt(bytes, static_cast<int64_t>(offset));
        putInt(bytes, static_cast<int64_t>(e.name.size() + 1));
        bytes.append(e.name);
        bytes += '\0';
        offset += e.data.size();
    }
    for (const std::string& ext : extensions) {
        putInt(bytes, static_cast<int64_t>(ext.size() + 1));
        bytes.append(ext);
        bytes += '\0';
    }
    for (const CatalogWriterEntry& e : entries) bytes.append(e.data);
    out.swap(bytes);
    return true;
}

bool catalogWriteFile(const char* path, const std::vector<CatalogWriterEntry>& entries) {
    std::string bytes;
    // The archive is complete in memory before the path is touched, so a refused entry list leaves
    // an existing file as it was.
    if (!catalogBuild(entries, bytes)) return false;
    return plat::os::writeWholeFile(path, bytes.data(), bytes.size());
}

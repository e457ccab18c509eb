/*
 * Serialises a text table as two little-endian 32-bit counts (text bytes, then entries), one
 * 32-byte NUL-padded name per entry and then the NUL-terminated texts, where position alone ties a
 * name to its text.
 */
#include "services/Lexicon/str_writer.h"

#include <cstdint>

#include "platform/os/file.h"

namespace {

constexpr size_t kNameSize = 32;

void putInt32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

bool strTableBuild(const std::vector<StrTableEntry>& entries, std::string& out) {
    size_t textBytes = 0;
    for (const StrTableEntry& e : entries) {
        // A name needs at least one NUL of padding in its slot, and a NUL inside a text would
        // split it and shift every later text by one.
        if (e.name.empty() || e.name.size() >= kNameSize || e.name.find('\0') != std::string::npos ||
            e.text.find('\0') != std::string::npos)
            return false;
        textBytes += e.text.size() + 1;
    }
    if (textBytes + kNameSize * entries.size() + 8 > 0x7FFFFFFF) return false;
    std::string bytes;
    bytes.reserve(8 + kNameSize * entries.size() + textBytes);
    putInt32(bytes, static_cast<uint32_t>(textBytes));
    putInt32(bytes, static_cast<uint32_t>(entries.size()));
    for (const StrTableEntry& e : entries) {
        bytes += e.name;
        bytes.append(kNameSize - e.name.size(), '\0');
    }
    for (const StrTableEntry& e : entries) {
        bytes += e.text;
        bytes += '\0';
    }
    out.swap(bytes);
    return true;
}

bool strTableWriteFile(const char* path, const std::vector<StrTableEntry>& entries) {
    std::string bytes;
    if (path == nullptr || !strTableBuild(entries, bytes)) return false;
    return plat::os::writeWholeFile(path, bytes.data(), bytes.size());
}

/*
 * Converts the patch preamble between its structures and a fixed byte layout, and checks the magic
 * and the source name. The preamble functions build on the head, name and integer functions, so
 * encoding and decoding must keep the same offsets. Decoding does not judge the values; the two
 * checks are separate calls.
 */
#include "tools/Archdiff/patch_format.h"

#include <cstring>

// Shifting makes the byte order independent of the machine. 296 is 0x128 and becomes the bytes 28
// 01 00 00 in hexadecimal.
void putPatchInt(uint8_t* out, int32_t value) {
    const auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>((u >> (8 * i)) & 0xFF);
}

int32_t getPatchInt(const uint8_t* in) {
    // Each byte is widened to unsigned before the shift; as a plain int, a high byte of 0x80 or
    // more would be shifted into the sign bit.
    return static_cast<int32_t>(static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
                                static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24);
}

void encodePatchHead(const PatchHead& head, uint8_t out[kPatchHeadSize]) {
    std::memcpy(out, head.magic, 4);
    std::memcpy(out + 4, head.reserved, 12);
    putPatchInt(out + 16, head.fileCount);
    putPatchInt(out + 20, head.extensionCount);
    putPatchInt(out + 24, head.dataSize);
}

void decodePatchHead(const uint8_t in[kPatchHeadSize], PatchHead& head) {
    std::memcpy(head.magic, in, 4);
    std::memcpy(head.reserved, in + 4, 12);
    head.fileCount = getPatchInt(in + 16);
    head.extensionCount = getPatchInt(in + 20);
    head.dataSize = getPatchInt(in + 24);
}

void encodePatchName(const char* name, uint8_t out[kPatchNameSize]) {
    // Zeroing first and copying at most 259 bytes guarantees a terminator; a null name gives an
    // all-zero field.
    std::memset(out, 0, kPatchNameSize);
    if (name == nullptr) return;
    const size_t length = strnlen(name, kPatchNameSize - 1);
    std::memcpy(out, name, length);
}

std::string decodePatchName(const uint8_t in[kPatchNameSize]) {
    const char* text = reinterpret_cast<const char*>(in);
    return std::string(text, strnlen(text, kPatchNameSize - 1));
}

void encodePatchPreamble(const PatchPreamble& preamble, uint8_t out[kPatchPreambleSize]) {
    encodePatchHead(preamble.head, out);
    encodePatchName(preamble.sourceName, out + kPatchHeadSize);
    // The two sizes land at 28 + 260 = 288 and at 292.
    putPatchInt(out + kPatchHeadSize + kPatchNameSize, preamble.sourceSize);
    putPatchInt(out + kPatchHeadSize + kPatchNameSize + 4, preamble.directorySize);
}

void decodePatchPreamble(const uint8_t in[kPatchPreambleSize], PatchPreamble& preamble) {
    decodePatchHead(in, preamble.head);
    const std::string name = decodePatchName(in + kPatchHeadSize);
    std::memset(preamble.sourceName, 0, sizeof preamble.sourceName);
    // The decoded name has at most 259 characters, so the last zero byte set above survives.
    std::memcpy(preamble.sourceName, name.data(), name.size());
    preamble.sourceSize = getPatchInt(in + kPatchHeadSize + kPatchNameSize);
    preamble.directorySize = getPatchInt(in + kPatchHeadSize + kPatchNameSize + 4);
}

bool patchMagicIsValid(const PatchHead& head) {
    auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return up(head.magic[0]) == 'P' && up(head.magic[1]) == 'A' && up(head.magic[2]) == 'T' &&
           head.magic[3] == 0;
}

// The double dot is refused anywhere, so \"a..b\" fails while \"a.b\" passes.
bool patchSourceNameIsPlain(const char* name) {
    if (name == nullptr || *name == 0) return false;
    if (std::strpbrk(name, "\\/:") != nullptr) return false;
    return std::strstr(name, "..") == nullptr;
}

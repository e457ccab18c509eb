// The catalog patch file (.pat), field by field, little-endian:
//
//   0    4    magic "PAT" and a zero byte
//   4    12   zero
//   16   4    N: file count of the destination catalog
//   20   4    M: its extension count
//   24   4    its data size
//   28   260  base name of the source catalog (no folder, no extension), NUL-terminated
//   288  4    size in bytes of the whole source catalog
//   292  4    D: size of the directory block
//   296  D    the destination's bytes from offset 28 to its first entry's data
//   then N entry records in the destination's order: int32 flag; flag 0 (unchanged): char[260] the
//   entry's upper-cased name; flag 1 (changed): int32 size S and S bytes of data.
//
// The 28-byte head has the catalog header's layout with "PAT" in place of "CAT".
#pragma once

#include <cstdint>
#include <string>

constexpr int kPatchHeadSize = 28;
constexpr int kPatchNameSize = 260;
constexpr int kPatchPreambleSize = kPatchHeadSize + kPatchNameSize + 4 + 4;  // up to the directory block
constexpr int kPatchFlagUnchanged = 0;
constexpr int kPatchFlagChanged = 1;
constexpr int kPatchUnchangedRecordSize = 4 + kPatchNameSize;
static_assert(kPatchPreambleSize == 296);
static_assert(kPatchUnchangedRecordSize == 264);

struct PatchHead {
    char magic[4];
    uint8_t reserved[12];
    int32_t fileCount;
    int32_t extensionCount;
    int32_t dataSize;
};

struct PatchPreamble {
    PatchHead head;
    char sourceName[kPatchNameSize];  // always terminated once decoded
    int32_t sourceSize;
    int32_t directorySize;
};

void encodePatchHead(const PatchHead& head, uint8_t out[kPatchHeadSize]);
void decodePatchHead(const uint8_t in[kPatchHeadSize], PatchHead& head);
// The 296 bytes before the directory block. The name is written as a 260-byte field, zero-filled
// after its terminator; a name read without a terminator is cut at 259 characters.
void encodePatchPreamble(const PatchPreamble& preamble, uint8_t out[kPatchPreambleSize]);
void decodePatchPreamble(const uint8_t in[kPatchPreambleSize], PatchPreamble& preamble);
// A 260-byte name field (zero-filled) of an unchanged entry, and its reading (cut at 259).
void encodePatchName(const char* name, uint8_t out[kPatchNameSize]);
std::string decodePatchName(const uint8_t in[kPatchNameSize]);

void putPatchInt(uint8_t* out, int32_t value);
int32_t getPatchInt(const uint8_t* in);

// Whether the head's magic is "PAT" (any case) followed by its zero byte.
bool patchMagicIsValid(const PatchHead& head);
// Whether a recorded source name is a plain file name: not empty, no "\", "/", ":" or "..". Only such
// a name can name the installed catalog beside the patch.
bool patchSourceNameIsPlain(const char* name);

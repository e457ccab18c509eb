// The terrain's two field files and their in-memory fields:
//
//   HFD (height field): int32 width, int32 length (samples along x and y), float64 spacing
//       (metres between samples), then width x length uint16 samples row after row (sample of
//       column c, row r at index r x width + c, at world position (c x spacing, r x spacing)).
//   TFD (tile field): int32 width, int32 length (tiles), float64 tile size, then width x length
//       12-byte TileRecords row after row.
//
// Little-endian, no magic, no version. Both sides are kept in 16 bits, so a field is at most 32767
// samples or tiles on a side; headers are checked before anything is allocated (sides 1 .. 32767,
// spacing and tile size finite and positive, the data no longer than the file).
#pragma once

#include <cstdint>

#include "support/interfaces/ter.h"

class ByteReader;
class ByteWriter;

inline constexpr int32_t kFieldHeaderSize = 16;
inline constexpr int32_t kTileRecordSize = 12;
inline constexpr int32_t kMaxFieldSide = 32767;

struct HeightField {
    int16_t width = 0;  // samples along x
    int16_t length = 0;
    double spacing = 0.0;
    double inverseSpacing = 0.0;
    // From the terrain data file's [HeightField] section.
    float DetailScale = 0.0f;
    float DetailFrequency = 0.0f;
    float MaxHeight = 0.0f;
    float MinHeight = 0.0f;
    int32_t count = 0;            // width x length
    uint16_t* samples = nullptr;  // from modAlloc
};

struct TileField {
    int16_t width = 0;  // tiles along x
    int16_t length = 0;
    double tileSize = 0.0;
    double inverseTileSize = 0.0;
    TileRecord* tiles = nullptr;  // width x length, from modAlloc
};

// One tile record from its 12 file bytes, and back.
TileRecord decodeTileRecord(const uint8_t bytes[kTileRecordSize]);
void encodeTileRecord(const TileRecord& tile, uint8_t bytes[kTileRecordSize]);

// Reads a height field; the field is emptied first. 0 with the log line on a bad header ("Error
// while reading height field!"), no memory ("Unable to allocate memory for height field (size %d x
// %d!)") or a short read ("Error while reading height field!"), the field then empty.
int decodeHeightField(ByteReader& in, HeightField* field);
// The same for a tile field ("Error while reading tile field!", "Unable to allocate memory for tile
// field!  w = %d, h = %d").
int decodeTileField(ByteReader& in, TileField* field);
// Through the module's FMG: the name with its extension replaced by HFD / TFD; "Unable to open file
// %s!" when it cannot be opened.
int readHeightField(const char* name, HeightField* field);
int readTileField(const char* name, TileField* field);

// Header and data in file order; false when the field holds no data or the writer fails.
bool encodeHeightField(const HeightField& field, ByteWriter& out);
bool encodeTileField(const TileField& field, ByteWriter& out);
// Writes "<name>.HFD" and "<name>.TFD" (extension replaced) through the module's FMG. A field that
// holds no data is not written; a file that cannot be created logs "Unable to create file %s!".
// Returns how many files were written.
int writeTerrainFields(const char* name, const HeightField& heights, const TileField& tiles);

void freeHeightField(HeightField* field);
void freeTileField(TileField* field);

/*
 * Converts height and tile grids between their file bytes and blocks obtained from modAlloc.
 * Reading by name builds the path, opens it and hands the reader to a decoder, which empties the
 * field, checks the header, allocates, reads the data in one go and then fixes the byte order in
 * place. The field receives its block only after all of that has succeeded, so a failed decode
 * leaves it empty. Writing runs the other way through the encoders, and the caller releases a
 * decoded field with the matching free function.
 */
#include "world/terrainfiles/terrain_fields.h"

#include <cmath>
#include <cstring>

#include "support/module_globals.h"
#include "support/paths.h"
#include "world/terrainfiles/byte_stream.h"

namespace {

// Both file kinds start with these three values; only the record size that follows differs.
struct FieldHeader {
    int32_t width = 0;
    int32_t length = 0;
    double size = 0.0;  // spacing or tile size
};

// Reads and checks a header against the bytes that follow it: sides 1 .. 32767, a finite positive
// size and (when the source can tell) data no longer than what is left.
bool readHeader(ByteReader& in, int64_t recordSize, FieldHeader* header) {
    if (!in.readInt32(&header->width) || !in.readInt32(&header->length) || !in.readFloat64(&header->size))
        return false;
    // The upper limit lets the decoders narrow both sides to int16_t without loss, and keeps width
    // x length within int32_t.
    if (header->width <= 0 || header->width > kMaxFieldSide || header->length <= 0 ||
        header->length > kMaxFieldSide)
        return false;
    if (!std::isfinite(header->size) || header->size <= 0.0) return false;
    // Widened before multiplying: the largest tile field, 32767 x 32767 x 12, is 12884115468 bytes
    // and would overflow 32 bits.
    const int64_t bytes = static_cast<int64_t>(header->width) * header->length * recordSize;
    // The header is already consumed here, so remaining() counts data bytes only. Extra bytes
    // after the data are accepted. If the source cannot tell its length, a short file is caught
    // later by readBytes.
    return in.remaining() < 0 || bytes <= in.remaining();
}

bool writeHeader(ByteWriter& out, int32_t width, int32_t length, double size) {
    return out.writeInt32(width) && out.writeInt32(length) && out.writeFloat64(size);
}

const char* withExtension(const char* name, const char* extension, char* out, int size) {
    return pathReplaceExtension(name, extension, out, size);
}

}  // namespace

// Four 16-bit words, low byte first: bytes 34 12 become 0x1234. The last four bytes are carried
// along untouched so that encoding gives back the same record.
TileRecord decodeTileRecord(const uint8_t b[kTileRecordSize]) {
    TileRecord t{};
    t.texture = static_cast<uint16_t>(b[0] | b[1] << 8);
    t.orientation = static_cast<uint16_t>(b[2] | b[3] << 8);
    t.reliefKind = static_cast<uint16_t>(b[4] | b[5] << 8);
    t.neighbourFlags = static_cast<uint16_t>(b[6] | b[7] << 8);
    std::memcpy(t.reserved, b + 8, 4);
    return t;
}

void encodeTileRecord(const TileRecord& t, uint8_t b[kTileRecordSize]) {
    const uint16_t words[4] = {t.texture, t.orientation, t.reliefKind, t.neighbourFlags};
    for (int i = 0; i < 4; ++i) {
        b[2 * i] = static_cast<uint8_t>(words[i]);
        b[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
    }
    std::memcpy(b + 8, t.reserved, 4);
}

int decodeHeightField(ByteReader& in, HeightField* field) {
    // Frees the old block, so the field passed in must hold either a null pointer or a block from
    // modAlloc, never an uninitialised one.
    freeHeightField(field);
    FieldHeader h;
    if (!readHeader(in, 2, &h)) {
        dbgPrint("Error while reading height field!");
        return 0;
    }
    const int64_t count = static_cast<int64_t>(h.width) * h.length;
    auto* samples = static_cast<uint16_t*>(modAlloc(static_cast<size_t>(count) * 2));
    if (samples == nullptr) {
        dbgPrint("Unable to allocate memory for height field (size %d x %d!)", h.width, h.length);
        return 0;
    }
    if (!in.readBytes(samples, count * 2)) {
        modFree(samples);
        dbgPrint("Error while reading height field!");
        return 0;
    }
    // The block holds the file's little-endian bytes: turn them into numbers in place.
    auto* bytes = reinterpret_cast<const uint8_t*>(samples);
    // Converting in place works because sample i is built from bytes 2i and 2i + 1, exactly the
    // storage it is then written to, and both are read before the store.
    for (int64_t i = 0; i < count; ++i)
        samples[i] = static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    field->width = static_cast<int16_t>(h.width);
    field->length = static_cast<int16_t>(h.length);
    field->spacing = h.size;
    // readHeader has refused zero, so the division is defined.
    field->inverseSpacing = 1.0 / h.size;
    field->count = static_cast<int32_t>(count);
    // From here the field owns the block, and freeHeightField gives it back.
    field->samples = samples;
    return 1;
}

int decodeTileField(ByteReader& in, TileField* field) {
    freeTileField(field);
    FieldHeader h;
    if (!readHeader(in, kTileRecordSize, &h)) {
        dbgPrint("Error while reading tile field!");
        return 0;
    }
    const int64_t count = static_cast<int64_t>(h.width) * h.length;
    auto* tiles = static_cast<TileRecord*>(modAlloc(static_cast<size_t>(count) * sizeof(TileRecord)));
    if (tiles == nullptr) {
        dbgPrint("Unable to allocate memory for tile field!  w = %d, h = %d", h.width, h.length);
        return 0;
    }
    // File records are read straight over the array, so a TileRecord with padding or another size
    // would shift each record after the first.
    static_assert(sizeof(TileRecord) == kTileRecordSize);
    if (!in.readBytes(tiles, count * kTileRecordSize)) {
        modFree(tiles);
        dbgPrint("Error while reading tile field!");
        return 0;
    }
    for (int64_t i = 0; i < count; ++i) {
        uint8_t b[kTileRecordSize];
        // The record is copied out first because its own storage is also the destination of the
        // decoded value.
        std::memcpy(b, &tiles[i], kTileRecordSize);
        tiles[i] = decodeTileRecord(b);
    }
    field->width = static_cast<int16_t>(h.width);
    field->length = static_cast<int16_t>(h.length);
    field->tileSize = h.size;
    field->inverseTileSize = 1.0 / h.size;
    field->tiles = tiles;
    return 1;
}

int readHeightField(const char* name, HeightField* field) {
    // The decoder empties the field too, but a file that fails to open returns before reaching it,
    // and old data must not survive that.
    freeHeightField(field);
    char path[260];
    withExtension(name, "HFD", path, sizeof path);
    FmgFileReader in(path);
    if (!in.isOpen()) {
        dbgPrint("Unable to open file %s!", path);
        return 0;
    }
    return decodeHeightField(in, field);
}

int readTileField(const char* name, TileField* field) {
    freeTileField(field);
    char path[260];
    withExtension(name, "TFD", path, sizeof path);
    FmgFileReader in(path);
    if (!in.isOpen()) {
        dbgPrint("Unable to open file %s!", path);
        return 0;
    }
    return decodeTileField(in, field);
}

bool encodeHeightField(const HeightField& field, ByteWriter& out) {
    if (field.samples == nullptr || field.width <= 0 || field.length <= 0) return false;
    if (!writeHeader(out, field.width, field.length, field.spacing)) return false;
    const int64_t count = static_cast<int64_t>(field.width) * field.length;
    uint8_t chunk[4096];
    int64_t i = 0;
    // Samples are gathered into blocks to avoid a write call for each one. A full chunk holds 2048
    // samples; its size is even, so chunk[n + 1] stays inside. A 3 x 2 field goes out as one
    // 12-byte block.
    while (i < count) {
        int n = 0;
        for (; n < static_cast<int>(sizeof chunk) && i < count; n += 2, ++i) {
            chunk[n] = static_cast<uint8_t>(field.samples[i]);
            chunk[n + 1] = static_cast<uint8_t>(field.samples[i] >> 8);
        }
        if (!out.writeBytes(chunk, n)) return false;
    }
    return true;
}

bool encodeTileField(const TileField& field, ByteWriter& out) {
    if (field.tiles == nullptr || field.width <= 0 || field.length <= 0) return false;
    if (!writeHeader(out, field.width, field.length, field.tileSize)) return false;
    const int64_t count = static_cast<int64_t>(field.width) * field.length;
    for (int64_t i = 0; i < count; ++i) {
        uint8_t b[kTileRecordSize];
        encodeTileRecord(field.tiles[i], b);
        if (!out.writeBytes(b, kTileRecordSize)) return false;
    }
    return true;
}

// The two files are handled independently: a failure with the first does not stop the second. Each
// writer lives in its own block, so the height file is closed before the tile file is created. The
// result is 0, 1 or 2.
int writeTerrainFields(const char* name, const HeightField& heights, const TileField& tiles) {
    int written = 0;
    char path[260];
    if (heights.samples != nullptr) {
        withExtension(name, "HFD", path, sizeof path);
        FmgFileWriter out(path);
        if (!out.isOpen())
            dbgPrint("Unable to create file %s!", path);
        else if (encodeHeightField(heights, out))
            ++written;
    }
    if (tiles.tiles != nullptr) {
        withExtension(name, "TFD", path, sizeof path);
        FmgFileWriter out(path);
        if (!out.isOpen())
            dbgPrint("Unable to create file %s!", path);
        else if (encodeTileField(tiles, out))
            ++written;
    }
    return written;
}

// Clears the grid only. The detail and height limit members keep their values, as they do not come
// from this file, so they also survive a new decode into the same field.
void freeHeightField(HeightField* field) {
    if (field == nullptr) return;
    modFree(field->samples);
    field->samples = nullptr;
    field->width = field->length = 0;
    field->count = 0;
    field->spacing = field->inverseSpacing = 0.0;
}

void freeTileField(TileField* field) {
    if (field == nullptr) return;
    modFree(field->tiles);
    field->tiles = nullptr;
    field->width = field->length = 0;
    field->tileSize = field->inverseTileSize = 0.0;
}

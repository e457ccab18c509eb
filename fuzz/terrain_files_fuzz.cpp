// The terrain's files read through the file manager: height fields (HFD), tile fields (TFD), tile
// objects (TOD) and 8-bit height-map images; the first byte picks the reader, the rest is the file.
// What a codec reads, it writes back to the same bytes.
#include <cmath>
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "world/hotspotimage/hotspot_image.h"
#include "world/terrainfiles/byte_stream.h"
#include "world/terrainfiles/terrain_fields.h"
#include "world/terrainfiles/tile_objects.h"

namespace {

// The file's bytes up to the end of what a codec wrote back from it.
bool sameStart(std::string_view file, const std::vector<uint8_t>& written) {
    // The size test comes first so that memcmp never reads past the end of the file. Bytes the
    // file has beyond the written ones are not compared, so a file with a longer tail still
    // passes.
    return written.size() <= file.size() && std::memcmp(written.data(), file.data(), written.size()) == 0;
}

void heights(std::string_view file) {
    fuzz::writeScratchFile("Fuzz.HFD", file);
    HeightField field;
    // The name goes in without its extension here and in tiles, while the object and image readers
    // below get the full file name.
    if (readHeightField("Fuzz", &field)) {
        VectorWriter out;
        fuzz::fuzzCheck(encodeHeightField(field, out) && sameStart(file, out.bytes),
                        "a height field changed");
    }
    // Runs after a refused read too, so the reader must leave the field in a state that can be
    // freed.
    freeHeightField(&field);
}

void tiles(std::string_view file) {
    fuzz::writeScratchFile("Fuzz.TFD", file);
    TileField field;
    if (readTileField("Fuzz", &field)) {
        VectorWriter out;
        fuzz::fuzzCheck(encodeTileField(field, out) && sameStart(file, out.bytes), "a tile field changed");
    }
    freeTileField(&field);
}

// The arrays are encoded and freed whatever the read returned, and the bytes written are not
// compared with the file.
void objects(std::string_view file, int32_t density) {
    fuzz::writeScratchFile("Fuzz.TOD", file);
    TileObjectArray solid, alpha;
    readTileObjects("Fuzz.TOD", density, &solid, &alpha);
    VectorWriter out;
    encodeTileObjects(solid, alpha, out);
    freeTileObjects(&solid);
    freeTileObjects(&alpha);
}

void heightMap(std::string_view file) {
    fuzz::writeScratchFile("Fuzz.bmp", file);
    HotSpotImage image;
    if (hotSpotImageLoad(&image, "Fuzz.bmp")) {
        // Twenty-one samples: u takes both edges, a step outside each and NaN, while v stays
        // within 0 to 1. The values returned are dropped.
        for (float u : {0.0f, 0.25f, 0.5f, 1.0f, -0.1f, 1.1f, NAN})
            for (float v : {0.0f, 0.6f, 1.0f}) hotSpotImageSample(&image, u, v);
    }
    hotSpotImageFree(&image);
}

// Low byte first; the cast to unsigned makes the shift of a negative number fill with zeros. 1078
// (0x436) becomes 36 04 00 00.
std::string le32(int32_t v) {
    std::string s;
    for (int b = 0; b < 4; ++b) s += static_cast<char>(static_cast<uint32_t>(v) >> (8 * b));
    return s;
}

// Copies the bits of the double rather than converting its value: 250.0 becomes 00 00 00 00 00 40
// 6F 40.
std::string le64(double d) {
    uint64_t v;
    std::memcpy(&v, &d, sizeof v);
    std::string s;
    for (int b = 0; b < 8; ++b) s += static_cast<char>(v >> (8 * b));
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    // Without a first byte there is no reader to pick, and size - 1 below would wrap round.
    if (size == 0) return 0;
    const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
    // The low two bits pick the reader and, for objects, the next two give a density of 0 to 3. A
    // first byte of 0x0E runs objects with density 3.
    switch (data[0] & 3) {
    case 0: heights(file); break;
    case 1: tiles(file); break;
    case 2: objects(file, data[0] >> 2 & 3); break;
    default: heightMap(file); break;
    }
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    fuzz::fuzzCoreFolder();
    std::string hfd = le32(3) + le32(2) + le64(250.0);
    for (int i = 0; i < 6; ++i) hfd += std::string{static_cast<char>(i * 40), static_cast<char>(i)};
    // Built by count because a plain "\0" literal would make an empty string and lose the byte
    // that picks the reader.
    seeds.emplace_back("heights.hfd", std::string(1, '\0') + hfd);
    std::string tfd = le32(2) + le32(1) + le64(1000.0);
    // The braces keep the zero bytes, at which a string literal would end; each pass adds twelve
    // bytes.
    for (int i = 0; i < 2; ++i)
        tfd += std::string{static_cast<char>(i), 0, 1, 0, 2, 0, 0x11, 0x01, 'r', 'e', 's', 'v'};
    seeds.emplace_back("tiles.tfd", std::string(1, '\1') + tfd);
    // One solid object: a triangle with its extra block, and no alpha objects.
    std::string tod = le32(1) + le32(0) + le32(100) + le32(3) + le32(3) + le32(1);
    for (int v = 0; v < 3; ++v)
        for (float f : {v * 1.0f, v * 2.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) {
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            tod += le32(static_cast<int32_t>(bits));
        }
    tod += std::string{0, 0, 1, 0, 2, 0};
    tod += le32(1) + le32(0) + std::string(288, 'x');
    for (int k = 0; k < 5; ++k) tod += le32(k);
    tod += le32(0x41200000) + le32(0x41200000) + le32(7) + le32(8);
    seeds.emplace_back("objects.tod", std::string(1, '\2') + tod);
    // A 4 x 2 height map: headers, a grey palette, two rows.
    std::string bmp = "BM" + le32(54 + 1024 + 8) + le32(0) + le32(54 + 1024);
    // The 40-byte info header: 4 wide, 2 high, one plane, 8 bits a pixel, uncompressed, 8 bytes of
    // pixels. With the 14-byte file header that makes the 54 used above.
    bmp += le32(40) + le32(4) + le32(2) + std::string{1, 0, 8, 0} + le32(0) + le32(8) + le32(0) + le32(0) +
           le32(0) + le32(0);
    for (int i = 0; i < 256; ++i)
        bmp += std::string{static_cast<char>(i), static_cast<char>(i), static_cast<char>(i), 0};
    // Rows of four bytes already meet the bitmap format's four-byte alignment, so no padding
    // follows them. The bottom row comes first.
    bmp += std::string{0, 10, 20, 30, 40, 50, 60, 70};
    seeds.emplace_back("height_map.bmp", std::string(1, '\3') + bmp);
}

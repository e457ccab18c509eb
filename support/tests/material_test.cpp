/*
 * Feeds ini text through the material reader and compares the resulting record with bytes laid out
 * by hand, so that the reader, the encoder and both decoders are held to one 896-byte layout. The
 * test class writes the text to a temporary folder, opens it and returns the record read. A
 * separate byte builder supplies the expected file image without using the code under test. Later
 * tests patch single bytes of an encoded record to see what decoding refuses, repairs or rebuilds.
 */
#include "support/material.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/ini_file.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"

namespace {

// The 896 file bytes built by hand at the offsets of the file layout.
class Fixture {
public:
    Fixture() : bytes(kMaterialFileSize, 0) {}
    // Stores the low byte first: 0x40000 becomes 00 00 04 00. Working by shifts keeps the expected
    // image independent of the host's byte order.
    void u32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    void f32(size_t at, float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        u32(at, u);
    }
    // A negative value is stored in two's complement, so -3 becomes FD FF.
    void i16(size_t at, int v) {
        bytes[at] = static_cast<uint8_t>(v & 0xFF);
        bytes[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    }
    // Copies no terminating zero; the name ends because the buffer starts out zeroed, so the text
    // must be shorter than its field and go into untouched bytes.
    void text(size_t at, const char* s) { std::memcpy(&bytes[at], s, std::strlen(s)); }
    // Eight stages of 76 bytes follow the 76-byte head, so stage 1 starts at 152 and the pass sets
    // begin at 76 + 8 * 76 = 684.
    static size_t stage(int i) { return 76 + 76 * static_cast<size_t>(i); }
    // A pass set takes 52 bytes: a 4-byte pass count, then four passes of 12 bytes (blend op,
    // stage count, eight stage indices). Pass 1 of set 2 is at 684 + 104 + 4 + 12 = 804, and the
    // four sets end at 892, where the last field starts.
    static size_t pass(int set, int p) {
        return 684 + 52 * static_cast<size_t>(set) + 4 + 12 * static_cast<size_t>(p);
    }
    // A pass set of one pass holding stages 0 .. n-1 with blend op `blend`.
    void passSet(int set, int blend, int n) {
        u32(684 + 52 * static_cast<size_t>(set), 1);
        // The three unused passes are written too, with zero blend op and count and 0xFF (-1) in
        // each index slot, because the comparison covers the whole record.
        for (int p = 0; p < 4; ++p) {
            i16(pass(set, p), p == 0 ? blend : 0);
            i16(pass(set, p) + 2, p == 0 ? n : 0);
            for (int s = 0; s < 8; ++s) bytes[pass(set, p) + 4 + s] = (p == 0 && s < n) ? s : 0xFF;
        }
    }
    std::vector<uint8_t> bytes;
};

class MaterialTest : public ::testing::Test {
protected:
    // The returned reference is good until the next call, which replaces the file object. The name
    // given to IniFile has no folder, so the lookup relies on the working directory being the
    // temporary one.
    IniFile& ini(const std::string& text) {
        dir.write("Mat.ini", text);
        file = std::make_unique<IniFile>("Mat", 0, 0, kIniReadReserve);
        return *file;
    }
    // The record is filled with 0x5A first, so a byte the reader fails to set shows up in later
    // comparisons instead of passing as a zero. The result is checked without stopping, which lets
    // a test inspect the record of a refused read as well.
    MaterialDefinition read(const std::string& section, const std::string& text, int expected = 1) {
        MaterialDefinition m;
        std::memset(&m, 0x5A, sizeof m);
        EXPECT_EQ(mtlReadMaterial(&m, &ini(text), section.c_str()), expected);
        return m;
    }
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::TempDir dir;
    // Must stay below dir: members are initialized in declaration order and this one needs the
    // folder's path. Destruction runs in reverse, so the working directory object goes before the
    // folder does.
    testkit::ScopedWorkingDir cwd{dir.path()};
    std::unique_ptr<IniFile> file;
};

TEST_F(MaterialTest, EveryKeyIsReadAndTheRecordIsTheFileLayoutByteForByte) {
    const MaterialDefinition m =
        read("Canopy", "[Canopy]\r\n"
                       "DepthBufferCheck=TRUE\r\nDepthBufferWrite=TRUE\r\nAlphaTestEnabled=TRUE\r\n"
                       "RenderedInOrder=TRUE\r\nLightEnabled=TRUE\r\nUseLightLevel=TRUE\r\n"
                       "SpecularEnabled=TRUE\r\nEmissiveEnabled=TRUE\r\nFogEnabled=TRUE\r\n"
                       "PriorityLevel=2\r\n"
                       "AmbientColor=0.25,0.5,0.75\r\nDiffuseColor=1,0.5,0\r\n"
                       "SpecularColor=0.125, 0.25, 1\r\nEmissiveColor=0,0,0.5\r\n"
                       "SpecularLevel=0.75\r\nSpecularPower=12\r\nTransparency=0.5\r\n"
                       "Reflectivity=0.25\r\nZBufferOffset=-3\r\n"
                       "CullMode=clockwise\r\nBlendOp=BLEND_INV_SRC_ALPHA\r\nNumTextureStages=2\r\n"
                       "TextureStage[01].TextureName=glass.tga\r\n"
                       "TextureStage[01].FilterEnabled=TRUE\r\nTextureStage[01].MipMap=FALSE\r\n"
                       "TextureStage[01].TileU=TRUE\r\nTextureStage[01].TileV=TRUE\r\n"
                       "TextureStage[01].StageColorOp=TEXTURE_MODULATE_DIFFUSE\r\n"
                       "TextureStage[01].StageAlphaOp=TEXTURE\r\n"
                       "TextureStage[02].TextureName=sky_env.bmp\r\n"
                       "TextureStage[02].MirrorU=TRUE\r\nTextureStage[02].MirrorV=TRUE\r\n"
                       "TextureStage[02].ReflectionMapping=TRUE\r\n"
                       "TextureStage[02].SpecularMapping=TRUE\r\n"
                       "TextureStage[02].StageColorOp=texture_add_current\r\n"
                       "TextureStage[03].TextureName=beyond_the_count.tga\r\n");
    // The nine TRUE keys fill the nine low bits, 0x1FF; the priority is a separate bit above them,
    // 0x40000 for level 2.
    EXPECT_EQ(m.flags, 0x1FF | kMaterialPriority2);
    EXPECT_FLOAT_EQ(m.ambient[1], 0.5f);
    EXPECT_FLOAT_EQ(m.specular[0], 0.125f);
    EXPECT_FLOAT_EQ(m.specularPower, 12.0f);
    EXPECT_EQ(m.cullMode, kCullClockwise);
    EXPECT_EQ(m.blendOp, kBlendInvSrcAlpha);
    EXPECT_EQ(m.stageCount, 2);
    EXPECT_STREQ(m.stages[0].textureName, "glass.tga");
    EXPECT_EQ(m.stages[0].flags, kStageFilterEnabled | kStageTileU | kStageTileV);
    EXPECT_EQ(m.stages[1].flags,
              kStageMipMap | kStageMirrorU | kStageMirrorV | kStageReflectionMapping | kStageSpecularMapping);
    EXPECT_STREQ(m.stages[2].textureName, "");  // only NumTextureStages stages are read

    Fixture f;
    f.u32(0, 0x1FF | 0x40000);
    // Ambient, diffuse, specular and emissive in file order, three floats each, filling offsets 4
    // to 51.
    const float colours[] = {0.25f, 0.5f, 0.75f, 1, 0.5f, 0, 0.125f, 0.25f, 1, 0, 0, 0.5f};
    for (int i = 0; i < 12; ++i) f.f32(4 + 4 * static_cast<size_t>(i), colours[i]);
    f.f32(52, 0.75f);
    f.f32(56, 12);
    f.f32(60, 0.25f);  // reflectivity
    f.f32(64, 0.5f);   // transparency
    f.i16(68, -3);
    f.i16(70, 2);
    f.i16(72, 11);
    f.i16(74, 2);
    // The texture index is -1 in all eight stages, including the six the section does not use, so
    // unused stages are not entirely zero.
    for (int i = 0; i < 8; ++i) f.u32(Fixture::stage(i) + 64, 0xFFFFFFFF);
    f.text(Fixture::stage(0), "glass.tga");
    // 0xD is bits 0, 2 and 3: filter, tile U and tile V. Bit 1, the mipmap flag, is absent because
    // the section turns it off; stage 1 has no such key and keeps it, hence the final 2 in
    // 0x30032.
    f.u32(Fixture::stage(0) + 68, 0xD);
    f.i16(Fixture::stage(0) + 72, 8);
    f.i16(Fixture::stage(0) + 74, 1);
    f.text(Fixture::stage(1), "sky_env.bmp");
    f.u32(Fixture::stage(1) + 68, 0x30032);
    f.i16(Fixture::stage(1) + 72, 4);
    // The four sets allow at most 1, 2, 4 and 8 stages in their first pass, so two stages give
    // counts of 1, 2, 2 and 2.
    f.passSet(0, 11, 1);
    for (int set = 1; set < 4; ++set) f.passSet(set, 11, 2);
    f.u32(892, 0xFFFFFFFF);

    uint8_t encoded[kMaterialFileSize];
    materialEncode(m, encoded);
    EXPECT_EQ(std::vector<uint8_t>(encoded, encoded + kMaterialFileSize), f.bytes);
    // Holds only while the struct has no padding and the host is little-endian; reordering or
    // resizing a field breaks this check even if the encoder is adapted.
    EXPECT_EQ(std::memcmp(&m, f.bytes.data(), kMaterialFileSize), 0);  // the same bytes in memory
    MaterialDefinition decoded;
    ASSERT_EQ(materialDecode(f.bytes.data(), &decoded), 1);
    EXPECT_EQ(std::memcmp(&decoded, &m, sizeof m), 0);
}

TEST_F(MaterialTest, StageCountsShapeThePassSets) {
    // The expected counts are the smaller of the stage count and 1, 2, 4 or 8: five stages give 1,
    // 2, 4, 5. A count outside 0 to 8 is logged and becomes 0 rather than being clamped to 8.
    struct Case {
        const char* count;
        int stages;       // read
        int perClass[4];  // first pass's stage count per stage class
        bool logged;
    } cases[] = {
        {"0", 0, {0, 0, 0, 0}, false}, {"1", 1, {1, 1, 1, 1}, false}, {"3", 3, {1, 2, 3, 3}, false},
        {"5", 5, {1, 2, 4, 5}, false}, {"8", 8, {1, 2, 4, 8}, false}, {"9", 0, {0, 0, 0, 0}, true},
        {"-1", 0, {0, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        log.lines.clear();
        const MaterialDefinition m =
            read("M", std::string("[M]\r\nBlendOp=ADD\r\nNumTextureStages=") + c.count + "\r\n");
        EXPECT_EQ(m.stageCount, c.stages);
        EXPECT_EQ(log.contains(std::string("Material M has invalid element count ") + c.count + "!"),
                  c.logged);
        for (int k = 0; k < 4; ++k) {
            const PassSet& set = m.passSets[k];
            // Even a material without stages keeps one pass, which carries the blend op and a
            // stage count of 0.
            EXPECT_EQ(set.passCount, 1);
            EXPECT_EQ(set.passes[0].blendOp, kBlendAdd);
            EXPECT_EQ(set.passes[0].stageCount, c.perClass[k]);
            for (int s = 0; s < 8; ++s) EXPECT_EQ(set.passes[0].stages[s], s < c.perClass[k] ? s : -1);
            for (int p = 1; p < 4; ++p) {
                EXPECT_EQ(set.passes[p].stageCount, 0);
                for (int s = 0; s < 8; ++s) EXPECT_EQ(set.passes[p].stages[s], -1);
            }
        }
        for (const TextureStage& s : m.stages) {
            EXPECT_EQ(s.textureIndex, -1);
            EXPECT_EQ(s.flags, (&s - m.stages) < c.stages ? kStageMipMap : 0);  // MipMap defaults to TRUE
        }
        EXPECT_EQ(m.materialId, -1);
    }
}

TEST_F(MaterialTest, KeywordsDefaultsPrioritiesAndBadValues) {
    // Keywords match whole and without regard to case; an unknown, empty or overlong one gives 0.
    // Numbers are clamped, not wrapped: priority 99 becomes 3, and an offset of 40000 becomes
    // 32767 instead of -25536.
    struct Case {
        const char* keys;
        int cull, blend, colorOp;
        int32_t priority;
        int16_t zOffset;
    } cases[] = {
        {"", 0, 0, 0, kMaterialPriority0, 0},
        {"BlendOp=blend_src_alpha\r\nCullMode=\r\n", 0, 9, 0, kMaterialPriority0, 0},
        {"BlendOp=BLEND_SRC_ALPHA_ADD_DST\r\nCullMode=CounterClockwise\r\n", 1, 13, 0, kMaterialPriority0, 0},
        {"BlendOp=BLEND_SRC_ALPHAX\r\nCullMode=BOTH\r\n", 0, 0, 0, kMaterialPriority0,
         0},  // not in the tables
        {"BlendOp=BLEND_INV_SRC_ALPHA_ADD_SRC_AND_THEN_SOME_MORE_WORDS_BEYOND_THIRTY_TWO\r\n", 0, 0, 0,
         kMaterialPriority0, 0},
        {"PriorityLevel=-4\r\n", 0, 0, 0, kMaterialPriority0, 0},
        {"PriorityLevel=1\r\n", 0, 0, 0, kMaterialPriority1, 0},
        {"PriorityLevel=3\r\n", 0, 0, 0, kMaterialPriority3, 0},
        {"PriorityLevel=99\r\n", 0, 0, 0, kMaterialPriority3, 0},
        {"ZBufferOffset=40000\r\n", 0, 0, 0, kMaterialPriority0, 32767},  // held in 16 bits
        {"ZBufferOffset=-40000\r\n", 0, 0, 0, kMaterialPriority0, -32768},
        {"NumTextureStages=1\r\nTextureStage[01].StageColorOp=TRANSPARENCY\r\n", 0, 0, 13, kMaterialPriority0,
         0},
        {"NumTextureStages=1\r\nTextureStage[01].StageColorOp=NOT_AN_OP\r\n", 0, 0, 0, kMaterialPriority0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const MaterialDefinition m = read("M", std::string("[M]\r\n") + c.keys);
        EXPECT_EQ(m.cullMode, c.cull);
        EXPECT_EQ(m.blendOp, c.blend);
        EXPECT_EQ(m.stages[0].colorOp, c.colorOp);
        // Comparing the whole word also proves that the nine switches are off when their keys are
        // missing.
        EXPECT_EQ(m.flags, c.priority);
        EXPECT_EQ(m.zBufferOffset, c.zOffset);
        EXPECT_FLOAT_EQ(m.specularLevel, 1.0f);
        EXPECT_FLOAT_EQ(m.reflectivity, 0.0f);
    }

    // Colours: clamped, and left 0 with fewer than three parts.
    const MaterialDefinition m = read("M", "[M]\r\nAmbientColor=2, 0.5, -1\r\nDiffuseColor=0.5,0.5\r\n");
    EXPECT_FLOAT_EQ(m.ambient[0], 1.0f);
    EXPECT_FLOAT_EQ(m.ambient[1], 0.5f);
    EXPECT_FLOAT_EQ(m.ambient[2], 0.0f);
    for (float v : m.diffuse) EXPECT_EQ(v, 0.0f);
}

TEST_F(MaterialTest, MissingSectionAndOverLongTextureNames) {
    MaterialDefinition m = read("Nowhere", "[M]\r\n", 0);
    EXPECT_TRUE(log.contains("Unable to find material section Nowhere!"));
    const std::vector<uint8_t> zero(kMaterialFileSize, 0);
    EXPECT_EQ(std::memcmp(&m, zero.data(), sizeof m), 0);  // zeroed, no id assigned
    EXPECT_EQ(mtlReadMaterial(&m, nullptr, "M"), 0);
    // The file still holds the [M] section here, so the null record is the sole reason for the
    // refusal.
    EXPECT_EQ(mtlReadMaterial(nullptr, file.get(), "M"), 0);

    // The name field has 64 bytes including the terminating zero, so 63 characters are the longest
    // that fit.
    const std::string fits(63, 'a');
    const std::string tooLong(64, 'b');
    m = read("M", "[M]\r\nNumTextureStages=2\r\nTextureStage[01].TextureName=" + fits +
                      "\r\nTextureStage[02].TextureName=" + tooLong + "\r\n");
    EXPECT_EQ(m.stages[0].textureName, fits);
    EXPECT_STREQ(m.stages[1].textureName, "");  // never cut into another name
    EXPECT_TRUE(log.contains("Texture name " + tooLong + " of material M is too long!"));
}

TEST_F(MaterialTest, DecodingChecksCountsAndTerminatesNames) {
    MaterialDefinition m = read("M", "[M]\r\nNumTextureStages=2\r\nTextureStage[01].TextureName=t.tga\r\n");
    uint8_t good[kMaterialFileSize];
    materialEncode(m, good);
    // Each row changes one byte of a valid record. Counts are little-endian, so 0xFF in the high
    // byte at 75 makes the stage count negative whatever byte 74 holds. The pass rows aim at
    // unused passes or slots, which are checked as well; -1 is the one negative index accepted.
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
        int sound;
    } cases[] = {
        {"as written", 0, good[0], 1},
        {"stage count 9", 74, 9, 0},
        {"stage count -1", 75, 0xFF, 0},
        {"pass count 5", 684, 5, 0},
        {"pass stage count 9", Fixture::pass(2, 1) + 2, 9, 0},
        {"stage index 8", Fixture::pass(3, 0) + 4 + 7, 8, 0},
        {"stage index -2", Fixture::pass(0, 3) + 4, 0xFE, 0},
        {"name without its zero", Fixture::stage(0) + 63, 'x', 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t bytes[kMaterialFileSize];
        std::memcpy(bytes, good, sizeof bytes);
        std::memset(bytes + Fixture::stage(0), 'x', 63);  // a full-length name
        bytes[c.at] = c.value;
        MaterialDefinition out;
        EXPECT_EQ(materialDecode(bytes, &out), c.sound);
        // The name is checked for refused records too: the decoder has to fill and terminate it
        // even when it returns 0.
        EXPECT_EQ(std::strlen(out.stages[0].textureName), 63u);
    }
}

// A mesh file's material: whatever its stored pass sets hold, the record read is the one with zeros
// there, its pass sets built from the stages; only a stage count out of range refuses it.
TEST_F(MaterialTest, StoredPassSetsAreNeitherReadNorRefused) {
    MaterialDefinition m = read("M", "[M]\r\nNumTextureStages=2\r\nBlendOp=ONE\r\n"
                                     "TextureStage[01].TextureName=t.tga\r\n");
    uint8_t zeros[kMaterialFileSize];
    materialEncode(m, zeros);
    // Clears the 208 bytes from 684 to 891 and leaves the field at 892 as encoded.
    std::memset(zeros + 684, 0, 4 * 52);
    MaterialDefinition expected;
    ASSERT_EQ(materialDecodeStored(zeros, &expected), 1);
    mtlBuildPasses(&m);
    EXPECT_EQ(std::memcmp(&expected, &m, sizeof m), 0) << "the pass sets come from the stages";
    struct Case {
        const char* what;
        uint8_t (*byte)(int i);  // byte i of the 208 stored pass-set bytes
    } cases[] = {
        {"counts out of range", [](int) -> uint8_t { return 0x7F; }},
        {"negative counts and indices", [](int) -> uint8_t { return 0x80; }},
        {"all ones", [](int) -> uint8_t { return 0xFF; }},
        {"a running pattern", [](int i) -> uint8_t { return static_cast<uint8_t>(i * 37 + 11); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t bytes[kMaterialFileSize];
        std::memcpy(bytes, zeros, sizeof bytes);
        // The same bytes would make materialDecode refuse the record, since 0x7F7F7F7F is no valid
        // pass count; here they must leave no trace in the result.
        for (int i = 0; i < 4 * 52; ++i) bytes[684 + i] = c.byte(i);
        MaterialDefinition out;
        std::memset(&out, 0x5A, sizeof out);
        ASSERT_EQ(materialDecodeStored(bytes, &out), 1);
        EXPECT_EQ(std::memcmp(&out, &expected, sizeof out), 0);
    }
    for (uint8_t count : {9, 0xFF}) {
        uint8_t bytes[kMaterialFileSize];
        std::memcpy(bytes, zeros, sizeof bytes);
        bytes[74] = count;
        // The high byte follows the low one so that the 16-bit count reads as 9 or as -1.
        bytes[75] = count == 0xFF ? 0xFF : 0;
        MaterialDefinition out;
        EXPECT_EQ(materialDecodeStored(bytes, &out), 0) << "stage count " << int(count);
    }
}

}  // namespace

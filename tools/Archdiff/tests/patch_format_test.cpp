// The patch file's fixed fields over byte fixtures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tools/Archdiff/patch_format.h"

namespace {

// Fixes the layout byte by byte: 28 bytes of head, 260 of name and two 4-byte integers make 296.
// Integers are stored low byte first, so 0x01020304 becomes 04 03 02 01 and -2 becomes FE FF FF
// FF.
TEST(PatchFormat, ThePreambleIsWrittenFieldByField) {
    PatchPreamble preamble{};
    std::memcpy(preamble.head.magic, "PAT", 4);
    preamble.head.fileCount = 3;
    preamble.head.extensionCount = 0x0102;
    preamble.head.dataSize = -2;
    std::strcpy(preamble.sourceName, "HANGAR");
    preamble.sourceSize = 0x01020304;
    preamble.directorySize = 77;
    uint8_t bytes[kPatchPreambleSize];
    // Filled with a value other than zero, so a byte the encoder leaves out shows up in the
    // comparison.
    std::memset(bytes, 0xEE, sizeof bytes);
    encodePatchPreamble(preamble, bytes);

    // The explicit lengths keep the zero bytes, at which a plain literal would end.
    std::string expected("PAT\0", 4);
    expected += std::string(12, '\0');
    expected += std::string("\x03\0\0\0\x02\x01\0\0\xFE\xFF\xFF\xFF", 12);
    expected += "HANGAR" + std::string(260 - 6, '\0');
    expected += std::string("\x04\x03\x02\x01\x4D\0\0\0", 8);
    ASSERT_EQ(expected.size(), sizeof bytes);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), sizeof bytes), expected);

    PatchPreamble back;
    decodePatchPreamble(bytes, back);
    EXPECT_EQ(back.head.fileCount, 3);
    EXPECT_EQ(back.head.extensionCount, 0x0102);
    EXPECT_EQ(back.head.dataSize, -2);
    EXPECT_STREQ(back.sourceName, "HANGAR");
    EXPECT_EQ(back.sourceSize, 0x01020304);
    EXPECT_EQ(back.directorySize, 77);
}

TEST(PatchFormat, NameFieldsAreCutAt259Characters) {
    uint8_t field[kPatchNameSize];
    // Without a terminator, decoding has to stop by itself after 259 characters.
    std::memset(field, 'A', sizeof field);  // no terminator
    EXPECT_EQ(decodePatchName(field), std::string(259, 'A'));
    const std::string longName(300, 'B');
    // 300 characters are cut to indexes 0 to 258, with the terminator at 259.
    encodePatchName(longName.c_str(), field);
    EXPECT_EQ(field[258], 'B');
    EXPECT_EQ(field[259], 0);
    encodePatchName("MAP.BMP", field);
    EXPECT_EQ(decodePatchName(field), "MAP.BMP");
    EXPECT_EQ(field[7], 0);
    EXPECT_EQ(field[259], 0);
}

TEST(PatchFormat, MagicAndSourceNames) {
    struct Magic {
        const char bytes[4];
        bool valid;
    };
    // Letter case is ignored, but the fourth byte must be zero.
    const Magic magics[] = {{{'P', 'A', 'T', 0}, true},
                            {{'p', 'a', 't', 0}, true},
                            {{'C', 'A', 'T', 0}, false},
                            {{'P', 'A', 'T', 'X'}, false},
                            {{'P', 'A', 0, 0}, false}};
    for (const Magic& m : magics) {
        PatchHead head{};
        std::memcpy(head.magic, m.bytes, 4);
        EXPECT_EQ(patchMagicIsValid(head), m.valid) << std::string(m.bytes, 4);
    }
    struct Name {
        const char* name;
        bool plain;
    };
    // A single dot is allowed; an empty name, "..", a separator or a colon is refused, so a
    // recorded name can't lead to another folder.
    const Name names[] = {{"Hangar", true}, {"Hangar.v1", true}, {"", false},      {"..", false},
                          {"a..b", false},  {"sub\\x", false},   {"sub/x", false}, {"C:x", false}};
    for (const Name& n : names) EXPECT_EQ(patchSourceNameIsPlain(n.name), n.plain) << n.name;
}

}  // namespace

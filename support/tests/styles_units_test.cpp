/*
 * Checks how colours and text fonts are read from ini files, and how unit names turn into
 * conversion factors. The ini tests each write a file into a temporary directory that is also the
 * working directory, open it by its bare name through IniFile, and run a table of keys or sections
 * against one or two read functions. The tables mix good values with short, missing, malformed and
 * out-of-range ones, so they pin the fallback results as well. The unit test needs no file and no
 * fixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/ini_colors.h"
#include "support/ini_file.h"
#include "support/text_style.h"
#include "support/units.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"

namespace {

class StylesTest : public ::testing::Test {
protected:
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::TempDir dir;
    // Must stay below dir: members are built in declaration order and this initialiser calls
    // dir.path(). Destruction runs in reverse, so cwd goes before the directory it refers to.
    testkit::ScopedWorkingDir cwd{dir.path()};
};

// The three-part read clamps every component to 0..1, while the four-part read clamps only alpha
// and fills in 1 when it is absent. An empty part still counts, so "1,,1" reads as 1, 0, 1, but
// "0.5,0.5" has too few parts and is refused. Parts beyond those wanted are ignored.
TEST_F(StylesTest, ColoursOfThreeAndFourParts) {
    dir.write("Colours.ini", "[C]\r\n"
                             "Clamp=2, 0.5, -1\r\n"
                             "Two=0.5,0.5\r\n"
                             "Empty=\r\n"
                             "Alpha=0.1,0.2,0.3,0.4\r\n"
                             "BigAlpha=0.1,0.2,0.3,7\r\n"
                             "NegativeAlpha=0.1,0.2,0.3,-2\r\n"
                             "Unclamped=2,-1,0.5\r\n"
                             "Five=0.1,0.2,0.3,0.4,0.5\r\n"
                             "Gaps=1,,1\r\n"
                             "Words=red,0.5,nan\r\n");
    IniFile ini("Colours", 0, 0, kIniReadReserve);
    // Nine lies outside 0..1 and appears in no ini value above, so finding it afterwards proves
    // the output was not written.
    constexpr float kKept = 9.0f;  // what a refused read leaves
    struct Case {
        const char* key;
        int result3;
        float rgb3[3];
        int result4;
        float rgba4[4];
    } cases[] = {
        {"Clamp", 1, {1, 0.5f, 0}, 1, {2, 0.5f, -1, 1}},  // four-part colours keep red, green, blue
        {"Two", 0, {kKept, kKept, kKept}, 0, {kKept, kKept, kKept, kKept}},
        {"Empty", 0, {kKept, kKept, kKept}, 0, {kKept, kKept, kKept, kKept}},
        {"Missing", 0, {kKept, kKept, kKept}, 0, {kKept, kKept, kKept, kKept}},
        {"Alpha", 1, {0.1f, 0.2f, 0.3f}, 1, {0.1f, 0.2f, 0.3f, 0.4f}},
        {"BigAlpha", 1, {0.1f, 0.2f, 0.3f}, 1, {0.1f, 0.2f, 0.3f, 1}},
        {"NegativeAlpha", 1, {0.1f, 0.2f, 0.3f}, 1, {0.1f, 0.2f, 0.3f, 0}},
        {"Unclamped", 1, {1, 0, 0.5f}, 1, {2, -1, 0.5f, 1}},
        {"Five", 1, {0.1f, 0.2f, 0.3f}, 1, {0.1f, 0.2f, 0.3f, 0.4f}},
        {"Gaps", 1, {1, 0, 1}, 1, {1, 0, 1, 1}},
        {"Words", 1, {0, 0.5f, 0}, 0, {}},  // not-a-number clamps to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        float rgb[3] = {kKept, kKept, kKept};
        EXPECT_EQ(iniGetColor3(rgb, &ini, "C", c.key), c.result3);
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(rgb[i], c.rgb3[i]);
        // Without clamping, the nan part could not be compared, since a NaN is unequal even to
        // itself. The four-part columns of this row are therefore placeholders.
        if (std::string(c.key) == "Words") continue;
        float rgba[4] = {kKept, kKept, kKept, kKept};
        EXPECT_EQ(iniGetColor4(rgba, &ini, "C", c.key), c.result4);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(rgba[i], c.rgba4[i]);
    }
    float rgb[3] = {kKept, kKept, kKept};
    EXPECT_EQ(iniGetColor3(rgb, nullptr, "C", "Clamp"), 0);
    EXPECT_EQ(rgb[0], kKept);
}

TEST_F(StylesTest, ColourBytesOfWholeNumbers) {
    dir.write("Bytes.ini", "[C]\r\n"
                           "Clamped=300,-5,16\r\n"
                           "TwoParts=12,34\r\n"
                           "Signs=+7,-0,255\r\n"
                           "Words=red,1x,2.9\r\n"
                           "Four=1,2,3,4\r\n"
                           "Commas=,,\r\n");
    IniFile ini("Bytes", 0, 0, kIniReadReserve);
    struct Case {
        const char* key;
        uint32_t color;
    } cases[] = {{"Clamped", 0x00FF0010u}, {"TwoParts", 0}, {"Signs", 0x000700FFu}, {"Words", 0x00000102u},
                 {"Four", 0x00010203u},    {"Commas", 0},   {"Missing", 0}};
    for (const Case& c : cases) EXPECT_EQ(iniGetColorBytes(&ini, "C", c.key), c.color) << c.key;
    EXPECT_EQ(iniGetColorBytes(nullptr, "C", "Clamped"), 0u);
}

TEST_F(StylesTest, TextFontsFromSections) {
    // With its terminator this name takes 261 bytes; a four-byte size and four-byte flags bring
    // that to 269, one more than the struct size asserted at the end of the test.
    const std::string longName(260, 'f');
    dir.write("Fonts.ini",
              "[Title]\r\nTextFontName=Arial\r\nTextSize=18\r\nTextBold=TRUE\r\nTextItalic=TRUE\r\n"
              "TextUnderline=TRUE\r\nTextStrikeOut=TRUE\r\n"
              "[Plain]\r\nTextFontName=Courier New\r\nTextSize=10\r\nTextItalic=TRUE\r\n"
              "[NoSize]\r\nTextFontName=Arial\r\nTextBold=TRUE\r\n"
              "[Negative]\r\nTextSize=-4\r\n"
              "[Long]\r\nTextSize=12\r\nTextFontName=" +
                  longName + "\r\n");
    IniFile ini("Fonts", 0, 0, kIniReadReserve);
    // The result follows the size, not the name: Long succeeds with an empty name because its size
    // is 12, while NoSize fails despite having a name.
    struct Case {
        const char* section;
        int result;
        const char* name;
        int32_t size;
        int32_t flags;
    } cases[] = {
        {"Title", 1, "Arial", 18, kTextBold | kTextItalic | kTextUnderline | kTextStrikeOut},
        {"Plain", 1, "Courier New", 10, kTextItalic},
        {"NoSize", 0, "Arial", 0, kTextBold},  // filled all the same
        {"Negative", 0, "", -4, 0},
        {"Missing", 0, "", 0, 0},
        {"Long", 1, "", 12, 0},  // too long for its field: no name rather than another one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        TextFontSettings font;
        // Filled with junk so that a field the read leaves unwritten shows up. Even the Missing
        // row expects an empty name and zeros, so a failed read must still set every field.
        std::memset(&font, 0x33, sizeof font);
        EXPECT_EQ(iniGetTextFont(&font, &ini, c.section), c.result);
        EXPECT_STREQ(font.fontName, c.name);
        EXPECT_EQ(font.size, c.size);
        EXPECT_EQ(font.flags, c.flags);
    }
    // Depends on the loop having read the Long section, which is what logs this message.
    EXPECT_TRUE(log.contains("Font name " + longName + " of Long is too long!"));
    static_assert(sizeof(TextFontSettings) == 268);
}

// Factors convert to metres, metres per second, kilograms or radians. The whole name must match,
// without trimming: FEE, FEETS and a leading space all miss. A miss, an empty name or null yields
// 1, which leaves a multiplied value unchanged.
TEST(UnitsTest, FactorsByNameInAnyCase) {
    struct Case {
        const char* name;
        float factor;
    } cases[] = {
        {"FEET", 0.3048f}, {"yards", 0.9144f},  {"Miles", 1609.344f}, {"nm", 1852.0f},      {"KM", 1000.0f},
        {"fps", 0.3048f},  {"KMPH", 0.277778f}, {"MPH", 0.447027f},   {"knots", 0.514444f}, {"LB", 0.453592f},
        {"FPM", 0.00508f}, {"Deg", 0.0174533f}, {"", 1.0f},           {nullptr, 1.0f},      {"FATHOM", 1.0f},
        {"FEE", 1.0f},     {"FEETS", 1.0f},     {" KM", 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(unitGetFactor(c.name), c.factor) << (c.name ? c.name : "(null)");
}

}  // namespace

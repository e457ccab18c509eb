// The text and panel settings readers, and colours of INI values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "devices/Surfacedev/surface_settings.h"
#include "support/ini_file.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"

namespace {

// Checks how INI text becomes settings structures. Each fixture test passes its text to load,
// which writes it to a file and opens it as an IniFile, then hands a section of it to a reader and
// compares the fields. Structures are filled with marker values beforehand, so a field that the
// reader skipped can be told from one that received its default. A reader returns 1 when the
// section exists, even if it is empty, and 0 when it does not.
class SettingsTest : public ::testing::Test {
protected:
    // The file has to be written before IniFile opens it. The returned reference is valid until
    // the next load, which replaces the object.
    IniFile& load(const std::string& text) {
        dir.write("Styles.ini", text);
        ini = std::make_unique<IniFile>("Styles.ini", 0, 0, kIniReadReserve);
        return *ini;
    }

    testkit::CountingMem mem;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
    // Refers to a member of core and must therefore be declared after it.
    testkit::TempDir& dir = core.dir;
    std::unique_ptr<IniFile> ini;
};

TEST(SettingsColorTest, ThreePartsMakeAColourFewerMakeBlack) {
    // Parts are limited to 0 to 255, so 300,-4,17 gives FF, 00, 11. Spaces around the numbers are
    // skipped, a fourth part is ignored, and a null text gives black like an incomplete one.
    const std::pair<const char*, uint32_t> cases[] = {
        {"255,128,0", 0xFF8000}, {" 1 , 2 , 3", 0x010203}, {"300,-4,17", 0xFF0011}, {"10,20", 0}, {"", 0},
        {"7,8,9,10", 0x070809},
    };
    for (const auto& [text, color] : cases) EXPECT_EQ(dspParseColor(text), color) << text;
    EXPECT_EQ(dspParseColor(nullptr), 0u);
}

TEST_F(SettingsTest, TextSettingsTakeEveryKeyOrItsDefault) {
    IniFile& file =
        load("[Full]\r\nPosition=120, 45\r\nTextFontName=Liberation Serif\r\nTextSize=22\r\nTextBold=TRUE\r\n"
             "TextItalic=TRUE\r\nTextUnderline=TRUE\r\nTextStrikeOut=TRUE\r\nHorizontalAlignment=RIGHT\r\n"
             "VerticalAlignment=BOTTOM\r\nForegroundColor=255,255,0\r\nTransparentBackground=TRUE\r\n"
             "BackgroundColor=0,0,64\r\nTextShadow=TRUE\r\nShadowColor=10,20,30\r\nShadowOffset=3\r\n"
             "[Bare]\r\nUnrelated=1\r\n");
    const char* text = "kept";
    // Only text is set, because it does not come from the file: the reader must leave it alone and
    // fill in the other fields.
    TextSettings full;
    full.text = text;
    ASSERT_EQ(dspReadTextSettingsFrom(&full, &file, "Full"), 1);
    EXPECT_EQ(full.text, text);
    EXPECT_EQ(full.x, 120);
    EXPECT_EQ(full.y, 45);
    EXPECT_STREQ(full.fontName, "Liberation Serif");
    EXPECT_EQ(full.textSize, 22);
    // The flags are written as numbers, so a changed constant would be noticed here. Style and
    // alignment are separate words that reuse bits such as 0x40.
    EXPECT_EQ(full.styleFlags, 0x2 | 0x10 | 0x20 | 0x40);
    EXPECT_EQ(full.alignFlags, 0x4 | 0x40);
    EXPECT_EQ(full.foregroundColor, 0xFFFF00u);
    EXPECT_EQ(full.transparentBackground, 1);
    EXPECT_EQ(full.backgroundColor, 0x000040u);
    EXPECT_EQ(full.effectFlags, 0x100);
    EXPECT_EQ(full.shadowColor, 0x0A141Eu);
    EXPECT_EQ(full.shadowOffset, 3);

    TextSettings bare;
    std::memset(&bare, 0x55, sizeof bare);
    // The section is written [Bare] in the file, so section names match without regard to case.
    // None of the reader's keys are in it, and every field below must have its default instead of
    // the 0x55 pattern.
    ASSERT_EQ(dspReadTextSettingsFrom(&bare, &file, "bare"), 1);
    EXPECT_EQ(bare.x, 0);
    EXPECT_EQ(bare.y, 0);
    EXPECT_STREQ(bare.fontName, "Arial");
    EXPECT_EQ(bare.textSize, 16);
    EXPECT_EQ(bare.styleFlags, 0);
    EXPECT_EQ(bare.alignFlags, 0x2 | 0x20);
    EXPECT_EQ(bare.foregroundColor, 0u);
    EXPECT_EQ(bare.transparentBackground, 0);
    EXPECT_EQ(bare.backgroundColor, 0u);
    EXPECT_EQ(bare.effectFlags, 0);
    EXPECT_EQ(bare.shadowColor, 0u);
    EXPECT_EQ(bare.shadowOffset, 1);

    TextSettings untouched;
    std::memset(&untouched, 0x55, sizeof untouched);
    const TextSettings copy = untouched;
    // A missing section must leave every field as it was, not fill in the defaults.
    EXPECT_EQ(dspReadTextSettingsFrom(&untouched, &file, "Missing"), 0);
    EXPECT_EQ(std::memcmp(&untouched, &copy, sizeof copy), 0);
}

TEST_F(SettingsTest, AlignmentWordsAndPositionsWithoutAComma) {
    IniFile& file = load("[A]\r\nHorizontalAlignment=MIDDLE\r\nVerticalAlignment=\r\nPosition=40\r\n"
                         "[B]\r\nHorizontalAlignment=center\r\nVerticalAlignment=CENTER\r\n"
                         "[C]\r\nHorizontalAlignment=LEFT\r\nVerticalAlignment=TOP\r\n");
    // In A the unknown word and the empty value both fall back to left and top, the same flags
    // that C asks for by name. B shows that the words are read in either case.
    const std::pair<const char*, int> cases[] = {{"A", 0x2 | 0x20}, {"B", 0x1 | 0x10}, {"C", 0x2 | 0x20}};
    for (const auto& [section, flags] : cases) {
        TextSettings s{};
        // Starting from 99 shows that zero is really written, both for a position without a comma
        // and for a missing one.
        s.x = s.y = 99;
        ASSERT_EQ(dspReadTextSettingsFrom(&s, &file, section), 1);
        EXPECT_EQ(s.alignFlags, flags) << section;
        EXPECT_EQ(s.x, 0) << section;
        EXPECT_EQ(s.y, 0) << section;
    }
}

TEST_F(SettingsTest, PanelLevelsAreReadOnlyWithABorderAndOnlyAsNumbers) {
    IniFile& file = load(
        "[Bevel]\r\nTransparency=0.6\r\nBorderThickness=3\r\nHighlightLevel=0.9\r\nLowlightLevel=0.1\r\n"
        "[Flat]\r\nTransparency=0.4\r\nBorderThickness=0\r\nHighlightLevel=0.9\r\nLowlightLevel=0.1\r\n"
        "[Empty]\r\n"
        "[Numbers]\r\nTransparency=nan\r\nBorderThickness=2\r\nHighlightLevel=inf\r\nLowlightLevel=-inf\r\n");
    struct Case {
        const char* section;
        PanelSettings expected;
    };
    // The fields are transparency, border thickness, highlight and lowlight. Flat gives levels of
    // 0.9 and 0.1, but with a thickness of 0 they are not read and the defaults 0.75 and 0.25
    // remain.
    const Case cases[] = {{"Bevel", {0.6f, 3, 0.9f, 0.1f}},
                          {"Flat", {0.4f, 0, 0.75f, 0.25f}},
                          {"Empty", {0.5f, 1, 0.75f, 0.25f}},
                          // Levels that are no number keep their defaults.
                          {"Numbers", {0.5f, 2, 0.75f, 0.25f}}};
    for (const Case& c : cases) {
        PanelSettings p{9, 9, 9, 9};
        ASSERT_EQ(dspReadPanelSettingsFrom(&p, &file, c.section), 1) << c.section;
        EXPECT_FLOAT_EQ(p.transparency, c.expected.transparency) << c.section;
        EXPECT_EQ(p.borderThickness, c.expected.borderThickness) << c.section;
        EXPECT_FLOAT_EQ(p.highlightLevel, c.expected.highlightLevel) << c.section;
        EXPECT_FLOAT_EQ(p.lowlightLevel, c.expected.lowlightLevel) << c.section;
    }
    PanelSettings p{9, 9, 9, 9};
    EXPECT_EQ(dspReadPanelSettingsFrom(&p, &file, "Nope"), 0);
    EXPECT_EQ(p.borderThickness, 9);
}

}  // namespace

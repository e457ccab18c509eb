// The font list and text operations over a recording font, and the fade quad's colour.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/rasterizer/raster_font.h"
#include "graphics/rasterizer/tests/raster_fixture.h"
#include "support/text_style.h"

namespace rastertest {
namespace {

// Every font writes what happens to it into one shared journal. Characters are 10 pixels wide; a line
// is the pixel height tall.
std::vector<std::string>* g_journal = nullptr;
// Counts destroyed font objects. This is separate from the "delete" entry in the journal, which
// marks the release of a font's device objects while the font itself still exists.
int g_deleted = 0;

// Stands in for a real font: the device and drawing calls go through note(), which writes them
// down and reports success with 0. The measuring and describing methods leave no entry, so the
// journal holds just the calls whose order matters.
class RecordingFont final : public RasterFont {
public:
    RecordingFont(const TextFontSettings& s, int height, int flags) : height_(height), flags_(flags) {
        face_ = s.fontName;
    }
    ~RecordingFont() override { ++g_deleted; }
    // A null device gives "create0", so an expected "create" also shows that a device was passed.
    int fontCreateDeviceObjects(plat::d3d9::Device* device) override {
        return note(device ? "create" : "create0");
    }
    int fontRestoreDeviceObjects() override { return note("restore"); }
    int fontInvalidateDeviceObjects() override { return note("invalidate"); }
    int fontDeleteDeviceObjects() override { return note("delete"); }
    int fontBegin() override { return note("begin"); }
    // %g prints whole coordinates without decimals, as in "85,38", and the colour is written as
    // eight hex digits. The flags are not recorded.
    int fontDrawText(float x, float y, uint32_t color, const char* text, int) override {
        char line[160];
        std::snprintf(line, sizeof line, "text %s %g,%g %08X", text, x, y, color);
        return note(line);
    }
    int fontFlush() override { return note("flush"); }
    int fontEnd() override { return note("end"); }
    // Takes the widest line and counts the line breaks: "ab\nc" is 20 wide and two lines tall. The
    // odd pixel for bold makes "abc" 31 wide, so that centring has to round.
    int fontGetTextExtent(const char* text, int* width, int* height) override {
        int lines = 1, widest = 0, current = 0;
        for (const char* c = text; *c; ++c) {
            if (*c == '\n') {
                ++lines;
                current = 0;
            } else {
                current += 10;
            }
            widest = std::max(widest, current);
        }
        *width = widest + (flags_ & kFontBold ? 1 : 0);  // an odd width when bold
        *height = lines * height_;
        return 0;
    }
    const char* fontFaceName() const override { return face_.c_str(); }
    int fontPixelHeight() const override { return height_; }
    int fontFlags() const override { return flags_; }

private:
    // Puts the face name first, so that entries of several fonts can be told apart in the one
    // journal.
    int note(const std::string& what) {
        if (g_journal != nullptr) g_journal->push_back(face_ + " " + what);
        return 0;
    }
    std::string face_;
    int height_, flags_;
};

// Has the signature of the module's font maker. The height and flags arrive already worked out by
// the rasterizer, which also deletes the font later.
RasterFont* makeRecordingFont(Rasterizer*, const TextFontSettings& s, int height, int flags) {
    return new RecordingFont(s, height, flags);
}

// Clearing the whole struct and copying at most size - 1 characters keeps the name terminated even
// when it is too long.
TextFontSettings fontSettings(const char* face, int size, int flags) {
    TextFontSettings s;
    std::memset(&s, 0, sizeof s);
    std::strncpy(s.fontName, face, sizeof s.fontName - 1);
    s.size = size;
    s.flags = flags;
    return s;
}

// Uses a 1024 x 768 device, on which the expected pixel heights are the font size x 1.6, cut to
// whole pixels: 12 gives 19, 16 gives 25 and 30 gives 48.
class Text : public RasterTest {
protected:
    void SetUp() override {
        RasterTest::SetUp();
        g_journal = &journal;
        g_deleted = 0;
        DeviceSettings s = defaultSettings();
        s.width = 1024;
        s.height = 768;
        make(s);
    }
    // The journal pointer is cleared after the base clean-up, so fonts released there can still
    // write, and before the journal member itself is destroyed.
    void TearDown() override {
        RasterTest::TearDown();
        g_journal = nullptr;
    }
    std::vector<std::string> journal;
};

// A font is looked up by face, pixel height, bold and italic, and created when none matches. The
// returned index is its place in the list, so the expected numbers also show when a new font was
// added.
TEST_F(Text, FontsAreMadeOnceForEqualSettings) {
    const TextFontSettings a = fontSettings("Sans", 12, 0);
    // The failed attempt takes no place in the list: the next call still returns 0.
    EXPECT_EQ(raster->rastCreateFont(&a), -1);  // no font maker
    gfxModuleState().fontMaker = makeRecordingFont;
    EXPECT_EQ(raster->rastCreateFont(&a), 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"Sans create", "Sans restore"}));
    // Neither the case of the face name nor the underline flag makes a different font.
    const TextFontSettings sameButCase = fontSettings("SANS", 12, kTextUnderline);
    EXPECT_EQ(raster->rastCreateFont(&sameButCase), 0);
    struct Case {
        const char* face;
        int size, flags, index;
    };
    const Case cases[] = {
        {"Sans", 16, 0, 1},            // pixel height 25 instead of 19
        {"Sans", 12, kTextBold, 2},    // bold
        {"Sans", 12, 0x4, 2},          // bold too
        {"Sans", 12, kTextItalic, 3},  // italic
        {"Serif", 12, 0, 4},          {"Sans", 30, 0, 5}, {"", 12, 0, 6}, {"", 12, 0, 6},
    };
    for (const Case& c : cases) {
        const TextFontSettings s = fontSettings(c.face, c.size, c.flags);
        EXPECT_EQ(raster->rastCreateFont(&s), c.index) << c.face << " " << c.size << " " << c.flags;
    }
    raster->rastSelectFont(1);
    int w = 0, h = 0;
    raster->rastGetTextSize("ab\nc", &w, &h);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 2 * 25);
    raster->rastSelectFont(5);
    raster->rastGetTextSize("x", &w, &h);
    EXPECT_EQ(h, 48);
}

// Follows two fonts through one frame. The journal shows the shifted positions, the calls that
// draw nothing, and when begin and end really reach a font.
TEST_F(Text, AlignmentAndTheEndOfTheScene) {
    gfxModuleState().fontMaker = makeRecordingFont;
    const TextFontSettings plain = fontSettings("A", 16, 0), bold = fontSettings("B", 16, kTextBold);
    ASSERT_EQ(raster->rastCreateFont(&plain), 0);
    ASSERT_EQ(raster->rastCreateFont(&bold), 1);
    journal.clear();
    beginFrame();
    raster->rastSelectFont(1);
    raster->rastBeginText();
    const ColorRGBA red{1, 0, 0, 0.5f};
    raster->rastSetTextColor(&red);
    MaterialDefinition material = makeMaterial(0);
    raster->rastSetMaterial(&material);
    raster->rastDrawText("abc", 100, 50, 0, kTextAlignCenter | kTextAlignMiddle);  // width 31, height 25
    // Drawing text drops the current material, so that the next set is a miss and applies its
    // states again.
    EXPECT_EQ(raster->currentMaterialId(), -1);
    raster->rastDrawText("abc", 100, 50, 0, kTextAlignRight | kTextAlignBottom);
    raster->rastEndText();
    // rastEndText() does not end the font at once, so this text is still drawn and "B end" comes
    // with the end of the frame.
    raster->rastDrawText("late", 7, 8, 0, kTextAlignLeft | kTextAlignTop);
    raster->rastSelectFont(0);
    raster->rastBeginText();
    raster->rastDrawText("z", 1, 2, 0, 0);
    raster->rastSelectFont(-1);
    raster->rastBeginText();  // no font: nothing
    raster->rastDrawText("none", 0, 0, 0, 0);
    // The list holds fonts 0 and 1, so index 2 selects nothing that could draw or be measured.
    raster->rastSelectFont(2);
    raster->rastDrawText("none", 0, 0, 0, 0);
    int w = -1, h = -1;
    raster->rastGetTextSize("none", &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    endFrame();
    // Centring gives 100 - 31 / 2 = 85 and 50 - 25 / 2 = 38 in whole numbers; right and bottom
    // give 100 - 31 = 69 and 50 - 25 = 25.
    EXPECT_EQ(journal, (std::vector<std::string>{"B begin", "B text abc 85,38 7FFF0000",
                                                 "B text abc 69,25 7FFF0000", "B text late 7,8 7FFF0000",
                                                 "A begin", "A text z 1,2 7FFF0000", "A end", "B end"}));
}

TEST_F(Text, FontsFollowTheDeviceObjects) {
    gfxModuleState().fontMaker = makeRecordingFont;
    const TextFontSettings a = fontSettings("A", 12, 0);
    raster->rastCreateFont(&a);
    journal.clear();
    raster->rastReleaseDeviceResources();
    raster->rastRestoreDevice();
    raster->rastReleaseDevice();
    // Releasing the resources invalidates the font and restoring brings it back without a new
    // create. Releasing the device invalidates it first, then deletes its device objects and the
    // font.
    EXPECT_EQ(journal, (std::vector<std::string>{"A invalidate", "A restore", "A invalidate", "A delete"}));
    EXPECT_EQ(g_deleted, 1);
}

// Level and colour are set in both orders, since either call has to rebuild the quad from the two
// together.
TEST_F(Text, FadeQuadColour) {
    auto quadColor = [&] {
        uint32_t color = 0;
        void* data = nullptr;
        EXPECT_EQ(raster->fadeQuadBuffer()->Lock(0, 0, &data, plat::d3d9::kLockReadOnly), plat::d3d9::kOk);
        std::memcpy(&color, static_cast<uint8_t*>(data) + 16, 4);
        raster->fadeQuadBuffer()->Unlock();
        return color;
    };
    const ColorRGBA white{1, 1, 1, 0};
    raster->rastSetFadeLevel(50);
    raster->rastSetFadeColor(&white);
    // At level 50 the alpha lies halfway between 1, as at level 0, and the colour's own alpha of
    // 0.
    EXPECT_EQ(quadColor(), 0x7F7F3FFFu);  // (0.5, 0.25, 1.0) with alpha 0.5
    const ColorRGBA grey{0.5f, 0.5f, 0.5f, 0.25f};
    raster->rastSetFadeColor(&grey);
    raster->rastSetFadeLevel(-20);  // as 0: opaque, red and green gone, blue kept
    EXPECT_EQ(quadColor(), 0xFF00007Fu);
    raster->rastSetFadeLevel(150);  // the plain colour
    EXPECT_EQ(quadColor(), 0x3F7F7F7Fu);
    // The level is limited when the colour is worked out, while the stored value stays as it was
    // given.
    EXPECT_EQ(raster->fadeLevel(), 150);
}

}  // namespace
}  // namespace rastertest

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/font_impl.h"
#include "platform/gdi/tests/canvas.h"

namespace {

using namespace gditest;

LogFont arial(int height, int weight = kFwNormal, bool italic = false) {
    LogFont lf;
    lf.height = height;
    lf.weight = weight;
    lf.italic = italic;
    lf.quality = kAntialiasedQuality;
    lf.pitchAndFamily = kVariablePitch;
    lf.faceName = "Arial";
    return lf;
}

// Selects a font into a device context for the scope.
class UseFont {
public:
    UseFont(DeviceContext* dc, const LogFont& lf) : dc_(dc), font(createFont(lf)) {
        EXPECT_NE(font, nullptr);
        old_ = dc_->selectObject(font);
    }
    ~UseFont() {
        dc_->selectObject(old_);
        deleteObject(font);
    }
    UseFont(const UseFont&) = delete;
    UseFont& operator=(const UseFont&) = delete;

private:
    DeviceContext* dc_;

public:
    Font* font;

private:
    Object* old_ = nullptr;
};

int textWidth(DeviceContext* dc, const char* text) {
    Size size;
    EXPECT_TRUE(dc->getTextExtentPoint(text, -1, &size));
    return size.cx;
}

TEST(GdiFont, FaceNamesResolveAndHeightsFollowTheRequest) {
    Font* font = createFont(arial(20));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->familyName(), "Liberation Sans");
    const TextMetrics& tm = font->metrics();
    EXPECT_EQ(tm.height, 20);  // a positive height is the cell height
    EXPECT_EQ(tm.ascent + tm.descent, tm.height);
    EXPECT_GT(tm.ascent, tm.descent);
    EXPECT_GT(tm.internalLeading, 0);
    EXPECT_GT(tm.aveCharWidth, 3);
    EXPECT_GE(tm.maxCharWidth, tm.aveCharWidth);
    deleteObject(font);

    Font* em = createFont(arial(-20));  // a negative height is the em: the cell is taller
    ASSERT_NE(em, nullptr);
    EXPECT_GT(em->metrics().height, 20);
    EXPECT_EQ(em->metrics().internalLeading, em->metrics().height - 20);
    deleteObject(em);

    LogFont unknown = arial(12);
    unknown.faceName = "No Such Face At All";
    Font* fallback = createFont(unknown);  // some face is always found
    ASSERT_NE(fallback, nullptr);
    EXPECT_FALSE(fallback->familyName().empty());
    deleteObject(fallback);

    for (int extreme : {1, -1, 100000, -100000, -2147483647 - 1}) {  // sizes from data may be anything
        Font* f = createFont(arial(extreme));
        ASSERT_NE(f, nullptr) << extreme;
        EXPECT_GE(f->metrics().height, 1);
        EXPECT_LE(f->metrics().height, 4096);
        deleteObject(f);
    }

    Font* bold = createFont(arial(20, kFwBold, true));
    ASSERT_NE(bold, nullptr);
    EXPECT_NE(bold->fileName().find("BoldItalic"), std::string::npos) << bold->fileName();
    EXPECT_TRUE(bold->metrics().italic);
    EXPECT_EQ(bold->metrics().weight, kFwBold);
    deleteObject(bold);
}

TEST(GdiText, ExtentsGrowWithTextAndBoldIsWider) {
    Canvas c(8, 8);
    UseFont f(c.dc, arial(16));
    const int h = f.font->metrics().height;
    Size size{-1, -1};
    ASSERT_TRUE(c.dc->getTextExtentPoint("", 0, &size));
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, h);
    EXPECT_LT(textWidth(c.dc, "i"), textWidth(c.dc, "W"));
    EXPECT_EQ(textWidth(c.dc, "ab"), textWidth(c.dc, "a") + textWidth(c.dc, "b"));  // no kerning
    EXPECT_LT(textWidth(c.dc, "Hello"), textWidth(c.dc, "Hello World"));
    ASSERT_TRUE(c.dc->getTextExtentPoint("Hello World", 5, &size));  // a count cuts the text
    EXPECT_EQ(size.cx, textWidth(c.dc, "Hello"));
    EXPECT_FALSE(c.dc->getTextExtentPoint(nullptr, 3, &size));
    // Windows-1252 bytes beyond ASCII have glyphs of their own width.
    EXPECT_GT(textWidth(c.dc, "\x80"), 0);
    EXPECT_GT(textWidth(c.dc, "\xE9"), 0);

    const int normal = textWidth(c.dc, "Bold Text Wider");
    UseFont b(c.dc, arial(16, kFwBold));
    EXPECT_GT(textWidth(c.dc, "Bold Text Wider"), normal);
    UseFont heavy(c.dc, arial(16, kFwHeavy));
    EXPECT_GE(textWidth(c.dc, "Bold Text Wider"), normal);
}

TEST(GdiText, FitCountsAndPerCharacterExtents) {
    Canvas c(8, 8);
    UseFont f(c.dc, arial(16));
    const char* text = "ABCDE";
    std::vector<int> each(5);
    for (int i = 0; i < 5; ++i) each[i] = textWidth(c.dc, std::string(1, text[i]).c_str());
    std::vector<int> extents(5, -1);
    int fit = -1;
    Size size;
    ASSERT_TRUE(c.dc->getTextExtentExPoint(text, 5, each[0] + each[1], &fit, extents.data(), &size));
    EXPECT_EQ(fit, 2);  // an extent exactly at the limit still fits
    int sum = 0;
    for (int i = 0; i < 5; ++i) {
        sum += each[i];
        EXPECT_EQ(extents[i], sum) << i;
    }
    EXPECT_EQ(size.cx, sum);

    struct Case {
        int maxExtent;
        int fit;
    } cases[] = {{0, 0},   {each[0] - 1, 0}, {each[0], 1}, {each[0] + each[1] - 1, 1},
                 {sum, 5}, {sum + 100, 5},   {-5, 0}};
    for (const Case& k : cases) {
        ASSERT_TRUE(c.dc->getTextExtentExPoint(text, -1, k.maxExtent, &fit, nullptr, nullptr));
        EXPECT_EQ(fit, k.fit) << k.maxExtent;
    }
}

TEST(GdiText, AlignmentPlacesTheTextAroundTheReferencePoint) {
    constexpr Color kBlack = 0;
    struct Case {
        uint32_t align;
        const char* what;
    } cases[] = {{kTaLeft | kTaTop, "left top"},
                 {kTaRight | kTaTop, "right top"},
                 {kTaCenter | kTaTop, "centre top"},
                 {kTaLeft | kTaBaseline, "left baseline"},
                 {kTaLeft | kTaBottom, "left bottom"}};
    for (const Case& k : cases) {
        Canvas c(200, 100, kBlack);
        UseFont f(c.dc, arial(20));
        c.dc->setBkMode(kTransparent);
        c.dc->setTextColor(rgb(255, 255, 255));
        c.dc->setTextAlign(k.align);
        const TextMetrics tm = f.font->metrics();
        const int w = textWidth(c.dc, "HIH");
        ASSERT_TRUE(c.dc->textOut(100, 50, "HIH", 3));
        const Box ink = c.inkBox(kBlack);
        ASSERT_FALSE(ink.empty()) << k.what;
        // Horizontal: the ink lies in the cell that the alignment puts left of, around or right of x.
        const int cellLeft = (k.align & kTaHorizontalMask) == kTaRight    ? 100 - w
                             : (k.align & kTaHorizontalMask) == kTaCenter ? 100 - w / 2
                                                                          : 100;
        EXPECT_GE(ink.left, cellLeft) << k.what;
        EXPECT_LE(ink.right, cellLeft + w) << k.what;
        EXPECT_GT(ink.width(), w * 2 / 3) << k.what;
        // Vertical: capitals sit on the baseline, ascent pixels below the cell top.
        const int cellTop = (k.align & kTaVerticalMask) == kTaBaseline ? 50 - tm.ascent
                            : (k.align & kTaVerticalMask) == kTaBottom ? 50 - tm.height
                                                                       : 50;
        EXPECT_NEAR(ink.bottom, cellTop + tm.ascent, 1) << k.what;
        EXPECT_GE(ink.top, cellTop) << k.what;
    }
}

TEST(GdiText, BackgroundModesColoursAndAntialiasing) {
    constexpr Color kGrey = rgb(10, 20, 30);
    constexpr Color kRed = rgb(255, 0, 0);
    constexpr Color kBlue = rgb(0, 0, 255);
    Canvas c(120, 40, kGrey);
    UseFont f(c.dc, arial(20));
    const int w = textWidth(c.dc, "Wax");
    const int h = f.font->metrics().height;
    c.dc->setTextColor(kBlue);
    c.dc->setBkColor(kRed);
    EXPECT_EQ(c.dc->setBkMode(kOpaque), kOpaque);  // the default mode is opaque
    ASSERT_TRUE(c.dc->textOut(10, 5, "Wax", -1));
    // The whole cell is painted, nothing outside it.
    const Box cell = c.inkBox(kGrey);
    EXPECT_EQ(cell.left, 10);
    EXPECT_EQ(cell.top, 5);
    EXPECT_EQ(cell.right, 10 + w);
    EXPECT_EQ(cell.bottom, 5 + h);
    EXPECT_GT(c.count(kBlue), 10);  // full coverage takes the text colour exactly
    int mixed = 0;                  // antialiased edges mix text and background
    for (int y = cell.top; y < cell.bottom; ++y)
        for (int x = cell.left; x < cell.right; ++x) {
            const uint32_t p = c.at(x, y);
            EXPECT_EQ(p >> 24, 0u);
            mixed += p != kBlue && p != kRed;
        }
    EXPECT_GT(mixed, 0);

    Canvas t(120, 40, kGrey);
    LogFont sharp = arial(20);
    sharp.quality = kNonAntialiasedQuality;
    UseFont g(t.dc, sharp);
    t.dc->setTextColor(kBlue);
    EXPECT_EQ(t.dc->setBkMode(kTransparent), kOpaque);
    ASSERT_TRUE(t.dc->textOut(10, 5, "Wax", 3));
    EXPECT_GT(t.count(kBlue), 10);
    EXPECT_EQ(t.count(kBlue) + t.count(kGrey), 120 * 40);  // no cell fill, no mixed pixels
    EXPECT_EQ(t.dc->setBkMode(7), 0);
}

TEST(GdiText, ClippingAndOpaqueRectangle) {
    constexpr Color kBlack = 0;
    constexpr Color kWhite = rgb(255, 255, 255);
    Canvas c(200, 60, kBlack);
    UseFont f(c.dc, arial(30));
    c.dc->setTextColor(kWhite);
    c.dc->setBkColor(rgb(0, 128, 0));
    c.dc->setBkMode(kTransparent);
    const Rect clip{20, 10, 60, 30};
    ASSERT_TRUE(c.dc->extTextOut(5, 0, kEtoClipped, &clip, "MMMMMM", 6));
    const Box ink = c.inkBox(kBlack);
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.left, clip.left);
    EXPECT_GE(ink.top, clip.top);
    EXPECT_LE(ink.right, clip.right);
    EXPECT_LE(ink.bottom, clip.bottom);

    // kEtoOpaque fills the rectangle even in transparent mode; the text itself is not clipped.
    Canvas o(200, 60, kBlack);
    UseFont g(o.dc, arial(30));
    o.dc->setBkColor(rgb(0, 128, 0));
    o.dc->setBkMode(kTransparent);
    o.dc->setTextColor(kWhite);
    const Rect box{100, 5, 150, 55};
    ASSERT_TRUE(o.dc->extTextOut(0, 0, kEtoOpaque, &box, "MMMMMMMMMM", -1));
    EXPECT_EQ(o.at(149, 54), rgb(0, 128, 0));
    EXPECT_EQ(o.at(150, 55), kBlack);
    EXPECT_GT(o.count(kWhite), 0);
    EXPECT_LT(o.inkBox(kBlack).left, 100);

    // Text far outside the bitmap draws nothing and does not fail.
    EXPECT_TRUE(o.dc->textOut(-5000, 9000, "MMM", 3));
}

// A style file may place a text anywhere in the int range. Texts at its ends, in every alignment, with
// a filled cell and an underline, draw nothing and compute no coordinate past the range on the way;
// texts that only reach into the bitmap at an edge still draw there.
TEST(GdiText, TextsAtTheEndsOfTheIntRangeDrawNothingAndTextsAtAnEdgeDraw) {
    constexpr Color kBlack = 0;
    constexpr int kMax = 2147483647;
    constexpr int kMin = -kMax - 1;
    const uint32_t aligns[] = {kTaLeft | kTaTop, kTaRight | kTaBaseline, kTaCenter | kTaBottom};
    const int far[][2] = {{0, kMax - 8}, {0, kMin + 8}, {kMax - 8, 0},
                          {kMin + 8, 0}, {kMax, kMax},  {kMin, kMin}};
    for (const uint32_t align : aligns) {
        SCOPED_TRACE(align);
        Canvas c(64, 32, kBlack);
        LogFont lf = arial(20);
        lf.underline = true;
        UseFont f(c.dc, lf);
        c.dc->setBkMode(kOpaque);
        c.dc->setBkColor(rgb(0, 128, 0));
        c.dc->setTextColor(rgb(255, 255, 255));
        c.dc->setTextAlign(align);
        for (const auto& at : far)
            EXPECT_TRUE(c.dc->textOut(at[0], at[1], "MMM", 3)) << at[0] << " " << at[1];
        EXPECT_EQ(c.count(kBlack), 64 * 32);
        // Just over each edge: the cell's near part is on the bitmap.
        const int w = textWidth(c.dc, "MMM");
        const int h = f.font->metrics().height;
        const int dx = (align & kTaHorizontalMask) == kTaRight    ? w
                       : (align & kTaHorizontalMask) == kTaCenter ? w / 2
                                                                  : 0;
        const int dy = (align & kTaVerticalMask) == kTaBaseline ? f.font->metrics().ascent
                       : (align & kTaVerticalMask) == kTaBottom ? h
                                                                : 0;
        const int edges[][2] = {{2 - w, 0}, {62, 0}, {0, 2 - h}, {0, 30}};
        for (const auto& e : edges) {
            Canvas d(64, 32, kBlack);
            UseFont g(d.dc, lf);
            d.dc->setBkMode(kOpaque);
            d.dc->setBkColor(rgb(0, 128, 0));
            d.dc->setTextAlign(align);
            ASSERT_TRUE(d.dc->textOut(e[0] + dx, e[1] + dy, "MMM", 3));
            EXPECT_FALSE(d.inkBox(kBlack).empty()) << e[0] << " " << e[1];
        }
    }
}

TEST(GdiText, UnderlineAndStrikeOutSpanTheText) {
    constexpr Color kBlack = 0;
    constexpr Color kWhite = rgb(255, 255, 255);
    for (const bool underline : {true, false}) {
        Canvas c(160, 50, kBlack);
        LogFont lf = arial(24);
        lf.underline = underline;
        lf.strikeOut = !underline;
        UseFont f(c.dc, lf);
        c.dc->setBkMode(kTransparent);
        c.dc->setTextColor(kWhite);
        c.dc->setTextAlign(kTaLeft | kTaBaseline);
        ASSERT_TRUE(c.dc->textOut(10, 30, "a  a", -1));  // the line crosses the spaces too
        const int w = textWidth(c.dc, "a  a");
        const int row =
            underline ? 30 + f.font->impl().underlinePosition : 30 - f.font->impl().strikeOutPosition;
        int lit = 0;
        for (int x = 0; x < 160; ++x) lit += c.at(x, row) == kWhite;
        EXPECT_EQ(lit, w) << (underline ? "underline" : "strike-out");
        EXPECT_EQ(c.at(10, row), kWhite);
        EXPECT_EQ(c.at(10 + w, row), kBlack);
    }
}

TEST(GdiText, GlyphAtlasWhiteOnBlackHasCoverageInTheLowByte) {
    // A texture atlas of characters 32..255: white text on black, each drawn opaquely in its cell.
    Canvas c(256, 256, 0);
    UseFont f(c.dc, arial(18));
    c.dc->setTextColor(rgb(255, 255, 255));
    c.dc->setBkColor(0);
    c.dc->setTextAlign(kTaLeft | kTaTop);
    ASSERT_EQ(c.dc->setMapMode(kMmText), kMmText);
    int x = 0;
    int y = 0;
    int inked = 0;
    for (int ch = 32; ch < 256; ++ch) {
        const char s[2] = {static_cast<char>(ch), 0};
        Size cell;
        ASSERT_TRUE(c.dc->getTextExtentPoint(s, 1, &cell));
        EXPECT_EQ(cell.cy, 18);
        if (x + cell.cx + 1 > 256) {
            y += cell.cy + 1;
            x = 0;
        }
        ASSERT_TRUE(c.dc->textOut(x, y, s, 1));
        x += cell.cx + 1;
    }
    for (int py = 0; py < 256; ++py)
        for (int px = 0; px < 256; ++px) {
            const uint32_t p = c.at(px, py);
            ASSERT_EQ(p & 0xFF, (p >> 8) & 0xFF);  // grey levels only
            inked += (p & 0xF0) != 0;
        }
    EXPECT_GT(inked, 2000);
    EXPECT_LT(y + 18, 256);  // 224 characters of 18 pixels fit into 256 x 256
}

}  // namespace

namespace {

// Draws "Wing" and gives back the picture.
std::vector<uint32_t> drawWord(Font* font) {
    Canvas c(64, 32, 0);
    Object* old = c.dc->selectObject(font);
    c.dc->setTextColor(rgb(255, 255, 255));
    c.dc->setBkMode(kTransparent);
    EXPECT_TRUE(c.dc->textOut(2, 2, "Wing", 4));
    c.dc->selectObject(old);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) pixels.push_back(c.at(x, y));
    return pixels;
}

}  // namespace

// A program that makes a font for each text shares the rendered glyphs of one description: fonts
// alike share them while alive and after the others are deleted, different descriptions do not, and
// more descriptions than are kept leave every live font drawing as before.
TEST(GdiFont, FontsOfOneDescriptionShareTheirGlyphs) {
    Font* first = createFont(arial(17));
    ASSERT_NE(first, nullptr);
    const std::vector<uint32_t> picture = drawWord(first);
    Font* second = createFont(arial(17));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(&second->impl(), &first->impl());
    deleteObject(first);
    EXPECT_EQ(drawWord(second), picture);
    deleteObject(second);
    Font* third = createFont(arial(17));
    EXPECT_EQ(drawWord(third), picture);
    Font* other = createFont(arial(17, kFwBold));
    EXPECT_NE(&other->impl(), &third->impl());
    deleteObject(other);

    std::vector<Font*> many;
    for (int height = 8; height < 8 + 100; ++height) {
        many.push_back(createFont(arial(height)));
        if (height % 2) deleteObject(many.back()), many.back() = nullptr;
    }
    EXPECT_EQ(drawWord(third), picture);
    for (Font* f : many)
        if (f != nullptr) {
            EXPECT_GT(f->metrics().height, 0);
            deleteObject(f);
        }
    deleteObject(third);
    Font* again = createFont(arial(17));
    EXPECT_EQ(drawWord(again), picture);
    deleteObject(again);
}

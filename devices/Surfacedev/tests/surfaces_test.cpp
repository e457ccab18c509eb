// Bitmap, text and animation surfaces: interfaces, colour keys, dirty rectangles, GDI drawing,
// text placement and effects, panels, animation timing and frame files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "devices/Surfacedev/animation_surface.h"
#include "devices/Surfacedev/tests/surfacedev_fixture.h"
#include "support/ini_file.h"

namespace dsptest {
namespace {

// Colours in these tests are 0x00RRGGBB, the form colorAt returns. Magenta marks the pixels of a
// loaded picture that a keyed copy must leave out, and navy serves as a ground that neither the
// text nor its shadow uses.
constexpr uint32_t kMagenta = 0xFF00FF;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kNavy = 0x000040;

class SurfacesTest : public DisplayTest {
protected:
    // The base SetUp must come first: it sets the desktop mode, the supported modes and the window
    // handle, which the manager needs before it is started here in a 320 x 200 window.
    void SetUp() override {
        DisplayTest::SetUp();
        startWithMode(320, 200);
    }
    // Makes a popup surface filled with one colour, so that a test can tell drawn pixels from
    // untouched ones. The tests do not destroy these surfaces themselves.
    DspBitmapSurface* canvas(int w, int h, uint32_t color) {
        const int size[2] = {w, h};
        DspBitmapSurface* s = manager.dspCreatePopupSurface(size);
        s->fillWithColor(color);
        return s;
    }
    // Counts exact matches after conversion to 0x00RRGGBB, so pixels blended with their ground do
    // not count. Each pixel goes through colorAt, which locks and unlocks the surface, so keep the
    // surfaces small.
    int countColor(DspBitmapSurface* s, uint32_t color) {
        int w = 0, h = 0, n = 0;
        s->getSize(&w, &h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) n += colorAt(s, x, y) == color ? 1 : 0;
        return n;
    }
    // Settings for an opaque text without effects: the fields not set here stay zero, so the red
    // shadow colour and the offset of 2 matter only once a test sets an effect flag. Only the
    // pointer to the line is stored, so the string must outlive the settings; the tests pass
    // literals.
    TextSettings text(const char* line) {
        TextSettings t{};
        t.text = line;
        std::strcpy(t.fontName, "Arial");
        t.textSize = 20;
        t.alignFlags = kDspAlignLeft | kDspAlignTop;
        t.foregroundColor = kWhite;
        t.shadowColor = kRed;
        t.shadowOffset = 2;
        return t;
    }
};

TEST_F(SurfacesTest, EachKindAnswersItsOwnInterfaceIds) {
    DspBitmapSurface* bitmap = canvas(4, 4, 0);
    TextSettings ts = text("Q");
    DspTextSurface* label = manager.dspCreateTextSurface(&ts);
    AnimationSettings as{};
    std::strcpy(as.fileName, "none.bmp");
    as.frameCount = 2;
    DspAnimationSurface* anim = manager.dspCreateAnimationSurface(&as);
    // One row per kind of surface; answers is indexed by interface id 0 to 4. Ids 0 and 1 are
    // common to the three kinds, while 2, 3 and 4 belong to the bitmap, the animation and the text
    // surface alone.
    struct Case {
        const char* name;
        std::function<int(int, void**)> query;
        void* client;
        int answers[5];
    };
    const Case cases[] = {
        {"bitmap", [&](int id, void** out) { return bitmap->query(id, out); }, bitmap, {1, 1, 1, 0, 0}},
        {"animation", [&](int id, void** out) { return anim->query(id, out); }, anim, {1, 1, 0, 1, 0}},
        {"text", [&](int id, void** out) { return label->query(id, out); }, label, {1, 1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        // Id 5 lies past the table and stands for an unknown interface, which every kind must
        // refuse.
        for (int id = 0; id < 6; ++id) {
            // The pointer starts as a non-null value, so a refused query passes only if it really
            // clears the output.
            void* out = reinterpret_cast<void*>(1);
            const int expected = id < 5 ? c.answers[id] : 0;
            EXPECT_EQ(c.query(id, &out), expected) << c.name << " " << id;
            EXPECT_EQ(out != nullptr, expected == 1) << c.name << " " << id;
            // The pointer answered for id 1 is not compared with the client pointer: another base
            // class of the same object may have another address.
            if (id == 0 || (id >= 2 && expected)) {
                EXPECT_EQ(out, c.client) << c.name << " " << id;
            }
        }
        // A void pointer carries no type, so the cast back is valid only if query stored exactly a
        // DspCompositor pointer. Finding that address in the display list proves it, and shows
        // that creating a surface also puts it on the list.
        void* compositor = nullptr;
        c.query(kDspCompositorInterface, &compositor);
        EXPECT_NE(std::find(manager.displayList().begin(), manager.displayList().end(),
                            static_cast<DspCompositor*>(compositor)),
                  manager.displayList().end())
            << c.name;
    }
}

TEST_F(SurfacesTest, LoadedPicturesKeepTheirPixelsAndMagentaIsLeftOutWhenDrawnKeyed) {
    // Row 0 and column 0 are magenta, the rest is 0x204060. So (0, 0) tests the colour key and (3,
    // 3) or (5, 5) the picture itself.
    ASSERT_TRUE(
        writeBmp24("Ring.bmp", 8, 8, [](int x, int y) { return (x == 0 || y == 0) ? kMagenta : 0x204060; }));
    // The name is given without an extension and in another case than the file written above; the
    // surface completes it to ring.BMP and still finds the file.
    DspBitmapSurface* ring = manager.dspLoadPopupSurface("ring");
    ASSERT_NE(ring, nullptr);
    EXPECT_STREQ(ring->getFileName(), "ring.BMP");
    EXPECT_EQ(colorAt(ring, 3, 3), 0x204060u);
    EXPECT_EQ(ring->isVisible(), 1);

    // The second argument of copyFrom chooses the keyed copy. With 1 the navy ground stays at (0,
    // 0), with 0 the magenta arrives as an ordinary colour. The target also takes over the file
    // name of its source.
    DspBitmapSurface* target = canvas(8, 8, kNavy);
    target->copyFrom(ring, 1);
    EXPECT_EQ(colorAt(target, 0, 0), kNavy);  // keyed out
    EXPECT_EQ(colorAt(target, 5, 5), 0x204060u);
    EXPECT_STREQ(target->getFileName(), "ring.BMP");
    DspBitmapSurface* plain = canvas(8, 8, kNavy);
    plain->copyFrom(ring, 0);
    EXPECT_EQ(colorAt(plain, 0, 0), kMagenta);

    // A picture that cannot be read still gives a surface, not null; it is only invisible, and the
    // failure shows in the log.
    EXPECT_EQ(manager.dspLoadPopupSurface("missing")->isVisible(), 0);
    EXPECT_TRUE(logged("Unable to read BMP header information for missing.BMP!"));
}

TEST_F(SurfacesTest, SixteenBitSurfacesConvertThroughTheirPixelFormat) {
    // SetUp has already started the manager on a 32-bit desktop, so it is stopped before the depth
    // changes. Clearing the flag keeps TearDown from stopping it a second time should the new
    // start fail.
    manager.stop();
    started = false;
    plat::sd7::setDesktopMode({1024, 768, 16});
    // The mode still asks for the default 32 bits, yet the surfaces below have 16: in a window the
    // depth of the desktop decides.
    startWithMode(320, 200);
    ASSERT_TRUE(writeBmp24("Warm.bmp", 2, 2, [](int, int) { return 0xFF8040; }));
    DspBitmapSurface* warm = manager.dspLoadPopupSurface("Warm.bmp");
    EXPECT_EQ(warm->getBitsPerPixel(), 16);
    // Five bits of red, six of green, five of blue: 0xFF becomes 31 (0xF800), 0x80 becomes 32
    // (0x0400) and 0x40 becomes 8 (0x0008), together 0xFC08.
    EXPECT_EQ(warm->colorToPixel(0xFF8040), 0xFC08u);
    int pitch = 0;
    auto* pixels = static_cast<uint16_t*>(warm->lockPixels(&pitch));
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[0], 0xFC08);
    warm->unlockPixels();
}

TEST_F(SurfacesTest, DirtyRectanglesNameWhereTheSurfaceWasDrawnInThatBuffer) {
    DspBitmapSurface* s = canvas(10, 6, kRed);
    // The compositor side is reached by casting down to the implementation class and up again to
    // its other base.
    auto* c = static_cast<DspCompositor*>(static_cast<BitmapSurface*>(s));
    DspRect r{};
    EXPECT_EQ(c->getDirtyRect(0, &r), 0);  // never drawn in buffer 0
    s->setPosition(5, 7);
    ASSERT_EQ(c->draw(manager.backBuffer(), 0, 1), 1);
    // This second move comes after the drawing, so the rectangle must still name the old place,
    // which is what has to be repaired: from (5, 7) to 5 + 10 = 15 and 7 + 6 = 13.
    s->setPosition(40, 50);
    ASSERT_EQ(c->getDirtyRect(0, &r), 1);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 7);
    EXPECT_EQ(r.right, 15);
    EXPECT_EQ(r.bottom, 13);
    EXPECT_EQ(c->getDirtyRect(1, &r), 0);  // nothing was drawn in buffer 1
    EXPECT_EQ(c->getDirtyRect(0, &r), 1);
    EXPECT_EQ(c->getDirtyRect(0, &r), 0);  // one answer per buffer of the chain
    // The source rectangle spans columns 2 to 6, so the area remembered for buffer 1 is 4 pixels
    // wide, not the full 10 of the surface.
    s->setSourceRect(2, 0, 6, 6);
    c->draw(manager.backBuffer(), 1, 1);
    c->getDirtyRect(1, &r);
    EXPECT_EQ(r.right - r.left, 4);
}

TEST_F(SurfacesTest, InvalidDrawingIsRefusedWithItsLogLineAndDrawsNothing) {
    DspBitmapSurface* s = canvas(20, 20, 0);
    auto* bitmap = static_cast<BitmapSurface*>(s);
    // Each shape breaks one rule: a line of a single point, a line of thickness 0, a rectangle
    // whose right edge 4 lies before its left edge 10, and a polygon of two points.
    const DspPoint one[1] = {{3, 3}};
    const DspLine line{1, one, 1, kWhite};
    const DspRectangle inverted{10, 2, 4, 8, 1, kWhite, kWhite};
    const DspPoint two[2] = {{0, 0}, {5, 5}};
    const DspPolygon flat{2, two, 1, kWhite, kWhite};
    const DspLine thin{2, two, 0, kWhite};
    frames(3);  // drawn, then one dirty answer for each of the two changes counted
    ASSERT_EQ(bitmap->dirtyCount(), 0);
    // The list of lines is compared as a whole below, so messages from the start and from the
    // frames must go first.
    log.lines.clear();
    EXPECT_EQ(s->dspDrawLine(&line), 0);
    EXPECT_EQ(s->dspDrawLine(&thin), 0);
    EXPECT_EQ(s->dspDrawRectangle(&inverted), 0);
    EXPECT_EQ(s->dspDrawPolygon(&flat), 0);
    EXPECT_EQ(countColor(s, kWhite), 0);
    // A refused call must not mark the surface as changed either, or it would be redrawn for
    // nothing.
    EXPECT_EQ(bitmap->dirtyCount(), 0);
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "Invalid data passed to dspDrawLine, NumPoints = 1, Thickness = 1...",
                             "Invalid data passed to dspDrawLine, NumPoints = 2, Thickness = 0...",
                             "Invalid data passed to dspDrawRectangle, l = 10, r = 4, t = 2, b = 8",
                             "Invalid data passed to dspDrawPolygon, NumPoints = 2",
                         }));
}

TEST_F(SurfacesTest, RectanglesPolygonsAndLinesDrawWithTheirPenAndBrush) {
    DspBitmapSurface* s = canvas(20, 20, 0);
    // Right and bottom are exclusive: a rectangle from 2 to 8 fills pixels 2 to 7 and leaves (8,
    // 8) alone. With a border of 0 the fill reaches the edge, so (2, 2) is red and not white.
    const DspRectangle filled{2, 2, 8, 8, 0, kWhite, kRed};
    ASSERT_EQ(s->dspDrawRectangle(&filled), 1);
    EXPECT_EQ(colorAt(s, 2, 2), kRed);
    EXPECT_EQ(colorAt(s, 7, 7), kRed);
    EXPECT_EQ(colorAt(s, 8, 8), 0u);
    // The border of 2 lies inside the rectangle: column 10 is white, and (14, 14) is well within
    // the red fill.
    const DspRectangle framed{10, 10, 18, 18, 2, kWhite, kRed};
    ASSERT_EQ(s->dspDrawRectangle(&framed), 1);
    EXPECT_EQ(colorAt(s, 10, 14), kWhite);
    EXPECT_EQ(colorAt(s, 14, 14), kRed);
    // The count stands at 2 after these drawings, one for each buffer that still has to be brought
    // up to date.
    EXPECT_EQ(static_cast<BitmapSurface*>(s)->dirtyCount(), 2);

    DspBitmapSurface* p = canvas(20, 20, 0);
    // The long side runs along x + y = 19, so (3, 3) with sum 6 is inside and (17, 17) with sum 34
    // outside.
    const DspPoint triangle[3] = {{0, 0}, {19, 0}, {0, 19}};
    const DspPolygon noBorder{3, triangle, 0, kWhite, kRed};
    ASSERT_EQ(p->dspDrawPolygon(&noBorder), 1);
    EXPECT_EQ(colorAt(p, 3, 3), kRed);
    EXPECT_EQ(colorAt(p, 17, 17), 0u);
    EXPECT_EQ(countColor(p, kWhite), 0);  // no outline

    // At (15, 10) the sum is 25, outside the triangle, so white there can only come from the line.
    const DspPoint across[2] = {{0, 10}, {19, 10}};
    const DspLine line{2, across, 1, kWhite};
    ASSERT_EQ(p->dspDrawLine(&line), 1);
    EXPECT_EQ(colorAt(p, 15, 10), kWhite);
}

TEST_F(SurfacesTest, ShadowsAreDrawnOnlyOverATransparentBackground) {
    TextSettings t = text("Shadow");
    t.effectFlags = kDspEffectShadow;
    t.x = 2;
    t.y = 2;
    DspBitmapSurface* opaque = canvas(120, 40, 0);
    // Over an opaque ground the shadow is skipped although its flag is set, and the ground colour
    // fills the text cells instead.
    t.transparentBackground = 0;
    t.backgroundColor = kNavy;
    ASSERT_EQ(opaque->drawText(&t), 1);
    EXPECT_EQ(countColor(opaque, kRed), 0);
    EXPECT_GT(countColor(opaque, kNavy), 0);  // the text cells are filled
    EXPECT_GT(countColor(opaque, kWhite), 0);

    DspBitmapSurface* clear = canvas(120, 40, 0);
    // The same record now draws the shadow, and the background colour, still navy, must not appear
    // at all.
    t.transparentBackground = 1;
    ASSERT_EQ(clear->drawText(&t), 1);
    EXPECT_GT(countColor(clear, kRed), 10);
    EXPECT_EQ(countColor(clear, kNavy), 0);
    EXPECT_GT(countColor(clear, kWhite), 0);

    int fit = 0, width = 0;
    // The limit of 30 pixels bounds only the fit count: fewer than the six letters fit, while the
    // width is still that of the whole text and so exceeds 40.
    EXPECT_EQ(clear->measureText(&t, 30, &fit, nullptr, &width), 1);
    EXPECT_GT(width, 40);
    EXPECT_GT(fit, 0);
    EXPECT_LT(fit, 6);
}

TEST_F(SurfacesTest, TextSurfacesSitAroundTheirAnchorByAlignment) {
    TextSettings t = text("Anchor");
    t.x = 160;
    t.y = 100;
    t.effectFlags = kDspEffectShadow;
    t.shadowOffset = 3;
    t.transparentBackground = 1;
    t.backgroundColor = kNavy;
    t.alignFlags = kDspAlignCenter | kDspAlignBottom;
    DspTextSurface* label = manager.dspCreateTextSurface(&t);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->isVisible(), 0);
    int w = 0, h = 0;
    label->getSize(&w, &h);
    plat::gdi::Size plain{};
    ASSERT_TRUE(dspMeasureText(t, 0, nullptr, nullptr, &plain));
    // The shadow needs its 3 pixels once in each direction, to the right and below, so the surface
    // is the plain text size plus 3.
    EXPECT_EQ(w, plain.cx + 3);
    EXPECT_EQ(h, plain.cy + 3);
    DspRect r{};
    label->getRect(&r);
    // The rectangle follows from the anchor and the whole surface, shadow included: centred means
    // half the width to the left of 160, bottom means the full height above 100. getPosition
    // returns the anchor, not this corner.
    EXPECT_EQ(r.left, 160 - w / 2);
    EXPECT_EQ(r.top, 100 - h);
    int x = 0, y = 0;
    label->getPosition(&x, &y);
    EXPECT_EQ(x, 160);
    EXPECT_EQ(y, 100);

    label->setAlignment(kDspAlignRight | kDspAlignTop);  // the anchor stays
    label->getRect(&r);
    EXPECT_EQ(r.left, 160 - w);
    EXPECT_EQ(r.top, 100);
    // With right and top alignment the anchor names the upper right corner, so moving to (50, 60)
    // puts the right edge at 50.
    label->setPosition(50, 60);
    label->getRect(&r);
    EXPECT_EQ(r.right, 50);
    EXPECT_EQ(r.top, 60);

    // Over a transparent background the key is the background colour: only the text is drawn.
    auto* bitmap = static_cast<TextSurface*>(label)->bitmap();
    // The lowest left pixel is covered by neither drawing: the text cells end 3 rows higher, and
    // the shadow starts 3 columns further right. It therefore shows the plain ground.
    EXPECT_EQ(colorAt(bitmap, 0, h - 1), kNavy);
    // Setting a colour must render the bitmap anew: no white pixel may be left over from the first
    // rendering.
    label->setTextColor(0x00FF00);
    EXPECT_EQ(label->getTextColor(), 0x00FF00u);
    EXPECT_EQ(countColor(bitmap, kWhite), 0);
    EXPECT_GT(countColor(bitmap, 0x00FF00), 0);
}

TEST_F(SurfacesTest, AnOutlineIsRenderedInsetByItsOffsetSoNoSideIsCut) {
    TextSettings t = text("I");
    t.effectFlags = kDspEffectOutline;
    t.shadowOffset = 2;
    t.transparentBackground = 1;
    t.backgroundColor = kNavy;
    DspTextSurface* label = manager.dspCreateTextSurface(&t);
    DspBitmapSurface* outlined = static_cast<TextSurface*>(label)->bitmap();
    // The same letter plainly at (0, 0).
    TextSettings bare = text("I");
    // The plain letter gives the reference position, so the test does not depend on where the font
    // places its ink within the cell.
    DspBitmapSurface* plain = canvas(40, 40, 0);
    plain->drawText(&bare);
    // Returns the smallest column and the smallest row separately; they may come from different
    // pixels. The value 1000 means that the colour was not found.
    auto firstOf = [&](DspBitmapSurface* s, uint32_t color) {
        int w = 0, h = 0, left = 1000, top = 1000;
        s->getSize(&w, &h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (colorAt(s, x, y) == color) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                }
        return std::make_pair(left, top);
    };
    const auto letter = firstOf(plain, kWhite);
    const auto inset = firstOf(outlined, kWhite);
    const auto outline = firstOf(outlined, kRed);
    // The letter is moved in by the offset of 2, so the diagonal copies at -2 start exactly where
    // the plain letter does, at the edge and not beyond it.
    EXPECT_EQ(inset.first, letter.first + 2);
    EXPECT_EQ(inset.second, letter.second + 2);
    EXPECT_EQ(outline.first, letter.first);  // the copy at (-2, -2) from the letter is all there
    EXPECT_EQ(outline.second, letter.second);
}

// A style file may give any shadow offset: the surface makes room for at most 256 pixels of shadow
// (twice that for an outline, reaching out on both sides), and the text is still drawn in it.
TEST_F(SurfacesTest, AShadowOffsetOfAStyleFileIsKeptWithin256Pixels) {
    // The offsets do not fit in a 32-bit int, so the file tests both the reading of the number and
    // the limit on it. The file must exist before the IniFile below opens it.
    dir.write(
        "Styles.ini",
        "[Far]\r\nTextFontName=Arial\r\nTextSize=20\r\nForegroundColor=255,255,255\r\n"
        "TransparentBackground=TRUE\r\nBackgroundColor=0,0,64\r\nTextShadow=TRUE\r\n"
        "ShadowColor=255,0,0\r\nShadowOffset=1666666666666\r\n"
        "[Back]\r\nTextFontName=Arial\r\nTextSize=20\r\nForegroundColor=255,255,255\r\nTextShadow=TRUE\r\n"
        "ShadowOffset=-1666666666666\r\n");
    IniFile styles("Styles.ini", 0, 0, kIniReadReserve);
    // The room is what the surface adds to the plain text size. A shadow to the lower right adds
    // 256, an outline 256 on both sides, hence 512, and a shadow to the upper left adds nothing.
    const struct {
        const char* what;
        const char* section;
        int effect;  // 0 as read, else these effect flags
        int room;
    } cases[] = {
        {"a shadow far down and right", "Far", 0, 256},
        {"an outline as far", "Far", kDspEffectOutline, 512},
        {"a shadow far up and left", "Back", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextSettings t{};
        ASSERT_EQ(manager.dspReadTextSettings(&t, &styles, c.section), 1);
        // The flag replaces the ones read from the file, so the second case draws an outline only,
        // without the shadow of the section.
        if (c.effect != 0) t.effectFlags = c.effect;
        t.text = "Far";
        DspTextSurface* label = manager.dspCreateTextSurface(&t);
        ASSERT_NE(label, nullptr);
        plat::gdi::Size plain{};
        ASSERT_TRUE(dspMeasureText(t, 0, nullptr, nullptr, &plain));
        int w = 0, h = 0;
        label->getSize(&w, &h);
        EXPECT_EQ(w, plain.cx + c.room);
        EXPECT_EQ(h, plain.cy + c.room);
        auto* bitmap = static_cast<TextSurface*>(label)->bitmap();
        EXPECT_GT(countColor(bitmap, kWhite), 0) << "the text is drawn";
        manager.dspDestroyTextSurface(&label);
    }
}

TEST_F(SurfacesTest, PanelShadesTheBackgroundWithABevelledBorder) {
    // A ground of one colour makes each expected value a single product, wherever the panel lies.
    ASSERT_TRUE(writeBmp24("Flat.bmp", 320, 200, [](int, int) { return 0xC86432; }));  // 200, 100, 50
    manager.dspCreateBackgroundSurface("Flat.bmp");
    DspBitmapSurface* panel = canvas(10, 10, 0);
    panel->setPosition(30, 40);
    // Half brightness inside, a border of 2 pixels, then the factors for its light and its dark
    // sides.
    const PanelSettings settings{0.5f, 2, 0.75f, 0.25f};
    ASSERT_EQ(panel->makePanel(&settings), 1);
    // Each channel is multiplied and its fraction dropped: 200, 100, 50 become 100, 50, 25 inside;
    // 150, 75, 37 (from 37.5) on the light side; and 50, 25, 12 (from 12.5) on the dark side.
    const uint32_t inside = 0x643219, high = 0x964B25, low = 0x32190C;
    struct Case {
        int row, column;
        uint32_t color;
    };
    // The light side is the top and left, the dark one the bottom and right, and they meet on a
    // diagonal. In the upper right corner row 0 is still light in column 9 while row 1 is already
    // dark there; the lower left corner mirrors this.
    const Case cases[] = {
        {2, 2, inside}, {7, 7, inside}, {0, 9, high}, {1, 9, low}, {9, 0, high}, {9, 1, low},
        {0, 0, high},   {1, 5, high},   {5, 1, high}, {9, 9, low}, {8, 5, low},  {5, 8, low},
    };
    for (const Case& c : cases)
        EXPECT_EQ(colorAt(panel, c.column, c.row), c.color) << "row " << c.row << " column " << c.column;

    DspBitmapSurface* bright = canvas(4, 4, 0);
    // A factor of 2 takes the channels to 400, 200 and 100; the first must stop at 255 and not
    // wrap around.
    const PanelSettings over{2.0f, 0, 0.0f, 0.0f};
    bright->makePanel(&over);
    EXPECT_EQ(colorAt(bright, 1, 1), 0xFFC864u);  // capped at 255
    DspBitmapSurface* copy = canvas(4, 4, 0);
    // Without settings the panel is a plain copy of the background beneath it.
    copy->makePanel(nullptr);
    EXPECT_EQ(colorAt(copy, 3, 3), 0xC86432u);
}

TEST(AnimationFramesTest, FrameFilesAreNumberedBeforeTheExtension) {
    struct Case {
        const char* name;
        int count, number;
        const char* file;
    };
    // The number has two digits and goes before the extension, whose case is kept. A name without
    // one gets .BMP, and the dot of a directory such as a.b does not count as an extension. A
    // single frame keeps its name unnumbered.
    const Case cases[] = {
        {"Beacon.bmp", 8, 1, "Beacon01.bmp"}, {"anim\\spin.Bmp", 12, 12, "anim\\spin12.Bmp"},
        {"spin", 2, 2, "spin02.BMP"},         {"a.b\\spin", 2, 1, "a.b\\spin01.BMP"},
        {"single.bmp", 1, 1, "single.bmp"},
    };
    for (const Case& c : cases) {
        char out[64];
        AnimationSurface::frameFileName(c.name, c.count, c.number, out, sizeof out);
        EXPECT_STREQ(out, c.file) << c.name;
    }
}

class AnimationTest : public SurfacesTest {
protected:
    // Frames 01..04, each 6 x 6 of its own colour; frame 03 missing when asked.
    DspAnimationSurface* make(int loop, bool withoutThird = false) {
        // Frame i is 6 + i pixels wide, so the widths run from 7 to 10 and tell the frames apart
        // from the size of the whole animation. Leaving out the third file makes a gap in the
        // numbering.
        for (int i = 1; i <= 4; ++i)
            if (!(withoutThird && i == 3))
                writeBmp24(("Blink0" + std::to_string(i) + ".bmp").c_str(), 6 + i, 6,
                           [i](int, int) { return 0x102030u * static_cast<uint32_t>(i); });
        AnimationSettings s{};
        std::strcpy(s.fileName, "Blink.bmp");
        s.loop = loop;
        s.frameTime = 100;
        s.frameCount = 4;
        s.x = 20;
        s.y = 30;
        s.transparent = 1;
        return manager.dspCreateAnimationSurface(&s);
    }
};

TEST_F(AnimationTest, FourFramesAdvancedBy450msLoopToTheFirstOrStopAfterTheLast) {
    for (int loop : {1, 0}) {
        DspAnimationSurface* a = make(loop);
        auto* c = static_cast<DspCompositor*>(static_cast<AnimationSurface*>(a));
        EXPECT_EQ(a->isRunning(), 0);
        EXPECT_EQ(a->startStop(1), 1);
        // At 100 ms a frame, 450 ms are four steps. From frame 0 they lead through 1, 2 and 3 back
        // to 0 when looping; otherwise the fourth step ends the run, which stays on frame 3 and
        // becomes invisible.
        c->advance(450);
        EXPECT_EQ(a->getCurrentFrame(), loop ? 0 : 3) << loop;
        EXPECT_EQ(a->isRunning(), loop) << loop;
        EXPECT_EQ(c->isVisible(), loop) << loop;
        int w = 0, h = 0;
        a->getSize(&w, &h);
        // The size is that of the widest frame, 10, even when the loop has returned to frame 0,
        // which is only 7 wide.
        EXPECT_EQ(w, 10);
        EXPECT_EQ(h, 6);
        manager.dspDestroyAnimationSurface(&a);
        EXPECT_EQ(a, nullptr);
    }
}

TEST_F(AnimationTest, MissingFramesAreLeftOutAndSetFrameIsLimited) {
    DspAnimationSurface* a = make(1, true);
    EXPECT_EQ(static_cast<AnimationSurface*>(a)->frameCount(), 3);
    struct Case {
        int index, result, frame;
    };
    // An accepted index returns the frame count, 3, and a negative one is taken as 0. An index
    // past the end selects the last frame and returns its index, 2. The missing file leaves no
    // gap, so index 2 shows the fourth picture.
    const Case cases[] = {{2, 3, 2}, {-5, 3, 0}, {0, 3, 0}, {1, 3, 1}, {3, 2, 2}, {40, 2, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(a->setFrame(c.index), c.result) << c.index;
        EXPECT_EQ(a->getCurrentFrame(), c.frame) << c.index;
    }
    EXPECT_TRUE(logged("Unable to read BMP header information for Blink03.bmp!"));
}

TEST_F(AnimationTest, AFrameCountPastTheLimitLooksForNoMoreFiles) {
    // 2^31 - 1 frames once kept the menu looking for files for hours; 1000 shows the limit.
    writeBmp24("Blink1000.bmp", 6, 6, [](int, int) { return kRed; });
    AnimationSettings s{};
    std::strcpy(s.fileName, "Blink.bmp");
    for (int i = 1; i <= 4; ++i)
        writeBmp24(("Blink0" + std::to_string(i) + ".bmp").c_str(), 6, 6, [](int, int) { return kNavy; });
    s.frameCount = 1000;
    DspAnimationSurface* a = manager.dspCreateAnimationSurface(&s);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(static_cast<AnimationSurface*>(a)->frameCount(), 4) << "frame 1000 is past the limit";
    EXPECT_TRUE(logged("Animation Blink.bmp: 1000 frames limited to 999"));
    manager.dspDestroyAnimationSurface(&a);
}

TEST_F(AnimationTest, AStepRestoresTheBackgroundUnderTheOldFrame) {
    // A solid red frame, then a frame that is all colour key but a green dot.
    ASSERT_TRUE(writeBmp24("Pulse01.bmp", 10, 10, [](int, int) { return kRed; }));
    // The dot covers columns and rows 4 to 7; every other pixel is the colour key and must let the
    // background through.
    ASSERT_TRUE(writeBmp24("Pulse02.bmp", 10, 10,
                           [](int x, int y) { return x / 4 == 1 && y / 4 == 1 ? 0x00FF00u : kMagenta; }));
    ASSERT_TRUE(writeBmp24("Sky.bmp", 320, 200, [](int, int) { return kNavy; }));
    manager.dspCreateBackgroundSurface("Sky.bmp");
    AnimationSettings s{};
    std::strcpy(s.fileName, "Pulse");
    s.frameCount = 2;
    s.frameTime = 1000;
    s.loop = 1;
    s.x = 50;
    s.y = 60;
    s.transparent = 1;
    DspAnimationSurface* a = manager.dspCreateAnimationSurface(&s);
    a->startStop(1);
    // The first frames redraw everything and would repaint the background anyway, hiding a missing
    // repair. They have to run out before the step is tested.
    frames(DisplayManager::kFullRedrawFrames + 2);  // only dirty rectangles from here on
    ASSERT_EQ(manager.fullRedrawCount(), 0);
    a->setFrame(0);
    frames(3);  // drawn, and the changes of the frame counted down
    ASSERT_EQ(static_cast<AnimationSurface*>(a)->dirtyCount(), 0);
    EXPECT_EQ(window.last().at(50, 60), kRed);
    // One millisecond more than the frame time gives exactly one step, from the red frame to the
    // keyed one.
    static_cast<DspCompositor*>(static_cast<AnimationSurface*>(a))->advance(1001);
    frames(1);
    EXPECT_EQ(a->getCurrentFrame(), 1);
    // This is the corner of the animation, red before and keyed now: navy proves that the old
    // frame was wiped. The next check looks at (5, 5) within the frame, inside the dot.
    EXPECT_EQ(window.last().at(50, 60), kNavy);
    EXPECT_EQ(window.last().at(55, 55 + 10), 0x00FF00u);
    a->startStop(0);
    frames(1);
    EXPECT_EQ(window.last().at(55, 65), kNavy);  // a stopped animation leaves the screen
}

}  // namespace
}  // namespace dsptest

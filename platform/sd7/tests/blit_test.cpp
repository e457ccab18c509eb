/*
 * Checks how surfaces lock, copy, stretch, clip, fill and lend out a drawing context, at 16 and 32
 * bits per pixel. The copy tests paint a source with values that encode each pixel's position, run
 * a copy and read pixels back to learn which source pixel landed where. Reading or writing a pixel
 * locks the surface, so a test has to unlock it or release its context before looking at the
 * result.
 */
#include "platform/gdi/device_context.h"
#include "platform/sd7/tests/sd7_fixture.h"

namespace {

using namespace sd7test;

class BlitTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_EQ(display->setCooperativeLevel(nullptr, kCoopNormal), kOk);
    }
    // Pixel values x + 16 * y (plus a high bit for 32-bit surfaces, to see that it is copied).
    static void pattern(Surface* s, int w, int h, int bits) {
        // Each put locks the surface, so it must not be locked already. Values are distinct while
        // x stays below 16; beyond that (16, 0) would equal (0, 1).
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                put(s, x, y, static_cast<uint32_t>(x + 16 * y) | (bits == 32 ? 0x10000u : 0u));
    }
    // Has to match the formula in pattern, since tests compare the two: pixel (3, 2) is 3 + 32 =
    // 35, or 0x10023 at 32 bits.
    static uint32_t value(int x, int y, int bits) {
        return static_cast<uint32_t>(x + 16 * y) | (bits == 32 ? 0x10000u : 0u);
    }
};

TEST_F(BlitTest, LockGivesPaddedPitchAndChecksItsState) {
    for (int bits : {16, 32}) {
        Surface* s = offscreen(3, 5, bits);
        SurfaceDesc d;
        ASSERT_EQ(s->lock(nullptr, &d, kLockWait), kOk);
        EXPECT_EQ(d.width, 3);
        EXPECT_EQ(d.height, 5);
        // Three pixels take 6 or 12 bytes, neither a multiple of 16, so an aligned pitch must
        // exceed the row. A width of 4 at 32 bits would fill 16 bytes exactly.
        EXPECT_GE(d.pitch, 3 * bits / 8);
        EXPECT_EQ(d.pitch % 16, 0);
        EXPECT_NE(d.pitch, 3 * bits / 8);  // callers that ignore the pitch are caught
        EXPECT_EQ(d.pixelFormat.bitCount, static_cast<uint32_t>(bits));
        EXPECT_EQ(d.pixelFormat.redMask, bits == 16 ? 0xF800u : 0xFF0000u);
        EXPECT_NE(d.flags & kSdSurface, 0u);
        auto* base = static_cast<uint8_t*>(d.surface);
        SurfaceDesc again;
        EXPECT_EQ(s->lock(nullptr, &again, kLockWait), kErrSurfaceBusy);
        EXPECT_EQ(s->blt(nullptr, s, nullptr, 0, nullptr), kErrSurfaceBusy);
        ASSERT_EQ(s->unlock(nullptr), kOk);
        EXPECT_EQ(s->unlock(nullptr), kErrNotLocked);

        const Rect part{1, 2, 3, 4};
        ASSERT_EQ(s->lock(&part, &d, kLockWait), kOk);
        // A partial lock points at the rectangle's top-left pixel, two rows down and one pixel
        // right. Comparing with base also needs the pixels to stay at the same address between
        // locks.
        EXPECT_EQ(static_cast<uint8_t*>(d.surface), base + 2 * d.pitch + bits / 8);
        ASSERT_EQ(s->unlock(nullptr), kOk);
        // In turn: left of the surface, past its width of 3, zero wide, and bottom above top. A
        // lock refuses these and does not clip them.
        for (const Rect& bad : {Rect{-1, 0, 2, 2}, Rect{0, 0, 4, 2}, Rect{2, 2, 2, 3}, Rect{0, 3, 1, 2}})
            EXPECT_EQ(s->lock(&bad, &d, kLockWait), kErrInvalidRect);
        EXPECT_EQ(s->lock(nullptr, nullptr, 0), kErrInvalidParams);
        s->release();
    }
}

TEST_F(BlitTest, SameSizeCopiesWithAndWithoutColourKeys) {
    for (int bits : {16, 32}) {
        Surface* src = offscreen(4, 4, bits);
        Surface* dst = offscreen(4, 4, bits);
        pattern(src, 4, 4, bits);
        // In this 4 x 4 pattern only pixel (1, 1) has the value 17 (0x10011 at 32 bits), so a
        // keyed copy leaves exactly one hole.
        const uint32_t key = value(1, 1, bits);
        const ColorKey ck{key, key};
        ASSERT_EQ(src->setColorKey(kColorKeySrcBlt, &ck), kOk);
        ColorKey back;
        ASSERT_EQ(src->getColorKey(kColorKeySrcBlt, &back), kOk);
        EXPECT_EQ(back.low, key);

        struct Case {
            const char* what;
            uint32_t flags;
            bool fast;
            bool overrideKey;
            bool keyed;
        } cases[] = {{"blt", kBltWait, false, false, false},
                     {"blt keyed", kBltWait | kBltKeySrc, false, false, true},
                     {"blt override", kBltKeySrcOverride, false, true, true},
                     {"fast", kBltFastWait, true, false, false},
                     {"fast keyed", kBltFastSrcColorKey | kBltFastWait, true, false, true}};
        for (const Case& k : cases) {
            // The background is renewed for each case, and 7 is not a pattern value here, so a 7
            // at (1, 1) means the pixel was skipped.
            ASSERT_EQ(fill(dst, nullptr, 0x7), kOk);
            BltFx fx;
            fx.srcColorKeyOverride = ck;
            const Result r = k.fast ? dst->bltFast(0, 0, src, nullptr, k.flags)
                                    : dst->blt(nullptr, src, nullptr, k.flags, k.overrideKey ? &fx : nullptr);
            ASSERT_EQ(r, kOk) << k.what;
            EXPECT_EQ(get(dst, 1, 1), k.keyed ? 0x7u : key) << k.what << " " << bits;
            EXPECT_EQ(get(dst, 3, 2), value(3, 2, bits)) << k.what << " " << bits;
        }
        // A key range skips every pixel inside it; removing the key copies everything.
        const ColorKey range{value(0, 1, bits), value(3, 1, bits)};
        // Both ends belong to the range: 16 to 19 is exactly row 1 of the 16-bit pattern, and row
        // 2 starts at 32.
        ASSERT_EQ(src->setColorKey(kColorKeySrcBlt, &range), kOk);
        ASSERT_EQ(fill(dst, nullptr, 0x7), kOk);
        ASSERT_EQ(dst->blt(nullptr, src, nullptr, kBltKeySrc, nullptr), kOk);
        for (int x = 0; x < 4; ++x) EXPECT_EQ(get(dst, x, 1), 0x7u);
        EXPECT_EQ(get(dst, 0, 2), value(0, 2, bits));
        ASSERT_EQ(src->setColorKey(kColorKeySrcBlt, nullptr), kOk);
        EXPECT_EQ(src->getColorKey(kColorKeySrcBlt, &back), kErrNoColorKey);
        // A keyed copy with no key set is no error. dst was not refilled, so (1, 1) still held 7
        // and must be overwritten now.
        ASSERT_EQ(dst->blt(nullptr, src, nullptr, kBltKeySrc, nullptr), kOk);
        EXPECT_EQ(get(dst, 1, 1), key);
        EXPECT_EQ(dst->blt(nullptr, src, nullptr, kBltKeySrcOverride, nullptr), kErrInvalidParams);
        src->release();
        dst->release();
    }
}

TEST_F(BlitTest, StretchingTakesTheNearestSourcePixel) {
    Surface* src = offscreen(4, 4, 32);
    pattern(src, 4, 4, 32);
    Surface* dst = offscreen(8, 8, 32);
    const Rect twoByTwo{1, 1, 3, 3};
    ASSERT_EQ(dst->blt(nullptr, src, &twoByTwo, kBltWait, nullptr), kOk);  // 2 x 2 -> 8 x 8
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(get(dst, x, y), value(1 + x / 4, 1 + y / 4, 32)) << x << "," << y;

    Surface* small = offscreen(2, 2, 32);
    ASSERT_EQ(small->blt(nullptr, src, nullptr, kBltWait, nullptr), kOk);  // 4 x 4 -> 2 x 2
    // Shrinking samples and does not average: destination column 1 reads source column 1 * 4 / 2 =
    // 2, and columns 1 and 3 are dropped.
    EXPECT_EQ(get(small, 0, 0), value(0, 0, 32));
    EXPECT_EQ(get(small, 1, 0), value(2, 0, 32));
    EXPECT_EQ(get(small, 1, 1), value(2, 2, 32));

    // Clipping a stretched copy keeps the mapping of the whole destination rectangle.
    ASSERT_EQ(fill(dst, nullptr, 0), kOk);
    const Rect offEdge{-4, -4, 4, 4};  // 4 x 4 -> 8 x 8, left and top half outside
    // Pixel (0, 0) lies 4 into the rectangle, so it reads source 4 * 4 / 8 = 2, and (3, 3) reads 7
    // * 4 / 8 = 3. Fitting the source to the visible part alone would give (0, 0). Right and
    // bottom edges are exclusive, so (4, 4) keeps its fill.
    ASSERT_EQ(dst->blt(&offEdge, src, nullptr, kBltWait, nullptr), kOk);
    EXPECT_EQ(get(dst, 0, 0), value(2, 2, 32));
    EXPECT_EQ(get(dst, 3, 3), value(3, 3, 32));
    EXPECT_EQ(get(dst, 4, 4), 0u);
    src->release();
    dst->release();
    small->release();
}

TEST_F(BlitTest, CopiesAreClippedToTheDestinationAndTheClipList) {
    Surface* src = offscreen(4, 4, 16);
    pattern(src, 4, 4, 16);
    Surface* dst = offscreen(6, 6, 16);
    ASSERT_EQ(fill(dst, nullptr, 0xFFFF), kOk);
    ASSERT_EQ(dst->bltFast(-2, 4, src, nullptr, 0), kOk);  // only (2..3, 0..1) of the source lands
    // The source column is the destination column minus -2, so 0 + 2 = 2, and the source row is 4
    // - 4 = 0.
    EXPECT_EQ(get(dst, 0, 4), value(2, 0, 16));
    EXPECT_EQ(get(dst, 1, 5), value(3, 1, 16));
    EXPECT_EQ(get(dst, 2, 4), 0xFFFFu);
    EXPECT_EQ(dst->bltFast(100, 100, src, nullptr, 0), kOk);  // wholly outside: nothing, no failure

    // A source rectangle past the surface's edge is refused, whereas a destination that sticks out
    // is clipped.
    const Rect outsideSource{2, 2, 5, 4};
    EXPECT_EQ(dst->blt(nullptr, src, &outsideSource, 0, nullptr), kErrInvalidRect);
    EXPECT_EQ(dst->bltFast(0, 0, src, &outsideSource, 0), kErrInvalidRect);
    const Rect empty{3, 3, 3, 5};
    EXPECT_EQ(dst->blt(&empty, src, nullptr, 0, nullptr), kErrInvalidRect);
    EXPECT_EQ(dst->blt(nullptr, nullptr, nullptr, 0, nullptr), kErrInvalidParams);

    Clipper* clipper = nullptr;
    ASSERT_EQ(display->createClipper(0, &clipper), kOk);
    int marker = 0;
    ASSERT_EQ(clipper->setHWnd(0, &marker), kOk);
    void* hwnd = nullptr;
    ASSERT_EQ(clipper->getHWnd(&hwnd), kOk);
    EXPECT_EQ(hwnd, &marker);
    const Rect list[] = {{0, 0, 1, 6}, {5, 0, 6, 6}};  // the first and the last column
    ASSERT_EQ(clipper->setClipList(list, 2, 0), kOk);
    ASSERT_EQ(dst->setClipper(clipper), kOk);
    // Fills obey the clip list too: column 2 keeps the 0xFFFF of the first fill.
    ASSERT_EQ(fill(dst, nullptr, 0x1111), kOk);
    EXPECT_EQ(get(dst, 0, 2), 0x1111u);
    EXPECT_EQ(get(dst, 2, 2), 0xFFFFu);
    const Rect all{0, 0, 6, 6};
    // Here 4 x 4 is stretched to 6 x 6 and then clipped, so (5, 5) reads 5 * 4 / 6 = 3 in both
    // directions.
    ASSERT_EQ(dst->blt(&all, src, nullptr, kBltWait, nullptr), kOk);
    EXPECT_EQ(get(dst, 5, 5), value(3, 3, 16));
    EXPECT_EQ(get(dst, 3, 3), 0xFFFFu);
    EXPECT_EQ(dst->bltFast(0, 0, src, nullptr, 0), kErrBltFastCantClip);
    Clipper* attached = nullptr;
    ASSERT_EQ(dst->getClipper(&attached), kOk);
    EXPECT_EQ(attached, clipper);
    // getClipper hands out a counted reference. With it released and the surface detached, the
    // test's own release below is the last and returns 0.
    attached->release();
    ASSERT_EQ(dst->setClipper(nullptr), kOk);
    EXPECT_EQ(dst->getClipper(&attached), kErrNotFound);
    EXPECT_EQ(clipper->release(), 0u);
    src->release();
    dst->release();
}

TEST_F(BlitTest, FillsConversionsAndOverlappingCopies) {
    Surface* s16 = offscreen(4, 4, 16);
    Surface* s32 = offscreen(4, 4, 32);
    const Rect inner{1, 1, 3, 3};
    ASSERT_EQ(fill(s16, nullptr, 0), kOk);
    ASSERT_EQ(fill(s16, &inner, 0x12345678), kOk);  // a 16-bit fill keeps the low 16 bits
    EXPECT_EQ(get(s16, 1, 1), 0x5678u);
    EXPECT_EQ(get(s16, 3, 3), 0u);
    const Rect bigger{-5, -5, 50, 50};
    ASSERT_EQ(fill(s32, &bigger, 0xFF8000), kOk);
    EXPECT_EQ(get(s32, 3, 3), 0xFF8000u);
    EXPECT_EQ(s32->blt(nullptr, nullptr, nullptr, kBltColorFill, nullptr), kErrInvalidParams);

    // 16 -> 32 widens the components; 32 -> 16 -> 32 comes back to the same value.
    put(s16, 0, 0, 0xFFFF);
    // Repeating the top bits below turns 16 into 132 (0x84) and 32 into 130 (0x82); dropping those
    // low bits again gives back 16 and 32.
    put(s16, 1, 0, 0x8410);  // 16, 32, 16
    ASSERT_EQ(s32->bltFast(0, 0, s16, nullptr, 0), kOk);
    EXPECT_EQ(get(s32, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(get(s32, 1, 0), 0x848284u);
    ASSERT_EQ(s16->bltFast(0, 0, s32, nullptr, 0), kOk);
    EXPECT_EQ(get(s16, 1, 0), 0x8410u);

    // Copying a surface onto itself reads the source before writing.
    Surface* row = offscreen(6, 1, 32);
    for (int x = 0; x < 6; ++x) put(row, x, 0, static_cast<uint32_t>(x + 1));
    const Rect from{0, 0, 5, 1};
    // Shifts the row one to the right, giving 1 1 2 3 4 5. A plain left-to-right loop would read
    // pixels it had just written and spread the 1.
    ASSERT_EQ(row->bltFast(1, 0, row, &from, 0), kOk);
    for (int x = 1; x < 6; ++x) EXPECT_EQ(get(row, x, 0), static_cast<uint32_t>(x)) << x;
    s16->release();
    s32->release();
    row->release();
}

TEST_F(BlitTest, DeviceContextDrawsGdiOnBothDepths) {
    for (int bits : {16, 32}) {
        Surface* s = offscreen(80, 30, bits);
        pattern(s, 16, 1, bits);  // a row of distinct values that must survive the context unchanged
        plat::gdi::DeviceContext* dc = nullptr;
        ASSERT_EQ(s->getDC(&dc), kOk);
        plat::gdi::DeviceContext* second = nullptr;
        EXPECT_EQ(s->getDC(&second), kErrDcAlreadyCreated);
        SurfaceDesc d;
        // A lent context holds the surface as a lock does: locks and copies are refused until
        // releaseDC.
        EXPECT_EQ(s->lock(nullptr, &d, 0), kErrSurfaceBusy);
        EXPECT_EQ(s->bltFast(0, 0, s, nullptr, 0), kErrSurfaceBusy);
        EXPECT_EQ(s->releaseDC(second), kErrInvalidParams);

        plat::gdi::LogFont lf;
        lf.height = 20;
        lf.weight = plat::gdi::kFwBold;
        lf.faceName = "Arial";
        plat::gdi::Font* font = plat::gdi::createFont(lf);
        dc->selectObject(font);  // left selected: releasing the context deselects it
        dc->setBkMode(plat::gdi::kTransparent);
        dc->setTextColor(plat::gdi::rgb(255, 255, 255));
        ASSERT_TRUE(dc->textOut(2, 4, "OK", 2));
        plat::gdi::Brush* brush = plat::gdi::createSolidBrush(plat::gdi::rgb(0, 0, 255));
        ASSERT_TRUE(dc->fillRect({70, 20, 80, 30}, brush));
        // Must come before get, which locks the surface, and before the font is deleted, as the
        // font is selected until then.
        ASSERT_EQ(s->releaseDC(dc), kOk);
        EXPECT_EQ(s->releaseDC(dc), kErrNoDc);
        EXPECT_TRUE(plat::gdi::deleteObject(font));
        plat::gdi::deleteObject(brush);

        const uint32_t white = bits == 16 ? 0xFFFFu : 0xFFFFFFu;
        // Counts only fully white pixels in the text area. The low threshold proves that text was
        // drawn without depending on the exact glyph shapes.
        int ink = 0;
        for (int y = 4; y < 24; ++y)
            for (int x = 2; x < 40; ++x) ink += get(s, x, y) == white;
        EXPECT_GT(ink, 20) << bits;
        EXPECT_EQ(get(s, 75, 25), bits == 16 ? 0x001Fu : 0x0000FFu);
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(get(s, x, 0), value(x, 0, bits) & (bits == 32 ? 0xFFFFFF : 0xFFFF));
        s->release();
    }
}

}  // namespace

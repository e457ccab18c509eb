/*
 * Tests the lifetime rules of drawing objects and the pixels that lines, rectangles and polygons
 * leave behind. The shape tests mostly draw on a small Canvas filled with a known background, with
 * a pen and brush selected by UseTools, then read single pixels, count a colour or measure the box
 * of changed pixels. A UseTools must be declared after its Canvas: destructors run in reverse
 * order, and it still needs the device context to put the old tools back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/tests/canvas.h"

namespace {

using namespace gditest;

// The three colours differ from each other and from 0, so a pixel shows whether the outline, the
// fill or nothing touched it.
constexpr Color kBack = rgb(1, 2, 3);
constexpr Color kPen = rgb(200, 0, 0);
constexpr Color kFill = rgb(0, 0, 200);

// Selects a pen and a brush for the scope (null: the null stock objects).
class UseTools {
public:
    // Keeps what selectObject returns, the tools selected before, for the destructor to restore.
    // The width matters only with a real pen.
    UseTools(DeviceContext* dc, int penWidth, bool withPen, bool withBrush) : dc_(dc) {
        pen_ = withPen ? static_cast<Object*>(createPen(kPsSolid, penWidth, kPen))
                       : getStockObject(StockObject::kNullPen);
        brush_ = withBrush ? static_cast<Object*>(createSolidBrush(kFill))
                           : getStockObject(StockObject::kNullBrush);
        oldPen_ = dc_->selectObject(pen_);
        oldBrush_ = dc_->selectObject(brush_);
    }
    ~UseTools() {
        // The old tools go back first, because deleteObject refuses an object that is still
        // selected. For the null stock objects the deletion does nothing.
        dc_->selectObject(oldPen_);
        dc_->selectObject(oldBrush_);
        deleteObject(pen_);
        deleteObject(brush_);
    }
    UseTools(const UseTools&) = delete;
    UseTools& operator=(const UseTools&) = delete;

private:
    DeviceContext* dc_;
    Object* pen_;
    Object* brush_;
    Object* oldPen_;
    Object* oldBrush_;
};

TEST(GdiObjects, SelectionDeletionAndStockObjects) {
    DeviceContext* a = createCompatibleDc(nullptr);
    DeviceContext* b = createCompatibleDc(a);
    Bitmap* bm = createDibSection(4, 4, nullptr);
    ASSERT_NE(bm, nullptr);
    Object* first = a->selectObject(bm);
    EXPECT_EQ(first, getStockObject(StockObject::kDefaultBitmap));
    EXPECT_EQ(b->selectObject(bm), nullptr);  // a bitmap lives in one context at a time
    EXPECT_FALSE(deleteObject(bm));           // still selected: refused, the object stays
    // Putting the first bitmap back releases bm, which is what lets the other context take it on
    // the next line.
    EXPECT_EQ(a->selectObject(first), bm);
    EXPECT_NE(b->selectObject(bm), nullptr);
    EXPECT_TRUE(deleteDc(b));  // deleting the context deselects its objects
    // Succeeds only because deleting b has dropped the selection that b held on bm.
    EXPECT_TRUE(deleteObject(bm));

    Pen* pen = createPen(kPsSolid, 3, kPen);
    EXPECT_EQ(a->selectObject(pen), getStockObject(StockObject::kBlackPen));
    EXPECT_EQ(a->pen(), pen);
    EXPECT_EQ(createPen(42, 1, 0), nullptr);
    EXPECT_EQ(a->selectObject(getStockObject(StockObject::kBlackPen)), pen);
    EXPECT_TRUE(deleteObject(pen));
    EXPECT_TRUE(deleteObject(getStockObject(StockObject::kWhiteBrush)));  // stock: nothing happens
    // The context already holds the white brush from its creation, so the previous object returned
    // is the same pointer. It also shows that the brush survived the deletion above.
    EXPECT_EQ(a->selectObject(getStockObject(StockObject::kWhiteBrush)),
              getStockObject(StockObject::kWhiteBrush));
    EXPECT_FALSE(deleteObject(nullptr));
    EXPECT_EQ(a->selectObject(nullptr), nullptr);

    // A non-null start value proves that the refused calls themselves reset the pointer.
    void* bits = reinterpret_cast<void*>(1);
    // A zero width, a zero height, a negative width, and a width above the limit of 32768.
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-1, 5}, {40000, 2}}) {
        EXPECT_EQ(createDibSection(w, h, &bits), nullptr);
        EXPECT_EQ(bits, nullptr);
    }
    EXPECT_EQ(createBitmapOnMemory(nullptr, 2, 2, 8), nullptr);
    uint32_t mem[12] = {};
    // Four pixels take 16 bytes, so a pitch of 8 would make the rows overlap.
    EXPECT_EQ(createBitmapOnMemory(mem, 4, 3, 8), nullptr);  // pitch below the row width
    // Nothing is drawn into the default 1 x 1 bitmap.
    EXPECT_TRUE(a->rectangle(0, 0, 5, 5));
    EXPECT_EQ(*static_cast<Bitmap*>(getStockObject(StockObject::kDefaultBitmap))->pixels(), 0u);
    EXPECT_TRUE(deleteDc(a));
    EXPECT_FALSE(deleteDc(nullptr));
}

TEST(GdiShapes, DrawingOnCallerMemoryKeepsToThePitch) {
    std::vector<uint32_t> mem(6 * 4, 0xABCDEF);  // 4 x 4 pixels, rows of 6
    // The pitch of 24 bytes is 6 pixels, which leaves two pixels of padding after the 4 visible
    // ones in each row.
    Bitmap* bm = createBitmapOnMemory(mem.data(), 4, 4, 24);
    ASSERT_NE(bm, nullptr);
    DeviceContext* dc = createCompatibleDc(nullptr);
    Object* old = dc->selectObject(bm);
    Brush* brush = createSolidBrush(kFill);
    // The rectangle reaches past the bitmap on all four sides, so this also checks the clipping.
    // Columns 4 and 5 must keep their old value, although they lie inside the rectangle.
    EXPECT_TRUE(dc->fillRect({-10, -10, 10, 10}, brush));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(mem[y * 6 + x], x < 4 ? kFill : 0xABCDEFu) << x << "," << y;
    EXPECT_FALSE(dc->fillRect({0, 0, 1, 1}, nullptr));
    dc->selectObject(old);
    deleteObject(brush);
    deleteObject(bm);
    deleteDc(dc);
}

TEST(GdiShapes, ThinPolylinesLeaveOutTheLastPoint) {
    Canvas c(20, 20, kBack);
    UseTools tools(c.dc, 1, true, true);
    const Point h[] = {{2, 3}, {7, 3}};
    ASSERT_TRUE(c.dc->polyline(h, 2));
    // The line from x = 2 to x = 7 covers 2 to 6, which is 5 pixels.
    for (int x = 2; x < 7; ++x) EXPECT_EQ(c.at(x, 3), kPen) << x;
    EXPECT_EQ(c.at(7, 3), kBack);
    EXPECT_EQ(c.count(kPen), 5);

    const Point path[] = {{10, 10}, {10, 15}, {15, 15}};  // the corner is drawn once, the end not at all
    ASSERT_TRUE(c.dc->polyline(path, 3));
    // The count includes the 5 pixels of the first line. The path adds 5 going down, (10, 10) to
    // (10, 14), and 5 going across, (10, 15) to (14, 15).
    EXPECT_EQ(c.count(kPen), 15);
    EXPECT_EQ(c.at(10, 15), kPen);
    EXPECT_EQ(c.at(15, 15), kBack);

    const Point diagonal[] = {{0, 19}, {4, 15}};
    ASSERT_TRUE(c.dc->polyline(diagonal, 2));
    // The line rises one row per column: (0, 19), (1, 18), (2, 17), (3, 16). Its end (4, 15) is
    // left out.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.at(i, 19 - i), kPen);
    EXPECT_FALSE(c.dc->polyline(diagonal, 1));
    EXPECT_FALSE(c.dc->polyline(nullptr, 2));
    // The first segment spans 2000000000 pixels, too many to visit one by one, and doubling that
    // length no longer fits a 32-bit int.
    const Point far[] = {{-1000000000, 5}, {1000000000, 5}, {2000000000, -2000000000}};
    EXPECT_TRUE(c.dc->polyline(far, 3));  // far-away points neither hang nor overflow
}

TEST(GdiShapes, WidePensAreRoundAndCentred) {
    // Both even and odd widths, since an even width cannot lie symmetrically around a pixel row.
    for (int width : {2, 3, 5}) {
        Canvas c(40, 40, kBack);
        UseTools tools(c.dc, width, true, false);
        const Point h[] = {{10, 20}, {30, 20}};
        ASSERT_TRUE(c.dc->polyline(h, 2));
        int column = 0;  // thickness across the middle of the line
        for (int y = 0; y < 40; ++y) column += c.at(20, y) == kPen;
        EXPECT_EQ(column, width) << width;
        const Box ink = c.inkBox(kBack);
        // Together with the next check this means that row 20, on which the points lie, is within
        // the inked rows.
        EXPECT_LE(ink.top, 20);
        EXPECT_GT(ink.bottom, 20);
        // For width 3 the ink is 23 columns wide: 20 between the end points plus half a pen width
        // beyond each.
        EXPECT_EQ(ink.right - ink.left, 20 + width) << width;  // wide pens cover both end points
    }
}

TEST(GdiShapes, RectanglesFillInsideAndOutlineOnTheEdge) {
    // The expected colours for pen and brush, brush alone and pen alone. Without a pen the fill
    // reaches the edge pixels, and without a brush the inside keeps the background.
    struct Case {
        bool pen, brush;
        Color corner, inside;
    } cases[] = {{true, true, kPen, kFill}, {false, true, kFill, kFill}, {true, false, kPen, kBack}};
    for (const Case& k : cases) {
        Canvas c(20, 20, kBack);
        UseTools tools(c.dc, 1, k.pen, k.brush);
        // Sorted, the corners give left 2, top 5, right 12 and bottom 15, so the last pixel drawn
        // is (11, 14).
        ASSERT_TRUE(c.dc->rectangle(12, 15, 2, 5));  // corners in any order
        EXPECT_EQ(c.at(2, 5), k.corner);
        EXPECT_EQ(c.at(11, 14), k.corner);
        EXPECT_EQ(c.at(3, 6), k.inside);
        EXPECT_EQ(c.at(10, 13), k.inside);
        EXPECT_EQ(c.at(12, 10), kBack);  // right and bottom stay outside
        EXPECT_EQ(c.at(7, 15), kBack);
        EXPECT_EQ(c.at(1, 4), kBack);
        const Box ink = c.inkBox(kBack);
        EXPECT_EQ(ink.left, 2);
        EXPECT_EQ(ink.bottom, 15);
    }
    Canvas c(10, 10, kBack);
    UseTools tools(c.dc, 1, true, true);
    EXPECT_TRUE(c.dc->rectangle(-5, -5, 100, 100));  // clipped to the bitmap
    // The outline lies wholly outside the 10 x 10 bitmap, so all 100 pixels show the fill.
    EXPECT_EQ(c.count(kFill), 100);
}

TEST(GdiShapes, PolygonsFillByTheEvenOddRuleAndCloseTheOutline) {
    Canvas c(40, 40, kBack);
    {
        UseTools tools(c.dc, 1, false, true);
        const Point square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        ASSERT_TRUE(c.dc->polygon(square, 4));
        // With the null pen no outline covers the fill, so the count is the plain 10 x 10 area.
        EXPECT_EQ(c.count(kFill), 100);  // pixels whose centres are inside
    }
    {
        Canvas s(40, 40, kBack);
        UseTools tools(s.dc, 1, false, true);
        // A five-pointed star drawn in one stroke: its centre is covered twice and stays empty.
        const Point star[] = {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};
        ASSERT_TRUE(s.dc->polygon(star, 5));
        // Left of this pixel, its row crosses two edges, near x = 10.6 and x = 14. Two is even, so
        // the pixel counts as outside.
        EXPECT_EQ(s.at(20, 20), kBack);
        // This pixel in the top point and the next one in the left point are enclosed only once,
        // so they are filled.
        EXPECT_EQ(s.at(20, 8), kFill);
        EXPECT_EQ(s.at(8, 15), kFill);
    }
    {
        Canvas t(40, 40, kBack);
        UseTools tools(t.dc, 1, true, false);
        const Point triangle[] = {{5, 5}, {30, 5}, {5, 30}};
        ASSERT_TRUE(t.dc->polygon(triangle, 3));
        EXPECT_EQ(t.at(5, 5), kPen);
        EXPECT_EQ(t.at(5, 30), kPen);  // closed: the last edge reaches the first point
        // Lies on the edge from (5, 30) back to (5, 5), which the point list does not spell out.
        EXPECT_EQ(t.at(5, 20), kPen);
        // Inside the triangle, but the null brush leaves it unfilled.
        EXPECT_EQ(t.at(10, 10), kBack);
        EXPECT_FALSE(t.dc->polygon(triangle, 1));
    }
}

}  // namespace

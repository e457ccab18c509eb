// The area limits, the grid and its cell handles, and collisions between the objects of a cell.
#include <cmath>
#include <limits>
#include <memory>

#include "world_fixture.h"

namespace wldtest {
namespace {

TEST(WorldLimits, EveryPositionIsInsideUntilTheLimitsAreSet) {
    WorldHost host;
    double p[3] = {-5.0e6, 7.0e6, -100.0};
    double out[3];
    EXPECT_EQ(host.wld->wldIsInsideArea(p), 1);
    EXPECT_EQ(host.wld->wldIsInsideVolume(p), 1);
    EXPECT_EQ(host.wld->wldClampToArea(p), 1);
    EXPECT_EQ(host.wld->wldClampToVolume(p), 1);
    EXPECT_EQ(p[0], -5.0e6);
    EXPECT_EQ(p[2], -100.0);
    EXPECT_EQ(host.wld->wldGetWorldCenter(out), nullptr);
}

TEST(WorldLimits, AreaAndVolumeTestsAndClamps) {
    WorldHost host({}, 100000.0f, 100000.0f);
    // The surface rises with y; the tile value (upper bound of the ground) lies 30 m above it.
    host.terrain.height = [](double, double y) { return static_cast<float>(y / 1000.0); };
    host.terrain.tileMargin = 30.0f;
    host.wld->wldSetWorldLimits(10000.0f, 20000.0f, 50.0f);
    struct Case {
        double in[3];
        int inside, insideVolume;
        double area[3];  // after wldClampToArea
        int areaUnchanged;
        double volume[3];  // after wldClampToVolume
        int volumeUnchanged;
    };
    const Case cases[] = {
        // x = 9999 lies outside a margin of 10000; the clamp moves it to 10000.
        {{9999, 50000, 500}, 0, 0, {10000, 50000, 500}, 0, {10000, 50000, 500}, 0},
        {{10000, 10000, 500}, 1, 1, {10000, 10000, 500}, 1, {10000, 10000, 500}, 1},
        {{90000, 90000.5, 500}, 0, 0, {90000, 90000, 500}, 0, {90000, 90000, 500}, 0},
        // Above the ceiling: clamped down to it.
        {{50000, 50000, 20000.5}, 1, 0, {50000, 50000, 20000.5}, 1, {50000, 50000, 20000}, 0},
        // Surface 50, tile value 80, minimum height 50: z 120 lies under the tile bound but
        // above the surface bound, so it is inside.
        {{50000, 50000, 120}, 1, 1, {50000, 50000, 120}, 1, {50000, 50000, 120}, 1},
        // Below the surface + minimum height: lifted to 100.
        {{50000, 50000, 60}, 1, 0, {50000, 50000, 60}, 1, {50000, 50000, 100}, 0},
        // Exactly at the surface + minimum height counts as inside.
        {{50000, 50000, 100}, 1, 1, {50000, 50000, 100}, 1, {50000, 50000, 100}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in[0] << " " << c.in[1] << " " << c.in[2]);
        EXPECT_EQ(host.wld->wldIsInsideArea(c.in), c.inside);
        EXPECT_EQ(host.wld->wldIsInsideVolume(c.in), c.insideVolume);
        double a[3] = {c.in[0], c.in[1], c.in[2]};
        EXPECT_EQ(host.wld->wldClampToArea(a), c.areaUnchanged);
        for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(a[k], c.area[k]);
        double v[3] = {c.in[0], c.in[1], c.in[2]};
        EXPECT_EQ(host.wld->wldClampToVolume(v), c.volumeUnchanged);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(v[k], c.volume[k], 1e-3);
    }
    double center[3];
    ASSERT_EQ(host.wld->wldGetWorldCenter(center), center);
    EXPECT_DOUBLE_EQ(center[0], 50000.0);
    EXPECT_DOUBLE_EQ(center[1], 50000.0);
    EXPECT_DOUBLE_EQ(center[2], 10000.0);
}

// A border wider than half the terrain leaves no room along that axis: the axis keeps the terrain's
// whole extent (said in the log), and positions on the terrain stay where they are; the other axis
// keeps its border.
TEST(WorldLimits, ABorderThatLeavesNoRoomKeepsTheTerrainsExtent) {
    WorldHost host({}, 9600.0f, 32000.0f);
    host.wld->wldSetWorldLimits(8000.0f, 20000.0f, 2.0f);
    EXPECT_TRUE(
        host.core.log.contains("World limits: a border of 8000 m leaves no room on the terrain's width of "
                               "9600 m; objects are kept on the terrain instead"));
    EXPECT_FALSE(
        host.core.log.contains("World limits: a border of 8000 m leaves no room on the terrain's length "
                               "of 32000 m; objects are kept on the terrain instead"));
    struct Case {
        double in[2];
        int inside;
        double clamped[2];
    };
    const Case cases[] = {
        {{2400, 16000}, 1, {2400, 16000}}, {{7200, 16000}, 1, {7200, 16000}}, {{0, 8000}, 1, {0, 8000}},
        {{-5, 16000}, 0, {0, 16000}},      {{9700, 16000}, 0, {9600, 16000}}, {{4800, 7000}, 0, {4800, 8000}},
        {{4800, 24500}, 0, {4800, 24000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in[0] << " " << c.in[1]);
        double p[3] = {c.in[0], c.in[1], 500.0};
        EXPECT_EQ(host.wld->wldIsInsideArea(p), c.inside);
        EXPECT_EQ(host.wld->wldClampToArea(p), c.inside);
        EXPECT_DOUBLE_EQ(p[0], c.clamped[0]);
        EXPECT_DOUBLE_EQ(p[1], c.clamped[1]);
    }
}

// The handle an object gets at the terrain's far corner: the grid's last cell, or -1 without a grid.
TEST(WorldGrid, SizesTheCellHandleCannotAddressAreRefused) {
    struct Case {
        int32_t across, down;
        int32_t lastCell;  // -1: no grid
        const char* logged;
    };
    const Case cases[] = {
        {64, 64, 4095, nullptr},
        {1, 1, 0, nullptr},
        {255, 257, 65534, nullptr},  // 65,535 cells: the largest grid
        {256, 256, -1, "World grid of 256 x 256 cells refused!"},
        {32768, 1, -1, "World grid of 32768 x 1 cells refused!"},
        {-2, -3, -1, "World grid of -2 x -3 cells refused!"},
        {0, 5, -1, "Block memory of size 0 not allocated..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.across << " x " << c.down);
        WorldHost host;
        host.wld->wldCreateGrid(c.across, c.down, 4);
        Ball b(0x05000000, 6399.9, 6399.9, 0.0, 1.0f);
        host.place(b);
        EXPECT_EQ(b.cell, c.lastCell);
        if (c.logged != nullptr) {
            EXPECT_TRUE(host.core.log.contains(c.logged));
        }
    }
}

TEST(WorldGrid, CellHandlesFollowTheObject) {
    WorldHost host;  // 6400 m square, 64 x 64 cells of 100 m
    host.wld->wldCreateGrid(64, 64, 4);
    Ball b(0x05000000, 150, 250, 0, 1.0f);
    struct Step {
        double x, y;
        int32_t handle;
    };
    const Step steps[] = {
        {150, 250, 1 + 2 * 64},  // column 1, row 2, slot 0
        {190, 290, 129},         // inside its cell: kept
        {250, 250, 130},         // one cell east: +1
        {250, 350, 194},         // one cell north: + cells across
        {-200, 350, -1},         // outside the grid: in no cell
        {-50, 350, 192},         // truncated toward zero: column 0
        {6450, 350, -1},
        {std::numeric_limits<double>::quiet_NaN(), 0, -1},
        {std::numeric_limits<double>::infinity(), 0, -1},
    };
    for (const Step& s : steps) {
        host.move(b, s.x, s.y);
        EXPECT_EQ(b.cell, s.handle) << s.x << " " << s.y;
    }
}

TEST(WorldGrid, FreedSlotsAreTakenFirstAndTheSlotStaysWithinFifteenBits) {
    WorldHost host;
    host.wld->wldCreateGrid(64, 64, 3);
    const int32_t cellIndex = 5 + 7 * 64;
    const double at[3] = {550, 750, 0};
    // 32,768 slots can be named; the next object stays out of the grid.
    constexpr int32_t kNamed = 32768;
    auto objects = std::make_unique<GameObject[]>(kNamed + 2);
    std::vector<int32_t> handles(kNamed + 2, -1);
    for (int32_t i = 0; i < kNamed + 1; ++i) host.wld->wldUpdateObjectCell(&objects[i], at, &handles[i]);
    EXPECT_EQ(handles[0], cellIndex);
    EXPECT_EQ(handles[kNamed - 1], cellIndex | (0x7FFF << 16));
    EXPECT_EQ(handles[kNamed], -1);
    // A freed slot is taken again; the removal of a stale handle changes nothing.
    host.wld->wldRemoveObjectFromCell(&objects[1], &handles[1]);
    EXPECT_EQ(handles[1], -1);
    int32_t stale = cellIndex | (1 << 16);
    host.wld->wldRemoveObjectFromCell(&objects[2], &stale);
    EXPECT_EQ(stale, -1);
    host.wld->wldUpdateObjectCell(&objects[kNamed + 1], at, &handles[kNamed + 1]);
    EXPECT_EQ(handles[kNamed + 1], cellIndex | (1 << 16));
    for (int32_t i = 0; i < kNamed + 2; ++i) host.wld->wldRemoveObjectFromCell(&objects[i], &handles[i]);
}

TEST(WorldGrid, TerrainWithoutExtentGivesNoCells) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float sizes[][2] = {{0.0f, 6400.0f}, {6400.0f, 0.0f}, {0.0f, 0.0f}, {nan, 6400.0f}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        WorldHost host({}, size[0], size[1]);
        host.wld->wldCreateGrid(64, 64, 4);
        Ball b(0x05000000, 0.0, 0.0, 0.0, 1.0f);
        for (double x : {0.0, 10.0, -10.0, 1.0e9}) {
            host.move(b, x, x);
            EXPECT_EQ(b.cell, -1) << x;
        }
        HitEvent e = WorldHost::blast(0, 0, 0, 50.0f);
        e.effectId = 2;
        host.wld->wldAddHitEvent(&e);
        host.wld->wldUpdate(0.1f);
        EXPECT_TRUE(host.pts.starts.empty());
        EXPECT_EQ(host.msn.countOf("msnFindTargetAt"), 0);
    }
}

TEST(WorldCollisions, SpheresThatTouchExactlyCollide) {
    struct Case {
        const char* what;
        double ax;          // the first ball (radius 1) stands at (ax, 1020, 100)
        double bx, by, bz;  // the second ball
        float radius;
        int aCollides, bCollides, bAccepts, bActive;
        bool collide;
    };
    const Case cases[] = {
        {"distance = sum of radii along x", 1020, 1023, 1020, 100, 2.0f, 1, 1, 1, 1, true},
        {"just apart", 1020, 1023.001, 1020, 100, 2.0f, 1, 1, 1, 1, false},
        {"3-4 diagonal at 5", 1020, 1023, 1024, 100, 4.0f, 1, 1, 1, 1, true},
        {"3-4-12 at 13", 1020, 1023, 1024, 112, 12.0f, 1, 1, 1, 1, true},
        {"only one of the two collides", 1020, 1021, 1020, 100, 1.0f, 0, 1, 1, 1, true},
        {"neither collides", 1020, 1021, 1020, 100, 1.0f, 0, 0, 1, 1, false},
        {"the other refuses", 1020, 1021, 1020, 100, 1.0f, 1, 1, 0, 1, false},
        {"the other is inactive", 1020, 1021, 1020, 100, 1.0f, 1, 1, 1, 0, false},
        {"touching across a cell border", 1000.5, 999.5, 1020, 100, 1.0f, 1, 1, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorldHost host;
        host.wld->wldCreateGrid(64, 64, 4);
        Ball a(0x05000001, c.ax, 1020, 100, 1.0f);
        Ball b(0x05000002, c.bx, c.by, c.bz, c.radius);
        a.collides = c.aCollides;
        b.collides = c.bCollides;
        b.accepts = c.bAccepts;
        b.setActive(c.bActive);
        host.place(a);
        host.place(b);
        host.wld->wldUpdate(0.1f);
        if (c.collide) {
            EXPECT_EQ(a.collisions, std::vector<ObjectHandle>{0x05000002});
            EXPECT_EQ(b.collisions, std::vector<ObjectHandle>{0x05000001});
        } else {
            EXPECT_TRUE(a.collisions.empty());
            EXPECT_TRUE(b.collisions.empty());
        }
    }
}

}  // namespace
}  // namespace wldtest

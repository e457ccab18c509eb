// Vertices' outcodes and projections worked four at a time against one at a time. (A file of its
// own: the set-up's projected vertex shares its name with the test fixture's screen vertex.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "platform/d3d9/raster/raster_internal.h"
#include "platform/d3d9/raster/triangle_setup.h"

namespace {

using namespace plat::d3d9;

// Outcodes and projections worked four at a time are those of outcode and projectVertex: positions
// inside, outside, behind the eye, at the guard band and not finite.
TEST(VertexProcessing, FourProjectionsAreOneAtATime) {
    Viewport screen;
    screen.width = 640, screen.height = 480;
    Viewport corner = screen;
    corner.x = 100, corner.y = 50, corner.width = 200, corner.height = 100, corner.minZ = 0.25f;
    const ScreenMap maps[] = {makeScreenMap(screen, false), makeScreenMap(corner, false),
                              makeScreenMap(screen, true)};
    std::mt19937 rng(1217);
    std::uniform_real_distribution<float> any(-3.0f, 3.0f);
    const float hostile[] = {std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             0.0f,
                             -0.0f,
                             1e-31f,
                             1e30f,
                             8000.0f};
    for (size_t m = 0; m < std::size(maps); ++m) {
        const size_t count = 400;
        std::vector<ClipVertex> four(count), one(count);
        for (size_t i = 0; i < count; ++i) {
            ClipVertex& v = four[i];
            for (float& p : v.pos) p = any(rng);
            v.pos[3] = std::fabs(v.pos[3]) * (i % 7 == 0 ? 1e-3f : 1.0f);
            if (i % 3 == 0) v.pos[rng() % 4] = hostile[rng() % std::size(hostile)];
            one[i] = v;
        }
        std::vector<ScreenVertex> screenFour(count), screenOne(count);
        std::vector<uint8_t> usableFour(count), usableOne(count);
        for (size_t i = 0; i < count; i += 4) projectFour(maps[m], &four[i], &screenFour[i], &usableFour[i]);
        for (size_t i = 0; i < count; ++i) {
            one[i].code = outcode(maps[m], one[i]);
            screenOne[i] = ScreenVertex{};
            usableOne[i] = projectVertex(maps[m], one[i], &screenOne[i]) ? 1 : 0;
        }
        for (size_t i = 0; i < count; ++i) {
            EXPECT_EQ(four[i].code, one[i].code) << "map " << m << ", vertex " << i;
            EXPECT_EQ(usableFour[i], usableOne[i]) << "map " << m << ", vertex " << i;
            const float a[4] = {screenFour[i].x, screenFour[i].y, screenFour[i].z, screenFour[i].q};
            const float b[4] = {screenOne[i].x, screenOne[i].y, screenOne[i].z, screenOne[i].q};
            for (int k = 0; k < 4; ++k)
                EXPECT_TRUE(std::memcmp(&a[k], &b[k], 4) == 0 || (std::isnan(a[k]) && std::isnan(b[k])))
                    << "map " << m << ", vertex " << i << ", value " << k << ": " << a[k] << " against "
                    << b[k];
        }
    }
}

}  // namespace

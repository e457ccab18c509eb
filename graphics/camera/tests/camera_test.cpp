// Cameras: derived values, octants, projection and its inverse, screen tests and clamping, sphere and
// box tests, refused parameters; and the device drawing a point where cameraProject puts it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "graphics/camera/frustum_camera.h"
#include "graphics/camera/ortho_camera.h"
#include "graphics/rasterizer/gfx_module_state.h"
#include "graphics/rasterizer/tests/raster_fixture.h"
#include "testing/module_doubles.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Used as a screen coordinate, to check that infinity is off the screen whatever the margin.
constexpr float kInf = std::numeric_limits<float>::infinity();

// A camera over a viewport of width x height pixels with the given field, aspect width / height,
// near 1 and far 1000, looking along world +y.
template <typename Camera>
std::unique_ptr<Camera> makeCamera(int width, int height, float fov, float near = 1.0f, float far = 1000.0f) {
    // The constructor reads the device size for the triple-wide flag, so a test that needs that
    // flag must set deviceSettings before calling this.
    auto camera = std::make_unique<Camera>();
    CameraParams* p = nullptr;
    camera->cameraGetParams(&p);
    p->viewportLeft = 0;
    p->viewportTop = 0;
    // Right and bottom name the last pixel, so a width of 1024 gives a span of 1023 and a centre
    // of 511.5, the numbers the tests below expect.
    p->viewportRight = width - 1;
    p->viewportBottom = height - 1;
    p->fieldOfView = fov;
    // Aspect comes from the full pixel counts, not from right - left, so the aspect factor ends up
    // close to 1 but not equal to it.
    p->aspect = static_cast<float>(width) / static_cast<float>(height);
    p->nearDistance = near;
    p->farDistance = far;
    p->minPixelSize = 2.0f;
    camera->cameraUpdateProjection();
    return camera;
}

// Gives the camera's own parameters, not a copy: what a test writes through the pointer is what
// the next cameraUpdateProjection reads.
CameraParams* paramsOf(CameraObject& camera) {
    CameraParams* p = nullptr;
    camera.cameraGetParams(&p);
    return p;
}

class Cameras : public ::testing::Test {
protected:
    void SetUp() override {
        // The module state is global, so it is reset before and after each test; otherwise a
        // device size set by one test would reach the next.
        gfxModuleState() = GfxModuleState();
        gfxModuleState().deviceSettings.width = 1024;
        gfxModuleState().deviceSettings.height = 768;
    }
    void TearDown() override {
        gfxModuleState() = GfxModuleState();
        // Runs after the test body has returned and its unique_ptr cameras are gone, so a block
        // still live here is a leak.
        EXPECT_EQ(mem.liveBlocks(), 0u);  // cameras live in the module's memory
    }
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
};

// A field of 90 degrees makes the half-field tangent 1, so most expected values can be worked out
// by hand from the spans 1023 and 767.
TEST_F(Cameras, DerivedValues) {
    auto p = makeCamera<PerspectiveCamera>(1024, 768, 90.0f);
    EXPECT_FLOAT_EQ(p->tangentX(), 1.0f);
    EXPECT_NEAR(p->tangentY(), 0.75f, 1e-6);
    EXPECT_FLOAT_EQ(p->screenXScale(), 511.5f);
    // 767 / 2 = 383.5 over the tangent 0.75, negative because screen y runs downward.
    EXPECT_FLOAT_EQ(p->screenYScale(), -383.5f / 0.75f);
    // A zoom of 0.5 at 90 degrees means a reference field of 45 degrees in the default state; the
    // next check expects a reference width of 640 in the same way.
    EXPECT_FLOAT_EQ(p->cameraGetZoom(), 0.5f);
    EXPECT_FLOAT_EQ(p->sizeScale(), 0.5f / 640.0f * 1023.0f);
    // 767 / 1023 * 4 / 3 is about 0.9997.
    EXPECT_FLOAT_EQ(p->cameraGetAspectFactor(), 767.0f / 1023.0f * (1024.0f / 768.0f));
    EXPECT_FLOAT_EQ(paramsOf(*p)->xProjection, 1.0f);
    EXPECT_NEAR(paramsOf(*p)->yProjection, 1.0f / 0.75f, 1e-5);
    EXPECT_FLOAT_EQ(paramsOf(*p)->sizeCullFactor, 511.5f / 2.0f);
    // 255.75 times radius 2: at that depth the radius covers exactly the minimum of 2 pixels.
    EXPECT_FLOAT_EQ(p->cameraGetMaxVisibleDistance(2.0f), 511.5f);
    float w = 0, h = 0;
    p->cameraScaleSize(2.0f, &w, &h);
    EXPECT_FLOAT_EQ(w, 2.0f * p->sizeScale());
    EXPECT_FLOAT_EQ(h, w * p->cameraGetAspectFactor());
    EXPECT_FLOAT_EQ(p->cameraScaleByZoom(3.0f), 1.5f);

    // The orthographic camera maps the far cross-section of the same frustum onto the viewport.
    auto o = makeCamera<OrthoCamera>(1024, 768, 90.0f, 100.0f, 100000.0f);
    // The tangent is 1, so 100000 units to each side share 1023 pixels.
    EXPECT_FLOAT_EQ(o->screenXScale(), 1023.0f / 200000.0f);
    EXPECT_FLOAT_EQ(o->frustum()[1], 100000.0f);
    EXPECT_FLOAT_EQ(paramsOf(*o)->xProjection, 1.0f / 100000.0f);
    EXPECT_FLOAT_EQ(paramsOf(*o)->sizeCullFactor, 0.5f);
}

// Perspective cameras learn of three screens from the device size and orthographic ones from the
// viewport size, so each case sets both to the same numbers.
TEST_F(Cameras, TripleWideScreensAndOctants) {
    struct Case {
        const char* what;
        int width, height;
        float fov;
        bool ortho;
        float expectedTh;  // 0: tan(fov / 2)
        int flagsSet;
    };
    // 0.3926991 is 22.5 degrees in radians, half the field of 45; dividing by the aspect gives the
    // upward tangent, and four times that is the one across.
    const Case cases[] = {
        {"perspective, 45 degrees", 1024, 768, 45.0f, false, 0.0f, 3},
        {"perspective, 90 degrees", 1024, 768, 90.0f, false, 0.0f, 5},
        {"perspective, three screens", 3840, 1024, 45.0f, false, 4.0f * std::tan(0.3926991f) / 3.75f, 7},
        {"orthographic", 1024, 768, 45.0f, true, 0.0f, 5},
        {"orthographic, three screens", 2400, 600, 45.0f, true, 4.0f * std::tan(0.3926991f) / 4.0f, 5},
    };
    for (const Case& c : cases) {
        // Must come before the camera is made, because the perspective kind takes its flag in the
        // constructor.
        gfxModuleState().deviceSettings.width = c.width;
        gfxModuleState().deviceSettings.height = c.height;
        std::unique_ptr<CameraBase> camera;
        if (c.ortho)
            camera = makeCamera<OrthoCamera>(c.width, c.height, c.fov);
        else
            camera = makeCamera<PerspectiveCamera>(c.width, c.height, c.fov);
        const float th = c.expectedTh != 0.0f ? c.expectedTh : std::tan(c.fov * 3.14159265f / 360.0f);
        EXPECT_NEAR(camera->tangentX(), th, 1e-5) << c.what;
        int set = 0;
        // The flags are 0 or 1, so their sum is the number of octants set: 2 * spread + 1.
        for (int i = 0; i < 8; ++i) set += camera->cameraGetOctantFlags()[i];
        EXPECT_EQ(set, c.flagsSet) << c.what;
        EXPECT_EQ(camera->cameraGetOctantFlags()[0], 1) << c.what;  // looking along +y
    }

    gfxModuleState().deviceSettings.width = 1024;
    gfxModuleState().deviceSettings.height = 768;
    // The classification depends only on its arguments. The camera is made with 45 degrees for the
    // octant check further down, where the spread is 1.
    auto camera = makeCamera<PerspectiveCamera>(1024, 768, 45.0f);
    const struct {
        double x, y;
        int octant;
    } directions[] = {{1, 2, 0},   {2, 1, 1},  {2, -1, 2}, {1, -2, 3}, {-1, -2, 4},
                      {-2, -1, 5}, {-2, 1, 6}, {-1, 2, 7}, {0, 1, 0},  {0, -1, 3}};
    for (const auto& d : directions)
        EXPECT_EQ(camera->cameraClassifyDirection(d.x, d.y), d.octant) << d.x << "," << d.y;
    // Looking along -x (octant 6 boundary: -x > y) wraps the flags from 7 to 0.
    const float west[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    camera->cameraSetOrientation(west);
    // The octant follows the orientation only after an update; without this call it would still be
    // 0.
    camera->cameraUpdateProjection();
    EXPECT_EQ(camera->cameraGetViewOctant(), 6);
    const int32_t* flags = camera->cameraGetOctantFlags();
    // The string holds flags 0, 1, 5, 6 and 7 in that order, so it expects octant 6 with one
    // neighbour on each side and 0 and 1 clear.
    EXPECT_EQ(std::string({char('0' + flags[0]), char('0' + flags[1]), char('0' + flags[5]),
                           char('0' + flags[6]), char('0' + flags[7])}),
              "00111");
}

TEST_F(Cameras, ProjectionAndItsInverse) {
    auto p = makeCamera<PerspectiveCamera>(1024, 768, 90.0f);
    float out[3];
    const float ahead[3] = {0, 10, 0};
    p->cameraProject(out, ahead);
    // A point straight ahead has r = 0 and u = 0, which leaves just the viewport centre.
    EXPECT_FLOAT_EQ(out[0], 511.5f);
    EXPECT_FLOAT_EQ(out[1], 10.0f / 1000.0f);
    EXPECT_FLOAT_EQ(out[2], 383.5f);
    // Behind the camera there is no division by the distance.
    const float behind[3] = {2, -5, 1};
    p->cameraProject(out, behind);
    // The factor is 1 for a depth of -5, so r = 2 moves the point by two whole screen scales.
    EXPECT_FLOAT_EQ(out[0], 2 * 511.5f + 511.5f);
    EXPECT_FLOAT_EQ(out[1], -0.005f);
    EXPECT_FLOAT_EQ(out[2], 1 * p->screenYScale() + 383.5f);

    // A turned camera away from the origin: world points go through the position and orientation.
    const double position[3] = {1000.0, -2000.0, 50.0};
    const float east[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};  // forward +x, right -y
    // The orthographic camera is released from its unique_ptr and must be deleted by hand at the
    // end of the loop body, or the leak check in TearDown fails.
    for (CameraBase* camera :
         {static_cast<CameraBase*>(p.get()),
          static_cast<CameraBase*>(makeCamera<OrthoCamera>(1024, 768, 60.0f).release())}) {
        camera->cameraSetPosition(position);
        camera->cameraSetOrientation(east);
        // Relative to the position this is (20, -3, 2), which the turned camera sees as 20 ahead,
        // 3 to the right and 2 up.
        const double world[3] = {1020.0, -2003.0, 52.0};
        float relative[3];
        camera->cameraToRelative(relative, world);
        EXPECT_FLOAT_EQ(relative[0], 20.0f);
        camera->cameraProjectWorld(out, world);
        EXPECT_GT(out[0], 511.5f);  // 3 to the right
        EXPECT_LT(out[2], 383.5f);  // 2 up
        float back[3];
        // The depth has to be the point's own forward distance, 20. For the perspective camera a
        // wrong depth would also scale the sideways and upward parts.
        camera->cameraUnproject(back, out, 20.0f);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], relative[i], 1e-3) << i;
        // The perspective camera still belongs to p, so deleting it here would free it twice.
        if (camera != p.get()) delete camera;
    }
}

// The table covers both ends of the depth range, the truncation at the edges (-0.9 counts as
// column 0, -1.0 does not), a margin that admits 1030 because the limit becomes 1033, and values
// that are not finite or do not fit a 32-bit integer.
TEST_F(Cameras, OnScreenTestsAndClamping) {
    auto p = makeCamera<PerspectiveCamera>(1024, 768, 90.0f);
    const struct {
        float x, depth, y;
        int margin, onScreen;
    } points[] = {
        {500, 1.0f, 300, 0, 1}, {500, -0.001f, 300, 0, 0}, {500, 1.001f, 300, 0, 0},
        {-0.9f, 0.5f, 0, 0, 1}, {-1.0f, 0.5f, 0, 0, 0},    {1023.9f, 0.5f, 767.9f, 0, 1},
        {1024, 0.5f, 10, 0, 0}, {1030, 0.5f, 10, 10, 1},   {kNaN, 0.5f, 10, 0, 0},
        {500, kNaN, 10, 0, 0},  {kInf, 0.5f, 10, 100, 0},  {-3e9f, 0.5f, 10, 100, 0},
    };
    for (const auto& pt : points) {
        const float s[3] = {pt.x, pt.depth, pt.y};
        EXPECT_EQ(p->cameraIsOnScreenMargin(s, pt.margin), pt.onScreen)
            << pt.x << " " << pt.depth << " " << pt.y;
    }
    float s[3] = {2000.0f, 0.5f, 383.5f + 100.0f};
    EXPECT_EQ(p->cameraClampToScreen(s), 1);
    EXPECT_FLOAT_EQ(s[0], 1023.0f);
    // 511.5 / 1488.5 of the way out from the centre, so the offset of 100 shrinks to about 34.4.
    EXPECT_FLOAT_EQ(s[2], 383.5f + 100.0f * (1023.0f - 511.5f) / (2000.0f - 511.5f));
    // Outside on both axes, so both steps of the clamp run. The first leaves y at about -66.4,
    // still above row 20, and the second ends near (114.4, 20).
    float corner[3] = {-1000.0f, 0.5f, -1000.0f};
    EXPECT_EQ(p->cameraClampToScreenMargin(corner, 20), 1);
    // First onto the left border column (x 20), then along the same line onto the top row (y 20).
    const float yAtLeft = (20.0f - 511.5f) / (-1000.0f - 511.5f) * (-1000.0f - 383.5f) + 383.5f;
    EXPECT_FLOAT_EQ(corner[0], (20.0f - 383.5f) / (yAtLeft - 383.5f) * (20.0f - 511.5f) + 511.5f);
    EXPECT_FLOAT_EQ(corner[2], 20.0f);
    float inside[3] = {10.0f, 0.5f, 10.0f};
    // A result of 0 tells the caller that the point was not moved.
    EXPECT_EQ(p->cameraClampToScreen(inside), 0);
}

// At depth 50 the right plane lies at x 50 and the top plane at z 37.5. Where the two expected
// values differ, the sphere is inside the depth range but outside a side plane, which the depth
// test does not look at.
TEST_F(Cameras, SphereAndBoxTests) {
    auto p = makeCamera<PerspectiveCamera>(1024, 768, 90.0f);
    const float origin[3] = {0, 0, 0};
    struct Sphere {
        const char* what;
        float x, d, z, r;
        int visible, inDepth;
    };
    const Sphere spheres[] = {
        {"0.5 beyond far", 0, 1000.5f, 0, 1, 1, 1},
        {"1.5 beyond far", 0, 1001.5f, 0, 1, 0, 0},
        {"ahead", 0, 50, 0, 1, 1, 1},
        {"behind near", 0, -0.5f, 0, 1, 0, 0},
        {"touching near", 0, -0.5f, 0, 1.6f, 1, 1},
        {"beyond the right plane", 60, 50, 0, 5, 0, 1},
        {"across the right plane", 53, 50, 0, 5, 1, 1},
        {"above the top plane", 0, 50, 45, 5, 0, 1},
        {"across the top plane", 0, 50, 40, 5, 1, 1},
    };
    for (const Sphere& s : spheres) {
        const float sphere[4] = {s.x, s.d, s.z, s.r};
        EXPECT_EQ(p->cameraSphereVisibleAt(sphere, origin), s.visible) << s.what;
        EXPECT_EQ(p->cameraSphereInDepthAt(sphere, origin), s.inDepth) << s.what;
    }
    // The rotated variant turns the centre: (60, 0, 0) rotated onto the forward axis is in view.
    const float turn[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    // The first row of turn is (0, 1, 0), so the centre (60, 0, 0) becomes (0, 60, 0). Unturned it
    // has depth 0 and lies far outside the right plane.
    const float side[4] = {60, 0, 0, 5};
    const float ahead[3] = {0, 0, 0};
    EXPECT_EQ(p->cameraSphereVisibleAt(side, ahead), 0);
    EXPECT_EQ(p->cameraSphereVisible(side, ahead, turn), 1);

    // Far 100 and tangent 1 put the side bounds at -100 and 100 at every depth.
    auto o = makeCamera<OrthoCamera>(1024, 768, 90.0f, 1.0f, 100.0f);
    const float unit[6] = {-1, -1, -1, 1, 1, 1};
    // Centred on 110 the unit box begins at 109, past the bound; centred on 100 it runs from 99 to
    // 101 and crosses it.
    const float inView[3] = {10, 50, 5}, beyondRight[3] = {110, 50, 0}, straddling[3] = {100, 50, 0};
    EXPECT_EQ(o->cameraBoxVisibleAt(unit, inView), 1);
    EXPECT_EQ(o->cameraBoxVisibleAt(unit, beyondRight), 0);
    EXPECT_EQ(o->cameraBoxVisibleAt(unit, straddling), 1);
    const float ball[4] = {0, 0, 0, 2};
    EXPECT_EQ(o->cameraSphereVisibleAt(ball, beyondRight), 0);
    EXPECT_EQ(o->cameraSphereVisibleAt(ball, inView), 1);
    // Perspective boxes: behind the camera, and one whose corners lie on both sides of the view.
    const float behind[3] = {0, -10, 0}, wide[6] = {-500, 10, -1, 500, 12, 1};
    EXPECT_EQ(p->cameraBoxVisibleAt(unit, behind), 0);
    // No corner of the wide box is in view: x is -500 or 500 while the bound is at most 12. It
    // counts as visible because no single plane has all eight corners outside.
    EXPECT_EQ(p->cameraBoxVisibleAt(wide, origin), 1);
    // Turned or not, this box spans x 109 to 111 at depths 49 to 51, so all corners are past the
    // right plane.
    EXPECT_EQ(p->cameraBoxVisible(unit, beyondRight, turn), 0);
}

// Each case spoils one condition of updateShared and leaves the others as they were, so a refusal
// can come only from that condition.
TEST_F(Cameras, UnusableParametersAreRefusedAndTheLastValuesKept) {
    auto p = makeCamera<PerspectiveCamera>(1024, 768, 90.0f);
    CameraParams* params = paramsOf(*p);
    const CameraParams good = *params;
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*spoil)(CameraParams&);
    };
    const Case cases[] = {
        {"empty viewport", [](CameraParams& c) { c.viewportRight = c.viewportLeft; }},
        {"field of view 0", [](CameraParams& c) { c.fieldOfView = 0.0f; }},
        {"field of view 180", [](CameraParams& c) { c.fieldOfView = 180.0f; }},
        {"far at near", [](CameraParams& c) { c.farDistance = c.nearDistance; }},
        {"near not a number", [](CameraParams& c) { c.nearDistance = kNaN; }},
        {"no aspect", [](CameraParams& c) { c.aspect = 0.0f; }},
    };
    for (const Case& c : cases) {
        *params = good;
        // A successful update clears the refusal flag, so each case starts able to log again.
        // Without it only the first case would write a line.
        p->cameraUpdateProjection();
        c.spoil(*params);
        // Cleared after the good update and before the two refused ones, so the count covers only
        // those two.
        log.lines.clear();
        p->cameraUpdateProjection();
        p->cameraUpdateProjection();
        EXPECT_EQ(log.lines.size(), 1u) << c.what;  // logged once while it stays unusable
        // These are the values of the good parameters, so the refused updates left the derived
        // state alone.
        EXPECT_FLOAT_EQ(p->screenXScale(), 511.5f) << c.what;
        EXPECT_FLOAT_EQ(p->cameraGetZoom(), 0.5f) << c.what;
    }
    *params = good;
    p->cameraUpdateProjection();
    const double position[3] = {1, 2, 3}, bad[3] = {1, std::nan(""), 3};
    p->cameraSetPosition(position);
    // Only y differs from the stored position, so the check on now[1] is the one that shows
    // whether the whole vector was refused.
    p->cameraSetPosition(bad);
    double now[3];
    p->cameraGetPosition(now);
    EXPECT_EQ(now[1], 2.0);
    EXPECT_TRUE(log.contains("...camera position is not a number, ignored!"));
}

// Through the device: a small square around each point lands centred where cameraProject puts the
// point (within a pixel), for both kinds.
class CameraOnDevice : public rastertest::RasterTest {
protected:
    // Draws a square around p and returns the mean position of the bright pixels, in pixels of the
    // picture, as a measurement that does not go through cameraProject.
    std::pair<float, float> drawnCentre(CameraObject& camera, const float p[3], float half) {
        beginFrame({0, 0, 0});
        raster->rastSetCamera(&camera);
        float o[9];
        camera.cameraGetOrientation(o);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        rastertest::ColorVertex square[4];
        for (int i = 0; i < 4; ++i) {
            float v[3];
            // The corners are offset along the camera's right and up rows, so all four share the
            // depth of p. With a tilted square, perspective would pull the drawn centre away from
            // the projected point.
            for (int k = 0; k < 3; ++k)
                v[k] = p[k] + corners[i][0] * half * o[k] + corners[i][1] * half * o[6 + k];
            square[i] = {v[0], v[1], v[2], 1, 1, 1, 1, 0, 0};
        }
        // No move and no turn: the vertices are already relative to the camera, as cameraProject
        // expects its input.
        const float origin[3] = {0, 0, 0}, identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        MaterialDefinition plain = rastertest::makeMaterial(kMaterialDepthBufferCheck, kBlendOne, {});
        raster->rastSetWorldTransform(origin, identity);
        raster->rastSetMaterial(&plain);
        // Both triangles share the edge 1-2 and wind the same way round.
        const uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
        raster->rastDrawMesh(kVertexColorTex1, 2, square, 4, indices, 6);
        const testkit::Picture picture = endFrame();
        double sx = 0, sy = 0, n = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                if ((picture.at(x, y) & 0xFF) > 128) {
                    sx += x;
                    sy += y;
                    ++n;
                }
        EXPECT_GT(n, 0);
        // EXPECT_GT does not stop the function, so the divisor is held at 1 or more in case
        // nothing was drawn.
        return {static_cast<float>(sx / std::max(n, 1.0)), static_cast<float>(sy / std::max(n, 1.0))};
    }
};

TEST_F(CameraOnDevice, APointLandsWhereCameraProjectPutsIt) {
    make();
    // Forward is (0.6, 0.8, 0) and right is (0.8, -0.6, 0), so the first point, (6, 8, 0), lies on
    // the view axis at depth 10 and the others lie off it.
    const float turn[9] = {0.8f, -0.6f, 0, 0.6f, 0.8f, 0, 0, 0, 1};
    for (int kind = 0; kind < 2; ++kind) {
        std::unique_ptr<CameraBase> camera;
        if (kind == 0)
            camera = makeCamera<PerspectiveCamera>(128, 96, 70.0f, 0.5f, 100.0f);
        else
            camera = makeCamera<OrthoCamera>(128, 96, 70.0f, 0.5f, 100.0f);
        camera->cameraSetOrientation(turn);
        const float points[][3] = {{0.6f * 10, 0.8f * 10, 0}, {5, 12, 2}, {10, 10, -4}, {3, 20, 6}};
        for (const auto& point : points) {
            float projected[3];
            camera->cameraProject(projected, point);
            // A square of a few pixels whatever the distance.
            const float d = point[0] * turn[3] + point[1] * turn[4] + point[2] * turn[5];
            // The perspective size grows with d to cancel the division by distance, giving a half
            // side of about 2.7 pixels. The orthographic camera does not divide, so a fixed size
            // serves.
            const auto [x, y] = drawnCentre(*camera, point, kind == 0 ? 0.03f * d : 0.6f);
            // Within a pixel: the camera's viewport spans right - left pixels, the device's one more.
            EXPECT_NEAR(x, projected[0], 1.0f) << "kind " << kind << " point " << point[1];
            EXPECT_NEAR(y, projected[2], 1.0f) << "kind " << kind << " point " << point[1];
        }
    }
}

}  // namespace

// A damageable object's frame through GFX: the type's preRender takes GFX's current camera, render
// measures the object from it and draws the model instance there (within its visible distance only,
// with the sequences flagged this frame), and the release hands the instance back to GFX.
#include <gtest/gtest.h>

#include <string>

#include "framework_fixture.h"
#include "objects/module_state.h"
#include "testing/placed_camera.h"
#include "testing/recording_model.h"

namespace frameworktest {
namespace {

class FrameDrawingTest : public FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        objectModuleState().systemFactory = nullptr;
        gfx.instances = {&model};
        gfx.camera = &camera;
        model.lastAnimation = 1;
    }

    // An object as its type makes it: the model instance from GFX, then the framework's finish.
    TestObject* makeDrawnObject() {
        ModelObject* instance = gfx.gfxCreateModelInstance(0);
        TestObject* o = makeObject({record({-1, -1, -1}, {1, 1, 1}, -1)}, instance);
        o->body.position = {110.0, 230.0, 45.0};
        return o;
    }

    testkit::RecordingModel model;
    testkit::PlacedCamera camera{100.0, 200.0, 40.0};
};

TEST_F(FrameDrawingTest, RenderDrawsTheInstanceRelativeToTheCameraOfPreRender) {
    TestObject* o = makeDrawnObject();
    EXPECT_EQ(o->animationCount, 2);  // the model's last sequence + 1

    // Without preRender the frame has no camera: the offset is zero, never read through a null camera.
    o->render(0.02f);
    EXPECT_EQ(camera.relativeCalls, 0);
    EXPECT_FLOAT_EQ(o->state.cameraDistanceSquared, 0.0f);

    objectModulePreRender();
    EXPECT_EQ(objectModuleState().camera, &camera);
    o->state.animationFlags[1] = 1;  // flags are cleared by every render before the model is drawn
    o->state.animationTimes[1] = 0.5f;
    o->render(0.04f);
    EXPECT_FLOAT_EQ(o->state.stepTime, 0.04f);
    EXPECT_FLOAT_EQ(model.lastDrawPosition[0], 10.0f);
    EXPECT_FLOAT_EQ(model.lastDrawPosition[1], 30.0f);
    EXPECT_FLOAT_EQ(model.lastDrawPosition[2], 5.0f);
    EXPECT_FLOAT_EQ(o->state.cameraDistanceSquared, 100.0f + 900.0f + 25.0f);
    EXPECT_NE(o->state.stateBits & kStateDrawn, 0u);
    EXPECT_EQ(model.countOf("modelSetAnimationTime"), 0);
    EXPECT_EQ(model.drawCount, 2);

    // Beyond the model's visible distance: measured, marked not drawn, not drawn.
    model.withinVisibleDistance = 0;
    o->render(0.02f);
    EXPECT_EQ(o->state.stateBits & kStateDrawn, 0u);
    EXPECT_EQ(model.drawCount, 2);

    // GFX without a current camera (between flights) gives none again.
    gfx.camera = nullptr;
    objectModulePreRender();
    EXPECT_EQ(objectModuleState().camera, nullptr);
}

TEST_F(FrameDrawingTest, ReleaseHandsTheInstanceBackToGfx) {
    TestObject* o = makeDrawnObject();
    objectModulePreRender();
    objects.clear();
    o->destroyObject();
    EXPECT_EQ(gfx.callsOf("gfxDeleteModelInstance").size(), 1u);
    EXPECT_EQ(gfx.callsOf("gfxCreateModelInstance").size(), 1u);
    // An object without an instance draws nothing and asks GFX for nothing.
    TestObject* bare = makeObject({record({-1, -1, -1}, {1, 1, 1}, -1)}, nullptr);
    bare->render(0.02f);
    EXPECT_EQ(bare->state.stateBits & kStateDrawn, 0u);
    EXPECT_EQ(camera.relativeCalls, 1);
}

}  // namespace
}  // namespace frameworktest

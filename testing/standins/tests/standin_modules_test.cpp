// The stand-in view manager loaded through the module loader: the one view follows its focus object
// from behind whatever it is called, other indices give the fallbacks.
#include <gtest/gtest.h>

#include <cmath>

#include "host/core/interface_manager.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/vmg.h"
#include "testing/core_bringup.h"
#include "testing/fake_obj.h"

namespace {

// An object that hands out a motion state: at (100, 200, 300), nose east, moving east at 50 m/s.
class Mover final : public GameObject, public MotionState {
public:
    int getInterface(int32_t kind, void** out) override {
        if (kind != kInterfaceMotionState) return GameObject::getInterface(kind, out);
        *out = static_cast<MotionState*>(this);
        return 1;
    }
    void getPosition(DVec3* out) override { *out = DVec3{100.0, 200.0, 300.0}; }
    void getVelocity(Vec3* out) override { *out = Vec3{50.0f, 0.0f, 0.0f}; }
    void getOrientation(Matrix3* out) override { *out = Matrix3{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}; }
    void getForwardVector(Vec3* out) override { *out = Vec3{1, 0, 0}; }
    void getAngles(Vec3* out) override { *out = Vec3{0.0f, 1.5707964f, 0.0f}; }
    void setPosition(const DVec3*) override {}
    void setVelocity(const Vec3*) override {}
    void setOrientationMatrix(const Matrix3*) override {}
    void setAngles(const Vec3*) override {}
};

TEST(StandinViews, OneViewBehindTheFocusObjectWhateverItsName) {
    testkit::FakeObj obj;
    testkit::CoreBringup core;
    ASSERT_EQ(core.im().imRegisterInterface("OBJ", static_cast<ObjInterface*>(&obj), nullptr), 1);
    core.install(STANDIN_VIEWS_MODULE);
    ASSERT_EQ(core.load("Standinviews"), 1);
    auto* vmg = core.acquire<VmgInterface>("VMG");
    ASSERT_NE(vmg, nullptr);
    Mover mover;
    obj.add(0x01000003, &mover);

    for (const char* name : {"Cockpit", "chase", ""}) EXPECT_EQ(vmg->vmgFindView(name), 0) << name;
    EXPECT_EQ(vmg->vmgSetViewObjects(0, 0x01000003, 1), 1);
    vmg->vmgUpdate(0.1f);
    EXPECT_EQ(vmg->vmgIsInsideView(), 0);
    EXPECT_EQ(vmg->vmgGetViewObject(), 0x01000003);
    double eye[3];
    vmg->vmgGetViewPosition(eye);
    EXPECT_DOUBLE_EQ(eye[0], 70.0);  // 30 m behind the nose, 8 m above
    EXPECT_DOUBLE_EQ(eye[1], 200.0);
    EXPECT_DOUBLE_EQ(eye[2], 308.0);
    float v[3];
    EXPECT_FLOAT_EQ(vmg->vmgGetViewVelocity(v)[0], 50.0f);
    float angles[3];
    vmg->vmgGetViewAngles(angles);
    EXPECT_NEAR(angles[1], 1.5707964f, 1e-6f);

    // The object gone: the camera stays where it was.
    obj.add(0x01000003, nullptr);
    vmg->vmgUpdate(0.1f);
    vmg->vmgGetViewPosition(eye);
    EXPECT_DOUBLE_EQ(eye[0], 70.0);

    // Indices outside the list of one: the fallbacks, and setters change nothing.
    EXPECT_FLOAT_EQ(vmg->vmgGetViewFOVByIndex(1), kDefaultViewFieldOfView);
    EXPECT_EQ(vmg->vmgGetViewObjectByIndex(-1), kNoObject);
    float m[9];
    vmg->vmgGetViewMatrixByIndex(2, m);
    EXPECT_EQ(m[0] + m[4] + m[8], 3.0f);
    const double far[3] = {9, 9, 9};
    vmg->vmgSetViewPositionByIndex(1, far);
    vmg->vmgGetViewPosition(eye);
    EXPECT_DOUBLE_EQ(eye[0], 70.0);
    EXPECT_EQ(vmg->vmgSetView(1, 0), 0);
    core.release("VMG", vmg);
    ASSERT_EQ(core.unload("Standinviews"), 1);  // lets OBJ go before the double does
    core.im().imUnregisterInterface("OBJ");
}

}  // namespace

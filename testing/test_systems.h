// A system factory for the tests of object code (the owning module's hook, objects/module_state.h):
// TestSystem records every hook it runs in a shared log ("step 0.1" = component 0, system 1). The
// record's system type chooses what it is:
//   0 a system with the step hook        1 with the update hook
//   2 with the render hook               3 with the post-render hook
//   4 all four hooks                     5 a moving surface on model node = the record's armour
//                                          flag (hasArmor), so a test can name the node
//   anything else: no system (the factory answers null, as for a type without a class).
// Library testing_objects (links the object framework).
#pragma once

#include <string>
#include <vector>

#include "objects/object_system.h"

namespace testkit {

class TestSystem final : public MovingSurfaceSystem {
public:
    TestSystem(SystemData* record, ObjectState* owner);
    ~TestSystem() override;

    void stepSystem() override { note("step"); }
    void updateSystem() override { note("update"); }
    void renderSystem() override { note("render"); }
    void postRenderSystem() override { note("postRender"); }
    int wantsStep() override { return hooks_ & 1; }
    int wantsUpdate() override { return (hooks_ >> 1) & 1; }
    int wantsRender() override { return (hooks_ >> 2) & 1; }
    int wantsPostRender() override { return (hooks_ >> 3) & 1; }
    void destroySystem(int32_t cause, int notify) override;
    void onObjectRemoved() override { note("removed"); }

    // The systems alive in the process.
    static int alive();

private:
    void note(const char* hook);
    int hooks_ = 0;
};

// The factory: a TestSystem for types 0 .. 5, null otherwise.
ObjectSystem* testSystemFactory(SystemData* record, ObjectState* owner);
// The hooks run by every TestSystem, in order; tests clear it.
std::vector<std::string>& testSystemLog();

}  // namespace testkit

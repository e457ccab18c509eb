// The bring-up of the object framework's tests: module memory and log doubles, a scripted RND, the
// module state pointed at recording services and stand-ins, and helpers that make component records
// and a damageable object of a test type. Status bits: DETECTED 0x8, ASLEEP 0x40, NETOBJECT 0x100,
// REMOTEOBJECT 0x200.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework_doubles.h"
#include "objects/component_data.h"
#include "objects/damageable_object.h"
#include "objects/module_state.h"
#include "objects/object_component.h"
#include "objects/object_system.h"
#include "support/interfaces/object_create_params.h"
#include "testing/module_doubles.h"
#include "testing/recording_gfx.h"
#include "testing/recording_net.h"
#include "testing/recording_pts.h"
#include "testing/recording_snd.h"
#include "testing/scripted_rnd.h"

namespace frameworktest {

inline constexpr ObjectFlags kDetected = 0x8;
inline constexpr ObjectFlags kAsleep = 0x40;
inline constexpr ObjectFlags kNetObject = 0x100;
inline constexpr ObjectFlags kRemoteObject = 0x200;

// A system that answers every hook query and counts its hooks.
class CountingSystem final : public ObjectSystem {
public:
    using ObjectSystem::ObjectSystem;
    int wantsStep() override { return 1; }
    int wantsUpdate() override { return 1; }
    int wantsRender() override { return 1; }
    int wantsPostRender() override { return 1; }
    void stepSystem() override { ++steps; }
    void updateSystem() override { ++updates; }
    void renderSystem() override { ++renders; }
    void postRenderSystem() override { ++postRenders; }
    void onRoundHit() override { ++roundHits; }
    int steps = 0;
    int updates = 0;
    int renders = 0;
    int postRenders = 0;
    int roundHits = 0;
};

ObjectSystem* makeCountingSystem(SystemData* record, ObjectState* owner);

class TestObject final : public DamageableObject {
public:
    explicit TestObject(const ObjectCreateParams* params) {
        if (params != nullptr) onInit(params);
    }
};

class FrameworkFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A component record with the box between the two corners, strength = volume (the fixture's
    // VolumeStructurePoint is 1) and the given parent and node; systems records are added with
    // addSystem.
    ComponentData* record(Vec3 minimum, Vec3 maximum, int32_t parent, int32_t node = -1,
                          int16_t rating = kDamageNone);
    SystemData* addSystem(ComponentData* component, float strength);
    // A new object at the origin with a model (unless null) and one component per record.
    TestObject* makeObject(const std::vector<ComponentData*>& records, ModelObject* model,
                           ObjectFlags flags = 0);
    // Appends fractions to the RND script.
    void script(std::initializer_list<float> values) { rnd.push(values); }

    testkit::CountingMem mem;
    testkit::RecordingDbg dbg;
    testkit::ScriptedRnd rnd;
    testkit::RecordingPts pts;
    testkit::RecordingSnd snd;
    testkit::RecordingGfx gfx;
    testkit::RecordingNet net;
    StubObj obj;
    StubMsn msn;
    StubWld wld;
    std::vector<std::unique_ptr<ComponentData>> records;
    std::vector<std::unique_ptr<SystemData>> systems;
    std::vector<GameObject*> objects;

private:
    RndInterface* previousRnd_ = nullptr;
};

}  // namespace frameworktest

// The ground-target tests' bring-up: a fixture theatre (theatre_builder.h: type k of kind k, areas of
// targets given by kind) on the test's own module globals, with the flight services as recording
// doubles: GFX (an instance made per creation, models offered by name), PTS (effect types by name),
// ENV, OBJ (objects and creations a test adds), MSN (events kept, creations through a hook), RND
// scripted, a flat terrain. Helpers place a target, give a type its models and boxes, and name things.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "missions/core/module_values.h"
#include "missions/core/target_area_model.h"
#include "missions/core/tests/theatre_builder.h"
#include "support/module_globals.h"
#include "support/standard_object_ids.h"
#include "support/target_damage.h"
#include "testing/fake_obj.h"
#include "testing/module_doubles.h"
#include "testing/recording_env.h"
#include "testing/recording_gfx.h"
#include "testing/recording_model.h"
#include "testing/recording_msn.h"
#include "testing/recording_pts.h"
#include "testing/scripted_rnd.h"
#include "testing/terrain_double.h"

namespace targettest {

using theatretest::TargetSetup;

class TargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        moduleGlobals().rnd = &rnd;
        objectParamsSetDefaults();
        gfx.makeInstances = true;
        model.terrain = &terrain;
        model.flight.gfx = &gfx;
        model.flight.pts = &pts;
        model.flight.env = &env;
        model.flight.obj = &obj;
        model.flight.msn = &msn;
        MissionModuleValues& v = missionModule();
        v.flags = MissionStatusFlags{};
        v.flags.ground = 0x1;
        v.flags.asleep = 0x20;
        v.flags.targetable = 0x400;
        v.groundTypes = nullptr;
        v.shadows = 0;
        standardObjectIds().groundUnitType = 7;
        standardObjectIds().groundUnitGroup = 3;
        baseline = mem.liveBlocks();
    }
    void TearDown() override {
        model.tamReleaseFlightResources();
        model.tamFreeAll();
        EXPECT_EQ(mem.liveBlocks(), baseline) << "every block of the theatre given back";
        moduleGlobals().rnd = nullptr;
        missionModule().groundTypes = nullptr;
        EXPECT_EQ(gfx.liveInstances(), 0) << "every instance given back";
    }

    // The fixture theatre; each area's centre at (1000 i, -500 i), active.
    void build(const std::vector<std::vector<TargetSetup>>& areas) {
        theatretest::buildTheatre(model, areas);
    }
    TargetAreaRecord& area(int32_t i) { return *model.areas.record(i); }
    TargetRecord& target(int32_t a, int32_t t) { return *area(a).targets.items[t]; }
    TargetTypeRecord& type(int32_t kind) { return *model.types.record(kind); }

    // Offers a model by name (a RecordingModel with that box: min x, y, z, max x, y, z); its index.
    int32_t offerModel(const std::string& name, std::vector<float> box = {-5, -5, 0, 5, 5, 10}) {
        auto* m = new testkit::RecordingModel();
        std::memcpy(m->box, box.data(), sizeof m->box);
        offered.emplace_back(m);
        gfx.modelNames.push_back(name);
        gfx.models.push_back(m);
        return static_cast<int32_t>(gfx.modelNames.size()) - 1;
    }
    // Gives a plain type its model (and damaged and destroyed forms by name suffix when asked).
    void modelType(int32_t kind, bool damaged = true, bool destroyed = true) {
        TargetTypeRecord& t = type(kind);
        std::snprintf(t.modelName, sizeof t.modelName, "M%02d", kind);
        if (damaged) std::snprintf(t.damagedModelName, sizeof t.damagedModelName, "M%02dDMG", kind);
        if (destroyed) std::snprintf(t.destroyedModelName, sizeof t.destroyedModelName, "M%02dRUIN", kind);
        t.collidable = 1;
        t.maxVisibleDist = 5000.0f;
        t.damageFactor = 1.0f / (2.0f * 4.2e7f);
        t.animation = -1;
        for (const char* suffix : {"", "DMG", "RUIN"}) offerModel(std::string(t.modelName, 3) + suffix);
    }
    // The name of the model an instance was made from ("" for none).
    std::string shown(const TargetRecord& t) const {
        const int m = gfx.modelOfInstance(t.modelInstance);
        return m >= 0 ? gfx.modelNames[static_cast<size_t>(m)] : std::string();
    }
    // Loads the types' resources and places every area.
    void load() { model.tamLoadFlightResources(); }

    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::ScriptedRnd rnd;
    testkit::RecordingGfx gfx;
    testkit::RecordingPts pts;
    testkit::RecordingEnv env;
    testkit::FakeObj obj;
    testkit::RecordingMsn msn;
    testkit::FakeTerrain terrain{40000.0f, 40000.0f};
    std::vector<std::unique_ptr<testkit::RecordingModel>> offered;
    TargetAreaModel model;
    size_t baseline = 0;
};

}  // namespace targettest

// A flight's load and unload of the aircraft module on recording doubles: what the graphics engine,
// sound and particle doubles are asked, the flame batch filled, the options, side masks and
// countermeasure ids kept; the missing text manager, flight engine and force feedback left out; and
// afterwards every interface given back and every block of module memory freed.
#include <gtest/gtest.h>

#include <algorithm>

#include "objects/Planemodel/tests/aircraft_fixture.h"
#include "objects/module_state.h"
#include "support/interfaces/render_mesh.h"
#include "testing/recording_mesh.h"

namespace planetest {
namespace {

bool hasCall(const std::vector<std::string>& calls, const std::string& line) {
    return std::find(calls.begin(), calls.end(), line) != calls.end();
}

TEST_F(AircraftTest, AFlightsLoadAndUnload) {
    start("[GameplayOptions]\nFlightModel=2\nBlackout=2\nFuelUsage=1\nCollision=2\nEnemySkill=1\n"
          "[GraphicsOptions]\nDisplayDepth=16\nCockpitReflection=1\nShadow=1\nEffectsDetail=2\n"
          "[MiscOptions]\nForceAIPilot=TRUE\n");
    const AircraftModuleValues& m = aircraftModule();
    // The framework's services, then CTL and VMG; the flight engine, text manager and force
    // feedback are asked for and are missing.
    for (const char* code : {"GFX", "PTS", "SND", "OBJ", "WLD", "ENV", "TER", "MSN", "MSG", "CTL", "VMG"})
        EXPECT_EQ(im.holds[code], 1) << code;
    for (const char* code : {"FLT", "TXT", "FFB"}) EXPECT_TRUE(hasCall(im.calls, std::string("get ") + code));
    EXPECT_EQ(m.flt, nullptr);
    EXPECT_EQ(m.txt, nullptr);
    EXPECT_FALSE(m.textLoaded);
    EXPECT_EQ(im.holds["OPT"], 0) << "the options are read and given back";

    // The flame batch: 8 vertices and 12 indices of format 4 hold two quads.
    const std::vector<std::string> created = gfx.callsOf("gfxCreateMesh");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0], "gfxCreateMesh 8 12 4");
    EXPECT_EQ(gfx.callsOf("gfxLoadMaterialTextures").size(), 1u);
    EXPECT_EQ(m.flameQuads, 2);
    ASSERT_NE(m.flameBatch, nullptr);
    RenderMesh* mesh = nullptr;
    m.flameBatch->meshGetRecord(&mesh);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->kind, kMeshKindIndexed);
    ASSERT_NE(mesh->material, nullptr);
    const uint16_t indices[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(mesh->indices[i], indices[i]) << i;
    const float* v = static_cast<const float*>(mesh->vertices);
    const float uv[8][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(v[i * 9 + 7], uv[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i * 9 + 8], uv[i][1]) << i;
    }
    // The module light of the cockpit.
    EXPECT_TRUE(hasCall(gfx.callsOf("gfxCreateLight"), "gfxCreateLight 2"));
    EXPECT_NE(m.light, nullptr);

    // Sound, effect and emitter types of the module's names (-1 for those not found).
    EXPECT_EQ(m.soundTypes[kEngineSound], 0);
    EXPECT_EQ(m.soundTypes[kLandingSound], 1);
    EXPECT_EQ(m.soundTypes[kStallSound], -1);
    EXPECT_EQ(m.effects.smoke, 0);
    EXPECT_EQ(m.effects.engineFire, 1);
    EXPECT_EQ(m.effects.fuelFire, -1);
    EXPECT_EQ(m.effects.contrail, 0);
    EXPECT_EQ(m.effects.fuelLeak, -1);

    // The options; a display depth below 24 turns the cockpit reflection off.
    EXPECT_EQ(m.options.flightModel, 2);
    EXPECT_EQ(m.options.blackout, 2);
    EXPECT_EQ(m.options.fuelUsage, 1);
    EXPECT_EQ(m.options.collision, 2);
    EXPECT_EQ(m.options.enemySkill, 1);
    EXPECT_EQ(m.options.cockpitReflection, 0);
    EXPECT_EQ(m.options.shadow, 1);
    EXPECT_EQ(m.options.effectsDetail, 2);
    EXPECT_EQ(m.options.effectsDetailB, 2);
    EXPECT_EQ(m.options.forceAIPilot, 1);
    // Side masks, the countermeasures' type and group.
    EXPECT_EQ(m.friendly, 0x20u);
    EXPECT_EQ(m.sides, 0xE0u);
    EXPECT_EQ(m.decoyType, 6);
    EXPECT_EQ(m.counterMeasureGroup, 7);
    EXPECT_EQ(objectModuleState().systemFactory, &CreateSystem);

    // A frame's hooks with nothing to draw in the batch.
    aircraftModuleType().preRender();
    aircraftModuleType().postRender();
    EXPECT_TRUE(gfx.callsOf("meshDraw").empty());

    // The unload in reverse: the batch and light released, every interface given back.
    aircraftModuleType().unload();
    EXPECT_EQ(gfx.callsOf("gfxReleaseMesh").size(), 1u);
    EXPECT_EQ(gfx.callsOf("gfxReleaseLight").size(), 2u)
        << "the module light and the framework's shared light";
    EXPECT_EQ(gfx.liveMeshes(), 0);
    EXPECT_EQ(gfx.liveLights(), 0);
    EXPECT_EQ(im.held(), 0);
    EXPECT_EQ(aircraftModule().flameBatch, nullptr);
    aircraftModuleType().detach();
    started = false;
    opt.ini.reset();  // the options file the test's OPT keeps
    EXPECT_EQ(mem.liveBlocks(), baseline) << "every block of module memory given back";
}

TEST_F(AircraftTest, AFlightWithAircraftGivesEverythingBack) {
    start();
    for (int i = 0; i < 3; ++i) {
        Aircraft* a = make(airborne(1000.0 + 100.0 * i));
        if (i == 0) playerControl(a);
        for (int k = 0; k < 10; ++k) a->update(0.02f);
        a->render(0.02f);
        a->renderSecond();
    }
    EXPECT_EQ(gfx.liveInstances(), 3);
    EXPECT_EQ(gfx.callsOf("gfxLoadModel Jet").size(), 1u) << "the type's model once for the flight";
    for (GameObject* o : aircraft) o->destroyObject();
    aircraft.clear();
    EXPECT_EQ(gfx.liveInstances(), 0);
    aircraftModuleType().unload();
    EXPECT_EQ(gfx.callsOf("gfxUnloadModel").size(), 1u);
    aircraftModuleType().detach();
    started = false;
    opt.ini.reset();
    EXPECT_EQ(im.held(), 0);
    EXPECT_EQ(mem.liveBlocks(), baseline);
}

}  // namespace
}  // namespace planetest

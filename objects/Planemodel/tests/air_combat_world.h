// A world in which AI aircraft fight for real, headless: the sample game's Entityhub with its object
// list (Planemodel, Roundmodel, Rocketmodel, the decoys, debris and wrecks among them), Landscape
// with Selkie, Theatre and Skyweather; graphics, particles, sounds and messages do nothing and
// mission control is the recording double (its sides FRIENDLY against ENEMY, its event log kept).
// Aircraft are made as mission control makes them, with a crew of a given skill; the random numbers
// are the host's, seeded by the test.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "objects/Planemodel/tests/plane_angles.h"
#include "support/interfaces/env.h"
#include "support/interfaces/flight_pilot.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/wld.h"
#include "testing/core_bringup.h"
#include "testing/noop_services.h"
#include "testing/null_model_object.h"
#include "testing/recording_msn.h"
#include "testing/route_group.h"

class AirCombatWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A flight on a combat air patrol (the flight group's route order, its answers yes): one leg 20 km
    // long from the place along the heading, at the place's height.
    testkit::RouteGroup& patrol(const DVec3& at, float heading);
    // A Swift in the air in the flight: heading in radians (0 north, pi/2 east), a side ("FRIENDLY" or
    // "ENEMY"), its pilot's skill (0 Novice .. 4 Ace) and the weapon types on its stations (station 1
    // first, "" none).
    ObjectHandle swift(testkit::RouteGroup& flight, const char* name, const DVec3& at, float heading,
                       const char* side, int skill, const std::vector<std::string>& stations = {});
    // The aircraft types' per-flight data loaded, as mission control loads them for a flight: the
    // gear's contact points, the resting height and attitude on the ground.
    void loadAircraftTypes();
    // The flights, crews and aircraft made go.
    void clear();
    // One frame of the flight: the objects, then the world manager.
    void frame(float dt);
    GameObject* object(ObjectHandle h) const;
    // Whether the aircraft still flies: active and its damage state below 3.
    bool flying(ObjectHandle h) const;
    // Its height above the ground or the sea under it.
    double height(ObjectHandle h) const;
    template <typename Part>
    static Part* part(GameObject* o, int32_t kind) {
        void* p = nullptr;
        return o != nullptr && o->getInterface(kind, &p) != 0 ? static_cast<Part*>(p) : nullptr;
    }
    // Events of the kind in the mission's log, those of it by one actor and those on one object.
    int events(int32_t kind) const;
    int eventsBy(int32_t kind, ObjectHandle actor) const;
    int eventsOn(int32_t kind, ObjectHandle object) const;
    // Rounds fired by the shooter (the bursts' counts).
    int rounds(ObjectHandle shooter) const;

    // A model that is everywhere and nowhere, given for every model the aircraft ask for.
    class ModelGfx final : public testkit::NoopGfx {
    public:
        int gfxLoadModel(const char*, const char*, int) override { return 0; }
        ModelObject* gfxGetModel(int) override { return &model; }
        ModelObject* gfxCreateModelInstanceEx(int, int, const int16_t*) override { return &model; }
        ModelObject* gfxCreateModelInstance(int) override { return &model; }
        void gfxDeleteModelInstance(ModelObject** instance) override {
            if (instance != nullptr) *instance = nullptr;
        }
        testkit::NullModelObject model;
    };

    ModelGfx gfx;
    testkit::NoopPts pts;
    testkit::NoopSnd snd;
    testkit::NoopMsg msg;
    testkit::NoopAvn avn;
    testkit::NoopVmg vmg;
    testkit::NoopSpc spc;
    testkit::RecordingMsn msn;
    testkit::CoreBringup core;
    TerInterface* ter = nullptr;
    WldInterface* wld = nullptr;
    EnvInterface* env = nullptr;
    ObjInterface* obj = nullptr;
    RndInterface* rnd = nullptr;
    int32_t aircraftType = -1, aircraftGroup = -1, missileType = -1;
    std::deque<FlightPilot> crews;
    std::deque<testkit::RouteGroup> flights;
    std::vector<ObjectHandle> aircraft;
    // Set before SetUp: the real graphics engine on its headless device in place of the model double,
    // so that the aircraft are measured on their real models (the gear's wheels, for ground runs).
    bool realGraphics = false;
    GfxInterface* realGfx = nullptr;
    // How swift() starts an aircraft: its speed, and standing on the ground (then at rest).
    float startSpeed = 200.0f;
    int16_t startOnGround = 0;
    // The object list SetUp loads from the game folder's copy.
    std::string objectList = "ObjectList.ini";
    // Set before SetUp: lines added at the head of sections of the aircraft module's settings file
    // (section name, line), in a copy of the game's that replaces the link.
    std::vector<std::pair<std::string, std::string>> settingsLines;

private:
    std::vector<std::string> registered_;
};

// The frame step the combat tests fly with (50 frames a second), and pi for their headings.
namespace aircombat {
inline constexpr float kStep = 0.02f;
using planetest::kPi;
}  // namespace aircombat

// The radio in a flight over 64 aircraft flights of four (placed objects of the object manager
// double, a speech system that says nothing): the per-frame chatter (target: under 5 us a frame),
// the reaction to a shot (under 1 us), and a time skip of the 64 flights along 16 waypoints for an
// hour of mission time (under 5 ms), both through msnSkipToTime and through the player's own skip
// (msnSkipTime of the single-player class, its permission asked every step).
#include <benchmark/benchmark.h>

#include <deque>

#include "missions/core/keyword_tables.h"
#include "missions/core/lifecycle/core_services.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "missions/core/radio/time_skip.h"
#include "missions/core/single_player_control.h"
#include "testing/core_bringup.h"
#include "testing/fake_obj.h"
#include "testing/noop_services.h"

namespace {

constexpr int kFlights = 64;
constexpr int kMembers = 4;

class QuietSpc final : public testkit::NoopSpc {
public:
    int spcBeginSentence(int, int, int, const char*) override { return 1; }
};

class RadioWorld {
public:
    // allFriendly: every flight on the player's side, so that a skip runs until the player's flight
    // lines up to land.
    explicit RadioWorld(bool allFriendly = false) {
        for (const char* name : {"FRIENDLY", "ENEMY", "NEUTRAL", "AIR", "ASLEEP", "AWAKE"})
            obj.objRegisterStatusFlag(name);
        saved = missionModule();
        MissionModuleValues& v = missionModule();
        v.friendly = obj.objGetStatusFlags("FRIENDLY");
        v.enemy = obj.objGetStatusFlags("ENEMY");
        v.neutral = obj.objGetStatusFlags("NEUTRAL");
        v.allSides = v.friendly | v.enemy | v.neutral;
        v.flags.air = obj.objGetStatusFlags("AIR");
        v.flags.asleep = obj.objGetStatusFlags("ASLEEP");
        v.flags.awake = obj.objGetStatusFlags("AWAKE");
        control.obj = &obj;
        control.spc = &spc;
        control.running = 1;
        control.radio.enabled = 1;
        control.radio.settings.normalDelay = 0.0f;  // the phases run every frame
        control.radio.settings.chatterTime = 45.0f;
        control.radio.settings.maxWingmanVoice = 3;
        control.playerAlignment = static_cast<int32_t>(v.friendly);
        control.speechConcepts.blockArrayAlloc(107);
        control.status.flights.blockArrayAlloc(kFlights);
        control.status.firstGroundFlight = kFlights;
        for (int f = 0; f < kFlights; ++f) {
            const ObjectFlags side = (f % 2 == 0 || allFriendly ? v.friendly : v.enemy) | v.flags.air;
            AircraftMissionRecord* m = aircraftMissionCreate();
            m->size = kMembers;
            m->alignment = static_cast<int32_t>(side & v.allSides);
            m->missionType = kMissionTypeCap;
            m->waypointCount = 16;
            for (int w = 0; w < 16; ++w) {
                MissionWaypoint& p = m->waypoints[w];
                p.position[0] = 1000.0 * f;
                p.position[1] = 20000.0 * (w + 1);
                p.position[2] = 3000.0;
                p.arrivalTime = (allFriendly ? 225.0f : 100.0f) * (w + 1);
                p.speed = 200.0f;
            }
            if (allFriendly && f == 0) m->waypoints[15].command = 8;  // LAND_LINEUP: the skip ends there
            control.missionData.aircraftMissions.listAppend(m);
            FlightRecord& flight = *control.status.flights.record(f);
            flightRecordInit(flight);
            flight.size = kMembers;
            flight.formation = place(side, 1000.0 * f, 0.0);
            object(flight.formation).storesWaypoint = true;
            for (int i = 0; i < kMembers; ++i) flight.members[i] = place(side, 1000.0 * f + 50.0 * i, 0.0);
        }
        radioResetChatter(control);
    }
    ~RadioWorld() {
        control.spc = nullptr;
        missionModule() = saved;
    }
    ObjectHandle place(ObjectFlags flags, double x, double y) {
        testkit::OrderedObject& o = objects.emplace_back();
        o.setObjectFlags(flags);
        o.position = DVec3{x, y, 3000.0};
        o.hasInfo = true;
        o.floatValues[1] = 3000.0f;
        const ObjectHandle h = next++;
        obj.add(h, &o);
        return h;
    }
    testkit::OrderedObject& object(ObjectHandle h) {
        return *static_cast<testkit::OrderedObject*>(obj.objects[h]);
    }
    // Every formation and aircraft back at the start of its route.
    void rewind() {
        control.missionTime = 0.0f;
        for (int f = 0; f < kFlights; ++f) {
            const FlightRecord& flight = *control.status.flights.record(f);
            testkit::OrderedObject& formation = object(flight.formation);
            formation.position = DVec3{1000.0 * f, 0.0, 3000.0};
            formation.waypointIndex = 0;
            formation.setActive(1);
            formation.orders.clear();
            for (int i = 0; i < kMembers; ++i) object(flight.members[i]).setActive(1);
        }
    }

    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
    testkit::FakeObj obj;
    QuietSpc spc;
    SinglePlayerControl control;
    std::deque<testkit::OrderedObject> objects;
    ObjectHandle next = 100;
    MissionModuleValues saved;
};

void BM_RadioUpdateChatter(benchmark::State& state) {
    RadioWorld world;
    for (auto _ : state) radioUpdateChatter(world.control, 1.0f / 60.0f);
}
BENCHMARK(BM_RadioUpdateChatter)->Unit(benchmark::kMicrosecond);

void BM_RadioReactToAShot(benchmark::State& state) {
    RadioWorld world;
    MissionEvent shot{};
    shot.kind = kMissionEventBurst;
    shot.object = world.control.status.flights.record(1)->members[0];  // an enemy fighter
    shot.other = world.control.status.flights.record(0)->members[0];
    world.control.radio.chatterAllowed = 1;
    for (auto _ : state) {
        world.control.radio.sinceLastMessage = 1.0f;
        world.control.radio.ordinaryDelay = 0.0f;
        radioReactToEvent(world.control, shot);
    }
}
BENCHMARK(BM_RadioReactToAShot)->Unit(benchmark::kMicrosecond);

void BM_MsnSkipToTimeAnHour(benchmark::State& state) {
    RadioWorld world;
    for (auto _ : state) {
        state.PauseTiming();
        world.rewind();
        state.ResumeTiming();
        for (int minute = 1; minute <= 60; ++minute) msnSkipToTime(world.control, 60.0f * minute);
    }
}
BENCHMARK(BM_MsnSkipToTimeAnHour)->Unit(benchmark::kMillisecond);

// The player's skip: 60-second steps, each asking the permission, finding the nearest hostile and
// flying the 64 flights on, until the player's flight reaches its line-up waypoint after 3,375 s.
void BM_MsnSkipTimeToTheLineUp(benchmark::State& state) {
    RadioWorld world(true);
    world.control.missionData.playerMissionIndex = 0;
    world.control.missionData.playerPosition = 0;
    float reached = 0.0f;
    for (auto _ : state) {
        state.PauseTiming();
        world.rewind();
        state.ResumeTiming();
        world.control.msnSkipTime();
        reached = world.control.missionTime;
    }
    state.counters["mission_s"] = reached;
}
BENCHMARK(BM_MsnSkipTimeToTheLineUp)->Unit(benchmark::kMillisecond);

}  // namespace

// The radio in a flight over 64 aircraft flights of four (placed objects of the object manager
// double, a speech system that says nothing): the per-frame chatter (target: under 5 us a frame),
// the reaction to a shot (under 1 us), and a time skip of the 64 flights along 16 waypoints for an
// hour of mission time (under 5 ms).
#include <benchmark/benchmark.h>

#include <deque>

#include "missions/core/keyword_tables.h"
#include "missions/core/lifecycle/later_parts.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "missions/core/radio/time_skip.h"
#include "testing/core_bringup.h"
#include "testing/fake_obj.h"
#include "testing/noop_services.h"

namespace {

constexpr int kFlights = 64;
constexpr int kMembers = 4;

// Returns 1 for each sentence begun and says nothing, so the radio's work is timed without speech
// output behind it.
class QuietSpc final : public testkit::NoopSpc {
public:
    int spcBeginSentence(int, int, int, const char*) override { return 1; }
};

class RadioWorld {
public:
    // Registers the flag names first, because the values read from the object manager below come
    // from that registration. The 64 flights are then placed in record order, each taking five
    // handles: the formation, then its four members. Flight 0 gets formation 100 and members 101
    // to 104, flight 1 gets 105 and 106 to 109, which makes 320 objects in all.
    RadioWorld() {
        for (const char* name : {"FRIENDLY", "ENEMY", "NEUTRAL", "AIR", "ASLEEP", "AWAKE"})
            obj.objRegisterStatusFlag(name);
        // The module values are shared by the whole process, so they are copied before being
        // overwritten; the destructor puts the copy back for whatever runs next.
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
        // One past the last record index, so each of the flights set up here lies below the first
        // ground flight.
        control.status.firstGroundFlight = kFlights;
        for (int f = 0; f < kFlights; ++f) {
            // Even flights are friendly and odd ones enemy. The shot benchmark relies on this when
            // it takes its two aircraft from records 1 and 0.
            const ObjectFlags side = (f % 2 == 0 ? v.friendly : v.enemy) | v.flags.air;
            AircraftMissionRecord* m = aircraftMissionCreate();
            m->size = kMembers;
            m->alignment = static_cast<int32_t>(side & v.allSides);
            m->missionType = kMissionTypeCap;
            m->waypointCount = 16;
            // The route is consistent with its speed: waypoints lie 20000 apart and 100 s apart,
            // which is 200 a second. Starting from y = 0 at time 0, the first is due at 100 s and
            // the last at 1600 s, so an hour's skip runs well past the end of the route.
            for (int w = 0; w < 16; ++w) {
                MissionWaypoint& p = m->waypoints[w];
                p.position[0] = 1000.0 * f;
                p.position[1] = 20000.0 * (w + 1);
                p.position[2] = 3000.0;
                p.arrivalTime = 100.0f * (w + 1);
                p.speed = 200.0f;
            }
            control.missionData.aircraftMissions.listAppend(m);
            FlightRecord& flight = *control.status.flights.record(f);
            flightRecordInit(flight);
            flight.size = kMembers;
            flight.formation = place(side, 1000.0 * f, 0.0);
            object(flight.formation).storesWaypoint = true;
            for (int i = 0; i < kMembers; ++i) flight.members[i] = place(side, 1000.0 * f + 50.0 * i, 0.0);
        }
        // Comes after the loop, so that the chatter is reset with the flights already in place.
        radioResetChatter(control);
    }
    // The body runs before the members are destroyed, so control no longer points at the speech
    // double when its own destruction begins.
    ~RadioWorld() {
        control.spc = nullptr;
        missionModule() = saved;
    }
    ObjectHandle place(ObjectFlags flags, double x, double y) {
        // The object manager double keeps the address of this element. A deque leaves existing
        // elements where they are when it grows at the end; a vector would move them and leave
        // those addresses dangling.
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
        // The cast holds because place() is what fills the table here, and it adds OrderedObject
        // instances.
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
        }
    }

    // Declared first, so it is constructed before the doubles and the mission control and
    // destroyed after them.
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
    testkit::FakeObj obj;
    QuietSpc spc;
    MissionControlBase control;
    std::deque<testkit::OrderedObject> objects;
    ObjectHandle next = 100;
    MissionModuleValues saved;
};

// One world serves all iterations, so the chatter's state carries on from frame to frame as in a
// running mission; each call advances it by a 60th of a second.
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
        // Both timers are set again before each call, so that every iteration starts with a second
        // of silence behind it and no delay pending, whatever the previous reaction left there.
        world.control.radio.sinceLastMessage = 1.0f;
        world.control.radio.ordinaryDelay = 0.0f;
        radioReactToEvent(world.control, shot);
    }
}
BENCHMARK(BM_RadioReactToAShot)->Unit(benchmark::kMicrosecond);

void BM_MsnSkipToTimeAnHour(benchmark::State& state) {
    RadioWorld world;
    for (auto _ : state) {
        // Putting the formations back is kept out of the measured time. Without the rewind, the
        // second iteration would start at the end of the hour and have no route left to skip
        // along.
        state.PauseTiming();
        world.rewind();
        state.ResumeTiming();
        // One iteration is 60 skips of a minute each, to 60 s, 120 s and so on up to 3600 s, so
        // the reported time covers all 60 calls.
        for (int minute = 1; minute <= 60; ++minute) msnSkipToTime(world.control, 60.0f * minute);
    }
}
BENCHMARK(BM_MsnSkipToTimeAnHour)->Unit(benchmark::kMillisecond);

}  // namespace

// The radio's tests on the mission fixture (the test's own globals): aircraft flights whose
// formations and members are OrderedObjects placed where the test says, the recording speech
// system, a scripted random source, and a speechConcept table whose fragments show where each word went
// (target fragment 1, caller fragment 2, body fragments 10 + i).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "missions/core/keyword_tables.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/tests/mission_fixture.h"
#include "support/module_globals.h"
#include "testing/core_bringup.h"
#include "testing/fake_obj.h"
#include "testing/module_doubles.h"
#include "testing/recording_spc.h"
#include "testing/scripted_rnd.h"

namespace radiotest {

inline constexpr int kConcepts = 107;
inline constexpr int kTarget = 1, kCaller = 2, kBody = 10;

class RadioTest : public ::testing::Test {
protected:
    RadioTest() {
        savedRnd_ = moduleGlobals().rnd;
        moduleGlobals().rnd = &rnd;
        // Formation 0: a flight of two elements of two; formation 1: elements of no positions.
        core.dir.write("RadioFormations.ini",
                       "[FormationType001]\r\nName=Four\r\nLevel[01].Name=Flight\r\nLevel[01].Size=2\r\n"
                       "Level[01].Formation[01]=Line\r\nLevel[02].Name=Element\r\nLevel[02].Size=2\r\n"
                       "Level[02].Formation[01]=Line\r\n"
                       "[FormationType002]\r\nName=Broken\r\nLevel[01].Name=Flight\r\nLevel[01].Size=2\r\n"
                       "Level[01].Formation[01]=Line\r\nLevel[02].Name=Element\r\nLevel[02].Size=0\r\n"
                       "[Line]\r\nPosition[01].Offset=0,0,0\r\nPosition[02].Offset=40,-40,5\r\n");
        c.formations.readFormationFile("RadioFormations.ini");
        prepare(c);
    }
    void prepare(MissionControlBase& c) {
        c.obj = &f.obj;
        c.spc = &spc;
        c.radio.enabled = 1;
        c.radio.settings.maxWingmanVoice = 3;
        c.radio.settings.normalDelay = 2.0f;
        c.radio.settings.handOffDelay = 12.0f;
        c.radio.settings.chatterTime = 45.0f;
        c.radio.settings.speedUnit = 1.0f / 0.514444f;
        c.speechConcepts.blockArrayAlloc(kConcepts);
        for (int i = 0; i < kConcepts; ++i) {
            SpeechConcept& k = *c.speechConcepts.record(i);
            k.priority = 0;
            k.callerFragment = kCaller;
            k.targetFragment = kTarget;
            k.bodyCount = 6;
            for (int b = 0; b < kConceptBodyFragments; ++b) k.body[b] = b < 6 ? kBody + b : -1;
        }
        c.status.flights.blockArrayAlloc(8);
        c.missionData.callsigns = SpecialCallsigns{7, 6, 5, ""};  // ground, FAC, TACC
        c.playerAlignment = F;
        c.running = 1;
    }
    ~RadioTest() override {
        moduleGlobals().rnd = savedRnd_;
        c.spc = nullptr;
    }

    // An aircraft flight of n members at (x, y, z) 100 m apart along x, its formation at the first
    // member's place; returns its index.
    int32_t addFlight(int32_t side, int16_t callsign, int n, double x, double y, double z,
                      int16_t type = kMissionTypeCap) {
        MissionControlBase& c = on();
        const int32_t index = c.missionData.aircraftMissions.count();
        AircraftMissionRecord* m = aircraftMissionCreate();
        m->size = static_cast<int16_t>(n);
        m->alignment = side;
        m->callsign = callsign;
        m->missionType = type;
        m->formationType = 0;
        c.missionData.aircraftMissions.listAppend(m);
        c.status.firstGroundFlight = static_cast<int16_t>(index + 1);
        FlightRecord& flight = *c.status.flights.record(index);
        flightRecordInit(flight);
        flight.size = static_cast<int16_t>(n);
        flight.formation = place(side | A, x, y, z);
        for (int i = 0; i < n; ++i) flight.members[i] = place(side | A, x + 100.0 * i, y, z);
        return index;
    }
    // A ground flight of n units (after every aircraft flight: add aircraft flights first).
    int32_t addGroundFlight(int32_t side, int n, double x, double y) {
        MissionControlBase& c = on();
        const int32_t index = c.status.firstGroundFlight + groundFlights_++;
        FlightRecord& flight = *c.status.flights.record(index);
        flightRecordInit(flight);
        flight.size = static_cast<int16_t>(n);
        flight.formation = place(side, x, y, 0);
        for (int i = 0; i < n; ++i) flight.members[i] = place(side, x + 50.0 * i, y, 0);
        return index;
    }
    // A new object of the side at the place; its handle.
    ObjectHandle place(int32_t flags, double x, double y, double z) {
        testkit::OrderedObject& o = objects.emplace_back();
        o.setObjectFlags(static_cast<ObjectFlags>(flags));
        o.position = DVec3{x, y, z};
        o.hasInfo = true;
        const ObjectHandle h = next++;
        f.obj.add(h, &o);
        return h;
    }
    testkit::OrderedObject& object(ObjectHandle h) {
        return *static_cast<testkit::OrderedObject*>(f.obj.objects[h]);
    }
    FlightRecord& flight(int32_t i) { return *on().status.flights.record(i); }
    AircraftMissionRecord& mission(int32_t i) { return *on().msnGetAircraftMission(i); }
    // The mission-control object the helpers fill: the fixture's, or one a test sets up the same way.
    MissionControlBase& on() { return target_ != nullptr ? *target_ : c; }
    void use(MissionControlBase& other) {
        target_ = &other;
        prepare(other);
    }
    ObjectHandle member(int32_t flightIndex, int m) { return flight(flightIndex).members[m]; }

    // The speech calls since the last look, as one line each; cleared.
    std::vector<std::string> said() {
        std::vector<std::string> out = spc.calls;
        spc.calls.clear();
        return out;
    }
    // The variations given to the body fragments 0..n-1 in the last sentence ("-" not added).
    std::vector<std::string> bodyOf(const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        for (const std::string& l : lines) {
            int fragment = 0, variation = 0;
            if (std::sscanf(l.c_str(), "spcAddFragment %d %d", &fragment, &variation) == 2 &&
                fragment >= kBody)
                out.push_back(std::to_string(fragment - kBody) + ":" + std::to_string(variation));
        }
        return out;
    }
    // The concepts spoken, from the begin lines' count of the calls made.
    int sentences(const std::vector<std::string>& lines) {
        int n = 0;
        for (const std::string& l : lines) n += l.rfind("spcBeginSentence", 0) == 0 ? 1 : 0;
        return n;
    }

    // The speechConcept codes of the calls composed since the last look ("Radio call N" lines); taken.
    std::vector<int> calls() {
        std::vector<int> out;
        for (size_t i = seen_; i < dbg.lines.size(); ++i) {
            int code = 0;
            if (std::sscanf(dbg.lines[i].c_str(), "Radio call %d", &code) == 1) out.push_back(code);
        }
        seen_ = dbg.lines.size();
        return out;
    }

    testkit::CountingMem mem;
    testkit::RecordingDbg dbg;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
    missiontest::MissionFixture f{core.dir};
    MissionControlBase& c = f.control;
    int32_t F = f.flag("FRIENDLY"), E = f.flag("ENEMY"), N = f.flag("NEUTRAL"), A = f.flag("AIR");
    testkit::RecordingSpc spc;
    testkit::ScriptedRnd rnd;
    std::deque<testkit::OrderedObject> objects;
    ObjectHandle next = 100;

private:
    size_t seen_ = 0;
    int32_t groundFlights_ = 0;
    MissionControlBase* target_ = nullptr;
    RndInterface* savedRnd_ = nullptr;
};

}  // namespace radiotest

// The sample campaign's test fixture: CampaignEngine on the test's globals over the sample game (the
// real Landscape, LexiconA, Entityhub, Sortiebook and aircraft type module, the sample theatre, nations
// and campaign), with a scripted RND whose draws lie in the middle of their ranges; and what the tests
// of the sample campaign share (a start record, a flown flight's end, a squadron's aircraft numbers).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "missions/Campaign/campaign_engine.h"
#include "missions/core/mission_records.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/ter.h"
#include "support/list.h"
#include "support/module_globals.h"
#include "support/strings.h"
#include "testing/core_bringup.h"
#include "testing/sample_mission_world.h"
#include "testing/scripted_rnd.h"
#include "testing/temp_dir.h"

namespace campaigntest {

inline CampaignStartRecord startRecord(const char* service, const char* unit) {
    CampaignStartRecord r{};
    strCopy(r.campaignName, "Selkie Island", sizeof r.campaignName);
    strCopy(r.service, service, sizeof r.service);
    strCopy(r.unitName, unit, sizeof r.unitName);
    r.length = kLengthNormal;
    r.aircraftSupply = 1;
    return r;
}

class CampaignSampleTest : public ::testing::Test {
protected:
    void SetUp() override {
        rnd.whenEmpty = 0.5f;
        ASSERT_NO_FATAL_FAILURE(world.open(core, ter, obj, mmg));
        mmg->mmgSetCampaignDirectory("Campaigns");
    }
    void TearDown() override {
        if (started) engine.engineStop();
        world.close(core, ter, obj, mmg);
    }
    void startEngine() {
        ASSERT_EQ(engine.engineStart(), 1);
        started = true;
        engine.seedFixed = true;
    }
    bool logged(const std::string& part) const { return core.log.mentions(part); }

    testkit::ScriptedRnd rnd;
    testkit::ScopedWorkingDir cwd{SAMPLE_GAME_DIR};
    testkit::CoreBringup core{testkit::CoreOptions().inCurrentFolder().use(&rnd)};
    testkit::SampleMissionWorld world;
    TerInterface* ter = nullptr;
    ObjInterface* obj = nullptr;
    MmgInterface* mmg = nullptr;
    CampaignEngine engine;
    bool started = false;
};

// The flight's end as the flight engine leaves it in the status block: a record per mission, the
// player's flight with its members' end states.
inline void flyPlayersFlight(CampaignEngine& engine, const std::vector<int16_t>& states) {
    const int32_t aircraft = engine.missionData.aircraftMissions.count();
    engine.status.flights.blockArrayAlloc(aircraft + engine.missionData.groundMissions.count());
    for (int32_t i = 0; i < engine.status.flights.count(); ++i)
        flightRecordInit(*engine.status.flights.record(i));
    engine.status.firstGroundFlight = static_cast<int16_t>(aircraft);
    FlightRecord* f = engine.status.flights.record(engine.missionData.playerMissionIndex);
    ASSERT_NE(f, nullptr);
    f->size = static_cast<int16_t>(states.size());
    for (size_t m = 0; m < states.size(); ++m) f->memberStates[m] = states[m];
}

// The theatre's front line as its year began (what the airfield search measures from) replaced by a
// short line from x 16400 to 16500 m at the height y (16600 m crosses the island between Selkie Field,
// 1 km off, and Gull Strip, 0 km).
inline void frontSnapshotAt(CampaignEngine& engine, double y) {
    List& front = engine.targetModel.frontLineSnapshot;
    for (ListNode* n = front.first(); n != nullptr; n = n->next) modFree(n->data);
    front.listClear();
    for (double x : {16400.0, 16500.0}) {
        auto* p = static_cast<PlanarPoint*>(modAlloc(sizeof(PlanarPoint)));
        ASSERT_NE(p, nullptr);
        *p = PlanarPoint{x, y};
        front.listAppend(p);
    }
}

inline std::vector<int32_t> slotNumbers(const CampaignAirUnit& unit) {
    std::vector<int32_t> out;
    for (const UnitAircraftSlot& s : unit.slots)
        if (s.inUse) out.push_back(s.number);
    return out;
}

}  // namespace campaigntest

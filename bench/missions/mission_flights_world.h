// The mission world of the mission-control benchmarks: a mission control of the given class over a
// number of flights (the first `formations` of them made as formations of `members` on the test
// aircraft type, through the real Entityhub and Flightgroup.so; the others never made) and a theatre
// of `areas` areas, every formation awake and the mission running.
#pragma once

#include <cstdio>
#include <vector>

#include "host/core/interface_manager.h"
#include "missions/core/keyword_tables.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/outcome/flight_objectives.h"
#include "missions/core/tests/theatre_builder.h"
#include "support/interfaces/group_members.h"
#include "support/interfaces/obj.h"
#include "testing/core_bringup.h"
#include "testing/noop_services.h"
#include "testing/planemodel/formation_row.h"

namespace benchworld {

template <class Control>
class MissionFlightsWorld {
public:
    MissionFlightsWorld(int flights, int formations, int areas, int members) {
        obj = testkit::loadFlightObjects(core, ENTITYHUB_MODULE, FLIGHTGROUP_MODULE, TEST_PLANEMODEL_MODULE,
                                         &control, &wld);
        control.obj = obj;
        // Areas of a few targets each.
        std::vector<std::vector<theatretest::TargetSetup>> theatre(static_cast<size_t>(areas));
        for (auto& area : theatre) area = {{kKindAaa}, {kKindHangar}, {kKindSamLauncher}};
        theatretest::buildTheatre(control.targetModel, theatre);
        const int32_t type = obj->objFindObjectType("Flightgroup");
        const int32_t group = obj->objFindObjectGroup("FlightgroupGroup");
        const ObjectFlags side = obj->objGetStatusFlags("FRIENDLY+AIR");
        control.status.flights.blockArrayAlloc(flights);
        control.status.firstGroundFlight = flights;
        for (int f = 0; f < flights; ++f) {
            FlightRecord& flight = *control.status.flights.record(f);
            flightRecordInit(flight);
            AircraftMissionRecord* r = aircraftMissionCreate();
            control.missionData.aircraftMissions.listAppend(r);
            r->flightIndex = static_cast<int16_t>(f);
            if (f >= formations) continue;
            testkit::fillRowFormation(*r, f, members, side);
            r->waypoints[3].objective = 1;
            // Every kind the frame decides: flights against each other, targets, areas, waypoints.
            const int16_t types[] = {kMissionTypeCap,    kMissionTypeIntercept, kMissionTypeEscort,
                                     kMissionTypeStrike, kMissionTypeSead,      kMissionTypeTraining};
            r->missionType = types[f % 6];
            r->objectiveId = r->missionType == kMissionTypeStrike     ? 0x40000000 | (f % areas)
                             : r->missionType == kMissionTypeTraining ? 6
                                                                      : (f + 1) % formations;
            r->targetArea = f % areas;
            r->ratingForSuccess = 100;
            void* part = nullptr;
            flight.formation = obj->objCreateObject(type, group, r);
            obj->objGetObjectInterface(flight.formation, kInterfaceFormation, &part);
            if (auto* slots = static_cast<GroupMembersPart*>(part)) slots->copyMembers(flight.members);
            flightObjectiveSetupAircraft(control, f);
        }
        obj->objSetGroupUpdate(obj->objFindObjectGroup("AircraftGroup"), 0);
        obj->objRenderObjects(0.0f);
        obj->objUpdateObjects(0.02f);  // every formation awake
        control.running = 1;
    }
    ~MissionFlightsWorld() {
        control.status.flights.blockArrayFree();
        control.msnClearMissions();
        control.targetModel.tamFreeAll();
        control.obj = nullptr;
        obj->objReleaseObjectTypes();
        obj->objUnloadAll();
        core.release("OBJ", obj);
        core.unload("Entityhub");
        core.im().imUnregisterInterface("MSN");
        core.im().imUnregisterInterface("WLD");
    }
    testkit::NoopWld wld;
    testkit::CoreBringup core;
    Control control;
    ObjInterface* obj = nullptr;
};

}  // namespace benchworld

// The flight objects of a test game folder and a row of formations for them: Entityhub, Flightgroup
// and the test aircraft type loaded over the flight object list (flight_object_list.h) with the given
// mission control and world registered; and a formation record of a row 3 km apart whose members
// stand 40 m apart in echelon, with eight waypoints 20 km apart northward at 3,000 m. Used by the
// benchmarks that step many formations.
#pragma once

#include <cstdio>

#include "support/interfaces/mission_records.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/wld.h"
#include "testing/core_bringup.h"
#include "testing/planemodel/flight_object_list.h"

namespace testkit {

// The object manager with the flight object types initialised; null when Entityhub gives none.
inline ObjInterface* loadFlightObjects(CoreBringup& core, const char* entityhub, const char* flightgroup,
                                       const char* planemodel, MsnInterface* msn, WldInterface* wld) {
    core.install(entityhub, "Entityhub.so");
    core.install(flightgroup, "Flightgroup.so");
    core.install(planemodel, "Planemodel.so");
    core.dir.write("ObjectList.ini", kFlightObjectList);
    core.im().imRegisterInterface("MSN", msn, nullptr);
    core.im().imRegisterInterface("WLD", wld, nullptr);
    core.load("Entityhub");
    ObjInterface* obj = core.acquire<ObjInterface>("OBJ");
    if (obj == nullptr) return nullptr;
    obj->objSetObjectDLLDirectory(core.dir.path().c_str());
    obj->objLoadObjectList("ObjectList.ini");
    obj->objInitObjectTypes();
    return obj;
}

// Formation f of the row: name FLIGHTnn, the members of aircraft type 0 with the side's flags.
inline void fillRowFormation(AircraftMissionRecord& r, int f, int members, ObjectFlags side) {
    std::snprintf(r.name, sizeof r.name, "FLIGHT%02d", f);
    r.size = static_cast<decltype(r.size)>(members);
    r.waypointCount = 8;
    for (int w = 0; w < 8; ++w) {
        r.waypoints[w].position[0] = 3000.0 * f;
        r.waypoints[w].position[1] = 50000.0 + 20000.0 * w;
        r.waypoints[w].position[2] = 3000.0;
        r.waypoints[w].size = 1500.0f;
        r.waypoints[w].speed = 200.0f;
    }
    for (int m = 0; m < members; ++m) {
        AircraftRecord& a = r.members[m];
        a.aircraftType = 0;
        a.head.position = DVec3{3000.0 * f + 40.0 * m, -40.0 * m, 3000.0};
        a.head.flags = side;
    }
}

}  // namespace testkit

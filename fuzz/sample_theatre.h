// The sample theatre Selkie for the targets that run a mission control on the shared mission harness
// (missions/core/tests/mission_harness.h): its target, movement and airfield files, the mission
// control's settings and lists and the Swift's files, copied into the scratch folder; the Swift as the
// harness's type; and what must hold of the flights a control built.
#pragma once

#include <string>

#include "fuzz/fuzz_target.h"
#include "missions/core/mission_control_base.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/strings.h"
#include "testing/aircraft_types_double.h"

namespace fuzz {

// Copies the files; the scratch folder as a game path ("\" separators), for the harness's type.
inline std::string copySampleTheatre() {
    const std::string& folder = fuzzCoreFolder();
    const char* const files[][2] = {
        {"data/game/Terrain/Selkie/SelkieTargets.ini", "SelkieTargets.ini"},
        {"data/game/Terrain/Selkie/SelkieTargetTypes.ini", "SelkieTargetTypes.ini"},
        {"data/game/Terrain/Selkie/SelkieMovement.ini", "SelkieMovement.ini"},
        {"data/game/Terrain/Selkie/SelkieField.ini", "SelkieField.ini"},
        {"data/game/MissionControl.ini", "MissionControl.ini"},
        {"data/game/Formations.ini", "Formations.ini"},
        {"data/game/Nations.ini", "Nations.ini"},
        {"data/game/NorthernCallsigns.lst", "NorthernCallsigns.lst"},
        {"data/game/SkerryCallsigns.lst", "SkerryCallsigns.lst"},
        {"data/game/Models/Swift/Swift.ini", "Swift.ini"},
        {"data/game/Models/Swift/SwiftLoadouts.ini", "SwiftLoadouts.ini"},
    };
    for (const auto& file : files) writeScratchFile(file[1], sourceFile(file[0]));
    std::string gamePath = folder;
    for (char& c : gamePath)
        if (c == '/') c = '\\';
    return gamePath;
}

// The Swift's years of service in the record useSampleSwift gives the harness's type.
constexpr int32_t kSwiftServiceStart = 1950;
constexpr int32_t kSwiftServiceEnd = 1965;

// The harness's type as the Swift: its nation, years of service and the figures routes are drawn from.
inline void useSampleSwift(testkit::FakeAircraftTypes::Type& type) {
    static AircraftTypeRecord swift{};
    strCopy(swift.name, "Swift", sizeof swift.name);
    strCopy(swift.missionData.nationName, "Northern Air Arm", sizeof swift.missionData.nationName);
    swift.missionData.serviceStartYear = kSwiftServiceStart;
    swift.missionData.serviceEndYear = kSwiftServiceEnd;
    swift.missionData.ceiling = 12000;
    swift.missionData.normalMissionRadius = 300;
    swift.missionData.maxMissionRadius = 600;
    swift.flightControl.stallSpeed = 60.0f;
    swift.flightControl.cruiseSpeed = 200.0f;
    swift.flightControl.climbSpeed = 150.0f;
    type.normalMissionRadius = 300;
    type.maxMissionRadius = 600;
    type.record = &swift;
}

// The flights a control built: at most maxMembers aircraft, routes within their waypoints, start
// waypoints on their routes, areas within the theatre (or none).
inline void checkBuiltFlights(MissionControlBase& control, int32_t maxMembers) {
    const int32_t areas = control.targetModel.tamGetAreaCount();
    auto inTheatre = [&](int32_t a) { return a == -1 || (a >= 0 && a < areas); };
    for (const ListNode* n = control.missionData.aircraftMissions.first(); n != nullptr; n = n->next) {
        const auto* m = static_cast<const AircraftMissionRecord*>(n->data);
        fuzzCheck(m->size >= 0 && m->size <= maxMembers, "a flight beyond its aircraft");
        fuzzCheck(m->waypointCount >= 0 && m->waypointCount <= kMissionWaypoints,
                  "a route beyond its waypoints");
        fuzzCheck(m->currentWaypoint >= 0 &&
                      (m->currentWaypoint == 0 || m->currentWaypoint < m->waypointCount),
                  "a start waypoint off the route");
        fuzzCheck(inTheatre(m->departureArea) && inTheatre(m->targetArea), "an area outside the theatre");
    }
}

}  // namespace fuzz

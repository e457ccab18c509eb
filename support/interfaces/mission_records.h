// The records through which mission control shares a mission with the rest of the system: the
// mission data (msnGetMissionData), the aircraft and ground mission records that describe the
// flights, and the status block (msnGetMissionStatus) with its flight array, event log and pilot
// results. The screens, the flight engine, the radio menu, the head-up display and the formation
// objects read them directly; they stay valid while the mission-control module is loaded. Mission
// control builds them with the routines of missions/core/mission_records.h (MissionData's
// constructor and destructor live there too).
//
// Positions are doubles x, y, z (z the height); a "flight" is an index into the flight array: the
// aircraft missions in list order, then the ground missions.
#pragma once

#include <cstdint>

#include "support/interfaces/aircraft_record.h"
#include "support/interfaces/env.h"
#include "support/interfaces/ground_unit.h"
#include "support/interfaces/mission_waypoint.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/object_create_params.h"
#include "support/list.h"
#include "support/mission_params.h"
#include "support/record_array.h"

class FlightPilot;  // the crew object of one member (pilot records)

inline constexpr int kMissionWaypoints = 16;
inline constexpr int kMissionMembers = 32;

// One aircraft of an aircraft mission is the aircraft's creation record (AircraftRecord, with the
// station loads, support/interfaces/aircraft_record.h).

// One unit of a ground mission: the ground unit's creation record.
using GroundObjectRecord = GroundUnitCreateParams;

// Flags of a mission record.
enum MissionRecordFlag : int32_t {
    kMissionCrewAllocated = 0x2,
    kMissionSeadDefences = 0x100,  // the generator found air defences in a SEAD target area
    kMissionStartOnGround = 0x10000,
    kMissionTaxiStart = 0x20000,  // with kMissionStartOnGround
    kMissionCarrierBased = 0x100000,
    kMissionMobileObject = 0x1000000,
    kMissionNavalUnits = 0x2000000,
    kMissionCarrier = 0x10000000,
};

// The fields both kinds of mission record begin with.
struct MissionRecordCommon {
    char name[64];
    int16_t nationId;
    int16_t flightIndex;       // set when the mission objects are created
    int16_t randomChance;      // percent chance that the flight is created
    int16_t ratingForSuccess;  // percent
    int32_t alignment;         // FRIENDLY, ENEMY or NEUTRAL bits
    int32_t objectiveId;       // a flight index, a target handle or a waypoint index by mission type; -1
    double position[3];
    float heading;
    float speed;
    float startTime;  // mission time at which the flight starts
    int16_t size;
    int16_t formationType;  // index in the formation-type list, -1 none
    int16_t formationChoices[4];
    int16_t waypointCount;  // 0..16
    int16_t currentWaypoint;
    MissionWaypoint waypoints[kMissionWaypoints];
    int16_t pilotTrainingStandard;       // 0 EXCELLENT, 1 NORMAL, 2 POOR
    FlightPilot* crew[kMissionMembers];  // valid while kMissionCrewAllocated is set
    int32_t flags;
    int32_t type;  // aircraft or ground type index, -1 none
};

struct AircraftMissionRecord : MissionRecordCommon {
    int16_t callsign;
    int16_t missionType;     // SWEEP 0 .. SCRIPTED 16
    int16_t missionSubType;  // NORMAL 0 .. RECON_BDA 6
    int16_t altitudeClass;   // 0 normal, 1 low, 2 very low, 3 high, 4 very high
    int32_t targetArea;
    int32_t departureArea;
    int32_t landingArea;
    int16_t nationalMarking;
    int16_t squadron;
    int16_t aircraftNumber;
    int16_t killMarking;
    int16_t textureSet;
    int16_t ammoPercent;
    int16_t tracerMixRatio;
    int16_t fuelPercent;
    StationLoad loads[kStationLoads];
    AircraftRecord members[kMissionMembers];
};

struct GroundMissionRecord : MissionRecordCommon {
    GroundObjectRecord objects[kMissionMembers];
};

// One entry of the stock the loadout planner kept.
struct StoreEntry {
    int32_t weaponType;
    int32_t count;
};

// The mission's weather block: the environment's WeatherBlock word for word (support/interfaces/env.h).
struct MissionWeather {
    int32_t weatherType;  // WeatherType
    int32_t hasHighLayer;
    float weatherAlt;
    float weatherThickness;
    float highLayerAlt;
    float fogAmount;
    float contrailAlt;
    float startWindDirection;  // radians
    float startWindSpeed;
    float windGustingAmount;
};

struct SpecialCallsigns {
    int32_t ground;
    int32_t fac;
    int32_t tacc;
    char taccName[64];
};

// The mission of the moment.
struct MissionData {
    MissionData();
    ~MissionData();
    MissionData(const MissionData&) = delete;
    MissionData& operator=(const MissionData&) = delete;

    char name[260] = {};
    char summary[4096] = {};
    MissionParams header{};
    int16_t generated = 0;  // 1 after msnCreateMission, 0 after msnLoadMission
    int16_t adjustBaseWaypoint = 0;
    int16_t adjustStartPosition = 0;
    int32_t playerAircraftType = -1;
    int32_t playerMissionIndex = 0;  // also the player's flight
    int32_t playerPosition = 0;      // member index in that flight
    int32_t missionNumber = 0;
    int32_t playerFacFlight = -1;
    int32_t sideFacFlight = -1;
    MissionWeather weather{};
    SpecialCallsigns callsigns{};
    List aircraftMissions;  // AircraftMissionRecord*, in flight order
    List groundMissions;    // GroundMissionRecord*
    List stores;            // StoreEntry*
};

// Result of a flight.
enum MissionResult : int16_t {
    kMissionFailure = 0,
    kMissionPartialSuccess = 1,
    kMissionSuccess = 2,
    kMissionOutstandingSuccess = 3,
};

// The mission status block.
struct MissionStatus {
    int16_t result = 0;
    int16_t score = 0;
    int16_t eventCount = 0;
    int16_t firstGroundFlight = 0;  // = the number of aircraft missions
    float endMissionTime = 0.0f;    // the mission clock at the end (it starts at the mission's start offset)
    float endFlightClock = 0.0f;    // the clock of the flight at the end (from 0)
    // The seconds the player's aircraft flew (counted while it existed and was active): the time
    // flown that every debriefing shows and that the pilot record adds.
    float playerFlightTime = 0.0f;
    int32_t medalBits = 0;
    int32_t promotion = 0;
    const char* medalName = nullptr;
    const char* medalImage = nullptr;
    const char* medalCitation = nullptr;
    RecordArray<FlightRecord> flights;
    RecordArray<MissionEvent> events;  // its count is the capacity, MaxEventLog
    PilotResultEntry pilotResults[kMissionMembers] = {};
};

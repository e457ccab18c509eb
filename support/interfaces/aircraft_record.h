// The creation record of an aircraft: what mission control fills for each member of an aircraft
// mission (the 32 members of an AircraftMissionRecord, mission_records.h beside this file) and hands to
// objCreateObject for the aircraft type, and what a network copy of an aircraft is created from.
// The aircraft reads it once, in its creation.
//
// Its wire form (after the 168-byte head of objects/create_params_codec.h) keeps the fields in this
// order: type index, carrier and catapult (never sent: a copy starts on no carrier), on-ground and
// name-lookup flags, the paint and markings, ammunition and fuel, the 32 station loads (384 bytes),
// then the flight index and position; a copy's record follows it with the type's name.
#pragma once

#include <cstdint>

#include "support/interfaces/object_create_params.h"

class FlightPilot;  // the crew object of one member (pilot records)
class GameObject;

inline constexpr int kStationLoads = 32;

// What one weapon station of the aircraft carries.
struct StationLoad {
    int32_t weaponType;  // weapon type index, -1 none
    int32_t rackType;    // the weapon type index of the rack, -1 none
    int16_t count;
    int16_t spare;
};
static_assert(sizeof(StationLoad) == 12 && sizeof(StationLoad) * kStationLoads == 384);

struct AircraftRecord {
    ObjectCreateParams head;  // name, place, heading, speed, status flags, creator link
    int32_t aircraftType;     // index in the aircraft type list; -1 none (see typeByName)
    int32_t catapultIndex;    // the catapult or deck spot on the carrier; -1 none
    GameObject* carrier;      // the ship the aircraft starts on; null none (this process only)
    int16_t onGround;         // non-zero: the aircraft starts standing on the ground
    int16_t typeByName;       // 1 with aircraftType -1: the type is the one named typeName
    int16_t textureSet;       // the type's texture set (paint scheme), 0-based
    int16_t nationalMarking;  // nation id
    int16_t squadronMarking;  // 1-based, 0 none
    int16_t aircraftNumber;   // 0-based line of the texture set's numbers, -1 none
    int16_t killMarking;
    int16_t ammoPercent;
    int16_t tracerMixRatio;
    int16_t fuelPercent;
    StationLoad loads[kStationLoads];
    int16_t flightIndex;     // the aircraft's flight (its integer value 42)
    int16_t flightPosition;  // its place in the flight, 0 the leader (its integer value 43)
    char typeName[64];       // the type's name for a look-up by name, empty for none
    // Set by the flight's formation when it makes the aircraft (this process only, never sent): the
    // crew object of the member's place (none without crews) and the formation itself.
    FlightPilot* crew;
    GameObject* formation;
};

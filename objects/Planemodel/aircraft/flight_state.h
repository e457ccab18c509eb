// The per-aircraft record through which the aircraft, its components and systems, its cockpit and
// its AI pilot exchange the values of a step: air data, controls, stores, fuel sums, flags. Zeroed
// when the aircraft is created; the aircraft's ObjectState points at it (typeData). Game thread only.
#pragma once

#include <cstdint>

#include "support/interfaces/aircraft_record.h"
#include "support/vector_math.h"

class FlightControlAssist;
class ObjectSystem;
struct AircraftSensorState;

inline constexpr int kEngineSlots = 16;

// Bits of FlightState::flags.
enum FlightFlag : uint32_t {
    kFlightReleaseStore = 0x1,
    kFlightRippleStoreLeft = 0x2,
    kFlightDropTanks = 0x4,
    kFlightJettisonTanks = 0x8,
    kFlightGunsSelected = 0x10,
    kFlightJettisonAll = 0x40,
    kFlightComponentLost = 0x80,  // a component was lost or the fuel ran out
    kFlightFlaps1 = 0x100,
    kFlightFlaps2 = 0x200,
    kFlightAirbrake = 0x400,
    kFlightGearDown = 0x800,
    kFlightBrakeHold = 0x1000,  // held by the brakes (harder over a deck)
    kFlightLightsFlashing = 0x2000,
    kFlightLightsSteady = 0x4000,
    kFlightWheelBrakes = 0x8000,
    kFlightStepMarker = 0x10000,  // cleared at the start of every step
    kFlightOnCarrier = 0x20000,
    kFlightCatapultPending = 0x40000,
    kFlightEjected = 0x1000000,
    kFlightBombBayOpen = 0x2000000,
    kFlightStepMarker2 = 0x4000000,  // cleared at the end of every step
    kFlightAutopilot = 0x8000000,
    kFlightNearGround = 0x10000000,
    kFlightOnGround = 0x20000000,
    kFlightStanding = 0x40000000,
    kFlightAirborne = 0x80000000u,
};

// Bits of FlightState::flags2.
enum FlightFlag2 : uint32_t {
    kFlight2JammerOn = 0x1,  // the pilot's jammer switch
    kFlight2FlareRequest = 0x2,
    kFlight2ChaffRequest = 0x4,
    kFlight2NoiseJamming = 0x10,      // a noise jammer runs in this step
    kFlight2DeceptiveJamming = 0x20,  // a deceptive jammer runs in this step
    kFlight2StepBits = 0x30,          // cleared at the start of every step
    kFlight2NoAICollision = 0x800,    // an undamaged AI aircraft skips its collision checks
};

// Bits of FlightState::flags3.
enum FlightFlag3 : uint32_t {
    kFlight3RemoteRelease = 0x1,  // a copy's release asked for by its owner (integer value 26)
};

// ObjectState::stateBits as the aircraft names them (objects/object_state.h): the AI flies the
// player's aircraft (the framework's type hold); the aircraft is destroyed (the framework's burning
// bit).
inline constexpr uint32_t kStateAIFlies = 0x2;
inline constexpr uint32_t kStateDestroyed = 0x10;

// One weapon station's stores.
struct StoreEntry {
    int32_t weaponType;  // -1 empty
    int32_t rackType;    // -1 none
    int16_t quantity;
    int16_t state;  // 0 empty, 1 loaded, 2 loaded and selected
};
static_assert(sizeof(StoreEntry) == sizeof(StationLoad));

struct FlightState {
    float inverseStepTime;
    float altitude;  // the position's z
    float mach;
    float dynamicPressure;  // Pa
    float loadFactor;       // g
    float alpha;            // rad
    float beta;             // rad
    float heightAboveGround;
    float equivalentAirspeed;
    float trueAirspeed;
    float turnRate;               // rad/s
    float cgOffsetY;              // m
    float massMomentY;            // the step's mass x y sum
    float fuelTotal;              // the fuel on board in this step (the tanks add theirs)
    float internalFuel;           // of the internal tanks
    float fuelFlow;               // the engines' fuel flow of the step, then the draw per feeding tank
    int32_t feedCount;            // tanks of the feeding number that hold fuel
    int32_t fuelTankPriority;     // the tank number being fed from
    float belowMachLimit;         // 1 while the Mach number is below the type's limit, else 0
    float stagnationTemperature;  // degrees Celsius (the player's aircraft)
    float* controls;              // the vehicle's control values
    int32_t controlCount;         // how many
    StoreEntry stores[kStationLoads];
    const void* stationWeapons[kStationLoads];
    ObjectSystem* engines[kEngineSlots];
    int32_t selectedStation;
    int32_t weaponKind;
    float weaponMinRange;
    float weaponMaxRange;
    float blackout;  // -2 .. 2
    uint32_t flags;
    uint32_t flags2;
    uint32_t flags3;
    float releaseTimer;
    int32_t releaseCounter;
    // The pilot's armament settings (armament/weapon_selection.cpp).
    const void* selectedWeapon;  // the WeaponRecord of the stations in state 2; null when none
    uint32_t selectedGunGroups;  // bit g: gun group g selected; all bits after creation
    int16_t hudMode;             // 0 CAGED, 1 AA, 2 AG
    int16_t rippleIndex;         // 0 .. 15
    int16_t intervalIndex;       // 0 .. 15

    Vec3 groundContactSum;  // collision points scaled by their penetration
    float groundContactDepth;
    float stallFraction;  // the largest of the step
    FlightControlAssist* control;
    AircraftSensorState* sensor;
    int16_t wheelContacts;
    int16_t weaponCounter;
    int16_t afterburnerType;   // the type has an afterburner
    int16_t afterburnerStage;  // the highest of the step
    int16_t rpmPercent;        // the engines' speed for the instruments, percent
    float engineSoundPitch;    // the engine sound's frequency factor (1 at idle)
    int32_t weaponState;
    int32_t weaponState2;
    float previousLoadFactor;    // of the last step, for the black-out's onset
    int16_t gunsightDepression;  // mils; the sight's DefaultDepression when it is bound
    // The countermeasures (armament/countermeasures.cpp).
    uint32_t equipment;  // kEquipmentJammer: a jammer is fitted
    int16_t flareCount;  // flares left in the dispensers after the last step
    int16_t chaffCount;  // chaff left likewise
};

// Bits of FlightState::equipment.
inline constexpr uint32_t kEquipmentJammer = 0x100;

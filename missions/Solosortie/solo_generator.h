// The flights of a generated single mission. Each flight or ground force is described in a local
// record, completed (nation, skill, callsign, stores, aircraft count, route, start, markings, number)
// and appended to the mission; its aircraft type and home base come from a weighted draw over every
// aircraft type of the module's list. The generator of the player's mission type adds the flights
// around the player's (escorts, sweeps, SEAD, enemy patrols, interceptors and strikes, forward air
// controllers, ground and naval forces) with staggered start times, and a last pass balances the
// player's flight against its main opponent by the enemy air activity.
//
// Every draw goes through the module's RND. Records are the core's aircraft and ground mission
// records (missions/core/mission_records.h); indices are those of the mission's lists.
#pragma once

#include <cstdint>

class MissionControlBase;
struct WeightedList;
struct AircraftMissionRecord;
struct GroundMissionRecord;

// Sub-types of generated flights.
enum SoloMissionSubType : int16_t {
    kSoloScramble = 1,
    kSoloAmbush = 2,
    kSoloCasDefensive = 4,
};

// Flag of a SEAD flight that asks for the anti-radar loadout.
inline constexpr int32_t kSoloAntiRadarLoadout = 0x100;

// 1 when a type whose MinBaseSize is that may use a runway of the area's features (0 or 1: any runway
// 0xF0, 2: a large runway 0x10, anything else: none).
int tamAirfieldFitsBaseSize(uint32_t features, int32_t minBaseSize);
// The runway feature mask a MinBaseSize accepts.
uint32_t soloBaseSizeMask(int32_t minBaseSize);
// The weighted list the aircraft selection shares across the module (the last selection's entries).
WeightedList& soloSelectionList();

class SoloGenerator {
public:
    explicit SoloGenerator(MissionControlBase& control) : control_(control) {}

    // [TargetValues] of the mode file.
    int32_t minStrikeTargetValue = 0;
    int32_t normalStrikeValue = 0;
    int32_t heavyStrikeValue = 0;
    // The next AircraftNumber base: 0 when the module starts, never reset, so numbers keep rising
    // across missions.
    int32_t aircraftNumberCounter = 0;

    // --- Flight records.
    // Completes a copy of the record and appends it; its index, -1 for a record without an aircraft
    // type or without memory. The local record keeps its own fields (the size class stays its Size).
    int32_t soloAppendAircraftMission(const AircraftMissionRecord& record, int startOnGround);
    // Completes a copy of the ground record (route of the kind to the area, or the built attack route
    // or defending stance for kind 4) and appends it; its index, or -1 for a record without a ground
    // type, a type without record (kind other than 4), or without memory.
    int32_t soloAppendGroundMission(GroundMissionRecord& record, int32_t targetArea, int32_t routeKind,
                                    int32_t buildRoute);
    // The aircraft type and base of the record by a weighted draw (closest usable base at least r km
    // from the target area); 1 when a type was chosen.
    int soloSelectAircraft(AircraftMissionRecord& record, int32_t missionTime, int32_t r);
    // The first non-mercenary nation hostile to the nation's side (1-based id), -1 when none.
    int32_t soloFindEnemyNation(int32_t nationId);
    // The record placed at the end at the area of the route of that kind that ends there, facing along
    // its last leg; 0 (record unchanged) when the area has no such route.
    int tamPlaceAtRouteEnd(GroundMissionRecord& record, int32_t area, int32_t routeKind);
    // The area's targets (and those of the area its airfield names as linked) activated at the level.
    void tamActivateAreaAndLinked(int32_t level, int32_t area, int32_t year);
    // ObjectiveID of the aircraft mission at the index, when there is one.
    void soloSetMissionObjective(int32_t index, int32_t value);

    // --- Flights of the mission type.
    // Runs the generator of the player's mission type (SWEEP, CAP, INTERCEPT, ESCORT, STRIKE, CAS,
    // SEAD, ARMED_RECON, ANTI_SHIP, RECON); any other type adds nothing.
    void soloDispatchMissionType(int32_t missionType, int32_t area, int32_t base, int32_t alignment,
                                 int32_t aircraftType);
    // Support flights for the mission at index m around the time t; each returns the last index it
    // appended (the first for the enemy patrol), -1 when m names no mission or nothing was selected.
    int32_t soloAddSeadSupport(int32_t m, float t);
    int32_t soloAddEscort(int32_t m, float t);
    int32_t soloAddEnemyCap(int32_t m, float t, int32_t sizeClass, int32_t ambush);
    int32_t soloAddInterceptors(int32_t m, float t);
    // The player's flight against its main opponent, by the enemy air activity.
    void soloBalanceForces();

    // The mission's friendly and enemy aircraft counts.
    int32_t& friendlyCount();
    int32_t& enemyCount();
    // The activity chance of a level: 20 % below 2, 50 % at 2, 80 % from 3.
    static int soloActivityChance(int32_t level);

private:
    int32_t append(AircraftMissionRecord& record, int startOnGround);
    int32_t select(AircraftMissionRecord& record, int32_t r);
    int areaChance(int32_t area);
    float playerTime(int32_t index);
    float aroundTime(float t);
    int32_t strikeSizeClass(int32_t targetValue, bool enemyRaid);
    void moveObjectiveToTarget(int32_t index, int32_t target);
    void moveObjectiveTo(int32_t index, const double position[2]);
    void pickAltitudeFor(AircraftMissionRecord& record);
    int32_t strengthOf(int32_t aircraftType);
    void resetupAircraft(AircraftMissionRecord& record);

    void generateSweep(AircraftMissionRecord& player);
    void generateCap(AircraftMissionRecord& player, bool home);
    void generateIntercept(AircraftMissionRecord& player, bool home);
    void generateEscort(AircraftMissionRecord& player);
    void generateStrike(AircraftMissionRecord& player);
    void generateCas(AircraftMissionRecord& player);
    void generateSead(AircraftMissionRecord& player);
    void generateConvoyAttack(AircraftMissionRecord& player, bool ships);
    void generateRecon(AircraftMissionRecord& player);

    MissionControlBase& control_;
};

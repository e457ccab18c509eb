// SolosortieControl: the single-mission module's mission control. It generates a mission from the
// single-mission screen's choices (msnCreateMission with a MissionSetupRequest: the header, then the
// choices): year, time, date, weather and activity levels, the theatre for the year, the player's
// nation and side, the player's tasking (a target area and a home base for the mission type, with a
// reconnaissance and then a patrol tasking when that finds none), the set-up of the mission's objects,
// the player's squadron and the mission's name. Everything else is the single-player class's and the
// core's.
//
// The flights themselves come from the generator (solo_generator.h): the player's flight first, the
// flights and forces of its mission type around it, then the balance of forces.
#pragma once

#include <cstdint>
#include <vector>

#include "missions/Solosortie/mission_setup.h"
#include "missions/Solosortie/solo_generator.h"
#include "missions/core/single_player_control.h"

struct AircraftTypeRecord;
class IniFile;
struct MissionSetupChoices;

// Mission types of the tasking (the campaign vocabulary).
enum SoloMissionType : int32_t {
    kSoloSweep = 0,
    kSoloCap = 1,
    kSoloIntercept = 2,
    kSoloEscort = 3,
    kSoloStrike = 4,
    kSoloCas = 5,
    kSoloSead = 6,
    kSoloArmedRecon = 7,
    kSoloAntiShip = 8,
    kSoloRecon = 11,
};

// What the player's tasking chose (-1: nothing).
struct SoloTasking {
    int32_t missionType = -1;
    int32_t area = -1;
    int32_t base = -1;
};

class SolosortieControl : public SinglePlayerControl {
public:
    int msnInit() override;
    // The block is a MissionSetupRequest; null creates nothing. Success is aircraft mission 0 existing.
    void msnCreateMission(MissionParams* params) override;

    // The flights' generator: [TargetValues] of "Solosortie.ini" and the aircraft-number counter, which
    // starts at 0 with the module and is never reset.
    SoloGenerator generator{*this};
    // The strike value of every target area for the player's tasking, by area index.
    std::vector<int32_t> strikeValues;
    SoloTasking tasking;

    // The steps of the creation, in order (public for their tests).
    // [TargetValues] of the settings file (msnInit reads them; 0 without a file).
    void readTargetValues(IniFile* ini);
    // [Years] of the settings file (the defaults without one).
    YearPeriod yearPeriod();
    // The theatre of the mission's map for its year: loaded, reset for the year, its air defences at
    // the enemy air-defence activity, every airfield available. 0 when the map is no terrain.
    int prepareTheatre(int32_t year);
    // The player's flight for the mission type: the area and the base (with the fallbacks), then the
    // placement around it.
    void soloTaskPlayerFlight(int32_t missionType, int32_t alignment, int32_t aircraftType);
    // The squadron of the player's texture set for every aircraft of the player's flight; nothing when
    // there is no flight.
    void soloAssignPlayerSquadron();
    // The sum of TargetValue of the area's live targets worth at least the least value whose kind is
    // in the mask (air defences only for the mask 0x7800 exactly).
    int32_t areaComputeStrikeValue(int32_t area, int32_t leastValue, uint32_t kindMask);

protected:
    // Runs the generator of the mission type over the area from the base (the choice kept in tasking);
    // 1 when the player's flight exists afterwards.
    virtual int soloDispatchMissionType(int32_t missionType, int32_t area, int32_t base, int32_t alignment,
                                        int32_t aircraftType);
    // A target area for the masks (strike values weigh nothing in the draw, but an area worth 0 is no
    // target when no route is asked for), -1 when none.
    int32_t pickTargetArea(uint32_t areaMask, int32_t targetSide, int32_t baseSide, int32_t nearKm,
                           int32_t rangeKm, int32_t routeKind);

private:
    void setActivities(int16_t enemyAir, int16_t enemyAirDefence, int16_t friendlyAir,
                       int16_t friendlyAirDefence);
    void nameMission(int32_t missionType, const AircraftTypeRecord& record);
};

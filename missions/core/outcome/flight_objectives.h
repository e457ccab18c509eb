// The flights' objectives: each flight gets one when the mission's objects are made, the per-frame
// evaluation (MissionControlBase::msnUpdateFlights) decides it as soon as the situation allows, the
// final evaluation at the end of the mission decides what is left, and the results rate the player's
// flight from them.
#pragma once

#include <cstdint>

class MissionControlBase;

// Objective kinds of a flight record.
enum FlightObjectiveKind : int16_t {
    kObjectiveNone = 0,
    kObjectiveReachWaypoint = 1,
    kObjectiveDestroyFlight = 2,
    kObjectiveStopFlight = 3,
    kObjectiveDamageTarget = 4,
    kObjectiveEscortFlight = 5,
    kObjectiveSuppressDefences = 6,
    kObjectiveSurvive = 7,
    kObjectiveScripted = 8,
};

// Statuses of a flight record.
enum FlightStatus : int16_t {
    kFlightPending = 0,
    kFlightAchieved = 1,
    kFlightFailed = 2,
};

// The objective of the aircraft flight of an aircraft mission index, and of the ground flight at a
// flight index; nothing for a flight whose formation was not made.
void flightObjectiveSetupAircraft(MissionControlBase& control, int32_t mission);
void flightObjectiveSetupGround(MissionControlBase& control, int32_t flight);
// At the end of the mission: the members' damage states and what is still pending.
void flightObjectivesEvaluateFinal(MissionControlBase& control);

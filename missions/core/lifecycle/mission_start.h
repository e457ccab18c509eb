// The steps of a flight's start that the mission lifecycle takes from the mission records: the start
// clock, the patrol of a carrier group without a route, hostile flights kept away from the player,
// and the weather block handed to the environment.
#pragma once

#include <cstdint>

#include "support/interfaces/env.h"

class MissionControlBase;
struct GroundMissionRecord;
struct MissionWeather;

// The mission time at which the flight starts, and the MissionStart mode it uses (stored in the
// object's missionStartMode): 0 unless the mission adjusts start positions. The mode is 2 for a
// SCRAMBLE player flight, else the [GameplayOptions] MissionStart option (0 without options). Mode 0
// takes the time of the waypoint before the first objective waypoint of the player's flight (of the
// escorted or intercepted flight for ESCORT and INTERCEPT), less ArrivalTimeDiff for RECON, INTERCEPT,
// ESCORT, STRIKE and SEAD (which may make it negative); mode 1 the first airborne waypoint's time;
// modes 2 and 3 give 0. A player or objective index that names no aircraft mission gives 0.
float missionStartClock(MissionControlBase& control);
// A carrier group without waypoints steams a racetrack into the wind: two 600 s legs at its road
// speed, 2r apart (r = speed / turn rate), with four waypoints and their times. Nothing without its
// ground type, with a turn rate or speed that is not above 0, or with waypoints of its own.
void groundMissionPatrol(MissionControlBase& control, GroundMissionRecord& record);
// Every flight hostile to the player's that starts in the air within 6000 m of the player's start is
// moved out to 6000 m along the line between them (along the player's heading when they start in the
// same place) and placed again in formation.
void msnPushHostileFlights(MissionControlBase& control);
// The mission's weather as the environment takes it.
WeatherBlock missionWeatherBlock(const MissionWeather& weather);

// The time skip of single-player flights: the permission check the campaign and single-mission
// classes answer msnCanSkipTime with, and the steps of a skip (MissionControlBase::msnSkipTime runs
// them while the check allows): every started aircraft flight flown along its route, the nearest
// hostile flight brought to the edge of reach, the mission clock moved on.
#pragma once

#include <cstdint>

class MissionControlBase;

// 1 when the player may skip ahead; else 0, with the reason shown to the player (FlightText.str).
int timeSkipAllowed(MissionControlBase& control);
// The nearest flight hostile to the player's mission with a member alive, scanned in list order
// until one is nearer than the range; the control's nearest-hostile index and distance. 1 when a
// flight was taken.
int msnFindNearestHostileFlight(MissionControlBase& control, float range);
// Flies every started aircraft flight along its route for t seconds; flights other than the
// player's that reach the end of their route are put to sleep. Always 0.
int msnAdvanceFlights(MissionControlBase& control, float t);
// The nearest hostile flight, when nearer than the range, placed at the range from the player.
void msnBringHostileFlightIn(MissionControlBase& control, float range);
// Moves the mission clock on to the time, flying the flights there: 1, or 0 when the time is not
// later than the mission time.
int msnSkipToTime(MissionControlBase& control, float time);

// The theatre's state over the years and days of a campaign and during a flight: which targets exist
// in a year, repair between days, the air defences of one side switched on at a density level, and
// the per-frame waking and sleeping of an area's ground units as the player comes and goes. Every
// area operation ends with the area's recount (TargetAreaModel::areaRecount).
//
// The chance tests are the support library's percent test over the module's random numbers.
#pragma once

#include <cstdint>

#include "missions/core/target_records.h"

class TargetAreaModel;

// The player's distance (x, y) below which an area's ground units are awake: 50 km, squared.
inline constexpr double kAreaWakeDistanceSquared = 2500000000.0;
// How long the player must stay beyond it before they sleep again, seconds.
inline constexpr float kAreaSleepDelay = 2.0f;

// Targets.
// Exists in the year unless the type or the target is not yet active or the target is gone; the
// detection chances drawn again; damage 0 (repair progress kept). Result: active.
int targetResetForYear(TargetRecord& target, int32_t year);
// The day step's variant: an inactive typed target comes back once its years allow it (the year it
// went out of service is not tested); only then are detection and damage drawn again. Result: active.
int targetReactivate(TargetRecord& target, int32_t year);
// Repair of a typed target whose type repairs (RepairRate above 0) over a number of days.
void targetRepair(TargetRecord& target, float days);
// 1 while damage is below 100. A ground unit of the target that reports itself inactive without being
// asleep was destroyed: the reference is dropped and the damage becomes 100.
int targetIsAlive(TargetRecord& target);

// Areas.
void areaResetForYear(TargetAreaModel& model, TargetAreaRecord& area, int32_t year);
void areaAdvanceDays(TargetAreaModel& model, TargetAreaRecord& area, float days, int32_t year);
void areaSetAirDefences(TargetAreaModel& model, TargetAreaRecord& area, int32_t level, int32_t year);
// The air defences of area `area` at the level for the year, and those of the area its airfield
// belongs to; nothing for an index outside the model.
void areaActivateAndLinked(TargetAreaModel& model, int32_t level, int32_t area, int32_t year);
// What a strike on the area is worth: the summed values of its active targets not destroyed, each
// worth at least leastValue and of a kind in the mask (air defences count only for the air-defence
// mask); 0 for an index outside the model.
int32_t areaStrikeValue(TargetAreaModel& model, int32_t area, int32_t leastValue, uint32_t kindMask);
void areaUpdate(TargetAreaRecord& area, float timeStep, int32_t sleepManagement);

// The model.
// Current year = year, every area reset for it, the front line copied into its snapshot.
void tamResetForYear(TargetAreaModel& model, int32_t year);
void tamAdvanceDays(TargetAreaModel& model, float days, int32_t year);
// The air defences of every area whose alignment shares a bit with the mask.
void tamSetAirDefences(TargetAreaModel& model, int32_t level, int32_t alignmentMask, int32_t year);
// Per frame: every active area updated; the step kept as the last frame time.
void tamUpdate(TargetAreaModel& model, float timeStep);
// 3, 2 or 1 from the area's known SAM sites and AAA; 1 for an invalid index.
int32_t tamGetAreaThreatLevel(TargetAreaModel& model, int32_t area);
// 1 when the area has a live EW_RADAR, SAM_RADAR or SAM_LAUNCHER; 0 otherwise or for an invalid index.
int32_t tamAreaHasRadarDefences(TargetAreaModel& model, int32_t area);
// The area's size class by its live targets: 1 up to kAreaSizeClass1Targets, 2 up to
// kAreaSizeClass2Targets, 3 beyond; 1 for an invalid index. Generators scale their support by it.
inline constexpr int32_t kAreaSizeClass1Targets = 5;
inline constexpr int32_t kAreaSizeClass2Targets = 10;
int32_t tamGetAreaSizeClass(TargetAreaModel& model, int32_t area);
// The area's radar-guided air defence strength: its live EW_RADAR, SAM_RADAR and SAM_LAUNCHER targets
// (an attack on it asks for anti-radar weapons); 0 for an invalid index.
int32_t tamGetAreaStrength(TargetAreaModel& model, int32_t area);

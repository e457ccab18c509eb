// The theatre's files: the target type file, the target file (areas, their targets and airfields)
// and the movement file (front line and ground routes), named by the current terrain's entry of the
// terrain list. TargetAreaModel::tamLoadTheater reads them; these are its readers.
//
// Bad input reads as the field's default: a missing file as an empty one, a target whose type no
// type has keeps no type, a route of fewer than two points stays without points. A number that is
// not finite takes its key's default.
#pragma once

#include <cstdint>

#include "missions/core/target_records.h"

class IniFile;
class TargetAreaModel;

// One TargetType%03d section. MaxVisibleDist is multiplied by the distance scale.
void readTargetType(IniFile& ini, const char* section, TargetTypeRecord& type, float distanceScale);
// One target of an area: the keys "<prefix>Type", "Offset", "Heading", "ActiveYear", "InActiveYear".
void readTarget(const TargetAreaModel& model, TargetRecord& target, IniFile& ini, const char* section,
                const char* prefix);
// One TargetArea%03d section with its targets (taken from the model's pool) and its airfield (from
// the model's airfield array). Targets after a runway target of an airfield area are turned from
// the runway's frame into the area frame.
void readTargetArea(TargetAreaModel& model, TargetAreaRecord& area, IniFile& ini, const char* section,
                    float distanceScale);
// The Route%03d sections of the movement file; area names are looked up in the model.
void readRoutes(TargetAreaModel& model, IniFile& ini);
void readRoute(TargetAreaModel& model, RouteRecord& route, IniFile& ini, const char* section);
void freeRoutes(TargetAreaModel& model);
// Frees the area's target reference array and its airfield's lights and model name.
void areaFree(TargetAreaRecord& area);

// The number of Target[%03d].Type keys of an area section, at most kMaxTargetsPerArea (the rest is
// logged: a target handle cannot name them).
int32_t countAreaTargets(IniFile& ini, const char* section);

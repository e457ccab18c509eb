// What the theatre model does with an airfield: choosing the runway in use for the wind, the runway
// heading in its direction of use, which runway lies under a point, and distances between areas.
// The drawing of the airfield model and its runway lights is in airfield_drawing.h.
#pragma once

#include <cstdint>

#include "missions/core/target_records.h"

// Sets the runway in use (-1 without runways) and whether it is used against its heading: the runway
// whose direction of use lies closest to the direction the wind comes from (the first of equals).
void airfieldChooseRunway(AirfieldRecord& airfield, float windDirection);
// The heading of the runway in use in its direction of use, in [0, 2 pi) when reversed; 0 when none.
float airfieldGetRunwayHeading(const AirfieldRecord& airfield);
// The first runway under the point (x, y relative to the area centre), or none; 1 / 0.
const RunwayRecord* airfieldRunwayAt(const AirfieldRecord& airfield, float x, float y);
int airfieldIsOnRunway(const AirfieldRecord& airfield, float x, float y);
// The same for a world position (x, y), which must lie within the area's radius.
const RunwayRecord* areaRunwayAt(const TargetAreaRecord& area, const double position[2]);
int areaIsOnAirfield(const TargetAreaRecord& area, const double position[2]);

// Whole kilometres between two area centres (truncated); metres from a centre to a position.
int32_t areaDistanceKm(const TargetAreaRecord& a, const TargetAreaRecord& b);
double areaDistance(const TargetAreaRecord& area, const double position[2]);

/*
 * Picks the runway to use for the wind, tells whether a position lies on a runway, and measures
 * distances between target areas. The choice is stored in the airfield as an index and a reversed
 * flag, and airfieldGetRunwayHeading turns the two back into a heading. World positions are first
 * made relative to the area, the frame in which the runways are stored.
 */
#include "missions/core/airfields.h"

#include <cmath>

#include "missions/core/reader_values.h"
#include "missions/core/target_area_model.h"
#include "support/vector_math.h"

namespace {

bool holdsRunwayTarget(const TargetAreaRecord& area) {
    for (int32_t i = 0; i < area.targets.count; ++i) {
        const TargetRecord* t = area.targets.items[i];
        if (t == nullptr || t->type == nullptr) continue;
        const int32_t kind = t->type->kind;
        if (kind == kKindLargeRunway || kind == kKindMediumRunway || kind == kKindSmallRunway) return true;
    }
    return false;
}

}  // namespace

// Each runway is tried in both directions and the one closest to the wanted heading wins. With a
// wind direction of 90 degrees the wanted heading is 270: a runway at 80 is off by 170 forwards
// and by 10 backwards, so it is taken reversed with a deviation of 10.
void airfieldChooseRunway(AirfieldRecord& airfield, float windDirection) {
    const float into = windDirection + kPiFloat;
    int32_t best = -1;
    bool bestReversed = false;
    float bestDeviation = 0.0f;
    for (int32_t i = 0; i < airfield.runwayCount && i < kMaxRunways; ++i) {
        const float h = airfield.runways[i].heading;
        const float forward = std::fabs(mathWrapAngle(h - into));
        const float backward = std::fabs(mathWrapAngle(h + kPiFloat - into));
        const bool reversed = backward <= forward;
        const float deviation = reversed ? backward : forward;
        // The strict comparison keeps the earlier runway when two fit equally well.
        if (best < 0 || deviation < bestDeviation) {
            best = i;
            bestReversed = reversed;
            bestDeviation = deviation;
        }
    }
    // Without runways this stores -1 and clears the reversed flag.
    airfield.runwayInUse = static_cast<int16_t>(best);
    airfield.reversed = best >= 0 && bestReversed ? 1 : 0;
}

float airfieldGetRunwayHeading(const AirfieldRecord& airfield) {
    const int32_t i = airfield.runwayInUse;
    if (i < 0 || i >= airfield.runwayCount || i >= kMaxRunways) return 0.0f;
    const float h = airfield.runways[i].heading;
    // A runway at 30 degrees in reversed use gives 210. Only the reversed heading is wrapped; the
    // other is returned as stored.
    return airfield.reversed ? mathWrapAnglePositive(h + kPiFloat) : h;
}

const RunwayRecord* airfieldRunwayAt(const AirfieldRecord& airfield, float x, float y) {
    for (int32_t i = 0; i < airfield.runwayCount && i < kMaxRunways; ++i) {
        const RunwayRecord& r = airfield.runways[i];
        // Turns the point into the runway's own frame, across first and along second. For a
        // heading of 90 degrees the point (500, 10) lies 10 across and 500 along. Where runways
        // overlap, the first in the list is returned.
        const float c = std::cos(r.heading), s = std::sin(r.heading);
        if (std::fabs(c * x - s * y) < r.width && std::fabs(c * y + s * x) < r.length) return &r;
    }
    return nullptr;
}

int airfieldIsOnRunway(const AirfieldRecord& airfield, float x, float y) {
    return airfieldRunwayAt(airfield, x, y) != nullptr ? 1 : 0;
}

const RunwayRecord* areaRunwayAt(const TargetAreaRecord& area, const double position[2]) {
    if (area.airfield == nullptr) return nullptr;
    const double dx = position[0] - area.position[0];
    const double dy = position[1] - area.position[1];
    const double r2 = static_cast<double>(area.radius) * area.radius;
    // The x test alone turns away many far positions before y is needed, and both negated tests
    // also reject a position that is not a number. The offsets are narrowed to float only after
    // the subtraction in double, which keeps large world coordinates exact enough.
    if (!(dx * dx < r2) || !(dx * dx + dy * dy < r2)) return nullptr;
    return airfieldRunwayAt(*area.airfield, static_cast<float>(dx), static_cast<float>(dy));
}

int areaIsOnAirfield(const TargetAreaRecord& area, const double position[2]) {
    return areaRunwayAt(area, position) != nullptr ? 1 : 0;
}

int32_t areaDistanceKm(const TargetAreaRecord& a, const TargetAreaRecord& b) {
    const double dx = a.position[0] - b.position[0];
    const double dy = a.position[1] - b.position[1];
    // The fraction is cut off, so 1999 units count as 1.
    return truncToInt32(std::sqrt(dx * dx + dy * dy) * 0.001);
}

double areaDistance(const TargetAreaRecord& area, const double position[2]) {
    const double dx = position[0] - area.position[0];
    const double dy = position[1] - area.position[1];
    return std::sqrt(dx * dx + dy * dy);
}

// Inactive areas keep the runway chosen earlier.
void TargetAreaModel::tamChooseRunways(float windDirection) {
    for (TargetAreaRecord* a = areas.begin(); a != areas.end(); ++a)
        if (a->active && a->airfield != nullptr) airfieldChooseRunway(*a->airfield, windDirection);
}

// Finds the nearest other area that has no runway target, or -1 when the index is not valid or no
// such area exists.
int32_t TargetAreaModel::tamFindParentArea(int32_t area) {
    const TargetAreaRecord* from = areas.record(area);
    if (from == nullptr) return -1;
    int32_t best = -1;
    int32_t bestKm = 0;
    for (int32_t i = 0; i < areas.count(); ++i) {
        if (i == area) continue;
        const TargetAreaRecord& b = *areas.record(i);
        if (holdsRunwayTarget(b)) continue;
        const int32_t km = areaDistanceKm(*from, b);
        // Distances are compared in whole kilometres, so areas at 12.1 and 12.9 tie at 12 and the
        // lower index wins.
        if (best < 0 || km < bestKm) {
            best = i;
            bestKm = km;
        }
    }
    return best;
}

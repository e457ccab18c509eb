// What the object types, the flight engine, the avionics and the screens ask about ground targets:
// names, places and sizes, the nearest area, runways under a point, the point, box and segment
// hit tests, the nearest target of some kinds and the counts of an area.
#include <cmath>
#include <cstring>

#include "missions/core/airfields.h"
#include "missions/core/target_area_model.h"
#include "missions/core/targets/target_internal.h"
#include "support/box.h"
#include "support/interfaces/model_object.h"
#include "support/vector_math.h"

namespace targets {

Named decode(TargetAreaModel& model, TargetHandle handle) {
    Named n;
    // A negative handle is the "none" value the searches return, so their results can be passed in
    // unchecked.
    if (handle < 0) return n;
    n.area = model.areas.record(targetHandleArea(handle));
    if (n.area == nullptr) return n;
    n.areaIndex = targetHandleArea(handle);
    const int32_t target = targetHandleTarget(handle);
    // An index past the end leaves target null while area stays set, and a slot within range may
    // itself be empty. Callers therefore test both pointers separately.
    if (target < n.area->targets.count && n.area->targets.items != nullptr)
        n.target = n.area->targets.items[target];
    return n;
}

void headingRotation(float heading, float out[9]) {
    Matrix3 m;
    matFromAngles(m, heading, 0.0f, 0.0f);
    // Copies the whole matrix, so Matrix3 must be exactly nine floats for out to hold it.
    std::memcpy(out, &m, sizeof m);
}

void worldPosition(const TargetAreaRecord& area, const TargetRecord& t, double out[3]) {
    // x and y are offsets from the area's centre, while z is already a world height. A target at x
    // 50 in an area at 100000 lies at 100050.
    out[0] = area.position[0] + t.x;
    out[1] = area.position[1] + t.y;
    out[2] = t.z;
}

}  // namespace targets

using namespace targets;

namespace {

// A point relative to an area's centre: x and y as floats, z unchanged.
Vec3 relative(const TargetAreaRecord& area, const double p[3]) {
    // The subtraction is done in double and only the small difference is narrowed. A point at
    // 10000000.25 against a centre at 10000000 gives 0.25; narrowing first would give 0, as a
    // float that large has no room for the fraction.
    return Vec3{static_cast<float>(p[0] - area.position[0]), static_cast<float>(p[1] - area.position[1]),
                static_cast<float>(p[2])};
}

// The target's ground object id; a target whose type uses no ground object counts as -1.
ObjectHandle groundObjectOf(const TargetRecord& t) {
    return t.type != nullptr && t.type->useLandfixture ? t.groundObjectId : -1;
}

// Compares x and y only and ignores height. Points on an edge count as inside.
bool footprintHolds(const Box3& box, const Vec3& p) {
    return box.minimum.x <= p.x && p.x <= box.maximum.x && box.minimum.y <= p.y && p.y <= box.maximum.y;
}

// The model-frame image of a segment point is the point times the transpose of the instance's
// rotation (its rows are the model's axes in the world).
Matrix3 worldToModel(const TargetRecord& t) {
    float r[9];
    // The instance's own rotation is preferred, so the mesh is tested as it is drawn; the heading
    // stands in when there is no instance. For a rotation the transpose is also the inverse.
    if (t.modelInstance != nullptr)
        t.modelInstance->modelGetRotation(r);
    else
        headingRotation(t.heading, r);
    Matrix3 m;
    std::memcpy(&m, r, sizeof m);
    Matrix3 out;
    matTranspose(out, m);
    return out;
}

// The world extent of a segment, for a quick test against each area's bounds before the exact one.
struct SegmentExtent {
    double lo[3];
    double hi[3];
    SegmentExtent(const double a[3], const double b[3]) {
        // Sorting each axis on its own makes the extent the same whichever end of the segment
        // comes first.
        for (int k = 0; k < 3; ++k) {
            lo[k] = a[k] < b[k] ? a[k] : b[k];
            hi[k] = a[k] < b[k] ? b[k] : a[k];
        }
    }
    // False when the segment lies wholly beyond one face of the area's bounds (the exact test would
    // miss as well).
    bool mayCross(const TargetAreaRecord& area) const {
        const Box3& b = area.bounds;
        // x and y are moved into the area's frame and z is compared as it is, matching how the
        // bounds are stored. A segment spanning x 500 to 700, for an area at 1000 with bounds of
        // -200 to 200, has its far end at -300 and is ruled out. Merely touching a face still
        // counts as a possible crossing.
        const double x = area.position[0], y = area.position[1];
        return !(lo[0] - x > b.maximum.x || hi[0] - x < b.minimum.x || lo[1] - y > b.maximum.y ||
                 hi[1] - y < b.minimum.y || lo[2] > b.maximum.z || hi[2] < b.minimum.z);
    }
};

// The segment a-b (area frame) against one target: its box, then its collision triangles when the
// type has them. With t, the entry fraction from b towards a.
bool segmentHitsTarget(const TargetRecord& target, const Vec3& a, const Vec3& b, float* t) {
    // The caller must have checked the target with isHittable, as target.type is used unchecked.
    // Passing t selects the box test that also yields the entry fraction; without it a plain yes
    // or no is enough.
    float entry = 0.0f;
    if (t != nullptr ? !boxIntersectSegment(target.box, a, b, &entry) : !boxSegmentCrosses(target.box, a, b))
        return false;
    const QuadList* mesh = target.type->collisionTriangles;
    if (mesh != nullptr) {
        const Vec3 at{target.x, target.y, target.z};
        Vec3 p, q;
        // The mesh is centred on the target, so both ends are first moved to its origin and then
        // turned by the matrix. A segment that crosses the box but misses every triangle is a
        // miss.
        vecSubtract(p, a, at);
        vecSubtract(q, b, at);
        const Matrix3 m = worldToModel(target);
        float f = 0.0f;
        if (!meshHitInFrameAt(mesh, m, p, q, &f)) return false;
        // The fraction on the mesh replaces the box's, so the reported point lies on the shape and
        // not on its box.
        if (t != nullptr) *t = f;
        return true;
    }
    if (t != nullptr) *t = entry;
    return true;
}

// The area's runway target when the segment crosses its height strictly above a runway: the
// crossing point (area frame) in *at.
bool segmentHitsRunway(const TargetAreaRecord& area, const Vec3& a, const Vec3& b, Vec3* at) {
    const AirfieldRecord* field = area.airfield;
    if (field == nullptr || !isLive(field->runwayTarget)) return false;
    const float z = field->runwayTarget->z;
    // Both comparisons are strict: a segment that lies in the runway's plane or only ends on it
    // doesn't count. This also ensures that a.z and b.z differ, so the division below can't be by
    // zero.
    if (!((a.z < z && z < b.z) || (b.z < z && z < a.z))) return false;
    // The fraction runs from b towards a, as in segmentHitsTarget. With a at 30, b at -10 and the
    // runway at 0, s is 10 / 40 = 0.25, a quarter of the way from b to a.
    const float s = (z - b.z) / (a.z - b.z);
    const Vec3 c{b.x + (a.x - b.x) * s, b.y + (a.y - b.y) * s, z};
    if (!airfieldIsOnRunway(*field, c.x, c.y)) return false;
    if (at != nullptr) *at = c;
    return true;
}

}  // namespace

const char* TargetAreaModel::tamGetTargetName(TargetHandle handle) {
    const TargetRecord* t = decode(*this, handle).target;
    if (t == nullptr || t->type == nullptr) return nullptr;
    // The ground unit's name is set only once targetPlace has created the unit; until then the
    // type's full name is used.
    if (t->type->useLandfixture && t->groundTypeName != nullptr) return t->groundTypeName;
    return t->type->fullName;
}

int TargetAreaModel::tamGetTargetPosition(TargetHandle handle, double out[3]) {
    const Named n = decode(*this, handle);
    if (n.area == nullptr || out == nullptr) return 0;
    // Returns 1 only for a live target. Otherwise the result is 0 and out gets the area's centre
    // in x and y, with out[2] left as the caller had it. A handle without a valid area leaves out
    // wholly untouched.
    if (isLive(n.target)) {
        worldPosition(*n.area, *n.target, out);
        return 1;
    }
    out[0] = n.area->position[0];
    out[1] = n.area->position[1];
    return 0;
}

int TargetAreaModel::tamGetTargetPositionB(TargetHandle handle, double out[2]) {
    double p[3] = {0.0, 0.0, 0.0};
    if (out == nullptr) return 0;
    const Named n = decode(*this, handle);
    // Checked here as well, because tamGetTargetPosition would leave p at zero and those zeros
    // would then be handed out as a position.
    if (n.area == nullptr) return 0;
    const int found = tamGetTargetPosition(handle, p);
    out[0] = p[0];
    out[1] = p[1];
    return found;
}

float TargetAreaModel::tamGetTargetMaxVisibleDist(TargetHandle handle) {
    const TargetRecord* t = decode(*this, handle).target;
    return t != nullptr && t->type != nullptr ? t->type->maxVisibleDist : 0.0f;
}

float TargetAreaModel::tamGetTargetRadius(TargetHandle handle) {
    const Named n = decode(*this, handle);
    // The radius is 0 in an inactive area, a condition the visible distance above doesn't have.
    if (n.target == nullptr || !n.area->active || n.target->type == nullptr) return 0.0f;
    return n.target->type->radius;
}

float TargetAreaModel::tamGetTargetHeading(TargetHandle handle) {
    const TargetRecord* t = decode(*this, handle).target;
    return t != nullptr ? t->heading : 0.0f;
}

int TargetAreaModel::tamIsAirDefenceTarget(TargetHandle handle) {
    const TargetRecord* t = decode(*this, handle).target;
    return t != nullptr && t->type != nullptr && targetKindIsAirDefence(t->type->kind) ? 1 : 0;
}

const char* TargetAreaModel::tamGetAreaName(int32_t area, int32_t ownName) {
    const TargetAreaRecord* a = areas.record(area);
    if (a == nullptr) return nullptr;
    // An airfield that belongs to another area goes by that area's name unless ownName is set. If
    // the parent index leads to no area, its own name is used.
    if (!ownName && a->airfield != nullptr && a->airfield->parentArea != -1)
        if (const TargetAreaRecord* parent = areas.record(a->airfield->parentArea)) return parent->name;
    return a->name;
}

const char* TargetAreaModel::tamGetAreaNameAt(const double position[3], int32_t ownName) {
    // A mask of -1 has every bit set, so an area of any side with at least one alignment bit
    // qualifies.
    return tamGetAreaName(tamFindNearestArea(position, -1), ownName);
}

int32_t TargetAreaModel::tamFindNearestArea(const double position[3], int32_t alignmentMask) {
    if (!finite3(position)) return -1;
    int32_t best = -1;
    double bestDistance = 0.0;
    for (int32_t i = 0; i < areas.count(); ++i) {
        const TargetAreaRecord& a = *areas.record(i);
        if (!a.active || (a.alignment & alignmentMask) == 0) continue;
        const double dx = position[0] - a.position[0], dy = position[1] - a.position[1];
        // Squared distances are enough for comparing, so no root is taken: offsets of 3 and 4 give
        // 25. Height plays no part, and on a tie the area with the lower index stays.
        const double d = dx * dx + dy * dy;
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

int32_t TargetAreaModel::tamGetAreaDistanceKm(int32_t a, int32_t b) {
    const TargetAreaRecord* first = areas.record(a);
    const TargetAreaRecord* second = areas.record(b);
    return first != nullptr && second != nullptr ? areaDistanceKm(*first, *second) : -1;
}

int32_t TargetAreaModel::tamFindAirfieldAreaAt(const double position[3]) {
    if (!finite3(position)) return -1;
    // Returns the first active area with a runway under the point, by index and not by distance.
    for (int32_t i = 0; i < areas.count(); ++i) {
        const TargetAreaRecord& a = *areas.record(i);
        if (a.active && areaRunwayAt(a, position) != nullptr) return i;
    }
    return -1;
}

float TargetAreaModel::tamGetRunwayHeadingAt(const double position[3]) {
    if (!finite3(position)) return -1.0f;
    for (int32_t i = 0; i < areas.count(); ++i) {
        const TargetAreaRecord& a = *areas.record(i);
        if (!a.active) continue;
        if (const RunwayRecord* r = areaRunwayAt(a, position)) return r->heading;
    }
    // -1 means no runway here, so callers must test for it before using the value as a heading.
    return -1.0f;
}

TargetHandle TargetAreaModel::tamFindTargetUnder(const double position[3], int32_t areaOnly) {
    if (!finite3(position)) return -1;
    for (int32_t i = 0; i < areas.count(); ++i) {
        const TargetAreaRecord& a = *areas.record(i);
        if (!a.active) continue;
        const Vec3 p = relative(a, position);
        // The area's bounds enclose the boxes of its live collidable models, so a point outside
        // them can skip the whole target list.
        if (!footprintHolds(a.bounds, p)) continue;
        // The handle names target 0 only as a filler; the caller should use just its area part.
        if (areaOnly) return targetHandleMake(i, 0);
        for (int32_t k = 0; k < a.targets.count; ++k) {
            const TargetRecord* t = a.targets.items[k];
            // The first match in list order wins, even where boxes overlap. If no target of this
            // area holds the point, the search goes on to the next area.
            if (isHittable(t) && footprintHolds(t->box, p)) return targetHandleMake(i, k);
        }
    }
    return -1;
}

TargetHandle TargetAreaModel::tamFindTargetAt(const double position[3], int32_t areaOnly) {
    if (!finite3(position)) return -1;
    for (int32_t i = 0; i < areas.count(); ++i) {
        const TargetAreaRecord& a = *areas.record(i);
        if (!a.active) continue;
        const Vec3 p = relative(a, position);
        // Same search as tamFindTargetUnder, but height counts too: a point above a target's box
        // is not a hit.
        if (!boxContainsPoint(a.bounds, p)) continue;
        if (areaOnly) return targetHandleMake(i, 0);
        for (int32_t k = 0; k < a.targets.count; ++k) {
            const TargetRecord* t = a.targets.items[k];
            if (isHittable(t) && boxContainsPoint(t->box, p)) return targetHandleMake(i, k);
        }
    }
    return -1;
}

// Returns the first hit in list order, areas first and then targets, which need not be the one
// nearest to either end. On a hit, hit is the world point on the target; on a miss it is the
// centre of the last active area at height 0. Invalid input leaves hit untouched.
TargetHandle TargetAreaModel::tamIntersectTargets(const double a[3], const double b[3], double hit[3]) {
    if (!finite3(a) || !finite3(b) || hit == nullptr) return -1;
    const SegmentExtent extent(a, b);
    // Each area's search starts with hit at its centre: after a miss, the last active area's.
    const TargetAreaRecord* last = nullptr;
    for (int32_t i = 0; i < areas.count(); ++i) {
        const TargetAreaRecord& area = *areas.record(i);
        if (!area.active) continue;
        // Noted before the quick test, because an area ruled out by it still counts as the last
        // active one for the result of a miss.
        last = &area;
        if (!extent.mayCross(area)) continue;
        hit[0] = area.position[0];
        hit[1] = area.position[1];
        hit[2] = 0.0;
        const Vec3 pa = relative(area, a), pb = relative(area, b);
        if (!boxSegmentCrosses(area.bounds, pa, pb)) continue;
        for (int32_t k = 0; k < area.targets.count; ++k) {
            const TargetRecord* t = area.targets.items[k];
            float f = 0.0f;
            if (!isHittable(t) || !segmentHitsTarget(*t, pa, pb, &f)) continue;
            // Worked out from the double endpoints, so no precision is lost to the area frame.
            // With b at 100, a at 300 and a fraction of 0.25 the hit lies at 150.
            for (int j = 0; j < 3; ++j) hit[j] = b[j] + static_cast<double>(f) * (a[j] - b[j]);
            return targetHandleMake(i, k);
        }
        Vec3 c;
        // The runway is tried only after all the area's targets, so a target standing on it is
        // reported first.
        if (segmentHitsRunway(area, pa, pb, &c)) {
            hit[0] = area.position[0] + c.x;
            hit[1] = area.position[1] + c.y;
            hit[2] = c.z;
            return targetHandleMake(i, area.airfield->runwayTarget->indexInArea);
        }
    }
    // With no active area at all, hit keeps the caller's values.
    if (last != nullptr) {
        hit[0] = last->position[0];
        hit[1] = last->position[1];
        hit[2] = 0.0;
    }
    return -1;
}

// Makes the same choice as tamIntersectTargets, in the same order, but works out no hit point. A
// change to the order or filters of one belongs in the other too.
TargetHandle TargetAreaModel::tamFindTargetOnSegment(const double a[3], const double b[3]) {
    if (!finite3(a) || !finite3(b)) return -1;
    const SegmentExtent extent(a, b);
    for (int32_t i = 0; i < areas.count(); ++i) {
        const TargetAreaRecord& area = *areas.record(i);
        if (!area.active || !extent.mayCross(area)) continue;
        const Vec3 pa = relative(area, a), pb = relative(area, b);
        if (!boxSegmentCrosses(area.bounds, pa, pb)) continue;
        for (int32_t k = 0; k < area.targets.count; ++k) {
            const TargetRecord* t = area.targets.items[k];
            if (isHittable(t) && segmentHitsTarget(*t, pa, pb, nullptr)) return targetHandleMake(i, k);
        }
        if (segmentHitsRunway(area, pa, pb, nullptr))
            return targetHandleMake(i, area.airfield->runwayTarget->indexInArea);
    }
    return -1;
}

TargetHandle TargetAreaModel::tamFindNearestTarget(uint32_t kindMask, const double position[3],
                                                   double out[3]) {
    if (!finite3(position)) return -1;
    TargetHandle best = -1;
    double bestDistance = -1.0;
    for (int32_t i = 0; i < areas.count(); ++i) {
        const TargetAreaRecord& a = *areas.record(i);
        if (!a.active) continue;
        for (int32_t k = 0; k < a.targets.count; ++k) {
            const TargetRecord* t = a.targets.items[k];
            // Only the active flag is tested, not damage, so a destroyed target can be returned. A
            // target without a type counts as kind 0.
            if (t == nullptr || !t->active || !kindInMask(kindOf(t), kindMask)) continue;
            double w[3];
            worldPosition(a, *t, w);
            const double dx = w[0] - position[0], dy = w[1] - position[1];
            const double d = std::sqrt(dx * dx + dy * dy);
            // A negative bestDistance means nothing has been found yet, so the first candidate is
            // always taken. After that only a strictly smaller distance replaces it.
            if (bestDistance >= 0.0 && !(d < bestDistance)) continue;
            bestDistance = d;
            best = targetHandleMake(i, k);
            // Written at each improvement, so it ends up holding the winner's position and stays
            // untouched when nothing matches.
            if (out != nullptr) std::memcpy(out, w, sizeof w);
        }
    }
    return best;
}

int32_t TargetAreaModel::tamCountAreaTargets(int32_t area, uint32_t kindMask) {
    const TargetAreaRecord* a = areas.record(area);
    // -1 stands for an invalid area, while 0 means a valid area with no live target of these
    // kinds.
    if (a == nullptr) return -1;
    int32_t n = 0;
    for (int32_t k = 0; k < a->targets.count; ++k) {
        const TargetRecord* t = a->targets.items[k];
        if (isLive(t) && kindInMask(t->type->kind, kindMask)) ++n;
    }
    return n;
}

ObjectHandle TargetAreaModel::tamGetAreaTargetObject(int32_t area, uint32_t kindMask, int32_t n) {
    const TargetAreaRecord* a = areas.record(area);
    // n counts from 0 over the same targets as tamCountAreaTargets, so valid values run from 0 to
    // that count minus one.
    if (a == nullptr || n < 0) return -1;
    int32_t seen = 0;
    for (int32_t k = 0; k < a->targets.count; ++k) {
        const TargetRecord* t = a->targets.items[k];
        if (!isLive(t) || !kindInMask(t->type->kind, kindMask)) continue;
        // Skips the first n matches: with n at 2 the first two are passed over and the third is
        // returned. Destroying a target shifts the numbers of those behind it, so n shouldn't be
        // kept over time.
        if (seen++ < n) continue;
        return t->type->useLandfixture ? t->groundObjectId : -1;
    }
    return -1;
}

TargetHandle TargetAreaModel::tamFindTargetOfObject(ObjectHandle object) {
    for (int32_t i = 0; i < areas.count(); ++i) {
        // The area's own active flag isn't looked at here, unlike in the searches by position, and
        // damage doesn't matter either, so a destroyed unit can still be traced to its target.
        const TargetAreaRecord& a = *areas.record(i);
        for (int32_t k = 0; k < a.targets.count; ++k) {
            const TargetRecord* t = a.targets.items[k];
            if (t != nullptr && t->active && groundObjectOf(*t) == object) return targetHandleMake(i, k);
        }
    }
    return -1;
}

TargetHandle TargetAreaModel::tamFindAreaTargetOfObject(ObjectHandle object, int32_t area) {
    const TargetAreaRecord* a = areas.record(area);
    // groundObjectOf gives -1 for targets whose type uses no ground object, so a search for -1
    // would match the first of those if it weren't turned away here.
    if (a == nullptr || object == -1) return -1;
    for (int32_t k = 0; k < a->targets.count; ++k) {
        const TargetRecord* t = a->targets.items[k];
        if (t != nullptr && t->active && groundObjectOf(*t) == object) return targetHandleMake(area, k);
    }
    return -1;
}

// objFindObject: the next match, the nearest and the best in a direction among the active objects
// of a group that carry every bit of the status mask.
#include "services/Entityhub/object_service.h"

#include <cmath>

#include "support/interfaces/object_parts.h"
#include "support/vector_math.h"

namespace {

// Whether an object is a candidate: active, with every bit of the mask. The two are asked last, of
// the objects that pass the cheaper tests on their position.
bool qualifies(GameObject* object, ObjectFlags mask) {
    return object->isActive() != 0 && (mask == 0 || (object->getObjectFlags() & mask) == mask);
}

bool accepts(const ObjectQuery& q, GameObject* object) {
    return q.filter == nullptr || q.filter(object, q.userValue) != 0;
}

double squaredDistance(const DVec3& a, const double b[3]) {
    const double dx = a.x - b[0], dy = a.y - b[1], dz = a.z - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// Rejects, without a root or a division, offsets whose normalised dot product with the direction,
// computed in floats as the search does, cannot exceed a threshold. The test runs on the exact
// product in squared form with a margin far above the rounding of the float computation (a few units
// in the last place of each term), so it only rejects what the float computation would reject too.
// Offsets of length 1 or less, overflowing ones and non-finite values are left to the float
// computation.
class DotRejection {
public:
    DotRejection(const Vec3& direction, float threshold) : direction_(direction) {
        margin_ = 1e-5 * (1.0 + std::fabs(direction.x) + std::fabs(direction.y) + std::fabs(direction.z));
        raise(threshold);
    }
    void raise(float threshold) {
        bound_ = threshold - margin_;  // NaN for a non-finite threshold or direction
        boundSquared_ = bound_ * bound_;
    }
    bool rejects(const Vec3& offset, float lengthSquared) const {
        const Vec3& d = direction_;
        const double raw = double{offset.x} * d.x + double{offset.y} * d.y + double{offset.z} * d.z;
        const double squared =
            double{offset.x} * offset.x + double{offset.y} * offset.y + double{offset.z} * offset.z;
        const double limit = boundSquared_ * squared;
        // raw / length <= bound, by the signs of the two sides. Evaluated whole, without branches:
        // which way each comparison goes depends on the object, and mispredicted jumps cost more.
        const bool decidable = (lengthSquared > 1.0f) & (lengthSquared < 1e30f);
        const bool belowPositive = (bound_ >= 0.0) & ((raw <= 0.0) | (raw * raw <= limit));
        const bool belowNegative = (bound_ < 0.0) & (raw < 0.0) & (raw * raw >= limit);
        return decidable & (belowPositive | belowNegative);
    }

private:
    Vec3 direction_;
    double margin_;
    double bound_ = 0.0;
    double boundSquared_ = 0.0;
};

}  // namespace

// The slots' motion states were asked for when their objects were placed, so a slot without one
// holds no object or an object without a motion state. Positions, the active field and the flags
// are asked anew in every search, since objects change them without the manager hearing of it.
int32_t ObjectService::findNext(const GroupSlots& slots, int32_t n, ObjectHandle start, int32_t step,
                                const ObjectQuery& q) {
    if (n == 0) return -1;
    const bool limited = q.maxDistance > 0.0;
    const double maxSquared = q.maxDistance * q.maxDistance;
    // The group bits of the start are ignored; the index part of -1 lies past the end.
    int64_t index = objectHandleIndex(start);
    for (int32_t k = 0; k < n; ++k) {
        index += step;
        if (index < 0 || index > n - 1) index = step > 0 ? 0 : n - 1;
        const auto i = static_cast<int32_t>(index);
        GameObject* object = slots.objects[i];
        if (object == nullptr || !qualifies(object, q.statusMask)) continue;
        // An object without a motion state passes the distance limit.
        if (limited && slots.motion[i] != nullptr) {
            DVec3 position;
            slots.motion[i]->getPosition(&position);
            if (!(squaredDistance(position, q.position) < maxSquared)) continue;
        }
        if (accepts(q, object)) return i;
    }
    return -1;
}

int32_t ObjectService::findNearest(const GroupSlots& slots, int32_t n, const ObjectQuery& q) {
    const bool limited = q.maxDistance > 0.0;
    const double maxSquared = q.maxDistance * q.maxDistance;
    int32_t best = -1;
    double bestSquared = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        MotionState* motion = slots.motion[i];
        if (motion == nullptr) continue;
        DVec3 position;
        motion->getPosition(&position);
        const double d = squaredDistance(position, q.position);
        // Not strictly within the limit or nearer than the best so far: not the result. (Both tests
        // whole, without branches: which way they go depends on the object.)
        if ((limited & !(d < maxSquared)) | ((best >= 0) & !(d < bestSquared))) continue;
        GameObject* object = slots.objects[i];
        if (!qualifies(object, q.statusMask) || !accepts(q, object)) continue;
        best = i;
        bestSquared = d;
    }
    return best;
}

int32_t ObjectService::findBestDirection(const GroupSlots& slots, int32_t n, const ObjectQuery& q) {
    const bool limited = q.maxDistance > 0.0;
    const float maxSquared = static_cast<float>(q.maxDistance * q.maxDistance);
    const Vec3 direction{q.direction[0], q.direction[1], q.direction[2]};
    int32_t best = -1;
    float bestDot = 0.0f;
    // A dot must exceed the minimum, then the best dot so far (which is above it).
    DotRejection rejection(direction, q.minDot);
    for (int32_t i = 0; i < n; ++i) {
        MotionState* motion = slots.motion[i];
        if (motion == nullptr) continue;
        DVec3 position;
        motion->getPosition(&position);
        Vec3 offset{static_cast<float>(position.x - q.position[0]),
                    static_cast<float>(position.y - q.position[1]),
                    static_cast<float>(position.z - q.position[2])};
        const float lengthSquared = vecLengthSquared(offset);
        // Beyond the limit (equality passes), or no better than the best so far or the minimum.
        const bool beyond = limited & (lengthSquared > maxSquared);
        if (beyond | rejection.rejects(offset, lengthSquared)) continue;
        // vecNormalize, with the squared length already at hand.
        const float length = std::sqrt(lengthSquared);
        if (length > kGeometryEpsilon) {
            const float inverse = 1.0f / length;
            offset = Vec3{offset.x * inverse, offset.y * inverse, offset.z * inverse};
        }
        const float dot = vecDot(offset, direction);
        if (!(dot > q.minDot) || (best >= 0 && !(dot > bestDot))) continue;
        GameObject* object = slots.objects[i];
        if (!qualifies(object, q.statusMask) || !accepts(q, object)) continue;
        best = i;
        bestDot = dot;
        rejection.raise(dot);
    }
    return best;
}

ObjectHandle ObjectService::objFindObject(ObjectHandle start, int32_t step, const ObjectQuery* query) {
    if (query == nullptr) return kNoObject;
    LockScope scope(lock);
    ObjectGroup* group = groups.record(query->group);
    if (group == nullptr) return kNoObject;
    const int32_t n = group->slots.count;
    int32_t slot = -1;
    switch (query->kind) {
    case kQueryNextMatch: slot = findNext(group->slots, n, start, step, *query); break;
    case kQueryNearest: slot = findNearest(group->slots, n, *query); break;
    case kQueryBestDirection: slot = findBestDirection(group->slots, n, *query); break;
    default: break;
    }
    return slot >= 0 ? objectHandleMake(query->group, slot) : kNoObject;
}

// objFindObject: the next match, the nearest and the best in a direction among the active objects
// of a group that carry every bit of the status mask.
#include "services/Entityhub/object_service.h"

#include "support/interfaces/object_parts.h"

namespace {

GameObject* candidate(const GroupSlots& slots, int32_t i, ObjectFlags mask) {
    GameObject* object = slots.objects[i];
    if (object == nullptr || object->isActive() == 0 || (object->getObjectFlags() & mask) != mask)
        return nullptr;
    return object;
}

// The object's position through its motion state; false when it has none.
bool positionOf(GameObject* object, DVec3* out) {
    void* part = nullptr;
    object->getInterface(kInterfaceMotionState, &part);
    if (part == nullptr) return false;
    static_cast<MotionState*>(part)->getPosition(out);
    return true;
}

bool accepts(const ObjectQuery& q, GameObject* object) {
    return q.filter == nullptr || q.filter(object, q.userValue) != 0;
}

double squaredDistance(const DVec3& a, const double b[3]) {
    const double dx = a.x - b[0], dy = a.y - b[1], dz = a.z - b[2];
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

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
        GameObject* object = candidate(slots, static_cast<int32_t>(index), q.statusMask);
        if (object == nullptr) continue;
        DVec3 position;
        // An object without a motion state passes the distance limit.
        if (limited && positionOf(object, &position) && !(squaredDistance(position, q.position) < maxSquared))
            continue;
        if (accepts(q, object)) return static_cast<int32_t>(index);
    }
    return -1;
}

int32_t ObjectService::findNearest(const GroupSlots& slots, int32_t n, const ObjectQuery& q) {
    const bool limited = q.maxDistance > 0.0;
    const double maxSquared = q.maxDistance * q.maxDistance;
    int32_t best = -1;
    double bestSquared = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        GameObject* object = candidate(slots, i, q.statusMask);
        DVec3 position;
        if (object == nullptr || !positionOf(object, &position)) continue;
        const double d = squaredDistance(position, q.position);
        if (limited && !(d < maxSquared)) continue;
        if (best >= 0 && !(d < bestSquared)) continue;
        if (!accepts(q, object)) continue;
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
    for (int32_t i = 0; i < n; ++i) {
        GameObject* object = candidate(slots, i, q.statusMask);
        DVec3 position;
        if (object == nullptr || !positionOf(object, &position)) continue;
        Vec3 offset{static_cast<float>(position.x - q.position[0]),
                    static_cast<float>(position.y - q.position[1]),
                    static_cast<float>(position.z - q.position[2])};
        if (limited && vecLengthSquared(offset) > maxSquared) continue;
        vecNormalize(offset);
        const float dot = vecDot(offset, direction);
        if (!(dot > q.minDot) || (best >= 0 && !(dot > bestDot))) continue;
        if (!accepts(q, object)) continue;
        best = i;
        bestDot = dot;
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

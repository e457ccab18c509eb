/*
 * Answers object-manager calls from tables that a test fills, and writes many of the calls down as
 * text lines through note(). Objects live in one map ordered by handle; lookup, interface queries,
 * destruction and the group search all go through it, and the map does not own them.
 * OrderedObject, at the end, is an object to put in that map: it hands out its enabled parts, logs
 * the orders it receives and answers them by code.
 */
#include "testing/fake_obj.h"

#include <algorithm>
#include <iterator>

#include "support/interfaces/game_object.h"
#include "testing/call_text.h"

namespace testkit {

int FakeObj::objLoadObjectList(const char* iniName) {
    note("objLoadObjectList " + callText(iniName));
    return 1;
}
void FakeObj::objUnloadAll() { note("objUnloadAll"); }
void FakeObj::objSetObjectDLLDirectory(const char* path) {
    note("objSetObjectDLLDirectory " + callText(path));
}
void FakeObj::objInitObjectTypes() { note("objInitObjectTypes"); }
void FakeObj::objReleaseObjectTypes() { note("objReleaseObjectTypes"); }

int32_t FakeObj::objFindObjectGroup(const char* name) {
    note("objFindObjectGroup " + callText(name));
    const auto it = groups.find(callText(name));
    return it != groups.end() ? it->second : -1;
}

int32_t FakeObj::objFindObjectType(const char* name) {
    note("objFindObjectType " + callText(name));
    const auto it = types.find(callText(name));
    return it != types.end() ? it->second : -1;
}

int FakeObj::objTypeCommand(int32_t type, void* value) {
    note("objTypeCommand " + std::to_string(type));
    const auto it = typeLists.find(type);
    // An unlisted type or a null value returns 0 and leaves the caller's variable untouched.
    if (it == typeLists.end() || value == nullptr) return 0;
    *static_cast<void**>(value) = it->second;
    return 1;
}

ObjectFlags FakeObj::objRegisterStatusFlag(const char* name) {
    const std::string key = callText(name);
    const auto it = statusFlags.find(key);
    if (it != statusFlags.end()) return it->second;
    if (statusFlags.size() >= 32) return 0;
    // The bit comes from the number of names already stored: the first name gets 1, the second 2,
    // the third 4. A test that fills statusFlags by hand must therefore use the lowest bits
    // without gaps, or a later name will share a bit.
    const ObjectFlags bit = 1u << statusFlags.size();
    statusFlags[key] = bit;
    return bit;
}

ObjectFlags FakeObj::objGetStatusFlags(const char* names) {
    ObjectFlags bits = 0;
    const std::string all = callText(names);
    size_t start = 0;
    // For "A+B" the first pass takes "A" and moves start to 2, the second takes "B", finds no
    // further plus and leaves the loop. Names that were not registered add no bits and, unlike in
    // objRegisterStatusFlag, are not stored.
    while (start <= all.size()) {
        const size_t plus = all.find('+', start);
        const std::string one =
            all.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        const auto it = statusFlags.find(one);
        if (it != statusFlags.end()) bits |= it->second;
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    return bits;
}

ObjectHandle FakeObj::objCreateObject(int32_t type, int32_t group, const void* params) {
    note("objCreateObject " + std::to_string(type) + " " + std::to_string(group));
    // The handle is only passed back: a hook that wants the object to be found later must call
    // add() itself.
    return onCreate ? onCreate(type, group, params) : kNoObject;
}

ObjectHandle FakeObj::objCreateObjectDefaultGroup(int32_t type, const void* params) {
    // Goes through objCreateObject, so the call is written down under that name with group -1.
    return objCreateObject(type, -1, params);
}

void FakeObj::objDestroyObject(ObjectHandle handle) {
    note("objDestroyObject " + std::to_string(handle));
    // Only deactivates the object. It stays in the map, so objGetObject still returns it while
    // objFindObject passes it over as inactive; add() with null removes it.
    if (GameObject* object = objGetObject(handle)) object->setActive(0);
}

GameObject* FakeObj::objGetObject(ObjectHandle handle) {
    const auto it = objects.find(handle);
    return it != objects.end() ? it->second : nullptr;
}

void FakeObj::objGetObjectInterface(ObjectHandle handle, int32_t kind, void** out) {
    // The result is cleared before the lookup, so an unknown handle gives the caller null and not
    // a stale pointer.
    if (out == nullptr) return;
    *out = nullptr;
    if (GameObject* object = objGetObject(handle)) object->getInterface(kind, out);
}

// The next match after the start's index, walking the group's objects in index order (backwards for
// a negative step) and wrapping once round; other query kinds find nothing.
ObjectHandle FakeObj::objFindObject(ObjectHandle start, int32_t step, const ObjectQuery* query) {
    if (query == nullptr || (query->kind != kQueryNextMatch && query->kind != kQueryNearest) ||
        query->group < 0 || query->group >= kObjectHandleGroups)
        return kNoObject;
    // The map is sorted by handle, so the group is the half-open range from its index 0 to the
    // next group's index 0. The last group has no successor and runs to the end of the map.
    const auto first = objects.lower_bound(objectHandleMake(query->group, 0));
    const auto end = query->group + 1 < kObjectHandleGroups
                         ? objects.lower_bound(objectHandleMake(query->group + 1, 0))
                         : objects.end();
    const int32_t startIndex = objectHandleIndex(start);
    const auto matches = [&](const std::pair<const ObjectHandle, GameObject*>& entry) {
        GameObject* object = entry.second;
        if (object == nullptr || object->isActive() == 0) return false;
        // Every bit of the mask must be set: flags 6 pass mask 2 but fail mask 3.
        if ((object->getObjectFlags() & query->statusMask) != query->statusMask) return false;
        // A limit of zero or less means no limit, and an object without a motion state is not held
        // to one.
        if (query->maxDistance > 0.0) {
            void* part = nullptr;
            object->getInterface(kInterfaceMotionState, &part);
            if (part != nullptr) {
                DVec3 p;
                static_cast<MotionState*>(part)->getPosition(&p);
                const double dx = p.x - query->position[0], dy = p.y - query->position[1],
                             dz = p.z - query->position[2];
                // Squares are compared, which avoids a root. An object exactly at the limit is
                // out, and the negated form also turns away a NaN distance.
                if (!(dx * dx + dy * dy + dz * dz < query->maxDistance * query->maxDistance)) return false;
            }
        }
        // The caller's filter comes last, so it sees only objects that passed all the other tests.
        return query->filter == nullptr || query->filter(object, query->userValue) != 0;
    };
    // The nearest search ignores start and step, and skips objects without a motion state because
    // they have no distance.
    if (query->kind == kQueryNearest) {
        ObjectHandle best = kNoObject;
        double bestSquared = 0.0;
        for (auto it = first; it != end; ++it) {
            void* part = nullptr;
            if (it->second == nullptr || it->second->getInterface(kInterfaceMotionState, &part) == 0)
                continue;
            DVec3 p;
            static_cast<MotionState*>(part)->getPosition(&p);
            const double dx = p.x - query->position[0], dy = p.y - query->position[1],
                         dz = p.z - query->position[2];
            const double d = dx * dx + dy * dy + dz * dz;
            // The distance is compared before matches() runs, so the filter is not called for
            // candidates that cannot win. On a tie the lower handle stays.
            if ((best != kNoObject && !(d < bestSquared)) || !matches(*it)) continue;
            best = it->first;
            bestSquared = d;
        }
        return best;
    }
    // Split is the first object past the start index. With indices 1, 3, 5 and start 3 the order
    // is 5, then 1, 3: the start object comes last and is returned if nothing else matches. Only
    // the index of start counts, not its group.
    if (step >= 0) {
        auto split = first;
        while (split != end && objectHandleIndex(split->first) <= startIndex) ++split;
        for (auto it = split; it != end; ++it)
            if (matches(*it)) return it->first;
        for (auto it = first; it != split; ++it)
            if (matches(*it)) return it->first;
    } else {
        // Here split is the first object at or past the start index, so with 1, 3, 5 and start 3
        // the reversed walk gives 1, then wraps to 5, 3.
        auto split = first;
        while (split != end && objectHandleIndex(split->first) < startIndex) ++split;
        for (auto it = std::make_reverse_iterator(split); it != std::make_reverse_iterator(first); ++it)
            if (matches(*it)) return it->first;
        for (auto it = std::make_reverse_iterator(end); it != std::make_reverse_iterator(split); ++it)
            if (matches(*it)) return it->first;
    }
    return kNoObject;
}
ObjectHandle FakeObj::objGetPlayerObject() { return playerObject; }

int FakeObj::objSetPlayerObject(ObjectHandle handle) {
    note("objSetPlayerObject " + std::to_string(handle));
    playerObject = handle;
    return 1;
}

int32_t FakeObj::objBindControl(const char* controlName) {
    const std::string name = controlName != nullptr ? controlName : "";
    note("objBindControl " + name);
    auto it = controls.find(name);
    return it != controls.end() ? it->second : -1;
}
int32_t FakeObj::objFindControl(const char* controlName) {
    const std::string name = controlName != nullptr ? controlName : "";
    note("objFindControl " + name);
    auto it = controls.find(name);
    return it != controls.end() ? it->second : -1;
}
void FakeObj::objSendPlayerControl(int32_t, int32_t) {}
void FakeObj::objEnablePlayerControl(int flag) {
    // Stored even when recordLoops is off; only the call line depends on it.
    playerControl = flag;
    if (recordLoops) note("objEnablePlayerControl " + std::to_string(flag));
}
int FakeObj::objIsPlayerControlEnabled() { return 1; }
void FakeObj::objSetGroupUpdate(int32_t, int) {}
void FakeObj::objSetGroupRender(int32_t, int) {}
void FakeObj::objUpdateObjects(float dt) {
    updates.push_back(dt);
    if (recordLoops) note("objUpdateObjects");
}
void FakeObj::objRenderObjects(float) {
    if (recordLoops) note("objRenderObjects");
}
void FakeObj::objPostRenderObjects() {
    if (recordLoops) note("objPostRenderObjects");
}
void FakeObj::objRemoveDeadObjects() {
    if (recordLoops) note("objRemoveDeadObjects");
}
int32_t FakeObj::objGetStateValue() { return 0; }

// The pointer is borrowed, so the object must outlive its entry. A handle already in use gets the
// new object, and taking one out leaves the ID it was given.
void FakeObj::add(ObjectHandle handle, GameObject* object) {
    if (object == nullptr) {
        objects.erase(handle);
        return;
    }
    objects[handle] = object;
    object->setObjectID(handle);
}

int FakeObj::countOf(const std::string& operation) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
        // Matches the whole line or the name followed by a space, so "objFindObject" does not
        // count "objFindObjectGroup" lines.
        return c == operation || c.rfind(operation + " ", 0) == 0;
    }));
}

int OrderedObject::getInterface(int32_t kind, void** out) {
    if (out == nullptr) return 0;
    *out = nullptr;
    // Each cast picks the address of that one base. The bases lie at different offsets, and a
    // caller gets a bare void pointer to cast back to the part's type, so storing plain this would
    // break it. A part switched off falls through to GameObject's own answer.
    if (kind == kInterfaceAIOrder && hasOrderPart)
        *out = static_cast<AIOrderPart*>(this);
    else if (kind == kInterfaceMotionState && hasMotionState)
        *out = static_cast<MotionState*>(this);
    else if (kind == kInterfaceObjectInfo && hasInfo)
        *out = static_cast<ObjectInfo*>(this);
    else if (kind == kInterfaceSensorTarget && hasSensorTarget)
        *out = static_cast<SensorTargetPart*>(this);
    else if (kind == kInterfaceView && hasViewPart)
        *out = static_cast<ViewPart*>(this);
    else if (kind == kInterfaceVehicle && hasVehiclePart)
        *out = static_cast<VehiclePart*>(this);
    else if (kind == kInterfaceCollision && hasCollision)
        *out = static_cast<CollisionPart*>(this);
    else
        return GameObject::getInterface(kind, out);
    return 1;
}

int32_t OrderedObject::executeCommand(int32_t code, int32_t objectId, void* argument) {
    // The argument is copied before the hook runs, so the log keeps the value that was sent even
    // if onCommand overwrites it. A non-null argument must point to a readable int32.
    orders.push_back(
        Order{code, objectId, argument != nullptr ? *static_cast<const int32_t*>(argument) : -1});
    if (onCommand) onCommand(code, argument);
    // Looked up after the hook, which can therefore still change the answer to this order.
    const auto it = answers.find(code);
    return it != answers.end() ? it->second : 0;
}

int32_t OrderedObject::getCurrentWaypointPosition(double out[3]) {
    if (!hasWaypoint || out == nullptr) return 0;
    out[0] = waypoint.x;
    out[1] = waypoint.y;
    out[2] = waypoint.z;
    return 1;
}

int32_t OrderedObject::getCurrentWaypointRecord(void** out) {
    // No record is ever handed out; the kind in the return value is the whole answer, -1 without a
    // waypoint.
    if (out != nullptr) *out = nullptr;
    return hasWaypoint ? waypointKind : -1;
}

std::vector<int32_t> OrderedObject::orderCodes(const std::vector<int32_t>& quiet) const {
    std::vector<int32_t> codes;
    for (const Order& o : orders)
        if (std::find(quiet.begin(), quiet.end(), o.code) == quiet.end()) codes.push_back(o.code);
    return codes;
}

}  // namespace testkit

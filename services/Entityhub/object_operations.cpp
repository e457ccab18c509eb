// The objects of a flight: creation in static and dynamic groups, destruction and the two-pass
// removal, the group flags and the per-frame loops.
#include "services/Entityhub/object_service.h"

#include "support/module_globals.h"

namespace {

// A slot that a new object may take: free, with an object that is not active.
bool reusable(const GroupSlots& slots, int32_t i) {
    return slots.states[i] == kSlotFree && slots.objects[i] != nullptr && slots.objects[i]->isActive() == 0;
}

}  // namespace

void ObjectService::destroySlotObject(GroupSlots& slots, int32_t group, int32_t index) {
    GameObject* object = slots.objects[index];
    slotsPlace(slots, index, nullptr);
    if (object == nullptr) return;
    // A player whose slot is taken over would leave the service holding the control part of a
    // destroyed object.
    if (playerObject == objectHandleMake(group, index)) clearPlayer();
    object->destroyObject();
}

int32_t ObjectService::createInStaticGroup(ObjectGroup& group, int32_t type, const void* params) {
    if (type != group.staticType || params == nullptr) return -1;
    GroupSlots& slots = group.slots;
    for (int32_t i = group.nextFree > 0 ? group.nextFree : 0; i < slots.count; ++i) {
        if (!reusable(slots, i)) continue;
        GameObject* object = slots.objects[i];
        object->initObject(static_cast<const ObjectCreateParams*>(params));
        object->setObjectFlags(object->getObjectFlags() | group.flags);
        slotsRefreshMotion(slots, i);  // initialised anew: it may answer another motion state
        slots.states[i] = kSlotInUse;
        markMade(slots, i);
        group.nextFree = i + 1;
        return i;
    }
    return -1;
}

int32_t ObjectService::createInDynamicGroup(ObjectGroup& group, int32_t groupNumber, int32_t type,
                                            const void* params) {
    const ObjectTypeEntry* entry = types.record(type);
    if (entry == nullptr || entry->type == nullptr) return -1;
    GameObject* object = entry->type->createObject(params);
    if (object == nullptr) return -1;
    object->setObjectFlags(object->getObjectFlags() | group.flags);
    GroupSlots& slots = group.slots;
    if (slotsAppend(slots, object, kSlotInUse)) {
        markMade(slots, slots.count - 1);
        return slots.count - 1;
    }
    // The group is full: a freed slot whose old object is no longer active takes the new one.
    for (int32_t i = 0; i < slots.count; ++i) {
        if (!reusable(slots, i)) continue;
        destroySlotObject(slots, groupNumber, i);
        slotsPlace(slots, i, object);
        slots.states[i] = kSlotInUse;
        markMade(slots, i);
        return i;
    }
    // Nothing else would ever hold or free the new object.
    dbgPrint("...Object Group %s is full: the new object is destroyed!", logText(group.name));
    object->destroyObject();
    return -1;
}

ObjectHandle ObjectService::objCreateObject(int32_t type, int32_t group, const void* params) {
    LockScope scope(lock);
    ObjectGroup* g = groups.record(group);
    if (g == nullptr) return kNoObject;
    const int32_t slot =
        g->isStatic ? createInStaticGroup(*g, type, params) : createInDynamicGroup(*g, group, type, params);
    if (slot < 0) return kNoObject;
    const ObjectHandle handle = objectHandleMake(group, slot);
    // A static group's object keeps the handle it got when it was made.
    if (!g->isStatic) g->slots.objects[slot]->setObjectID(handle);
    return handle;
}

ObjectHandle ObjectService::objCreateObjectDefaultGroup(int32_t type, const void* params) {
    return objCreateObject(type, 0, params);
}

void ObjectService::objDestroyObject(ObjectHandle handle) {
    LockScope scope(lock);
    int32_t index = 0;
    GroupSlots* slots = slotsOf(handle, &index);
    if (slots == nullptr) return;
    slots->objects[index]->setActive(0);
    if (handle == playerObject) clearPlayer();
}

void ObjectService::objRemoveDeadObjects() {
    LockScope scope(lock);
    removalCount = 0;
    for (ObjectGroup* group = groups.begin(); group != groups.end(); ++group) {
        GroupSlots& slots = group->slots;
        for (int32_t i = 0; i < slots.count; ++i) {
            GameObject* object = slots.objects[i];
            if (slots.states[i] == kSlotInUse) {
                if (object != nullptr && object->isRemovable() != 0) {
                    slots.states[i] = kSlotRemovalPending;
                    ++removalCount;
                }
            } else if (slots.states[i] == kSlotRemovalPending) {
                if (object != nullptr) {
                    object->setActive(0);
                    object->setRemoved(1);
                }
                slots.states[i] = kSlotFree;
                if (i < group->nextFree) group->nextFree = i;
            }
        }
    }
}

void ObjectService::objSetGroupUpdate(int32_t group, int flag) {
    LockScope scope(lock);
    if (ObjectGroup* g = groups.record(group)) g->updateFlag = flag;
}

void ObjectService::objSetGroupRender(int32_t group, int flag) {
    LockScope scope(lock);
    if (ObjectGroup* g = groups.record(group)) g->renderFlag = flag;
}

// Each loop reads a group's slot count once: objects appended during the loop wait for the next frame.
// The slot array itself is read anew for every slot, since a creation may move it. The update loop
// also leaves out the objects made in its own pass wherever they lie (see objUpdateObjects).
template <typename Visit>
void ObjectService::forEachActive(int32_t ObjectGroup::*flag, Visit visit, uint32_t skipPass) {
    for (int32_t g = 0; g < groups.count(); ++g) {
        ObjectGroup* group = groups.record(g);
        if (!(group->*flag)) continue;
        const int32_t n = group->slots.count;
        for (int32_t i = 0; i < n; ++i) {
            GroupSlots& slots = group->slots;
            GameObject* object = i < slots.count ? slots.objects[i] : nullptr;
            if (object == nullptr || (skipPass != 0 && slots.madeInPass[i] == skipPass)) continue;
            if (object->isActive()) visit(object);
        }
    }
}

void ObjectService::objUpdateObjects(float dt) {
    LockScope scope(lock);
    // An object made while the objects are stepped (a round, a flare, a piece of debris) takes its
    // first step in the next pass, whatever its group and wherever its slot. An object stepped in the
    // pass that made it starts a whole step ahead of its maker when its group comes later in the
    // object list (or its slot later in a group), and at its maker's place when its group comes
    // earlier: where it starts then hangs on the order of the object list's groups.
    if (++lastUpdatePass == 0) lastUpdatePass = 1;  // 0 stands for the objects made between the passes
    const uint32_t outer = updatePass;
    updatePass = lastUpdatePass;
    const auto step = [dt](GameObject* o) { o->update(dt); };
    forEachActive(&ObjectGroup::updateFlag, step, updatePass);
    updatePass = outer;
}

void ObjectService::objRenderObjects(float time) {
    LockScope scope(lock);
    for (ObjectTypeEntry* e = types.begin(); e != types.end(); ++e)
        if (e->type != nullptr) e->type->preRender();
    forEachActive(&ObjectGroup::renderFlag, [time](GameObject* o) { o->render(time); });
    for (ObjectTypeEntry* e = types.begin(); e != types.end(); ++e)
        if (e->type != nullptr) e->type->postRender();
}

void ObjectService::objPostRenderObjects() {
    LockScope scope(lock);
    forEachActive(&ObjectGroup::renderFlag, [](GameObject* o) { o->renderSecond(); });
    for (ObjectTypeEntry* e = types.begin(); e != types.end(); ++e)
        if (e->type != nullptr) e->type->postRenderSecond();
}

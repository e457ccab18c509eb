/*
 * Sets up and takes down the surroundings of the framework tests. SetUp points the shared module
 * state at the fixture's own doubles; after that record, addSystem and makeObject are used in that
 * order, since each works on what the one before it returned. The fixture's vectors own the
 * component and system records while objects are built on raw pointers to them, so TearDown
 * destroys the objects first.
 */
#include "framework_fixture.h"

#include <cstring>

#include "support/module_globals.h"

namespace frameworktest {

ObjectSystem* makeCountingSystem(SystemData* record, ObjectState* owner) {
    return new CountingSystem(record, owner);
}

void FrameworkFixture::SetUp() {
    previousRnd_ = moduleGlobals().rnd;
    moduleGlobals().rnd = &rnd;
    ObjectModuleState& s = objectModuleState();
    // The reset has to come before the assignments below, or it would wipe the pointers they set.
    s = ObjectModuleState{};
    s.obj = &obj;
    s.gfx = &gfx;
    s.pts = &pts;
    s.snd = &snd;
    s.wld = &wld;
    s.msn = &msn;
    s.net = &net;
    s.status.detected = kDetected;
    s.status.asleep = kAsleep;
    s.status.netObject = kNetObject;
    s.status.remoteObject = kRemoteObject;
    s.settings.volumeStructurePoint = 1.0f;
    s.systemFactory = makeCountingSystem;
}

void FrameworkFixture::TearDown() {
    for (GameObject* o : objects) o->destroyObject();
    objects.clear();
    for (auto& r : records) {
        releaseComponentList(r.get());
        r->systems.arrClear();
    }
    releaseGameObjectData();
    objectModuleState() = ObjectModuleState{};
    moduleGlobals().rnd = previousRnd_;
}

ComponentData* FrameworkFixture::record(Vec3 minimum, Vec3 maximum, int32_t parent, int32_t node,
                                        int16_t rating) {
    auto r = std::make_unique<ComponentData>();
    // The index is the position in records: the first record gets 0, and a child names its parent
    // by that number.
    r->ownIndex = static_cast<int32_t>(records.size());
    r->parentIndex = parent;
    r->modelNodeIndex = node;
    r->box = Box3{maximum, minimum};
    r->centre =
        Vec3{0.5f * (minimum.x + maximum.x), 0.5f * (minimum.y + maximum.y), 0.5f * (minimum.z + maximum.z)};
    // Corners (0,0,0) and (2,1,3) give strength 6 and centre (1, 0.5, 1.5).
    r->strength = (maximum.x - minimum.x) * (maximum.y - minimum.y) * (maximum.z - minimum.z);
    r->radius = 0.5f;
    r->mass = 10.0f;
    r->damageRating = rating;
    records.push_back(std::move(r));
    return records.back().get();
}

SystemData* FrameworkFixture::addSystem(ComponentData* component, float strength) {
    auto s = std::make_unique<SystemData>();
    s->systemType = 1;
    s->box = component->box;
    s->centre = component->centre;
    s->strength = strength;
    component->systems.arrPush(s.get());
    systems.push_back(std::move(s));
    return systems.back().get();
}

TestObject* FrameworkFixture::makeObject(const std::vector<ComponentData*>& list, ModelObject* model,
                                         ObjectFlags flags) {
    ObjectCreateParams params{};
    std::strcpy(params.name, "Testobject");
    params.flags = flags;
    auto* o = new TestObject(&params);
    // Taken before the push, so the first object gets 0x05000000 and the second 0x05000001.
    o->setObjectID(static_cast<ObjectHandle>(0x05000000 + objects.size()));
    objects.push_back(o);
    o->state.model = model;
    for (ComponentData* r : list) o->addComponent(new ObjectComponent(r, &o->state));
    o->finishInit();
    return o;
}

}  // namespace frameworktest

// Flightgroup: the object-type module of the flights of aircraft (owner tag ACFM).
#include "objects/Flightgroup/flightgroup_type.h"
#include "objects/object_type_base.h"

#include "objects/Flightgroup/air_formation.h"
#include "objects/formation/formation_services.h"
#include "support/interfaces/mission_records.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/module_entry.h"

namespace {

constexpr const char* kTag = "ACFM";

// The module has a single static instance, g_type. The two ids below hold lookup results only
// between load() and unload(), and are -1 otherwise.
class AirFormationType final : public ObjectTypeBase {
public:
    int load() override {
        // Must come first, as the OBJ pointer used for both lookups is read from these services.
        formationServicesAcquire();
        ObjInterface* obj = formationServices().obj;
        aircraftType_ = obj != nullptr ? obj->objFindObjectType("Planemodel") : -1;
        aircraftGroup_ = obj != nullptr ? obj->objFindObjectGroup("AircraftGroup") : -1;
        return 1;
    }
    // Gives back what load() acquired and resets both ids, so the accessors below return -1 again.
    // ExitObjectDLL calls it too.
    int unload() override {
        formationServicesRelease();
        aircraftType_ = -1;
        aircraftGroup_ = -1;
        return 1;
    }
    // With a record the formation is built at once; without one (a static group's pre-creation) it
    // stays inactive.
    GameObject* createObject(const void* params) override {
        auto* formation = new AirFormation;
        if (formation == nullptr) {
            dbgPrint("...Flightgroup: no memory for a formation!");
            return nullptr;
        }
        // The void pointer carries no type check, so the caller must pass an
        // AircraftMissionRecord. The cast drops const because initFromRecord takes a mutable
        // record.
        if (params != nullptr)
            formation->initFromRecord(static_cast<AircraftMissionRecord*>(const_cast<void*>(params)));
        return formation;
    }
    // Copies the time into the shared services; without MSN the previous value stays.
    void preRender() override {
        MsnInterface* msn = formationServices().msn;
        if (msn != nullptr) formationServices().missionTime = msn->msnGetMissionTime();
    }
    void postRender() override {}

    int32_t aircraftType_ = -1;
    int32_t aircraftGroup_ = -1;
};

AirFormationType g_type;
// Kept apart from g_type, which exists before InitObjectDLL and after ExitObjectDLL, so that null
// can mean "not started".
ObjectType* g_current = nullptr;

}  // namespace

ObjectType* flightgroupTypeObject() { return g_current; }
int32_t flightgroupAircraftType() { return g_type.aircraftType_; }
int32_t flightgroupAircraftGroup() { return g_type.aircraftGroup_; }

AIRHOST_EXPORT void InitObjectDLL(ImInterface* im, ObjectType** typeObject) {
    modInitGlue(kTag, im);
    dbgPrint("Flightgroup DLL Initialized...");
    g_current = &g_type;
    if (typeObject != nullptr) *typeObject = &g_type;
}

AIRHOST_EXPORT int ExitObjectDLL() {
    // Runs before modExitGlue, so the services are released ahead of the module's own shutdown.
    g_type.unload();
    g_current = nullptr;
    dbgPrint("Flightgroup DLL Deinitialized...");
    return modExitGlue(kTag);
}

// Convoygroup: the object-type module of the ground and naval groups (owner tag GDFM).
#include "objects/Convoygroup/land_formation.h"
#include "objects/formation/formation_services.h"
#include "objects/object_type_base.h"
#include "support/interfaces/mission_records.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/module_entry.h"

namespace {

constexpr const char* kTag = "GDFM";

// load() looks the member types up once, and each formation receives a copy of the result, so a
// formation made earlier does not notice a later lookup.
class LandFormationType final : public ObjectTypeBase {
public:
    int load() override {
        formationServicesAcquire();
        ObjInterface* obj = formationServices().obj;
        // Reset before the lookup, so that without an object list every type stays at -1 and no
        // value of an earlier load survives.
        types_ = LandFormationTypes{};
        if (obj != nullptr) {
            types_.staticType = obj->objFindObjectType("Landfixture");
            types_.vehicleType = obj->objFindObjectType("Landvehicle");
            types_.shipType = obj->objFindObjectType("Shipmodel");
            types_.group = obj->objFindObjectGroup("LandfixtureGroup");
        }
        return 1;
    }
    int unload() override {
        formationServicesRelease();
        types_ = LandFormationTypes{};
        return 1;
    }
    // With a record the group is built at once; without one it stays inactive.
    GameObject* createObject(const void* params) override {
        auto* formation = new LandFormation(this, types_);
        if (formation == nullptr) {
            dbgPrint("...Convoygroup: no memory for a formation!");
            return nullptr;
        }
        // The const is cast away because the formation writes into the record while it builds:
        // names, flags, crew and the back pointer of each unit. The caller's record must therefore
        // be writable, and it must outlive the formation's use of it, as the formation keeps the
        // pointer.
        if (params != nullptr)
            formation->initFromRecord(static_cast<GroundMissionRecord*>(const_cast<void*>(params)));
        return formation;
    }
    void preRender() override {
        MsnInterface* msn = formationServices().msn;
        // Copied once before each frame's drawing into the shared services; without a mission
        // interface the previous value stands.
        if (msn != nullptr) formationServices().missionTime = msn->msnGetMissionTime();
    }
    void postRender() override {}

private:
    LandFormationTypes types_;
};

LandFormationType g_type;

}  // namespace

AIRHOST_EXPORT void InitObjectDLL(ImInterface* im, ObjectType** typeObject) {
    modInitGlue(kTag, im);
    dbgPrint("Convoygroup DLL Initialized...");
    // The caller receives a pointer to the module's static object and must not delete it.
    if (typeObject != nullptr) *typeObject = &g_type;
}

AIRHOST_EXPORT int ExitObjectDLL() {
    g_type.unload();
    dbgPrint("Convoygroup DLL Deinitialized...");
    return modExitGlue(kTag);
}

// Roundmodel: the object-type module of gun rounds (owner tag BULT). Its type object owns the gun
// list, read when the module starts from "Roundmodel.ini" in the object-module folder and handed
// out through objTypeCommand; per flight it prepares the guns' effects, sounds and tracer sets, and
// draws the tracers of every round once per frame.
#include "objects/Roundmodel/bullet.h"
#include "objects/Roundmodel/gun_type_list.h"
#include "objects/module_state.h"
#include "objects/object_type_base.h"
#include "objects/weaponlists/weapon_rules.h"
#include "support/interfaces/obj.h"
#include "support/module_entry.h"

namespace {

constexpr const char* kTag = "BULT";

class BulletType final : public ObjectTypeBase {
public:
    int attach() override { return roundGunTypes().readAll(); }
    void detach() override { roundGunTypes().freeAll(); }
    int load() override {
        objectModuleLoad();
        ObjectModuleState& s = objectModuleState();
        const int32_t type = s.obj != nullptr ? s.obj->objFindObjectType("Roundmodel") : -1;
        const int32_t group = s.obj != nullptr ? s.obj->objFindObjectGroup("BulletGroup") : -1;
        roundGunTypes().prepareForFlight(type, group);
        roundWeaponEffectiveness() = readWeaponEffectivenessOption();
        loaded_ = true;
        return 1;
    }
    int unload() override {
        if (!loaded_) return 1;
        roundGunTypes().releaseFlight();
        objectModuleUnload();
        loaded_ = false;
        return 1;
    }
    void* getTypeList(void* value) override {
        if (value != nullptr) *static_cast<GunTypeList**>(value) = &roundGunTypes();
        return value;
    }
    // A round without a creation record stays inactive (the object manager removes it).
    GameObject* createObject(const void* params) override {
        auto* round = new Bullet(this);
        if (round != nullptr && params != nullptr)
            round->initObject(static_cast<const ObjectCreateParams*>(params));
        return round;
    }
    void preRender() override {
        objectModulePreRender();
        roundGunTypes().clearTracers();
    }
    void postRender() override { roundGunTypes().drawTracers(); }

private:
    bool loaded_ = false;
};

BulletType g_type;

}  // namespace

AIRHOST_EXPORT void InitObjectDLL(ImInterface* im, ObjectType** typeObject) {
    modInitGlue(kTag, im);
    dbgPrint("Roundmodel DLL Initialized...");
    g_type.attach();
    if (typeObject != nullptr) *typeObject = &g_type;
}

AIRHOST_EXPORT int ExitObjectDLL() {
    g_type.unload();
    g_type.detach();
    dbgPrint("Roundmodel DLL Deinitialized...");
    return modExitGlue(kTag);
}

// Rocketmodel: the object-type module of everything launched or dropped except gun rounds (owner
// tag MISL). Its type object owns the weapon list, read when the module starts from
// "Rocketmodel.ini" in the object-module folder and handed out through objTypeCommand; per flight
// it prepares the records the flight needs and makes the missiles.
#include "objects/Rocketmodel/missile.h"
#include "objects/Rocketmodel/weapon_type_list.h"
#include "objects/module_state.h"
#include "objects/object_type_base.h"
#include "objects/weaponlists/weapon_rules.h"
#include "support/interfaces/gun_types.h"
#include "support/interfaces/obj.h"
#include "support/module_entry.h"

namespace {

constexpr const char* kTag = "MISL";

class MissileType final : public ObjectTypeBase {
public:
    int attach() override { return missileWeaponTypes().readAll(); }
    void detach() override { missileWeaponTypes().freeAll(); }
    int load() override {
        objectModuleLoad();
        ObjectModuleState& s = objectModuleState();
        MissileModuleValues& m = missileModule();
        const int32_t type = s.obj != nullptr ? s.obj->objFindObjectType("Rocketmodel") : -1;
        m.hulkType = s.obj != nullptr ? s.obj->objFindObjectType("Hulkmodel") : -1;
        m.wreckGroup = s.obj != nullptr ? s.obj->objFindObjectGroup("WreckGroup") : -1;
        missileWeaponTypes().prepareForFlight(type, s.missileGroup,
                                              static_cast<GunTypeList*>(s.bulletTypeList));
        m.weaponEffectiveness = readWeaponEffectivenessOption();
        releaseMissileAvn();
        m.avnRequestArmed = true;
        loaded_ = true;
        return 1;
    }
    int unload() override {
        if (!loaded_) return 1;
        missileWeaponTypes().unloadModels();
        releaseMissileAvn();
        objectModuleUnload();
        loaded_ = false;
        return 1;
    }
    void* getTypeList(void* value) override {
        if (value != nullptr) *static_cast<WeaponTypeList**>(value) = &missileWeaponTypes();
        return value;
    }
    // A missile without a creation record, or for a weapon not in the list, stays inactive.
    GameObject* createObject(const void* params) override {
        if (params != nullptr) missileWeaponTypes().requestType(const_cast<void*>(params));
        auto* missile = new Missile(this);
        if (missile != nullptr && params != nullptr)
            missile->initObject(static_cast<const ObjectCreateParams*>(params));
        return static_cast<WeaponObject*>(missile);
    }
    void preRender() override { objectModulePreRender(); }
    void postRender() override {}

private:
    bool loaded_ = false;
};

MissileType g_type;

}  // namespace

AIRHOST_EXPORT void InitObjectDLL(ImInterface* im, ObjectType** typeObject) {
    modInitGlue(kTag, im);
    dbgPrint("Rocketmodel DLL Initialized...");
    g_type.attach();
    if (typeObject != nullptr) *typeObject = &g_type;
}

AIRHOST_EXPORT int ExitObjectDLL() {
    g_type.unload();
    g_type.detach();
    dbgPrint("Rocketmodel DLL Deinitialized...");
    return modExitGlue(kTag);
}

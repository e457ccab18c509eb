// An object type that stands in for the round module (built as "Roundmodel") or the missile module
// (built as "Rocketmodel") in tests that run objects through the object manager. Its type list is a
// list double filled from its data file (RECORDING_TYPE_NAME ".ini" in the object-module folder:
// [Gun%03d] sections of Name, ShotInterval, Flak, Accuracy, TimeFactor, ExplosiveMass, BlastRadius,
// FlashTime; or [Weapon%03d] sections of Name, Class, SeekerType, SeekerCone in degrees), the
// records' object type and group its own at each flight load. Rounds are written to the debug log
// and made no further ("Roundmodel: round of gun G at X Y Z tracer T by S"); weapons are recording
// weapon objects that log their launch ("Rocketmodel: weapon W launched by L at T"), fly straight on
// for four seconds and end, telling their launcher.
#include <cmath>
#include <cstdio>
#include <memory>

#include "support/ini_file.h"
#include "support/interfaces/obj.h"
#include "support/module_entry.h"
#include "support/strings.h"
#include "testing/recording_weapon.h"
#include "testing/weapon_lists_double.h"

namespace {

constexpr const char* kName = RECORDING_TYPE_NAME;
constexpr bool kRounds = RECORDING_ROUNDS != 0;
constexpr float kFlightSeconds = 4.0f;
constexpr float kSpeed = 500.0f;

testkit::FakeGunTypes* g_guns = nullptr;
testkit::FakeWeaponTypes* g_weapons = nullptr;

class LoggedWeapon final : public testkit::RecordingWeapon {
public:
    explicit LoggedWeapon(int32_t index) : index_(index) {}
    void setTarget(ObjectHandle id) override {
        const bool first = launched && !toldCarrier;
        RecordingWeapon::setTarget(id);
        if (first) dbgPrint("%s: weapon %d launched by %d at %d", kName, index_, launcherId, id);
    }
    void update(float dt) override {
        if (!launched || !isActive() || !(dt > 0.0f)) return;
        flight_ += dt;
        position.x += orientation.forward.x * kSpeed * dt;
        position.y += orientation.forward.y * kSpeed * dt;
        position.z += orientation.forward.z * kSpeed * dt;
        if (flight_ >= kFlightSeconds) {
            dbgPrint("%s: weapon %d ended", kName, index_);
            end();
        }
    }

private:
    int32_t index_;
    float flight_ = 0.0f;
};

class RecordingWeaponsType final : public ObjectType {
public:
    int attach() override {
        char file[80];
        std::snprintf(file, sizeof file, "%s.ini", kName);
        IniFile ini(file, 0, 0, kIniReadReserve);
        char section[32];
        char name[64];
        if (kRounds) {
            g_guns = new testkit::FakeGunTypes();
            for (int i = 1;; ++i) {
                std::snprintf(section, sizeof section, "Gun%03d", i);
                if (!ini.iniSectionExists(section)) break;
                ini.iniGetString(section, "Name", "", name, sizeof name);
                GunRecord& g = g_guns->add(name);
                g.shotInterval = ini.iniGetFloat(section, "ShotInterval", 0.1f);
                g.flags = ini.iniGetBool(section, "Flak", 0) ? static_cast<uint32_t>(kGunFlak) : 0u;
                g.accuracy = ini.iniGetFloat(section, "Accuracy", 50.0f);
                g.timeFactor = ini.iniGetFloat(section, "TimeFactor", 0.002f);
                g.explosiveMass = ini.iniGetFloat(section, "ExplosiveMass", 0.0f);
                g.blastRadius = ini.iniGetFloat(section, "BlastRadius", 0.0f);
                g.flashTime = ini.iniGetFloat(section, "FlashTime", 0.05f);
            }
        } else {
            g_weapons = new testkit::FakeWeaponTypes();
            for (int i = 1;; ++i) {
                std::snprintf(section, sizeof section, "Weapon%03d", i);
                if (!ini.iniSectionExists(section)) break;
                ini.iniGetString(section, "Name", "", name, sizeof name);
                WeaponRecord& w = g_weapons->add(name, ini.iniGetInt(section, "Class", kWeaponMissile));
                w.guided.seeker.seekerType = ini.iniGetInt(section, "SeekerType", 0);
                w.guided.seeker.acquisitionCone = ini.iniGetFloat(section, "SeekerCone", 20.0f);
                w.guided.seeker.acquisitionCosine = std::cos(w.guided.seeker.acquisitionCone * 0.008726646f);
            }
        }
        return 1;
    }
    void detach() override {
        delete g_guns;
        delete g_weapons;
        g_guns = nullptr;
        g_weapons = nullptr;
    }
    int load() override {
        imGet(moduleGlobals().im, "OBJ", &obj_);
        if (obj_ == nullptr) return 1;
        const int32_t type = obj_->objFindObjectType(kName);
        const int32_t group = obj_->objFindObjectGroup(kRounds ? "BulletGroup" : "MissileGroup");
        if (g_guns != nullptr)
            for (auto& g : g_guns->records) {
                g->objectType = type;
                g->objectGroup = group;
            }
        if (g_weapons != nullptr)
            for (auto& w : g_weapons->records) {
                w->objectType = type;
                w->objectGroup = group;
            }
        return 1;
    }
    int unload() override {
        if (obj_ != nullptr) imRelease(moduleGlobals().im, "OBJ", &obj_);
        return 1;
    }
    void* getTypeList(void* value) override {
        if (value == nullptr) return value;
        void* list = kRounds ? static_cast<void*>(static_cast<GunTypeList*>(g_guns))
                             : static_cast<void*>(static_cast<WeaponTypeList*>(g_weapons));
        *static_cast<void**>(value) = list;
        return value;
    }
    GameObject* createObject(const void* params) override {
        if (params == nullptr) return nullptr;
        if (kRounds) {
            const auto* r = static_cast<const RoundCreateParams*>(params);
            dbgPrint("%s: round of gun %d at %.1f %.1f %.1f tracer %d by %d", kName, r->gunIndex,
                     r->position[0], r->position[1], r->position[2], r->tracer, r->shooter);
            return nullptr;
        }
        const auto* w = static_cast<const WeaponCreateParams*>(params);
        auto* weapon = new LoggedWeapon(w->weaponIndex);
        if (weapon == nullptr) return nullptr;
        weapon->position = DVec3{w->position[0], w->position[1], w->position[2]};
        return weapon;
    }
    int deleteObject(GameObject** object) override {
        if (object == nullptr || *object == nullptr) return 0;
        (*object)->destroyObject();
        *object = nullptr;
        return 1;
    }
    void preRender() override {}
    void postRender() override {}
    void postRenderSecond() override {}

private:
    ObjInterface* obj_ = nullptr;
};

RecordingWeaponsType g_type;

}  // namespace

AIRHOST_EXPORT void InitObjectDLL(ImInterface* im, ObjectType** typeObject) {
    modInitGlue(kRounds ? "BULT" : "MISL", im);
    g_type.attach();
    if (typeObject != nullptr) *typeObject = &g_type;
}

AIRHOST_EXPORT int ExitObjectDLL() {
    g_type.unload();
    g_type.detach();
    return modExitGlue(kRounds ? "BULT" : "MISL");
}

/*
 * Keeps gun and weapon records in lists that tests fill, and answers look-ups by index or by name.
 * Both lists share two helpers: findIn turns a name into an index and recordAt turns an index into
 * a record or null. A look-up by name chains them, so an unknown name becomes index -1 and ends as
 * a null record with answer 0.
 */
#include "testing/weapon_lists_double.h"

#include <cstring>

#include "support/strings.h"

namespace testkit {

namespace {

template <typename Record>
int32_t findIn(const std::vector<std::unique_ptr<Record>>& records, const char* name) {
    if (name == nullptr) return -1;
    for (size_t i = 0; i < records.size(); ++i)
        if (strEqual(records[i]->name, name, 0)) return static_cast<int32_t>(i);
    return -1;
}

template <typename Record>
Record* recordAt(const std::vector<std::unique_ptr<Record>>& records, int32_t index) {
    // The negative test comes first, because the cast would turn -1 into a huge unsigned number.
    return index >= 0 && static_cast<size_t>(index) < records.size()
               ? records[static_cast<size_t>(index)].get()
               : nullptr;
}

}  // namespace

int32_t FakeGunTypes::findType(const char* name) { return findIn(records, name); }

// On a miss the caller's pointer is set to null, not left as it was.
int FakeGunTypes::getType(int32_t index, GunRecord** out) {
    GunRecord* r = recordAt(records, index);
    if (out != nullptr) *out = r;
    return r != nullptr ? 1 : 0;
}

int FakeGunTypes::findTypeRecord(const char* name, GunRecord** out) { return getType(findType(name), out); }

// The returned reference stays valid while more records are added, since the vector moves only the
// owning pointers.
GunRecord& FakeGunTypes::add(const char* name, int32_t objectType, int32_t objectGroup) {
    auto r = std::make_unique<GunRecord>();
    std::memset(r.get(), 0, sizeof(GunRecord));
    strCopy(r->name, name, sizeof r->name);
    strCopy(r->fullName, name, sizeof r->fullName);
    r->objectType = objectType;
    r->objectGroup = objectGroup;
    // These follow the memset, which would otherwise reset them to 0.
    r->firingEffectId = -1;
    r->firingSoundId = -1;
    records.push_back(std::move(r));
    return *records.back();
}

const char* FakeWeaponTypes::getTypeFullName(int32_t index) {
    WeaponRecord* r = recordAt(records, index);
    return r != nullptr ? r->fullName : nullptr;
}

const char* FakeWeaponTypes::getTypeName(int32_t index) {
    WeaponRecord* r = recordAt(records, index);
    return r != nullptr ? r->name : nullptr;
}

int32_t FakeWeaponTypes::findType(const char* name) { return findIn(records, name); }

int FakeWeaponTypes::getType(int32_t index, WeaponRecord** out) {
    WeaponRecord* r = recordAt(records, index);
    if (out != nullptr) *out = r;
    return r != nullptr ? 1 : 0;
}

int FakeWeaponTypes::findTypeRecord(const char* name, WeaponRecord** out) {
    return getType(findType(name), out);
}

// A seekerTarget of -1 means no target, and the chance is then 0 whatever seekerStrength holds.
// Target 7 with strength 40 answers 7, 40 and 1.
int FakeWeaponTypes::findSeekerTarget(GameObject*, int32_t, int32_t, int32_t* target, int32_t* chance) {
    if (target != nullptr) *target = seekerTarget;
    if (chance != nullptr) *chance = seekerTarget != -1 ? seekerStrength : 0;
    return seekerTarget != -1 ? 1 : 0;
}

void FakeWeaponTypes::requestType(void* params) {
    if (params == nullptr) return;
    auto* p = static_cast<WeaponCreateParams*>(params);
    // An index already given wins over the name. The one found is written back into the caller's
    // parameters; an unknown name leaves -1, which is still recorded.
    if (p->weaponIndex == -1 && p->byName != 0) p->weaponIndex = findType(p->weaponName);
    requested.push_back(p->weaponIndex);
}

WeaponRecord& FakeWeaponTypes::add(const char* name, int32_t weaponClass, int32_t objectType,
                                   int32_t objectGroup) {
    auto r = std::make_unique<WeaponRecord>();
    std::memset(r.get(), 0, sizeof(WeaponRecord));
    strCopy(r->name, name, sizeof r->name);
    strCopy(r->fullName, name, sizeof r->fullName);
    r->weaponClass = weaponClass;
    r->modelIndex = -1;
    r->objectType = objectType;
    r->objectGroup = objectGroup;
    // Only these two classes get the guided ids set to -1; for other classes that part stays
    // zeroed.
    if (weaponClass == kWeaponUnpowered || weaponClass == kWeaponMissile) {
        r->guided.seeker.launchAnimation = -1;
        r->guided.motor.trailEffectId = r->guided.motor.trailSoundId = -1;
        r->guided.motor.burnEffectId = r->guided.motor.motorSoundId = -1;
        r->guided.motor.boosterNodeIndex = -1;
    }
    records.push_back(std::move(r));
    return *records.back();
}

}  // namespace testkit

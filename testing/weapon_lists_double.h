// Doubles of the two weapon lists that other object types read: the round type's gun list
// (GunTypeList) and the missile type's weapon list (WeaponTypeList). A test adds records (zeroed,
// run-time ids -1, the object type and group it names) and sets their fields; names are found
// without regard to case, the first of equal names wins; requests and marks are written down. No
// files: the records are the test's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/interfaces/gun_types.h"
#include "support/interfaces/weapon_types.h"

namespace testkit {

class FakeGunTypes final : public GunTypeList {
public:
    int32_t findType(const char* name) override;
    int getType(int32_t index, GunRecord** out) override;
    int findTypeRecord(const char* name, GunRecord** out) override;
    const char* getDataFileName() override { return "Guns.dat"; }
    void reload() override { ++reloads; }

    // A new record of that name whose rounds are objects of the type and group given.
    GunRecord& add(const char* name, int32_t objectType = -1, int32_t objectGroup = -1);
    GunRecord& at(int32_t index) { return *records[static_cast<size_t>(index)]; }

    std::vector<std::unique_ptr<GunRecord>> records;
    int reloads = 0;
};

class FakeWeaponTypes final : public WeaponTypeList {
public:
    int32_t count() override { return static_cast<int32_t>(records.size()); }
    const char* getTypeFullName(int32_t index) override;
    const char* getTypeName(int32_t index) override;
    int32_t findType(const char* name) override;
    int getType(int32_t index, WeaponRecord** out) override;
    int findTypeRecord(const char* name, WeaponRecord** out) override;
    const char* getDataFileName() override { return "Weapons.dat"; }
    void reload() override { ++reloads; }
    int findSeekerTarget(GameObject*, int32_t, int32_t, int32_t* target, int32_t* chance) override;
    // The seeker's answers a test sets: the target in the cone and its strength (none: -1), and the
    // targets that pass the lock test; each check written down.
    int checkSeekerTarget(GameObject*, int32_t, int32_t target) override {
        seekerChecks.push_back(target);
        for (int32_t t : seekerAccepts)
            if (t == target) return 1;
        return 0;
    }
    int32_t seekerTarget = -1;
    int32_t seekerStrength = 0;
    std::vector<int32_t> seekerAccepts;
    std::vector<int32_t> seekerChecks;
    void markTypeUsed(int32_t index) override { marked.push_back(index); }
    void loadMarkedTypes() override { ++loads; }
    void requestType(void* params) override;

    // A new record of that name and class; its objects are of the type and group given.
    WeaponRecord& add(const char* name, int32_t weaponClass, int32_t objectType = -1,
                      int32_t objectGroup = -1);
    WeaponRecord& at(int32_t index) { return *records[static_cast<size_t>(index)]; }

    std::vector<std::unique_ptr<WeaponRecord>> records;
    std::vector<int32_t> marked;
    std::vector<int32_t> requested;  // the weapon index of every request, after a look-up by name
    int reloads = 0;
    int loads = 0;
};

}  // namespace testkit

// The missile module's weapon data: a weapon list file read through the file manager into the
// weapon list (objects/Rocketmodel/weapon_type_list.h), with a module file naming hit-effect sets,
// then prepared for a flight without services and every list operation run. What must hold: texts
// end within their fields, counts within their limits, run-time pointers null or the list's own,
// look-ups that find the first record of a name, and everything freed.
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "objects/Rocketmodel/weapon_type_list.h"
#include "tools/weapongen/sample_weapons.h"

namespace {

bool ends(const char* text, size_t size) { return std::memchr(text, 0, size) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    fuzz::writeScratchFile("Weapons.dat", std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::writeScratchFile("Rocketmodel.ini",
                           "[WeaponData]\r\nWeaponTypeList=Weapons.dat\r\n[MissileHits]\r\nCraterType=1\r\n");
    WeaponTypes& list = missileWeaponTypes();
    list.readAll();
    const int32_t n = list.count();
    for (int32_t i = 0; i < n; ++i) {
        WeaponRecord* r = nullptr;
        fuzz::fuzzCheck(list.getType(i, &r) == 1 && r != nullptr, "every index has its record");
        fuzz::fuzzCheck(ends(r->name, sizeof r->name) && ends(r->fullName, sizeof r->fullName) &&
                            ends(r->hitEffectSetName, sizeof r->hitEffectSetName) &&
                            ends(r->modelName, sizeof r->modelName),
                        "texts end in their fields");
        fuzz::fuzzCheck(r->weaponClass >= 0 && r->weaponClass < kWeaponClassCount, "classes 0 to 6");
        fuzz::fuzzCheck(r->hitEffects == nullptr, "no set before the flight");
        if (r->weaponClass <= kWeaponMissile)
            fuzz::fuzzCheck(r->guided.warhead.submunitions >= 0 &&
                                r->guided.warhead.submunitions <= kMaxSubmunitions,
                            "submunitions within the limit");
        if (r->weaponClass == kWeaponDispenser) {
            fuzz::fuzzCheck(r->dispenser.carriedCount >= 0 && r->dispenser.carriedCount <= kMaxCarried,
                            "carried count within the limit");
            WeaponRecord* carried = nullptr;
            list.getType(r->dispenser.carriedIndex, &carried);
            fuzz::fuzzCheck(r->dispenser.carried == carried, "the carried record is the list's");
        }
        if (r->weaponClass == kWeaponGunPod)
            fuzz::fuzzCheck(r->gunPod.gun == nullptr, "no gun before the flight");
        const int32_t found = list.findType(r->name);
        fuzz::fuzzCheck(r->name[0] == '\0' ? found == -1 || found <= i : found >= 0 && found <= i,
                        "the first record of the name");
        list.markTypeUsed(i);
    }
    list.prepareForFlight(-1, -1, nullptr);
    for (int32_t i = 0; i < n; ++i) {
        WeaponRecord* r = nullptr;
        list.getType(i, &r);
        fuzz::fuzzCheck(r->modelIndex == -1, "no model without graphics");
    }
    WeaponCreateParams p{};
    p.weaponIndex = -1;
    p.byName = 1;
    std::memset(p.weaponName, 'x', sizeof p.weaponName);  // a name that does not end
    list.requestType(&p);
    fuzz::fuzzCheck(p.weaponIndex >= -1 && p.weaponIndex < n, "a request finds an index or none");
    fuzz::fuzzCheck(list.getTypeName(n) == nullptr && list.getTypeFullName(-1) == nullptr, "out of range");
    list.unloadModels();
    list.freeAll();
    fuzz::fuzzCheck(list.count() == 0, "everything freed");
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    const std::vector<WeaponRecord> weapons = weapongen::sampleWeapons();
    std::vector<const WeaponRecord*> w;
    for (const WeaponRecord& r : weapons) w.push_back(&r);
    const std::vector<uint8_t> bytes = encodeWeaponList(w);
    seeds.emplace_back("sample_weapons.dat", std::string(bytes.begin(), bytes.end()));
    seeds.emplace_back("cut_weapons.dat", std::string(bytes.begin(), bytes.begin() + 700));
}

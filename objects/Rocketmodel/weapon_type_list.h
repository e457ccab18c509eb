// The missile module's weapon data: the weapon list read from the binary list file that
// "Rocketmodel.ini" names, the hit-effect sets of its sections, the booster debris settings, each
// record's weapon value, and the per-flight preparation of the records a flight needs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/debris.h"
#include "support/interfaces/weapon_types.h"

class GunTypeList;

// The effects of a weapon's impacts, one set per section of the module file.
enum WeaponHitEffect : int32_t {
    kWeaponGroundHitEffect = 0,
    kWeaponGroundHitSound,
    kWeaponWaterHitEffect,
    kWeaponWaterHitSound,
    kWeaponObjectHitEffect,
    kWeaponObjectHitSound,
    kWeaponArmorHitEffect,
    kWeaponArmorHitSound,
    kWeaponAirBurstEffect,
    kWeaponAirBurstSound,
};
inline constexpr int kWeaponHitEffectCount = 10;

struct WeaponHitEffectSet {
    std::string name;
    std::string texts[kWeaponHitEffectCount];
    std::string craterModel;
    int32_t ids[kWeaponHitEffectCount];
    int32_t craterModelId = -1;
    int32_t craterType = 0;
};

inline constexpr const char* kMissileModuleFile = "Rocketmodel.ini";
// Submunitions a warhead may scatter and weapons a dispenser may carry.
inline constexpr int32_t kMaxSubmunitions = 256;
inline constexpr int32_t kMaxCarried = 64;

// The weapon value of a record (classes 0 and 1; the others 0).
float computeWeaponValue(const WeaponRecord& r);

class WeaponTypes final : public WeaponTypeList {
public:
    ~WeaponTypes();
    int32_t count() override { return static_cast<int32_t>(records_.size()); }
    const char* getTypeFullName(int32_t index) override;
    const char* getTypeName(int32_t index) override;
    int32_t findType(const char* name) override;
    int getType(int32_t index, WeaponRecord** out) override;
    int findTypeRecord(const char* name, WeaponRecord** out) override;
    const char* getDataFileName() override { return listPath_.c_str(); }
    void reload() override;
    int findSeekerTarget(GameObject* launcher, int32_t index, int32_t unused, int32_t* target,
                         int32_t* chance) override;
    int checkSeekerTarget(GameObject* launcher, int32_t index, int32_t target) override;
    void markTypeUsed(int32_t index) override;
    void loadMarkedTypes() override;
    void requestType(void* params) override;

    // Reads the module file and the list; 1 when every record was read.
    int readAll();
    void freeAll();
    // At a flight's load: ids of the sets, every record's flight mark and model cleared, the
    // always-prepared records marked, then prepared.
    void prepareForFlight(int32_t objectType, int32_t objectGroup, GunTypeList* guns);
    // At the unload: every loaded model given back.
    void unloadModels();
    DebrisData& boosterDebris() { return boosterDebris_; }

private:
    void prepareRecord(WeaponRecord& r);

    std::vector<std::unique_ptr<WeaponRecord>> records_;
    std::vector<std::unique_ptr<WeaponHitEffectSet>> hitSets_;
    std::vector<uint8_t> prepared_;  // per record: prepared for this flight
    std::string moduleFolder_;       // the working folder the module file was read in
    std::string dataFolder_;
    std::string listPath_;
    DebrisData boosterDebris_;
    int32_t objectType_ = -1;
    int32_t objectGroup_ = -1;
    GunTypeList* guns_ = nullptr;
};

WeaponTypes& missileWeaponTypes();

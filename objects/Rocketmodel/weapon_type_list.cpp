// WeaponTypes: reading the weapon data, the weapon values, the list operations and the per-flight
// preparation of the records.
#include "objects/Rocketmodel/weapon_type_list.h"

#include <algorithm>
#include <cmath>

#include "objects/Rocketmodel/seeker_search.h"
#include "objects/float_to_int.h"
#include "objects/module_state.h"
#include "objects/weaponlists/list_file.h"
#include "objects/weaponlists/weapon_list_codec.h"
#include "support/ini_file.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/gun_types.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/pts.h"
#include "support/interfaces/snd.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

// The order must follow the WeaponHitEffect enum, because readAll stores the text found under key
// i in slot i. Effects sit on even slots and their sounds on the odd slot after them, which
// prepareForFlight relies on.
constexpr const char* kHitEffectKeys[kWeaponHitEffectCount] = {
    "GroundHitEffectName", "GroundHitSoundName", "WaterHitEffectName", "WaterHitSoundName",
    "ObjectHitEffectName", "ObjectHitSoundName", "ArmorHitEffectName", "ArmorHitSoundName",
    "AirBurstEffectName",  "AirBurstSoundName"};

bool sameName(const char* a, const char* b) { return strEqual(a, b, 0) != 0; }

// The answer -1 stands for no effect: it comes back for an empty name and also when the particle
// module is absent, so callers need no check of their own.
int32_t effectId(const char* name) {
    PtsInterface* pts = objectModuleState().pts;
    return pts != nullptr && name[0] != '\0' ? pts->ptsFindEffectType(name) : -1;
}
int32_t soundId(const char* name) {
    SndInterface* snd = objectModuleState().snd;
    return snd != nullptr && name[0] != '\0' ? snd->sndFindSoundType(name) : -1;
}

// The smallest integer not below v, as a float.
float ceilValue(float v) { return std::ceil(v); }

// The data folder is the current folder for the preparations.
struct InFolder {
    // The current folder is pushed before the change and popped by the destructor, so an early
    // return restores it too. An empty folder name leaves the current folder as it is.
    explicit InFolder(const std::string& folder) {
        dirPush();
        if (!folder.empty()) pathChangeDirectory(folder.c_str());
    }
    ~InFolder() { dirPop(); }
};

}  // namespace

// Works only from the record's own data, so a dispenser gets 0 here; readAll gives it a value
// later from what it carries.
float computeWeaponValue(const WeaponRecord& r) {
    if (r.weaponClass == kWeaponUnpowered) {
        const float m = r.guided.warhead.explosiveMass;
        // Whole steps with a floor of one, so that even a tiny charge is worth 5 in the cases that
        // use it.
        auto steps = [](float x) { return static_cast<float>(std::max(1, truncToInt32(x))); };
        switch (r.guided.warhead.kind) {
        case 0:
        case 1:
        case 2: {
            // A mass of 57 gives 5.7, cut to 5 steps and a value of 25; with kWeaponValueReduced
            // set, 22.5 is rounded up to 23.
            const float v = 5.0f * steps(0.1f * m);
            return (r.flags & kWeaponValueReduced) != 0 ? ceilValue(0.9f * v) : v;
        }
        case 3:
        case 4:
        // These kinds differ from the ones above only in the mass per step: a sixth here, then an
        // eighth and a seventh below. A mass of 20 gives 3 steps here, so 15.
        case 5: return steps(m * 0.16666667f) * 5.0f;
        case 6:
        case 7: return steps(m * 0.125f) * 5.0f;
        case 8:
        case 9:
        case 10:
        case 11:
        case 12:
        case 13: return steps(m * 0.14285715f) * 5.0f;
        case 14: return m * 50000.0f;
        case 15: return m * 5000000.0f;
        default: return 0.0f;
        }
    }
    if (r.weaponClass != kWeaponMissile) return 0.0f;
    const WeaponSeeker& s = r.guided.seeker;
    const WeaponMotor& mo = r.guided.motor;
    const float m = r.guided.warhead.explosiveMass;
    float v;
    switch (s.seekerType) {
    case 9: v = 0.5f * m + mo.maxLaunchRange * 0.013333334f; break;
    case 10:
        v = 0.5f * m + mo.maxLaunchRange * 0.01f + 10.0f * (s.maxLoadFactor + s.manoeuvreValue) -
            10.0f * s.guidanceDelay;
        // The tail-aspect flag is tested first and wins when both flags are set.
        if ((mo.seekerFlags & kSeekerTailAspect) != 0)
            v *= 0.75f;
        else if ((mo.seekerFlags & kSeekerAllAspect) != 0)
            v *= 1.5f;
        break;
    case 11:
    case 12:
    case 13:
        v = 0.5f * m + 10.0f * (s.maxLoadFactor + s.manoeuvreValue) +
            0.02f * (mo.maxLaunchRange - mo.minLaunchRange);
        if (s.seekerType == 13) v *= 1.5f;
        if (s.seekerType == 11) v *= 0.75f;
        break;
    default: v = 0.5f * m + mo.maxFlightTime * 0.2f; break;
    }
    // Rounds to a multiple of 5 after applying the percentage: v = 303 at 80 percent gives p =
    // 48.48, raised to 49, so 245. A p of zero or less is cut toward zero instead. Seeker type 0
    // skips this step and keeps its unrounded value.
    if (s.seekerType != 0) {
        const float p = s.valuePercent * v * 0.01f * 0.2f;
        v = 5.0f * (p > 0.0f ? ceilValue(p) : static_cast<float>(truncToInt32(p)));
    }
    return v;
}

// The one list the module shares, built at the first call.
WeaponTypes& missileWeaponTypes() {
    static WeaponTypes types;
    return types;
}

WeaponTypes::~WeaponTypes() { freeAll(); }

const char* WeaponTypes::getTypeFullName(int32_t index) {
    WeaponRecord* r = nullptr;
    return getType(index, &r) ? r->fullName : nullptr;
}

const char* WeaponTypes::getTypeName(int32_t index) {
    WeaponRecord* r = nullptr;
    return getType(index, &r) ? r->name : nullptr;
}

// A linear search in list order, so the first of two records with the same name is found. The -1
// for a missing or null name can go straight into getType, which refuses it.
int32_t WeaponTypes::findType(const char* name) {
    if (name == nullptr) return -1;
    for (size_t i = 0; i < records_.size(); ++i)
        if (sameName(records_[i]->name, name)) return static_cast<int32_t>(i);
    return -1;
}

// When given, out is written on failure too, with null, so a caller never keeps a stale pointer.
// The record still belongs to the list and the pointer ends with freeAll or reload.
int WeaponTypes::getType(int32_t index, WeaponRecord** out) {
    WeaponRecord* r = index >= 0 && index < count() ? records_[static_cast<size_t>(index)].get() : nullptr;
    if (out != nullptr) *out = r;
    return r != nullptr ? 1 : 0;
}

int WeaponTypes::findTypeRecord(const char* name, WeaponRecord** out) { return getType(findType(name), out); }

// The module file and the list are read again where the module first read them (the object-module
// folder it started in): the network menus ask for it standing in a folder of their own.
void WeaponTypes::reload() {
    // The folder change has to come before readAll, which takes the current folder as the module's
    // folder and stores it again. Afterwards no record is prepared, and record pointers taken
    // earlier are no longer valid.
    InFolder folder(moduleFolder_);
    freeAll();
    readAll();
}

int WeaponTypes::readAll() {
    char here[260];
    pathGetCurrentDirectory(here, sizeof here);
    moduleFolder_ = here;
    IniFile ini(kMissileModuleFile, 0, 0, kIniReadReserve);
    char folder[260];
    char name[260];
    ini.iniGetString("WeaponData", "DataDirectory", "", folder, sizeof folder);
    ini.iniGetString("WeaponData", "WeaponTypeList", "", name, sizeof name);
    boosterDebris_.read(ini, "BoosterDebris");
    // The folder is kept from where the module file lies: the weapons' models are loaded from it
    // whenever a weapon is first needed, wherever the current folder is then.
    dataFolder_ = folder;
    // A relative data folder is joined to the folder of the module file, so a later change of the
    // current folder can't break model loading. An empty entry stays empty, and InFolder then
    // stays where it is.
    if (folder[0] != '\0' && folder[0] != '/' && folder[0] != '\\') {
        char absolute[260];
        dataFolder_ = pathJoin(here, folder, absolute, sizeof absolute);
    }
    char path[260];
    pathJoin(folder, name, path, sizeof path);
    listPath_ = path;
    std::vector<uint8_t> bytes;
    if (!readListFile(path, bytes)) {
        // The message names the gun list, as the list's users know it.
        dbgPrint("Unable to open gun type list file %s!", path);
        dbgPrint("...the flight goes on without the weapon types of %s: no missile, rocket or bomb is made",
                 path);
        return 0;
    }
    // Records the decoder delivered are kept even when the list breaks off; only the result of 0
    // and the message tell the caller that it is incomplete.
    WeaponListRead read = decodeWeaponList(bytes.data(), bytes.size());
    const int result = read.end == ListReadEnd::kComplete ? 1 : 0;
    if (result == 0) dbgPrint("Error while reading missile #%d, %s!", read.failedRecord, path);
    records_ = std::move(read.records);
    // One mark per record under the same index, so this must be resized whenever records_ is
    // replaced.
    prepared_.assign(records_.size(), 0);
    for (auto& r : records_) {
        // Counts the flight code walks are kept within what it can place.
        if (r->weaponClass <= kWeaponMissile)
            r->guided.warhead.submunitions = std::clamp(r->guided.warhead.submunitions, 0, kMaxSubmunitions);
        // The clamp comes before the count is used for the dispenser's value and empty mass: 100
        // becomes 64, and a negative count becomes 0.
        if (r->weaponClass == kWeaponDispenser)
            r->dispenser.carriedCount = std::clamp(r->dispenser.carriedCount, 0, kMaxCarried);
        if (r->weaponClass == kWeaponRack) r->rack.mountCount = std::clamp(r->rack.mountCount, 0, 6);
        r->value = computeWeaponValue(*r);
        // Records naming the same set share one entry, so a section is read once, at the first
        // record that names it. The ids stay -1 until prepareForFlight looks them up.
        if (r->hitEffectSetName[0] == '\0') continue;
        bool known = false;
        for (auto& s : hitSets_) known = known || sameName(s->name.c_str(), r->hitEffectSetName);
        if (known) continue;
        auto set = std::make_unique<WeaponHitEffectSet>();
        set->name = r->hitEffectSetName;
        for (int i = 0; i < kWeaponHitEffectCount; ++i) {
            ini.iniGetString(r->hitEffectSetName, kHitEffectKeys[i], "", name, sizeof name);
            set->texts[i] = name;
            set->ids[i] = -1;
        }
        ini.iniGetString(r->hitEffectSetName, "CraterModelName", "", name, sizeof name);
        set->craterModel = name;
        set->craterType = ini.iniGetInt(r->hitEffectSetName, "CraterType", 0);
        hitSets_.push_back(std::move(set));
    }
    // A second pass, because a carried weapon may stand later in the list than its dispenser and
    // its value must exist first. The carried pointers hold because nothing adds or removes
    // records after this.
    for (auto& r : records_) {
        if (r->weaponClass != kWeaponDispenser) continue;
        WeaponRecord* carried = nullptr;
        r->dispenser.carriedIndex = findType(r->dispenser.carriedName);
        getType(r->dispenser.carriedIndex, &carried);
        r->dispenser.carried = carried;
        // Four carried weapons worth 23 each give 92 + 10 = 102; a dispenser whose carried name
        // isn't found is worth 10.
        r->value = carried != nullptr
                       ? ceilValue(static_cast<float>(r->dispenser.carriedCount) * carried->value) + 10.0f
                       : 10.0f;
    }
    return result;
}

// Gives no weapon models back to the graphics module. During a flight unloadModels has to run
// first, while the records still know their model indices.
void WeaponTypes::freeAll() {
    boosterDebris_.release();
    hitSets_.clear();
    records_.clear();
    prepared_.clear();
}

// Starts a flight from a clean state. Models of the last flight must have been given back by
// unloadModels before this, since the model indices are simply overwritten with -1 here.
void WeaponTypes::prepareForFlight(int32_t objectType, int32_t objectGroup, GunTypeList* guns) {
    objectType_ = objectType;
    objectGroup_ = objectGroup;
    guns_ = guns;
    InFolder folder(dataFolder_);
    for (auto& s : hitSets_) {
        // Even slots are looked up as particle effects and odd slots as sounds, matching the order
        // of the enum.
        for (int i = 0; i < kWeaponHitEffectCount; ++i)
            s->ids[i] = i % 2 == 0 ? effectId(s->texts[i].c_str()) : soundId(s->texts[i].c_str());
        // A set without its own air burst uses the object hit instead, effect and sound
        // separately. If that is missing too, the id stays -1.
        if (s->ids[kWeaponAirBurstEffect] < 0) s->ids[kWeaponAirBurstEffect] = s->ids[kWeaponObjectHitEffect];
        if (s->ids[kWeaponAirBurstSound] < 0) s->ids[kWeaponAirBurstSound] = s->ids[kWeaponObjectHitSound];
        s->craterModelId = -1;
    }
    prepared_.assign(records_.size(), 0);
    for (auto& r : records_) {
        // Marks from the last flight are dropped, so only racks and always-prepared records load
        // now. The others wait for markTypeUsed with loadMarkedTypes, or for requestType.
        r->flags &= ~static_cast<uint32_t>(kWeaponNeededInFlight);
        r->modelIndex = -1;
        if ((r->flags & kWeaponAlwaysPrepared) != 0 || r->weaponClass == kWeaponRack)
            r->flags |= kWeaponNeededInFlight;
    }
    boosterDebris_.load();
    loadMarkedTypes();
}

// The indices are reset even without a graphics module, and the prepared marks are cleared so that
// the next loadMarkedTypes loads the models afresh.
void WeaponTypes::unloadModels() {
    GfxInterface* gfx = objectModuleState().gfx;
    for (auto& r : records_) {
        if (r->modelIndex >= 0 && gfx != nullptr) gfx->gfxUnloadModel(r->modelIndex);
        r->modelIndex = -1;
        if (r->weaponClass == kWeaponTank) {
            if (r->tank.secondModelIndex >= 0 && gfx != nullptr)
                gfx->gfxUnloadModel(r->tank.secondModelIndex);
            r->tank.secondModelIndex = -1;
        }
    }
    prepared_.assign(records_.size(), 0);
}

// Expects the data folder to be current and the flight's type, group and gun list to be stored
// already. loadMarkedTypes guards it with prepared_, since a second call would load the model
// again.
void WeaponTypes::prepareRecord(WeaponRecord& r) {
    GfxInterface* gfx = objectModuleState().gfx;
    // The model comes first because the node lookups below need its index.
    r.modelIndex = gfx != nullptr && r.modelName[0] != '\0' ? gfx->gfxLoadModel(r.modelName, nullptr, 1) : -1;
    r.hitEffects = nullptr;
    for (auto& s : hitSets_)
        if (r.hitEffects == nullptr && sameName(s->name.c_str(), r.hitEffectSetName)) r.hitEffects = s.get();
    if ((r.flags & (0x20u | 0x40u)) == 0) r.flags |= 0x100u;
    // The full mass is only the starting point; the dispenser and tank cases below replace it with
    // the mass without their load.
    r.currentMass = r.mass;
    r.objectType = objectType_;
    r.objectGroup = objectGroup_;
    switch (r.weaponClass) {
    case kWeaponMissile: {
        WeaponMotor& m = r.guided.motor;
        if (r.storeKind == 32) r.flags = (r.flags & ~0x10u) | 0x1002u;
        m.trailEffectId = effectId(m.trailEffect);
        m.burnEffectId = effectId(m.burnEffect);
        m.trailSoundId = soundId(m.trailSound);
        m.motorSoundId = soundId(m.motorSound);
        m.boosterNodeIndex = gfx != nullptr && m.boosterNode[0] != '\0' && r.modelIndex >= 0
                                 ? gfx->gfxFindModelNode(r.modelIndex, m.boosterNode)
                                 : -1;
        // Missiles need the seeker angles below as well.
        [[fallthrough]];
    }
    case kWeaponUnpowered: {
        WeaponSeeker& s = r.guided.seeker;
        // The cones are full angles in degrees and the factor is pi/360, which halves and converts
        // them in one step: a 60 degree cone gives cos 30, about 0.866.
        s.acquisitionCosine = std::cos(s.acquisitionCone * 0.008726646f);
        s.gimbalCosine = std::cos(s.gimbalCone * 0.008726646f);
        // Unlike the cones this angle isn't halved: 10 degrees become 0.1745 radians, squared
        // about 0.0305.
        const float a = s.angle * 0.017453292f;
        s.angleSquared = a * a;
        break;
    }
    case kWeaponDispenser: {
        WeaponDispenser& d = r.dispenser;
        // Bit 0x10 goes off and bits 0x1000 and 0x2 go on, as for a missile of storeKind 32: 0x11
        // becomes 0x1003.
        r.flags = (r.flags & ~0x10u) | 0x1002u;
        d.effectId = effectId(d.effectName);
        d.firstNodeIndex =
            gfx != nullptr && r.modelIndex >= 0 ? gfx->gfxFindModelNode(r.modelIndex, d.firstNode) : -1;
        d.secondNodeIndex =
            gfx != nullptr && r.modelIndex >= 0 ? gfx->gfxFindModelNode(r.modelIndex, d.secondNode) : -1;
        // Reads the carried weapon's currentMass, which is set only once that record is prepared;
        // loadMarkedTypes keeps this order.
        const float carried = d.carried != nullptr ? d.carried->currentMass : 0.0f;
        // The mass of the empty dispenser: 500 with four weapons of 100 leaves 100. List data that
        // would give less than nothing ends at 0.
        r.currentMass = std::max(0.0f, r.mass - static_cast<float>(d.carriedCount) * carried);
        // A rate of 5 gives an interval of 0.2; a rate of zero or less falls back to 0.1 and
        // avoids the division.
        r.firingInterval = d.firingRate > 0.0f ? 1.0f / d.firingRate : 0.1f;
        break;
    }
    case kWeaponGunPod: {
        GunRecord* gun = nullptr;
        // Without a gun list the index is -1 and the gun pointer stays null, so users of the pod
        // must check it.
        r.gunPod.gunIndex = guns_ != nullptr ? guns_->findType(r.gunPod.gunName) : -1;
        if (guns_ != nullptr) guns_->getType(r.gunPod.gunIndex, &gun);
        r.gunPod.gun = gun;
        break;
    }
    case kWeaponTank:
        r.currentMass = std::max(0.0f, r.mass - r.tank.contentMass);
        r.tank.secondModelIndex =
            gfx != nullptr && r.tank.secondModel != 0 && r.tank.secondModelName[0] != '\0'
                ? gfx->gfxLoadModel(r.tank.secondModelName, nullptr, 1)
                : -1;
        break;
    default: break;
    }
}

// Only sets the mark; nothing is loaded until loadMarkedTypes runs, so many types can be marked
// before one load.
void WeaponTypes::markTypeUsed(int32_t index) {
    WeaponRecord* r = nullptr;
    if (getType(index, &r)) r->flags |= kWeaponNeededInFlight;
}

// May be called repeatedly during a flight: records already prepared are passed over, so only new
// marks cost a load.
void WeaponTypes::loadMarkedTypes() {
    InFolder folder(dataFolder_);
    // A dispenser's carried weapon is prepared before it (its mass is read).
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < records_.size(); ++i) {
            WeaponRecord& r = *records_[i];
            // Pass 0 takes everything but the dispensers, pass 1 only the dispensers.
            if ((r.weaponClass == kWeaponDispenser) != (pass == 1)) continue;
            if ((r.flags & kWeaponNeededInFlight) != 0 && prepared_[i] == 0) {
                if (r.weaponClass == kWeaponDispenser && r.dispenser.carried != nullptr) {
                    const size_t c = static_cast<size_t>(r.dispenser.carriedIndex);
                    // The carried weapon may never have been marked itself. It is prepared here
                    // and marked, so that it counts as needed from now on.
                    if (prepared_[c] == 0) {
                        prepareRecord(*records_[c]);
                        prepared_[c] = 1;
                        records_[c]->flags |= kWeaponNeededInFlight;
                    }
                }
                prepareRecord(r);
                prepared_[i] = 1;
            }
            // Written to unprepared records as well, so every record carries the current object
            // type and group.
            r.objectType = objectType_;
            r.objectGroup = objectGroup_;
        }
}

void WeaponTypes::requestType(void* params) {
    auto* p = static_cast<WeaponCreateParams*>(params);
    if (p == nullptr) return;
    // The name is looked up only while no index is set, and the index found goes back into the
    // caller's record. The last byte is forced to zero first, so the search can't run past the
    // buffer.
    if (p->byName != 0 && p->weaponIndex == -1) {
        p->weaponName[sizeof p->weaponName - 1] = '\0';
        p->weaponIndex = findType(p->weaponName);
    }
    WeaponRecord* r = nullptr;
    // An unknown type, or one already prepared, returns before any folder change or loading.
    if (!getType(p->weaponIndex, &r) || prepared_[static_cast<size_t>(p->weaponIndex)] != 0) return;
    r->flags |= kWeaponNeededInFlight;
    loadMarkedTypes();
}

// Both outputs are set to "nothing found" before the first test, so they are valid on each way
// out. Only missiles with seeker type 10 search here.
int WeaponTypes::findSeekerTarget(GameObject* launcher, int32_t index, int32_t, int32_t* target,
                                  int32_t* chance) {
    WeaponRecord* r = nullptr;
    if (target != nullptr) *target = -1;
    if (chance != nullptr) *chance = 0;
    if (!getType(index, &r) || r->weaponClass != kWeaponMissile || r->guided.seeker.seekerType != 10)
        return 0;
    MotionState* motion = nullptr;
    if (launcher == nullptr ||
        !launcher->getInterface(kInterfaceMotionState, reinterpret_cast<void**>(&motion)))
        return 0;
    DVec3 p;
    Vec3 f;
    motion->getPosition(&p);
    motion->getForwardVector(&f);
    const SearchResult s = infraredSearch(*r, p, f);
    if (s.best < 0) return 0;
    if (target != nullptr) *target = s.best;
    // The score is scaled and then cut to a whole number: 0.75 with a scale of 50 gives 37.
    if (chance != nullptr) *chance = truncToInt32(s.score * r->guided.seeker.acquisitionScale);
    return 1;
}

// Confirms a target already chosen instead of searching. It must still exist and carry the air
// flag, and its infrared score from the launcher's position and forward direction must be above
// zero.
int WeaponTypes::checkSeekerTarget(GameObject* launcher, int32_t index, int32_t target) {
    WeaponRecord* r = nullptr;
    ObjectModuleState& s = objectModuleState();
    if (!getType(index, &r) || r->weaponClass != kWeaponMissile || r->guided.seeker.seekerType != 10)
        return 0;
    GameObject* object = s.obj != nullptr ? s.obj->objGetObject(target) : nullptr;
    MotionState* motion = nullptr;
    if (object == nullptr || (object->getObjectFlags() & s.status.air) == 0 || launcher == nullptr ||
        !launcher->getInterface(kInterfaceMotionState, reinterpret_cast<void**>(&motion)))
        return 0;
    DVec3 p;
    Vec3 f;
    motion->getPosition(&p);
    motion->getForwardVector(&f);
    return infraredScore(*r, p, f, object, true) > 0.0f ? 1 : 0;
}

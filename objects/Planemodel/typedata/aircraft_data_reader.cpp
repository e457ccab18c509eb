/*
 * Turns an aircraft type's ini sections into its record. The whole-aircraft values come first,
 * because the component reader is handed the read state that carries the centre of gravity, empty
 * mass and reference values, along with the default armour. What the components gather in that
 * state, such as fuel, flags and counts, is copied to the record near the end. Parents, supports
 * and masses are settled in a second pass, once the components have been read. The rating comes
 * last, since it draws on the systems and on the mission, flight control and detection sections.
 */
#include "objects/Planemodel/typedata/aircraft_data_reader.h"

#include <cmath>
#include <new>

#include "objects/Planemodel/plane_shared.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/component_reader.h"
#include "objects/Planemodel/typedata/data_values.h"
#include "objects/Planemodel/typedata/keywords.h"
#include "objects/Planemodel/typedata/read_state.h"
#include "objects/Planemodel/typedata/system_records.h"
#include "objects/damage_model.h"
#include "objects/object_data_readers.h"
#include "objects/radar_signal.h"
#include "support/checked_format.h"
#include "support/ini_file.h"
#include "support/module_globals.h"
#include "support/module_new.h"
#include "support/strings.h"
#include "support/units.h"

namespace {

constexpr const char* kAircraftData = "AircraftData";
using planeshared::kSectionNameSize;

// A name's place in this table is its slot in the sound set, so reordering it moves sounds to
// other slots. The size comes from the constant: a surplus name does not compile, while a missing
// one would leave a null key for readSoundSet.
const char* const kSoundKeys[kAircraftSoundCount] = {
    "BreathingSoundName",   "WindSoundName",          "StallSoundName", "EngineSoundName",
    "AfterburnerSoundName", "DamagedEngineSoundName", "FlapsSoundName", "AirbrakesSoundName",
    "GearsSoundName",       "LandingSoundName"};

// Section names by component index. They are needed from the read loop to the end of linking,
// after which parents and supports are known by index.
struct ComponentNames {
    char names[kMaxAircraftComponents][kSectionNameSize];
};

// The first other live component whose section name equals the name; -1 for none.
int32_t componentNamed(const AircraftTypeRecord* record, const ComponentNames& names, int32_t self,
                       const char* name) {
    // An empty name finds nothing, which is how a component without a parent becomes a root.
    if (strIsEmpty(name)) return -1;
    // The component itself is passed over, so one that names itself as parent becomes a root
    // unless another shares its section name. Among duplicate names the lowest index wins.
    for (int32_t i = 0; i < record->components.count(); ++i)
        if (i != self && record->components.record(i)->ownIndex != -1 && strEqual(names.names[i], name, 0))
            return i;
    return -1;
}

// Whether the parent chain of every live component ends at a root.
bool parentsEndAtRoots(const AircraftTypeRecord* record) {
    const int32_t n = record->components.count();
    for (int32_t i = 0; i < n; ++i) {
        int32_t at = i, steps = 0;
        // A chain without a ring passes each component at most once and so reaches -1 within n
        // steps. With n = 3, the chain 2, 1, 0 ends after three steps; two components naming each
        // other are still going after four, and the limit stops the walk with a valid index in
        // hand.
        while (at != -1 && steps <= n) {
            at = record->components.record(at)->parentIndex;
            ++steps;
        }
        if (at != -1) return false;
    }
    return true;
}

// Parents and supports by section name, roots at the centre of gravity, masses from fractions; the
// main component is the first root. 0 when there is none or a chain of parents never ends.
int linkComponents(AircraftTypeRecord* record, const ComponentNames& names, float emptyMass) {
    int32_t main = -1;
    for (int32_t i = 0; i < record->components.count(); ++i) {
        AircraftComponentData* c = record->components.record(i);
        if (c->ownIndex == -1) continue;  // its section was missing: no component
        c->parentIndex = componentNamed(record, names, i, c->parentName);
        c->supportIndex = componentNamed(record, names, i, c->supportComponentName);
        if (c->parentIndex != -1) continue;
        // This replaces whatever centre the section gave, and it applies to each root, not just
        // the main one.
        c->centre = Vec3{0.0f, 0.0f, 0.0f};
        if (main == -1) main = i;
    }
    if (main == -1) {
        dbgPrint("...the aircraft has no main component: no component is without a parent!");
        return 0;
    }
    // Having a root does not rule out a ring elsewhere: if 0 is a root while 1 and 2 name each
    // other, main is 0 but the chain from 1 never ends. The check has to wait for the loop above,
    // which sets the parent indices.
    if (!parentsEndAtRoots(record)) {
        dbgPrint("...the aircraft's components have parents in a ring!");
        return 0;
    }
    float sum = 0.0f;
    for (int32_t i = 0; i < record->components.count(); ++i) {
        AircraftComponentData* c = record->components.record(i);
        if (i == main || c->ownIndex == -1) continue;
        // Until this line mass holds a fraction of the empty mass, so this pass must run only once
        // per read. With an empty mass of 1000 and two wings at 0.1, each wing becomes 100 and the
        // sum 200; a main component whose own value is 0 then takes the remaining 800.
        c->mass = finiteOrZero(c->mass * emptyMass);
        sum = finiteOrZero(sum + c->mass);
    }
    AircraftComponentData* m = record->components.record(main);
    // The main component gets this rating whatever value it held before.
    m->damageRating = kDamageDestroyed;
    m->mass = finiteOrZero(emptyMass - sum + m->mass);
    return 1;
}

// Called after the last change to the state. That change is the ground pitch flag, set after the
// components are read; copied any earlier, the record would miss it.
void copyGathered(AircraftTypeRecord* r, const AircraftReadState& s) {
    r->systemFlags = s.systemFlags;
    r->landingGearCount = s.landingGearCount;
    r->gunnerStationCount = s.gunnerStationCount;
    r->maxStationIndex = s.maxStationIndex;
    r->maxGunGroupIndex = s.maxGunGroupIndex;
    r->maxFuelTankIndex = s.maxFuelTankIndex;
    r->maxFlapSettings = s.maxFlapSettings;
    r->flapSetting1Speed = s.flapSetting1Speed;
    r->flapSetting2Speed = s.flapSetting2Speed;
    r->gearMaxDeploySpeed = s.gearMaxDeploySpeed;
}

// Assigning a fresh state clears the gathered values, so nothing from an earlier read adds to this
// one. The two pointers are set by the caller beforehand and carried across; a new field that the
// caller fills in has to be saved here as well, or the reset wipes it.
void resetGathered(AircraftReadState& s) {
    const ControlTable* controls = s.controls;
    const char* headNode = s.defaultPilotHeadNode;
    s = AircraftReadState{};
    s.controls = controls;
    s.defaultPilotHeadNode = headNode;
}

}  // namespace

int readAircraftData(IniFile& ini, AircraftTypeRecord* record, AircraftReadState& state) {
    resetGathered(state);
    const float emptyMass = readFiniteFloat(ini, kAircraftData, "EmptyMass", 0.0f);
    const Vec3 inertia = readVector(ini, kAircraftData, "EmptyInertia");
    const Vec3 cg = readVector(ini, kAircraftData, "CGPosition");
    record->cgPosition = cg;
    state.centreOfGravity = cg;
    state.emptyMass = emptyMass;
    // The file gives the inertia of the whole empty aircraft and the record keeps it per unit of
    // mass: 5000 at an empty mass of 1000 becomes 5. With an empty mass of 0 the values stay
    // undivided.
    record->inertiaPerMass = inertia;
    if (emptyMass != 0.0f)
        record->inertiaPerMass =
            Vec3{finiteOrZero(inertia.x / emptyMass), finiteOrZero(inertia.y / emptyMass),
                 finiteOrZero(inertia.z / emptyMass)};
    const float area = readFiniteFloat(ini, kAircraftData, "ReferenceArea", 0.0f);
    const float span = readFiniteFloat(ini, kAircraftData, "ReferenceSpan", 0.0f);
    // Without a span there is no mean chord to default to.
    const float chordDefault = span > 0.0f ? finiteOrZero(area / span) : 0.0f;
    state.referenceArea = area;
    state.referenceSpan = span;
    // A ReferenceChord in the file wins over the mean chord. An area of 20 and a span of 10 would
    // default to 2.
    state.referenceChord = readFiniteFloat(ini, kAircraftData, "ReferenceChord", chordDefault);
    record->referenceSpan = span;
    const float factor = readArmorMaterial(ini, kAircraftData, "DefaultArmorType");
    const float thickness = readFiniteFloat(ini, kAircraftData, "DefaultArmorThickness", 2.5f);
    // Thickness counts by its square: the default 2.5 gives 6.25 times the material's factor, and
    // 5 gives 25 times.
    const float defaultArmor = finiteOrZero(thickness * thickness * factor);

    int32_t count = ini.iniCountKeys(kAircraftData, "Component[%03d]");
    if (count <= 0) return 0;
    if (count > kMaxAircraftComponents) {
        dbgPrint("...%d components given, only the first %d are read!", count, kMaxAircraftComponents);
        count = kMaxAircraftComponents;
    }
    if (record->components.allocate(count) == 0) return 0;
    auto* names = modNew<ComponentNames>();
    if (names == nullptr) {
        dbgPrint("...no memory for the component names!");
        return 0;
    }
    for (int32_t k = 0; k < count; ++k) {
        char key[40];
        // Keys count from 1 and indices from 0, so index 0 is read from Component[001].
        formatChecked(key, sizeof key, "Component[%03d]", "d", k + 1);
        ini.iniGetString(kAircraftData, key, "", names->names[k], kSectionNameSize);
        AircraftComponentData* c = record->components.record(k);
        if (names->names[k][0] != 0 && ini.iniSectionExists(names->names[k])) {
            readAircraftComponent(ini, names->names[k], c, defaultArmor, state);
            c->ownIndex = k;
        } else {
            dbgPrint("Component %s not found!", names->names[k]);
            // The slot is kept rather than closed up, so that later components stay at the index
            // of their key: if the section of Component[002] is missing, index 1 is marked dead
            // and Component[003] is still index 2. Linking and name lookup pass over the dead
            // slot.
            c->ownIndex = -1;
        }
    }
    const int linked = linkComponents(record, *names, emptyMass);
    // Freed before the result is looked at, so that a failed link gives the names back too.
    modDelete(names);
    if (linked == 0) return 0;

    readMissionData(ini, "MissionData", &record->missionData);
    readFlightControl(ini, "FlightControl", &record->flightControl);
    readDetectSystem(ini, "DetectSystem", &record->detectSystem);
    record->ceiling = static_cast<float>(record->missionData.ceiling);
    // The key's presence is tested rather than its value, so that a given angle of 0 differs from
    // no angle at all.
    if (ini.iniKeyExists(kAircraftData, "OnGroundPitchAngle")) {
        record->onGroundPitchAngle = readDegrees(ini, kAircraftData, "OnGroundPitchAngle", 0.0f);
        state.systemFlags |= kTypeOnGroundPitchGiven;
    }
    readSoundSet(ini, "Sound", &record->sounds, cg);
    // The floor of 1 keeps the two divisions by mass, here and in the rating, away from zero. An
    // empty mass of 1000 with 500 of fuel gives a ratio of 1.5.
    const float mass = emptyMass >= 1.0f ? emptyMass : 1.0f;
    record->fuelMassRatio = finiteOrZero((mass + state.totalFuel) / mass);
    copyGathered(record, state);
    record->missionData.rating = computeAircraftRating(record, mass, area);
    return 1;
}

void readMissionData(IniFile& ini, const char* section, AircraftMissionData* m) {
    readText(ini, section, "NationName", m->nationName, sizeof m->nationName);
    m->role = readAircraftRole(ini, section, "AircraftRole");
    m->capability = readCapability(ini, section, "AircraftCapability");
    m->serviceStartYear = readInt16(ini, section, "ServiceStartYear", 0);
    m->serviceEndYear = readInt16(ini, section, "ServiceEndYear", 0);
    m->availability = static_cast<int16_t>(readAvailability(&ini, section, "Availability"));
    // Cleared first, so a type that is not exported carries no export years. An exported one falls
    // back to its service years: in service from 1960 without an ExportStartYear, it is exported
    // from 1960.
    m->exportStartYear = m->exportEndYear = m->exportAvailability = 0;
    if (ini.iniGetBool(section, "Exported", 0)) {
        m->exportStartYear = readInt16(ini, section, "ExportStartYear", m->serviceStartYear);
        m->exportEndYear = readInt16(ini, section, "ExportEndYear", m->serviceEndYear);
        m->exportAvailability = static_cast<int16_t>(readAvailability(&ini, section, "ExportAvailability"));
    }
    m->carrierBased = readBool16(ini, section, "CarrierBased");
    m->primaryRoles = readRoleMask(ini, section, "PrimaryRoles");
    m->secondaryRoles = readRoleMask(ini, section, "SecondaryRoles");
    m->normalMissionRadius = readInt16(ini, section, "NormalMissionRadius", 0);
    m->maxMissionRadius = readInt16(ini, section, "MaxMissionRadius", 0);
    m->minBaseSize = readBaseSize(ini, section, "MinBaseSize");
    m->ceiling = readInt16(ini, section, "Ceiling", 0);
}

void readFlightControl(IniFile& ini, const char* section, FlightControlData* f) {
    f->stallSpeed = readFiniteFloat(ini, section, "StallSpeed", 0.0f);
    f->cruiseSpeed = readFiniteFloat(ini, section, "CruiseSpeed", 0.0f);
    f->climbSpeed = readFiniteFloat(ini, section, "ClimbSpeed", 0.0f);
    f->cornerSpeed = readFiniteFloat(ini, section, "CornerSpeed", 0.0f);
    f->maxSpeedSL = readFiniteFloat(ini, section, "MaxSpeedSL", 340.29f);
    f->maxG = readFiniteFloat(ini, section, "MaxG", 0.0f);
    f->machLimit = readFiniteFloat(ini, section, "MachLimit", 1.0f);
    f->pitchDamper = readFiniteFloat(ini, section, "PitchDamper", 0.0f);
    f->rollDamper = readFiniteFloat(ini, section, "RollDamper", 0.0f);
    f->yawDamper = readFiniteFloat(ini, section, "YawDamper", 0.0f);
    f->gunBoresightAngle = readDegrees(ini, section, "GunBoresightAngle", 0.0f);
    f->rocketBoresightAngle = readDegrees(ini, section, "RocketBoresightAngle", 0.0f);
}

void readDetectSystem(IniFile& ini, const char* section, DetectSystemData* d) {
    *d = DetectSystemData{};
    char type[64];
    ini.iniGetString(section, "RadarType", "", type, sizeof type);
    if (strEqual(type, "RANGING", 0)) d->radarFlags |= kRadarRanging;
    if (strEqual(type, "AIR_INTERCEPT", 0)) d->radarFlags |= kRadarAirIntercept;
    // The scan limits, times, ranges and strengths are read for an AIR_INTERCEPT radar alone. For
    // another type they stay at the defaults set above, even if the section has the keys.
    if ((d->radarFlags & kRadarAirIntercept) != 0) {
        char unit[64];
        ini.iniGetString(section, "RangeUnit", "", unit, sizeof unit);
        const float factor = unitGetFactor(unit);
        d->azimuthLimit = readDegrees(ini, section, "RadarAzimuthLimit", 0.0f);
        d->elevationLimit = readDegrees(ini, section, "RadarElevationLimit", 0.0f);
        d->searchTime = readFiniteFloat(ini, section, "RadarSearchTime", 0.0f);
        d->searchRange = finiteOrZero(readFiniteFloat(ini, section, "RadarSearchRange", 0.0f) * factor);
        // Uses the range after its unit conversion, so the searchRange line has to come first. The
        // track values below depend on each other in the same way.
        d->searchStrength = finiteOrZero(radarStrengthForRange(
            d->searchRange, readFiniteFloat(ini, section, "RadarSearchStrength", 0.0f)));
        d->trackTime = readFiniteFloat(ini, section, "RadarTrackTime", 0.0f);
        d->trackRange = finiteOrZero(readFiniteFloat(ini, section, "RadarTrackRange", 0.0f) * factor);
        d->trackStrength = finiteOrZero(
            radarStrengthForRange(d->trackRange, readFiniteFloat(ini, section, "RadarTrackStrength", 0.0f)));
        if (ini.iniGetBool(section, "DopplerLookdown", 0)) d->radarFlags |= kRadarDopplerLookdown;
        if (ini.iniGetBool(section, "HasRWR", 0)) d->radarFlags |= kRadarWarningReceiver;
    }
    d->maxVisibleDistance = readFiniteFloat(ini, section, "MaxVisibleDistance", 8000.0f);
    d->baseRCSModifier = readFiniteFloat(ini, section, "BaseRCSModifier", 1.0f);
}

void readSoundSet(IniFile& ini, const char* section, AircraftSoundSet* set, const Vec3& cg) {
    for (int i = 0; i < kAircraftSoundCount; ++i) {
        readText(ini, section, kSoundKeys[i], set->sounds[i].name, sizeof set->sounds[i].name);
        // Reading stores names only; -1 marks a sound that has not been looked up.
        set->sounds[i].id = -1;
    }
    // The position is kept relative to the centre of gravity: y -4 in the file with the centre at
    // y -1 gives -3. Without the key the sound sits at the centre itself.
    set->engineSoundPosition = ini.iniKeyExists(section, "EngineSoundPosition")
                                   ? readPosition(ini, section, "EngineSoundPosition", cg)
                                   : Vec3{0.0f, 0.0f, 0.0f};
}

// One pass over the systems gathers thrust, guns, load and station counts, which are then scaled
// to terms of about 0 to 1 and weighted. The wing, gun and missile terms are capped; thrust,
// speed, agility, range, radar, stations and load are not, so an extreme type can exceed the sum
// of the weights.
int16_t computeAircraftRating(const AircraftTypeRecord* r, float emptyMass, float referenceArea) {
    float thrust = 0.0f, guns = 0.0f, load = 0.0f;
    int32_t stations = 0, irm = 0, rhm = 0, arm = 0;
    for (const AircraftComponentData* c = r->components.begin(); c != r->components.end(); ++c) {
        for (int32_t i = 0; i < c->systems.count(); ++i) {
            const auto* s = static_cast<const SystemData*>(c->systems.item(i));
            switch (s->systemType) {
            case kSystemJetEngine: {
                const auto* j = static_cast<const JetEngineData*>(s);
                thrust += (j->engineFlags & kEngineAfterburner) != 0 ? j->slThrustWet : j->slThrustDry;
                break;
            }
            case kSystemFixedGun:
                // A fixed gun with 300 rounds counts 4 and a flexible one 0.5. The gun term is
                // full at 8, so two such fixed guns already earn its 5 points.
                guns += 1.0f + 0.01f * static_cast<float>(static_cast<const FixedGunData*>(s)->maxAmmo);
                break;
            case kSystemFlexibleGun: guns += 0.5f; break;
            case kSystemWeaponStation: {
                const auto* w = static_cast<const WeaponStationData*>(s);
                ++stations;
                load += w->loadLimit;
                // One station can count for several missile kinds. Two stations of a kind fill
                // that kind's term, since each adds 0.5 up to a cap of 1.
                if ((w->allowedWeaponClass & kWeaponClassIrm) != 0) ++irm;
                if ((w->allowedWeaponClass & (kWeaponClassSahm | kWeaponClassAhm)) != 0) ++rhm;
                if ((w->allowedWeaponClass & kWeaponClassArm) != 0) ++arm;
                break;
            }
            default: break;
            }
        }
    }
    const FlightControlData& f = r->flightControl;
    const DetectSystemData& d = r->detectSystem;
    // Serves the wing term: a loading of 150 or less gives 1, 250 gives 0.5, and 350 or more gives
    // 0. Not-a-number fails the first comparison and also gives 0.
    auto clamp01 = [](float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; };
    // Thrust against weight: 49050 on an empty mass of 10000 gives 0.5, worth 10 points. The
    // caller's floor of 1 on the mass keeps the divisor above zero.
    const float thrustTerm = thrust / (emptyMass * 9.81f);
    // Without a reference area the wing loading is beyond every limit: no wing term.
    const float wing =
        referenceArea > 0.0f ? clamp01((200.0f - (emptyMass / referenceArea - 150.0f)) * 0.005f) : 0.0f;
    // The sea level speed is turned into a Mach number and the larger of the two limits counts.
    // Mach 2 gives 0.8, worth 12 points.
    const float speed = 0.4f * std::fmax(f.machLimit, f.maxSpeedSL * 0.0029386699f);
    const float agility = f.maxG * 0.11111111f;
    const float range = static_cast<float>(r->missionData.maxMissionRadius) * 0.001f;
    // Any intercept radar earns the 0.1; a search range of 100000 and a track range of 50000 add
    // 0.3, which makes 4 points.
    const float radar =
        (d.radarFlags & kRadarAirIntercept) != 0 ? (d.trackRange + d.searchRange) * 0.000002f + 0.1f : 0.0f;
    const float sum = 20.0f * thrustTerm + 15.0f * wing + 15.0f * speed + 10.0f * agility + 5.0f * range +
                      10.0f * radar + 5.0f * std::fmin(guns * 0.125f, 1.0f) +
                      5.0f * (static_cast<float>(stations) * 0.1f) + 10.0f * (load * 0.00013778903f) +
                      2.0f * std::fmin(0.5f * static_cast<float>(irm), 1.0f) +
                      2.0f * std::fmin(0.5f * static_cast<float>(rhm), 1.0f) +
                      std::fmin(0.5f * static_cast<float>(arm), 1.0f);
    // Converting a float that is not finite or lies outside the 16-bit range is undefined in C++,
    // so both cases are dealt with before the cast. The cast drops the fraction: 43.9 is stored as
    // 43.
    if (!std::isfinite(sum)) return 0;
    return static_cast<int16_t>(std::fmax(std::fmin(sum, 32767.0f), -32768.0f));
}

// Each component is freed while the list still holds it, and the block goes afterwards. In the
// other order there would be no components left to walk.
void freeAircraftComponents(AircraftTypeRecord* record) {
    for (AircraftComponentData* c = record->components.begin(); c != record->components.end(); ++c)
        freeAircraftComponent(c);
    record->components.release();
}

int AircraftComponentList::allocate(int32_t n) {
    // A list that is allocated again gives its old block back first. It also means that a failure
    // below leaves the list empty, not holding its former components.
    release();
    if (n < 1) {
        dbgPrint("Block memory of size %d not allocated...", n);
        return 0;
    }
    const size_t bytes = sizeof(AircraftComponentData) * static_cast<size_t>(n);
    void* block = modAlloc(bytes);
    if (block == nullptr) {
        dbgPrint("Unable to allocate block memory of size %d!", static_cast<int>(bytes));
        return 0;
    }
    items_ = static_cast<AircraftComponentData*>(block);
    // modAlloc returns raw memory, so each component is constructed in place before count_ makes
    // it visible to the rest of the list.
    for (int32_t i = 0; i < n; ++i) new (items_ + i) AircraftComponentData();
    count_ = n;
    return 1;
}

// Components built with placement new need their destructors called by hand before the block is
// freed. Clearing both fields afterwards means a second call finds nothing left to destroy.
void AircraftComponentList::release() {
    for (int32_t i = 0; i < count_; ++i) items_[i].~AircraftComponentData();
    modFree(items_);
    items_ = nullptr;
    count_ = 0;
}

/*
 * Fills the aircraft module's settings record from its settings file and owns the heap strings in
 * that record. readModuleSettingsFile first frees the names of an earlier read, then calls small
 * readers that each fill one part; the input-object step writes to module-wide data instead. Many
 * values are converted on the way: angles to radians or cosines, ranges and some speeds to
 * squares. Users of the record must therefore expect the derived form, not the number in the file.
 */
#include "objects/Planemodel/typedata/module_settings.h"

#include <cmath>
#include <cstring>

#include "objects/Planemodel/typedata/aircraft_data_reader.h"
#include "objects/Planemodel/typedata/data_values.h"
#include "objects/Planemodel/typedata/input_object.h"
#include "support/ini_file.h"
#include "support/module_globals.h"
#include "support/strings.h"

// Each name is appended to "Dogfight" to form a section name, such as DogfightNovice, and its
// position is the index into the skills array. Changing a name changes the section that is read.
const char* const kSkillLevelNames[kSkillLevelCount] = {"Novice", "Green", "Regular", "Veteran", "Ace"};
// The position of a section here is the index of its record in attackProfiles.
const char* const kAttackProfileSections[kAttackProfileCount] = {"LevelBombAI", "DiveBombAI",
                                                                 "RocketAttackAI", "StrafeAI"};
// The position of a key here is the index of its name in forceFeedbackEffects.
const char* const kForceFeedbackKeys[kForceFeedbackEffectCount] = {"AeroForceEffect", "StallBuffetEffect",
                                                                   "ExplosionEffect", "WeaponReleaseEffect",
                                                                   "GunHitEffect",    "GunFireEffect"};

namespace {

// A name as a heap copy; null when empty.
char* nameOrNull(IniFile& ini, const char* section, const char* key) {
    return ini.iniGetStringDup(section, key);
}

// A range of 500 is kept as 250000. Above roughly 1.8e19 the square leaves the float range and
// becomes 0. The sign is lost, so -500 gives the same result as 500.
float squared(float v) { return finiteOrZero(v * v); }

// An angle of 60 degrees is kept as 0.5. The cosine falls as the angle grows, so a wider cone
// means a smaller stored number, and a comparison of angles turns round. A missing key counts as 0
// degrees and gives 1.
float cosineOfDegrees(IniFile& ini, const char* section, const char* key) {
    return std::cos(readDegrees(ini, section, key, 0.0f));
}

// A material named by a key of the settings file: the section it names, read with the material
// reader; the default material when the key or section is missing.
void readNamedMaterial(IniFile& ini, const char* section, const char* key, MaterialDefinition* out) {
    char name[260];
    ini.iniGetString(section, key, "", name, sizeof name);
    *out = MaterialDefinition{};
    // The output has already been reset to the default material, so a missing key or section
    // leaves nothing behind from an earlier read.
    if (name[0] != 0 && ini.iniSectionExists(name)) mtlReadMaterial(out, &ini, name);
}

// Limits, pan rates and the turn angle are converted from degrees to radians, so a yaw limit of 90
// is kept as about 1.571. The G value, the altitude and the check rate stay in the file's units,
// and the chances are plain integers. A missing key gives 0 throughout.
void readHeadMovement(IniFile& ini, PilotHeadMovement& h) {
    const char* s = "PilotHeadMovement";
    h.pitchUpLimit = readDegrees(ini, s, "PilotPitchUpLimit", 0.0f);
    h.pitchDownLimit = readDegrees(ini, s, "PilotPitchDownLimit", 0.0f);
    h.yawLimit = readDegrees(ini, s, "PilotYawLimit", 0.0f);
    h.panYawRate = readDegrees(ini, s, "PilotPanYawRate", 0.0f);
    h.panPitchRate = readDegrees(ini, s, "PilotPanPitchRate", 0.0f);
    h.checkRate = readFiniteFloat(ini, s, "PilotCheckRate", 0.0f);
    h.lookCameraChance = ini.iniGetInt(s, "PilotLookCameraChance", 0);
    h.lookTargetChance = ini.iniGetInt(s, "PilotLookTargetChance", 0);
    h.lookDownChance = ini.iniGetInt(s, "PilotLookDownChance", 0);
    h.lookScanChance = ini.iniGetInt(s, "PilotLookScanChance", 0);
    h.lookTurnMinG = readFiniteFloat(ini, s, "PilotLookTurnMinG", 0.0f);
    h.lookTurnAngle = readDegrees(ini, s, "PilotLookTurnAngle", 0.0f);
    h.lookTurnChance = ini.iniGetInt(s, "PilotLookTurnChance", 0);
    h.lookGroundMinAlt = readFiniteFloat(ini, s, "PilotLookGroundMinAlt", 0.0f);
    h.lookGroundChance = ini.iniGetInt(s, "PilotLookGroundChance", 0);
}

// The names are heap copies assigned straight over the old pointers. The caller must have freed
// the previous ones first, as readModuleSettingsFile does. The material is held by value and is
// not part of that.
void readEffects(IniFile& ini, ModuleEffects& e) {
    const char* s = "Effects";
    e.smokeEffect = nameOrNull(ini, s, "AircraftSmokeEffect");
    e.fuelFireEffect = nameOrNull(ini, s, "FuelFireEffect");
    e.engineFireEffect = nameOrNull(ini, s, "EngineFireEffect");
    e.fuelLeakEmitter = nameOrNull(ini, s, "FuelLeakEmitter");
    e.contrailEmitter = nameOrNull(ini, s, "ContrailEmitter");
    e.waterSplashEffect = nameOrNull(ini, s, "WaterSplashEffect");
    readNamedMaterial(ini, s, "AfterburnerMaterial", &e.afterburnerMaterial);
}

// The cockpit name goes into a fixed buffer inside the record, so unlike the effect names it needs
// no freeing, and a longer name is cut.
void readViews(IniFile& ini, CockpitViewSettings& v) {
    const char* s = "Views";
    readText(ini, s, "DefaultCockpit", v.defaultCockpit, sizeof v.defaultCockpit);
    v.cockpitOffsetDist = readFiniteFloat(ini, s, "CockpitOffsetDist", 0.0f);
    v.lookAroundHeight = readFiniteFloat(ini, s, "LookAroundHeight", 0.0f);
    v.headAccelFactor = readFiniteFloat(ini, s, "HeadAccelFactor", 0.0f);
    v.headRollFactor = readFiniteFloat(ini, s, "HeadRollFactor", 0.0f);
    v.headSpringFactor = readFiniteFloat(ini, s, "HeadSpringFactor", 0.0f);
    v.headDampingFactor = readFiniteFloat(ini, s, "HeadDampingFactor", 0.0f);
    v.headMoveLimit = readFiniteFloat(ini, s, "HeadMoveLimit", 0.0f);
}

// The vertex and index counts are taken as the file gives them, with no range check here; a
// missing key gives 0.
void readLight(IniFile& ini, AircraftLightSettings& l) {
    const char* s = "Light";
    l.maxVertexCount = ini.iniGetInt(s, "MaxVertexCount", 0);
    l.maxIndexCount = ini.iniGetInt(s, "MaxIndexCount", 0);
    readNamedMaterial(ini, s, "LightMaterial", &l.material);
    l.lightDistFactor = readFiniteFloat(ini, s, "LightDistFactor", 0.0f);
    l.minLightFactor = readFiniteFloat(ini, s, "MinLightFactor", 0.0f);
    l.maxLightFactor = readFiniteFloat(ini, s, "MaxLightFactor", 0.0f);
    l.maxLightSrcDist = readFiniteFloat(ini, s, "MaxLightSrcDist", 0.0f);
}

// Only MaxPitchForAltitude, MinPitchForAltitude and MaxRollForHeading are converted from degrees
// to radians. The other gains keep the number in the file, so moving a key from one reader to the
// other would change its effect by a factor of about 57.
void readGains(IniFile& ini, AIFlightGains& g) {
    const char* s = "AIData";
    g.aileronDeltaRoll = readFiniteFloat(ini, s, "AileronDeltaRoll", 0.0f);
    g.aileronRollRate = readFiniteFloat(ini, s, "AileronRollRate", 0.0f);
    g.elevatorDeltaPitch = readFiniteFloat(ini, s, "ElevatorDeltaPitch", 0.0f);
    g.elevatorPitchRate = readFiniteFloat(ini, s, "ElevatorPitchRate", 0.0f);
    g.throttleDeltaSpeed = readFiniteFloat(ini, s, "ThrottleDeltaSpeed", 0.0f);
    g.throttleVelocity = readFiniteFloat(ini, s, "ThrottleVelocity", 0.0f);
    g.deltaSpeedForAfterburner = readFiniteFloat(ini, s, "DeltaSpeedForAfterburner", 0.0f);
    g.deltaSpeedForAirbrakes = readFiniteFloat(ini, s, "DeltaSpeedForAirbrakes", 0.0f);
    g.pitchForThrottle = readFiniteFloat(ini, s, "PitchForThrottle", 0.0f);
    g.maxPitchForAltitude = readDegrees(ini, s, "MaxPitchForAltitude", 0.0f);
    g.minPitchForAltitude = readDegrees(ini, s, "MinPitchForAltitude", 0.0f);
    g.pitchForAltitude = readFiniteFloat(ini, s, "PitchForAltitude", 0.0f);
    g.pitchForVerticalVelocity = readFiniteFloat(ini, s, "PitchForVerticalVelocity", 0.0f);
    g.rollForHeading = readFiniteFloat(ini, s, "RollForHeading", 0.0f);
    g.rollForHeadingRate = readFiniteFloat(ini, s, "RollForHeadingRate", 0.0f);
    g.minRollHeading = readFiniteFloat(ini, s, "MinRollHeading", 0.0f);
    g.maxRollForHeading = readDegrees(ini, s, "MaxRollForHeading", 0.0f);
    g.pitchForRoll = readFiniteFloat(ini, s, "PitchForRoll", 0.0f);
    // At most 127 characters of the list are looked at; a name beyond that is not found.
    char parts[128] = {};
    ini.iniGetString(s, "UnmendedLaws", "", parts, sizeof parts);
    // Pairs each word the key may contain with its flag bit. No word here is contained in another;
    // the substring search below depends on that, because a shorter word inside a longer one would
    // set both bits.
    const struct {
        const char* name;
        uint32_t bit;
    } laws[] = {{"SpotTurn", kTaxiSpotTurn},     {"GoAround", kLandingGoAround},
                {"Queue", kLandingQueue},        {"TaxiHold", kTaxiHold},
                {"AimAhead", kLandingAimAhead},  {"BelowPath", kLandingBelowPath},
                {"SinkLimit", kLandingSinkLimit}};
    // The bits are added one at a time, so the field must start at 0 when the record is read a
    // second time.
    g.unmendedLaws = 0;
    // The search is for the word anywhere in the text, so any separator will do, but case matters:
    // "Queue TaxiHold" sets two bits, "queue" sets none.
    for (const auto& law : laws)
        if (std::strstr(parts, law.name) != nullptr) g.unmendedLaws |= law.bit;
}

// Reads one skill level from the section named by the caller. Angles end up as cosines and cannon
// ranges as squares, while chances are integers with 0 as the default. A level whose section is
// missing therefore gets zero chances and ranges, and cosines of 1.
void readSkill(IniFile& ini, const char* s, DogfightSkillData& d) {
    d.safeAltitude = readFiniteFloat(ini, s, "SafeAltitude", 0.0f);
    d.lookoutAngleCos = cosineOfDegrees(ini, s, "LookoutAngle");
    d.defensiveAngleCos = cosineOfDegrees(ini, s, "DefensiveAngle");
    d.chanceDefensiveTurn = ini.iniGetInt(s, "ChanceDefensiveTurn", 0);
    d.chanceBreakTurn = ini.iniGetInt(s, "ChanceBreakTurn", 0);
    d.chanceHardTurn = ini.iniGetInt(s, "ChanceHardTurn", 0);
    d.chanceTurnDirection = ini.iniGetInt(s, "ChanceTurnDirection", 0);
    d.chanceContinue = ini.iniGetInt(s, "ChanceContinue", 0);
    d.chanceUseVertical = ini.iniGetInt(s, "ChanceUseVertical", 0);
    d.fightWithoutAmmo = ini.iniGetInt(s, "FightWithoutAmmo", 0);
    d.chanceCheckNewTarget = ini.iniGetInt(s, "ChanceCheckNewTarget", 0);
    // The three cannon ranges are squared separately, so they keep their order as long as the
    // file's values are not negative: 300, 600 and 900 become 90000, 360000 and 810000.
    d.maxCannonRangeSquared = squared(readFiniteFloat(ini, s, "MaxCannonRange", 0.0f));
    d.optimalCannonRangeSquared = squared(readFiniteFloat(ini, s, "OptimalCannonRange", 0.0f));
    d.minCannonRangeSquared = squared(readFiniteFloat(ini, s, "MinCannonRange", 0.0f));
    d.cannonFireAngleCos = cosineOfDegrees(ini, s, "CannonFireAngle");
    d.rqirmFireAngleCos = cosineOfDegrees(ini, s, "RQIRMFireAngle");
    d.asirmFireAngleCos = cosineOfDegrees(ini, s, "ASIRMFireAngle");
    d.rhmFireAngleCos = cosineOfDegrees(ini, s, "RHMFireAngle");
    // The only key of this section with a default other than 0.
    d.maxPitchInput = readFiniteFloat(ini, s, "MaxPitchInput", 1.0f);
}

void readAttackProfile(IniFile& ini, const char* s, AttackProfileData& a) {
    // The dive's slope and angle divide by the roll-in range: 0 (or no number) takes the default.
    float rollInRange = ini.iniGetFloat(s, "RollInRange", 1.0f);
    // The check is made here instead of through readFiniteFloat because 0 is a finite number yet
    // just as unusable as a divisor. The comparison with 0 leaves other values, however small, as
    // they are.
    if (rollInRange == 0.0f || !std::isfinite(rollInRange)) {
        dbgPrint("Planemodel: [%s] RollInRange is 0 or no number, 1 taken", s);
        rollInRange = 1.0f;
    }
    a.rollInAlt = readFiniteFloat(ini, s, "RollInAlt", 0.0f);
    // Uses the corrected range, so the square, the angle and the slope below all describe the same
    // geometry.
    a.rollInRangeSquared = squared(rollInRange);
    a.pullOutRangeSquared = squared(readFiniteFloat(ini, s, "PullOutRange", 0.0f));
    a.pullOutAlt = readFiniteFloat(ini, s, "PullOutAlt", 0.0f);
    a.releaseRangeSquared = squared(readFiniteFloat(ini, s, "ReleaseRange", 0.0f));
    a.releaseAlt = readFiniteFloat(ini, s, "ReleaseAlt", 0.0f);
    a.secondPassRangeSquared = squared(readFiniteFloat(ini, s, "SecondPassRange", 0.0f));
    a.secondPassAlt = readFiniteFloat(ini, s, "SecondPassAlt", 0.0f);
    // Without the key one release is assumed, not none.
    a.releaseCount = ini.iniGetInt(s, "ReleaseCount", 1);
    a.releaseInterval = readFiniteFloat(ini, s, "ReleaseInterval", 0.0f);
    // With a roll-in altitude of 3000 and a range of 4000, the angle is about 0.6435 radians (36.9
    // degrees) and the slope 0.75. Both values must be in the same unit of length for this to
    // hold.
    a.diveAngle = std::atan2(a.rollInAlt, rollInRange);
    // A very large altitude over a tiny range can overflow even though neither is infinite; the
    // slope is then 0.
    a.diveSlope = finiteOrZero(a.rollInAlt / rollInRange);
}

// The two speeds are kept squared, so a SlowdownSpeed of 10 is stored as 100. The remaining
// values, apart from the damping, are stored as read.
void readCollision(IniFile& ini, CollisionSettings& c) {
    const char* s = "CollisionData";
    c.slowdownSpeedSquared = squared(readFiniteFloat(ini, s, "SlowdownSpeed", 0.0f));
    c.stoppedSpeedSquared = squared(readFiniteFloat(ini, s, "StoppedSpeed", 0.0f));
    c.stoppedRotation = readFiniteFloat(ini, s, "StoppedRotation", 0.0f);
    c.springFactor = readFiniteFloat(ini, s, "SpringFactor", 0.0f);
    // The stored damping is a tenth of the file's number: 5 becomes 0.5. Code that uses this field
    // must not scale it again.
    c.dampingFactor = readFiniteFloat(ini, s, "DampingFactor", 0.0f) * 0.1f;
    c.friction = readFiniteFloat(ini, s, "Friction", 0.0f);
    c.maxDepth = readFiniteFloat(ini, s, "MaxDepth", 0.0f);
    c.rotationFactor = readFiniteFloat(ini, s, "RotationFactor", 0.0f);
    c.maxWheelRotation = readFiniteFloat(ini, s, "MaxWheelRotation", 0.0f);
    c.wheelRotationDecayRate = readFiniteFloat(ini, s, "WheelRotationDecayRate", 0.0f);
}

// Start values and amounts are kept exactly as written, signs included; nothing here checks that
// the blackout and redout limits make sense together.
void readGLimits(IniFile& ini, PilotGLimits& g) {
    const char* s = "PilotGLimits";
    g.blackoutStartG = readFiniteFloat(ini, s, "BlackoutStartG", 0.0f);
    g.blackoutAmount = readFiniteFloat(ini, s, "BlackoutAmount", 0.0f);
    g.redoutStartG = readFiniteFloat(ini, s, "RedoutStartG", 0.0f);
    g.redoutAmount = readFiniteFloat(ini, s, "RedoutAmount", 0.0f);
    g.restoreRate = readFiniteFloat(ini, s, "RestoreRate", 0.0f);
}

}  // namespace

// The record owns its name strings, so destroying it frees them.
AircraftModuleSettings::~AircraftModuleSettings() { freeModuleSettingsNames(this); }

// Frees every heap string of the record: the six effect names, the two growl sounds and the force
// feedback names. A new field filled through nameOrNull has to be added here, or it leaks on each
// read and at destruction. Texts in fixed buffers need no entry.
void freeModuleSettingsNames(AircraftModuleSettings* settings) {
    ModuleEffects& e = settings->effects;
    for (char** name :
         {&e.smokeEffect, &e.fuelFireEffect, &e.engineFireEffect, &e.fuelLeakEmitter, &e.contrailEmitter,
          &e.waterSplashEffect, &settings->growlSound, &settings->growlLockSound})
        strFree(name);
    // The loop variable is a reference, so strFree gets the address of the array element itself
    // and not of a copy.
    for (char*& name : settings->forceFeedbackEffects) strFree(&name);
}

void readModuleSettingsFile(IniFile& ini, AircraftModuleSettings* settings) {
    AircraftModuleSettings& m = *settings;
    // Has to come before the readers below, which overwrite the name pointers without looking at
    // them.
    freeModuleSettingsNames(settings);
    readText(ini, "AircraftData", "DataDirectory", m.dataDirectory, sizeof m.dataDirectory);
    readText(ini, "AircraftData", "TextFile", m.textFile, sizeof m.textFile);
    readSoundSet(ini, "BaseSoundType", &m.baseSounds, Vec3{0.0f, 0.0f, 0.0f});
    readText(ini, "DefaultPilot", "DefaultPilotModel", m.defaultPilotModel, sizeof m.defaultPilotModel);
    readText(ini, "DefaultPilot", "DefaultPilotHeadNode", m.defaultPilotHeadNode,
             sizeof m.defaultPilotHeadNode);
    readHeadMovement(ini, m.headMovement);
    // This part goes to the module's input-object record, not to the settings passed in. Reading a
    // second settings record would therefore replace the control table and death view for the
    // whole module.
    readInputObjectData(ini);
    readEffects(ini, m.effects);
    readViews(ini, m.views);
    readLight(ini, m.light);
    readGains(ini, m.gains);
    // Builds the section name afresh for each level. The longest, such as DogfightVeteran, has 15
    // characters, well inside the buffer of 32.
    for (int k = 0; k < kSkillLevelCount; ++k) {
        char section[32] = "Dogfight";
        strAppend(section, kSkillLevelNames[k], sizeof section);
        readSkill(ini, section, m.skills[k]);
    }
    for (int k = 0; k < kAttackProfileCount; ++k)
        readAttackProfile(ini, kAttackProfileSections[k], m.attackProfiles[k]);
    // The gunner values share the AIData section with the flight gains. Their defaults are not all
    // 0: without the keys the chance is 100 and the time 1.
    m.gunnerFireChance = ini.iniGetInt("AIData", "GunnerFireChance", 100);
    m.gunnerFireTime = readFiniteFloat(ini, "AIData", "GunnerFireTime", 1.0f);
    m.gunnerAimOffset = readFiniteFloat(ini, "AIData", "GunnerAimOffset", 0.0f);
    // A constant, the cosine of 30 degrees, not read from the file. It is set here so that the
    // record is complete after one call.
    m.cos30 = 0.8660254f;
    readCollision(ini, m.collision);
    readGLimits(ini, m.gLimits);
    // Both growl names are null when the file gives none, so users must test them first.
    m.growlSound = nameOrNull(ini, "IRGrowl", "GrowlSound");
    m.growlLockSound = nameOrNull(ini, "IRGrowl", "GrowlLockSound");
    // One owned name per effect, in the order of the key table; an effect without a key stays
    // null.
    for (int k = 0; k < kForceFeedbackEffectCount; ++k)
        m.forceFeedbackEffects[k] = nameOrNull(ini, "ForceFeedback", kForceFeedbackKeys[k]);
    readNamedMaterial(ini, "Gunsight", "GunsightMaterial", &m.gunsightMaterial);
    readText(ini, "Avionics", "SimpleAvionicsDLL", m.simpleAvionicsModule, sizeof m.simpleAvionicsModule);
    readText(ini, "Avionics", "SimpleAvionicsData", m.simpleAvionicsData, sizeof m.simpleAvionicsData);
}

// Propeller and jet engines: the shared engine keys, then each kind's own.
#include <cmath>

#include "objects/Planemodel/plane_shared.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/data_values.h"
#include "objects/Planemodel/typedata/read_state.h"
#include "objects/Planemodel/typedata/system_readers.h"
#include "objects/Planemodel/typedata/system_records.h"
#include "support/ini_file.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

using planeshared::kNoSpeedLimit;
// The index is the slot in JetEngineData::settings, so the order is fixed: normaliseSettings and
// the slopes at the end of readJetEngine address Idle as 0 and Max as 3 by number. Each name is
// also a key prefix, as in "MilThrottle", "MilRPM" and "MilNozzle".
const char* const kJetSettingNames[kJetSettingCount] = {"Idle", "Cruise", "Mil", "Max", "FullAB"};

// The value counts by its sign alone: 1, which is also the default, or anything above gives the
// normal bit, 0 and negative values the reversed one. The caller ORs the bit into engineFlags.
int32_t rotationFlag(IniFile& ini, const char* section) {
    return ini.iniGetInt(section, "PropRotationDirection", 1) > 0 ? kEngineNormalRotation
                                                                  : kEngineReversedRotation;
}

// Both engine kinds call this first and build on its results. Flags are only ORed in, so the
// record has to arrive with them cleared, and the centre of gravity has to be in the state
// already. The gas temperature and oil pressure slopes are left here as whole idle-to-max
// differences.
void readEngine(IniFile& ini, const char* section, EngineData* e, AircraftReadState& state) {
    e->extentKnown = 1;
    // The file counts engines from 1, the index from 0, so a section without EngineID becomes
    // engine 0.
    e->engineIndex = ini.iniGetInt(section, "EngineID", 1) - 1;
    e->inputIndex = readInputIndex(ini, section, "InputName", "THROTTLE_CONTROL", state);
    const bool vectoring = ini.iniGetBool(section, "ThrustVectoring", 0) != 0;
    if (vectoring) e->engineFlags |= kEngineThrustVectoring;
    e->throttleRate =
        RateLimit{0.01f, 1.0f, readFiniteFloat(ini, section, "ThrottleRate", 1.0f), kNoSpeedLimit};
    readCheckedTable(ini, section, "AltitudeTable", &e->AltitudeTable, false);
    e->thrustAngles = readAngleTriple(ini, section, "ThrustAngles");
    e->thrustDirection = directionFromAngles(e->thrustAngles);
    e->thrustPosition = readPosition(ini, section, "ThrustPosition", state.centreOfGravity);
    // Position crossed with direction gives the moment per unit of thrust; a thrust line through
    // the reference point gives a zero arm. The products of large finite inputs can still
    // overflow, hence the check of each component afterwards.
    vecCross(e->momentArm, e->thrustPosition, e->thrustDirection);
    e->momentArm =
        Vec3{finiteOrZero(e->momentArm.x), finiteOrZero(e->momentArm.y), finiteOrZero(e->momentArm.z)};
    // Set before the branch, so that an engine without vectoring holds -1 for "none" and not an
    // index that could name a real control or animation.
    e->thrustVectorInputIndex = -1;
    e->thrustVectorAnimationIndex = -1;
    if (vectoring) {
        e->thrustVectorInputIndex =
            readInputIndex(ini, section, "ThrustVectorInputName", "THRUST_VECTOR_CONTROL", state);
        e->maxVectoredPitchAngle = readDegrees(ini, section, "MaxVectoredPitchAngle", 90.0f);
        e->thrustVectorControlRate = readFiniteFloat(ini, section, "ThrustVectorControlRate", 1.0f);
        e->thrustVectorAnimationIndex = readAnimationIndex(ini, section, "ThrustVectorAnimationID");
    }
    readText(ini, section, "ExhaustEmitterName", e->exhaustEmitterName, sizeof e->exhaustEmitterName);
    e->exhaustEmitterIndex = -1;
    e->exhaustPosition = readPosition(ini, section, "ExhaustPosition", state.centreOfGravity);
    e->exhaustEffectSize = readFiniteFloat(ini, section, "ExhaustEffectSize", 1.0f);
    if (ini.iniGetBool(section, "FireSuppression", 0)) e->engineFlags |= kEngineFireSuppression;
    // The curve keeps the idle value and the difference to the maximum: with the defaults 420 and
    // 635 - 420 = 215.
    const float gasMax = readFiniteFloat(ini, section, "GasTempMaxRPM", 635.0f);
    const float gasIdle = readFiniteFloat(ini, section, "GasTempIdleRPM", 420.0f);
    e->gasTemperature = EngineCurve{gasIdle, finiteOrZero(gasMax - gasIdle),
                                    readFiniteFloat(ini, section, "GasTempChangeRate", 5.0f)};
    e->damageTempDelta = readFiniteFloat(ini, section, "DamageTempDelta", 300.0f);
    // The difference may be negative and is kept so: the defaults give 30 - 50 = -20, a pressure
    // that falls as the engine speeds up.
    const float oilMax = readFiniteFloat(ini, section, "OilPressMaxRPM", 30.0f);
    const float oilIdle = readFiniteFloat(ini, section, "OilPressIdleRPM", 50.0f);
    e->oilPressure = EngineCurve{oilIdle, finiteOrZero(oilMax - oilIdle),
                                 readFiniteFloat(ini, section, "OilPressChangeRate", 0.5f)};
    // The overheat threshold is never below the temperature at maximum RPM, or normal full power
    // would count as overheating. OverheatTemp 600 with the default maximum of 635 gives 635.
    e->overheatTemp = std::fmax(readFiniteFloat(ini, section, "OverheatTemp", 750.0f), gasMax);
    // With the defaults the factor below becomes 400 / 12, about 33.3 units of temperature for
    // each unit of missing pressure.
    e->lowOilPress = readFiniteFloat(ini, section, "LowOilPress", 12.0f);
    // A limit of 0 never counts as low: the temperature rise per unit below it is then 0.
    e->lowOilPressTempFactor =
        e->lowOilPress != 0.0f
            ? checkedQuotient(readFiniteFloat(ini, section, "LowOilPressTempDelta", 400.0f), e->lowOilPress,
                              section, "LowOilPressTempDelta")
            : 0.0f;
    if (e->lowOilPress == 0.0f)
        dbgPrint("...%s: LowOilPress 0, no temperature rise for low oil pressure!", section);
    e->animationIndex = readAnimationIndex(ini, section, "AnimationID");
    // Without an animation the two times are not read and keep what the record held.
    if (e->animationIndex != -1) {
        e->minPowerAnimationTime = readFiniteFloat(ini, section, "MinPowerAnimationTime", 1.0f);
        e->maxPowerAnimationTime = readFiniteFloat(ini, section, "MaxPowerAnimationTime", 1.0f);
    }
}

// 100 RPM become about 10.47 radians per second. The factor is below 1, so a finite reading stays
// finite.
float rpmToRadians(IniFile& ini, const char* section, const char* key, float defaultRpm) {
    return readFiniteFloat(ini, section, key, defaultRpm) * kRpmToRadiansPerSecond;
}

// Starts from the first entry and not from 0, so a table of negative values still returns its own
// largest one. An empty table gives 0.
float largestEntry(const LookupTable1D& t) {
    if (t.count <= 0 || t.values == nullptr) return 0.0f;
    float m = t.values[0];
    for (int32_t i = 1; i < t.count; ++i) m = std::fmax(m, t.values[i]);
    return m;
}

// Throttles as fractions of the last setting's, the inverse steps between settings, and with an
// afterburner the inverses of the dry range and of the afterburner range.
void normaliseSettings(JetEngineData* j, const char* section, bool afterburner) {
    // The count has to be at least 1 for the last slot to exist; readJetEngine passes 4 or 5.
    const int n = j->settingCount;
    const float last = j->settings[n - 1].throttle;
    // Throttles of 0, 40, 70, 80 and 100 become 0, 0.4, 0.7, 0.8 and 1. This has to come before
    // the inverse steps, which are taken between the fractions.
    if (std::isfinite(last) && last > 0.0f) {
        for (int i = 0; i < n; ++i) j->settings[i].throttle /= last;
    } else {
        dbgPrint("...%s: the last throttle setting %g is not above 0, the throttles are kept as read!",
                 section, static_cast<double>(last));
    }
    // Idle has no setting before it, so it has no step. From 0.4 to 0.7 the next loop gives 1 /
    // 0.3, about 3.33.
    j->settings[0].inverseStep = 0.0f;
    for (int i = 1; i < n; ++i)
        j->settings[i].inverseStep = checkedQuotient(
            1.0f, j->settings[i].throttle - j->settings[i - 1].throttle, section, "throttle step");
    // Slot 3 is Max, the top of the dry range. At 0.8 the inverses are 1 / 0.8 = 1.25 and 1 / 0.2
    // = 5. Without an afterburner Max is itself the last setting and neither field is written.
    if (afterburner) {
        const float tMax = j->settings[3].throttle;
        j->inverseMaxThrottle = checkedQuotient(1.0f, tMax, section, "Max throttle");
        j->inverseAfterburnerRange =
            checkedQuotient(1.0f, 1.0f - tMax, section, "afterburner throttle range");
    }
}

}  // namespace

// The record must really be a PropEngineData, since the cast is unchecked. The gas and oil slopes
// from readEngine stay whole idle-to-max differences here, while readJetEngine divides them by its
// RPM range.
void readPropEngine(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state) {
    auto* p = static_cast<PropEngineData*>(record);
    readEngine(ini, section, p, state);
    readText(ini, section, "SpinnerNodeName", p->spinnerNodeName, sizeof p->spinnerNodeName);
    readText(ini, section, "StaticPropNodeName", p->staticPropNodeName, sizeof p->staticPropNodeName);
    readText(ini, section, "SlowPropNodeName", p->slowPropNodeName, sizeof p->slowPropNodeName);
    readText(ini, section, "FastPropNodeName", p->fastPropNodeName, sizeof p->fastPropNodeName);
    // Only the node names are stored by this reader; no node is looked up.
    p->spinnerNodeIndex = p->staticPropNodeIndex = p->slowPropNodeIndex = p->fastPropNodeIndex = -1;
    p->slowPropSpeed = rpmToRadians(ini, section, "SlowPropRPM", 0.0f);
    p->fastPropSpeed = rpmToRadians(ini, section, "FastPropRPM", 0.0f);
    // The floor of 1 applies after the conversion, so it is 1 radian per second, about 9.5 RPM. It
    // keeps the reciprocal on the next line finite even for MaxPropRPM 0.
    p->maxPropSpeed = std::fmax(rpmToRadians(ini, section, "MaxPropRPM", 200.0f), 1.0f);
    p->inverseMaxPropSpeed = 1.0f / p->maxPropSpeed;
    // Needs maxPropSpeed first, as its upper bound: an idle of 300 RPM with a maximum of 200 is
    // cut to 200 RPM.
    p->idlePropSpeed =
        std::fmin(std::fmax(rpmToRadians(ini, section, "IdlePropRPM", 100.0f), 1.0f), p->maxPropSpeed);
    p->engineFlags |= rotationFlag(ini, section);
    if (ini.iniGetBool(section, "ReversePropOrientation", 0)) p->engineFlags |= kEngineReversePropOrientation;
    if (ini.iniGetBool(section, "ConstantSpeedProp", 0)) p->engineFlags |= kEngineConstantSpeedProp;
    const int32_t blades = ini.iniGetInt(section, "NumBlades", 1);
    // At least one blade, because the next line divides by the count.
    p->numBlades = clampInt16(blades < 1 ? 1 : blades);
    // The blur covers 39 percent of the angle between two blades: three blades are 120 degrees
    // apart, which gives 46.8 degrees, stored as about 0.817 radians.
    p->bladeBlurAngle = 360.0f / static_cast<float>(p->numBlades) * 0.39f * kDegreesToRadians;
    p->slPowerDry = readFiniteFloat(ini, section, "SLPowerDry", 0.0f);
    p->propDiameter =
        positiveDivisor(readFiniteFloat(ini, section, "PropDiameter", 2.0f), 2.0f, section, "PropDiameter");
    p->momentOfInertia = readFiniteFloat(ini, section, "MomentOfInertia", 1.0f);
    // The bound grows with the cube root of the disc area and the two-thirds power of the engine
    // power, so doubling either the diameter or the power raises it by about 1.59. Negative power
    // is raised to 0 first, since pow of a negative base with a fractional exponent is not a
    // number.
    const float disc = 2.45f * 0.785398185f * p->propDiameter * p->propDiameter;
    p->staticThrustBound =
        finiteOrZero(std::pow(disc, 0.3333f) * std::pow(std::fmax(p->slPowerDry, 0.0f), 0.6667f));
    readCheckedTable(ini, section, "PropEfficiencyAdvanceRatioTable", &p->PropEfficiencyAdvanceRatioTable,
                     false);
    // Has to follow the reading of the table; an empty one leaves the peak efficiency at 0.
    p->maxPropEfficiency = largestEntry(p->PropEfficiencyAdvanceRatioTable);
    p->bsfc = readFiniteFloat(ini, section, "BSFC", 0.00298f) * kFuelConsumptionFactor;
    p->minFuelFlow = readFiniteFloat(ini, section, "MinFuelFlow", 0.0f);
    p->minManifoldPressure = readFiniteFloat(ini, section, "MinManifoldPressure", 30.0f);
    p->maxManifoldPressure = readFiniteFloat(ini, section, "MaxManifoldPressure", 100.0f);
}

void readJetEngine(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state) {
    auto* j = static_cast<JetEngineData*>(record);
    readEngine(ini, section, j, state);
    j->nozzleAnimationIndex = readAnimationIndex(ini, section, "NozzleAnimationID");
    const bool afterburner = ini.iniGetBool(section, "HasAfterburner", 0) != 0;
    if (afterburner) j->engineFlags |= kEngineAfterburner;
    // Without an afterburner the FullAB keys are not read and Max becomes the last setting, the
    // one the throttles are divided by.
    j->settingCount = afterburner ? 5 : 4;
    for (int i = 0; i < j->settingCount; ++i) {
        char key[32];
        JetSetting& s = j->settings[i];
        // The key is rebuilt from the prefix for each value, because strAppend has already
        // extended it. The longest, "CruiseThrottle", fits well within the buffer.
        strCopy(key, kJetSettingNames[i], sizeof key);
        strAppend(key, "Throttle", sizeof key);
        s.throttle = readFiniteFloat(ini, section, key, 0.0f);
        strCopy(key, kJetSettingNames[i], sizeof key);
        strAppend(key, "RPM", sizeof key);
        s.rpm = readFiniteFloat(ini, section, key, 0.0f);
        strCopy(key, kJetSettingNames[i], sizeof key);
        strAppend(key, "Nozzle", sizeof key);
        s.nozzle = readFiniteFloat(ini, section, key, 0.0f);
    }
    // Only the throttles are rescaled; the RPM values stay as read for the slopes at the end.
    normaliseSettings(j, section, afterburner);
    j->slThrustDry = readFiniteFloat(ini, section, "SLThrustDry", 0.0f);
    j->afterburnerNodeIndex = j->afterburnerEmitterIndex = -1;
    if (afterburner) {
        j->afterburnerStages = readInt16(ini, section, "NumAfterburnerStages", 1);
        // The count has to be at least 1 before its reciprocal is taken. With fewer stages the wet
        // thrust and the flame names are not read and the aircraft type is not marked.
        if (j->afterburnerStages >= 1) {
            j->slThrustWet = readFiniteFloat(ini, section, "SLThrustWet", 0.0f);
            j->inverseStages = 1.0f / static_cast<float>(j->afterburnerStages);
            readText(ini, section, "AfterburnerNodeName", j->afterburnerNodeName,
                     sizeof j->afterburnerNodeName);
            readText(ini, section, "AfterburnerEmitterName", j->afterburnerEmitterName,
                     sizeof j->afterburnerEmitterName);
            j->afterburnerEffectSize = readFiniteFloat(ini, section, "AfterburnerEffectSize", 1.0f);
            state.systemFlags |= kTypeAfterburner;
        }
    }
    j->tsfcM0 = readFiniteFloat(ini, section, "TSFCM0", 0.9f) * kFuelConsumptionFactor;
    // Both figures are scaled before they are compared, and the second never falls below the
    // first. It has to be final here, as the afterburner ratio divides by it: 2.5 / 1.26, about
    // 1.98, with the defaults.
    j->tsfcM1 = std::fmax(readFiniteFloat(ini, section, "TSFCM1", 1.26f) * kFuelConsumptionFactor, j->tsfcM0);
    if (afterburner)
        j->afterburnerTsfcRatio =
            checkedQuotient(readFiniteFloat(ini, section, "AfterburnerTSFC", 2.5f) * kFuelConsumptionFactor,
                            j->tsfcM1, section, "AfterburnerTSFC");
    // The key is multiplied by the dry thrust, so slThrustDry must be read before it;
    // readPropEngine stores the same key unscaled.
    j->minFuelFlow = finiteOrZero(readFiniteFloat(ini, section, "MinFuelFlow", 0.0f) * j->slThrustDry *
                                  kFuelConsumptionFactor);
    readCheckedTable(ini, section, "DryMachTable", &j->DryMachTable, false);
    const float inertia = readFiniteFloat(ini, section, "MomentOfInertia", 0.0f);
    // Angular speed times moment of inertia. Both keys default to 0, so an engine that leaves out
    // either has no rotor momentum.
    j->rotorMomentum = finiteOrZero(rpmToRadians(ini, section, "MaxTurbineRPM", 0.0f) * inertia);
    j->engineFlags |= rotationFlag(ini, section);
    if (afterburner) readCheckedTable(ini, section, "WetMachTable", &j->WetMachTable, false);
    j->maxInletTemperature = readFiniteFloat(ini, section, "MaxInletTemperature", 120.0f);
    // The slopes are per RPM unit between the Idle and Max settings.
    const float rpmRange = finiteOrZero(j->settings[3].rpm - j->settings[0].rpm);
    // With Idle at 60 and Max at 100 the default 215 becomes 215 / 40 = 5.375 per RPM unit. This
    // replaces the difference in place, so it may run only once per record.
    j->gasTemperature.slope =
        checkedQuotient(j->gasTemperature.slope, rpmRange, section, "gas temperature slope");
    j->oilPressure.slope = checkedQuotient(j->oilPressure.slope, rpmRange, section, "oil pressure slope");
}

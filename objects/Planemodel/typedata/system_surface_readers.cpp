// Control surfaces, high-lift devices, airbrakes and reaction control.
#include <cmath>

#include "objects/Planemodel/plane_shared.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/data_values.h"
#include "objects/Planemodel/typedata/keywords.h"
#include "objects/Planemodel/typedata/read_state.h"
#include "objects/Planemodel/typedata/system_readers.h"
#include "objects/Planemodel/typedata/system_records.h"
#include "objects/object_data_readers.h"
#include "support/checked_format.h"
#include "support/ini_file.h"
#include "support/module_globals.h"

namespace {

using planeshared::kNoSpeedLimit;

// Limits of a surface moving between two deflections, as fractions of the larger magnitude.
void deflectionLimits(float a, float b, float largest, RateLimit& out) {
    // The order of the two deflections does not matter. For -20 and 30 the larger magnitude is 30,
    // so the limits become -0.667 and 1. A surface without deflection gets 0 and 0 instead of a
    // division by zero.
    out.minimum = largest > 0.0f ? std::fmin(a, b) / largest : 0.0f;
    out.maximum = largest > 0.0f ? std::fmax(a, b) / largest : 0.0f;
}

}  // namespace

// The aerodynamic terms are multiplied in advance by the full deflection and the reference sizes,
// matching limits that are fractions of that deflection. The state's reference area, chord and
// span therefore have to be known before this runs. readHighLiftDevice uses it for the first part
// of its own record.
void readControlSurface(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state) {
    auto* s = static_cast<ControlSurfaceData*>(record);
    s->inputIndex = readInputIndex(ini, section, "InputName", nullptr, state);
    const bool reverse = ini.iniGetBool(section, "ReverseInput", 0) != 0;
    const float m1 = readDegrees(ini, section, "MinDeflection", 0.0f);
    const float m2 = readDegrees(ini, section, "MaxDeflection", 0.0f);
    const float d = std::fmax(std::fabs(m1), std::fabs(m2));
    // Reading goes on after the message. With d at zero the limits and all six products below come
    // out as zero as well.
    if (d <= 0.0f) dbgPrint("...%s: a control surface without deflection does not move!", section);
    s->maxDeflection = d;
    deflectionLimits(m1, m2, d, s->deflection);
    s->deflection.rate = readFiniteFloat(ini, section, "ControlRate", 1.0f);
    s->deflection.speedLimit = kNoSpeedLimit;
    if (ini.iniKeyExists(section, "MaxControlSpeed")) {
        const float v = readFiniteFloat(ini, section, "MaxControlSpeed", 1.0f);
        // The limit grows with the square of the speed: a MaxControlSpeed of 100 is stored as
        // 6125. Without the key the surface keeps kNoSpeedLimit.
        s->deflection.speedLimit = 0.6125f * v * v;
        // A finite speed can still overflow when squared, for example 1e20. The largest finite
        // float then takes the place of infinity.
        if (!std::isfinite(s->deflection.speedLimit)) s->deflection.speedLimit = 3.4028235e38f;
    }
    // Unlike MaxControlSpeed, this value is stored as the plain speed, not squared.
    s->lockoutSpeed = ini.iniKeyExists(section, "LockoutSpeed")
                          ? readFiniteFloat(ini, section, "LockoutSpeed", 1.0f)
                          : kNoSpeedLimit;
    s->hasGearDownSetting = readBool16(ini, section, "HasGearDownSetting");
    if (s->hasGearDownSetting) {
        const float g1 = readDegrees(ini, section, "GearDownMinDeflection", 0.0f);
        const float g2 = readDegrees(ini, section, "GearDownMaxDeflection", 0.0f);
        const float g = std::fmax(std::fabs(g1), std::fabs(g2));
        // The gear-down limits are fractions of their own larger magnitude g, not of d, and
        // gearDownScale ties the two together. With d at 20, g1 at -15 and g2 at 30, the limits
        // are -0.5 and 1 and the scale is 1.5.
        deflectionLimits(g1, g2, g, s->gearDown);
        // The rate is shared with the normal setting, so ControlRate must already have been read.
        // The speed limit is not shared: MaxControlSpeed has no effect on the gear-down setting.
        s->gearDown.rate = s->deflection.rate;
        s->gearDown.speedLimit = kNoSpeedLimit;
        s->gearDownScale = d > 0.0f ? g / d : 0.0f;
    }
    s->visualOnly = readBool16(ini, section, "MovingSurface");
    // A surface that only moves on the model skips its coefficients and tables, and those fields
    // keep what the record held before.
    if (!s->visualOnly) {
        const float area = state.referenceArea;
        // For example 0.5 with a deflection of 0.4 and an area of 20 is stored as 4. Finite
        // factors can still overflow together, so it is the product that goes through
        // finiteOrZero.
        s->Cydc = finiteOrZero(readFiniteFloat(ini, section, "Cydc", 0.0f) * d * area);
        // CDdc here and Cndc below are stored with the opposite sign to the one in the file.
        s->CDdc = finiteOrZero(-readFiniteFloat(ini, section, "CDdc", 0.0f) * d * area);
        s->CLiftdc = finiteOrZero(readFiniteFloat(ini, section, "CLiftdc", 0.0f) * d * area);
        // The three moment terms also take a length: the chord for Cmdc, the span for Cldc and
        // Cndc.
        s->Cmdc = finiteOrZero(readFiniteFloat(ini, section, "Cmdc", 0.0f) * state.referenceChord * area * d);
        s->Cldc = finiteOrZero(readFiniteFloat(ini, section, "Cldc", 0.0f) * state.referenceSpan * area * d);
        s->Cndc = finiteOrZero(-readFiniteFloat(ini, section, "Cndc", 0.0f) * state.referenceSpan * area * d);
        readCheckedTable(ini, section, "CmdcAlphaTable", &s->CmdcAlphaTable, true);
        readCheckedTable(ini, section, "CldcAlphaTable", &s->CldcAlphaTable, true);
        readCheckedTable(ini, section, "CndcAlphaTable", &s->CndcAlphaTable, true);
    }
    if (reverse) {
        // Reversing flips the coefficients only. The deflection limits and the alpha tables stay
        // as read.
        for (float* c : {&s->Cydc, &s->CDdc, &s->CLiftdc, &s->Cmdc, &s->Cldc, &s->Cndc}) *c = -*c;
    }
    readText(ini, section, "ModelNodeName", s->modelNodeName, sizeof s->modelNodeName);
    s->modelNodeIndex = -1;
    s->animationIndex = readAnimationIndex(ini, section, "AnimationID");
    s->reverseModelOrientation = readBool16(ini, section, "ReverseModelOrientation");
    // The model has to turn the other way as well, or it would show the opposite of what the
    // forces do. If the file also sets ReverseModelOrientation, the two cancel and the flag ends
    // at 0.
    if (reverse) s->reverseModelOrientation = s->reverseModelOrientation ? 0 : 1;
    s->rotationAxis = static_cast<int16_t>(readAxis(&ini, section, "RotationAxis"));
    s->secondaryInputIndex = readInputIndex(ini, section, "SecondaryInputName", nullptr, state);
    // The factor is written only when there is a second input, so check secondaryInputIndex before
    // using it.
    if (s->secondaryInputIndex != -1)
        s->secondaryInputFactor = readFiniteFloat(ini, section, "SecondaryInputFactor", 1.0f);
}

void readHighLiftDevice(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state) {
    // This has to come first, because the settings below are divided by the maxDeflection it
    // stores.
    readControlSurface(ini, section, record, state);
    auto* h = static_cast<HighLiftDeviceData*>(record);
    h->deploymentMethod = readDeploymentMethod(ini, section, "DeploymentMethod");
    // The flag belongs to the whole type and is not cleared here, so one manual device is enough
    // to set it.
    if (h->deploymentMethod == kDeployManual || h->deploymentMethod == kDeployManualWithBlowback)
        state.systemFlags |= kTypeManualFlaps;
    const bool bySpeed = h->deploymentMethod == kDeployAutomaticSpeed ||
                         h->deploymentMethod == kDeployAutomaticMach ||
                         h->deploymentMethod == kDeployAutomaticAerodynamicLoad;
    // Negated speeds rise as the aircraft slows, so a threshold is crossed upwards just as with an
    // angle. A speed falling from 110 to 90 passes a DeployValue of 100 as -110 to -90 passing
    // -100.
    h->methodSign = bySpeed ? -1.0f : 1.0f;
    const bool angles = h->deploymentMethod == kDeployAutomaticAngleOfAttack;
    int32_t n = ini.iniCountKeys(section, "Setting[%d].Angle");
    // The settings array has room for kMaxFlapSettings entries, and further settings in the file
    // are ignored.
    if (n > kMaxFlapSettings) n = kMaxFlapSettings;
    h->settingCount = static_cast<int16_t>(n);
    for (int32_t i = 0; i < n; ++i) {
        char key[64];
        FlapSetting& f = h->settings[i];
        // Settings are numbered from 1 in the file and from 0 in the array.
        formatChecked(key, sizeof key, "Setting[%d].Angle", "d", i + 1);
        const float angle = readDegrees(ini, section, key, 0.0f);
        // The angle is kept as a fraction of the full deflection, so 15 of 30 becomes 0.5. Without
        // a deflection it is 0, which avoids dividing by zero.
        f.angle = h->maxDeflection > 0.0f ? angle / h->maxDeflection : 0.0f;
        formatChecked(key, sizeof key, "Setting[%d].DeployValue", "d", i + 1);
        f.deployValue = readFiniteFloat(ini, section, key, 0.0f) * h->methodSign;
        formatChecked(key, sizeof key, "Setting[%d].RetractValue", "d", i + 1);
        f.retractValue = readFiniteFloat(ini, section, key, 0.0f) * h->methodSign;
        // Only the angle of attack thresholds are converted, so 10 degrees become about 0.1745.
        // Values for the other methods stay in the file's unit.
        if (angles) {
            f.deployValue *= kDegreesToRadians;
            f.retractValue *= kDegreesToRadians;
        }
    }
    // The type keeps the highest speed and setting count over its devices, so these values are
    // only ever raised. The flag tested is the type's, so a device read earlier may have set it.
    if ((state.systemFlags & kTypeManualFlaps) != 0) {
        if (n >= 1 && h->settings[0].deployValue > state.flapSetting1Speed)
            state.flapSetting1Speed = h->settings[0].deployValue;
        if (n >= 2 && h->settings[1].deployValue > state.flapSetting2Speed)
            state.flapSetting2Speed = h->settings[1].deployValue;
        if (h->settingCount > state.maxFlapSettings) state.maxFlapSettings = h->settingCount;
    }
    h->deltaStallAlpha = readDegrees(ini, section, "DeltaStallAlpha", 0.0f);
    h->areaRatio = readFiniteFloat(ini, section, "AreaRatio", 1.0f);
}

void readAirbrake(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state) {
    auto* a = static_cast<AirbrakeData*>(record);
    a->maxDeflection = readDegrees(ini, section, "MaxDeflection", 0.0f);
    // The rate is the reciprocal of the time, so a DeployTime of 4 gives 0.25. The same rate
    // serves for retracting unless RetractTime is given.
    a->deployRate = 1.0f / positiveDivisor(readFiniteFloat(ini, section, "DeployTime", 1.0f), 1.0f, section,
                                           "DeployTime");
    a->retractRate = a->deployRate;
    if (ini.iniKeyExists(section, "RetractTime"))
        a->retractRate = 1.0f / positiveDivisor(readFiniteFloat(ini, section, "RetractTime", 1.0f), 1.0f,
                                                section, "RetractTime");
    readText(ini, section, "ModelNodeName", a->modelNodeName, sizeof a->modelNodeName);
    readText(ini, section, "InsideNodeName", a->insideNodeName, sizeof a->insideNodeName);
    a->modelNodeIndex = a->insideNodeIndex = -1;
    a->animationIndex = readAnimationIndex(ini, section, "AnimationID");
    // The direction is held in the sign of maxDeflection here, not in a flag as for control
    // surfaces, so users of the field must accept negative values.
    if (ini.iniGetBool(section, "ReverseModelOrientation", 0)) a->maxDeflection = -a->maxDeflection;
    a->dragArea = readFiniteFloat(ini, section, "DragArea", 0.0f);
    // Without the key the limit is the largest finite float, which no real speed reaches.
    a->maxDeploySpeed = readFiniteFloat(ini, section, "MaxDeploySpeed", 3.4028235e38f);
    // The bits are only added, so the flags have to be clear before the record is read.
    if (ini.iniGetBool(section, "CloseWhenGearsDown", 0)) a->flags |= kAirbrakeCloseWithGear;
    if (ini.iniGetBool(section, "CloseWhenFlapsDown", 0)) a->flags |= kAirbrakeCloseWithFlaps;
    if (ini.iniGetBool(section, "DeployWhenOnGears", 0)) a->flags |= kAirbrakeOnGears;
    state.systemFlags |= kTypeHasAirbrake;
}

void readReactionControl(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state) {
    auto* r = static_cast<ReactionControlData*>(record);
    r->inputIndex = readInputIndex(ini, section, "InputName", nullptr, state);
    r->reverseInput = readBool16(ini, section, "ReverseInput");
    const float thrust = readFiniteFloat(ini, section, "MaxThrust", 0.0f);
    r->thrustDirection = directionFromAngles(readAngleTriple(ini, section, "ThrustAngles"));
    vecScale(r->force, thrust, r->thrustDirection);
    r->thrustPosition = readPosition(ini, section, "ThrustPosition", state.centreOfGravity);
    // Force and moment are worked out once, for full thrust. A force of 1000 along y acting at x =
    // 2 gives a moment of 2000 about z. Position and force must both be ready before the cross
    // product.
    vecCross(r->moment, r->thrustPosition, r->force);
    // Each component is checked on its own, after the moment is computed, because an overflowed
    // force would spoil the moment too.
    for (float* v : {&r->force.x, &r->force.y, &r->force.z, &r->moment.x, &r->moment.y, &r->moment.z})
        *v = finiteOrZero(*v);
    r->throttleRate =
        RateLimit{0.0f, 1.0f, readFiniteFloat(ini, section, "ThrottleRate", 10.0f), kNoSpeedLimit};
    r->vectorInputIndex =
        readInputIndex(ini, section, "ThrustVectorInputName", "THRUST_VECTOR_CONTROL", state);
    // The minimum is read only for a thruster with a vector input. Otherwise the field is left as
    // it was.
    if (r->vectorInputIndex != -1)
        r->minThrustVectorInput = readFiniteFloat(ini, section, "MinThrustVectorInput", 0.0f);
    readText(ini, section, "ExhaustEmitterName", r->exhaustEmitterName, sizeof r->exhaustEmitterName);
    r->exhaustEmitterIndex = -1;
}

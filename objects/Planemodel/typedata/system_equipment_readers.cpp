// Guns, weapon stations, landing gear, arrester hook, lights, crew seats, fuel tanks, jammer and
// decoy dispenser.
#include <cmath>

#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/data_values.h"
#include "objects/Planemodel/typedata/keywords.h"
#include "objects/Planemodel/typedata/read_state.h"
#include "objects/Planemodel/typedata/system_readers.h"
#include "objects/Planemodel/typedata/system_records.h"
#include "objects/object_data_readers.h"
#include "support/checked_format.h"
#include "support/ini_colors.h"
#include "support/ini_file.h"
#include "support/strings.h"

namespace {

// Keeps the largest value seen and never lowers it: 2 gathered and 4 offered gives 4, then 1
// changes nothing. The comparison is made in 32 bits before the narrowing. Called with the present
// count plus one, it serves as a counter that stops at the 16-bit limit.
void raise(int16_t& gathered, int32_t value) {
    if (value > gathered) gathered = clampInt16(value);
}

}  // namespace

// The positions are read with the centre of gravity held in the state, so that must be set before
// any system section is read. Back to the state go the highest gun group and the mark that the
// type has a fixed gun.
void readFixedGun(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state) {
    auto* g = static_cast<FixedGunData*>(record);
    g->extentKnown = 1;
    // Groups count from 1 in the file and from 0 here. GunGroup 0 gives -1, which never raises the
    // gathered maximum.
    g->gunGroup = ini.iniGetInt(section, "GunGroup", 1) - 1;
    raise(state.maxGunGroupIndex, g->gunGroup);
    readText(ini, section, "GunTypeName", g->gunTypeName, sizeof g->gunTypeName);
    g->gunTypeIndex = -1;
    g->maxAmmo = readInt16(ini, section, "MaxAmmo", 0);
    g->aimDirection = directionFromAngles(readAngleTriple(ini, section, "AimAngles"));
    // No default control name is passed, where readEngine falls back on the throttle.
    g->inputIndex = readInputIndex(ini, section, "InputName", nullptr, state);
    g->muzzlePosition = readPosition(ini, section, "MuzzlePosition", state.centreOfGravity);
    g->lightPosition = readPosition(ini, section, "LightPosition", state.centreOfGravity);
    g->ejectShells = readBool16(ini, section, "EjectShells");
    // Position and velocity of the shells are read only for a gun that ejects them; otherwise both
    // fields keep what the record held.
    if (g->ejectShells) {
        g->ejectPosition = readPosition(ini, section, "EjectPosition", state.centreOfGravity);
        g->ejectVelocity = readVector(ini, section, "EjectVelocity");
    }
    g->gunPortAnimationIndex = readAnimationIndex(ini, section, "GunPortAnimationID");
    g->gunPortAnimationTime = readFiniteFloat(ini, section, "GunPortAnimationTime", 1.0f);
    state.systemFlags |= kTypeHasFixedGun;
}

// A flexible gun is tied to its gunner by GunnerID. The number is kept as written in the file,
// from 1, just as readGunnerStation keeps it, so the two can be compared directly; subtracting 1
// on one side alone would break the match. It adds nothing to the gathered gun groups.
void readFlexibleGun(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state) {
    auto* g = static_cast<FlexibleGunData*>(record);
    g->extentKnown = 1;
    g->gunnerId = readInt16(ini, section, "GunnerID", 1);
    readText(ini, section, "GunTypeName", g->gunTypeName, sizeof g->gunTypeName);
    g->gunTypeIndex = -1;
    g->maxAmmo = readInt16(ini, section, "MaxAmmo", 0);
    g->tracerLoading = readInt16(ini, section, "TracerLoading", 1);
    // Negative values are folded into 0, so a single value stands for everything below 1.
    if (g->tracerLoading < 1) g->tracerLoading = 0;
    g->burstAmount = readInt16(ini, section, "BurstAmount", 0);
    g->muzzlePosition = readPosition(ini, section, "MuzzlePosition", state.centreOfGravity);
    // Starts out equal to the muzzle position, as if the pivot lay at the origin.
    g->muzzleFromPivot = g->muzzlePosition;
}

// The station type steers the rest: an external station reads pylon and launch rail, an internal
// one its bay positions and doors, and another type neither. It therefore has to be read before
// those branches. The highest station index goes to the state.
void readWeaponStation(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state) {
    auto* w = static_cast<WeaponStationData*>(record);
    w->stationId = clampInt16(ini.iniGetInt(section, "StationID", 1) - 1);
    raise(state.maxStationIndex, w->stationId);
    // The default is 0 and not 1, so a station without a group ends at -1, while group 1 becomes
    // 0.
    w->stationGroupId = clampInt16(ini.iniGetInt(section, "StationGroupID", 0) - 1);
    w->allowedWeaponClass = readWeaponClassMask(ini, section, "AllowedWeaponClass");
    w->attachmentType = readAttachmentMask(ini, section, "AttachmentType");
    w->stationType = readStationType(ini, section, "StationType");
    // An external station keeps the mark it came with; the other types count as having a known
    // extent without further reading.
    if (w->stationType != kStationExternal) w->extentKnown = 1;
    w->attachmentPosition = readPosition(ini, section, "AttachmentPosition", state.centreOfGravity);
    w->centre = w->attachmentPosition;  // the extents' centre replaces it where the head reads them
    w->attachmentAngles = readAngleTriple(ini, section, "AttachmentAngles");
    w->loadLimit = readFiniteFloat(ini, section, "LoadLimit", 0.0f);
    w->missileRollAngle = readDegrees(ini, section, "MissileRollAngle", 0.0f);
    w->ejectVelocity = readVector(ini, section, "EjectVelocity");
    readText(ini, section, "ModelNodeName", w->modelNodeName, sizeof w->modelNodeName);
    w->modelNodeIndex = w->launchRailNodeIndex = -1;
    if (w->stationType == kStationExternal) {
        w->pylonMass = readFiniteFloat(ini, section, "PylonMass", 0.0f);
        w->pylonDragArea = readFiniteFloat(ini, section, "PylonDragArea", 0.0f);
        readText(ini, section, "LaunchRailNodeName", w->launchRailNodeName, sizeof w->launchRailNodeName);
        w->launchRailHeight = readFiniteFloat(ini, section, "LaunchRailHeight", 0.0f);
        w->launchRailMass = readFiniteFloat(ini, section, "LaunchRailMass", 0.0f);
    }
    w->diameterLimit = readFiniteFloat(ini, section, "DiameterLimit", 0.0f);
    w->lengthLimit = readFiniteFloat(ini, section, "LengthLimit", 0.0f);
    // Stations that are not internal keep one position and no bay animation; their bayPositions
    // entries are not filled here.
    w->bayPositionCount = 1;
    w->bombBayAnimationIndex = -1;
    if (w->stationType == kStationInternal) {
        const int32_t n = ini.iniGetInt(section, "NumWeapons", 1);
        // Limited to between 1 and the size of the array before the cast, since the loop below
        // writes that many entries. NumWeapons 0 still gives one position.
        w->bayPositionCount = static_cast<int16_t>(n < 1 ? 1 : n > kMaxBayPositions ? kMaxBayPositions : n);
        for (int32_t i = 0; i < w->bayPositionCount; ++i) {
            char key[40];
            // The numbered keys start at 001: the first pass reads "AttachmentPosition001", which
            // is a different key from the plain "AttachmentPosition" above.
            formatChecked(key, sizeof key, "AttachmentPosition%03d", "d", i + 1);
            w->bayPositions[i] = readPosition(ini, section, key, state.centreOfGravity);
        }
        w->bombBayAnimationIndex = readAnimationIndex(ini, section, "BombBayAnimationID");
        w->bombBayOpenTime = readFiniteFloat(ini, section, "BombBayOpenTime", 1.0f);
        w->bombBayCloseTime = readFiniteFloat(ini, section, "BombBayCloseTime", 1.0f);
        // One bay without automatic doors is enough to mark the whole type as having a manually
        // operated bay, and a missing key counts as manual.
        if (ini.iniGetBool(section, "AutomaticDoors", 0))
            w->stationFlags |= kStationAutomaticDoors;
        else
            state.systemFlags |= kTypeManualBombBay;
    }
    if (ini.iniGetBool(section, "NoJettisionTank", 0)) w->stationFlags |= kStationNoJettisonTank;
    if (ini.iniGetBool(section, "MovingPylon", 0)) w->stationFlags |= kStationMovingPylon;
    if (ini.iniGetBool(section, "RotatingPylon", 0)) w->stationFlags |= kStationRotatingPylon;
    // The two limits exclude each other: once the outside one is set, the inside key is not even
    // read.
    if (ini.iniGetBool(section, "RackLimitOutsideOnly", 0))
        w->stationFlags |= kStationRackOutsideOnly;
    else if (ini.iniGetBool(section, "RackLimitInsideOnly", 0))
        w->stationFlags |= kStationRackInsideOnly;
    readText(ini, section, "FuelTankName", w->fuelTankName, sizeof w->fuelTankName);
}

// Needs the empty mass as well as the centre of gravity in the state, for the spring and damping
// constants. Retraction, skid or wheels, and steering are separate choices, and each reads its own
// keys only when it applies.
void readLandingGear(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state) {
    auto* g = static_cast<LandingGearData*>(record);
    // All indices are set to -1 first because the branches below fill only some of them: fixed
    // gear never gets an animation here, nor unsteered gear an input.
    g->modelNodeIndex = g->insideNodeIndex = g->shockNodeIndex = g->castoringNodeIndex = -1;
    g->animationIndex = -1;
    g->steeringInputIndex = -1;
    if (ini.iniGetBool(section, "Retractable", 0)) {
        g->gearFlags |= kGearRetractable;
        state.systemFlags |= kTypeRetractableGear;
        // The rate is the share of the full travel per second: a DeployTime of 5 gives 0.2.
        g->deployRate = 1.0f / positiveDivisor(readFiniteFloat(ini, section, "DeployTime", 1.0f), 1.0f,
                                               section, "DeployTime");
        g->maxDeflection = readDegrees(ini, section, "MaxDeflection", 0.0f);
        readText(ini, section, "ModelNodeName", g->modelNodeName, sizeof g->modelNodeName);
        readText(ini, section, "InsideNodeName", g->insideNodeName, sizeof g->insideNodeName);
        g->animationIndex = readAnimationIndex(ini, section, "AnimationID");
        // The direction is carried by the sign of the deflection, so 90 degrees become -90, kept
        // in radians. The same key also turns the wheel rotation round further down.
        if (ini.iniGetBool(section, "ReverseModelOrientation", 0)) g->maxDeflection = -g->maxDeflection;
        if (ini.iniGetBool(section, "HideGearNode", 0)) g->gearFlags |= kGearHideNode;
        if (ini.iniGetBool(section, "CompressGearOnRetraction", 0)) g->gearFlags |= kGearCompressOnRetraction;
        g->maxDeploySpeed = readFiniteFloat(ini, section, "MaxDeploySpeed", 0.0f);
        // The type keeps the highest of its gears' speeds: gears with 120 and 150 give 150.
        if (g->maxDeploySpeed > state.gearMaxDeploySpeed) state.gearMaxDeploySpeed = g->maxDeploySpeed;
    }
    g->dragArea = readFiniteFloat(ini, section, "DragArea", 0.0f);
    // A skid has a contact point in place of wheels, so wheel names, rolling radius and brakes are
    // not read for it.
    if (ini.iniGetBool(section, "IsSkid", 0)) {
        g->gearFlags |= kGearSkid;
        g->contactPoint = readPosition(ini, section, "ContactPoint", state.centreOfGravity);
    } else {
        int32_t wheels = ini.iniCountKeys(section, "WheelNodeName%03d");
        // The limit protects the fixed wheels array from a section with more numbered keys than it
        // has slots.
        if (wheels > kMaxWheelNodes) wheels = kMaxWheelNodes;
        for (int32_t i = 0; i < wheels; ++i) {
            char key[40];
            formatChecked(key, sizeof key, "WheelNodeName%03d", "d", i + 1);
            readText(ini, section, key, g->wheels[i].name, sizeof g->wheels[i].name);
        }
        // The unnumbered key is a fallback for a single wheel and is ignored as soon as one
        // numbered key exists.
        if (wheels == 0 && ini.iniKeyExists(section, "WheelNodeName")) {
            readText(ini, section, "WheelNodeName", g->wheels[0].name, sizeof g->wheels[0].name);
            wheels = 1;
        }
        g->wheelCount = static_cast<int16_t>(wheels);
        // Goes through the whole array and not just the wheels counted, so unused slots hold -1
        // too.
        for (NamedNode& w : g->wheels) w.index = -1;
        g->rollingRadius = positiveDivisor(readFiniteFloat(ini, section, "RollingRadius", 0.1f), 0.1f,
                                           section, "RollingRadius");
        // Multiplied by a rolling speed this gives the wheel's turning rate: a radius of 0.5 gives
        // 2 radians per unit of distance.
        g->inverseRollingRadius = 1.0f / g->rollingRadius;
        if (ini.iniGetBool(section, "HasBrakes", 0)) {
            g->gearFlags |= kGearBrakes;
            state.systemFlags |= kTypeGearBrakes;
        }
        // Independent of HasBrakes: a gear may carry this flag without the ordinary brake flag.
        if (ini.iniGetBool(section, "DifferentialBrakes", 0)) g->gearFlags |= kGearDifferentialBrakes;
        // Only the inverse changes sign, which reverses the wheel's turning; rollingRadius itself
        // stays positive for use as a length.
        if (ini.iniGetBool(section, "ReverseModelOrientation", 0))
            g->inverseRollingRadius = -g->inverseRollingRadius;
    }
    readText(ini, section, "ShockNodeName", g->shockNodeName, sizeof g->shockNodeName);
    g->shockAnimationIndex = readAnimationIndex(ini, section, "ShockAnimationID");
    g->shockStroke =
        positiveDivisor(readFiniteFloat(ini, section, "ShockStroke", 0.1f), 0.1f, section, "ShockStroke");
    g->inverseShockStroke = 1.0f / g->shockStroke;
    // The spring factor is at least 1, so a missing key still gives a spring wherever the empty
    // mass is positive. Damping may be 0 but not negative, which would feed energy into the strut.
    const float spring = std::fmax(readFiniteFloat(ini, section, "SpringFactor", 0.0f), 1.0f);
    const float damping = std::fmax(readFiniteFloat(ini, section, "DampingFactor", 0.0f), 0.0f);
    // Stiffness grows with the mass and falls with the stroke: factor 2, stroke 0.5 and mass 5000
    // give 4 x 5000 x 5.827, about 116,500. If the mass were not read yet, both constants would be
    // 0.
    g->springConstant = finiteOrZero(spring / g->shockStroke * state.emptyMass * 5.82714033f);
    g->dampingConstant = finiteOrZero(damping / g->shockStroke * state.emptyMass * 0.323730022f);
    g->brakingCoefficient = readFiniteFloat(ini, section, "BrakingCoefficient", 0.75f);
    g->rollingCoefficient = readFiniteFloat(ini, section, "RollingCoefficient", 0.05f);
    // Steerable wins: CastoringWheel is looked at only when the gear is not steered.
    if (ini.iniGetBool(section, "Steerable", 0))
        g->gearFlags |= kGearSteerable;
    else if (ini.iniGetBool(section, "CastoringWheel", 0))
        g->gearFlags |= kGearCastoring;
    // Steered and castoring gear share the pivoting node and the lock, so these are read for
    // either.
    if ((g->gearFlags & (kGearSteerable | kGearCastoring)) != 0) {
        readText(ini, section, "CastoringNodeName", g->castoringNodeName, sizeof g->castoringNodeName);
        if (ini.iniGetBool(section, "Locking", 0)) g->gearFlags |= kGearLocking;
    }
    // Angle, input and control rate belong to steered gear alone; a castoring wheel keeps the
    // input index -1 set at the top.
    if ((g->gearFlags & kGearSteerable) != 0) {
        g->maxSteeringAngle = readDegrees(ini, section, "MaxSteeringAngle", 0.0f);
        g->steeringInputIndex = readInputIndex(ini, section, "InputName", nullptr, state);
        g->steering = RateLimit{-1.0f, 1.0f, readFiniteFloat(ini, section, "ControlRate", 1.0f), -1.0f};
    }
    // The steering's authority also weighs the differential brakes, of any gear.
    g->inverseMaxSteeringSpeed =
        1.0f / positiveDivisor(readFiniteFloat(ini, section, "MaxSteeringSpeed", 25.0f), 25.0f, section,
                               "MaxSteeringSpeed");
    // Half as much again is added to the figure in the file: the default 4 is stored as 6.
    g->maxLoadFactor = finiteOrZero(readFiniteFloat(ini, section, "MaxLoadFactor", 4.0f) * 1.5f);
    // Falls back on the deploy speed, so it has to come after the retractable branch. For fixed
    // gear that speed is whatever the record started with.
    g->maxSpeed = readFiniteFloat(ini, section, "MaxSpeed", g->maxDeploySpeed);
    const int32_t shockAxis = readAxis(&ini, section, "ShockTravelAxis");
    // Only Y and Z have a bit of their own; any other axis is expressed by both bits being clear.
    // The rotation axis below is coded the same way.
    if (shockAxis == kAxisY) g->gearFlags |= kGearShockAxisY;
    if (shockAxis == kAxisZ) g->gearFlags |= kGearShockAxisZ;
    if (ini.iniGetBool(section, "ReverseShockOrientation", 0)) g->gearFlags |= kGearReverseShock;
    const int32_t rotationAxis = readAxis(&ini, section, "RotationAxis");
    if (rotationAxis == kAxisY) g->gearFlags |= kGearRotationAxisY;
    if (rotationAxis == kAxisZ) g->gearFlags |= kGearRotationAxisZ;
    if (ini.iniGetBool(section, "ReverseWheelRotation", 0)) g->gearFlags |= kGearReverseWheelRotation;
    // A gear without ground contact is left out of the count, though it still marks the type as
    // having gear.
    if (ini.iniGetBool(section, "NoContactOnGround", 0))
        g->gearFlags |= kGearNoGroundContact;
    else
        raise(state.landingGearCount, state.landingGearCount + 1);
    state.systemFlags |= kTypeHasGear;
}

// Deflection and deploy time are read whether or not the hook retracts, unlike those of the
// landing gear. Retractable only decides which bits go to the state.
void readArresterHook(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state) {
    auto* h = static_cast<ArresterHookData*>(record);
    h->maxDeflection = readDegrees(ini, section, "MaxDeflection", 0.0f);
    h->deployRate = 1.0f / positiveDivisor(readFiniteFloat(ini, section, "DeployTime", 1.0f), 1.0f, section,
                                           "DeployTime");
    h->hookArmLength = readFiniteFloat(ini, section, "HookArmLength", 1.0f);
    h->attachmentPosition = readPosition(ini, section, "AttachmentPosition", state.centreOfGravity);
    readText(ini, section, "ModelNodeName", h->modelNodeName, sizeof h->modelNodeName);
    h->modelNodeIndex = -1;
    h->animationIndex = readAnimationIndex(ini, section, "AnimationID");
    // As with the landing gear, the sign of the deflection carries the direction.
    if (ini.iniGetBool(section, "ReverseModelOrientation", 0)) h->maxDeflection = -h->maxDeflection;
    h->retractable = ini.iniGetBool(section, "Retractable", 0) != 0 ? 1 : 0;
    state.systemFlags |= h->retractable ? (kTypeHasHook | kTypeRetractableHook) : kTypeHasHook;
}

void readLight(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state) {
    auto* l = static_cast<LightData*>(record);
    l->lightPosition = readPosition(ini, section, "Position", state.centreOfGravity);
    // The light source is placed relative to the lamp: the offset is added to the position already
    // read. Two large finite values can overflow in the sum, so the components are checked again.
    vecAdd(l->sourcePosition, l->lightPosition, readVector(ini, section, "LightSrcOffset"));
    l->sourcePosition = Vec3{finiteOrZero(l->sourcePosition.x), finiteOrZero(l->sourcePosition.y),
                             finiteOrZero(l->sourcePosition.z)};
    iniGetColor3(l->color, &ini, section, "Color");
    // The colour does not come through readFiniteFloat, so its components are checked here one by
    // one.
    for (float& c : l->color) c = finiteOrZero(c);
    l->brightness = readFiniteFloat(ini, section, "Brightness", 0.0f);
    l->sourceRange = readFiniteFloat(ini, section, "LightSrcRange", 0.0f);
    // One flashing light marks the whole type. A steady light does not read FlashTime.
    if (ini.iniGetBool(section, "CanFlash", 0)) {
        l->lightFlags |= kLightCanFlash;
        l->flashTime = readFiniteFloat(ini, section, "FlashTime", 0.0f);
        state.systemFlags |= kTypeFlashingLights;
    }
    if (ini.iniGetBool(section, "IsLandingLight", 0)) l->lightFlags |= kLightLanding;
    readText(ini, section, "LightNodeName", l->lightNodeName, sizeof l->lightNodeName);
    l->lightNodeIndex = -1;
    state.systemFlags |= kTypeHasLights;
}

// Also fills the seat part of a gunner station, so whatever is added here reaches both kinds of
// seat.
void readPilotSeat(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state) {
    auto* p = static_cast<PilotSeatData*>(record);
    p->extentKnown = 1;
    p->seatId = clampInt16(ini.iniGetInt(section, "SeatID", 1) - 1);
    p->showPilot = readBool16(ini, section, "ShowPilot", 1);
    readText(ini, section, "PilotModelName", p->pilotModelName, sizeof p->pilotModelName);
    // Read directly and not through readText, to pass the module's head node as the default. A
    // null default becomes an empty name.
    ini.iniGetString(section, "PilotHeadNodeName",
                     state.defaultPilotHeadNode != nullptr ? state.defaultPilotHeadNode : "",
                     p->pilotHeadNodeName, sizeof p->pilotHeadNodeName);
    readText(ini, section, "SeatModelName", p->seatModelName, sizeof p->seatModelName);
    p->pilotModelIndex = p->pilotHeadNodeIndex = p->seatModelIndex = -1;
    p->seatPosition = readPosition(ini, section, "SeatPosition", state.centreOfGravity);
    p->cockpitPosition = readPosition(ini, section, "Position", state.centreOfGravity);
    // The first seat that asks for it sets the aircraft's cockpit position, and later requests are
    // ignored, so the order of the sections matters.
    if (!state.cockpitPositionSet && ini.iniGetBool(section, "SetCockpitPosition", 0)) {
        state.cockpitPosition = p->cockpitPosition;
        state.cockpitPositionSet = true;
    }
    readText(ini, section, "CanopyNodeName", p->canopyNodeName, sizeof p->canopyNodeName);
    p->canopyNodeIndex = -1;
    p->pitchAnimationIndex = readAnimationIndex(ini, section, "PitchAnimationID");
    p->rollAnimationIndex = readAnimationIndex(ini, section, "RollAnimationID");
    p->yawAnimationIndex = readAnimationIndex(ini, section, "YawAnimationID");
}

// The same record is filled as a pilot seat first and then as a gunner station, so
// GunnerStationData has to extend PilotSeatData. GunnerID is kept from 1, matching the flexible
// guns.
void readGunnerStation(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state) {
    readPilotSeat(ini, section, record, state);
    auto* g = static_cast<GunnerStationData*>(record);
    g->gunnerId = ini.iniGetInt(section, "GunnerID", 1);
    readText(ini, section, "PitchModelNodeName", g->pitchNodeName, sizeof g->pitchNodeName);
    readText(ini, section, "YawModelNodeName", g->yawNodeName, sizeof g->yawNodeName);
    g->pitchNodeIndex = g->yawNodeIndex = -1;
    g->gunRange = readFiniteFloat(ini, section, "GunRange", 0.0f);
    g->pitchAngleRate = readDegrees(ini, section, "PitchAngleRate", 0.0f);
    g->maxPitch = readDegrees(ini, section, "MaxPitch", 0.0f);
    g->minPitch = readDegrees(ini, section, "MinPitch", 0.0f);
    g->defaultPitchAngle = readDegrees(ini, section, "DefaultPitchAngle", 0.0f);
    g->yawLimited = ini.iniGetBool(section, "YawLimited", 0) != 0 ? 1 : 0;
    g->yawAngleRate = readDegrees(ini, section, "YawAngleRate", 0.0f);
    // A station that can turn all the way round has no yaw limits read, so the limit fields mean
    // something only while yawLimited is 1.
    if (g->yawLimited) {
        g->maxYaw = readDegrees(ini, section, "MaxYaw", 0.0f);
        g->minYaw = readDegrees(ini, section, "MinYaw", 0.0f);
    }
    g->defaultYawAngle = readDegrees(ini, section, "DefaultYawAngle", 0.0f);
    raise(state.gunnerStationCount, state.gunnerStationCount + 1);
}

// Adds each tank to the type's total and records the highest tank index. Tanks read here are
// marked internal without asking the file.
void readFuelTank(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state) {
    auto* f = static_cast<FuelTankData*>(record);
    f->extentKnown = 1;
    f->maxFuelAmount = readFiniteFloat(ini, section, "MaxFuelAmount", 0.0f);
    // Tanks of 500 and 300 give 800. A sum that overflows starts again from 0 and does not pass
    // infinity on.
    state.totalFuel = finiteOrZero(state.totalFuel + f->maxFuelAmount);
    f->fuelTankId = clampInt16(ini.iniGetInt(section, "FuelTankID", 1) - 1);
    raise(state.maxFuelTankIndex, f->fuelTankId);
    f->internalTank = 1;
    f->selfHealing = readBool16(ini, section, "SelfHealing");
    f->fireSuppression = readBool16(ini, section, "FireSuppression");
}

// The state is unnamed because a jammer neither needs nor gathers anything in it.
void readEcmJammer(IniFile& ini, const char* section, SystemData* record, AircraftReadState&) {
    auto* j = static_cast<EcmJammerData*>(record);
    j->extentKnown = 1;
    char type[260];
    ini.iniGetString(section, "JammerType", "", type, sizeof type);
    // Just this one keyword gives 1; a missing or different type gives 0.
    j->jammerType = strEqual(type, "DECEPTIVE_JAMMER", 0) ? 1 : 0;
    j->jammerStrength = readFiniteFloat(ini, section, "JammerStrength", 0.0f);
}

// Takes the centre of gravity from the state and gives nothing back. Both counts default to 0, so
// a dispenser whose section names no load is empty.
void readDecoyDispenser(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state) {
    auto* d = static_cast<DecoyDispenserData*>(record);
    d->extentKnown = 1;
    d->ejectPosition = readPosition(ini, section, "EjectPosition", state.centreOfGravity);
    d->ejectVelocity = readVector(ini, section, "EjectVelocity");
    d->numChaff = readInt16(ini, section, "NumChaff", 0);
    d->numFlare = readInt16(ini, section, "NumFlare", 0);
}

// The aircraft type data: the module settings, a type's main file, its aircraft data file and the
// TextureSet.ini of one texture folder, cut at "--8<--" lines, read into the type list as the
// module reads them (the main file doubles as the cockpit file, the settings as the default
// cockpit). The data folder, the data file and the cockpit files are fixed ahead of the input's
// own keys (the first definition of a key wins), so nothing is read or written outside the scratch
// folder's type. Every number of the record must be finite, every path fit its 260 characters; the
// type is then re-read and the list released.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_target.h"
#include "objects/Planemodel/typedata/aircraft_type_list.h"
#include "objects/Planemodel/typedata/system_records.h"
#include "platform/os/file.h"

namespace {

// The overloads below break a value down until each number reaches this check. The label names the
// group, not the single field, so a failure under "surface value" can mean any of several members.
void finite(float v, const char* what) { fuzz::fuzzCheck(std::isfinite(v), what); }
void finite(const Vec3& v, const char* what) {
    finite(v.x, what);
    finite(v.y, what);
    finite(v.z, what);
}
void finite(const RateLimit& r, const char* what) {
    finite(r.minimum, what);
    finite(r.maximum, what);
    finite(r.rate, what);
    finite(r.speedLimit, what);
}
// The step and its inverse are checked as well as the entries, since a table with a zero or broken
// step would show up there first. Entries beyond count are not looked at.
void finite(const LookupTable1D& t, const char* what) {
    finite(t.step, what);
    finite(t.inverseStep, what);
    finite(t.start, what);
    finite(t.defaultValue, what);
    for (int32_t i = 0; i < t.count; ++i) finite(t.values[i], what);
}

// Also run for high-lift devices, which are control surfaces with flap settings added, so a check
// put here covers both.
void checkSurface(const ControlSurfaceData& s) {
    finite(s.maxDeflection, "deflection");
    finite(s.deflection, "deflection limits");
    finite(s.gearDown, "gear-down limits");
    for (float v : {s.gearDownScale, s.Cydc, s.CDdc, s.CLiftdc, s.Cmdc, s.Cldc, s.Cndc, s.lockoutSpeed})
        finite(v, "surface value");
    finite(s.CmdcAlphaTable, "surface table");
}

// Holds what the propeller, jet and rocket engines have in common. A rocket engine gets no check
// beyond this one and the general system values.
void checkEngine(const EngineData& e) {
    finite(e.throttleRate, "throttle rate");
    finite(e.AltitudeTable, "altitude table");
    finite(e.momentArm, "moment arm");
    for (float v : {e.gasTemperature.slope, e.oilPressure.slope, e.overheatTemp, e.lowOilPressTempFactor})
        finite(v, "engine curve");
}

// systemType decides which record the pointer is cast to, and the casts are not checked at run
// time. The tag must therefore match the record that was created; a new system type needs its own
// case with the right type.
void checkSystem(const SystemData* s) {
    finite(s->centre, "system centre");
    finite(s->strength, "system strength");
    switch (s->systemType) {
    case kSystemControlSurface: checkSurface(*static_cast<const ControlSurfaceData*>(s)); break;
    case kSystemHighLiftDevice: {
        const auto* h = static_cast<const HighLiftDeviceData*>(s);
        checkSurface(*h);
        fuzz::fuzzCheck(h->settingCount >= 0 && h->settingCount <= kMaxFlapSettings, "flap settings");
        // Goes over the whole array and not just settingCount entries, so unused settings must
        // hold finite numbers too. Adding the three values lets one check do for all: a NaN or an
        // infinity in any of them leaves the sum non-finite.
        for (const FlapSetting& f : h->settings)
            finite(f.angle + f.deployValue + f.retractValue, "flap setting");
        break;
    }
    case kSystemAirbrake: {
        const auto* a = static_cast<const AirbrakeData*>(s);
        finite(a->deployRate + a->retractRate, "airbrake rates");
        break;
    }
    case kSystemPropEngine: {
        const auto* p = static_cast<const PropEngineData*>(s);
        checkEngine(*p);
        for (float v : {p->maxPropSpeed, p->inverseMaxPropSpeed, p->idlePropSpeed, p->staticThrustBound,
                        p->propDiameter, p->bladeBlurAngle, p->maxPropEfficiency})
            finite(v, "propeller value");
        break;
    }
    case kSystemJetEngine: {
        const auto* j = static_cast<const JetEngineData*>(s);
        checkEngine(*j);
        for (const JetSetting& k : j->settings) finite(k.throttle + k.inverseStep, "jet setting");
        for (float v : {j->inverseMaxThrottle, j->inverseAfterburnerRange, j->inverseStages, j->tsfcM1,
                        j->afterburnerTsfcRatio, j->minFuelFlow, j->rotorMomentum})
            finite(v, "jet value");
        finite(j->DryMachTable, "dry table");
        break;
    }
    case kSystemRocketEngine: checkEngine(*static_cast<const EngineData*>(s)); break;
    case kSystemReactionControl: {
        const auto* r = static_cast<const ReactionControlData*>(s);
        finite(r->force, "thruster force");
        finite(r->moment, "thruster moment");
        break;
    }
    case kSystemWeaponStation: {
        const auto* w = static_cast<const WeaponStationData*>(s);
        // At least one position is required, even for a station whose data names none. The upper
        // limit also keeps the loop below inside the array.
        fuzz::fuzzCheck(w->bayPositionCount >= 1 && w->bayPositionCount <= kMaxBayPositions, "bay positions");
        for (int i = 0; i < w->bayPositionCount; ++i) finite(w->bayPositions[i], "bay position");
        break;
    }
    case kSystemLandingGear: {
        const auto* g = static_cast<const LandingGearData*>(s);
        fuzz::fuzzCheck(g->wheelCount >= 0 && g->wheelCount <= kMaxWheelNodes, "wheels");
        for (float v : {g->deployRate, g->inverseRollingRadius, g->inverseShockStroke, g->springConstant,
                        g->dampingConstant, g->inverseMaxSteeringSpeed, g->maxLoadFactor})
            finite(v, "gear value");
        break;
    }
    case kSystemArresterHook: finite(static_cast<const ArresterHookData*>(s)->deployRate, "hook rate"); break;
    case kSystemLight: finite(static_cast<const LightData*>(s)->sourcePosition, "light source"); break;
    // Other system types have had their centre and strength checked before the switch and add
    // nothing here.
    default: break;
    }
}

// Walks the type from its own values through its components to the systems of each. It is called
// once after the first read and again after a successful re-read, so both ways of filling a record
// meet the same rules.
void checkRecord(const AircraftTypeRecord& r) {
    finite(r.inertiaPerMass, "inertia");
    finite(r.cgPosition, "centre of gravity");
    for (float v : {r.referenceSpan, r.fuelMassRatio, r.flapSetting1Speed, r.flapSetting2Speed,
                    r.gearMaxDeploySpeed, r.onGroundPitchAngle, r.ceiling, r.detectSystem.searchStrength,
                    r.detectSystem.trackStrength, r.detectSystem.azimuthLimit, r.flightControl.maxSpeedSL})
        finite(v, "type value");
    finite(r.sounds.engineSoundPosition, "engine sound");
    // Even an empty data file must give one component, because the data part of the input may be
    // missing altogether.
    fuzz::fuzzCheck(r.components.count() >= 1 && r.components.count() <= kMaxAircraftComponents,
                    "components");
    for (const AircraftComponentData* c = r.components.begin(); c != r.components.end(); ++c) {
        finite(c->mass, "component mass");
        finite(c->centre, "component centre");
        fuzz::fuzzCheck(c->collisionPointCount >= 0 && c->collisionPointCount <= kMaxCollisionPoints,
                        "collision points");
        for (int i = 0; i < c->collisionPointCount; ++i) finite(c->collisionPoints[i], "collision point");
        // A component without aerodynamic coefficients has a null pointer here, which is a valid
        // state.
        if (c->aero != nullptr) {
            const AeroCoefficients& a = *c->aero;
            for (float v : {a.CD0, a.CDL,   a.CL0,         a.CLa,       a.Cm0,
                            a.Cmq, a.Cmad,  a.Cyb,         a.Cyp,       a.Cyr,
                            a.Clb, a.Clp,   a.Clr,         a.Cnb,       a.Cnp,
                            a.Cnr, a.clMax, a.stallMoment, a.stallDrag, a.stallHysteresisAlpha})
                finite(v, "coefficient");
            finite(a.CDLAlphaTable, "coefficient table");
            finite(a.QrAlphaTable, "coefficient table");
        }
        for (int32_t i = 0; i < c->systems.count(); ++i)
            checkSystem(static_cast<const SystemData*>(c->systems.item(i)));
    }
}

// A path may be missing, but one that is there must leave room for its terminating null: 259
// characters is the longest that passes.
void checkPath(const char* path) {
    fuzz::fuzzCheck(path == nullptr || std::strlen(path) < 260, "path length");
}

}  // namespace

// Builds the small type folder, reads it through the list, checks the result and re-reads the
// type. An input that yields no type is valid and ends after the settings checks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    std::error_code ec;
    // Clears what the previous input left, so that a result depends on the current input alone and
    // can be repeated. The error code overload keeps a failed removal from throwing.
    std::filesystem::remove_all("Types", ec);
    plat::os::makeDir("Types");
    plat::os::makeDir("Types/Fuzz");
    plat::os::makeDir("Types/Fuzz/Paint");
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> parts = fuzz::splitParts(input, 4);
    // An input with fewer than four parts is valid: a missing part becomes an empty string, and
    // the fixed keys are still written.
    auto part = [&](size_t i) { return i < parts.size() ? std::string(parts[i]) : std::string(); };
    // The default cockpit path is meant from the type's folder: two levels up from Types/Fuzz lies
    // the scratch folder with this same settings file.
    fuzz::writeScratchFile("Planemodel.ini", "[AircraftData]\nDataDirectory=Types\n[Views]\n"
                                             "DefaultCockpit=..\\..\\Planemodel.ini\n" +
                                                 part(0));
    fuzz::writeScratchFile("Types/Fuzz/Fuzz.ini", "[AircraftData]\nAircraftDataFile=FuzzData.ini\n"
                                                  "CockpitDataFile=Fuzz.ini\n" +
                                                      part(1));
    fuzz::writeScratchFile("Types/Fuzz/FuzzData.ini", part(2));
    fuzz::writeScratchFile("Types/Fuzz/Paint/TextureSet.ini", part(3));

    AircraftTypeList list;
    fuzz::fuzzCheck(list.readModuleSettings() == 1, "the settings read");
    // Types holds the single folder Fuzz, so a count above 1 would mean that something else was
    // taken for a type. The count may also be 0.
    fuzz::fuzzCheck(list.getTypeCount() <= 1, "one type at most");
    for (const AttackProfileData& a : list.settings().attackProfiles)
        fuzz::fuzzCheck(std::isfinite(a.diveAngle) && std::isfinite(a.diveSlope),
                        "the dive's angle and slope");
    if (list.getTypeCount() == 1) {
        AircraftTypeRecord* r = nullptr;
        fuzz::fuzzCheck(list.getType(0, &r) == 1 && r != nullptr, "the type");
        fuzz::fuzzCheck(std::strcmp(r->name, "Fuzz") == 0, "the type's name");
        checkRecord(*r);
        checkPath(list.getTypePathA(0));
        checkPath(list.getTypePathB(0));
        checkPath(list.getTypePathC(0));
        // The input's size stands in for further arguments, which keeps the run repeatable: 100
        // bytes give hour 100 % 24 = 4. The results of the two calls are ignored; they just have
        // to return for any type that was read.
        const int32_t hour = static_cast<int32_t>(size % 24);
        list.checkTypeValue(0, &hour);
        list.hasRole(0, static_cast<int32_t>(size), 0);
        const std::string dataFile = std::string(r->folder) + "\\FuzzData.ini";
        // The re-read may be refused, and then the record is not looked at again. After a success
        // it is fetched anew rather than through the old pointer.
        if (list.reloadTypeData(0, dataFile.c_str()) == 1) {
            fuzz::fuzzCheck(list.getType(0, &r) == 1, "the re-read type");
            checkRecord(*r);
        }
    }
    list.releaseTypeList();
    return 0;
}

// Each seed joins its pieces with the separator in the order the target cuts them: settings, main
// file, aircraft data, texture set. A seed with the pieces in another order would still run, but
// its keys would land in files where they mean nothing.
void fuzzSeeds(FuzzSeeds& seeds) {
    const std::string cut(fuzz::kPartSeparator);
    seeds.emplace_back("swift.aircraft", fuzz::sourceFile("data/game/Planemodel.ini") + cut +
                                             fuzz::sourceFile("data/game/Models/Swift/Swift.ini") + cut +
                                             fuzz::sourceFile("data/game/Models/Swift/SwiftData.ini") + cut +
                                             fuzz::sourceFile("data/game/Models/Swift/Navy/TextureSet.ini"));
    // Attack profiles with ranges of 0, no number and below 0.
    seeds.emplace_back("profiles.aircraft",
                       "[DiveBombAI]\nRollInRange=0\nRollInAlt=2000\n[StrafeAI]\n"
                       "RollInRange=nan\nRollInAlt=inf\n[RocketAttackAI]\nRollInRange=-500\n"
                       "RollInAlt=1e38\nReleaseCount=-3\n" +
                           cut + cut + cut);
    // A short type that gets as far as a component with a jet engine. The mass is not a number,
    // the span is 0 and the engine has an afterburner but no throttle settings, so values worked
    // out from them must still come out finite.
    seeds.emplace_back("small.aircraft",
                       "[Control001]\nName=PITCH\n" + cut + "[TextureSet001]\nDirectory=paint\n" + cut +
                           "[AircraftData]\nEmptyMass=nan\nReferenceSpan=0\nComponent[001]=A\n[A]\n"
                           "HasAeroCoefficients=TRUE\nLiftSurface=TRUE\nCheckStall=TRUE\nSystemName[001]=J\n"
                           "[J]\nSystemType=JET_ENGINE\nHasAfterburner=TRUE\n" +
                           cut + "Name=Fuzz\n");
    // Engines, surfaces and tanks at their edges: no afterburner range, throttle settings that do not
    // rise, a vectoring nozzle out of range, an automatic slat, an airbrake closed by gear and flaps,
    // two tanks of one feed.
    seeds.emplace_back(
        "systems.aircraft",
        "[Control001]\nName=PITCH\n[Control002]\nName=THROTTLE\n" + cut +
            "[TextureSet001]\nDirectory=paint\n" + cut +
            "[AircraftData]\nEmptyMass=1000\nReferenceArea=1\nReferenceSpan=1\nComponent[001]=A\n[A]\n"
            "HasAeroCoefficients=TRUE\nLiftSurface=TRUE\nSystemName[001]=J\nSystemName[002]=S\n"
            "SystemName[003]=F\nSystemName[004]=B\nSystemName[005]=T1\nSystemName[006]=T2\n"
            "[J]\nSystemType=JET_ENGINE\nInputName=THROTTLE\nHasAfterburner=TRUE\nIdleThrottle=0\n"
            "CruiseThrottle=0\nMilThrottle=1\nMaxThrottle=1\nFullABThrottle=1\nNumAfterburnerStages=3\n"
            "SLThrustDry=1e30\nSLThrustWet=-5\nMaxTurbineRPM=inf\nMomentOfInertia=2\nThrustVectoring=TRUE\n"
            "ThrustAngles=nan,90,0\nMaxVectoredPitchAngle=1e38\nThrustVectorControlRate=-1\n"
            "[S]\nSystemType=CONTROL_SURFACE\nInputName=PITCH\nMinDeflection=0\nMaxDeflection=0\n"
            "MaxControlSpeed=0\nCmdc=1\n"
            "[F]\nSystemType=HIGHLIFT_DEVICE\nDeploymentMethod=AUTOMATIC_SPEED\nMaxDeflection=20\n"
            "Setting[1].Angle=20\nSetting[1].DeployValue=80\nSetting[1].RetractValue=90\nSetting[9].Angle=5\n"
            "[B]\nSystemType=AIRBRAKE\nDeployTime=0\nDragArea=1\nCloseWhenGearsDown=TRUE\n"
            "CloseWhenFlapsDown=TRUE\n"
            "[T1]\nSystemType=FUEL_TANK\nMaxFuelAmount=100\nFuelTankID=1\n"
            "[T2]\nSystemType=FUEL_TANK\nMaxFuelAmount=-1\nFuelTankID=1\nSelfHealing=TRUE\n" +
            cut + "Name=Fuzz\n");
}

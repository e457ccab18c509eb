// The sample game's aircraft type through the real object manager and control map: Planemodel is
// loaded from the object list beside the static ground units, hands out its type list, and the Swift's
// record holds what its files say (the values below are worked out by hand from
// Models\Swift\Swift.ini, SwiftData.ini and SwiftCockpit.ini). The mission side finds its paint
// schemes, a flight's load and unload run, the main file is not rewritten and nothing stays held.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "missions/core/aircraft_type_facts.h"
#include "missions/core/missionfile/type_lookups.h"
#include "missions/core/module_values.h"
#include "missions/selection/texture_sets.h"
#include "objects/Planemodel/tests/plane_angles.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/control_table.h"
#include "objects/Planemodel/typedata/system_records.h"
#include "platform/os/file.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/ctl.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/txt.h"
#include "support/standard_object_ids.h"
#include "testing/core_bringup.h"
#include "testing/game_copy.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"

namespace {

using planetest::kDeg;

namespace fs = std::filesystem;

const SystemData* systemOf(const AircraftComponentData& c, int32_t i) {
    return static_cast<const SystemData*>(c.systems.item(i));
}

class SampleAircraftTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const fs::directory_entry& entry : fs::directory_iterator(AIRHOST_GAME_DIR)) {
            const std::string name = entry.path().filename().string();
            if (name != "Screenshots") testkit::linkGameEntry(entry.path(), core.dir.path());
        }
        swiftBefore = core.dir.read("Models/Swift/Swift.ini");
        struct stat st {};
        ASSERT_EQ(stat(core.dir.file("Models/Swift/Swift.ini").c_str(), &st), 0);
        swiftTime = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
        ASSERT_EQ(core.load("Entityhub"), 1);
        ASSERT_EQ(core.load("Bindings"), 1);
        obj = core.acquire<ObjInterface>("OBJ");
        ctl = core.acquire<CtlInterface>("CTL");
        ASSERT_NE(obj, nullptr);
        ASSERT_NE(ctl, nullptr);
        std::string controls = plat::os::getCurrentDir() + "/Controls";
        std::replace(controls.begin(), controls.end(), '/', '\\');
        ctl->ctlSetControlFolder(controls.c_str());
        ASSERT_EQ(ctl->ctlLoadBindings("Default.ini", 1), 1);
        std::string objects = plat::os::getCurrentDir();
        std::replace(objects.begin(), objects.end(), '/', '\\');
        obj->objSetObjectDLLDirectory(objects.c_str());
        ASSERT_EQ(obj->objLoadObjectList("ObjectList.ini"), 1);
    }
    void TearDown() override {
        if (obj != nullptr) {
            obj->objUnloadAll();
            core.release("OBJ", obj);
        }
        if (ctl != nullptr) {
            ctl->ctlClearBindings();
            core.release("CTL", ctl);
        }
        core.unload("Bindings");
        core.unload("Entityhub");
        core.stop();
        for (const std::string& line : core.log.lines)
            EXPECT_EQ(line.find("has reference count"), std::string::npos) << line;
        EXPECT_TRUE(core.log.contains("Planemodel DLL Initialized..."));
        EXPECT_TRUE(core.log.contains("Planemodel DLL Deinitialized..."));
        // The main file was in step with its folders: not written.
        EXPECT_EQ(core.dir.read("Models/Swift/Swift.ini"), swiftBefore);
        struct stat st {};
        ASSERT_EQ(stat(core.dir.file("Models/Swift/Swift.ini").c_str(), &st), 0);
        EXPECT_EQ(st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec, swiftTime)
            << "Swift.ini was rewritten";
    }

    testkit::CoreBringup core;
    ObjInterface* obj = nullptr;
    CtlInterface* ctl = nullptr;
    std::string swiftBefore;
    long long swiftTime = 0;
};

TEST_F(SampleAircraftTest, TheSwiftAsItsFilesDescribeIt) {
    EXPECT_GE(obj->objFindObjectType("Landfixture"), 0);
    EXPECT_GE(obj->objFindObjectType("Planemodel"), 0);
    ObjectTypeList* list = getAircraftTypeList();
    ASSERT_NE(list, nullptr);
    // Cutter, Tower and Warden have no aircraft data; the other types, sorted after the Swift, have no
    // cockpit of their own: the volunteers' Teal and Vireo, the enemy's Tern, the Northern Wren and
    // the Zephyr trainer, the Northern Air Arm's transport.
    ASSERT_EQ(list->getTypeCount(), 6);
    EXPECT_EQ(list->findType("swift"), 0);
    const struct {
        const char* name;
        int32_t index;
        const char* nation;
        int16_t role;
    } others[] = {{"teal", 1, "Strait Volunteer Wing", kRoleFighter},
                  {"tern", 2, "Skerry Republic Air Force", kRoleFighter},
                  {"vireo", 3, "Strait Volunteer Wing", kRoleAttack},
                  {"wren", 4, "Northern Air Arm", kRoleFighter},
                  {"zephyr", 5, "Northern Air Arm", kRoleTransport}};
    for (const auto& o : others) {
        EXPECT_EQ(list->findType(o.name), o.index) << o.name;
        AircraftTypeRecord* other = nullptr;
        ASSERT_EQ(list->getType(o.index, &other), 1) << o.name;
        EXPECT_EQ(other->hasOwnCockpit, 0) << o.name;
        EXPECT_STREQ(other->missionData.nationName, o.nation) << o.name;
        EXPECT_EQ(other->missionData.role, o.role) << o.name;
        EXPECT_EQ(list->getTypeValue(o.index), 0) << "not offered to the player: " << o.name;
    }
    AircraftTypeRecord* r = nullptr;
    ASSERT_EQ(list->getType(0, &r), 1);

    EXPECT_STREQ(r->name, "Swift");
    EXPECT_STREQ(r->fullName, "Swift T.2 two-seat light strike jet");
    EXPECT_STREQ(r->dataFile, "SwiftData.ini");
    EXPECT_STREQ(r->loadoutFile, "SwiftLoadouts.ini");
    EXPECT_STREQ(r->hangarImage, "SwiftBay.bmp");
    EXPECT_STREQ(r->loadingScreen, "SwiftLoading.tga");
    EXPECT_EQ(std::string(r->folder).substr(std::string(r->folder).size() - 13), "\\Models\\Swift");
    EXPECT_EQ(r->hasOwnCockpit, 1);
    ASSERT_EQ(r->cockpit.seats.count(), 2);
    EXPECT_FLOAT_EQ((*r->cockpit.seats.record(0))->position.y, 2.4f);
    EXPECT_EQ(r->modelIndex, -1);

    // [AircraftData]: masses and reference values.
    EXPECT_FLOAT_EQ(r->inertiaPerMass.x, 4.0f);
    EXPECT_FLOAT_EQ(r->inertiaPerMass.y, 1.6f);
    EXPECT_FLOAT_EQ(r->inertiaPerMass.z, 5.0f);
    EXPECT_FLOAT_EQ(r->cgPosition.y, 0.5f);
    EXPECT_FLOAT_EQ(r->referenceSpan, 10.0f);
    EXPECT_NEAR(r->onGroundPitchAngle, 3.0f * kDeg, 1e-7f);
    EXPECT_FLOAT_EQ(r->fuelMassRatio, 1.28f);  // (5000 + 800 + 300 + 300) / 5000
    ASSERT_EQ(r->components.count(), 4);
    const float masses[4] = {3750.0f, 500.0f, 500.0f, 250.0f};
    for (int32_t i = 0; i < 4; ++i) {
        const AircraftComponentData& c = *r->components.record(i);
        EXPECT_FLOAT_EQ(c.mass, masses[i]) << i;
        EXPECT_EQ(c.ownIndex, i);
        EXPECT_EQ(c.parentIndex, i == 0 ? -1 : 0);
    }
    EXPECT_EQ(r->components.record(0)->damageRating, kDamageDestroyed);
    EXPECT_FLOAT_EQ(r->components.record(0)->collisionPoints[1].y, -5.5f);

    // Gathered over the systems.
    EXPECT_EQ(r->systemFlags, 0x13FF0003u);
    EXPECT_EQ(r->landingGearCount, 3);
    EXPECT_EQ(r->gunnerStationCount, 1);
    EXPECT_EQ(r->maxStationIndex, 3);
    EXPECT_EQ(r->maxGunGroupIndex, 1);
    EXPECT_EQ(r->maxFuelTankIndex, 1) << "the fuselage tank, then both wing tanks as one feed";
    EXPECT_EQ(r->maxFlapSettings, 3);
    EXPECT_FLOAT_EQ(r->flapSetting1Speed, 90.0f);
    EXPECT_FLOAT_EQ(r->flapSetting2Speed, 75.0f);
    EXPECT_FLOAT_EQ(r->gearMaxDeploySpeed, 120.0f);
    const int32_t systems[4] = {18, 5, 5, 2};  // the navigator's place and the hydraulics add none
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(r->components.record(i)->systems.count(), systems[i]) << i;

    // [MissionData] and the rating: 16.31 thrust + 7.5 wing + 5.7 speed + 8.89 agility + 3 range +
    // 2.3 radar + 2.19 guns + 2 stations + 2.76 load + 2 + 2 + 0.5 missiles = 55.14.
    const AircraftMissionData& m = r->missionData;
    EXPECT_STREQ(m.nationName, "Northern Air Arm");
    EXPECT_EQ(m.role, kRoleAttack);
    EXPECT_EQ(m.capability, kDayOnly);
    EXPECT_EQ(m.serviceStartYear, 1985);
    EXPECT_EQ(m.serviceEndYear, 2010);
    EXPECT_EQ(m.exportStartYear, 1990);
    EXPECT_EQ(m.exportEndYear, 2010);
    EXPECT_EQ(m.availability, 3);
    EXPECT_EQ(m.exportAvailability, 2);
    EXPECT_EQ(m.carrierBased, 1);
    EXPECT_EQ(m.primaryRoles, 0x30u);
    EXPECT_EQ(m.secondaryRoles, 0x800Au);
    EXPECT_EQ(m.normalMissionRadius, 350);
    EXPECT_EQ(m.maxMissionRadius, 600);
    EXPECT_EQ(m.minBaseSize, 1);
    EXPECT_EQ(m.ceiling, 12500);
    EXPECT_EQ(m.rating, 55);
    EXPECT_FLOAT_EQ(r->ceiling, 12500.0f);

    const FlightControlData& f = r->flightControl;
    EXPECT_FLOAT_EQ(f.stallSpeed, 62.0f);
    EXPECT_FLOAT_EQ(f.cruiseSpeed, 175.0f);
    EXPECT_FLOAT_EQ(f.maxG, 8.0f);
    EXPECT_NEAR(f.gunBoresightAngle, 1.5f * kDeg, 1e-7f);
    EXPECT_NEAR(f.rocketBoresightAngle, -2.0f * kDeg, 1e-7f);
    const DetectSystemData& d = r->detectSystem;
    EXPECT_EQ(d.radarFlags, 0x100022u);
    EXPECT_NEAR(d.azimuthLimit, 60.0f * kDeg, 1e-6f);
    EXPECT_FLOAT_EQ(d.searchRange, 40000.0f);
    EXPECT_FLOAT_EQ(d.trackRange, 25000.0f);
    EXPECT_NEAR(d.searchStrength, 4.8e17f, 1e11f);  // 40000^4 x 0.25 x (0.005 x 50 + 0.5)
    EXPECT_NEAR(d.trackStrength, 7.8125e16f, 1e10f);
    EXPECT_FLOAT_EQ(d.maxVisibleDistance, 9000.0f);
    EXPECT_STREQ(r->sounds.sounds[kEngineSound].name, "Jet");
    EXPECT_STREQ(r->sounds.sounds[kStallSound].name, "Warning");
    EXPECT_FLOAT_EQ(r->sounds.engineSoundPosition.y, -5.0f);

    // Scaled coefficients (S 20, span 10, chord 20 / 10 = 2) and radians.
    const AeroCoefficients& body = *r->components.record(0)->aero;
    EXPECT_FLOAT_EQ(body.CD0, 0.24f);
    EXPECT_FLOAT_EQ(body.Cyb, -6.0f);
    EXPECT_FLOAT_EQ(body.Cnb, 10.0f);
    EXPECT_FLOAT_EQ(tableLookup(&body.QrAlphaTable, 0.2f), 1.0f);
    const AeroCoefficients& wing = *r->components.record(1)->aero;
    EXPECT_FLOAT_EQ(wing.CL0, 2.0f);
    EXPECT_FLOAT_EQ(wing.CLa, 50.0f);
    EXPECT_FLOAT_EQ(wing.Cmq, -120.0f);
    EXPECT_FLOAT_EQ(wing.Clp, -400.0f);
    EXPECT_FLOAT_EQ(wing.Clr, 100.0f);
    EXPECT_NEAR(wing.clMax, 0.5f * (2.0f + 50.0f * 15.0f * kDeg + 2.0f + 50.0f * 18.0f * kDeg), 1e-4f);
    EXPECT_NEAR(wing.stallHysteresisAlpha, 11.0f * kDeg, 1e-6f);
    EXPECT_NEAR(wing.CDLAlphaTable.step, 10.0f * kDeg, 1e-7f);
    EXPECT_EQ(r->components.record(1)->componentFlags,
              kComponentHasAeroCoefficients | kComponentHasVortexEmitter);
    EXPECT_FLOAT_EQ(r->components.record(1)->vortexPosition.y, -0.5f);

    // A few systems: the jet, the ailerons, the elevator's gear-down setting, the nose gear.
    const auto* jet = static_cast<const JetEngineData*>(systemOf(*r->components.record(0), 4));
    ASSERT_EQ(jet->systemType, kSystemJetEngine);
    const float throttles[5] = {0.0f, 0.48f, 0.68f, 0.8f, 1.0f};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(jet->settings[i].throttle, throttles[i], 1e-6f) << i;
    EXPECT_FLOAT_EQ(jet->gasTemperature.slope, 5.375f);
    EXPECT_EQ(jet->inputIndex, 3);  // THROTTLE, fourth in the control table
    const auto* left = static_cast<const ControlSurfaceData*>(systemOf(*r->components.record(1), 0));
    const auto* right = static_cast<const ControlSurfaceData*>(systemOf(*r->components.record(2), 0));
    EXPECT_FLOAT_EQ(left->deflection.minimum, -1.0f);
    EXPECT_FLOAT_EQ(left->deflection.maximum, 0.5f);
    EXPECT_NEAR(left->Cldc, 0.02f * 10.0f * 20.0f * 20.0f * kDeg, 1e-5f);
    // -0.02 negated by ReverseInput: the pair rolls the aircraft the same way.
    EXPECT_NEAR(right->Cldc, left->Cldc, 1e-6f);
    EXPECT_FLOAT_EQ(left->deflection.speedLimit, 24500.0f);
    EXPECT_EQ(left->inputIndex, 1);
    const auto* elevator = static_cast<const ControlSurfaceData*>(systemOf(*r->components.record(3), 0));
    EXPECT_NEAR(elevator->gearDown.maximum, 2.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(elevator->gearDownScale, 0.6f, 1e-6f);
    const auto* nose = static_cast<const LandingGearData*>(systemOf(*r->components.record(0), 12));
    ASSERT_EQ(nose->systemType, kSystemLandingGear);
    EXPECT_NEAR(nose->springConstant, 10.0f / 0.25f * 5000.0f * 5.82714033f, 0.5f);
    EXPECT_FLOAT_EQ(nose->inverseMaxSteeringSpeed, 0.05f);
    // The bomb bay's stores ride its cradle, which the bay's animation lowers.
    const auto* bay = static_cast<const WeaponStationData*>(systemOf(*r->components.record(0), 9));
    ASSERT_EQ(bay->systemType, kSystemWeaponStation);
    EXPECT_EQ(bay->stationFlags & kStationRotatingPylon, kStationMovingPylon);
    EXPECT_EQ(bay->bombBayAnimationIndex, 2);
    EXPECT_STREQ(bay->modelNodeName, "BayCradle");

    // The mission side finds the paint schemes by folder name.
    EXPECT_EQ(textureSetFind(0, "Navy", list), 1);
    EXPECT_EQ(textureSetFind(0, "base", list), 0);
    EXPECT_EQ(textureSetFind(0, "Desert", list), -1);
    // ... and its facts in the type's record: nation, role, mission radii and the speeds its routes
    // are flown at, read alike unbound and through the look-up a mode module binds.
    missionModule().aircraftTypes = list;
    for (const bool bound : {false, true}) {
        if (bound) bindAircraftTypeRecordFacts();
        AircraftTypeFacts facts;
        ASSERT_EQ(aircraftTypeFacts(0, &facts), 1) << bound;
        EXPECT_STREQ(facts.nationName, "Northern Air Arm") << bound;
        EXPECT_EQ(facts.role, kRoleAttack) << bound;
        EXPECT_EQ(facts.normalMissionRadius, 350) << bound;
        EXPECT_EQ(facts.maxMissionRadius, 600) << bound;
        EXPECT_EQ(facts.stallSpeed, 62.0f) << bound;
        EXPECT_EQ(facts.cruiseSpeed, 175.0f) << bound;
        EXPECT_EQ(facts.climbSpeed, 150.0f) << bound;
        EXPECT_EQ(aircraftTypeFacts(6, &facts), 0) << "past the last type";
    }
    missionTypeLookups().aircraftFacts = nullptr;
    missionModule().aircraftTypes = nullptr;

    // A flight's load and unload with the control map and the object manager's services.
    obj->objInitObjectTypes();
    obj->objReleaseObjectTypes();
    EXPECT_EQ(list->getTypeCount(), 6);
}

// The pilot's armament controls of the sample's control table are on keys of the sample control map
// (stepping through the weapons both ways and by group, the head-up display's modes, the ripple
// quantity and interval, the gun groups, the jettisons and the bay), and the messages the display's
// modes show name them as the aircraft numbers them: 0 caged, 1 air to air, 2 air to ground.
TEST_F(SampleAircraftTest, TheArmamentControlsAreOnKeysAndTheDisplayModesNamedAsNumbered) {
    IniFile map("Controls\\Default.ini", 0, 0, kIniReadReserve);
    for (const char* name :
         {"FIRE_WEAPON", "NEXT_WEAPON", "PREVIOUS_WEAPON", "NEXT_GROUND_WEAPON", "PREVIOUS_GROUND_WEAPON",
          "NEXT_HUD_MODE", "PREVIOUS_HUD_MODE", "RIPPLE_QUANTITY_UP", "RIPPLE_QUANTITY_DOWN",
          "RIPPLE_INTERVAL_UP", "RIPPLE_INTERVAL_DOWN", "NEXT_GUN_GROUP", "PREVIOUS_GUN_GROUP",
          "JETTISON_TANKS", "JETTISON_ALL", "BOMB_BAY"}) {
        EXPECT_GE(ctl->ctlFindControl(name), 0) << name << " is not in the map";
        char key[64] = {};
        map.iniGetString("ControlSet001", name, "", key, sizeof key);
        EXPECT_NE(key[0], 0) << name << " has no key";
    }
    ASSERT_EQ(core.load("LexiconA"), 1);  // the text files' module
    auto* txt = core.acquire<TxtInterface>("TXT");
    ASSERT_NE(txt, nullptr);
    ASSERT_NE(txt->txtLoadTextFile("PlaneText.str"), 0);
    const char* const modes[] = {"caged", "air to air", "air to ground"};
    for (int mode = 0; mode < 3; ++mode) {
        const char* text = txt->txtGetTextByIndex("PlaneText.str", 33 + mode);
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(std::string(text).ends_with(std::string(": ") + modes[mode])) << mode << ": " << text;
    }
    txt->txtUnloadTextFile("PlaneText.str");
    core.release("TXT", txt);
    core.unload("LexiconA");
}

// The sample's control table lists the controls at the places the aircraft refers to them by, with
// the names of the sample control map (the radar's 24 to 33 as the avionics commands name them); the
// first fourteen are state controls.
TEST(SampleControlTable, ControlsAtThePlacesTheAircraftUses) {
    testkit::CountingMem mem;  // module memory: the table's blocks are counted and given back
    testkit::RecordingDbg log;
    testkit::ScopedWorkingDir cwd(AIRHOST_GAME_DIR);
    IniFile ini("Planemodel.ini", 0, 0, kIniReadReserve);
    const size_t held = mem.liveBlocks();
    ControlTable table;
    readControlTable(&table, ini);
    EXPECT_EQ(table.entries.count(), 69);
    EXPECT_EQ(table.stateControlCount, 14);
    const struct {
        int32_t index;
        const char* name;
        int32_t kind;
    } places[] = {
        {0, "PITCH", kControlRangedState},
        {1, "ROLL", kControlRangedState},
        {2, "RUDDER", kControlRangedState},
        {3, "THROTTLE", kControlRangedState},
        {8, "THRUST_VECTOR", kControlRangedState},
        {12, "FIRE_GUN", kControlSingleState},
        {17, "FIRE_WEAPON", kControlSingleEvent},
        {24, "RADAR_POWER", kControlSingleEvent},
        {33, "RADAR_BREAK_LOCK", kControlSingleEvent},
        {34, "NEXT_NEAREST_AIR_TARGET", kControlSingleEvent},
        {36, "NEAREST_AIR_TARGET", kControlSingleEvent},
        {40, "NEXT_TARGET", kControlSingleEvent},
        {42, "FIRST_TARGET", kControlSingleEvent},
        {46, "TARGET_IN_VIEW", kControlSingleEvent},
        {47, "CLEAR_GROUND_TARGET", kControlSingleEvent},
        {22, "GEAR", kControlSingleEvent},
        {54, "LIGHTS", kControlSingleEvent},
        {55, "AI_CONTROL", kControlSingleEvent},
        {56, "JETTISON_TANKS", kControlSingleEvent},
        {57, "WHEEL_BRAKES", kControlSingleEvent},
        {60, "BOMB_BAY", kControlSingleEvent},
        {61, "JETTISON_ALL", kControlSingleEvent},
        {68, "AUTOPILOT", kControlSingleEvent},
    };
    for (const auto& p : places) {
        EXPECT_EQ(controlTableIndexOf(&table, p.name), p.index) << p.name;
        EXPECT_EQ(table.entries.record(p.index)->kind, p.kind) << p.name;
    }
    freeControlTable(&table);
    EXPECT_EQ(mem.liveBlocks(), held);
}

}  // namespace

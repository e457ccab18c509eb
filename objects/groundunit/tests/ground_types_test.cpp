// The ground type data file (keys, defaults, reading order, components by key position, systems)
// and the ground type list (gaps, skipped files, names, requests, marked types, resources, the
// folders, the aim tables), on the test's own module globals over a temporary game folder.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "objects/component_data.h"
#include "objects/damage_model.h"
#include "objects/groundunit/ground_module.h"
#include "objects/groundunit/ground_system_data.h"
#include "objects/groundunit/ground_type_data.h"
#include "objects/groundunit/ground_type_list.h"
#include "objects/module_state.h"
#include "support/ini_file.h"
#include "support/interfaces/ground_unit.h"
#include "support/module_entry.h"
#include "support/paths.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"
#include "testing/recording_gfx.h"
#include "testing/recording_model.h"
#include "testing/recording_pts.h"
#include "testing/recording_snd.h"

namespace {

// Degrees to radians (pi / 180): the type files give angles in degrees, the records keep them in
// radians.
constexpr float kRad = 0.017453292f;

// Text of a type file with the components C1 to Cn. Keys are padded to three digits, so n = 20
// runs from Component[001] to Component[020]; the padding holds up to 99. The extra text follows
// the last component's section, so it has to open a section of its own or its keys fall into [Cn].
std::string components(int n, const char* extra = "") {
    std::string text = "[LandfixtureData]\r\n";
    for (int i = 1; i <= n; ++i)
        text += "Component[" + std::string(i < 10 ? "00" : "0") + std::to_string(i) + "]=C" +
                std::to_string(i) + "\r\n";
    for (int i = 1; i <= n; ++i) text += "[C" + std::to_string(i) + "]\r\nModelNodeName=N\r\n";
    return text + extra;
}

// Fixture over a temporary folder and recording doubles. A test either reads single type texts
// with type(), whose records the fixture frees, or writes a whole data folder with files() and
// fills the list from it, with offer() supplying models. The live blocks counted in SetUp are
// compared in TearDown, so a leak fails the test that made it.
class GroundTypesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dirPush();  // the folder stack keeps its block once it has one
        dirPop();
        // Counted after the folder stack has its block; otherwise the first test to push a folder
        // would seem to leak it.
        baseline = mem.liveBlocks();
        ObjectModuleState& s = objectModuleState();
        s.gfx = &gfx;
        s.pts = &pts;
        s.snd = &snd;
    }
    void TearDown() override {
        list.freeAll();
        for (GroundTypeRecord* r : read) freeGroundTypeRecord(r);
        ObjectModuleState& s = objectModuleState();
        // The doubles are members and die with the fixture, so the global state must not keep
        // pointing at them.
        s.gfx = nullptr;
        s.pts = nullptr;
        s.snd = nullptr;
        EXPECT_EQ(mem.liveBlocks(), baseline) << "every record, component and system given back";
    }
    // Reads a type file's text into a new record (freed at the end): 1 usable, 0 rejected.
    GroundTypeRecord& type(const std::string& text, int* result = nullptr) {
        core.dir.write("Type.ini", text);
        IniFile ini("Type.ini", 0, 0, kIniReadReserve);
        // The record is stored before it is read, so TearDown also frees one that the reader
        // rejects.
        read.push_back(groundTypeRecordCreate());
        const int r = readGroundTypeData(ini, *read.back());
        if (result != nullptr) *result = r;
        // The reference is to the record, not to the vector's slot, so it stays valid when later
        // calls grow the vector.
        return *read.back();
    }
    // The module file, the list and the type files of a data folder Types.
    void files(const std::string& list, const std::vector<std::pair<std::string, std::string>>& types) {
        // The [WeaponAI] keys serve the aim table checks: 01 and 10 are the first and last
        // entries, 11 lies beyond the table and 02 is not a finite number.
        core.dir.write("Landfixture.ini",
                       "[LandfixtureData]\r\nDataDirectory=Types\r\nLandfixtureTypeList=List.ini\r\n"
                       "[WeaponAI]\r\nLeadAmount[01]=0.25\r\nAimOffset[10]=7\r\nLeadAmount[11]=9\r\n"
                       "AimOffset[02]=nan\r\n");
        core.dir.write("Types/List.ini", list);
        for (const auto& [name, text] : types) core.dir.write("Types/" + name, text);
    }
    bool logged(const std::string& part) const {
        for (const std::string& line : log.lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // Makes a model with the nodes Mast and Dish loadable under a name. The fixture owns the model
    // and gfx only borrows it. Names and models are pushed in step, so the same index pairs them;
    // the order of the offers also gives the ids the tests expect.
    void offer(const char* name, float z = 0.0f) {
        auto* m = new testkit::RecordingModel({"Mast", "Dish"});
        m->box[5] = z;
        models.emplace_back(m);
        gfx.modelNames.push_back(name);
        gfx.models.push_back(m);
    }

    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
    testkit::RecordingGfx gfx;
    testkit::RecordingPts pts;
    testkit::RecordingSnd snd;
    std::vector<std::unique_ptr<testkit::RecordingModel>> models;
    GroundTypes list;
    std::vector<GroundTypeRecord*> read;
    size_t baseline = 0;
};

TEST_F(GroundTypesTest, ComponentsByKeyCountAndPosition) {
    int result = -1;
    type("[LandfixtureData]\r\nDamagedModel=X\r\n", &result);
    EXPECT_EQ(result, 0) << "no component: no type";

    GroundTypeRecord& many = type(components(20), &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(many.components.count, 16);
    EXPECT_TRUE(logged("has 20 components, the first 16 are kept"));

    // The third key's section is missing: the parents still resolve by key position.
    GroundTypeRecord& gap =
        type("[LandfixtureData]\r\nEmptyMass=5000\r\nComponent[001]=Hull\r\nComponent[002]=Lost\r\n"
             "Component[003]=Turret\r\nComponent[004]=Gun\r\n"
             "[Hull]\r\nMaxExtentPosition=1,1,3\r\nMinExtentPosition=-1,-1,1\r\n"
             "[Turret]\r\nParentComponentName=hull\r\nMaxExtentPosition=1,1,4\r\n"
             "[Gun]\r\nParentComponentName=Turret\r\n");
    // Four keys give four items although [Lost] does not exist: its slot stays as a placeholder so
    // that later components keep their positions. The checks below index up to 3, hence the
    // ASSERT.
    ASSERT_EQ(gap.components.count, 4);
    const ComponentData* const* c = gap.components.items;
    EXPECT_EQ(c[1]->ownIndex, -1) << "a missing section is never created";
    EXPECT_EQ(c[2]->ownIndex, 2);
    EXPECT_EQ(c[2]->parentIndex, 0) << "parent names compare without regard to case";
    // Hull, Lost, Turret and Gun take the indices 0 to 3, so the Gun's parent is 2; counting only
    // the sections present would give 1.
    EXPECT_EQ(c[3]->parentIndex, 2) << "the Turret's key position, not its place among the present ones";
    EXPECT_FLOAT_EQ(c[0]->mass, 5000.0f) << "the main component carries the empty mass";
    EXPECT_EQ(c[0]->damageRating, kDamageDestroyed);
    // The Hull's extents run from z = 1 to z = 3 with their middle at 2, so a 0 shows that the
    // extents do not place a root component.
    EXPECT_FLOAT_EQ(c[0]->centre.z, 0.0f) << "a component without parent sits at the origin";
    EXPECT_NE(c[2]->damageRating, kDamageDestroyed);
}

// Each case pairs a file text with a lambda that captures nothing and so converts to the plain
// function pointer check. The loop at the end reads the text, expects a usable type and hands over
// the record.
TEST_F(GroundTypesTest, SensorsWeaponsAndMovementInTheirOrder) {
    struct Case {
        const char* what;
        std::string text;
        void (*check)(const GroundTypeRecord&);
    } cases[] = {
        {"no TargetType: no sensors, the visibility keys still read",
         components(1, "[DetectSystem]\r\nRadarSearchRange=3000\r\nRadarSearchStrength=100\r\n"
                       "MaxVisibleDistance=700\r\nHeatSignature=2\r\nRadarCrossSection=inf\r\n"),
         [](const GroundTypeRecord& r) {
             EXPECT_EQ(r.detect.flags, 0u);
             EXPECT_FLOAT_EQ(r.detect.searchRange, 0.0f);
             EXPECT_FLOAT_EQ(r.detect.maxVisibleDistance, 700.0f);
             EXPECT_FLOAT_EQ(r.detect.heatSignature, 2.0f);
             EXPECT_FLOAT_EQ(r.detect.radarCrossSection, 1.0f) << "not finite: the default";
         }},
        {"a search radar of 3000 m and strength 100",
         components(1,
                    "[DetectSystem]\r\nTargetType=air\r\nRadarSearchRange=3000\r\nRadarSearchStrength=100\r\n"
                    "BackupOptics=TRUE\r\nVisualRange=0\r\nNightSight=TRUE\r\n"),
         [](const GroundTypeRecord& r) {
             // The fourth power of the range times 0.25: 8.1e13 x 0.25, about 2.025e13.
             EXPECT_FLOAT_EQ(r.detect.searchStrength, 3000.0f * 3000.0f * 3000.0f * 3000.0f * 0.25f);
             // The 1 stands for TargetType=air. The whole word is compared, so this also shows
             // that BackupOptics and NightSight set no bit here.
             EXPECT_EQ(r.detect.flags, 1u | kDetectRadar | kDetectSearchRadar) << "no track radar: no optics";
         }},
        {"gun keys without a GUN system",
         components(
             1, "[WeaponSystem]\r\nGunRange=3000\r\nGunStabilization=TRUE\r\nMaxYaw=45\r\nMaxPitch=80\r\n"),
         [](const GroundTypeRecord& r) {
             // Without a gun system the range, the stabilisation and the yaw limit are dropped,
             // while the pitch limit is still read: 80 degrees, about 1.396 rad.
             EXPECT_EQ(r.weapon.flags, 0u);
             EXPECT_FLOAT_EQ(r.weapon.gunRange, 0.0f);
             EXPECT_FLOAT_EQ(r.weapon.maxYaw, 0.0f) << "not yaw-limited";
             EXPECT_NEAR(r.weapon.maxPitch, 80.0f * kRad, 1e-6);
         }},
        {"a gun system: its keys, with the sensors' target type",
         "[LandfixtureData]\r\nComponent[001]=Mount\r\n[Mount]\r\nSystemName[001]=Gun\r\n"
         "[Gun]\r\nSystemType=gun\r\nTracerLoading=0\r\nBurstAmount=0\r\n"
         "[DetectSystem]\r\nTargetType=AIR_AND_GROUND\r\n"
         "[WeaponSystem]\r\nGunRange=3000\r\nReloadGunAtAngle=TRUE\r\nGunReloadPitchAngle=90\r\n",
         [](const GroundTypeRecord& r) {
             EXPECT_EQ(r.typeFlags, static_cast<uint32_t>(kGroundTypeGun));
             // The 3 comes from TargetType=AIR_AND_GROUND in [DetectSystem]; the weapon section
             // names no target type of its own.
             EXPECT_EQ(r.weapon.flags, kWeaponGun | 3u | kWeaponReloadAtAngle);
             EXPECT_FLOAT_EQ(r.weapon.gunRange, 3000.0f);
             EXPECT_NEAR(r.weapon.reloadPitch, 90.0f * kRad, 1e-6);
             const auto* gun = static_cast<const GroundGunData*>(r.components.items[0]->systems.item(0));
             ASSERT_NE(gun, nullptr);
             // A tracer loading of 0 is a valid value and stays, while a burst of 0 becomes 1.
             EXPECT_EQ(gun->tracerLoading, 0);
             EXPECT_EQ(gun->burstAmount, 1);
         }},
        {"a warship's guns are stabilised; a road speed moves the type",
         components(1, "[MissionData]\r\nLandfixtureRole=WARSHIP\r\n[MovementSystem]\r\nMaxRoadSpeed=12\r\n"
                       "MaxTurnRate=9\r\n"),
         [](const GroundTypeRecord& r) {
             // The text has neither a gun system nor a GunStabilization key, so the flag can come
             // from the role alone.
             EXPECT_EQ(r.weapon.flags & kWeaponGunStabilized, static_cast<uint32_t>(kWeaponGunStabilized));
             EXPECT_EQ(r.mission.role, kGroundRoleWarship);
             EXPECT_EQ(r.mission.roleValue, 150);
             EXPECT_EQ(r.typeFlags & kGroundTypeMoves, static_cast<uint32_t>(kGroundTypeMoves));
             EXPECT_NEAR(r.movement.maxTurnRate, 9.0f * kRad, 1e-6);
         }},
        {"the deck length from its misspelt key",
         "[LandfixtureData]\r\nComponent[001]=Hull\r\n[Hull]\r\nSystemName[001]=Deck\r\nSystemName[002]="
         "Tank\r\n"
         "SystemName[003]=Nowhere\r\n[Deck]\r\nSystemType=FLIGHT_DECK\r\nFlightDeckLenght=200\r\n"
         "FlightDeckWidth=30\r\n[Tank]\r\nSystemType=FUEL_TANK\r\n",
         [](const GroundTypeRecord& r) {
             const ComponentData& hull = *r.components.items[0];
             ASSERT_EQ(hull.systems.count(), 1) << "a fuel tank and a missing section make no system";
             const auto* deck = static_cast<const FlightDeckData*>(hull.systems.item(0));
             // The record keeps half sizes: 200 / 2 = 100 and 30 / 2 = 15.
             EXPECT_FLOAT_EQ(deck->halfLength, 100.0f);
             EXPECT_FLOAT_EQ(deck->halfWidth, 15.0f);
             EXPECT_EQ(r.typeFlags, static_cast<uint32_t>(kGroundTypeFlightDeck));
         }},
        {"defaults and exports",
         components(1, "[LandfixtureData]\r\nSinkTime=nan\r\n[MissionData]\r\nLandfixtureRole=Nobody\r\n"
                       "ServiceStartYear=1960\r\nServiceEndYear=1980\r\nExportStartYear=1970\r\n"
                       "[Sound]\r\nEngineSoundName=Diesel\r\n"),
         [](const GroundTypeRecord& r) {
             EXPECT_FLOAT_EQ(r.sinkTime, 15.0f);
             EXPECT_FLOAT_EQ(r.sinkTimeVariation, 15.0f);
             // A role name that is not known falls back to the tank and its value.
             EXPECT_EQ(r.mission.role, kGroundRoleTank);
             EXPECT_EQ(r.mission.roleValue, 100);
             // The text does give ExportStartYear=1970, but without Exported=TRUE it is not taken.
             EXPECT_EQ(r.mission.exportStartYear, 0) << "not exported: no export keys";
             EXPECT_EQ(r.mission.formationSizeBase, 1);
             EXPECT_EQ(r.detect.heatSignature, 1.0f);
             EXPECT_STREQ(r.engineSound, "Diesel");
             // Reading a type loads nothing: the sound's name is kept, and the ids stay -1 until a
             // request loads the resources.
             EXPECT_EQ(r.engineSoundId, -1);
             EXPECT_EQ(r.modelId, -1);
             EXPECT_EQ(r.pitchNode, -1);
         }},
        {"an exported type takes its service years by default",
         components(1, "[MissionData]\r\nServiceStartYear=1960\r\nServiceEndYear=1980\r\nExported=TRUE\r\n"
                       "ExportAvailability=RARE\r\n"),
         [](const GroundTypeRecord& r) {
             EXPECT_EQ(r.mission.exportStartYear, 1960);
             EXPECT_EQ(r.mission.exportEndYear, 1980);
             EXPECT_EQ(r.mission.exportAvailability, 2);
         }},
        {"radars and catapults",
         "[LandfixtureData]\r\nComponent[001]=Hull\r\n[Hull]\r\nSystemName[001]=Radar\r\nSystemName[002]="
         "Cat\r\n"
         "SystemName[003]=Track\r\n[Radar]\r\nSystemType=RADAR\r\nRadarType=SEARCH\r\nRadarSearchTime=4\r\n"
         "[Track]\r\nSystemType=RADAR\r\nRadarType=TRACK\r\nRadarSearchTime=4\r\n"
         "[Cat]\r\nSystemType=CATAPULT\r\nStartPosition=0,0,0\r\nEndPosition=30,0,0\r\nLaunchTime=0\r\n",
         [](const GroundTypeRecord& r) {
             const ComponentData& hull = *r.components.items[0];
             // The systems follow the order of the SystemName keys (Radar, Cat, Track), not that
             // of their sections in the text, which fixes the indices used below.
             ASSERT_EQ(hull.systems.count(), 3);
             // A search time of 4 s per turn gives 1 / 4 = 0.25 turns per second.
             EXPECT_FLOAT_EQ(static_cast<const GroundRadarData*>(hull.systems.item(0))->turnsPerSecond,
                             0.25f);
             EXPECT_FLOAT_EQ(static_cast<const GroundRadarData*>(hull.systems.item(2))->turnsPerSecond, -1.0f)
                 << "a tracking radar has no antenna turn";
             const auto* cat = static_cast<const CatapultData*>(hull.systems.item(1));
             EXPECT_FLOAT_EQ(cat->launchTime, 1.0f) << "a launch time of 0 takes the default";
             // The track runs from the origin to x = 30, and headings count clockwise from +y, so
             // +x is 90 degrees.
             EXPECT_NEAR(cat->heading, 90.0f * kRad, 1e-6);
             // Covering 30 m from rest in the default 1 s takes 2 x 30 / 1^2 = 60 m/s^2.
             EXPECT_FLOAT_EQ(cat->acceleration.x, 60.0f);
             EXPECT_EQ(r.typeFlags, static_cast<uint32_t>(kGroundTypeRadar));
         }},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, since the checks run inside lambdas. An ASSERT
        // there leaves only its lambda, so the remaining cases still run.
        SCOPED_TRACE(c.what);
        int result = 0;
        const GroundTypeRecord& r = type(c.text, &result);
        EXPECT_EQ(result, 1);
        c.check(r);
    }
}

TEST_F(GroundTypesTest, TheListStopsAtAGapAndSkipsWhatItCannotRead) {
    files("[Object001]\r\nObjectName=Gun\r\nObjectFullName=Twin Gun\r\nObjectDataFile=Gun.ini\r\n"
          "[Object002]\r\nObjectName=Lost\r\nObjectDataFile=Lost.ini\r\n"
          "[Object003]\r\nObjectName=gun\r\nObjectFullName=Second Gun\r\nObjectDataFile=Gun.ini\r\n"
          "[Object004]\r\nObjectName=Empty\r\nObjectDataFile=Empty.ini\r\n"
          "[Object005]\r\nObjectName=Radar\r\nObjectDataFile=Radar.ini\r\n"
          "[Object007]\r\nObjectName=Beyond\r\nObjectDataFile=Radar.ini\r\n",
          {{"Gun.ini", components(2)}, {"Empty.ini", "[LandfixtureData]\r\n"}, {"Radar.ini", components(1)}});
    // Entry 006 is missing, which ends the count at five. Lost has no file and Empty has no
    // component, so Gun, gun and Radar remain with the indices 0, 1 and 2.
    EXPECT_EQ(readGroundTypeList(list), 3);
    EXPECT_STREQ(list.getTypeName(1), "gun");
    EXPECT_EQ(list.at(1)->index, 1) << "the entry after a missing file takes the next index";
    EXPECT_STREQ(list.getTypeName(2), "Radar");
    EXPECT_EQ(list.findType("GUN"), 0) << "the first of two alike";
    EXPECT_EQ(list.findType("Beyond"), -1) << "the count stops at the first gap";
    EXPECT_EQ(list.findType(nullptr), -1);
    EXPECT_STREQ(list.getTypeFullName(0), "Twin Gun");
    EXPECT_EQ(list.getTypeFullName(3), nullptr);
    GroundTypeRecord* r = nullptr;
    EXPECT_EQ(list.findTypeRecord("radar", &r), 1);
    EXPECT_EQ(r, list.at(2));
    EXPECT_EQ(list.findTypeRecord("none", &r), 0);
    // The record still pointed at Radar from the search before, so a failed search has to clear
    // it.
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(list.getType(-1, &r), nullptr);
    const std::string path = list.getDataFileName();
    EXPECT_NE(path.find("Types"), std::string::npos);
    EXPECT_EQ(path.substr(path.size() - 8), "List.ini");

    // The aim tables: entries 01 to 10 only; numbers that are not finite read as 0.
    IniFile module("Landfixture.ini", 0, 0, kIniReadReserve);
    readWeaponAITables(module);
    // Key numbers start at 1 and table indices at 0: LeadAmount[01] lands in entry 0 and
    // AimOffset[10] in entry 9.
    EXPECT_FLOAT_EQ(groundModule().leadAmount[0], 0.25f);
    EXPECT_FLOAT_EQ(groundModule().aimOffset[9], 7.0f);
    EXPECT_FLOAT_EQ(groundModule().aimOffset[1], 0.0f);
    releaseGameObjectData();

    // A reload reads the list again from the folder of the first read, wherever the working folder is.
    core.dir.write("Types/Radar.ini", "[LandfixtureData]\r\n");
    // From inside Types a path relative to the working folder would look for Types/Types and find
    // nothing. The Radar file has just lost its component, so a count of 2 instead of 3 proves
    // that the type files were read again.
    pathChangeDirectory("Types");
    list.reload();
    pathChangeDirectory("..");
    EXPECT_EQ(list.count(), 2);
}

TEST_F(GroundTypesTest, RequestsLoadATypesResourcesOnce) {
    // Both entries share one data file and differ in the object name, which is also the name of
    // the model to load. SITE is offered below and NOMODEL is not, so only the second request can
    // fail.
    files("[Object001]\r\nObjectName=SITE\r\nObjectDataFile=Site.ini\r\n"
          "[Object002]\r\nObjectName=NOMODEL\r\nObjectDataFile=Site.ini\r\n",
          {{"Site.ini",
            "[LandfixtureData]\r\nDamagedModel=SITEDMG\r\nDestroyedEffect=Fire\r\nComponent[001]=Low\r\n"
            "Component[002]=High\r\nComponent[003]=Mid\r\nComponent[004]=AlsoMid\r\n"
            "[Low]\r\nMaxExtentPosition=1,1,1\r\nMinExtentPosition=-1,-1,0\r\n"
            "[High]\r\nParentComponentName=Low\r\nMaxExtentPosition=1,1,9\r\nMinExtentPosition=-1,-1,7\r\n"
            "[Mid]\r\nParentComponentName=Low\r\nMaxExtentPosition=1,1,5\r\nMinExtentPosition=-1,-1,3\r\n"
            "[AlsoMid]\r\nParentComponentName=Low\r\nMaxExtentPosition=1,1,5\r\nMinExtentPosition=-1,-1,3\r\n"
            "[WeaponSystem]\r\nYawModelNodeName=Mast\r\nPitchModelNodeName=Dish\r\n"
            "[Sound]\r\nEngineSoundName=Diesel\r\n"}});
    ASSERT_EQ(readGroundTypeList(list), 2);
    // The order of the offers matters: SITE gets model id 0 and SITEDMG id 1, as checked below.
    offer("SITE");
    offer("SITEDMG");
    pts.effectTypes = {"Fire"};
    snd.types = {"Diesel"};

    GroundUnitCreateParams byName{};
    // An index of -1 makes the request search by name, here in another case than the list's SITE.
    // The copy made afterwards carries the index 0 found by that search.
    byName.groundType = -1;
    std::snprintf(byName.typeName, sizeof byName.typeName, "site");
    list.requestType(&byName);
    EXPECT_EQ(byName.groundType, 0) << "the index found by name is written back";
    GroundUnitCreateParams again = byName;
    list.requestType(&again);
    // The searched text also matches SITEDMG, so two calls in all mean one load of each model over
    // both requests.
    EXPECT_EQ(gfx.callsOf("gfxLoadModel SITE").size(), 2u) << "the model and its damaged form, once";
    const GroundTypeRecord& site = *list.at(0);
    EXPECT_EQ(site.used, 1);
    EXPECT_EQ(site.modelId, 0);
    EXPECT_EQ(site.damagedModelId, 1);
    EXPECT_EQ(site.destroyedModelId, -1);
    EXPECT_EQ(site.destroyedEffectId, 0);
    EXPECT_EQ(site.yawNode, 0);
    EXPECT_EQ(site.pitchNode, 1);
    EXPECT_EQ(site.engineSoundId, 0);
    EXPECT_FLOAT_EQ(site.maxSoundRange2, 100.0f);
    // Components run from the highest to the lowest: High reaches z = 9, Mid and AlsoMid both
    // reach 5 and keep their key order, and Low reaches 1. The -1 after the fourth ends the list,
    // which is why five entries are compared.
    const int32_t order[5] = {1, 2, 3, 0, -1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(site.componentOrder[i], order[i]) << i;

    // A model that does not load: nothing else of the type, tried again at the next request.
    GroundUnitCreateParams noModel{};
    noModel.groundType = 1;
    list.requestType(&noModel);
    list.requestType(&noModel);
    EXPECT_EQ(list.at(1)->modelId, -1);
    // The damaged model is on offer and named in the shared file, so -1 shows that the load
    // stopped at the missing main model.
    EXPECT_EQ(list.at(1)->damagedModelId, -1);
    // One try for each of the two requests: a failed load is not remembered as done.
    EXPECT_EQ(gfx.callsOf("gfxLoadModel NOMODEL").size(), 2u);

    // Unknown names, indices out of range and no record change nothing.
    GroundUnitCreateParams unknown{};
    unknown.groundType = -1;
    std::snprintf(unknown.typeName, sizeof unknown.typeName, "None");
    list.requestType(&unknown);
    EXPECT_EQ(unknown.groundType, -1);
    list.requestType(nullptr);
    // The list has two types, so 7 is out of range. For this call and the null request above, the
    // check is that they return and leave the list usable.
    list.markTypeUsed(7);

    // Each flight starts without marks; marked types load together.
    clearUsedTypes(list);
    EXPECT_EQ(list.at(0)->used, 0);
    // Clearing drops the model id along with the mark, so a type must be loaded anew before its
    // next use.
    EXPECT_EQ(list.at(0)->modelId, -1);
    list.markTypeUsed(0);
    list.loadMarkedTypes();
    // The record names no request this time: the mark alone is enough for the type to be loaded.
    EXPECT_EQ(list.at(0)->modelId, 0);
    EXPECT_EQ(list.at(1)->modelId, -1) << "not marked";
}

}  // namespace

/*
 * Brings ground units up to the point where a test can step them without the game around them.
 * SetUp points the module globals at the fixture's own doubles, types() writes type texts to files
 * and reads them back, and unit() and flyer() then register objects with the fake object system.
 * From there step() drives them, and rounds, wrecks and missiles they create land in vectors the
 * tests can read. The order is SetUp, types(), then units; reset() allows another round with the
 * same types, and TearDown clears the globals, which point into the fixture.
 */
#include "objects/groundunit/tests/unit_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "objects/game_object_data.h"
#include "objects/groundunit/ground_module.h"
#include "objects/module_state.h"
#include "support/ini_file.h"
#include "support/interfaces/ground_unit.h"
#include "support/interfaces/wreck_params.h"
#include "support/module_entry.h"
#include "support/paths.h"
#include "support/strings.h"

namespace groundtest {

// Sections refer to each other by name: the component list names Cabin and Mast, and Mast names
// Cabin as its parent and Antenna as its system. Renaming a section means renaming its references
// too.
const char* const kRadarType =
    "[LandfixtureData]\r\nDestroyedModel=RADARRUIN\r\nDestroyedEffect=Blaze\r\nComponent[001]=Cabin\r\n"
    "Component[002]=Mast\r\n"
    "[Cabin]\r\nModelNodeName=Base\r\nMaxExtentPosition=2,3,3\r\nMinExtentPosition=-2,-3,0\r\n"
    "DamageRating=DESTROYED\r\n"
    "[Mast]\r\nParentComponentName=Cabin\r\nModelNodeName=Mast\r\nMaxExtentPosition=1,1,8\r\n"
    "MinExtentPosition=-1,-1,3\r\nSystemName[001]=Antenna\r\n"
    "[Antenna]\r\nSystemType=RADAR\r\nRadarType=SEARCH_AND_TRACK\r\nYawModelNodeName=Antenna\r\n"
    "[DetectSystem]\r\nTargetType=AIR\r\nRadarSearchTime=4\r\nRadarSearchRange=20000\r\nRadarSearchStrength="
    "100\r\n"
    "RadarTrackTime=2\r\nRadarTrackRange=10000\r\nRadarTrackStrength=100\r\nRadarPosition=0,0,6\r\n"
    "RadarMinimumRange=500\r\nRadarMinimumAlt=50\r\nDataLink=TRUE\r\nMaxVisibleDistance=5000\r\n"
    "HeatSignature=2\r\nRadarCrossSection=20\r\n"
    "[WeaponSystem]\r\nYawModelNodeName=Mast\r\n"
    "[Sound]\r\nEngineSoundName=Generator\r\n";

// WeaponControlTest::SetUp builds its variants by finding "GunRange=3500" and "RangeFinder=2" here
// and replacing 13 characters, so both must keep this spelling; a failed find makes
// std::string::replace throw. The aim test also counts on the crew values: with aimQuality 2 it
// expects offset index 2 + 2 = 4 and lead index 2 + 3 = 5.
const char* const kGunType =
    "[LandfixtureData]\r\nComponent[001]=Carriage\r\nComponent[002]=Guns\r\n"
    "[Carriage]\r\nModelNodeName=Base\r\nMaxExtentPosition=1.6,2.5,1\r\nMinExtentPosition=-1.6,-2.5,0\r\n"
    "DamageRating=DESTROYED\r\n"
    "[Guns]\r\nParentComponentName=Carriage\r\nModelNodeName=Turret\r\nMaxExtentPosition=1.2,3.5,2.4\r\n"
    "MinExtentPosition=-1.2,-1,1\r\nSystemName[001]=LeftGun\r\nSystemName[002]=FireControl\r\n"
    "[LeftGun]\r\nSystemType=GUN\r\nGunTypeName=Flak\r\nTracerLoading=4\r\nMaxAmmo=20\r\nBurstAmount=5\r\n"
    "MuzzlePosition=0,3,2\r\n"
    "[FireControl]\r\nSystemType=RADAR\r\nRadarType=FIRE_CONTROL\r\nYawModelNodeName=Turret\r\n"
    "[DetectSystem]\r\nTargetType=AIR\r\nRadarTrackTime=1\r\nRadarTrackRange=6000\r\nRadarTrackStrength="
    "50\r\n"
    "BackupOptics=TRUE\r\nRadarPosition=0,0,2.5\r\nRadarMinimumAlt=20\r\nVisualRange=4000\r\n"
    "ViewportPosition=0,1,2\r\nMaxVisibleDistance=4000\r\nRadarCrossSection=6\r\n"
    "[WeaponSystem]\r\nPitchAngleRate=45\r\nMaxPitch=87\r\nMinPitch=-5\r\nDefaultPitchAngle=30\r\n"
    "YawAngleRate=90\r\nGunRange=3500\r\nGunMinAltitude=10\r\nGunRadarTracking=TRUE\r\nRangeFinder=2\r\n"
    "BallisticComputer=3\r\nPitchModelNodeName=Guns\r\nYawModelNodeName=Turret\r\n";

// The missile test brackets these ranges: no launch at 1900 or 24100, a launch at 2100 and 23900.
// Changing either limit means changing those cases.
const char* const kLauncherType =
    "[LandfixtureData]\r\nComponent[001]=Mount\r\nComponent[002]=Rail\r\n"
    "[Mount]\r\nModelNodeName=Base\r\nMaxExtentPosition=1.5,1.5,1.2\r\nMinExtentPosition=-1.5,-1.5,0\r\n"
    "DamageRating=DESTROYED\r\n"
    "[Rail]\r\nParentComponentName=Mount\r\nModelNodeName=Rail\r\nMaxExtentPosition=0.8,4,2.5\r\n"
    "MinExtentPosition=-0.8,-2,1.2\r\nSystemName[001]=Launcher\r\n"
    "[Launcher]\r\nSystemType=MISSILE\r\nMissileID=1\r\nWeaponTypeName=Arrow\r\nWeaponPosition=0,1,2.2\r\n"
    "ShowMissile=TRUE\r\n"
    "[DetectSystem]\r\nTargetType=AIR\r\nDataLink=TRUE\r\nMaxVisibleDistance=6000\r\n"
    "[WeaponSystem]\r\nPitchAngleRate=15\r\nMaxPitch=70\r\nMinPitch=10\r\nDefaultPitchAngle=20\r\n"
    "YawAngleRate=40\r\nMissileRange=24000\r\nMinMissileRange=2000\r\nMissileLaunchTime=1.5\r\n"
    "PitchModelNodeName=Rail\r\nYawModelNodeName=Turret\r\n";

const char* const kOpticsType =
    "[LandfixtureData]\r\nComponent[001]=Body\r\n"
    "[Body]\r\nModelNodeName=Base\r\nMaxExtentPosition=1,2,2\r\nMinExtentPosition=-1,-2,0\r\n"
    "SystemName[001]=Cannon\r\n"
    "[Cannon]\r\nSystemType=GUN\r\nGunTypeName=Cannon\r\nTracerLoading=0\r\nMaxAmmo=100\r\nBurstAmount=3\r\n"
    "MuzzlePosition=0,2,1.5\r\n"
    "[DetectSystem]\r\nTargetType=AIR\r\nVisualRange=3000\r\nVisualMinimumAlt=30\r\nViewportPosition=0,0,"
    "2\r\n"
    "MaxVisibleDistance=3000\r\n"
    "[WeaponSystem]\r\nPitchAngleRate=60\r\nMaxPitch=80\r\nMinPitch=0\r\nYawAngleRate=120\r\nGunRange="
    "2500\r\n"
    "PitchModelNodeName=Guns\r\nYawModelNodeName=Turret\r\n";

void GroundUnitTest::SetUp() {
    // Saved before the scripted source replaces it, because TearDown puts it back.
    previousRnd = moduleGlobals().rnd;
    moduleGlobals().rnd = &rnd;
    // Listed in the bit order of the header's constants, AIR first for 0x1 and REMOTEOBJECT eighth
    // for 0x80. Keep the two in step.
    for (const char* name : {"AIR", "GROUND", "FRIENDLY", "ENEMY", "DETECTED", "IDENTIFIED", "NETOBJECT",
                             "REMOTEOBJECT", "ASLEEP"})
        obj.objRegisterStatusFlag(name);
    obj.groups = {
        {"AircraftGroup", kAircraftGroup}, {"LandfixtureGroup", kGroundGroup}, {"WreckGroup", kWreckGroup}};
    obj.types = {{"Roundmodel", kRoundType}, {"Rocketmodel", kMissileType}, {"Hulkmodel", kWreckType}};
    // Stands in for object creation. Rounds and wrecks are copied out of the caller's record and
    // answered with kNoObject, so they exist just as data; a missile becomes a real
    // RecordingWeapon with a handle. The casts trust the type number to tell which record params
    // points at.
    obj.onCreate = [this](int32_t type, int32_t, const void* params) -> ObjectHandle {
        if (type == kRoundType) {
            rounds.push_back(*static_cast<const RoundCreateParams*>(params));
            return kNoObject;
        }
        if (type == kWreckType) {
            wrecks.push_back(*static_cast<const WreckCreateParams*>(params));
            return kNoObject;
        }
        if (type != kMissileType) return kNoObject;
        madeWeapons.push_back(std::make_unique<testkit::RecordingWeapon>());
        // Weapons are numbered under 3, which neither flyers (1) nor units (2) use. reset() leaves
        // nextWeapon alone, so the numbers keep rising within a test.
        const ObjectHandle handle = objectHandleMake(3, nextWeapon++);
        // The object system gets a bare pointer while madeWeapons owns the weapon; the unique_ptr
        // keeps its address fixed when the vector grows.
        obj.add(handle, madeWeapons.back().get());
        return handle;
    };
    msn.friendlyFlag = kFriendly;
    msn.enemyFlag = kEnemy;
    wld.terrain = &terrain;
    gfx.makeInstances = true;
    env.gravity = 9.81f;
    // These pointers lead to members of the fixture, so they must not outlive it. The net pointer
    // is not set here; the test of remote copies connects it itself.
    ObjectModuleState& s = objectModuleState();
    s.obj = &obj;
    s.msn = &msn;
    s.wld = &wld;
    s.gfx = &gfx;
    s.pts = &pts;
    s.snd = &snd;
    s.env = &env;
    s.ter = &terrain;
    s.aircraftGroup = kAircraftGroup;
    s.landfixtureGroup = kGroundGroup;
    s.missileGroup = kMissileGroup;
    s.bulletTypeList = static_cast<GunTypeList*>(&guns);
    s.missileTypeList = static_cast<WeaponTypeList*>(&weapons);
    // The aim test works out the drop with 9.81 as well, so a change here must be made there too.
    s.gravity = 9.81f;
    s.gravityVector = Vec3{0.0f, 0.0f, -9.81f};
    statusFlagsInit();
    GroundModuleValues& m = groundModule();
    m.typeList = &groundTypes;
    m.wreckType = kWreckType;
    m.wreckGroup = kWreckGroup;
    m.shadow = 2;
    m.visualFactor = 1.0f;

    // The names given to add() must match GunTypeName and WeaponTypeName in the type texts: Flak
    // for the gun, Cannon for the optics type, Arrow for the launcher.
    GunRecord& flak = guns.add("Flak", kRoundType, kRoundGroup);
    flak.shotInterval = 0.1f;
    flak.flags = kGunFlak;
    flak.accuracy = 80.0f;
    flak.timeFactor = 0.002f;
    flak.explosiveMass = 0.1f;
    flak.blastRadius = 10.0f;
    flak.flashTime = 0.05f;
    GunRecord& cannon = guns.add("Cannon", kRoundType, kRoundGroup);
    cannon.shotInterval = 0.25f;
    cannon.flashTime = 0.1f;
    WeaponRecord& arrow = weapons.add("Arrow", kWeaponMissile, kMissileType, kMissileGroup);
    arrow.guided.seeker.seekerType = 1;
    // Kept as a cosine, about 0.985 for 10 degrees; a larger value means a narrower cone.
    arrow.guided.seeker.acquisitionCosine = std::cos(10.0f * kRad);
}

// Units go first, while the flyers they may be aiming at and the object system still exist.
// Emptying units and flyers also restarts their handle numbers at 0, since those come from the
// vector sizes.
void GroundUnitTest::reset() {
    for (StaticGroundUnit* u : units) u->destroyObject();
    units.clear();
    flyers.clear();
    madeWeapons.clear();
    obj.objects.clear();
    msn.events.clear();
    msn.eventUpdates.clear();
    rounds.clear();
    wrecks.clear();
    wld.hitEvents.clear();
}

// The units are destroyed before the types they were made from are freed, and the module state is
// blanked after both, so cleanup still finds the doubles in place.
void GroundUnitTest::TearDown() {
    reset();
    groundTypes.freeAll();
    releaseGameObjectData();
    objectModuleState() = ObjectModuleState{};
    groundModule() = GroundModuleValues{};
    moduleGlobals().rnd = previousRnd;
}

void GroundUnitTest::types(const std::vector<std::pair<std::string, std::string>>& list) {
    // The tests' indices count from 0 and these keys from 1: offset index 2 is AimOffset[03] =
    // 0.016, and lead index 3 is LeadAmount[04] = 0.4.
    core.dir.write(
        "Landfixture.ini",
        "[LandfixtureData]\r\nDataDirectory=Types\r\nLandfixtureTypeList=List.ini\r\n"
        "[GameObjectData]\r\nVolumeStructurePoint=60\r\n"
        "[WeaponAI]\r\nLeadAmount[01]=0.1\r\nLeadAmount[02]=0.2\r\nLeadAmount[03]=0.3\r\n"
        "LeadAmount[04]=0.4\r\nLeadAmount[05]=0.5\r\nLeadAmount[06]=0.6\r\nLeadAmount[07]=0.7\r\n"
        "LeadAmount[08]=0.8\r\nLeadAmount[09]=0.9\r\nLeadAmount[10]=1\r\n"
        "AimOffset[01]=0.02\r\nAimOffset[02]=0.018\r\nAimOffset[03]=0.016\r\nAimOffset[04]=0.014\r\n"
        "AimOffset[05]=0.012\r\nAimOffset[06]=0.01\r\nAimOffset[07]=0.008\r\nAimOffset[08]=0.006\r\n"
        "AimOffset[09]=0.004\r\nAimOffset[10]=0.002\r\n");
    std::string text;
    int n = 1;
    for (const auto& [name, data] : list) {
        char section[24];
        std::snprintf(section, sizeof section, "Object%03d", n++);
        text += "[" + std::string(section) + "]\r\nObjectName=" + name + "\r\nObjectFullName=The " + name +
                "\r\nObjectDataFile=" + name + ".ini\r\n";
        core.dir.write("Types/" + name + ".ini", data);
        // The node order matters: the idle turret test reads nodes[1] as Turret. models owns the
        // object, and gfx holds a bare pointer beside the name at the same position.
        auto* model = new testkit::RecordingModel({"Base", "Turret", "Guns", "Rail", "Mast", "Antenna"});
        models.emplace_back(model);
        gfx.modelNames.push_back(name);
        gfx.models.push_back(model);
    }
    core.dir.write("Types/List.ini", text);
    {
        // The block closes this reader before the type list is read.
        IniFile ini("Landfixture.ini", 0, 0, kIniReadReserve);
        readWeaponAITables(ini);
    }
    // Catches a type that was not read. A failed ASSERT leaves just this function, so the caller
    // carries on.
    ASSERT_EQ(readGroundTypeList(groundTypes), static_cast<int32_t>(list.size()));
}

GroundUnitCreateParams GroundUnitTest::record(const char* typeName, DVec3 at, float heading,
                                              ObjectFlags flags) {
    GroundUnitCreateParams p{};
    strCopy(p.head.name, typeName, sizeof p.head.name);
    p.head.position = at;
    p.head.heading = heading;
    p.head.flags = flags;
    // No index is given; unitFrom() passes the record to requestType, with the type named in
    // typeName, before the unit is built.
    p.groundType = -1;
    strCopy(p.typeName, typeName, sizeof p.typeName);
    return p;
}

StaticGroundUnit* GroundUnitTest::unit(const char* typeName, DVec3 at, float heading, ObjectFlags flags) {
    GroundUnitCreateParams p = record(typeName, at, heading, flags);
    return unitFrom(&p);
}

// The type is requested before the constructor sees the record. The handle number is the count
// before push_back, so the first unit gets 0. The unit is held by bare pointer and ends through
// destroyObject in reset().
StaticGroundUnit* GroundUnitTest::unitFrom(GroundUnitCreateParams* p) {
    groundTypes.requestType(p);
    auto* u = new StaticGroundUnit(&p->head, nullptr);
    const ObjectHandle handle = objectHandleMake(kGroundGroup, static_cast<int32_t>(units.size()));
    u->setObjectID(handle);
    obj.add(handle, u);
    units.push_back(u);
    return u;
}

testkit::StraightFlyer* GroundUnitTest::flyer(DVec3 at, Vec3 velocity, ObjectFlags flags) {
    flyers.push_back(std::make_unique<testkit::StraightFlyer>());
    testkit::StraightFlyer* f = flyers.back().get();
    f->position = at;
    f->velocity = velocity;
    f->setObjectFlags(flags);
    f->radarCrossSection = 10.0f;
    // The flyer is already in the vector, hence the - 1: the first one gets number 0.
    const ObjectHandle handle = objectHandleMake(kAircraftGroup, static_cast<int32_t>(flyers.size()) - 1);
    f->setObjectID(handle);
    obj.add(handle, f);
    return f;
}

void GroundUnitTest::step(float dt, int n) {
    for (int i = 0; i < n; ++i) {
        // Flyers move first, so units aim at this step's positions, not the last one's. Inactive
        // objects are skipped, and launched weapons are not stepped at all.
        for (auto& f : flyers)
            if (f->isActive()) f->update(dt);
        for (StaticGroundUnit* u : units)
            if (u->isActive()) u->update(dt);
    }
}

testkit::RecordingModel* GroundUnitTest::modelOf(StaticGroundUnit* u) const {
    // The cast is unchecked and holds because the unit's model comes from the recording gfx.
    return static_cast<testkit::RecordingModel*>(u->state.model);
}

// Counts since the last reset(); the launch tests take kind 1 as the sign that a missile has gone.
int GroundUnitTest::eventsOfKind(int32_t kind) const {
    int n = 0;
    for (const MissionEvent& e : msn.events) n += e.kind == kind ? 1 : 0;
    return n;
}

}  // namespace groundtest

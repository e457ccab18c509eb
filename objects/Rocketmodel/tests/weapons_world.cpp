// WeaponsWorld: the bring-up and the helpers.
#include "objects/Rocketmodel/tests/weapons_world.h"

#include <filesystem>
#include <fstream>

#include "host/core/interface_manager.h"
#include "objects/Landfixture/tests/modules/straight_flyer_params.h"
#include "support/interfaces/gun_types.h"
#include "support/interfaces/weapon_types.h"
#include "support/strings.h"

namespace {

// The base list, written for each world. A group's ObjectFlags takes its name from the status
// flags declared at the top, so a renamed flag has to change in both places. The section numbers
// matter too: the optional lists below are appended to this text and carry on from Object003 and
// ObjectGroup005.
const char* const kObjectList =
    "[StatusFlags]\r\nStatusFlag01=GROUND\r\nStatusFlag02=MISSILE\r\nStatusFlag03=ASLEEP\r\n"
    "StatusFlag04=NETOBJECT\r\nStatusFlag05=REMOTEOBJECT\r\nStatusFlag06=TARGETABLE\r\n"
    "StatusFlag07=PLAYERLAUNCHED\r\nStatusFlag08=PLAYERTARGET\r\nStatusFlag09=PLAYEROBJECT\r\nStatusFlag10="
    "AIR\r\n"
    "StatusFlag11=FRIENDLY\r\nStatusFlag12=ENEMY\r\n"
    "[Object001]\r\nObjectDLLName=Straightflyer\r\n[Object002]\r\nObjectDLLName=Roundmodel\r\n"
    "[Object003]\r\nObjectDLLName=Rocketmodel\r\n"
    "[ObjectGroup001]\r\nGroupName=AircraftGroup\r\nGroupSize=16\r\nSearchable=TRUE\r\nObjectFlags=AIR\r\n"
    "[ObjectGroup002]\r\nGroupName=LandfixtureGroup\r\nGroupSize=16\r\nSearchable=TRUE\r\nObjectFlags="
    "GROUND\r\n"
    "[ObjectGroup003]\r\nGroupName=MissileGroup\r\nGroupSize=64\r\nSearchable=TRUE\r\nObjectFlags=MISSILE\r\n"
    "[ObjectGroup004]\r\nGroupName=BulletGroup\r\nGroupSize=4096\r\n"
    "[ObjectGroup005]\r\nGroupName=WreckGroup\r\nGroupSize=16\r\n";

// Appended straight after the base list, so its numbers start at Object004 and ObjectGroup006.
// Hulkmodel gets no group here because WreckGroup is already in the base list.
const char* const kLightObjects =
    "[Object004]\r\nObjectDLLName=Cannonround\r\n[Object005]\r\nObjectDLLName=Decoymodel\r\n"
    "[Object006]\r\nObjectDLLName=Fragmentmodel\r\n[Object007]\r\nObjectDLLName=Hulkmodel\r\n"
    "[ObjectGroup006]\r\nGroupName=ShellGroup\r\nGroupSize=64\r\n"
    "[ObjectGroup007]\r\nGroupName=CounterMeasureGroup\r\nGroupSize=16\r\nObjectFlags=AIR\r\n"
    "[ObjectGroup008]\r\nGroupName=DebrisGroup\r\nGroupSize=64\r\n";

// Object008 follows the last number of the light objects, so this piece fits only behind them. Its
// group, LandfixtureGroup, is in the base list.
const char* const kGroundUnits = "[Object008]\r\nObjectDLLName=Landfixture\r\n";

// An output stream does not create folders, so the parent is made first; Weapons/Weapons.dat needs
// this. Binary mode keeps the bytes from any newline translation.
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

// Remembers the code of every service it registers, so that TearDown can check that its users have
// given it back and then unregister it.
template <typename T>
void WeaponsWorld::reg(const char* code, T* service) {
    EXPECT_EQ(core.im().imRegisterInterface(code, service, nullptr), 1);
    registered.emplace_back(code);
}

// Settings such as lightObjectFiles, groundUnits, missileSections and pts.effectTypes are read
// here and must be set before the call. The files are written first, then the test's own services
// are registered, and the modules are loaded last. A failed ASSERT leaves just this function, so
// the calling test runs on with whatever was set up by then.
void WeaponsWorld::start(const std::vector<WeaponRecord>& weapons, const std::vector<GunRecord>& guns,
                         const BallisticTable* table, const std::string& roundSettings) {
    const std::string game = AIRHOST_GAME_DIR;
    for (const char* module :
         {"Entityhub.so", "Landscape.so", "Theatre.so", "Skyweather.so", "Roundmodel.so", "Rocketmodel.so"})
        core.install(game + "/" + module, module);
    core.install(std::string(STRAIGHTFLYER_MODULE), "Straightflyer.so");
    std::filesystem::create_symlink(game + "/Terrain", core.dir.path() + "/Terrain");
    // A non-empty lightObjectFiles is the switch for the light object modules as well as the
    // source of their files.
    const bool light = !lightObjectFiles.empty();
    if (light)
        for (const char* module : {"Cannonround.so", "Decoymodel.so", "Fragmentmodel.so", "Hulkmodel.so"})
            core.install(game + "/" + module, module);
    // groundUnits has no effect without the light objects: with lightObjectFiles empty,
    // Landfixture is neither installed nor listed.
    const bool ground = light && groundUnits;
    if (ground) {
        core.install(game + "/Landfixture.so", "Landfixture.so");
        for (const char* name : {"Objects", "Landfixture.ini"})
            std::filesystem::create_symlink(game + "/" + name, core.dir.path() + "/" + name);
    }
    for (const auto& [name, text] : lightObjectFiles) core.dir.write(name, text);
    core.dir.write("Objects.ini",
                   std::string(kObjectList) + (light ? kLightObjects : "") + (ground ? kGroundUnits : ""));
    // The encoder takes pointers, and these point into the caller's vector, which outlives the
    // call. The order is kept, because tests address a weapon by its position: the fifth record is
    // weapon 4.
    std::vector<const WeaponRecord*> w;
    for (const WeaponRecord& r : weapons) w.push_back(&r);
    std::vector<const GunRecord*> g;
    for (const GunRecord& r : guns) g.push_back(&r);
    writeBytes(core.dir.path() + "/Weapons/Weapons.dat", encodeWeaponList(w));
    writeBytes(core.dir.path() + "/Guns.dat", encodeGunList(g));
    // Roundmodel.ini names Ballistic.dat whether or not a table was given; with a null table no
    // such file is written.
    if (table != nullptr) writeBytes(core.dir.path() + "/Ballistic.dat", encodeBallisticTable(*table));
    // missileHitSettings lands directly behind the [Hits] keys, so plain key lines in it belong to
    // that section. missileSections comes after it and has to open with its own section header to
    // leave [Hits].
    core.dir.write(
        "Rocketmodel.ini",
        "[WeaponData]\r\nDataDirectory=Weapons\r\nWeaponTypeList=Weapons.dat\r\n"
        "[Hits]\r\nGroundHitEffectName=Ground\r\nWaterHitEffectName=Water\r\nObjectHitEffectName=Object\r\n"
        "ObjectHitSoundName=Bang\r\n" +
            missileHitSettings + missileSections);
    // roundSettings continues [GunData] in the same way, until a header of its own or [TracerData]
    // ends it.
    core.dir.write("Roundmodel.ini",
                   "[GunData]\r\nGunTypeList=Guns.dat\r\nBallisticData=Ballistic.dat\r\n" + roundSettings +
                       "[TracerData]\r\nMaxVertexCount=64\r\nMaxIndexCount=96\r\n"
                       "[GunHits]\r\nGroundHitEffectName=Ground\r\nWaterHitEffectName=Water\r\n"
                       "ObjectHitEffectName=Object\r\n");
    // The defaults are the effect names used in the two ini files above. A test that filled the
    // list beforehand keeps its own.
    if (pts.effectTypes.empty()) pts.effectTypes = {"Ground", "Water", "Object"};
    // The casts make T the interface type, so the pointer registered is the one to that interface
    // and not to the whole test object.
    reg("GFX", static_cast<GfxInterface*>(&gfx));
    reg("MSN", static_cast<MsnInterface*>(&msn));
    reg("PTS", static_cast<PtsInterface*>(&pts));
    reg("SND", static_cast<SndInterface*>(&snd));
    reg("AVN", static_cast<AvnInterface*>(&avn));
    reg("NET", static_cast<NetInterface*>(&net));
    ASSERT_EQ(core.load("Landscape"), 1);
    ter = core.acquire<TerInterface>("TER");
    ASSERT_NE(ter, nullptr);
    ter->terSetTerrainFolder("Terrain");
    ter->terLoadTerrainList();
    ASSERT_EQ(ter->terSelectTerrain("SELKIE"), 1);
    ASSERT_EQ(ter->terLoadTerrainData("SELKIE", 0), 1);
    ASSERT_EQ(core.load("Theatre"), 1);
    wld = core.acquire<WldInterface>("WLD");
    ASSERT_NE(wld, nullptr);
    wld->wldCreateGrid(64, 64, 16);
    wld->wldSetWorldLimits(0.0f, 20000.0f, 0.0f);
    ASSERT_EQ(core.load("Skyweather"), 1);
    env = core.acquire<EnvInterface>("ENV");
    ASSERT_NE(env, nullptr);
    ASSERT_EQ(env->envLoadEnvironmentData("Terrain\\Selkie\\SelkieSky.ini"), 1);
    ASSERT_EQ(core.load("Entityhub"), 1);
    obj = core.acquire<ObjInterface>("OBJ");
    ASSERT_NE(obj, nullptr);
    obj->objSetObjectDLLDirectory(core.dir.path().c_str());
    ASSERT_EQ(obj->objLoadObjectList("Objects.ini"), 1);
    obj->objInitObjectTypes();
    // The flag values come from the object list, so they can be fetched only once Objects.ini is
    // loaded.
    msn.friendlyFlag = obj->objGetStatusFlags("FRIENDLY");
    msn.enemyFlag = obj->objGetStatusFlags("ENEMY");
    roundType = obj->objFindObjectType("Roundmodel");
    missileType = obj->objFindObjectType("Rocketmodel");
    flyerType = obj->objFindObjectType("Straightflyer");
    bulletGroup = obj->objFindObjectGroup("BulletGroup");
    missileGroup = obj->objFindObjectGroup("MissileGroup");
    aircraftGroup = obj->objFindObjectGroup("AircraftGroup");
    ASSERT_GE(roundType, 0);
    ASSERT_GE(missileType, 0);
    // Without the light objects, their types and groups are not looked up and keep the values they
    // had.
    if (!light) return;
    shellType = obj->objFindObjectType("Cannonround");
    decoyType = obj->objFindObjectType("Decoymodel");
    debrisType = obj->objFindObjectType("Fragmentmodel");
    wreckType = obj->objFindObjectType("Hulkmodel");
    shellGroup = obj->objFindObjectGroup("ShellGroup");
    decoyGroup = obj->objFindObjectGroup("CounterMeasureGroup");
    debrisGroup = obj->objFindObjectGroup("DebrisGroup");
    wreckGroup = obj->objFindObjectGroup("WreckGroup");
    ASSERT_GE(shellType, 0);
    ASSERT_GE(decoyType, 0);
    ASSERT_GE(debrisType, 0);
    ASSERT_GE(wreckType, 0);
    if (!ground) return;
    groundType = obj->objFindObjectType("Landfixture");
    groundGroup = obj->objFindObjectGroup("LandfixtureGroup");
    ASSERT_GE(groundType, 0);
}

// Takes the modules down in the reverse of their loading order, each interface released before its
// module is unloaded. The null checks let it run after a start that stopped halfway.
void WeaponsWorld::TearDown() {
    if (obj != nullptr) {
        obj->objReleaseObjectTypes();
        obj->objUnloadAll();
        core.release("OBJ", obj);
        EXPECT_EQ(core.unload("Entityhub"), 1);
    }
    if (env != nullptr) {
        env->envUnloadEnvironmentData();
        core.release("ENV", env);
        EXPECT_EQ(core.unload("Skyweather"), 1);
    }
    if (wld != nullptr) {
        wld->wldDestroyGrid();
        core.release("WLD", wld);
        EXPECT_EQ(core.unload("Theatre"), 1);
    }
    if (ter != nullptr) {
        ter->terUnloadTerrain();
        core.release("TER", ter);
        EXPECT_EQ(core.unload("Landscape"), 1);
    }
    // Checked after the unloading, so a count above 0 means that a user of the service has not
    // released it.
    for (const std::string& code : registered) {
        EXPECT_EQ(core.count(code.c_str()), 0) << code << " given back";
        core.im().imUnregisterInterface(code.c_str());
    }
}

// The side is the name of a status flag in the object list, such as "ENEMY". Targets and launchers
// made here share AircraftGroup with its GroupSize of 16, so a test with many rows should destroy
// them as it goes.
GameObject* WeaponsWorld::flyer(const DVec3& at, const Vec3& velocity, const char* side) {
    StraightFlyerParams p{};
    strCopy(p.head.name, "Flyer", sizeof p.head.name);
    p.head.position = at;
    p.head.flags = obj->objGetStatusFlags(side);
    p.velocity[0] = velocity.x;
    p.velocity[1] = velocity.y;
    p.velocity[2] = velocity.z;
    p.radarCrossSection = 5.0f;
    return object(obj->objCreateObject(flyerType, aircraftGroup, &p));
}

// Here launcher is the velocity of the firing platform, not an object; the object that fires is
// given by the handle shooter. The velocity and the direction of fire are passed on separately,
// without being added up.
ObjectHandle WeaponsWorld::fireRound(int32_t gun, const DVec3& at, const Vec3& direction,
                                     const Vec3& launcher, int tracer, ObjectHandle shooter) {
    RoundCreateParams r{};
    r.gunIndex = gun;
    r.position[0] = at.x;
    r.position[1] = at.y;
    r.position[2] = at.z;
    r.velocity[0] = launcher.x;
    r.velocity[1] = launcher.y;
    r.velocity[2] = launcher.z;
    r.direction[0] = direction.x;
    r.direction[1] = direction.y;
    r.direction[2] = direction.z;
    r.tracer = tracer;
    r.shooter = shooter;
    return obj->objCreateObject(roundType, bulletGroup, &r);
}

// Objects move first, then the world is updated with the same dt.
void WeaponsWorld::frame(float dt) {
    obj->objUpdateObjects(dt);
    wld->wldUpdate(dt);
}

// Counts matching lines, not occurrences: a line holding the text twice adds 1. An empty text
// matches every line.
int WeaponsWorld::logged(const std::string& text) const {
    int n = 0;
    for (const std::string& line : core.log.lines) n += line.find(text) != std::string::npos;
    return n;
}

// The type command fills in the pointer, which stays null if nothing is written to it. A record
// reached through the list can be changed between launches, as the position guidance test does
// with seekerType.
WeaponTypeList* WeaponsWorld::weaponList() {
    WeaponTypeList* list = nullptr;
    obj->objTypeCommand(missileType, &list);
    return list;
}

// Uses the same command on the round type, so start must have found that type first.
GunTypeList* WeaponsWorld::gunList() {
    GunTypeList* list = nullptr;
    obj->objTypeCommand(roundType, &list);
    return list;
}

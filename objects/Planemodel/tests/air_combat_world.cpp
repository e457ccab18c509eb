// AirCombatWorld: the bring-up of the sample game's object types over Selkie, and the helpers.
#include "objects/Planemodel/tests/air_combat_world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/core/interface_manager.h"
#include "platform/os/file.h"
#include "support/interfaces/aircraft_record.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/rnd.h"
#include "support/interfaces/weapon_types.h"
#include "support/standard_object_ids.h"
#include "testing/game_copy.h"
#include "testing/headless_device.h"

namespace fs = std::filesystem;

// Builds a headless flying world from test doubles and loaded game modules, puts AI aircraft in it
// and reads the outcome back. SetUp links the game folder into a scratch directory, registers the
// doubles, then loads the terrain, world, environment and object modules; TearDown takes them down
// in reverse. In between, a test passes the group from patrol to swift, steps time with frame and
// asks flying, height or the event counters. Those counters read the log in msn, which frame
// leaves to grow and clear empties, so one world can serve many fights.
void AirCombatWorld::SetUp() {
    for (const fs::directory_entry& entry : fs::directory_iterator(AIRHOST_GAME_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name != "Screenshots") testkit::linkGameEntry(entry.path(), core.dir.path());
    }
    if (!settingsLines.empty()) {
        const fs::path own = fs::path(core.dir.path()) / "Planemodel.ini";
        std::ifstream in(fs::path(AIRHOST_GAME_DIR) / "Planemodel.ini", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const auto& [section, line] : settingsLines) {
            const size_t at = text.find("[" + section + "]");
            ASSERT_NE(at, std::string::npos) << section;
            // Goes directly under the section header, so of two pairs naming the same section the
            // later one ends up above the earlier.
            text.insert(text.find('\n', at) + 1, line + "\n");
        }
        fs::remove(own);  // the link, not the game's file
        // Creates a new file in the scratch directory; opening it while the link was still there
        // would have truncated the game's own settings.
        std::ofstream(own, std::ios::binary) << text;
    }
    // A failed assert leaves only this lambda, before the code is noted, so TearDown unregisters
    // just what was really registered.
    auto reg = [this](const char* code, auto* service) {
        ASSERT_EQ(core.im().imRegisterInterface(code, service, nullptr), 1) << code;
        registered_.emplace_back(code);
    };
    if (realGraphics) {
        ASSERT_EQ(core.load("Rendercore"), 1);
        realGfx = core.acquire<GfxInterface>("GFX");
        ASSERT_NE(realGfx, nullptr);
        const DeviceSettings device = testkit::headlessDeviceSettings(64, 64);
        const EngineSettings engine{0, 0, 0, 2, 1};
        ASSERT_EQ(realGfx->gfxInitialize(&device, &engine), 1);
    } else {
        reg("GFX", static_cast<GfxInterface*>(&gfx));
    }
    reg("PTS", static_cast<PtsInterface*>(&pts));
    reg("SND", static_cast<SndInterface*>(&snd));
    reg("MSG", static_cast<MsgInterface*>(&msg));
    reg("AVN", static_cast<AvnInterface*>(&avn));
    reg("VMG", static_cast<VmgInterface*>(&vmg));
    reg("SPC", static_cast<SpcInterface*>(&spc));
    reg("MSN", static_cast<MsnInterface*>(&msn));
    // Acquired without loading a module, since the random numbers are the host's; TearDown
    // therefore releases it with no matching unload.
    rnd = core.acquire<RndInterface>("RND");
    ASSERT_NE(rnd, nullptr);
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
    // As the sample's flight start-up file sets the world up.
    wld->wldCreateGrid(64, 64, 2000);
    wld->wldSetWorldLimits(8000.0f, 20000.0f, 2.0f);
    ASSERT_EQ(core.load("Skyweather"), 1);
    env = core.acquire<EnvInterface>("ENV");
    ASSERT_NE(env, nullptr);
    ASSERT_EQ(env->envLoadEnvironmentData("Terrain\\Selkie\\SelkieSky.ini"), 1);
    ASSERT_EQ(core.load("Entityhub"), 1);
    obj = core.acquire<ObjInterface>("OBJ");
    ASSERT_NE(obj, nullptr);
    std::string objects = plat::os::getCurrentDir();
    std::replace(objects.begin(), objects.end(), '/', '\\');
    obj->objSetObjectDLLDirectory(objects.c_str());
    ASSERT_EQ(obj->objLoadObjectList(objectList.c_str()), 1);
    obj->objInitObjectTypes();
    // The side masks come from the object module, so the mission double can only be given them
    // once that module is up.
    msn.friendlyFlag = obj->objGetStatusFlags("FRIENDLY");
    msn.enemyFlag = obj->objGetStatusFlags("ENEMY");
    aircraftType = obj->objFindObjectType("Planemodel");
    aircraftGroup = obj->objFindObjectGroup("AircraftGroup");
    missileType = obj->objFindObjectType("Rocketmodel");
    ASSERT_GE(aircraftType, 0);
    ASSERT_GE(aircraftGroup, 0);
    ASSERT_GE(missileType, 0);
}

// GoogleTest runs this even when an assert in SetUp failed, hence the null checks: a pointer not
// yet acquired skips its block. Each interface is released before its module is unloaded.
void AirCombatWorld::TearDown() {
    if (obj != nullptr) {
        obj->objReleaseObjectTypes();
        obj->objUnloadAll();
        core.release("OBJ", obj);
        core.unload("Entityhub");
    }
    if (env != nullptr) {
        env->envUnloadEnvironmentData();
        core.release("ENV", env);
        core.unload("Skyweather");
    }
    if (wld != nullptr) {
        wld->wldDestroyGrid();
        core.release("WLD", wld);
        core.unload("Theatre");
    }
    if (ter != nullptr) {
        ter->terUnloadTerrain();
        core.release("TER", ter);
        core.unload("Landscape");
    }
    if (rnd != nullptr) core.release("RND", rnd);
    if (realGfx != nullptr) {
        realGfx->gfxShutdown();
        core.release("GFX", realGfx);
        EXPECT_EQ(core.unload("Rendercore"), 1);
    }
    for (const std::string& code : registered_) {
        // Checked after the modules have gone: a count above zero means one of them kept a
        // reference to a double.
        EXPECT_EQ(core.count(code.c_str()), 0) << code << " given back";
        core.im().imUnregisterInterface(code.c_str());
    }
}

// The waypoint is the far end of the leg: from (10000, 9000) with heading pi/2 it lies at (30000,
// 9000). The returned reference survives later patrol calls, because a deque does not move its
// elements when it grows at the end, but not clear.
testkit::RouteGroup& AirCombatWorld::patrol(const DVec3& at, float heading) {
    testkit::RouteGroup& g = flights.emplace_back();
    g.add(0, at.x + 20000.0 * std::sin(heading), at.y + 20000.0 * std::cos(heading), at.z);
    g.order = 2;
    g.missionKind = 0;
    g.answer = 1;
    return g;
}

void AirCombatWorld::loadAircraftTypes() {
    ObjectTypeList* types = getAircraftTypeList();
    ASSERT_NE(types, nullptr);
    // Marks the whole list, not just type 0, which is the one swift creates.
    for (int32_t i = 0; i < types->getTypeCount(); ++i) types->markTypeUsed(i);
    types->loadTypes();
}

void AirCombatWorld::clear() {
    // Objects go before the crews and flights, because the aircraft were created from records
    // pointing at both. Handles and group references from before this call must not be used
    // afterwards.
    obj->objReleaseObjectTypes();
    obj->objInitObjectTypes();
    msn.events.clear();
    aircraft.clear();
    flights.clear();
    crews.clear();
}

ObjectHandle AirCombatWorld::swift(testkit::RouteGroup& flight, const char* name, const DVec3& at,
                                   float heading, const char* side, int skill,
                                   const std::vector<std::string>& stations) {
    // The record carries this element's address, so it must stay put while more aircraft are
    // added; a vector could move it.
    FlightPilot& crew = crews.emplace_back();
    crew.skillLevel = static_cast<int16_t>(skill);
    // Puts the points mid-band for the skill: 0 gives 10, 2 gives 50, 4 gives 90.
    crew.skillPoints = static_cast<int16_t>(skill * 20 + 10);
    AircraftRecord r{};
    std::snprintf(r.head.name, sizeof r.head.name, "%s", name);
    r.head.position = at;
    r.head.heading = heading;
    r.head.speed = startOnGround != 0 ? 0.0f : startSpeed;
    r.onGround = startOnGround;
    r.head.flags = obj->objGetStatusFlags(side);
    r.aircraftType = 0;
    r.catapultIndex = -1;
    r.fuelPercent = 100;
    r.ammoPercent = 100;
    r.aircraftNumber = -1;
    r.crew = &crew;
    r.formation = &flight;
    // Zero is a valid weapon type index, so the zeroed record would not read as empty; -1 marks a
    // station without a weapon.
    for (StationLoad& l : r.loads) l = StationLoad{-1, -1, 0, 0};
    WeaponTypeList* weapons = nullptr;
    obj->objTypeCommand(missileType, &weapons);
    // List position is station position: {"Viper", "", "Viper"} fills loads 0 and 2 and leaves 1
    // empty. Names beyond kStationLoads are ignored, and an unknown name fails the test but leaves
    // the aircraft to be made without it.
    for (size_t i = 0; i < stations.size() && i < kStationLoads; ++i) {
        if (stations[i].empty() || weapons == nullptr) continue;
        const int32_t type = weapons->findType(stations[i].c_str());
        EXPECT_GE(type, 0) << stations[i];
        if (type < 0) continue;
        weapons->markTypeUsed(type);
        weapons->loadMarkedTypes();
        r.loads[i] = StationLoad{type, -1, 1, 0};
    }
    const ObjectHandle h = obj->objCreateObject(aircraftType, aircraftGroup, &r);
    EXPECT_NE(h, kNoObject) << name;
    // A failed creation is not fatal: the caller gets kNoObject, for which flying answers false
    // and height 0.
    if (h != kNoObject) {
        aircraft.push_back(h);
        flight.members.push_back(h);
    }
    return h;
}

void AirCombatWorld::frame(float dt) {
    // The clock moves first, so whatever reads it during the updates sees the time at the end of
    // the step.
    msn.missionTime += dt;
    obj->objUpdateObjects(dt);
    wld->wldUpdate(dt);
    obj->objRemoveDeadObjects();
    // The double writes every call down: a long fight keeps only the events.
    msn.calls.clear();
    msn.eventUpdates.clear();
    for (testkit::RouteGroup& g : flights) {
        g.requests.clear();
        g.requestArguments.clear();
    }
}

GameObject* AirCombatWorld::object(ObjectHandle h) const {
    return h != kNoObject ? obj->objGetObject(h) : nullptr;
}

// A handle whose object is gone counts as not flying, so it may be asked after frame has removed
// the dead. An object without a damage part is judged by its active flag alone.
bool AirCombatWorld::flying(ObjectHandle h) const {
    GameObject* o = object(h);
    if (o == nullptr || o->isActive() == 0) return false;
    auto* damage = part<DamagePart>(o, kInterfaceDamage);
    return damage == nullptr || damage->getDamageState() < 3;
}

double AirCombatWorld::height(ObjectHandle h) const {
    auto* motion = part<MotionState>(object(h), kInterfaceMotionState);
    if (motion == nullptr) return 0.0;
    DVec3 p;
    motion->getPosition(&p);
    // Ground below zero counts as sea level: at 3000 m the height is 3000 over a bed at -50, but
    // 2880 over a hill of 120.
    return p.z - std::max(0.0f, ter->terGetHeight(p.x, p.y));
}

int AirCombatWorld::events(int32_t kind) const {
    return static_cast<int>(std::count_if(msn.events.begin(), msn.events.end(),
                                          [kind](const MissionEvent& e) { return e.kind == kind; }));
}

int AirCombatWorld::eventsBy(int32_t kind, ObjectHandle actor) const {
    return static_cast<int>(std::count_if(msn.events.begin(), msn.events.end(), [&](const MissionEvent& e) {
        return e.kind == kind && e.object == actor;
    }));
}

// Matches the event's other object, where eventsBy matches the acting one.
int AirCombatWorld::eventsOn(int32_t kind, ObjectHandle object) const {
    return static_cast<int>(std::count_if(msn.events.begin(), msn.events.end(), [&](const MissionEvent& e) {
        return e.kind == kind && e.other == object;
    }));
}

// Adds up burst sizes, not bursts: two bursts of 5 and 8 give 13, where eventsBy would give 2.
int AirCombatWorld::rounds(ObjectHandle shooter) const {
    int n = 0;
    for (const MissionEvent& e : msn.events)
        if (e.kind == kMissionEventBurst && e.object == shooter) n += e.count;
    return n;
}

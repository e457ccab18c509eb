// The sample game's ground units in a world: Entityhub.so with Landfixture.so, the test aircraft
// type Straightflyer and the recording round and missile types, Theatre.so over Landscape.so with the
// sample terrain Selkie; the graphics, particles, sounds, environment and mission control are
// recording doubles (the mission's two sides FRIENDLY and ENEMY), the random numbers scripted (every
// draw 0: every chance passes, every random timer starts at 0). The Rubha missite site's radar,
// launcher and gun against aircraft flying straight lines, stepped at 60 Hz, and the units on
// Selkie's hills.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "objects/Landfixture/tests/modules/straight_flyer_params.h"
#include "support/interfaces/ground_types.h"
#include "support/interfaces/ground_unit.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/wld.h"
#include "support/module_globals.h"
#include "support/strings.h"
#include "testing/core_bringup.h"
#include "testing/recording_env.h"
#include "testing/recording_gfx.h"
#include "testing/recording_model.h"
#include "testing/recording_msn.h"
#include "testing/recording_pts.h"
#include "testing/recording_snd.h"
#include "testing/scripted_rnd.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

const char* const kObjectList =
    "[StatusFlags]\r\nStatusFlag01=GROUND\r\nStatusFlag02=MISSILE\r\nStatusFlag03=DETECTED\r\n"
    "StatusFlag04=IDENTIFIED\r\nStatusFlag05=ASLEEP\r\nStatusFlag06=NETOBJECT\r\nStatusFlag07="
    "REMOTEOBJECT\r\n"
    "StatusFlag08=TARGETABLE\r\nStatusFlag09=AIR\r\nStatusFlag10=FRIENDLY\r\nStatusFlag11=ENEMY\r\n"
    "[Object001]\r\nObjectDLLName=Landfixture\r\n[Object002]\r\nObjectDLLName=Straightflyer\r\n"
    "[Object003]\r\nObjectDLLName=Roundmodel\r\n[Object004]\r\nObjectDLLName=Rocketmodel\r\n"
    "[ObjectGroup001]\r\nGroupName=AircraftGroup\r\nGroupSize=16\r\nSearchable=TRUE\r\nObjectFlags=AIR\r\n"
    "[ObjectGroup002]\r\nGroupName=LandfixtureGroup\r\nGroupSize=32\r\nSearchable=TRUE\r\nObjectFlags="
    "GROUND\r\n"
    "[ObjectGroup003]\r\nGroupName=MissileGroup\r\nGroupSize=16\r\nSearchable=TRUE\r\nObjectFlags=MISSILE\r\n"
    "[ObjectGroup004]\r\nGroupName=BulletGroup\r\nGroupSize=16\r\n"
    "[ObjectGroup005]\r\nGroupName=WreckGroup\r\nGroupSize=16\r\n";

class GroundUnitsWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string game = AIRHOST_GAME_DIR;
        for (const char* module : {"Entityhub.so", "Landfixture.so", "Landscape.so", "Theatre.so"})
            core.install(game + "/" + module, module);
        core.install(std::string(STRAIGHTFLYER_MODULE), "Straightflyer.so");
        core.install(std::string(RECORDING_TYPES_DIR) + "/Roundmodel.so", "Roundmodel.so");
        core.install(std::string(RECORDING_TYPES_DIR) + "/Rocketmodel.so", "Rocketmodel.so");
        link(game, "Objects");
        link(game, "Terrain");
        link(game, "Landfixture.ini");
        core.dir.write("Objects.ini", kObjectList);
        core.dir.write("Roundmodel.ini", "[Gun001]\r\nName=Flak35\r\nShotInterval=0.12\r\nFlak="
                                         "TRUE\r\nAccuracy=70\r\nTimeFactor=0.0015\r\n"
                                         "ExplosiveMass=0.08\r\nBlastRadius=12\r\n");
        core.dir.write("Rocketmodel.ini",
                       "[Weapon001]\r\nName=Longbow\r\nClass=1\r\nSeekerType=3\r\nSeekerCone=30\r\n");
        for (const char* type : {"SAMRADAR", "SAMLAUNCHER", "AAAGUN", "EWRADAR"}) {
            auto* m =
                new testkit::RecordingModel({"Base", "Turret", "Guns", "Rail", "Mast", "Dish", "Antenna"});
            models.emplace_back(m);
            gfx.modelNames.push_back(type);
            gfx.models.push_back(m);
        }
        gfx.makeInstances = true;
        reg("GFX", static_cast<GfxInterface*>(&gfx));
        reg("MSN", static_cast<MsnInterface*>(&msn));
        reg("PTS", static_cast<PtsInterface*>(&pts));
        reg("SND", static_cast<SndInterface*>(&snd));
        reg("ENV", static_cast<EnvInterface*>(&env));
        // The terrain: Selkie's heights, no textures.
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
        ASSERT_EQ(core.load("Entityhub"), 1);
        obj = core.acquire<ObjInterface>("OBJ");
        ASSERT_NE(obj, nullptr);
        obj->objSetObjectDLLDirectory(core.dir.path().c_str());
        ASSERT_EQ(obj->objLoadObjectList("Objects.ini"), 1);
        obj->objInitObjectTypes();
        msn.friendlyFlag = obj->objGetStatusFlags("FRIENDLY");
        msn.enemyFlag = obj->objGetStatusFlags("ENEMY");
        ASSERT_NE(msn.friendlyFlag, 0u);
        landfixture = obj->objFindObjectType("Landfixture");
        flyerType = obj->objFindObjectType("Straightflyer");
        ASSERT_GE(landfixture, 0);
        ASSERT_GE(flyerType, 0);
    }
    void TearDown() override {
        if (obj != nullptr) {
            obj->objReleaseObjectTypes();
            obj->objUnloadAll();
            core.release("OBJ", obj);
            EXPECT_EQ(core.unload("Entityhub"), 1);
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
        for (const std::string& code : registered) {
            EXPECT_EQ(core.count(code.c_str()), 0) << code << " given back";
            core.im().imUnregisterInterface(code.c_str());
        }
    }
    template <typename T>
    void reg(const char* code, T* service) {
        EXPECT_EQ(core.im().imRegisterInterface(code, service, nullptr), 1);
        registered.emplace_back(code);
    }
    void link(const std::string& game, const char* name) {
        std::filesystem::create_symlink(game + "/" + name, core.dir.path() + "/" + name);
    }
    // A ground unit of the named sample type.
    GameObject* unit(const char* typeName, double x, double y, float heading, const char* side) {
        GroundUnitCreateParams p{};
        strCopy(p.head.name, typeName, sizeof p.head.name);
        p.head.position = DVec3{x, y, 0.0};
        p.head.heading = heading;
        p.head.flags = obj->objGetStatusFlags(side);
        p.groundType = -1;
        strCopy(p.typeName, typeName, sizeof p.typeName);
        const ObjectHandle h =
            obj->objCreateObject(landfixture, obj->objFindObjectGroup("LandfixtureGroup"), &p);
        return h != kNoObject ? obj->objGetObject(h) : nullptr;
    }
    GameObject* flyer(const DVec3& at, const Vec3& velocity, float rcs) {
        StraightFlyerParams p{};
        strCopy(p.head.name, "Flyer", sizeof p.head.name);
        p.head.position = at;
        p.head.flags = obj->objGetStatusFlags("FRIENDLY");
        p.velocity[0] = velocity.x;
        p.velocity[1] = velocity.y;
        p.velocity[2] = velocity.z;
        p.radarCrossSection = rcs;
        const ObjectHandle h = obj->objCreateObject(flyerType, obj->objFindObjectGroup("AircraftGroup"), &p);
        return h != kNoObject ? obj->objGetObject(h) : nullptr;
    }
    void frame() {
        obj->objUpdateObjects(kStep);
        wld->wldUpdate(kStep);
        obj->objRemoveDeadObjects();
    }
    template <typename Part>
    static Part* part(GameObject* object, int32_t kind) {
        void* p = nullptr;
        return object != nullptr && object->getInterface(kind, &p) != 0 ? static_cast<Part*>(p) : nullptr;
    }
    int events(int32_t kind, ObjectHandle object = kNoObject) const {
        int n = 0;
        for (const MissionEvent& e : msn.events)
            n += e.kind == kind && (object == kNoObject || e.object == object);
        return n;
    }
    int logged(const std::string& part) const {
        int n = 0;
        for (const std::string& line : core.log.lines) n += line.find(part) != std::string::npos;
        return n;
    }

    testkit::ScriptedRnd rnd;
    testkit::RecordingGfx gfx;
    testkit::RecordingMsn msn;
    testkit::RecordingPts pts;
    testkit::RecordingSnd snd;
    testkit::RecordingEnv env;
    std::vector<std::unique_ptr<testkit::RecordingModel>> models;
    testkit::CoreBringup core{testkit::CoreOptions().use(&rnd)};
    std::vector<std::string> registered;
    TerInterface* ter = nullptr;
    WldInterface* wld = nullptr;
    ObjInterface* obj = nullptr;
    int32_t landfixture = -1;
    int32_t flyerType = -1;
};

// One line of the timeline: what the site's units and the mission know at a moment.
struct Moment {
    float t;
    int32_t radarTrack;
    ObjectHandle radarContact;
    int32_t gunTrack;
    ObjectHandle gunContact;
    int radarFinds;    // kind-14 events so far
    int gunSightings;  // kind-15 events so far
    int launches;
    int bursts;
    bool highDetected;
    bool highIdentified;
    bool lowDetected;
};

TEST_F(GroundUnitsWorldTest, TheRubhaSiteAgainstTwoAircraftOnStraightLines) {
    // The site as the theatre places it: the guidance radar, a launcher fed by it, the gun.
    GameObject* radar = unit("SAMRADAR", 17800.0, 16000.0, 0.0f, "GROUND+ENEMY");
    GameObject* launcher = unit("SAMLAUNCHER", 17920.0, 16000.0, 0.0f, "GROUND+ENEMY");
    GameObject* gun = unit("AAAGUN", 17800.0, 16200.0, 0.0f, "GROUND+ENEMY");
    ASSERT_TRUE(radar && launcher && gun);
    ASSERT_EQ(
        part<AIOrderPart>(launcher, kInterfaceAIOrder)->executeCommand(kGroundCommandDataLink, -1, radar), 1);
    // High: from 12.8 km west at 2,000 m, east at 250 m/s, over the site. Low: from the north over
    // the sea at 40 m (below the radar's 50 m clutter height), south at 200 m/s.
    GameObject* high = flyer(DVec3{5000.0, 16100.0, 2000.0}, Vec3{250.0f, 0.0f, 0.0f}, 5.0f);
    GameObject* low = flyer(DVec3{17800.0, 29000.0, 40.0}, Vec3{0.0f, -200.0f, 0.0f}, 5.0f);
    ASSERT_TRUE(high && low);
    auto* radarSensor = part<SensorTargetPart>(radar, kInterfaceSensorTarget);
    auto* gunSensor = part<SensorTargetPart>(gun, kInterfaceSensorTarget);
    const ObjectFlags detected = obj->objGetStatusFlags("DETECTED");
    const ObjectFlags identified = obj->objGetStatusFlags("IDENTIFIED");
    std::vector<Moment> timeline;
    std::string text;
    for (int i = 1; i <= 60 * 60; ++i) {
        frame();
        if (i % 30 != 0) continue;
        Moment m{};
        m.t = static_cast<float>(i) * kStep;
        m.radarTrack = radarSensor->getTrackState();
        m.radarContact = radarSensor->getTrackedObjectId();
        m.gunTrack = gunSensor->getTrackState();
        m.gunContact = gunSensor->getTrackedObjectId();
        m.radarFinds = events(14, radar->getObjectID());
        m.gunSightings = events(15, gun->getObjectID());
        m.launches = events(1, launcher->getObjectID());
        m.bursts = events(0, gun->getObjectID());
        m.highDetected = (high->getObjectFlags() & detected) != 0;
        m.highIdentified = (high->getObjectFlags() & identified) != 0;
        m.lowDetected = (low->getObjectFlags() & detected) != 0;
        timeline.push_back(m);
        char line[160];
        std::snprintf(
            line, sizeof line,
            "%5.1f radar %d %s gun %d %s finds %d sightings %d launches %d bursts %d %c%c%c\n", m.t,
            m.radarTrack,
            m.radarContact == high->getObjectID() ? "high"
                                                  : (m.radarContact == low->getObjectID() ? "low " : "-   "),
            m.gunTrack,
            m.gunContact == high->getObjectID() ? "high"
                                                : (m.gunContact == low->getObjectID() ? "low " : "-   "),
            m.radarFinds, m.gunSightings, m.launches, m.bursts, m.highDetected ? 'D' : '.',
            m.highIdentified ? 'I' : '.', m.lowDetected ? 'd' : '.');
        text += line;
    }
    SCOPED_TRACE("the timeline:\n" + text);
    const auto firstTime = [&timeline](auto condition) {
        for (const Moment& m : timeline)
            if (condition(m)) return m.t;
        return -1.0f;
    };
    const ObjectHandle highId = high->getObjectID(), lowId = low->getObjectID(),
                       radarId = radar->getObjectID();
    // The radar wakes with the first decision (about 4 s) and sweeps when its search time has run
    // again: the low flyer, in sight over the sea, is found first; the high one is behind the island's
    // hills.
    const float lowFound = firstTime([](const Moment& m) { return m.radarFinds >= 1; });
    EXPECT_GT(lowFound, 8.0f);
    EXPECT_LE(lowFound, 9.0f);
    EXPECT_EQ(timeline[static_cast<size_t>(lowFound * 2.0f) - 1].radarContact, lowId);
    const double radarAt[3] = {17800.0, 16000.0, ter->terGetSurfaceHeight(17800.0, 16000.0) + 6.0};
    const double highAt8[3] = {5000.0 + 250.0 * 8.0, 16100.0, 2000.0};
    EXPECT_EQ(wld->wldTerrainQuery(radarAt, highAt8), 0) << "the hills hide the high flyer at first";
    // Low in the clutter: acquired, tracked, then lost at a check (every chance passes).
    const float lowTracked =
        firstTime([&](const Moment& m) { return m.radarTrack == 3 && m.radarContact == lowId; });
    ASSERT_GT(lowTracked, lowFound);
    EXPECT_GT(firstTime([&](const Moment& m) { return m.t > lowTracked && m.radarTrack == 1; }), 0.0f)
        << "lost";
    // The launcher, fed by the radar, sends its one missile at what the radar holds; the missile counts
    // as the launcher's (its path never strikes the rail it left) and is guided by the radar.
    EXPECT_EQ(logged("Rocketmodel: weapon 0 launched by " + std::to_string(launcher->getObjectID()) + " at " +
                     std::to_string(lowId)),
              1);
    EXPECT_EQ(events(1), 1);
    EXPECT_EQ(logged("Rocketmodel: weapon 0 ended"), 1);
    EXPECT_EQ(part<AIOrderPart>(radar, kInterfaceAIOrder)
                  ->executeCommand(kGroundCommandMissilesInFlight, -1, nullptr),
              0)
        << "the radar that guided it counted the missile in and out";
    // The high flyer, once over the hills: found (DETECTED), acquired and tracked to the end.
    const float highFound = firstTime([](const Moment& m) { return m.highDetected; });
    EXPECT_GT(highFound, 25.0f);
    EXPECT_LE(highFound, 30.0f);
    EXPECT_EQ(timeline.back().radarTrack, 3);
    EXPECT_EQ(timeline.back().radarContact, highId);
    EXPECT_EQ(events(14), 2) << "each flyer found once";
    for (const MissionEvent& e : msn.events) {
        if (e.kind == 14) {
            EXPECT_EQ(e.object, radarId);
        }
    }
    // The gun's optics identify it within 4 km, at the next decision, and its two guns fire a burst
    // at every decision from then on.
    const float seen = firstTime([](const Moment& m) { return m.highIdentified; });
    EXPECT_GE(seen, 37.0f);
    EXPECT_LE(seen, 41.5f);
    EXPECT_EQ(events(15), 1);
    const float firing = firstTime([](const Moment& m) { return m.bursts > 0; });
    EXPECT_GE(firing, seen);
    EXPECT_EQ(timeline.back().bursts % 2, 0) << "both guns";
    EXPECT_GE(timeline.back().bursts, 8);
    EXPECT_FALSE(timeline.back().lowDetected && events(15, gun->getObjectID()) > 1);
}

// A static unit on one of Selkie's hillsides stands on the ground, tilted to it for its heading.
TEST_F(GroundUnitsWorldTest, OnAHillsideAUnitTiltsToTheGround) {
    // The steepest point of a 100 m grid around Ben Mor.
    double best[2] = {0.0, 0.0};
    float flattest = 1.0f;
    for (double x = 14000.0; x <= 16500.0; x += 100.0)
        for (double y = 15500.0; y <= 17000.0; y += 100.0) {
            float n[3];
            ter->terGetNormal(x, y, n);
            if (n[2] < flattest) {
                flattest = n[2];
                best[0] = x;
                best[1] = y;
            }
        }
    ASSERT_LT(flattest, 0.95f) << "a slope of more than 18 degrees";
    for (const float heading : {0.0f, 1.0f, 2.5f}) {
        GameObject* u = unit("AAAGUN", best[0], best[1], heading, "GROUND+ENEMY");
        ASSERT_NE(u, nullptr);
        auto* motion = part<MotionState>(u, kInterfaceMotionState);
        DVec3 p;
        Matrix3 m;
        motion->getPosition(&p);
        motion->getOrientation(&m);
        EXPECT_NEAR(p.z, ter->terGetSurfaceHeight(best[0], best[1]), 1e-3) << "on the ground";
        float n[3];
        ter->terGetNormal(best[0], best[1], n);
        float ground[9];
        const double at[3] = {best[0], best[1], p.z};
        wld->wldGetGroundOrientation(at, heading, ground);
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR((&m.right.x)[k], ground[k], 1e-5f) << "the world's ground orientation";
        EXPECT_GT(m.up.x * n[0] + m.up.y * n[1] + m.up.z * n[2], 0.95f) << "up near the ground's normal";
        EXPECT_LT(m.up.z, 0.96f) << "tilted";
        EXPECT_NEAR(std::atan2(m.right.x, m.right.y),
                    heading + 1.5707964f - (heading > 1.6f ? 6.2831855f : 0.0f), 0.02f)
            << "its right axis level, square to the heading";
    }
}

}  // namespace

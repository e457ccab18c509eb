// The ships in the sample game, as `Airhost --headless --flight --frames N --screenshot-every M`
// flies them: the ship module starts, mission control's naval groups become formations of ships on
// the sea east of Selkie, and they sail their lane north with their wakes behind them; a carrier
// with aircraft on its deck turns into the wind, and the player's Swift is launched off its catapult.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "host/airhost/tests/sample_game_flight.h"
#include "support/interfaces/carrier_commands.h"
#include "support/interfaces/env.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/wld.h"
#include "support/vector_math.h"
#include "testing/golden_picture.h"
#include "testing/module_doubles.h"

namespace {

// A carrier, a freighter and two patrol boats steaming east on the shipping lane off the island's
// eastern shore; the player's aircraft 1.6 km south of the carrier, 200 m up, flying north towards
// their wakes.
const char* kShippingLane =
    "[MissionHeader]\r\nAircraftType=Swift\r\nMissionMap=Selkie\r\nStartTime=10:30:00\r\n"
    "StartDate=6/21/2026\r\nMissionType=CAP\r\n[MissionData]\r\nPlayerMissionID=1\r\n"
    "PlayerPositionID=1\r\n[Weather]\r\nWeatherType=CLEAR\r\n"
    "[AircraftMission001]\r\nAircraftType=Swift\r\nNation=Skerry Republic Air Force\r\nName=Heron\r\n"
    "MissionType=CAP\r\nSize=1\r\nPosition=19000,13200,200\r\nHeading=0\r\nSpeed=110\r\n"
    "Alignment=FRIENDLY\r\nWaypoint[01].Position=19000,18000,200\r\n"
    "[GroundMission001]\r\nLandfixtureType=Carrier\r\nName=Sea Keep\r\nSize=1\r\nShipmodel=TRUE\r\n"
    "Position=18700,14800,0\r\nHeading=90\r\nSpeed=12\r\nAlignment=FRIENDLY\r\n"
    "Waypoint[01].Position=18700,14800,0\r\nWaypoint[01].Command=WAYPOINT\r\nWaypoint[01].Size=50\r\n"
    "Waypoint[02].Position=24000,14800,0\r\nWaypoint[02].Command=WAYPOINT\r\nWaypoint[02].Size=50\r\n"
    "Waypoint[02].Speed=12\r\n"
    "[GroundMission002]\r\nLandfixtureType=CargoShip\r\nName=Lane Freighter\r\nSize=1\r\nShipmodel=TRUE\r\n"
    "Position=18500,15400,0\r\nHeading=90\r\nSpeed=7\r\nAlignment=FRIENDLY\r\n"
    "Waypoint[01].Position=18500,15400,0\r\nWaypoint[01].Command=WAYPOINT\r\nWaypoint[01].Size=50\r\n"
    "Waypoint[02].Position=24000,15400,0\r\nWaypoint[02].Command=WAYPOINT\r\nWaypoint[02].Size=50\r\n"
    "Waypoint[02].Speed=7\r\n"
    "[GroundMission003]\r\nLandfixtureType=PatrolBoat\r\nName=Cutter Pair\r\nSize=2\r\nShipmodel=TRUE\r\n"
    "FormationType=Pair\r\nPosition=18800,14350,0\r\nHeading=90\r\nSpeed=14\r\nAlignment=FRIENDLY\r\n"
    "Waypoint[01].Position=18800,14350,0\r\nWaypoint[01].Command=WAYPOINT\r\nWaypoint[01].Size=50\r\n"
    "Waypoint[02].Position=24000,14350,0\r\nWaypoint[02].Command=WAYPOINT\r\nWaypoint[02].Size=50\r\n"
    "Waypoint[02].Speed=14\r\n";

// The carrier steaming east on the lane with the wind from west-south-west (its into-wind heading 70
// degrees, 20 degrees left of its course), a pair of carrier aircraft standing on its deck until
// their start time 10 minutes on; the player's aircraft as on the lane above.
const char* kCarrierIntoWind =
    "[MissionHeader]\r\nAircraftType=Swift\r\nMissionMap=Selkie\r\nStartTime=10:30:00\r\n"
    "StartDate=6/21/2026\r\nMissionType=CAP\r\n[MissionData]\r\nPlayerMissionID=1\r\n"
    "PlayerPositionID=1\r\n[Weather]\r\nWeatherType=CLEAR\r\nStartWindDirection=250\r\nStartWindSpeed=8\r\n"
    "[AircraftMission001]\r\nAircraftType=Swift\r\nNation=Skerry Republic Air Force\r\nName=Heron\r\n"
    "MissionType=CAP\r\nSize=1\r\nPosition=19000,13200,200\r\nHeading=0\r\nSpeed=110\r\n"
    "Alignment=FRIENDLY\r\nWaypoint[01].Position=19000,18000,200\r\n"
    "[AircraftMission002]\r\nAircraftType=Swift\r\nNation=Skerry Republic Air Force\r\nName=Deck Pair\r\n"
    "MissionType=CAP\r\nSize=2\r\nPosition=18700,14800,18\r\nHeading=90\r\nStartOnGround=TRUE\r\n"
    "CarrierBased=TRUE\r\nStartTime=600\r\nAlignment=FRIENDLY\r\nWaypoint[01].Position=21000,16000,1500\r\n"
    "[GroundMission001]\r\nLandfixtureType=Carrier\r\nName=Sea Keep\r\nSize=1\r\nShipmodel=TRUE\r\n"
    "Carrier=TRUE\r\nPosition=18700,14800,0\r\nHeading=90\r\nSpeed=12\r\nAlignment=FRIENDLY\r\n"
    "Waypoint[01].Position=18700,14800,0\r\nWaypoint[01].Command=WAYPOINT\r\nWaypoint[01].Size=50\r\n"
    "Waypoint[02].Position=24000,14800,0\r\nWaypoint[02].Command=WAYPOINT\r\nWaypoint[02].Size=50\r\n"
    "Waypoint[02].Speed=12\r\n";

// What the frames saw of the carrier: its heading and the into-wind heading of its first frame, in
// radians.
struct CarrierSeen {
    int frames = 0;
    float firstHeading = -1.0f;
    float heading = -1.0f;
    float intoWind = -1.0f;
};

void watchCarrier(void* context, ImInterface* im, int64_t) {
    auto* seen = static_cast<CarrierSeen*>(context);
    ObjInterface* obj = nullptr;
    EnvInterface* env = nullptr;
    if (imGet(im, "OBJ", &obj) && imGet(im, "ENV", &env)) {
        ObjectQuery q{};
        q.kind = kQueryNearest;
        q.group = obj->objFindObjectGroup("LandfixtureGroup");
        q.maxDistance = 5000.0;
        q.position[0] = 18700.0;
        q.position[1] = 14800.0;
        const ObjectHandle h = obj->objFindObject(kNoObject, 1, &q);
        void* info = nullptr;
        if (h != kNoObject) obj->objGetObjectInterface(h, kInterfaceObjectInfo, &info);
        if (info != nullptr) {
            seen->heading = static_cast<ObjectInfo*>(info)->getHeading();
            // The carrier steers into the wind it was made in; later gusts swing the wind a few
            // degrees without turning it.
            if (seen->frames++ == 0) {
                seen->firstHeading = seen->heading;
                seen->intoWind = mathWrapAnglePositive(env->envGetWindDirection() + 3.14159265f);
            }
        }
    }
    if (env != nullptr) imRelease(im, "ENV", &env);
    if (obj != nullptr) imRelease(im, "OBJ", &obj);
}

// What the frames saw of the player's Swift on the carrier's deck and as it left the bow: the frame
// it was first off the deck, its speed over the sea then (m/s) and the carrier's heading and the
// into-wind heading in that frame (rad).
struct LaunchSeen {
    bool onDeck = false;
    GameObject* carrier = nullptr;  // the deck it stood on
    int64_t offDeckFrame = -1;
    float speed = 0.0f;
    float carrierHeading = -1.0f;
    float intoWind = -1.0f;
    double lowest = 1e9;  // the lowest the Swift came in the 5 s after leaving the bow, m
    // Before the brakes went (from 2 s in): the farthest the Swift stood from the bow catapult's
    // shuttle (m, horizontally), and how far the carrier took it meanwhile (m).
    double offShuttle = 0.0;
    double heldFrom[2] = {0.0, 0.0};
    double carried = 0.0;
};

void watchLaunch(void* context, ImInterface* im, int64_t frame) {
    auto* seen = static_cast<LaunchSeen*>(context);
    ObjInterface* obj = nullptr;
    EnvInterface* env = nullptr;
    WldInterface* wld = nullptr;
    if (imGet(im, "OBJ", &obj) && imGet(im, "ENV", &env) && imGet(im, "WLD", &wld)) {
        void* motion = nullptr;
        const ObjectHandle player = obj->objGetPlayerObject();
        if (player != kNoObject) obj->objGetObjectInterface(player, kInterfaceMotionState, &motion);
        if (motion != nullptr) {
            DVec3 p{};
            Vec3 v{};
            static_cast<MotionState*>(motion)->getPosition(&p);
            static_cast<MotionState*>(motion)->getVelocity(&v);
            const bool over = wld->wldIsOverHeightProvider(p.x, p.y) != 0;
            if (over && seen->offDeckFrame < 0) {
                seen->onDeck = true;
                void* deck = nullptr;
                wld->wldGetHeightProviderInfo(&deck);
                seen->carrier = static_cast<GameObject*>(deck);
                void* orders = nullptr;
                if (seen->carrier != nullptr) seen->carrier->getInterface(kInterfaceAIOrder, &orders);
                CarrierCommandRecord shuttle{};
                shuttle.id = 1;
                if (frame >= 120 && frame < 1500 && orders != nullptr &&
                    static_cast<AIOrderPart*>(orders)->executeCommand(kCarrierShuttle, -1, &shuttle) != 0) {
                    seen->offShuttle = std::max(
                        seen->offShuttle, std::hypot(p.x - shuttle.position[0], p.y - shuttle.position[1]));
                    if (frame == 120) {
                        seen->heldFrom[0] = p.x;
                        seen->heldFrom[1] = p.y;
                    }
                    seen->carried = std::hypot(p.x - seen->heldFrom[0], p.y - seen->heldFrom[1]);
                }
            }
            if (!over && seen->onDeck && seen->offDeckFrame < 0) {
                seen->offDeckFrame = frame;
                seen->speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
                seen->intoWind = mathWrapAnglePositive(env->envGetWindDirection() + 3.14159265f);
                void* info = nullptr;
                if (seen->carrier != nullptr) seen->carrier->getInterface(kInterfaceObjectInfo, &info);
                if (info != nullptr) seen->carrierHeading = static_cast<ObjectInfo*>(info)->getHeading();
            }
            if (seen->offDeckFrame >= 0 && frame - seen->offDeckFrame < 300)
                seen->lowest = std::min(seen->lowest, p.z);
        }
    }
    if (wld != nullptr) imRelease(im, "WLD", &wld);
    if (env != nullptr) imRelease(im, "ENV", &env);
    if (obj != nullptr) imRelease(im, "OBJ", &obj);
}

int logged(const testkit::CoreLog& log, const std::string& part) {
    return static_cast<int>(std::count_if(log.lines.begin(), log.lines.end(), [&part](const std::string& l) {
        return l.find(part) != std::string::npos;
    }));
}

TEST(HostShips, ShipsSailTheLaneWithTheirWakes) {
    testkit::TempDir dir;
    linkSampleGameWithMissions(dir, {{"ShippingLane.MSN", kShippingLane}});
    testkit::withoutSubtitles(AIRHOST_GAME_DIR, dir.path());  // the golden picture shows the sea
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 400);  // the golden shot is the last, at frame 400
    options.screenshotEvery = 200;
    options.mission = "ShippingLane";
    dir.write("nocockpit.txt", "frame 1 key tap F1\n");  // the world, not the cockpit model
    options.inputFile = dir.file("nocockpit.txt");
    ASSERT_EQ(runHost(options), 0);
    EXPECT_FALSE(anyHeld(log));
    for (const char* line :
         {"Shipmodel DLL Initialized...", "Convoygroup: formation Sea Keep with 1 of 1 units",
          "Convoygroup: formation Lane Freighter with 1 of 1 units",
          "Convoygroup: formation Cutter Pair with 2 of 2 units", "Shipmodel: 4 ships made in the flight",
          "Shipmodel DLL Deinitialized..."})
        EXPECT_EQ(logged(log, line), 1) << line;
    for (const char* missing : {"model not loaded", "not found", "Unable to load"})
        for (const std::string& line : log.lines) EXPECT_EQ(line.find(missing), std::string::npos) << line;
    testkit::CountingMem pictureMemory;  // the host's MEM is gone: the picture reader's blocks come back here
    testkit::Picture shot;
    ASSERT_TRUE(testkit::readGoldenPicture(dir.path() + "/Screenshots/shot00001.bmp", &shot));
    testkit::expectGoldenPicture(shot, std::string(SHIP_GOLDEN_DIR) + "/ships_flight.bmp");
}

TEST(HostShips, TheCarrierTurnsIntoTheWindForItsAircraftOnDeck) {
    testkit::TempDir dir;
    linkSampleGameWithMissions(dir, {{"CarrierWind.MSN", kCarrierIntoWind}});
    withSmallDisplay(dir);
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 1200);
    options.mission = "CarrierWind";
    CarrierSeen seen;
    HostHooks hooks;
    hooks.frame = watchCarrier;
    hooks.context = &seen;
    ASSERT_EQ(runHost(options, hooks), 0);
    EXPECT_FALSE(anyHeld(log));
    EXPECT_EQ(logged(log, "Flightgroup: formation DECK PAIR with 2 of 2 aircraft"), 1);
    ASSERT_GT(seen.frames, 0) << "no carrier at sea";
    constexpr float kDegree = 3.14159265f / 180.0f;
    // It set out on its course, 20 degrees off the wind, and 20 s on heads within 5 degrees of it.
    EXPECT_NEAR(seen.firstHeading, 90.0f * kDegree, 1.0f * kDegree);
    EXPECT_NEAR(seen.intoWind, 70.0f * kDegree, 1.0f * kDegree);
    EXPECT_LT(std::fabs(mathWrapAngle(seen.heading - seen.intoWind)), 5.0f * kDegree)
        << seen.heading / kDegree << " against " << seen.intoWind / kDegree;
}

}  // namespace

// The sample carrier mission: the player's Swift is put on the bow catapult while the carrier turns
// into the wind; 25 s on, letting the wheel brakes go fires the catapult at once and the throttle is
// opened. The Swift rides the shuttle and leaves it at the stroke's end speed over the deck (2 x 70 m
// / 2.5 s), leaves the bow faster than it stalls with the carrier heading into the wind, and flies on.
// The AI pair on the deck goes from the waist catapult, the second once the first is off it.
TEST(HostShips, LettingTheBrakesGoOnTheCatapultLaunchesTheSwiftOffTheBowIntoTheWind) {
    testkit::TempDir dir;
    linkSampleGame(dir);
    withSmallDisplay(dir);
    dir.write("launch.txt",
              "frame 1500 key tap PERIOD\nframe 1502 key down EQUALS\nframe 1700 key up EQUALS\n");
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 2200);
    options.mission = "CarrierOps";
    options.inputFile = dir.file("launch.txt");
    LaunchSeen seen;
    HostHooks hooks;
    hooks.frame = watchLaunch;
    hooks.context = &seen;
    ASSERT_EQ(runHost(options, hooks), 0);
    EXPECT_FALSE(anyHeld(log));
    EXPECT_EQ(logged(log, "Flightgroup: formation GANNET with 1 of 1 aircraft"), 1);
    EXPECT_EQ(logged(log, "Flightgroup: formation DECK PAIR with 2 of 2 aircraft"), 1);
    // The launches at the stroke's end speed over the deck: the player's from the bow catapult (id 1),
    // the AI pair's one after the other from the waist catapult (id 2).
    std::vector<std::pair<std::string, int>> launches;
    const std::string launched = " launched by catapult ";
    for (const std::string& line : log.lines) {
        const size_t at = line.find(launched);
        if (line.rfind("Planemodel: ", 0) != 0 || at == std::string::npos) continue;
        int catapult = 0;
        double overDeck = 0.0, speed = 0.0;
        ASSERT_EQ(std::sscanf(line.c_str() + at + launched.size(), "%d at %lf m/s over the deck, %lf m/s",
                              &catapult, &overDeck, &speed),
                  3)
            << line;
        launches.emplace_back(line.substr(12, at - 12), catapult);
        EXPECT_NEAR(overDeck, 2.0 * 70.0 / 2.5, 0.56) << line;
    }
    const std::vector<std::pair<std::string, int>> expected = {
        {"DECK PAIR", 2}, {"GANNET", 1}, {"DECK PAIR", 2}};
    EXPECT_EQ(launches, expected);
    // Held on the shuttle until then, while the carrier sailed and turned with it.
    EXPECT_GT(seen.carried, 200.0);
    // (The frame looks between the aircraft's step and the carrier's: the carrier may have sailed on
    // by one step, 14 m/s x 1/60 s.)
    EXPECT_LT(seen.offShuttle, 0.3) << "crept or slid on the deck";
    // Off the bow 25 s in, faster over the sea than the Swift's stall speed (62 m/s; its airspeed is
    // higher still, into the wind), the carrier within 5 degrees of the into-wind heading.
    constexpr float kDegree = 3.14159265f / 180.0f;
    ASSERT_GT(seen.offDeckFrame, 1500) << "never left the deck after the brakes went";
    EXPECT_LT(seen.offDeckFrame, 1500 + 300);
    EXPECT_GT(seen.speed, 62.0f);
    // (The wind starts from 250 degrees and the sky's wind changes veer it by a few degrees.)
    EXPECT_NEAR(seen.intoWind, 70.0f * kDegree, 6.0f * kDegree);
    EXPECT_LT(std::fabs(mathWrapAngle(seen.carrierHeading - seen.intoWind)), 5.0f * kDegree)
        << seen.carrierHeading / kDegree << " against " << seen.intoWind / kDegree;
    EXPECT_GT(seen.lowest, 5.0) << "into the sea off the bow";
    EXPECT_EQ(logged(log, ", fate 0, "), 1) << "the pilot hurt on the deck";
}

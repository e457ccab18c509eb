// NetsortieControl (on the test's globals) building co-operative missions on the sample game: the host
// from its block, clients from the host's block alike, a client without a seat, one without the host's
// block and one whose block has another size. Landscape, LexiconA, Entityhub and Sortiebook are loaded
// for real from the built game folder; NET is the recording double, RND the core's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "missions/Netsortie/netsortie_control.h"
#include "missions/core/module_values.h"
#include "missions/netplay/coop_digest.h"
#include "support/interfaces/dll.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/ter.h"
#include "support/mission_params.h"
#include "support/module_globals.h"
#include "testing/core_bringup.h"
#include "testing/recording_net.h"
#include "testing/temp_dir.h"

namespace {

const char* const kModules[] = {"Landscape", "LexiconA", "Entityhub", "Sortiebook"};
constexpr uint32_t kAlice = 100;
constexpr uint32_t kBob = 200;

// What a build left that must match across machines.
struct Built {
    uint64_t digest = 0;
    int32_t flight = -2;
    int32_t position = -2;
    std::vector<std::vector<double>> routes;  // per flight: command, x, y, z of every waypoint
    CoopSessionData block{};
    int32_t flights = 0;
};

class SampleBuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        moduleGlobals().dll->dllSetLibraryPath(SAMPLE_GAME_DIR);
        for (const char* module : kModules)
            ASSERT_EQ(moduleGlobals().dll->dllLoadLibrary(module), 1) << module;
        ter = core.acquire<TerInterface>("TER");
        ter->terSetTerrainFolder("Terrain");
        ter->terLoadTerrainList();
        obj = core.acquire<ObjInterface>("OBJ");
        obj->objSetObjectDLLDirectory(SAMPLE_GAME_DIR);
        ASSERT_EQ(obj->objLoadObjectList("ObjectList.ini"), 1);
        mmg = core.acquire<MmgInterface>("MMG");
        mmg->mmgSetMissionControlDirectory("");
        mmg->mmgSetMissionDirectory("Missions");
        mmg->mmgSetPilotDirectory("Pilots");
        ASSERT_EQ(core.im().imRegisterInterface("NET", static_cast<NetInterface*>(&net), nullptr), 1);
    }
    void TearDown() override {
        core.im().imUnregisterInterface("NET");
        if (mmg != nullptr) core.release("MMG", mmg);
        if (obj != nullptr) {
            obj->objUnloadAll();
            core.release("OBJ", obj);
        }
        if (ter != nullptr) core.release("TER", ter);
        for (const char* module : kModules) moduleGlobals().dll->dllFreeLibrary(module);
    }
    // The host's block as the co-operative screen leaves it: Alice at flight 0 position 0, Bob at 0 1.
    static CoopSessionData hostBlock(int32_t mission1 = 4) {
        CoopSessionData d;
        std::strcpy(d.missionMap, "Selkie");
        d.hour = 9;
        d.minute = 30;
        d.year = 1956;
        d.month = 6;
        d.day = 21;
        d.mission1 = mission1;
        for (auto& type : d.aircraftType) std::strcpy(type, "Swift");
        std::strcpy(d.service1, "Northern Air Arm");
        std::strcpy(d.service2, "Skerry Republic Air Force");
        d.seats[coopSeat(0, 0)] = kAlice;
        d.seats[coopSeat(0, 1)] = kBob;
        d.complete = 1;
        return d;
    }
    // One machine's build: the session as the machine sees it, then msnCreateMission(0).
    Built build(uint32_t local, bool host, const std::vector<uint8_t>& sessionData,
                const CoopSessionData& own, std::vector<std::string>* calls = nullptr) {
        net.calls.clear();
        net.inSession = 1;
        net.host = host ? 1 : 0;
        net.localPlayer = local;
        net.hostPlayer = kAlice;
        net.sessionName = "Dawn patrol";
        net.sessionData = sessionData;
        Built out;
        NetsortieControl control;
        control.pollMs = 0;
        control.buildPolls = 2;
        EXPECT_EQ(control.msnInit(), 1);
        control.coop = own;
        MissionParams params{};
        missionParamsInit(&params);
        params.missionKind = 0;
        control.msnCreateMission(&params);
        out.digest = coopMissionDigest(control.missionData);
        out.flight = control.missionData.playerMissionIndex;
        out.position = control.missionData.playerPosition;
        out.block = control.coop;
        out.flights = control.missionData.aircraftMissions.count();
        for (int f = 0; f < out.flights; ++f) {
            AircraftMissionRecord* r = control.msnGetAircraftMission(f);
            std::vector<double> route;
            for (int w = 0; w < r->waypointCount; ++w) {
                route.push_back(r->waypoints[w].command);
                for (double c : r->waypoints[w].position) route.push_back(c);
            }
            out.routes.push_back(route);
        }
        control.msnShutdown();
        if (calls != nullptr) *calls = net.calls;
        return out;
    }
    static std::vector<uint8_t> bytesOf(const CoopSessionData& d) {
        std::vector<uint8_t> b(kCoopSessionDataSize);
        coopWrite(d, b.data());
        return b;
    }
    bool logged(const std::string& part) const {
        for (const std::string& line : core.log.lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    testkit::ScopedWorkingDir cwd{SAMPLE_GAME_DIR};
    testkit::CoreBringup core{testkit::CoreOptions().inCurrentFolder()};
    testkit::RecordingNet net;
    TerInterface* ter = nullptr;
    ObjInterface* obj = nullptr;
    MmgInterface* mmg = nullptr;
};

TEST_F(SampleBuildTest, ClientsBuildTheHostsMissionFromItsBlock) {
    const CoopSessionData chosen = hostBlock();
    // The host builds from the block it holds and publishes it with the target, bases and callsigns.
    const Built alice = build(kAlice, true, bytesOf(chosen), chosen);
    ASSERT_EQ(alice.flights, 4);
    EXPECT_EQ(alice.flight, 0);
    EXPECT_EQ(alice.position, 0);
    EXPECT_NE(alice.block.targetArea, -1);
    for (const auto& route : alice.routes) EXPECT_FALSE(route.empty());
    // Two clients of the same seat table, with nothing of their own in their blocks.
    const std::vector<uint8_t> published = bytesOf(alice.block);
    for (uint32_t client : {kBob, kBob}) {
        const Built bob = build(client, false, published, CoopSessionData{});
        EXPECT_EQ(bob.digest, alice.digest);
        EXPECT_EQ(bob.routes, alice.routes);
        EXPECT_EQ(bob.flight, 0);
        EXPECT_EQ(bob.position, 1);
    }
    // Another seat table seeds other routes.
    CoopSessionData moved = alice.block;
    moved.seats[coopSeat(0, 1)] = 0;
    moved.seats[coopSeat(1, 0)] = kBob;
    const Built elsewhere = build(kBob, false, bytesOf(moved), CoopSessionData{});
    EXPECT_EQ(elsewhere.flight, 1);
    EXPECT_EQ(elsewhere.position, 0);
    EXPECT_NE(elsewhere.routes, alice.routes);
}

TEST_F(SampleBuildTest, APlayerWithoutASeatFliesNoFlight) {
    const Built alice = build(kAlice, true, bytesOf(hostBlock()), hostBlock());
    std::vector<std::string> calls;
    const Built carol = build(300, false, bytesOf(alice.block), CoopSessionData{}, &calls);
    EXPECT_EQ(carol.flight, -1);
    EXPECT_EQ(carol.position, -1);
    EXPECT_EQ(carol.digest, alice.digest);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "netSetPlayerTeam -1"), calls.end());
}

TEST_F(SampleBuildTest, AClientWithoutTheHostsBlockBuildsAsTheHost) {
    const struct {
        const char* what;
        std::vector<uint8_t> data;
        const char* log;
    } cases[] = {
        {"no block", {}, nullptr},
        {"an incomplete block", bytesOf(CoopSessionData{}), nullptr},
        {"a block of 800 bytes", std::vector<uint8_t>(800, 0x41),
         "Netsortie: session data of 800 bytes refused (a co-operative block has 796)"},
    };
    for (const auto& c : cases) {
        const Built bob = build(kBob, false, c.data, hostBlock());
        EXPECT_EQ(bob.flights, 4) << c.what;
        EXPECT_EQ(bob.flight, 0) << c.what;
        EXPECT_EQ(bob.position, 1) << c.what;
        EXPECT_NE(bob.block.targetArea, -1) << c.what;
        EXPECT_FALSE(bob.routes[0].empty()) << c.what;
        if (c.log != nullptr) EXPECT_TRUE(logged(c.log)) << c.what;
    }
}

TEST_F(SampleBuildTest, AnUnknownTypeLeavesItsFlightEmpty) {
    CoopSessionData chosen = hostBlock();
    std::strcpy(chosen.aircraftType[3], "Nosuchjet");
    const Built alice = build(kAlice, true, bytesOf(chosen), chosen);
    EXPECT_TRUE(alice.routes[3].empty());
    EXPECT_FALSE(alice.routes[2].empty());
    EXPECT_TRUE(logged("Netsortie: flight 3: no aircraft type Nosuchjet, the flight stays empty"));
}

TEST_F(SampleBuildTest, WithoutNetTheControlDoesNotStart) {
    core.im().imUnregisterInterface("NET");
    NetsortieControl control;
    EXPECT_EQ(control.msnInit(), 0);
    EXPECT_TRUE(logged("Netsortie: mission control cannot start without NET!"));
    ASSERT_EQ(core.im().imRegisterInterface("NET", static_cast<NetInterface*>(&net), nullptr), 1);
}

}  // namespace

// NetsortieControl (on the test's globals) building co-operative missions on the sample game: the host
// from its block, clients from the host's block alike, a client without a seat, one without the host's
// block and one whose block has another size. Landscape, LexiconA, Entityhub and Sortiebook are loaded
// for real from the built game folder; NET is the recording double, RND the core's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "missions/Netsortie/netsortie_control.h"
#include "missions/core/lifecycle/mission_setup.h"
#include "missions/core/lifecycle/mission_start.h"
#include "missions/core/module_values.h"
#include "missions/core/placement/flight_placement.h"
#include "missions/core/theatre/area_state.h"
#include "missions/netplay/coop_digest.h"
#include "support/ini_file.h"
#include "support/interfaces/dll.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/opt.h"
#include "support/interfaces/ter.h"
#include "support/mission_params.h"
#include "support/module_globals.h"
#include "testing/core_bringup.h"
#include "testing/recording_net.h"
#include "testing/sample_mission_world.h"
#include "testing/scripted_rnd.h"
#include "testing/temp_dir.h"

namespace {

// The option INI held in memory, made and let go by each test that uses it while the core's memory
// manager is there (its blocks come from that manager).
class MemoryOptions final : public OptInterface {
public:
    IniFile* optLoadOptions(const char*) override { return ini.get(); }
    void optReloadOptions() override {}
    int optGetOptions(IniFile** options) override {
        *options = ini.get();
        return ini != nullptr ? 1 : 0;
    }
    void optReleaseOptions(IniFile** options) override { *options = nullptr; }
    int optReleaseAndSaveOptions(IniFile** options) override {
        *options = nullptr;
        return 1;
    }
    int optSetReadOnly(int) override { return 0; }
    std::unique_ptr<IniFile> ini;
};
MemoryOptions& optionsDouble() {
    static MemoryOptions options;
    return options;
}

// The options' draws come from a script in the options tests; the builds use the core's RND.
bool g_scriptedDraws = false;
testkit::ScriptedRnd& scriptedRnd() {
    static testkit::ScriptedRnd rnd;
    return rnd;
}
testkit::CoreOptions coreOptions() {
    testkit::CoreOptions options = testkit::CoreOptions().inCurrentFolder();
    if (g_scriptedDraws) options.use(&scriptedRnd()).use(&optionsDouble());
    return options;
}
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
    std::vector<int16_t> chances;  // per flight: the chance that it is created
    int32_t targetValue = 0;       // the target area's strike value (targets worth 100 or more)
};

class SampleBuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(world.open(core, ter, obj, mmg));
        ASSERT_EQ(core.im().imRegisterInterface("NET", static_cast<NetInterface*>(&net), nullptr), 1);
    }
    void TearDown() override {
        core.im().imUnregisterInterface("NET");
        world.close(core, ter, obj, mmg);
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
                const CoopSessionData& own, std::vector<std::string>* calls = nullptr,
                const std::function<void(NetsortieControl&)>& inspect = {}) {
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
            out.chances.push_back(r->randomChance);
        }
        out.targetValue = areaStrikeValue(control.targetModel, control.coop.targetArea, 100, 0xFFFFFFFFu);
        if (inspect) inspect(control);
        control.msnShutdown();
        if (calls != nullptr) *calls = net.calls;
        return out;
    }
    static std::vector<uint8_t> bytesOf(const CoopSessionData& d) {
        std::vector<uint8_t> b(kCoopSessionDataSize);
        coopWrite(d, b.data());
        return b;
    }
    bool logged(const std::string& part) const { return core.log.mentions(part); }

    testkit::ScopedWorkingDir cwd{SAMPLE_GAME_DIR};
    testkit::CoreBringup core{coreOptions()};
    testkit::RecordingNet net;
    testkit::SampleMissionWorld world;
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
    EXPECT_GT(alice.targetValue, 0);  // a strike's target is worth one
    for (const auto& route : alice.routes) EXPECT_FALSE(route.empty());
    // Two clients of the same seat table, with nothing of their own in their blocks.
    const std::vector<uint8_t> published = bytesOf(alice.block);
    for (uint32_t client : {kBob, kBob}) {
        const Built bob = build(client, false, published, CoopSessionData{});
        EXPECT_EQ(bob.digest, alice.digest);
        EXPECT_EQ(bob.routes, alice.routes);
        EXPECT_EQ(bob.flight, 0);
        EXPECT_EQ(bob.position, 1);
        EXPECT_EQ(bob.chances, std::vector<int16_t>(4, 100));  // every flight is created
    }
    // Another seat table: Bob leads flight 1 (index 1).
    CoopSessionData moved = alice.block;
    moved.seats[coopSeat(0, 1)] = 0;
    moved.seats[coopSeat(1, 0)] = kBob;
    const Built elsewhere = build(kBob, false, bytesOf(moved), CoopSessionData{});
    EXPECT_EQ(elsewhere.flight, 1);
    EXPECT_EQ(elsewhere.position, 0);
}

TEST_F(SampleBuildTest, AClientFliesEachFlightsTypeOnTheHostsFilesCheckedOnce) {
    CoopSessionData chosen = hostBlock();
    std::strcpy(chosen.aircraftType[2], "Tern");
    std::vector<std::string> hostCalls, clientCalls;
    const Built alice = build(kAlice, true, bytesOf(chosen), chosen, &hostCalls);
    const Built bob = build(kBob, false, bytesOf(alice.block), CoopSessionData{}, &clientCalls);
    EXPECT_EQ(bob.digest, alice.digest);
    auto syncs = [](const std::vector<std::string>& calls) {
        std::vector<std::string> files;
        for (const std::string& call : calls)
            if (call.rfind("netSyncFileFromHost ", 0) == 0)
                files.push_back(call.substr(call.rfind('\\') + 1));
        return files;
    };
    // The host flies on its own files; the client asks for the data and loadout file of each type once.
    EXPECT_TRUE(syncs(hostCalls).empty());
    EXPECT_EQ(syncs(clientCalls), (std::vector<std::string>{"SwiftData.ini", "SwiftLoadouts.ini",
                                                            "TernData.ini", "TernLoadouts.ini"}));
    for (const std::string& call : clientCalls) {
        if (call.rfind("netSyncFileFromHost ", 0) == 0) {
            EXPECT_NE(call.find("\\Models\\"), std::string::npos) << call;
        }
    }
}

// The build keeps the flights where it started them: the flight load moves no flight along its route
// and starts the mission clock at 0, from which the formations wake (a clock started before 0 would
// leave every formation, the players' aircraft with it, asleep for the whole flight).
TEST_F(SampleBuildTest, TheBuildLeavesTheStartWhereItPutItAndTheClockStartsAtZero) {
    const CoopSessionData chosen = hostBlock();
    for (const bool host : {true, false}) {
        build(host ? kAlice : kBob, host, bytesOf(chosen), chosen, nullptr, [&](NetsortieControl& control) {
            EXPECT_EQ(control.missionData.adjustStartPosition, 0) << host;
            EXPECT_EQ(missionStartClock(control), 0.0f) << host;
        });
    }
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
        // A client publishes nothing into session data that is not a co-operative block.
        if (c.data.size() != kCoopSessionDataSize) {
            EXPECT_EQ(net.sessionData, c.data) << c.what;
        }
        EXPECT_EQ(bob.flights, 4) << c.what;
        EXPECT_EQ(bob.flight, 0) << c.what;
        EXPECT_EQ(bob.position, 1) << c.what;
        EXPECT_NE(bob.block.targetArea, -1) << c.what;
        EXPECT_FALSE(bob.routes[0].empty()) << c.what;
        if (c.log != nullptr) {
            EXPECT_TRUE(logged(c.log)) << c.what;
        }
    }
}

TEST_F(SampleBuildTest, AHostWhoseSessionDataIsNoBlockPublishesABlockOfItsOwnSize) {
    const CoopSessionData chosen = hostBlock();
    for (const size_t size : {size_t{0}, size_t{324}, size_t{800}}) {
        std::vector<std::string> calls;
        const Built alice = build(kAlice, true, std::vector<uint8_t>(size, 0x41), chosen, &calls);
        EXPECT_NE(std::find(calls.begin(), calls.end(), "netSetSessionData 796"), calls.end()) << size;
        ASSERT_EQ(net.sessionData.size(), kCoopSessionDataSize) << size;
        CoopSessionData published;
        ASSERT_TRUE(coopRead(net.sessionData.data(), kCoopSessionDataSize, &published)) << size;
        EXPECT_EQ(published.targetArea, alice.block.targetArea) << size;
        EXPECT_EQ(std::memcmp(published.seats, chosen.seats, sizeof published.seats), 0) << size;
    }
    EXPECT_TRUE(logged("Netsortie: the session data of 800 bytes becomes a co-operative block of 796"));
}

TEST_F(SampleBuildTest, AnUnknownTypeLeavesItsFlightEmpty) {
    CoopSessionData chosen = hostBlock();
    std::strcpy(chosen.aircraftType[3], "Nosuchjet");
    const Built alice = build(kAlice, true, bytesOf(chosen), chosen);
    EXPECT_TRUE(alice.routes[3].empty());
    EXPECT_FALSE(alice.routes[2].empty());
    EXPECT_TRUE(logged("Netsortie: flight 3: no aircraft type Nosuchjet, the flight stays empty"));
}

// A client's map and type names are the host's: a hostile host's control characters (a terminal's
// escape sequences, line feeds, the C1 byte 0x9B, an override and a line separator in UTF-8) reach the
// client's log escaped, and no line of it starts with the words the host forged.
TEST_F(SampleBuildTest, AClientLogsTheHostsMapAndTypeNamesEscaped) {
    CoopSessionData chosen = hostBlock();
    const std::string forged = "\nNetsortie: forged by the host";
    // "\233" is the byte 0x9B (an octal escape ends after three digits; the next is a "1").
    std::strcpy(chosen.missionMap, ("Fen\x1B[2J\2331m\xE2\x80\xAE" + forged).c_str());
    std::strcpy(chosen.aircraftType[3], ("Kite\r\xE2\x80\xA8" + forged).c_str());
    const std::string shown = "^JNetsortie: forged by the host";
    const std::string map = "Fen^[[2J<9B>1m<U+202E>" + shown;
    build(kBob, false, bytesOf(chosen), hostBlock());
    EXPECT_TRUE(core.log.contains("...no terrain has the theatre " + map + "!"));
    EXPECT_TRUE(core.log.contains("Netsortie: no theatre " + map + ", the mission has no target areas"));
    EXPECT_TRUE(core.log.contains("Netsortie: flight 3: no aircraft type Kite^M<U+2028>" + shown +
                                  ", the flight stays empty"));
    for (const std::string& line : core.log.lines) {
        EXPECT_EQ(line.find_first_of("\n\r\x1B\x9B"), std::string::npos) << line;
        for (const char* raw : {"\xE2\x80\xAE", "\xE2\x80\xA8"})
            EXPECT_EQ(line.find(raw), std::string::npos) << line;
        EXPECT_NE(line.rfind("Netsortie: forged", 0), 0u) << line;
    }
}

TEST_F(SampleBuildTest, FlightsStartApartInTheirFormationsAndHoldingFlightsFly) {
    // Four flights of four from the theatre's two airfields, two flights to each: a flight starts along
    // its route, or (every route without an objective) at its take-off, where the runway has too few
    // points for a whole flight and the second flight of the airfield holds above it.
    const CoopSessionData chosen = hostBlock();
    for (const bool fromTakeOff : {false, true}) {
        build(kAlice, true, bytesOf(chosen), chosen, nullptr, [&](NetsortieControl& control) {
            if (fromTakeOff) {
                for (int32_t f = 0; f < kCoopFlights; ++f) {
                    AircraftMissionRecord* r = control.msnGetAircraftMission(f);
                    for (MissionWaypoint& w : r->waypoints) w.objective = 0;
                    coopPlaceStart(*r);
                }
                control.coopStackSharedBases();
            }
            // The flight's load: the runways chosen by the wind, the routes resolved on them, every
            // member placed on the ground or in the air.
            control.targetModel.tamChooseRunways(control.missionData.weather.startWindDirection);
            std::vector<const AircraftRecord*> members;
            int32_t inAir = 0;
            for (int32_t f = 0; f < kCoopFlights; ++f) {
                AircraftMissionRecord* r = control.msnGetAircraftMission(f);
                EXPECT_GE(control.formations.formationListGetPositionCount(r->formationType, 0), r->size)
                    << fromTakeOff << " flight " << f;
                msnResolveAllWaypoints(control, *r);
                if (r->flags & kMissionStartOnGround)
                    aircraftMissionPlaceOnGround(control, *r);
                else
                    aircraftMissionPlaceInFormation(control, *r);
                for (int32_t m = 0; m < r->size; ++m) {
                    const AircraftRecord& a = r->members[m];
                    members.push_back(&a);
                    // An aircraft in the air flies: at rest it would fall.
                    if (a.onGround == 0) {
                        ++inAir;
                        EXPECT_GT(a.head.speed, 0.0f) << fromTakeOff << " flight " << f << " member " << m;
                    }
                }
            }
            if (fromTakeOff) {
                EXPECT_GT(inAir, 0);   // some wait in the air
                EXPECT_LT(inAir, 16);  // and some on the runways
            }
            for (size_t i = 0; i < members.size(); ++i)
                for (size_t j = i + 1; j < members.size(); ++j) {
                    const DVec3& a = members[i]->head.position;
                    const DVec3& b = members[j]->head.position;
                    EXPECT_GT(std::hypot(a.x - b.x, a.y - b.y, a.z - b.z), 10.0)
                        << fromTakeOff << " aircraft " << i << " and " << j;
                }
        });
    }
}

TEST_F(SampleBuildTest, WithoutNetTheControlDoesNotStart) {
    core.im().imUnregisterInterface("NET");
    NetsortieControl control;
    EXPECT_EQ(control.msnInit(), 0);
    EXPECT_TRUE(logged("Netsortie: mission control cannot start without NET!"));
    ASSERT_EQ(core.im().imRegisterInterface("NET", static_cast<NetInterface*>(&net), nullptr), 1);
}

// The co-operative options with scripted draws: hours 7 to 13, a year of 0 kept with its drawn month
// and day, an unknown map and an unknown mission kind.
class CoopOptionsTest : public SampleBuildTest {
protected:
    static void SetUpTestSuite() { g_scriptedDraws = true; }
    static void TearDownTestSuite() { g_scriptedDraws = false; }
    void SetUp() override {
        optionsDouble().ini = std::make_unique<IniFile>("Options.ini", 1, 1, 4096);
        SampleBuildTest::SetUp();
    }
    void TearDown() override {
        SampleBuildTest::TearDown();
        optionsDouble().ini.reset();
    }
};

TEST_F(CoopOptionsTest, TheHostsBlockFromTheOptions) {
    IniFile& ini = *optionsDouble().ini;
    const struct {
        const char* map;
        int32_t year;
        const char* mission1;
        float draw;  // every draw's fraction
        const char* readMap;
        int32_t month, day, hour, minute, readMission1;
    } cases[] = {
        {"Selkie", 1956, "STRIKE", 0.0f, "Selkie", 1, 1, 7, 0, 4},
        {"Selkie", 1956, "recon", 0.9999f, "Selkie", 12, 31, 13, 59, 11},
        {"Nowhere", 0, "BOGUS", 0.1f, "SELKIE", 2, 4, 7, 6, 0},  // terrain 0's short name
        {"Selkie", 0, "", 0.5f, "Selkie", 7, 16, 10, 30, 0},
    };
    NetsortieControl control;
    ASSERT_EQ(control.msnInit(), 1);
    for (const auto& c : cases) {
        ini.iniSetString("CoopMission", "MissionMap", c.map);
        ini.iniSetInt("CoopMission", "MissionYear", c.year);
        ini.iniSetString("CoopMission", "Mission1", c.mission1);
        ini.iniSetString("CoopMission", "Service2", "Skerry Republic Air Force");
        ini.iniSetString("CoopMission", "AircraftType4", "Swift");
        ini.iniSetFloat("CoopMission", "ContrailAlt", 7500.0f);
        scriptedRnd().script.clear();
        scriptedRnd().whenEmpty = c.draw;
        scriptedRnd().draws.clear();
        control.coopReadOptions();
        const CoopSessionData& d = control.coop;
        EXPECT_STREQ(d.missionMap, c.readMap) << c.map;
        EXPECT_EQ(d.year, c.year) << c.map;
        EXPECT_EQ(d.month, c.month) << c.map;
        EXPECT_EQ(d.day, c.day) << c.map;
        EXPECT_EQ(d.hour, c.hour) << c.map;
        EXPECT_EQ(d.minute, c.minute) << c.map;
        EXPECT_EQ(d.second, d.minute) << c.map;
        EXPECT_EQ(d.mission1, c.readMission1) << c.map;
        EXPECT_STREQ(d.service2, "Skerry Republic Air Force");
        EXPECT_STREQ(d.aircraftType[3], "Swift");
        EXPECT_EQ(d.contrailAlt, 7500.0f);
        // Month, day, then minute, second and hour, in this order.
        ASSERT_EQ(scriptedRnd().draws.size(), 5u);
        const float scales[] = {12.0f, 31.0f, 60.0f, 60.0f, 7.0f};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(scriptedRnd().draws[i].scale, scales[i]);
    }
    control.msnShutdown();
}

}  // namespace

// The co-operative mission's build on a theatre of 200 areas (20 of them airfields, the south half
// friendly), through Netsortie's control on the shared mission harness and a session double that
// holds the block: the host's build (the theatre read from its files, the target, bases and callsigns
// drawn, the block published) and a client's rebuild from the host's block; target under 50 ms each.
// The theatre is released before every build, so each one reads the theatre's files as a first build
// in a session does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/core/file_manager.h"
#include "host/core/random_table.h"
#include "missions/Netsortie/netsortie_control.h"
#include "missions/core/tests/mission_harness.h"
#include "missions/netplay/coop_digest.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/mission_params.h"
#include "support/module_globals.h"
#include "testing/noop_services.h"
#include "testing/temp_dir.h"

namespace {

constexpr int kAreas = 200;
constexpr uint32_t kHost = 100;
constexpr uint32_t kClient = 200;

std::string format(const char* pattern, double a, double b = 0.0, double c = 0.0) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

// The session as one machine sees it: host or not, its player, the session's block.
class SessionNet final : public testkit::NoopNet {
public:
    int netIsHost() override { return host; }
    uint32_t netGetLocalPlayer() override { return local; }
    uint32_t netGetHostPlayer() override { return kHost; }
    int32_t netCopySessionData(void* out, int32_t capacity) override {
        const auto size = static_cast<int32_t>(block.size());
        if (out != nullptr && size == capacity) std::memcpy(out, block.data(), block.size());
        return size;
    }
    void netSetSessionData(int32_t size, const void* data) override {
        const auto* bytes = static_cast<const uint8_t*>(data);
        block.assign(bytes, bytes + size);
    }
    int netUpdateSessionData(const void* data) override {
        std::memcpy(block.data(), data, block.size());
        return 1;
    }
    int host = 1;
    uint32_t local = kHost;
    std::vector<uint8_t> block;
};

using CoopHarness = missiontest::MissionHarnessOf<missiontest::HarnessControlOf<NetsortieControl>>;

// The theatre's and the mission control's files in a temporary working folder, the core's file
// manager and random numbers, and the harness with the flights' aircraft type.
class CoopBench {
public:
    CoopBench() : cwd_(dir_.path()) {
        std::string areas;
        for (int a = 0; a < kAreas; ++a) {
            const bool airfield = a % 10 == 0;
            areas += format("[TargetArea%03.0f]\r\nName=Area %.0f\r\n", a + 1, a + 1) +
                     format("Position=%.0f,%.0f\r\nRadius=800\r\n", 15000.0 * (a % 20), 15000.0 * (a / 20)) +
                     (a / 20 < 5 ? "Alignment=FRIENDLY\r\n" : "Alignment=ENEMY\r\n") +
                     (airfield ? "AirfieldDataFile=Field.ini\r\n" : "");
            for (int t = 0; t < 6; ++t)
                areas += format("Target[%03.0f].Type=", t + 1) +
                         (airfield && t == 0 ? "Runway"
                          : t % 2            ? "Gun"
                                             : "Depot") +
                         format("\r\nTarget[%03.0f].Offset=%.0f,0\r\n", t + 1, 50.0 * t);
        }
        dir_.write("Theatre/TargetTypes.ini",
                   "[TargetType001]\r\nName=Runway\r\nTargetType=LARGE_RUNWAY\r\nTargetValue=50\r\n"
                   "[TargetType002]\r\nName=Gun\r\nTargetType=AAA\r\nTargetValue=20\r\n"
                   "[TargetType003]\r\nName=Depot\r\nTargetType=WAREHOUSE\r\nTargetValue=150\r\n");
        dir_.write("Theatre/Targets.ini", areas);
        dir_.write("Theatre/Movement.ini",
                   "[FrontLine]\r\nPosition[001]=0,70000\r\nPosition[002]=300000,70000\r\n");
        dir_.write("Theatre/Field.ini",
                   "[Runway001]\r\nHeading=0\r\nLength=1000\r\nWidth=30\r\nTakeOffTail=0,-950\r\n"
                   "TaxiTail[01].Heading=0\r\nTaxiTail[01].Offset=-40,-980\r\n");
        dir_.write("MissionControl.ini",
                   "[MissionControl]\r\nFormationFile=Formations.ini\r\nNationList=Nations.ini\r\n"
                   "[Altitude]\r\nNormal=4500\r\nLow=600\r\nVeryLow=150\r\nHigh=7500\r\nVeryHigh=10500\r\n"
                   "[Waypoint]\r\nTaxiTime=120\r\nTakeoffTime=60\r\nInitialClimbDist=9000\r\n"
                   "InitialClimbAlt=1500\r\nIPDist=18000\r\nIPAngle=45\r\nIPTime=90\r\nAttackAlt=900\r\n"
                   "LandApproachDist=18000\r\nLandApproachAlt=900\r\nLandLineupDist=7500\r\n"
                   "LandLineupAlt=450\r\nStackAltDiff=300\r\nMinBaseRange=20\r\n"
                   "[Callsign]\r\nNumCallsignSet=2\r\nCallsignPerSet=4\r\n");
        dir_.write("Formations.ini",
                   "[FormationType001]\r\nName=Four\r\nLevel[01].Name=Flight\r\nLevel[01].Size=2\r\n"
                   "Level[01].Formation[01]=Wide\r\nLevel[02].Name=Element\r\nLevel[02].Size=2\r\n"
                   "Level[02].Formation[01]=Wide\r\n[Wide]\r\nPosition[01].Offset=0,0,0\r\n"
                   "Position[02].Offset=50,0,0\r\n");
        dir_.write("Nations.ini", "[Nation001]\r\nName=Blue\r\nAlignment=FRIENDLY\r\nCallsignList=Calls\r\n"
                                  "Formation.Fighter=Four\r\n[Nation002]\r\nName=Red\r\nAlignment=ENEMY\r\n"
                                  "CallsignList=Calls\r\nFormation.Fighter=Four\r\n");
        dir_.write("Calls.lst",
                   "[DefaultCallsign]\r\nOne\r\n[CallsignSet001]\r\nTwo\r\nThree\r\nFour\r\nFive\r\n"
                   "[CallsignSet002]\r\nSix\r\nSeven\r\nEight\r\nNine\r\n");
        dir_.write("Jet/Jet.ini", "[TextureSet001]\r\nDirectory=\r\n");
        dir_.write("Jet/Loadouts.ini", "[AirToAir]\r\nLoadout[01].WeaponType=Dart\r\n");
        fileManagerStart();
        moduleGlobals().fmg = &fileManager();
        savedRnd_ = moduleGlobals().rnd;
        moduleGlobals().rnd = &randomTable();
        std::string folder = dir_.path() + "/Jet";
        for (char& c : folder)
            if (c == '/') c = '\\';
        h = std::make_unique<CoopHarness>("COOP", "Theatre", "", "Jet", folder, "Loadouts.ini");
        AircraftMissionData& m = jet_.missionData;
        std::strcpy(m.nationName, "Blue");
        m.ceiling = 12000;
        m.normalMissionRadius = 400;
        m.maxMissionRadius = 800;
        jet_.flightControl.stallSpeed = 60.0f;
        jet_.flightControl.cruiseSpeed = 200.0f;
        jet_.flightControl.climbSpeed = 150.0f;
        testkit::FakeAircraftTypes::Type& type = h->types.types.front();
        type.normalMissionRadius = 400;
        type.maxMissionRadius = 800;
        type.record = &jet_;
        h->control.net = &net;
        h->control.pollMs = 0;
        h->control.buildPolls = 0;
    }
    ~CoopBench() {
        h->control.net = nullptr;
        h.reset();
        moduleGlobals().rnd = savedRnd_;
        fileManagerStop();
        moduleGlobals().fmg = nullptr;
    }
    CoopBench(const CoopBench&) = delete;
    CoopBench& operator=(const CoopBench&) = delete;

    // The host's block as the co-operative screen leaves it: a strike by four flights of the jet, the
    // host and the client in the first flight.
    void seatPlayers() {
        CoopSessionData d;
        std::strcpy(d.missionMap, "COOP");
        d.year = 1995;
        d.month = 6;
        d.day = 1;
        d.hour = 9;
        d.mission1 = 4;
        for (auto& type : d.aircraftType) std::strcpy(type, "Jet");
        std::strcpy(d.service1, "Blue");
        std::strcpy(d.service2, "Red");
        d.seats[coopSeat(0, 0)] = kHost;
        d.seats[coopSeat(0, 1)] = kClient;
        d.complete = 1;
        net.block.resize(kCoopSessionDataSize);
        coopWrite(d, net.block.data());
    }
    // One build as the launch starts it; false when it built no target or no player's seat.
    bool build() {
        h->control.targetModel.tamReleaseTheater();
        MissionParams params{};
        missionParamsInit(&params);
        params.missionKind = 0;
        h->control.msnCreateMission(&params);
        return h->control.coop.targetArea >= 0 && h->control.missionData.playerMissionIndex == 0;
    }

    SessionNet net;
    std::unique_ptr<CoopHarness> h;

private:
    testkit::TempDir dir_;
    testkit::ScopedWorkingDir cwd_;
    RndInterface* savedRnd_ = nullptr;
    AircraftTypeRecord jet_{};
};

void BM_CoopHostBuild200Areas(benchmark::State& state) {
    CoopBench b;
    b.seatPlayers();
    for (auto _ : state) {
        if (!b.build()) {
            state.SkipWithError("the host built no mission");
            break;
        }
    }
    state.counters["waypoints"] = b.h->control.msnGetAircraftMission(0)->waypointCount;
}
BENCHMARK(BM_CoopHostBuild200Areas)->Unit(benchmark::kMillisecond);

void BM_CoopClientBuild200Areas(benchmark::State& state) {
    CoopBench b;
    b.seatPlayers();
    if (!b.build()) {
        state.SkipWithError("the host built no mission");
        return;
    }
    const uint64_t hostDigest = coopMissionDigest(b.h->control.missionData);
    b.net.host = 0;
    b.net.local = kClient;
    for (auto _ : state) {
        if (!b.build() || coopMissionDigest(b.h->control.missionData) != hostDigest) {
            state.SkipWithError("the client's mission differs from the host's");
            break;
        }
    }
}
BENCHMARK(BM_CoopClientBuild200Areas)->Unit(benchmark::kMillisecond);

}  // namespace

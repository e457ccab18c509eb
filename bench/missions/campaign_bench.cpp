// The campaign engine: reading the sample campaign's data file into definitions; building the next
// mission of a large campaign (4 forces of 50 air units, 100 ground units, 100 strategic nodes over a
// theatre of 100 areas built in memory), evaluating its mission and moving it to the next day, and
// saving it; the sample campaign's save loaded back; the hop distance across a chain of 1,000 nodes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/core/file_manager.h"
#include "missions/Campaign/campaign_engine.h"
#include "missions/core/module_values.h"
#include "missions/core/tests/theatre_builder.h"
#include "support/ini_file.h"
#include "support/module_globals.h"
#include "support/strings.h"
#include "testing/aircraft_types_double.h"
#include "testing/core_bringup.h"
#include "testing/game_copy.h"
#include "testing/temp_dir.h"

// The sample world's opener finds the modules in the built game folder.
#define SAMPLE_GAME_DIR AIRHOST_GAME_DIR
#include "testing/sample_mission_world.h"

namespace {

std::string sourceRoot() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind('/')) + "/..";
}

class BenchNames final : public CampaignNameLookups {
public:
    int32_t area(const char* name) override { return name[0] == 'S' ? 0 : 1; }
    int32_t nation(const char*) override { return 1; }
    int32_t statusFlags(const char* names) override { return names[0] == 'E' ? 0x20000 : 0x10000; }
    int32_t aircraftType(const char*) override { return 0; }
    int32_t groundType(const char*) override { return 0; }
    int32_t weaponType(const char*) override { return 1; }
    int32_t squadron(const char*) override { return 1; }
};

void BM_CampaignDataLoad(benchmark::State& state) {
    fileManagerStart();
    moduleGlobals().fmg = &fileManager();
    // The file manager opens names relative to the working folder, as the game's modules do.
    testkit::ScopedWorkingDir cwd(sourceRoot() + "/data/game/Campaigns/SELKIE");
    BenchNames names;
    CampaignDefinitions defs;
    for (auto _ : state) {
        IniFile ini("SELKIEDATA.INI", 0, 0, kIniReadReserve);
        readCampaignDefinitions(ini, names, defs);
        if (defs.nodes.size() != 6) {
            state.SkipWithError("the sample campaign's data file did not read");
            break;
        }
    }
    fileManagerStop();
    moduleGlobals().fmg = nullptr;
}
BENCHMARK(BM_CampaignDataLoad)->Unit(benchmark::kMicrosecond);

// An engine whose aircraft types all have records (the benchmark has no aircraft type module).
class BenchEngine final : public CampaignEngine {
public:
    bool aircraftTypeKnown(int32_t type) override { return type >= 0; }
};

// The one aircraft type every unit flies: built for every mission type, flown at any hour.
testkit::FakeAircraftTypes& benchAircraftTypes() {
    static testkit::FakeAircraftTypes types = [] {
        testkit::FakeAircraftTypes t;
        testkit::FakeAircraftTypes::Type all;
        all.name = "Bench";
        all.primaryRoles = 0xFFFFFFFFu;
        t.types.push_back(all);
        return t;
    }();
    return types;
}

// The bench type list is the module's while one lives; the list before is given back.
struct BenchAircraftTypesInUse {
    BenchAircraftTypesInUse() { missionModule().aircraftTypes = &benchAircraftTypes(); }
    ~BenchAircraftTypesInUse() { missionModule().aircraftTypes = before; }
    ObjectTypeList* before = missionModule().aircraftTypes;
};

constexpr int kForces = 4;
constexpr int kAirUnitsPerForce = 50;
constexpr int kGroundUnits = 100;
constexpr int kNodes = 100;

void buildLargeCampaign(BenchEngine& e) {
    missionModule().friendly = 0x10000;
    missionModule().enemy = 0x20000;
    missionModule().allSides = 0x30000;
    std::vector<std::vector<theatretest::TargetSetup>> areas(kNodes);
    for (auto& a : areas)
        for (int16_t k : {12, 13, 14, 10, 24}) a.push_back({k});
    theatretest::buildTheatre(e.targetModel, areas);
    for (int32_t i = 0; i < kNodes; ++i)
        e.targetModel.tamGetArea(i)->alignment = i < kNodes / 2 ? 0x10000 : 0x20000;
    CampaignDefinitions& d = e.definitions;
    d.settings.startDate = CalendarDate{1988, 6, 1};
    d.settings.forceWithInitiative = 0;
    for (int f = 0; f < kForces; ++f) {
        ForceDefinition force{};
        force.alignment = f % 2 == 0 ? 0x10000 : 0x20000;
        force.nation = f % 2 + 1;
        force.baseArea = f % 2 == 0 ? 0 : kNodes - 1;
        force.morale = force.supply = 70;
        force.airOffensive = {{(1 << 12) | (1 << 13) | (1 << 14), 1 << 10}, {-1, -1}};
        force.startGroundOffensive = 1;
        force.startInterdiction = -1;
        d.forces.push_back(force);
    }
    d.airUnits.resize(kForces * kAirUnitsPerForce);
    for (int i = 0; i < kForces * kAirUnitsPerForce; ++i) {
        AirUnitDefinition& a = d.airUnits[i];
        a = AirUnitDefinition{};
        const int f = i / kAirUnitsPerForce;
        a.forceId = static_cast<int16_t>(f);
        a.nation = static_cast<int16_t>(f % 2 + 1);
        a.baseArea = f % 2 == 0 ? i % (kNodes / 2) : kNodes / 2 + i % (kNodes / 2);
        a.randomChance = 100;
        a.startDate = d.settings.startDate;
        a.supply = a.morale = a.experience = 60;
        a.aircraftType = 0;
        a.squadron = -1;
        a.maxStrength = a.startStrength = 12;
        a.maxPilots = a.startPilots = 12;
        for (int t = 0; t < kCampaignMissionTypes; ++t) a.missionChance[t] = 50;
        a.carrierNumber = -1;
        a.startNumber = -1;
        a.missionRate = 1.0f;
        for (WeaponSupply& s : a.supplies) s = WeaponSupply{-1, 0};
    }
    d.groundUnits.resize(kGroundUnits);
    for (int i = 0; i < kGroundUnits; ++i) {
        GroundUnitDefinition& g = d.groundUnits[i];
        g = GroundUnitDefinition{};
        g.forceId = static_cast<int16_t>(i % kForces);
        g.baseArea = i;
        g.randomChance = 100;
        g.startDate = d.settings.startDate;
        g.maxStrength = g.startStrength = 8;
        g.supply = 70;
    }
    d.nodes.resize(kNodes);
    for (int i = 0; i < kNodes; ++i) {
        StrategicNodeDefinition& n = d.nodes[i];
        n = StrategicNodeDefinition{};
        n.area = i;
        for (int next : {i - 1, i + 1, i + 10})
            if (next >= 0 && next < kNodes)
                n.connections[n.connectionCount++] = NodeConnection{next, {0.0, 0.0}};
    }
    e.date = d.settings.startDate;
    e.createForces();
    e.playerForce = e.forces[0].get();
    e.playerUnit = e.forces[0]->airUnit(0);
    e.playerUnit->playerFlag = 1;
    e.campaignExists = true;
    e.firstMission = 1;
}

void BM_CampaignNextMission(benchmark::State& state) {
    // The core's memory manager, so that each mission's records are given back when the next is built.
    testkit::CoreBringup core{testkit::CoreOptions().without("FMG").inCurrentFolder()};
    BenchAircraftTypesInUse types;
    auto engine = std::make_unique<BenchEngine>();
    buildLargeCampaign(*engine);
    int64_t missions = 0;
    for (auto _ : state) {
        engine->cmpCreateNextMission();
        missions += engine->missionData.aircraftMissions.count();
    }
    state.counters["aircraft_missions"] =
        benchmark::Counter(static_cast<double>(missions), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CampaignNextMission)->Unit(benchmark::kMillisecond);

// The flown mission's evaluation and the campaign's move to the next day (the next mission is built
// outside the timing).
void BM_CampaignResultAndUpdate(benchmark::State& state) {
    // The core's memory manager, so that each mission's records are given back when the next is built.
    testkit::CoreBringup core{testkit::CoreOptions().without("FMG").inCurrentFolder()};
    BenchAircraftTypesInUse types;
    auto engine = std::make_unique<BenchEngine>();
    buildLargeCampaign(*engine);
    engine->targetModel.tamCreateCopy(&engine->campaignModel);
    for (auto _ : state) {
        state.PauseTiming();
        engine->cmpCreateNextMission();
        state.ResumeTiming();
        CampaignResult* result = nullptr;
        engine->cmpGetCampaignResult(&result);
        engine->cmpUpdateCampaign();
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_CampaignResultAndUpdate)->Unit(benchmark::kMillisecond);

// The save file of the large campaign, written aside and put in place through the file manager.
void BM_CampaignSave(benchmark::State& state) {
    // The core's memory manager, so that each mission's records are given back when the next is built.
    testkit::CoreBringup core{testkit::CoreOptions().without("FMG").inCurrentFolder()};
    fileManagerStart();
    moduleGlobals().fmg = &fileManager();
    const std::string folder =
        std::filesystem::temp_directory_path() / ("campaign_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    fileManager().fmgSetRootDirectory(folder.c_str());
    BenchAircraftTypesInUse types;
    auto engine = std::make_unique<BenchEngine>();
    buildLargeCampaign(*engine);
    engine->targetModel.tamCreateCopy(&engine->campaignModel);
    for (auto _ : state) engine->cmpSaveCampaign("BENCH");
    const auto bytes = std::filesystem::exists(folder + "/BENCH.SAV")
                           ? std::filesystem::file_size(folder + "/BENCH.SAV")
                           : 0;
    if (bytes == 0) state.SkipWithError("the save was not written");
    state.counters["bytes"] = static_cast<double>(bytes);
    engine.reset();
    std::filesystem::remove_all(folder);
    fileManagerStop();
    moduleGlobals().fmg = nullptr;
}
BENCHMARK(BM_CampaignSave)->Unit(benchmark::kMillisecond);

void BM_CampaignHopDistance(benchmark::State& state) {
    constexpr int kChain = 1000;
    std::vector<StrategicNodeDefinition> defs(kChain);
    for (int i = 0; i < kChain; ++i) {
        defs[i] = StrategicNodeDefinition{};
        defs[i].area = i;
        for (int next : {i - 1, i + 1, i + 7})
            if (next >= 0 && next < kChain)
                defs[i].connections[defs[i].connectionCount++] = NodeConnection{next, {0, 0}};
    }
    std::vector<std::unique_ptr<StrategicNode>> nodes;
    for (auto& d : defs) nodes.push_back(std::make_unique<StrategicNode>(&d));
    for (auto& n : nodes) n->buildNeighbours(nodes);
    for (auto _ : state) benchmark::DoNotOptimize(nodes.front()->hopDistance(nodes.back().get()));
}
BENCHMARK(BM_CampaignHopDistance)->Unit(benchmark::kMicrosecond);

}  // namespace

// The sample campaign's save loaded back in a copy of the sample game (its terrain, language, object
// and mission manager modules loaded for real): the load reads the campaign's data file again and
// every block of the save.
void BM_CampaignSampleLoad(benchmark::State& state) {
    testkit::TempDir dir;
    testkit::linkGameWithMissions(AIRHOST_GAME_DIR, dir.path(), {});
    testkit::ScopedWorkingDir cwd(dir.path());
    testkit::CoreBringup core{testkit::CoreOptions().inCurrentFolder()};
    testkit::SampleMissionWorld world;
    TerInterface* ter = nullptr;
    ObjInterface* obj = nullptr;
    MmgInterface* mmg = nullptr;
    world.open(core, ter, obj, mmg);
    if (mmg == nullptr) {
        state.SkipWithError("the sample game's modules did not load");
        world.close(core, ter, obj, mmg);
        return;
    }
    mmg->mmgSetCampaignDirectory("Campaigns");
    mmg->mmgSetPilotListFile("Pilots\\Pilots.ini");
    {
        CampaignEngine engine;
        engine.engineStart();
        CampaignStartRecord r{};
        strCopy(r.campaignName, "Selkie Island", sizeof r.campaignName);
        strCopy(r.service, "Northern Air Arm", sizeof r.service);
        strCopy(r.unitName, "Iron Kestrels", sizeof r.unitName);
        r.length = 1;
        r.aircraftSupply = 1;
        r.weaponSupply = 1;
        if (engine.cmpStartNewCamapign(&r) == 1) {
            engine.cmpSaveCampaign("BENCH");
            for (auto _ : state)
                if (engine.cmpLoadCampaign("BENCH") != 1) {
                    state.SkipWithError("the sample's save did not load");
                    break;
                }
        } else {
            state.SkipWithError("the sample campaign did not start");
        }
        engine.engineStop();
    }
    world.close(core, ter, obj, mmg);
}
BENCHMARK(BM_CampaignSampleLoad)->Unit(benchmark::kMillisecond);

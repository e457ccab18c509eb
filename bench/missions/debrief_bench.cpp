// The debriefing and instant action: opening the single-mission debriefing after a flight of 5,000
// logged events and a player flight of 16 members (both pages built, the first page drawn, then
// closed), and one frame of instant action's radio exchange with services that do nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "host/core/interface_manager.h"
#include "missions/Quickfight/quickfight_radio.h"
#include "missions/debrief/mode_debrief.h"
#include "missions/debrief/tests/debrief_doubles.h"
#include "testing/core_bringup.h"
#include "testing/noop_services.h"
#include "testing/recording_mnu.h"
#include "testing/recording_msn.h"

namespace {

// Times two mission-screen paths on doubles instead of the real services. A fixture fills a
// mission status with two opposing flights and a long event list, and passes its doubles to the
// debriefing through a struct of raw pointers. The first benchmark opens and closes one screen
// over and over on that unchanged data. The second keeps one radio and one flight record for the
// whole run, so each frame carries on from the state the last one left.
constexpr int kMembers = 16;
constexpr int kEvents = 5000;

class DebriefBench {
public:
    DebriefBench() {
        core.im().imRegisterInterface("MNU", static_cast<MnuInterface*>(&mnu), nullptr);
        // The casts select the interface base of each double, whose address need not be that of
        // the double itself.
        mnu.setItemPart(2, kItemTextArea, static_cast<MenuTextArea*>(&area));
        mnu.setItemPart(3, kItemText, static_cast<MenuText*>(&title));
        msn.missionData = &data;
        msn.missionStatus = &status;
        status.flights.blockArrayAlloc(2);
        for (int f = 0; f < 2; ++f) {
            FlightRecord& flight = *status.flights.record(f);
            flightRecordInit(flight);
            flight.formation = 10 + f;
            flight.size = flight.alive = kMembers;
            for (int m = 0; m < kMembers; ++m) {
                // Flight 0 gets the ids 100 to 115 and flight 1 gets 200 to 215. The events below
                // build their object ids by the same rule, so the two must change together.
                flight.members[m] = (f + 1) * 100 + m;
                msn.objectFlights[flight.members[m]] = f;
                msn.objectShortNames[flight.members[m]] = "Pilot" + std::to_string(m);
                msn.objectTypeNames[flight.members[m]] = f == 0 ? "Swift" : "Raptor";
            }
        }
        for (int m = 0; m < kMembers; ++m) msn.memberShortNames[{0, m}] = "Pilot" + std::to_string(m);
        data.aircraftMissions.listAppend(aircraftMissionCreate());
        // Bursts, launches, hits and kills both ways between the two flights, four guns and stores.
        status.events.blockArrayAlloc(kEvents);
        for (int i = 0; i < kEvents; ++i) {
            MissionEvent& e = *status.events.record(i);
            // Clears the whole record first, so fields not set below hold their defaults.
            e = MissionEvent{};
            e.kind = i % 8;
            // Two events in three have flight 0 as their object. For i = 7 the kind is 7, the
            // object 107, the other 201, the value 3 and the count 8.
            const bool ours = i % 3 != 0;
            e.object = (ours ? 100 : 200) + i % kMembers;
            e.other = (ours ? 200 : 100) + (i / 7) % kMembers;
            e.value = i % 4;
            e.count = 1 + i % 20;
            e.time = static_cast<float>(i);
        }
        // The count is kept apart from the array, so it is set by hand to the number of records
        // just filled.
        status.eventCount = kEvents;
        texts.byIndex[kEventTextFile] = {{4, "%s fired %d %s at %s"},  {6, "%s fired %s at %s"},
                                         {7, "%s launched %s at %s"},  {9, "%s destroyed %s"},
                                         {10, "%s shot down near %s"}, {15, "%s hit %s with %s"},
                                         {16, "%s was hit by %s"}};
        sources.guns = {{0, "20mm"}, {1, "30mm"}, {2, "12.7mm"}, {3, "7.62mm"}};
        sources.stores = {{0, "Dart"}, {1, "Lance"}, {2, "B250"}, {3, "Hound"}};
        services.msn = &msn;
        services.txt = &texts;
        services.sources = &sources;
    }
    // Members are destroyed in reverse order, the menu double before the core, so its registration
    // has to go while both still exist.
    ~DebriefBench() { core.im().imUnregisterInterface("MNU"); }

    testkit::CoreBringup core;
    testkit::RecordingMnu mnu;
    testkit::RecordingMsn msn;
    debrieftest::TextTables texts;
    debrieftest::FakeSources sources;
    debrieftest::RecordingTextArea area;
    debrieftest::RecordingTitle title;
    MissionData data;
    MissionStatus status;
    DebriefServices services;
};

void BM_DebriefOpen5000Events16Members(benchmark::State& state) {
    DebriefBench bench;
    // Declared after the fixture and so destroyed before it, since the services it is given point
    // into the fixture.
    DebriefSolosortieClass screen(bench.services);
    for (auto _ : state) {
        screen.InitMenuCode();
        benchmark::DoNotOptimize(screen.eventPage);
        screen.ExitMenuCode();
        // The recording doubles would otherwise grow with every iteration. These clears are inside
        // the timed loop and count towards the result.
        bench.area.written.clear();
        bench.msn.calls.clear();
        bench.mnu.calls.clear();
    }
}
BENCHMARK(BM_DebriefOpen5000Events16Members)->Unit(benchmark::kMillisecond);

void BM_QuickfightRadioFrame(benchmark::State& state) {
    testkit::NoopMsn msn;
    QuickfightRadio radio;
    radio.startRadioDelay = 30.0f;
    radio.reset();
    FlightRecord flight{};
    const int32_t objective = 3;
    int32_t missionState = 0;
    int frame = 0;
    for (auto _ : state) {
        // The status turns to 1 now and then, so every step of the exchange runs.
        flight.status = static_cast<int16_t>((++frame & 1023) == 0 ? 1 : 0);
        // The status is 1 for a single frame in 1,024, which is once in 20.48 s of simulated time
        // at this step. missionState lives outside the loop, so what one update writes there
        // reaches the next.
        radio.update(0.02f, true, &flight, &missionState, &objective, msn);
        benchmark::DoNotOptimize(radio.radioDelay);
    }
}
BENCHMARK(BM_QuickfightRadioFrame);

}  // namespace

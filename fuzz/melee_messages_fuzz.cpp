// What other players send the dogfight control: application messages of any type, size and sender,
// handed to its handler (NetmeleeControl::meleeReceive, missions/Netmelee/netmelee_control.h) over the
// recording NET, with the sample theatre Selkie loaded (its files copied into the scratch folder once)
// and four flights in the status block. The input: records {type byte, size byte, sender byte (0 the
// host, else another player), payload}. What must hold: a flight's status changes only by a status
// message of its size from the host, events are logged only for a kill message of its size, nothing
// received is sent again, and the event log's count stays within its capacity.
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "fuzz/sample_theatre.h"
#include "missions/Netmelee/netmelee_control.h"
#include "missions/core/tests/mission_harness.h"
#include "missions/netplay/mp_messages.h"
#include "testing/recording_net.h"

namespace {

using MeleeHarness = missiontest::MissionHarnessOf<missiontest::HarnessControlOf<NetmeleeControl>>;

constexpr uint32_t kHost = 7;
constexpr uint32_t kOther = 11;
constexpr int32_t kFlights = 4;

MeleeHarness& harness() {
    static MeleeHarness* h = [] {
        const std::string typeFolder = fuzz::copySampleTheatre();
        auto* made = new MeleeHarness("SELKIE", "", "Selkie", "Swift", typeFolder, "SwiftLoadouts.ini");
        made->control.targetModel.tamLoadTheater("SELKIE");
        made->control.status.flights.blockArrayAlloc(kFlights);
        made->control.status.events.blockArrayAlloc(16);
        return made;
    }();
    return *h;
}

}  // namespace

void fuzzSeeds(FuzzSeeds& seeds) {
    uint8_t b14[kMpGroundTargetKilledSize], b15[kMpFlightStatusSize];
    mpWrite(MpGroundTargetKilled{0x00010002, 30, {kOther, 4}}, b14);
    mpWrite(MpFlightStatus{1, 1, 100}, b15);
    seeds.emplace_back("kill_and_status", fuzz::messageRecord(14, 1, b14, sizeof b14) +
                                              fuzz::messageRecord(15, 0, b15, sizeof b15) +
                                              fuzz::messageRecord(15, 1, b15, sizeof b15) +
                                              fuzz::messageRecord(17, 0, b15, 0));
    mpWrite(MpGroundTargetKilled{-1, -5, {kHost, 1}}, b14);
    mpWrite(MpFlightStatus{70000, 2, -1}, b15);
    seeds.emplace_back("edges",
                       fuzz::messageRecord(14, 0, b14, sizeof b14) + fuzz::messageRecord(14, 0, b14, 5) +
                           fuzz::messageRecord(15, 0, b15, sizeof b15) + fuzz::messageRecord(15, 0, b15, 11));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MeleeHarness& h = harness();
    NetmeleeControl& control = h.control;
    testkit::RecordingNet net;
    net.inSession = 1;
    net.localPlayer = 5;
    net.hostPlayer = kHost;
    control.net = &net;
    for (int32_t f = 0; f < kFlights; ++f) *control.status.flights.record(f) = FlightRecord{};
    control.status.eventCount = 0;
    size_t at = 0;
    while (at + 3 <= size) {
        const auto type = static_cast<int8_t>(data[at]);
        size_t length = data[at + 1];
        const uint32_t sender = data[at + 2] == 0 ? kHost : kOther;
        at += 3;
        if (length > size - at) length = size - at;
        // The payload in a block of its own size, as the network layer hands it over.
        std::string payload(reinterpret_cast<const char*>(data + at), length);
        at += length;
        FlightRecord before[kFlights];
        for (int32_t f = 0; f < kFlights; ++f) before[f] = *control.status.flights.record(f);
        const int16_t eventsBefore = control.status.eventCount;
        control.meleeReceive(type, payload.empty() ? nullptr : payload.data(), static_cast<int32_t>(length),
                             sender);
        const bool status = type == kMpFlightStatus && length == kMpFlightStatusSize && sender == kHost;
        for (int32_t f = 0; f < kFlights; ++f)
            fuzz::fuzzCheck(
                status || std::memcmp(&before[f], control.status.flights.record(f), sizeof before[f]) == 0,
                "a flight's status changed by a message that may not change it");
        const bool kill = type == kMpGroundTargetKilled && length == kMpGroundTargetKilledSize;
        fuzz::fuzzCheck(kill || control.status.eventCount == eventsBefore,
                        "an event logged for another message");
        fuzz::fuzzCheck(control.status.eventCount >= 0 &&
                            control.status.eventCount <= control.status.events.count(),
                        "an event log past its capacity");
    }
    fuzz::fuzzCheck(net.messagesToAll.empty() && net.objectMessages.empty(),
                    "a received message was sent again");
    control.net = nullptr;
    return 0;
}

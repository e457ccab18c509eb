// What other players send the co-operative mission control: application messages of any type, size
// and sender, handed to its handler over the recording NET (missions/Netsortie/netsortie_control.h).
// The input's first byte sets whether the mission runs; then records {type byte, size byte, sender
// byte (0 the host, 1 the leader of flight 1 when built, 2 another player), payload}. What must hold:
// nothing received is sent again but the radio notice 17, a flight's status changes only for the host
// or that flight's leader, and only for flights 0 to 3.
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "missions/Netsortie/netsortie_control.h"
#include "missions/netplay/mp_messages.h"
#include "testing/recording_net.h"

namespace {

constexpr uint32_t kHost = 7;
constexpr uint32_t kLeader = 9;
constexpr uint32_t kOther = 11;

}  // namespace

void fuzzSeeds(FuzzSeeds& seeds) {
    uint8_t b14[kMpGroundTargetKilledSize], b15[kMpFlightStatusSize], b17[kMpEventNoticeSize],
        b18[kMpRadioCallSize];
    mpWrite(MpGroundTargetKilled{0x00010002, 30, {kOther, 4}}, b14);
    mpWrite(MpFlightStatus{1, 1, 100}, b15);
    mpWrite(MpEventNotice{7, {kOther, 4}, {0, -1}, 30}, b17);
    mpWrite(MpRadioCall{{kOther, 4}, {kHost, 2}, 40}, b18);
    seeds.emplace_back("running_all", std::string(1, '\1') + fuzz::messageRecord(14, 2, b14, sizeof b14) +
                                          fuzz::messageRecord(15, 1, b15, sizeof b15) +
                                          fuzz::messageRecord(17, 2, b17, sizeof b17) +
                                          fuzz::messageRecord(18, 2, b18, sizeof b18) +
                                          fuzz::messageRecord(21, 0, b15, 0));
    seeds.emplace_back("status_refused", std::string(1, '\0') + fuzz::messageRecord(15, 2, b15, sizeof b15) +
                                             fuzz::messageRecord(15, 0, b15, 11) +
                                             fuzz::messageRecord(21, 1, b15, 0));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    if (size < 1) return 0;
    testkit::RecordingNet net;
    net.inSession = 1;
    net.localPlayer = 5;
    net.hostPlayer = kHost;
    NetsortieControl control;
    control.net = &net;
    control.builtSeats[coopSeat(1, 0)] = kLeader;
    control.running = data[0] & 1;
    size_t at = 1;
    while (at + 3 <= size) {
        const auto type = static_cast<int8_t>(data[at]);
        size_t length = data[at + 1];
        const uint8_t senderKind = data[at + 2] % 3;
        at += 3;
        if (length > size - at) length = size - at;
        // The payload in a block of its own size, as the network layer hands it over.
        std::string payload(reinterpret_cast<const char*>(data + at), length);
        at += length;
        const uint32_t sender = senderKind == 0 ? kHost : senderKind == 1 ? kLeader : kOther;
        NetsortieControl::StatusCacheEntry before[kCoopFlights];
        std::memcpy(before, control.statusCache, sizeof before);
        control.coopReceive(type, payload.empty() ? nullptr : payload.data(), static_cast<int32_t>(length),
                            sender);
        for (int f = 0; f < kCoopFlights; ++f) {
            const bool changed = std::memcmp(&before[f], &control.statusCache[f], sizeof before[f]) != 0;
            fuzz::fuzzCheck(!changed || (type == kMpFlightStatus && length == kMpFlightStatusSize &&
                                         (sender == kHost || (sender == kLeader && f == 1))),
                            "a flight's status changed by a message that may not change it");
            fuzz::fuzzCheck(control.statusCache[f].flight == f, "a cache entry names another flight");
        }
    }
    for (const auto& m : net.messagesToAll)
        fuzz::fuzzCheck(m.type == kMpEventNotice && m.payload.size() == kMpEventNoticeSize && control.running,
                        "a received message was sent again");
    fuzz::fuzzCheck(net.objectMessages.empty(), "a received message went to an object's owner");
    control.net = nullptr;
    return 0;
}

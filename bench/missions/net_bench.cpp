// The network module's hot paths: run-length coding of 48-byte object state payloads and 796-byte
// session blocks (bytes/s each way; zlib's level 1 beside them when installed), and messages of 48
// bytes from one session layer's send ring through the transport on 127.0.0.1 into another's
// receive ring and its dispatcher (messages/s).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "network/Netlink/peer_session.h"
#include "network/Netlink/run_length.h"
#include "platform/os/sync.h"

#if AIRHOST_PEER_ZLIB
#include <zlib.h>
#endif

namespace {

// A state packet as the flight sends it: time, position and velocity floats, packed angles, the
// vehicle's values; zeros where an aircraft stands still.
std::vector<uint8_t> statePayload(int variant) {
    std::vector<uint8_t> p(48, 0);
    const float values[] = {1532.25f + variant, -820.5f, 1204.0f, 212.0f, 0.0f, -3.5f};
    const uint32_t time = 123456u + static_cast<uint32_t>(variant) * 16u;
    std::memcpy(p.data(), &time, 4);
    std::memcpy(p.data() + 4, values, sizeof values);
    const int16_t angles[3] = {static_cast<int16_t>(1200 + variant), -300, 0};
    std::memcpy(p.data() + 28, angles, sizeof angles);
    p[36] = 0x40;
    p[40] = 0x3F;
    return p;
}

// A session block of the co-operative mode: mostly zeros, names, a few values, 0xFF fillers.
std::vector<uint8_t> sessionBlock() {
    std::vector<uint8_t> p(796, 0);
    const char* names[] = {"Dawn patrol", "Selkie Island", "Northern wing"};
    for (int i = 0; i < 3; ++i) std::memcpy(p.data() + 64 * i, names[i], std::strlen(names[i]));
    for (int i = 200; i < 260; ++i) p[static_cast<size_t>(i)] = 0xFF;
    for (int i = 300; i < 796; i += 37) p[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    return p;
}

const std::vector<uint8_t>& sample(int64_t which) {
    static const std::vector<uint8_t> state = statePayload(0);
    static const std::vector<uint8_t> block = sessionBlock();
    return which == 0 ? state : block;
}

void BM_NetRunLengthEncode(benchmark::State& state) {
    const std::vector<uint8_t>& in = sample(state.range(0));
    std::vector<uint8_t> out(kNetMaxPayload);
    for (auto _ : state) benchmark::DoNotOptimize(rleEncode(in.data(), in.size(), out.data(), out.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
    state.counters["encoded"] = rleEncode(in.data(), in.size(), out.data(), out.size());
}
BENCHMARK(BM_NetRunLengthEncode)->Arg(0)->Arg(1)->ArgName("block");

void BM_NetRunLengthDecode(benchmark::State& state) {
    const std::vector<uint8_t>& in = sample(state.range(0));
    std::vector<uint8_t> coded(kNetMaxPayload), out(kNetMaxPayload);
    const int n = rleEncode(in.data(), in.size(), coded.data(), coded.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(rleDecode(coded.data(), static_cast<size_t>(n), out.data(), out.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_NetRunLengthDecode)->Arg(0)->Arg(1)->ArgName("block");

#if AIRHOST_PEER_ZLIB
void BM_PeerZlibLevel1Compress(benchmark::State& state) {
    const std::vector<uint8_t>& in = sample(state.range(0));
    std::vector<uint8_t> out(compressBound(static_cast<uLong>(in.size())));
    uLongf size = 0;
    for (auto _ : state) {
        size = static_cast<uLongf>(out.size());
        benchmark::DoNotOptimize(compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), 1));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
    state.counters["encoded"] = static_cast<double>(size);
}
BENCHMARK(BM_PeerZlibLevel1Compress)->Arg(0)->Arg(1)->ArgName("block");

void BM_PeerZlibLevel1Uncompress(benchmark::State& state) {
    const std::vector<uint8_t>& in = sample(state.range(0));
    std::vector<uint8_t> coded(compressBound(static_cast<uLong>(in.size()))), out(in.size());
    uLongf codedSize = static_cast<uLongf>(coded.size());
    compress2(coded.data(), &codedSize, in.data(), static_cast<uLong>(in.size()), 1);
    for (auto _ : state) {
        uLongf size = static_cast<uLongf>(out.size());
        benchmark::DoNotOptimize(uncompress(out.data(), &size, coded.data(), codedSize));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_PeerZlibLevel1Uncompress)->Arg(0)->Arg(1)->ArgName("block");
#endif

// A session layer whose owner counts the messages dispatched to it.
struct CountingSession final : PeerSessionOwner {
    PeerSession session{this};
    uint64_t messages = 0;
    void onPlayerInfo(uint32_t, bool, bool, PeerInfo*) override {}
    void onPlayerDestroyed(uint32_t, bool, bool) override {}
    void onHostMigrated(uint32_t) override {}
    void onSessionTerminated() override {}
    void onMessage(const NetMessageHeader&, uint32_t, const uint8_t*, int) override { ++messages; }
};

// Two session layers in one session on 127.0.0.1: 256 state messages a round (a full send ring)
// from one to the other; a round is sent once the receiver has dispatched all but the last round's,
// so that one round is on its way while the next is queued (the receiver's two rings hold both).
void BM_NetMessagesThroughTheTransport(benchmark::State& state) {
    setenv("AIRHOST_NL8_PORT", std::to_string(41000 + (getpid() % 500) * 16).c_str(), 1);
    setenv("AIRHOST_NL8_ENUM_RETRY_MS", "20", 1);
    CountingSession host, guest;
    if (!host.session.create() || !guest.session.create()) {
        state.SkipWithError("no session layer");
        return;
    }
    PeerInfo self{};
    std::strcpy(self.name, "Bench");
    host.session.publishPeerInfo(&self);
    guest.session.publishPeerInfo(&self);
    SessionRecord hosted, found;
    SessionInfo info{};
    info.version = "v07.05.05";
    info.name = "Bench";
    info.hostAddress = "";
    info.maxPlayers = 2;
    recordFromSessionInfo(&hosted, info);
    info.hostAddress = "127.0.0.1";
    recordFromSessionInfo(&found, info);
    if (!host.session.host(&hosted) || !guest.session.findSession(&found, 0) ||
        !guest.session.connect(&found)) {
        state.SkipWithError("no session on 127.0.0.1");
        return;
    }
    guest.session.cancelEnumeration();
    guest.session.pump();
    host.session.pump();
    const std::vector<uint8_t> payload = statePayload(1);
    uint64_t sent = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRingSlots; ++i)
            guest.session.queueSend(0, kNetObjectState, static_cast<int>(payload.size()), payload.data(),
                                    kNetFlagsState);
        guest.session.pump();
        sent += kRingSlots;
        while (host.messages + kRingSlots < sent) {
            host.session.pump();
            std::this_thread::yield();
        }
    }
    while (host.messages < sent) host.session.pump();
    state.SetItemsProcessed(static_cast<int64_t>(sent));
    state.counters["dropped"] = host.session.droppedCount();
    recordReset(&hosted, false);
    recordReset(&found, false);
}
BENCHMARK(BM_NetMessagesThroughTheTransport)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

// The network objects' hot paths: the state packet written and read (packets/s), and the update pass
// of 4 players' object lists in one process, each owning 25 objects that send their motion every
// 0.1 s and mirroring the other 75; the messages go straight into the other lists (no transport), so
// the time is the lists' own work per pass: one player's update pass (CPU per pass) and the state
// bytes every player sends (bytes/s of simulated time).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "network/Netlink/net_objects.h"
#include "network/Netlink/object_state_packet.h"
#include "objects/create_params_codec.h"
#include "support/interfaces/object_create_params.h"
#include "testing/core_bringup.h"
#include "testing/fake_obj.h"
#include "testing/networked_object.h"

namespace {

// Times two things: the state packet codec on one fixed sample, and a set of object lists wired
// together in memory. In the second, a Peer is the host its own list calls back into: what the
// list sends arrives in objectsSend, which finds the other peers through g_peers and calls their
// receive directly. So g_peers must be set before any list sends. Setup registers and announces
// the owned objects, then steps the mirrors into being, and the loop advances clocks and motion
// before running the lists.
ObjectStatePacket samplePacket(int i) {
    ObjectStatePacket s;
    s.time = 123456u + static_cast<uint32_t>(i);
    s.position[0] = 1532.25f + static_cast<float>(i);
    s.position[1] = -820.5f;
    s.position[2] = 1204.0f;
    s.velocity[0] = 212.0f;
    s.velocity[2] = -3.5f;
    s.angles[0] = statePackAngle(0.3f);
    s.angles[1] = statePackAngle(-1.2f);
    s.vehicle[1] = 0.25f;
    s.hasVehicle = true;
    return s;
}

void BM_StatePacketWrite(benchmark::State& state) {
    const ObjectStatePacket s = samplePacket(0);
    uint8_t out[kStatePacketLong];
    for (auto _ : state) {
        benchmark::DoNotOptimize(statePacketWrite(s, out));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StatePacketWrite);

void BM_StatePacketRead(benchmark::State& state) {
    uint8_t in[kStatePacketLong];
    // The length the writer returns is what the reader gets, not the size of the buffer.
    const int n = statePacketWrite(samplePacket(0), in);
    ObjectStatePacket s;
    for (auto _ : state) {
        benchmark::DoNotOptimize(statePacketRead(in, n, &s));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StatePacketRead);

constexpr int kPeers = 4;
constexpr int kOwnedEach = 25;

struct Peer;
// Points at a vector local to the running benchmark. objectsSend follows it without a null check,
// so it has to be set for as long as a list can send.
std::vector<Peer*>* g_peers = nullptr;

// One player: its object manager double, its objects and its list; what it sends goes into the
// other players' lists as their dispatcher would hand it over.
struct Peer final : NetObjectHost {
    uint32_t id = 0;
    uint32_t clock = 0;
    uint64_t stateBytes = 0;
    testkit::FakeObj obj;
    NetObjectList list;
    std::vector<std::unique_ptr<testkit::NetworkedObject>> objects;
    // Mirrors take handles from 1000 up, clear of the owned objects' 1 to 25 in the same manager
    // double.
    ObjectHandle next = 1000;

    uint32_t objectsLocalPlayer() override { return id; }
    uint32_t objectsClockMs() override { return clock; }
    // Joins head and tail into one contiguous message, since the read functions take a single
    // block. A recipient of 0 means every other peer, and the sender never receives its own
    // message. Delivery is a plain call, so the receiving list has handled the message before this
    // returns.
    void objectsSend(uint32_t to, uint32_t type, const void* head, int headSize, const void* tail,
                     int tailSize) override {
        std::vector<uint8_t> bytes(static_cast<const uint8_t*>(head),
                                   static_cast<const uint8_t*>(head) + headSize);
        if (tail != nullptr && tailSize > 0)
            bytes.insert(bytes.end(), static_cast<const uint8_t*>(tail),
                         static_cast<const uint8_t*>(tail) + tailSize);
        // Counted once per call, before the fan-out: a 40-byte state sent to all three others adds
        // 40, not 120.
        if (type == kNetObjectState) stateBytes += bytes.size();
        for (Peer* p : *g_peers)
            if (p != this && (to == 0 || to == p->id))
                p->receive(id, type, bytes.data(), static_cast<int>(bytes.size()));
    }
    // A message that fails to parse is dropped, and types without a case are ignored.
    void receive(uint32_t sender, uint32_t type, const uint8_t* p, int n) {
        switch (type) {
        case kNetObjectCreated: {
            NetObjectCreatedMsg m;
            if (NetObjectCreatedMsg::read(p, n, &m)) list.onCreated(sender, m);
            break;
        }
        case kNetObjectState:
        // Both types carry the same block layout and differ in the list method that takes them.
        case kNetObjectPrimary: {
            NetObjectBlockMsg m;
            if (!NetObjectBlockMsg::read(p, n, &m)) break;
            if (type == kNetObjectState)
                list.onState(sender, m);
            else
                list.onBlock(sender, m, true);
            break;
        }
        case kNetObjectDataRequest: {
            NetDataRequestMsg m;
            if (NetDataRequestMsg::read(p, n, &m)) list.onDataRequest(sender, m.objectId);
            break;
        }
        default: break;
        }
    }
};

void BM_StateSyncUpdatePass(benchmark::State& state) {
    testkit::CoreBringup core;
    std::vector<std::unique_ptr<Peer>> peers;
    std::vector<Peer*> raw;
    for (int i = 0; i < kPeers; ++i) {
        peers.push_back(std::make_unique<Peer>());
        Peer& p = *peers.back();
        // Ids run from 1 to 4 because objectsSend reads 0 as everyone.
        p.id = static_cast<uint32_t>(i + 1);
        p.list.bind(&p, &p.obj);
        // The captured reference stays valid while peers grows, because each Peer is a separate
        // heap allocation. The manager double gets a raw pointer, and p.objects keeps the object
        // alive.
        p.obj.onCreate = [&p](int32_t, int32_t, const void*) {
            auto object = std::make_unique<testkit::NetworkedObject>();
            const ObjectHandle handle = p.next++;
            p.obj.add(handle, object.get());
            p.objects.push_back(std::move(object));
            return handle;
        };
        raw.push_back(&p);
    }
    g_peers = &raw;
    std::vector<uint8_t> creation(kCreateParamsHeadSize);
    ObjectCreateParams params{};
    std::strcpy(params.name, "aircraft");
    createParamsEncode(params, nullptr, 0, creation.data(), kCreateParamsHeadSize);
    for (Peer* p : raw)
        for (int k = 0; k < kOwnedEach; ++k) {
            auto object = std::make_unique<testkit::NetworkedObject>();
            object->velocity = Vec3{120.0f, 0.0f, 0.0f};
            // Spreads the objects out: player 3's fifth object (k = 4) starts at 400, 3000, 1500.
            object->position = DVec3{100.0 * k, 1000.0 * p->id, 1500.0};
            // Every player uses the same handles 1 to 25, which works because each has its own
            // manager double.
            const ObjectHandle handle = k + 1;
            p->obj.add(handle, object.get());
            p->objects.push_back(std::move(object));
            if (NetObjectEntry* e = p->list.registerOwned(0, 0, handle, static_cast<int32_t>(creation.size()),
                                                          creation.data()))
                p->list.announce(*e, 0);
        }
    // Mirrors made before timing.
    for (Peer* p : raw) {
        p->list.resetResume();
        // The work is in the condition: createStep is called until it reports false.
        while (p->list.createStep()) {
        }
        p->list.resetResume();
        while (p->list.createStep()) {
        }
    }
    const float dt = 1.0f / 60.0f;
    uint64_t passes = 0;
    // Drops the state bytes counted during setup, so the rate covers the measured passes alone.
    for (Peer* p : raw) p->stateBytes = 0;
    for (auto _ : state) {
        for (Peer* p : raw) {
            p->clock += 16;
            for (auto& o : p->objects) o->update(dt);
        }
        // Timed: the first player's pass; the others run untimed so that its mirrors get states.
        state.PauseTiming();
        // These run first, so whatever they send this frame is already in the first player's list
        // when its pass begins.
        for (size_t i = 1; i < raw.size(); ++i) raw[i]->list.updateAll(dt);
        state.ResumeTiming();
        raw[0]->list.updateAll(dt);
        ++passes;
    }
    uint64_t bytes = 0;
    for (Peer* p : raw) bytes += p->stateBytes;
    // Simulated time, not wall time: 600 passes at 1/60 s make 10 s.
    const double seconds = static_cast<double>(passes) * dt;
    state.counters["objects"] = static_cast<double>(raw[0]->list.count());
    state.counters["state_bytes_per_s_each"] =
        seconds > 0 ? static_cast<double>(bytes) / kPeers / seconds : 0.0;
    for (Peer* p : raw) p->list.clear();
    // Cleared after the lists, as raw is about to go out of scope.
    g_peers = nullptr;
}
BENCHMARK(BM_StateSyncUpdatePass);

}  // namespace

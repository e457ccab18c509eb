// State synchronisation among 4 network layers on 127.0.0.1 (one process, the transport's sockets and
// threads for real): each player owns 25 objects that send their motion every 0.1 s and mirrors the
// other 75. A frame is 16 ms of each player's clock and of real time (the frames are paced, so the
// transport carries what a real session would). Timed: the CPU time of one player's clock advance
// and update pass (netUpdateClock, netUpdate) on the game thread, the mean over the 4 players;
// reported beside it the worst player's mean and the bytes each player hands to the transport per
// second.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "network/Netlink/network_layer.h"
#include "network/Netlink/peer_session.h"
#include "objects/create_params_codec.h"
#include "platform/os/sync.h"
#include "support/interfaces/object_create_params.h"
#include "testing/core_bringup.h"
#include "testing/fake_obj.h"
#include "testing/networked_object.h"
#include "testing/scripted_clk.h"

namespace {

constexpr int kPlayers = 4;
constexpr int kOwnedEach = 25;
constexpr uint32_t kFrameMs = 16;

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One machine: its layer, object manager double, clock and objects.
struct Machine {
    NetworkLayer net;
    testkit::FakeObj obj;
    testkit::ScriptedClk clk;
    std::vector<std::unique_ptr<testkit::NetworkedObject>> objects;
    ObjectHandle next = 1000;
    double cpu = 0.0;  // seconds of this player's passes

    Machine() {
        clk.recording = false;
        clk.frameTimes = {static_cast<float>(kFrameMs) * 0.001f};
        obj.onCreate = [this](int32_t, int32_t, const void*) {
            auto object = std::make_unique<testkit::NetworkedObject>();
            const ObjectHandle handle = next++;
            obj.add(handle, object.get());
            objects.push_back(std::move(object));
            return handle;
        };
    }
    void pass() {
        const double start = threadCpuSeconds();
        net.netUpdateClock();
        net.netUpdate();
        cpu += threadCpuSeconds() - start;
    }
};

SessionInfo sessionInfo(const char* name, const char* address) {
    SessionInfo info{};
    info.name = name;
    info.hostAddress = address;
    info.gameType = 1;
    info.maxPlayers = 8;
    return info;
}

// Pumps every machine (a frame of real time apart) until done or about 20 s passed.
template <typename Done>
bool pumpUntil(std::vector<std::unique_ptr<Machine>>& machines, Done done) {
    for (int i = 0; i < 1250; ++i) {
        for (auto& m : machines) {
            m->clk.clkTick();
            m->net.netUpdateClock();
            m->net.netUpdate();
        }
        if (done()) return true;
        plat::os::sleepMs(kFrameMs);
    }
    return false;
}

void BM_StateSyncFourPlayers(benchmark::State& state) {
    // A port range of this process, as the network tests take theirs.
    const unsigned base = 20000 + ((static_cast<unsigned>(getpid()) * 7919u + 41u) % 5000u) * 8u;
    setenv("AIRHOST_NL8_PORT", std::to_string(base).c_str(), 1);
    setenv("AIRHOST_NL8_PORT_COUNT", "8", 1);
    setenv("AIRHOST_NL8_ENUM_COUNT", "4", 1);
    setenv("AIRHOST_NL8_ENUM_RETRY_MS", "40", 1);
    setenv("AIRHOST_NL8_ENUM_TIMEOUT_MS", "80", 1);
    setenv("AIRHOST_NL8_CONNECT_TIMEOUT_MS", "4000", 1);
    testkit::CoreBringup core;
    std::vector<std::unique_ptr<Machine>> machines;
    for (int i = 0; i < kPlayers; ++i) {
        machines.push_back(std::make_unique<Machine>());
        Machine& m = *machines.back();
        if (m.net.start() != 1) {
            state.SkipWithError("the network layer does not start");
            return;
        }
        m.net.setObjectManager(&m.obj);
        m.net.setClock(&m.clk);
        const std::string name = "Player " + std::to_string(i + 1);
        m.net.netSetPlayerName(name.c_str());
        SessionInfo info = sessionInfo("Sync", i == 0 ? "" : "127.0.0.1");
        if ((i == 0 ? m.net.netHostSession(&info) : m.net.netJoinSession(&info)) != 1) {
            state.SkipWithError("no session on 127.0.0.1");
            return;
        }
    }
    auto everyone = [&] {
        for (auto& m : machines)
            if (m->net.netGetNumPlayers() != kPlayers) return false;
        return true;
    };
    if (!pumpUntil(machines, everyone)) {
        state.SkipWithError("the players never saw each other");
        return;
    }
    std::vector<uint8_t> creation(kCreateParamsHeadSize);
    ObjectCreateParams params{};
    std::strcpy(params.name, "aircraft");
    createParamsEncode(params, nullptr, 0, creation.data(), kCreateParamsHeadSize);
    for (size_t i = 0; i < machines.size(); ++i) {
        Machine& m = *machines[i];
        m.net.netStartGame();
        m.net.netSetObjectsReady();
        for (int k = 0; k < kOwnedEach; ++k) {
            auto object = std::make_unique<testkit::NetworkedObject>();
            object->velocity = Vec3{120.0f, 0.0f, 0.0f};
            object->position = DVec3{100.0 * k, 1000.0 * static_cast<double>(i), 1500.0};
            const ObjectHandle handle = k + 1;
            m.obj.add(handle, object.get());
            m.objects.push_back(std::move(object));
            m.net.netCreateObject(0, 0, handle, static_cast<int32_t>(creation.size()), creation.data());
        }
    }
    auto mirrored = [&] {
        for (auto& m : machines)
            if (m->net.objects().count() != kPlayers * kOwnedEach) return false;
        return true;
    };
    if (!pumpUntil(machines, mirrored)) {
        state.SkipWithError("the mirrors were never all made");
        return;
    }

    const float dt = static_cast<float>(kFrameMs) * 0.001f;
    uint64_t sentBefore = 0;
    for (auto& m : machines) {
        m->cpu = 0.0;
        sentBefore += m->net.session()->sentBytes();
    }
    uint64_t frames = 0;
    for (auto _ : state) {
        const uint64_t frameStart = plat::os::monotonicUs();
        double cpu = 0.0;
        for (auto& m : machines) {
            m->clk.clkTick();
            for (auto& o : m->objects) o->update(dt);
            const double before = m->cpu;
            m->pass();
            cpu += m->cpu - before;
        }
        state.SetIterationTime(cpu / kPlayers);
        ++frames;
        const uint64_t spent = plat::os::monotonicUs() - frameStart;
        if (spent < kFrameMs * 1000)
            plat::os::sleepMs(static_cast<uint32_t>((kFrameMs * 1000 - spent) / 1000));
    }
    uint64_t sent = 0;
    double worst = 0.0;
    for (auto& m : machines) {
        sent += m->net.session()->sentBytes();
        if (m->cpu > worst) worst = m->cpu;
    }
    sent -= sentBefore;
    const double seconds = static_cast<double>(frames) * dt;
    state.counters["worst_player_us_per_pass"] = frames > 0 ? worst / static_cast<double>(frames) * 1e6 : 0.0;
    state.counters["bytes_per_s_each"] = seconds > 0 ? static_cast<double>(sent) / kPlayers / seconds : 0.0;
    state.counters["objects_each"] = static_cast<double>(machines[0]->net.objects().count());
    for (auto& m : machines) m->net.netEndGame();
    for (auto& m : machines) m->net.stop();
}
BENCHMARK(BM_StateSyncFourPlayers)->UseManualTime()->Iterations(250)->Unit(benchmark::kMicrosecond);

}  // namespace

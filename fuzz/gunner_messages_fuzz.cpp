// What another player's machine sends an aircraft's gunner station: messages 19 (gunner fire) and
// 20 (gunner target). The input is a run of records {type byte, size byte, payload}; each payload is
// decoded as the copy decodes it (short payloads refused), encoded again (the same bytes) and, when
// it decodes, applied to a gunner station of a copy over the object manager and network doubles
// (two objects known by network id). What must hold: the bytes read back as written, the target
// null or a known object, finite turret angles within half a turn and a unit aim direction.
#include <cmath>
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "objects/Planemodel/systems/aircraft_systems.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "testing/fake_obj.h"
#include "testing/recording_net.h"

namespace {

struct World {
    World() {
        ObjectModuleState& s = objectModuleState();
        s.obj = &obj;
        s.net = &net;
        record.systemType = kSystemGunnerStation;
        record.gunnerId = 1;
        record.pitchNodeIndex = record.yawNodeIndex = -1;
        record.maxPitch = 1.4f;
        record.minPitch = -0.5f;
        state.body = &body;
        for (ObjectHandle h : {5, 6}) obj.add(h, &targets[h - 5]);
        net.networkIds[5] = NetObjectRef{1, 500};
        net.networkIds[6] = NetObjectRef{2, 600};
        station = new GunnerStationSystem(&record, &state);
    }
    ~World() {
        delete station;
        objectModuleState() = ObjectModuleState{};
    }

    testkit::FakeObj obj;
    testkit::RecordingNet net;
    testkit::OrderedObject targets[2];
    GunnerStationData record{};
    RigidBody body;
    ObjectState state{};
    GunnerStationSystem* station = nullptr;
};

// The packed range reaches a hair past pi either way.
const float kHalfTurn = 3.1417f;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    World world;
    size_t at = 0;
    while (at + 2 <= size) {
        const int32_t type = data[at];
        const size_t length = data[at + 1];
        at += 2;
        const size_t n = length < size - at ? length : size - at;
        const uint8_t* payload = n > 0 ? data + at : nullptr;
        at += n;
        GunnerMessage m;
        if (!decodeGunnerMessage(type, payload, static_cast<int32_t>(n), &m)) continue;
        uint8_t again[kGunnerFireSize] = {};
        const int32_t written = encodeGunnerMessage(type, m, again);
        fuzz::fuzzCheck(written > 0 && static_cast<size_t>(written) <= n, "a message within its payload");
        fuzz::fuzzCheck(std::memcmp(again, payload, static_cast<size_t>(written)) == 0,
                        "the bytes read back");
        GunnerStationSystem& g = *world.station;
        if (type == kGunnerFireMessage)
            g.applyGunnerFire(m);
        else
            g.applyGunnerTarget(m);
        fuzz::fuzzCheck(g.target == nullptr || g.target == &world.targets[0] || g.target == &world.targets[1],
                        "a known target or none");
        fuzz::fuzzCheck(std::isfinite(g.turretPitch) && std::isfinite(g.turretYaw) &&
                            std::fabs(g.turretPitch) <= kHalfTurn && std::fabs(g.turretYaw) <= kHalfTurn,
                        "turret angles within half a turn");
        const Vec3& d = g.aimDirection;
        fuzz::fuzzCheck(std::fabs(d.x * d.x + d.y * d.y + d.z * d.z - 1.0f) < 1e-3f, "a unit aim direction");
    }
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    auto words = [](std::initializer_list<uint32_t> values) {
        std::string out;
        for (uint32_t v : values)
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
        return out;
    };
    auto record = [](uint8_t type, const std::string& payload) {
        return std::string(1, static_cast<char>(type)) + std::string(1, static_cast<char>(payload.size())) +
               payload;
    };
    const std::string fire = words({0, 3, 1, 500, 0x80007FFFu});
    seeds.emplace_back("fire.bin", record(19, fire) + record(20, words({0, 3, 2, 600})));
    seeds.emplace_back("unknown.bin",
                       record(19, words({0, 3, 9, 9, 0x12345678u})) + record(20, fire.substr(0, 16)));
    seeds.emplace_back("short.bin", record(19, fire.substr(0, 19)) + record(20, fire.substr(0, 15)));
}

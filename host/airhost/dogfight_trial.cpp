#include "host/airhost/dogfight_trial.h"

#include "host/airhost/coop_trial.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "host/core/debug_log.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/im.h"
#include "support/interfaces/mission_records.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/net.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/module_globals.h"

namespace {

// Often enough that a screenshot's frame lies within a few frames of logged positions.
constexpr int32_t kMirrorEvery = 10;
// An aircraft's full network state (flags, damage, state bits, flight flags, radar, attacker) and
// the control value its gun trigger sets.
constexpr int32_t kAircraftFullState = 44;
constexpr int32_t kGunTriggerControl = 12;

// The machine's monotonic clock in milliseconds (from a start of its own): the same in every process of
// the machine, where the session clock's sum counts from each machine's own first counted frame.
unsigned long long machineMs() {
    using namespace std::chrono;
    return static_cast<unsigned long long>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

struct MirrorWalk {
    uint32_t local = 0;
    ObjInterface* obj = nullptr;
    int32_t frame = 0;
    uint32_t clock = 0;
    unsigned long long realMs = 0;
};
MirrorWalk g_walk;

// An aircraft's flight flags word and gun trigger (control value 12) as its copy here holds them;
// false for an object that is no aircraft. The flags word is the one the aircraft's full network
// state carries at byte 12, read back by packing the copy's state into a scratch block (a copy never
// sends it, so the packing changes nothing that matters).
bool aircraftState(ObjectHandle id, uint32_t* flags, int* trigger) {
    void* part = nullptr;
    g_walk.obj->objGetObjectInterface(id, kInterfaceNetworkObject, &part);
    auto* network = static_cast<NetworkObjectPart*>(part);
    part = nullptr;
    g_walk.obj->objGetObjectInterface(id, kInterfacePlayerControl, &part);
    auto* controls = static_cast<PlayerControlPart*>(part);
    if (network == nullptr || controls == nullptr || network->getStateSizeB() != kAircraftFullState)
        return false;
    uint8_t block[kAircraftFullState] = {};
    network->writeStateB(block);
    *flags = static_cast<uint32_t>(block[12]) | static_cast<uint32_t>(block[13]) << 8 |
             static_cast<uint32_t>(block[14]) << 16 | static_cast<uint32_t>(block[15]) << 24;
    const float value = controls->getControlValue(kGunTriggerControl);
    *trigger = std::isfinite(value) ? static_cast<int>(std::lround(std::clamp(value, -1.0f, 1.0f))) : 0;
    return true;
}

int logMirror(PlayerRecord* record) {
    if (record->localObjectId < 0) return 1;
    const bool own = record->transportId == g_walk.local;
    void* part = nullptr;
    g_walk.obj->objGetObjectInterface(record->localObjectId, kInterfaceMotionState, &part);
    auto* motion = static_cast<MotionState*>(part);
    if (motion == nullptr) return 1;
    DVec3 p{};
    motion->getPosition(&p);
    char name[sizeof record->block.name + 1] = {};
    for (size_t i = 0; i < sizeof record->block.name && record->block.name[i] != 0; ++i)
        name[i] = record->block.name[i];
    if (own) {
        dbgPrint("Network game: frame %d, clock %u ms, real %llu ms, player at %.3f %.3f %.3f", g_walk.frame,
                 g_walk.clock, g_walk.realMs, p.x, p.y, p.z);
        return 1;
    }
    uint32_t flags = 0;
    int trigger = 0;
    if (aircraftState(record->localObjectId, &flags, &trigger))
        dbgPrint("Network game: frame %d, clock %u ms, real %llu ms, mirror of %s at %.3f %.3f %.3f, flags "
                 "0x%08X, trigger %d",
                 g_walk.frame, g_walk.clock, g_walk.realMs, logText(name), p.x, p.y, p.z, flags, trigger);
    else
        dbgPrint("Network game: frame %d, clock %u ms, real %llu ms, mirror of %s at %.3f %.3f %.3f",
                 g_walk.frame, g_walk.clock, g_walk.realMs, logText(name), p.x, p.y, p.z);
    return 1;
}

}  // namespace

void DogfightTrial::start(ImInterface* im, NetInterface* net) {
    im_ = im;
    net_ = net;
}

bool DogfightTrial::choosePlayerAircraft(ImInterface* im, const std::string& name) {
    if (name.empty()) return true;
    ObjInterface* obj = nullptr;
    int32_t index = -1;
    if (imGet(im, "OBJ", &obj)) {
        ObjectTypeList* list = nullptr;
        obj->objTypeCommand(obj->objFindObjectType("Planemodel"), &list);
        if (list != nullptr) index = list->findType(name.c_str());
        imRelease(im, "OBJ", &obj);
    }
    MsnInterface* msn = nullptr;
    void* data = nullptr;
    if (index >= 0 && imGet(im, "MSN", &msn)) {
        msn->msnGetMissionData(&data);
        if (data != nullptr) static_cast<MissionData*>(data)->playerAircraftType = index;
        imRelease(im, "MSN", &msn);
    }
    if (data == nullptr) {
        sayOnError("Airhost: the aircraft type %s is not in the aircraft list; no dogfight is flown",
                   name.c_str());
        dbgPrint("Airhost: the aircraft type %s is not in the aircraft list", logText(name.c_str()));
        return false;
    }
    dbgPrint("Airhost: the player flies the dogfight in %s", logText(name.c_str()));
    return true;
}

void DogfightTrial::frame() {
    if (net_ == nullptr) return;
    CoopTrial::logPlayerLines(net_, seen_);
    mirrorFrame();
}

void DogfightTrial::mirrorFrame() {
    if (net_ == nullptr) return;
    clock_ += net_->netGetFrameTimeMs();
    if (++frame_ % kMirrorEvery == 0) logMirrors();
}

void DogfightTrial::logMirrors() {
    ObjInterface* obj = nullptr;
    if (!imGet(im_, "OBJ", &obj)) return;
    g_walk = MirrorWalk{net_->netGetLocalPlayer(), obj, frame_, clock_, machineMs()};
    net_->netEnumPlayers(logMirror);
    imRelease(im_, "OBJ", &obj);
}

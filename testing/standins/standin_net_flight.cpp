// Standinnetflight: the stand-in mission control (standin_mission_control.h) flying the same mission
// as a network flight, which Airhost --flight chooses with --net-host or --net-join
// ([Missions] NetFlightMissionControl). It answers msnIsMultiplayer 1, so the flight engine runs on
// the session's clock; when the mission's objects are made it starts the game on the network layer,
// offsets the player's start by the player's place in the player list (so that the players' aircraft
// never start in one spot), registers the player's aircraft as a network object and as the player
// object, sets the objects ready and pumps the layer once a frame. Every tenth frame it logs, beside
// the lone flight's line, "Stand-in mission: frame N, clock C ms, player at X Y Z" and, for every
// other player whose aircraft is mirrored here, "Stand-in mission: frame N, clock C ms, mirror of
// NAME at X Y Z" (C: the session clock's time). At the end of the flight it ends the game on the
// layer, which removes the mirrors.
//
// So that C is the session's time on every machine, the first frame restarts the clock: the host's
// from 0, another player's at the host's time (it asks at once and waits, pumping, up to 3 s for
// the answer); from then on the clock's steps summed are its total, which follows the host's. A
// player joins a flight whose host is flying already (a host that restarted its clock under
// players who joined earlier would leave their clocks ahead, which only shortens their steps).
#include <cstring>

#include "platform/os/sync.h"

#include "objects/create_params_codec.h"
#include "support/interfaces/net.h"
#include "testing/standins/standin_mission_control.h"

namespace {

// The players' starts: each place in the player list 100 m further west, 200 m further north and
// 60 m higher (a player who waits at the start sees the next one ahead, above the horizon).
constexpr double kStartSpacingX = -100.0;
constexpr double kStartSpacingY = 200.0;
constexpr double kStartSpacingZ = 60.0;

// How long a player that does not host waits for the host's time at its first frame.
constexpr uint64_t kClockWaitUs = 3000000;

// The creation bytes of the player's aircraft: the record's wire form, ending with a NUL.
constexpr int32_t kTailSize = static_cast<int32_t>(sizeof(AircraftRecord) - sizeof(ObjectCreateParams));
constexpr int32_t kCreationSize = kCreateParamsHeadSize + kTailSize + 1;

struct PlayerWalk {
    uint32_t local = 0;
    int32_t index = 0;
    int32_t place = 0;
    ObjInterface* obj = nullptr;
    int frame = 0;
    uint32_t clock = 0;
};
PlayerWalk g_walk;

int findPlace(PlayerRecord* record) {
    if (record->transportId == g_walk.local) {
        g_walk.place = g_walk.index;
        return 0;
    }
    ++g_walk.index;
    return 1;
}

int logMirror(PlayerRecord* record) {
    if (record->transportId == g_walk.local || record->localObjectId < 0) return 1;
    MotionState* motion = nullptr;
    g_walk.obj->objGetObjectInterface(record->localObjectId, kInterfaceMotionState,
                                      reinterpret_cast<void**>(&motion));
    if (motion == nullptr) return 1;
    DVec3 p;
    motion->getPosition(&p);
    char name[sizeof record->block.name + 1] = {};
    std::memcpy(name, record->block.name, sizeof record->block.name);
    dbgPrint("Stand-in mission: frame %d, clock %u ms, mirror of %s at %.3f %.3f %.3f", g_walk.frame,
             g_walk.clock, logText(name), p.x, p.y, p.z);
    return 1;
}

class StandinNetFlight final : public standin::StandinMission {
public:
    int msnIsMultiplayer() override { return 1; }

    int msnCreateMissionObjects() override {
        clock_ = 0;
        if (net_ == nullptr) imGet(moduleGlobals().im, "NET", &net_);
        if (net_ == nullptr) {
            dbgPrint("...stand-in network flight: no network layer (NET); flying alone");
            return StandinMission::msnCreateMissionObjects();
        }
        net_->netStartGame();
        g_walk = PlayerWalk{};
        g_walk.local = net_->netGetLocalPlayer();
        net_->netEnumPlayers(findPlace);
        place_ = g_walk.place;
        const int ok = StandinMission::msnCreateMissionObjects();
        net_->netSetObjectsReady();
        net_->netUpdate();
        return ok;
    }

    void msnDestroyMissionObjects() override {
        if (net_ != nullptr) {
            net_->netEndGame();
            imRelease(moduleGlobals().im, "NET", &net_);
        }
        StandinMission::msnDestroyMissionObjects();
    }

    // A network flight keeps the clock shared: no time skip.
    int msnCanSkipTime() override { return 0; }

    // The core's frame without the single-player radio chatter: each player's would differ.
    void msnUpdate(float dt) override {
        MissionControlBase::msnUpdate(dt);
        if (net_ == nullptr) return;
        const int frame = frameCount() - 1;
        if (frame == 0) {
            startClock();
            return;
        }
        net_->netUpdate();
        clock_ += net_->netGetFrameTimeMs();
        if (frame == 0 || frame % kPositionEvery != 0 || playerObject == kNoObject) return;
        MotionState* motion = nullptr;
        obj->objGetObjectInterface(playerObject, kInterfaceMotionState, reinterpret_cast<void**>(&motion));
        if (motion != nullptr) {
            DVec3 p;
            motion->getPosition(&p);
            dbgPrint("Stand-in mission: frame %d, clock %u ms, player at %.3f %.3f %.3f", frame, clock_, p.x,
                     p.y, p.z);
        }
        g_walk.local = net_->netGetLocalPlayer();
        g_walk.obj = obj;
        g_walk.frame = frame;
        g_walk.clock = clock_;
        net_->netEnumPlayers(logMirror);
    }

protected:
    void placePlayer(AircraftRecord& member) override {
        member.head.position.x += kStartSpacingX * place_;
        member.head.position.y += kStartSpacingY * place_;
        member.head.position.z += kStartSpacingZ * place_;
    }

    void playerCreated(int32_t type, int32_t group, ObjectHandle handle,
                       const AircraftRecord& member) override {
        if (net_ == nullptr) return;
        // The pointers of this process (carrier, crew, formation) are never sent.
        AircraftRecord sent = member;
        sent.carrier = nullptr;
        sent.crew = nullptr;
        sent.formation = nullptr;
        uint8_t bytes[kCreationSize] = {};
        const int32_t n =
            createParamsEncode(sent.head, reinterpret_cast<const uint8_t*>(&sent) + sizeof sent.head,
                               kTailSize, bytes, kCreationSize - 1);
        if (n == 0 || !net_->netCreateObject(type, group, handle, n + 1, bytes))
            dbgPrint("...stand-in network flight: the player's aircraft is no network object");
        net_->netSetPlayerObject(handle);
    }

private:
    // Restarts the session's clock (see the top of the file). An answer of the host changes the
    // step of the frame it arrives in; without one in time the clock starts from 0 and catches up at
    // the next answer.
    void startClock() {
        net_->netResetClock();
        clock_ = 0;
        if (net_->netIsHost()) {
            net_->netUpdate();
            return;
        }
        const uint64_t end = plat::os::monotonicUs() + kClockWaitUs;
        for (;;) {
            net_->netUpdateClock();
            const uint32_t step = net_->netGetFrameTimeMs();
            net_->netUpdate();
            const uint32_t taken = net_->netGetFrameTimeMs();
            clock_ += taken;
            if (taken != step || plat::os::monotonicUs() > end) break;
            plat::os::sleepMs(5);
        }
        dbgPrint("Stand-in mission: session clock at %u ms", clock_);
    }

    NetInterface* net_ = nullptr;
    int32_t place_ = 0;
    uint32_t clock_ = 0;
};

StandinNetFlight g_control;

const ServiceModule kModule{"Standinnetflight",
                            "MSN",
                            static_cast<MsnInterface*>(&g_control),
                            nullptr,
                            nullptr,
                            nullptr,
                            [] { g_control.msnShutdown(); },
                            [] { return g_control.msnInit(); }};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)

// Standinnetflight: the stand-in mission control (standin_mission_control.h) flying the same mission
// as a network flight, which Airhost --flight chooses with --net-host or --net-join
// ([Missions] NetFlightMissionControl). It answers msnIsMultiplayer 1, so the flight engine runs on
// the session's clock; when the mission's objects are made it starts the game on the network layer,
// offsets the player's start by the player's place in the player list (so that the players' aircraft
// never start in one spot), registers the player's aircraft as a network object and as the player
// object, sets the objects ready and pumps the layer once a frame. Every tenth frame it logs, beside
// the lone flight's line, "Stand-in mission: frame N, clock C ms, player at X Y Z" and, for every
// other player whose aircraft is mirrored here, "Stand-in mission: frame N, clock C ms, mirror of
// NAME at X Y Z" (C: the session clock's steps summed over the flight). At the end of the flight it
// ends the game on the layer, which removes the mirrors.
#include <cstring>

#include "objects/create_params_codec.h"
#include "support/interfaces/net.h"
#include "testing/standins/standin_mission_control.h"

namespace {

// The players' starts: each place in the player list 300 m further west and 60 m higher.
constexpr double kStartSpacingX = -300.0;
constexpr double kStartSpacingZ = 60.0;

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

    void msnUpdate(float dt) override {
        StandinMission::msnUpdate(dt);
        if (net_ == nullptr) return;
        net_->netUpdate();
        clock_ += net_->netGetFrameTimeMs();
        const int frame = frameCount() - 1;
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

// NetmeleeControl: the mission control of network dogfights. Every player flies one aircraft, every
// other player's aircraft is an enemy; a player who goes down gets a new aircraft after the respawn
// delay somewhere around the shared start position, and every kill scores by the killed aircraft's
// value. The host fills the dogfight block (DogfightSessionData) from the option INI's [DogfightHost]
// and publishes it as the session data; every client takes it from there. There are no AI flights and
// no ground units: the mission is the player's own one-aircraft flight.
//
// What peers send is checked before it changes anything: the session data only as a block of exactly
// 324 bytes, a message only at its payload's size, a flight status only from the host.
#pragma once

#include <cstdint>

#include "missions/Netmelee/netmelee_rules.h"
#include "missions/core/mission_control_base.h"
#include "missions/netplay/dogfight_session_data.h"
#include "support/interfaces/rnd.h"
#include "support/module_globals.h"

namespace netmeleecommon {

// A draw of RND below scale; 0 without RND. The sources take it with a using-declaration inside
// their own unnamed namespace.
inline float draw(float scale) {
    RndInterface* rnd = moduleGlobals().rnd;
    return rnd != nullptr ? rnd->rndRandomFloat(scale) : 0.0f;
}

}  // namespace netmeleecommon

class NetInterface;
struct AircraftMissionRecord;
struct AircraftTypeRecord;

class NetmeleeControl : public MissionControlBase {
public:
    // Without NET the start fails (logged) and nothing is registered.
    int msnInit() override;
    void msnShutdown() override;
    void msnCreateMission(MissionParams* params) override;
    void msnUpdate(float dt) override;
    void msnStartMission() override;
    void msnEndMission() override;
    int msnIsMultiplayer() override { return 1; }
    int msnCanPause() override { return 0; }
    int msnCanChangeTimeCompression() override { return 0; }
    int msnCanChangeTimeOfDay() override { return 0; }
    int msnCanSkipTime() override { return 0; }
    int msnCreateMissionObjects() override;
    ObjectHandle msnCreateObject(int32_t type, int32_t group, void* params) override;
    ObjectHandle msnCreateObjectDefault(int32_t type, void* params) override;
    void msnDestroyObject(ObjectHandle handle) override;
    int32_t msnLogEvent(const MissionEvent* event) override;
    void msnUpdateLogEvent(int32_t index, const MissionEvent* event) override;

    // A received application message (the handler's work, on the game thread inside netUpdate).
    void meleeReceive(int32_t appType, const void* data, int32_t size, uint32_t sender);
    // The local player's aircraft is lost: state 4, the loss booked (not after an ejection), the
    // notice, the respawn countdown started.
    void meleePlayerDown();
    // The respawn: the last aircraft removed, a new one placed and created; false when the creation
    // failed (logged once until one succeeds; the countdown retries on the next frame).
    bool meleeRespawn();
    // The last aircraft removed from the world and the network.
    void meleeRemoveLastAircraft();
    // The host's block: [DogfightHost] of the option INI, the start position from the terrain's
    // dogfight file (or a target area's); published complete.
    void meleeReadOptions();
    void meleePickStart();
    // The block from the session data when it is exactly a dogfight block; true when read into out.
    bool meleeFetchBlock(DogfightSessionData* out);
    // Without a type chosen on the dogfight screen: the first type the player can fly (logged).
    void meleeChooseDefaultType();
    // The player's flight: its type, member record, stores and the score factor.
    void meleeSetUpPlayerAircraft();
    // A new start around the block's start position into the player's member record.
    void meleePlacePlayer();
    // The player's flight and member (null before the build).
    AircraftMissionRecord* meleeFlight();
    AircraftTypeRecord* meleeTypeRecord();
    // The client's wait for the host's block: polls, pollMs apart.
    int32_t setUpPolls = 599;
    int32_t pollMs = 100;

    NetInterface* net = nullptr;
    DogfightSessionData dogfight{};
    ObjectHandle lastAircraft = -1;
    ObjectHandle attacker = -1;
    int32_t dataReceived = 0;
    int32_t ejected = 0;
    DogfightRespawn respawn{};
    int32_t readyCountdown = 2;
    float scoreFactor = 0.0f;
    // The object types and group the dogfight creates and announces (looked up at flight load).
    int32_t planeType = -1;
    int32_t rocketType = -1;
    int32_t aircraftGroup = -1;
    bool respawnFailureLogged = false;
    bool missingTypeLogged = false;
};

// The control the handler reaches (set by msnInit, cleared by msnShutdown).
NetmeleeControl*& netmeleeCurrent();

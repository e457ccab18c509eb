// NetsortieControl: the mission control of co-operative network missions. Up to sixteen players sit in
// the four flights of four aircraft of one generated mission. The host builds the mission from the
// co-operative options and publishes it as the session data block (CoopSessionData); each client
// rebuilds the same mission from that block. The waypoints, which the block does not carry, come out
// alike because every machine seeds the random generator from the block's seat table.
//
// The control also keeps the machines in step during the flight with the multiplayer application
// messages (missions/netplay/mp_messages.h): what arrives from peers is checked (payload size, who
// may send a flight's status or end the flight) before it changes anything here.
#pragma once

#include <cstdint>

#include "missions/core/mission_control_base.h"
#include "missions/netplay/coop_session_data.h"

class NetInterface;
struct AircraftMissionRecord;
struct MultiplayerPlayerData;
struct NationRecord;
class WldInterface;

class NetsortieControl : public MissionControlBase {
public:
    // One entry of the flight status cache: the last status of a flight sent or received.
    struct StatusCacheEntry {
        int32_t flight;
        int32_t status;
        int32_t value;
    };

    // Without NET the start fails (logged) and nothing is registered.
    int msnInit() override;
    void msnShutdown() override;
    // First int32 of the block 1: the session set-up; anything else (or null): the mission's build.
    void msnCreateMission(MissionParams* params) override;
    void msnUpdate(float dt) override;
    void msnStartMission() override;
    void msnEndMission() override;
    void msnSetFlightStatus(int32_t flight, int16_t newStatus, int16_t value) override;
    int msnIsMultiplayer() override { return 1; }
    int msnCanPause() override { return 0; }
    int msnCanChangeTimeCompression() override { return 0; }
    int msnCanChangeTimeOfDay() override { return 0; }
    int msnCanSkipTime() override { return 0; }
    ObjectHandle msnCreateObjectDefault(int32_t type, void* params) override;
    void msnDestroyObject(ObjectHandle handle) override;
    int32_t msnLogEvent(const MissionEvent* event) override;
    void msnUpdateLogEvent(int32_t index, const MissionEvent* event) override;
    int msnRadioCall(ObjectHandle speaker, ObjectHandle listener, int32_t conceptCode) override;
    // The flight (coop_flight.cpp): flight load, who creates which object (announced to the others).
    int msnCreateMissionObjects() override;
    ObjectHandle msnCreateObject(int32_t type, int32_t group, void* params) override;

    // The other machines' aircraft (network copies) into the slots of their flights' formations, by
    // the flight and position each was made for; then every formation's members into its flight
    // record and the formation woken.
    void coopPlaceRemoteAircraft();
    // The local player's aircraft is lost: state 4, the loss booked (not after an ejection), the notice
    // to every machine ("... has ejected!", "... was shot down by ...!", "... has crashed!").
    void coopPlayerDown();
    // The events of the local player's aircraft: kills, losses, ejection.
    void coopLogPlayerEvent(const MissionEvent& event);
    // objCreateObject between two netUpdate calls.
    ObjectHandle coopCreateAnnounced(int32_t type, int32_t group, void* params);
    // The flight into the current pilot's multiplayer statistics; never into a profile that could not
    // be read.
    void coopBookStatistics(const MultiplayerPlayerData& data);
    // The target whose handle this is destroyed (area = handle & 0xFFFF, target = (handle >> 16) &
    // 0x3FFF); -1, an area or a target outside the theatre's lists does nothing.
    void coopDestroyGroundTarget(int32_t handle);
    // A received application message (the handler's work, on the game thread inside netUpdate).
    void coopReceive(int32_t appType, const void* data, int32_t size, uint32_t sender);
    // Sends message 15 for every flight this machine reports (host: 0..3; a client: the flight it
    // leads) whose status differs from the cache, and stores it there.
    void coopSendFlightStatusChanges();

    // The session set-up and the build (public for their tests).
    void coopSetUpSession();
    void coopBuildMission();
    // The co-operative options of the option INI into the coop data (the host's block).
    void coopReadOptions();
    // Flight i's type, side, nation, kind and objective from the coop data; the record appended.
    AircraftMissionRecord* coopSetUpFlight(int32_t i);
    void coopPickTarget();
    void coopBuildFlights(bool host);
    // Flights starting on the ground at an airfield an earlier flight takes off from start in its
    // holding stack instead, one step above the flights before them.
    void coopStackSharedBases();
    // A flight larger than its formation takes an aircraft formation that holds it.
    void coopFitFormation(AircraftMissionRecord& record);

    // The block from the session data when it is exactly a co-operative block (another size is refused
    // and logged); true when read into out.
    bool coopFetchBlock(CoopSessionData* out);
    // The session's block becomes the coop data when it is complete; true then.
    bool coopTakeCompleteBlock();
    // The coop data into the session data (sent on the host).
    void coopPublish();
    void coopAppendFlights();
    // A client's flight name and number from the host's callsign number n.
    void coopNameFromCallsign(NationRecord& nation, AircraftMissionRecord& r, int32_t n);

    // The client's waits for the host's block: polls at set-up and at the build, pollMs apart.
    int32_t setUpPolls = 599;
    int32_t buildPolls = 59;
    int32_t pollMs = 100;

    NetInterface* net = nullptr;
    CoopSessionData coop{};
    int32_t startCountdown = 0;
    int32_t isHost = 0;
    ObjectHandle attacker = -1;
    int32_t ejected = 0;
    int32_t readyCountdown = 3;
    StatusCacheEntry statusCache[kCoopFlights] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    // The seat table of the block the mission was built from (who leads each flight).
    uint32_t builtSeats[kCoopSeats] = {};
    int32_t score = 0;
    int32_t kills = 0;
    int32_t losses = 0;
};

// The mission kind of flight 1..3 for flight 0's kind (Mission1), and the ObjectiveID a flight's kind
// gives it (-2: the field is left as it is).
int32_t coopFlightKind(int32_t flight, int32_t mission1);
int32_t coopObjectiveFor(int32_t flight, int32_t kind);
// The seed of the waypoint draws: the sum over the seats of (player id << seat), 32-bit wrap-around.
uint32_t coopSeatSeed(const uint32_t seats[kCoopSeats]);
// The flight's start on its route: 60 s of flight before the last objective waypoint's leg ends
// (k = that waypoint's index - 1), or waypoint 0 for k <= 0; a leg of no time starts at waypoint k-1.
void coopPlaceStart(AircraftMissionRecord& record);
// A flight in the air that would start outside the world's area (where the world pins every aircraft
// to the area's edge, the whole flight on one point) starts where its route, from the start on, first
// comes 1 km inside the area, heading for that leg's waypoint, which becomes its current one. True when
// the start moved; a flight on the ground, one already inside and one whose route never comes inside
// keep theirs.
bool coopStartInsideArea(AircraftMissionRecord& record, WldInterface& wld);
// Whether this machine creates the aircraft of a flight's position: the local player's own always;
// another seat only when no player sits in it (seats: player ids of the built mission), by its flight's
// leader (positions 1 and 3, or only 1 with a player in position 2), by the player in position 2
// (position 3), or else by the host when no player leads that flight.
bool coopCreatesAircraft(const uint32_t seats[kCoopSeats], int32_t flight, int32_t position,
                         int32_t ownFlight, int32_t ownPosition, bool host);
// The control the handler reaches (set by msnInit, cleared by msnShutdown).
NetsortieControl*& netsortieCurrent();

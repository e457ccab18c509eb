// The co-operative mission in flight: the flight load, which machine creates which object and how it
// is announced, the frame (ready and start countdowns, the seat table cleared, the chat lines, the
// status exchange), the local player going down with the notice to every machine, and the end with the
// pilot's multiplayer statistics.
#include <cstdio>
#include <cstring>

#include "missions/Netsortie/netsortie_control.h"
#include "missions/core/lifecycle/core_services.h"
#include "missions/core/module_values.h"
#include "missions/netplay/mp_messages.h"
#include "missions/netplay/net_announce.h"
#include "support/interfaces/aircraft_record.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/ground_types.h"
#include "support/interfaces/ground_unit.h"
#include "support/interfaces/group_members.h"
#include "support/interfaces/msg.h"
#include "support/interfaces/net.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/weapon_types.h"
#include "support/interfaces/wld.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/pilot_profile.h"
#include "support/pilot_records.h"
#include "support/standard_object_ids.h"
#include "support/strings.h"

namespace {

// The enumeration hands over no control, so this callback finds it through netsortieCurrent. It
// answers 1 in each case, also when the line cannot be shown.
int showChatLine(ChatLine* line) {
    NetsortieControl* control = netsortieCurrent();
    if (control == nullptr || control->msg == nullptr || line == nullptr) return 1;
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // A colour of -1 stands for white. Any other value holds red in bits 16 to 23, green in 8 to
    // 15 and blue in 0 to 7: 0xFF8000 gives 1.0, 0.502 and 0.0. Alpha stays 1.
    if (line->color != -1) {
        color[0] = static_cast<float>((line->color >> 16) & 0xFF) / 255.0f;
        color[1] = static_cast<float>((line->color >> 8) & 0xFF) / 255.0f;
        color[2] = static_cast<float>(line->color & 0xFF) / 255.0f;
    }
    // One byte longer than the field and zeroed, so the copy ends in a zero even when the chat
    // line fills its field.
    char text[sizeof line->text + 1] = {};
    std::memcpy(text, line->text, sizeof line->text);
    // The line is shown as it is, never as a pattern.
    control->msg->msgAddColoredMessage(color, "%s", text);
    return 1;
}

}  // namespace

// Answers whether this machine builds the aircraft of one seat. Its own aircraft passes first, and
// a seat held by another player is left to that player. An empty seat falls to the player leading
// the flight, to the player at position 2 for position 3, or to the host when no player leads.
// With seats 0 and 2 taken, the lead builds 0 and 1 and the player at 2 builds 2 and 3; with only
// seat 0 taken, the lead builds all four.
bool coopCreatesAircraft(const uint32_t seats[kCoopSeats], int32_t flight, int32_t position,
                         int32_t ownFlight, int32_t ownPosition, bool host) {
    if (flight == ownFlight && position == ownPosition) return true;
    if (flight < 0 || flight >= kCoopFlights || position < 0 || position >= 4) return false;
    if (seats[coopSeat(flight, position)] != 0) return false;
    if (flight == ownFlight && ownPosition == 0 && (seats[coopSeat(flight, 2)] == 0 || position <= 1))
        return true;
    if (flight == ownFlight && ownPosition == 2 && position == 3) return true;
    return host && seats[coopSeat(flight, 0)] == 0;
}

// Clears the counts in this object and in the player data. The zeroed cache entries make 0/0 the
// status taken as already known, so coopSendFlightStatusChanges sends a flight only once it
// differs from that.
void NetsortieControl::msnStartMission() {
    score = kills = losses = 0;
    mpChangeLocalPlayerData(net, [](MultiplayerPlayerData& d) {
        d.score = 0;
        d.kills = 0;
        d.losses = 0;
    });
    attacker = -1;
    ejected = 0;
    for (int32_t i = 0; i < kCoopFlights; ++i) statusCache[i] = {i, 0, 0};
    MissionControlBase::msnStartMission();
}

int NetsortieControl::msnCreateMissionObjects() {
    // Announced ground units of other machines can be created here.
    if (GroundTypeList* types = missionModule().groundTypes)
        for (int32_t i = 0; i < types->count(); ++i) types->markTypeUsed(i);
    // Settled before the base class builds the mission, since msnCreateObject reads it to decide
    // what this machine creates.
    isHost = net != nullptr && net->netIsHost() ? 1 : 0;
    if (net != nullptr) net->netStartGame();
    readyCountdown = 3;
    // The flights in the air start inside the world's area (its limits are set by now), alike on every
    // machine since every one has the same routes and limits.
    WldInterface* wld = nullptr;
    if (imGet(moduleGlobals().im, "WLD", &wld)) {
        for (int32_t i = 0; i < missionData.aircraftMissions.count(); ++i)
            if (AircraftMissionRecord* r = missionListGetAircraft(missionData.aircraftMissions, i))
                coopStartInsideArea(*r, *wld);
        imRelease(moduleGlobals().im, "WLD", &wld);
    }
    MissionControlBase::msnCreateMissionObjects();
    if (net != nullptr) net->netSetPlayerObject(playerObject);
    startCountdown = 5;
    return 1;
}

// Calls netUpdate on both sides of the creation, so the network is also served between the objects
// of a long load. The announcement is left to the caller, which needs the returned handle for it.
ObjectHandle NetsortieControl::coopCreateAnnounced(int32_t type, int32_t group, void* params) {
    if (net != nullptr) net->netUpdate();
    const ObjectHandle handle = obj != nullptr ? obj->objCreateObject(type, group, params) : kNoObject;
    if (net != nullptr) net->netUpdate();
    return handle;
}

// Decides by type whether this machine creates the object. kNoObject is therefore also the
// ordinary answer for an object another machine builds, not only a sign of failure. The type fixes
// what params must point to, and a wrong pairing is not detected.
ObjectHandle NetsortieControl::msnCreateObject(int32_t type, int32_t group, void* params) {
    const StandardObjectIds& ids = standardObjectIds();
    const MissionModuleValues& values = missionModule();
    if (params == nullptr || type == -1) return kNoObject;
    if (type == ids.aircraftType) {
        auto& record = *static_cast<AircraftRecord*>(params);
        // Tests builtSeats because coop.seats does not last: the host zeroes it in msnUpdate when
        // the start countdown ends.
        if (!coopCreatesAircraft(builtSeats, record.flightIndex, record.flightPosition,
                                 missionData.playerMissionIndex, missionData.playerPosition, isHost != 0))
            return kNoObject;
        const ObjectHandle handle = coopCreateAnnounced(type, group, params);
        if (handle == kNoObject || net == nullptr) return handle;
        const char* name = values.aircraftTypes != nullptr
                               ? values.aircraftTypes->getTypeName(record.aircraftType)
                               : nullptr;
        mpAnnounceAircraft(*net, type, group, handle, record, name, 0, values.flags.asleep);
        return handle;
    }
    if (type == ids.groundUnitType || type == ids.mobileGroundUnitType || type == ids.shipType) {
        if (isHost == 0) return kNoObject;
        auto& record = *static_cast<GroundUnitCreateParams*>(params);
        // Changed in the caller's record before it is used, so the created unit and its
        // announcement both get the awake flag.
        record.head.flags = (record.head.flags & ~values.flags.asleep) | values.flags.awake;
        const ObjectHandle handle = coopCreateAnnounced(type, group, params);
        if (handle == kNoObject || net == nullptr) return handle;
        const char* name =
            values.groundTypes != nullptr ? values.groundTypes->getTypeName(record.groundType) : nullptr;
        mpAnnounceGroundUnit(*net, type, group, handle, record, name);
        return handle;
    }
    if (type == ids.missileType) {
        // A missile is only announced: nothing is created here, and the caller gets kNoObject even
        // when the announcement went out.
        if (net != nullptr)
            mpAnnounceMissile(*net, type, group, *static_cast<const WeaponCreateParams*>(params));
        return kNoObject;
    }
    return kNoObject;
}

void NetsortieControl::msnUpdate(float dt) {
    if (readyCountdown > 0) {
        // From 3 this takes three frames: the first does nothing, the second (before == 2) reports
        // the objects ready, the third (before == 1) sets the player flying. It ignores dt, so it
        // also runs down while time stands still.
        const int32_t before = readyCountdown--;
        if (before == 2 && net != nullptr) net->netSetObjectsReady();
        if (before == 1) {
            mpChangeLocalPlayerData(net, [](MultiplayerPlayerData& d) { d.state = kMpFlying; });
            // The ready word tells every machine's flight, which waits until all players are ready
            // (state 3) before its clock runs, that this player flies.
            if (net != nullptr) net->netSetPlayerReady(kMpFlying);
        }
    }
    if (net != nullptr) net->netUpdate();
    // The tests run left to right, so the counter drops only in frames where time passes. From 5,
    // the body is entered once, in the fifth such frame.
    if (startCountdown > 0 && dt > 0.0f && --startCountdown == 0) {
        coopPlaceRemoteAircraft();
        if (isHost != 0) {
            // The seats were for building the mission: once in flight the published block has none.
            std::memset(coop.seats, 0, sizeof coop.seats);
            coopPublish();
        }
    }
    if (net != nullptr && netsortieCurrent() == this && net->netHasNewChatLines())
        net->netEnumChatLines(-1, showChatLine, 1);
    if (!running || !(dt > 0.0f)) return;
    // Until the remote aircraft are placed, only the clocks advance. In the frame that ends the
    // countdown, the placement above is done before the base update runs.
    if (startCountdown == 0) {
        MissionControlBase::msnUpdateBase(dt);
        coopSendFlightStatusChanges();
    } else {
        missionTime += dt;
        flightClock += dt;
    }
    if (playerObject != kNoObject) {
        // An aircraft that sleeps with its formation (until the formation's start time) is not down.
        GameObject* player = obj != nullptr ? obj->objGetObject(playerObject) : nullptr;
        if (player == nullptr ||
            (!player->isActive() && (player->getObjectFlags() & missionModule().flags.asleep) == 0))
            coopPlayerDown();
    }
    radioUpdateChatter(*this, dt);
}

namespace {

// Travels to the filter as an address in ObjectQuery::userValue. It lives on the stack of
// coopPlaceRemoteAircraft, so it must not be used after that method returns.
struct RemotePlacement {
    NetsortieControl* control;
    ObjectFlags remote;
};

// Visits every aircraft (answers 0, so the search goes on): a network copy goes into the slot of its
// flight's formation it was made for.
int placeRemoteAircraft(GameObject* object, intptr_t user) {
    const auto& p = *reinterpret_cast<const RemotePlacement*>(user);
    if (object == nullptr || p.remote == 0 || (object->getObjectFlags() & p.remote) == 0) return 0;
    void* part = nullptr;
    if (object->getInterface(kInterfaceObjectInfo, &part) == 0 || part == nullptr) return 0;
    auto* info = static_cast<ObjectInfo*>(part);
    const int32_t flightIndex = info->getProperty(42);
    const int32_t position = info->getProperty(43);
    if (missionListGetAircraft(p.control->missionData.aircraftMissions, flightIndex) == nullptr) return 0;
    const FlightRecord* flight = flightListGetAt(p.control->status.flights, flightIndex);
    if (flight == nullptr || flight->formation == kNoObject || p.control->obj == nullptr) return 0;
    // Cleared because it still holds the object info pointer, which would pass for a formation if
    // the next call left it untouched.
    part = nullptr;
    p.control->obj->objGetObjectInterface(flight->formation, kInterfaceFormation, &part);
    if (part != nullptr) static_cast<GroupMembersPart*>(part)->setMember(position, object->getObjectID());
    return 0;
}

}  // namespace

// Works in two passes whose order matters: the search puts the network copies into their
// formations, then each flight record takes its members and counts from the filled formation.
// Reversed, the records would lack the remote aircraft.
void NetsortieControl::coopPlaceRemoteAircraft() {
    if (obj == nullptr) return;
    RemotePlacement placement{this, missionModule().flags.remoteObject};
    ObjectQuery query{};
    query.kind = kQueryNextMatch;
    query.group = standardObjectIds().aircraftGroup;
    query.filter = placeRemoteAircraft;
    query.userValue = reinterpret_cast<intptr_t>(&placement);
    obj->objFindObject(0, 1, &query);
    for (int32_t i = 0; i < status.flights.count(); ++i) {
        FlightRecord* flight = flightListGetAt(status.flights, i);
        if (flight == nullptr || flight->formation == kNoObject) continue;
        void* part = nullptr;
        obj->objGetObjectInterface(flight->formation, kInterfaceFormation, &part);
        auto* members = static_cast<GroupMembersPart*>(part);
        if (members == nullptr) continue;
        // The record keeps kMissionMembers handles, so from a larger formation only that many
        // slots are taken, one by one.
        if (members->getSlotCount() <= kMissionMembers) {
            members->copyMembers(flight->members);
        } else {
            for (int32_t k = 0; k < kMissionMembers; ++k) flight->members[k] = members->getMember(k);
        }
        // Size follows the living members, not the slots: four slots with three alive give size 3
        // and alive 3.
        flight->alive = flight->size = static_cast<int16_t>(members->getAliveCount());
        // Woken from the mission time it is now: a formation woken for time 0 would sleep again while
        // the clock, which starts before 0, has not reached it.
        members->setGroupActive(1);
        void* orders = nullptr;
        obj->objGetObjectInterface(flight->formation, kInterfaceAIOrder, &orders);
        float now = missionTime;
        if (orders != nullptr) static_cast<AIOrderPart*>(orders)->executeCommand(0, -1, &now);
    }
}

// An ejection sets the down state without adding a loss. The notice must go out before the last
// three lines, since it uses attacker and playerObject. Clearing playerObject keeps msnUpdate from
// reporting the same end again in the next frame.
void NetsortieControl::coopPlayerDown() {
    const bool wasEjected = ejected != 0;
    mpChangeLocalPlayerData(net, [wasEjected](MultiplayerPlayerData& d) {
        d.state = kMpDown;
        if (!wasEjected) ++d.losses;
    });
    if (net != nullptr) net->netSetPlayerObject(-1);
    mpAnnouncePlayerDown(net, wasEjected, attacker, playerObject);
    playerObject = kNoObject;
    attacker = -1;
    ejected = 0;
}

// In a kill event, object is the killer and other the victim. The victim is tested first, so a
// player who kills himself gets a loss and no kill. After an ejection playerObject is kNoObject,
// so a crash that follows is no longer the player's own and adds no loss.
void NetsortieControl::coopLogPlayerEvent(const MissionEvent& event) {
    const bool own = playerObject != kNoObject && event.object == playerObject;
    switch (event.kind) {
    case kMissionEventKill:
        if (playerObject != kNoObject && event.other == playerObject) {
            attacker = event.object;
            coopPlayerDown();
        } else if (own) {
            mpChangeLocalPlayerData(net, [](MultiplayerPlayerData& d) { ++d.kills; });
        }
        break;
    case kMissionEventEjection:
        if (own) {
            ejected = 1;
            coopPlayerDown();
        }
        break;
    case kMissionEventCrash:
        if (own) coopPlayerDown();
        break;
    default: break;
    }
}

void NetsortieControl::msnEndMission() {
    if (net != nullptr && isHost != 0) mpSendEndFlight(*net);
    // A player back from the flight is not ready for the next one.
    if (net != nullptr) net->netSetPlayerReady(0);
    MissionControlBase::msnEndMission();
    // The block is read, changed and written back, so the kills and losses counted in flight stay
    // in it while the score is replaced. This comes after the base class has ended the mission and
    // before netEndGame.
    uint8_t block[kMpPlayerDataSize] = {};
    if (net != nullptr) net->netGetPlayerData(block);
    MultiplayerPlayerData data = mpReadPlayerData(block, sizeof block);
    data.score = status.score;
    mpWrite(data, block);
    if (net != nullptr) {
        net->netUpdatePlayerData(block);
        net->netEndGame();
    }
    coopBookStatistics(data);
}

void NetsortieControl::coopBookStatistics(const MultiplayerPlayerData& data) {
    // The statistics go only into a profile that was read whole (never over a damaged one).
    static PilotProfile profile;
    if (!pilotLoadCurrent(&profile)) {
        dbgPrint("Netsortie: the pilot's profile cannot be read; the flight's statistics are not saved");
        return;
    }
    PilotStatistics& s = profile.multiplayer;
    // Every sum stays within its field: a record the game writes is one it reads again.
    s.flights = pilotAddCount(s.flights, 1);
    if (status.result >= 2) s.successfulFlights = pilotAddCount(s.successfulFlights, 1);
    const int32_t position = missionData.playerPosition;
    // Without a valid position there is no result entry to read; the flight, its losses, score and
    // time are still booked.
    if (position >= 0 && position < kMissionMembers) {
        const PilotResultEntry& r = status.pilotResults[position];
        s.airKills = pilotAddCount(s.airKills, r.airKills);
        s.groundKills = pilotAddCount(s.groundKills, r.groundKills);
        s.groundTargets = pilotAddCount(s.groundTargets, r.targets);
        s.friendlyKills = pilotAddCount(s.friendlyKills, r.friendlyKills);
    }
    s.flightsWithLosses = pilotAddCount(s.flightsWithLosses, data.losses);
    s.score = pilotAddScore(s.score, status.score);
    profile.totalScore = pilotAddScore(profile.totalScore, status.score);
    const float flown = playerFlightTime;
    // The upper limit lies below the int32_t maximum of 2147483647, because converting a larger
    // float is undefined. Negative and not-a-number times fail the comparisons and book 0; 754.8
    // books 754.
    pilotAddFlightTime(s, flown > 0.0f && flown < 2.0e9f ? static_cast<int32_t>(flown) : 0);
    const char* type = nullptr;
    if (ObjectTypeList* types = missionModule().aircraftTypes) type = types->getTypeName(playerAircraftType);
    strCopy(s.lastAircraft, type != nullptr ? type : "", sizeof s.lastAircraft);
    pilotSaveCurrent(&profile);
}

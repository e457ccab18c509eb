// The dogfight in flight: the flight load with the player's aircraft, the frame with the respawn
// countdown, the local player going down, who creates which object and how it is announced, the
// events with their messages and scores, the messages received, and the end with the statistics.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "missions/Netmelee/netmelee_control.h"
#include "missions/core/lifecycle/mission_setup.h"
#include "missions/core/missionfile/loadout_reader.h"
#include "missions/core/module_values.h"
#include "missions/netplay/mp_messages.h"
#include "missions/netplay/net_announce.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/msg.h"
#include "support/interfaces/net.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/rnd.h"
#include "support/interfaces/weapon_types.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/pilot_profile.h"
#include "support/pilot_records.h"
#include "support/standard_object_ids.h"
#include "support/strings.h"

namespace {

constexpr int32_t kWeaponClassMissile = 1;
constexpr int32_t kWeaponClassGunPod = 3;

using netmeleecommon::draw;

// A negative index, a missing type list and a failed lookup all give null, which the store filter
// treats as an empty station, so an unused weaponType of -1 needs no test of its own.
WeaponRecord* weaponOf(int32_t index) {
    auto* list = static_cast<WeaponTypeList*>(missionModule().missileTypes);
    WeaponRecord* w = nullptr;
    if (list == nullptr || index < 0 || !list->getType(index, &w)) return nullptr;
    return w;
}

bool activeObject(ObjInterface* obj, ObjectHandle handle) {
    if (obj == nullptr || handle == kNoObject) return false;
    GameObject* o = obj->objGetObject(handle);
    return o != nullptr && o->isActive();
}

}  // namespace

AircraftMissionRecord* NetmeleeControl::meleeFlight() {
    return missionListGetAircraft(missionData.aircraftMissions, 0);
}

AircraftTypeRecord* NetmeleeControl::meleeTypeRecord() {
    ObjectTypeList* types = missionModule().aircraftTypes;
    AircraftTypeRecord* record = nullptr;
    const int32_t type = missionData.playerAircraftType;
    if (types == nullptr || type < 0 || !types->getType(type, &record)) return nullptr;
    return record;
}

// The order matters: the host's block and the aircraft type must be settled before the set-up and
// the placing read them, and those two fill the member record before the base class creates the
// mission's objects. playerObject is handed to NET only after that call.
int NetmeleeControl::msnCreateMissionObjects() {
    // Any aircraft another player flies can be created here.
    if (ObjectTypeList* types = missionModule().aircraftTypes)
        for (int32_t i = 0; i < types->getTypeCount(); ++i) types->markTypeUsed(i);
    // Only a client that has not yet taken the block asks for it here. A block whose complete is
    // not 1 is dropped and dogfight keeps its earlier values, but dataReceived is set either way,
    // so this step does not ask again.
    if (dataReceived == 0 && net != nullptr && !net->netIsHost()) {
        DogfightSessionData received;
        if (meleeFetchBlock(&received) && received.complete == 1) dogfight = received;
        dataReceived = 1;
    }
    if (missionData.playerAircraftType < 0) meleeChooseDefaultType();
    if (net != nullptr) net->netStartGame();
    // msnUpdate counts this down once per call, 2 to 1 to 0, so NET hears that the objects are
    // ready in the second frame after the load.
    readyCountdown = 2;
    respawnFailureLogged = false;
    meleeSetUpPlayerAircraft();
    meleePlacePlayer();
    MissionControlBase::msnCreateMissionObjects();
    if (net != nullptr) net->netSetPlayerObject(playerObject);
    return 1;
}

// Takes the first type with a value other than 0; when there is none, type 0 stays chosen. An
// empty list leaves the type unset, and meleeSetUpPlayerAircraft then leaves the flight without an
// aircraft.
void NetmeleeControl::meleeChooseDefaultType() {
    ObjectTypeList* types = missionModule().aircraftTypes;
    if (types == nullptr || types->getTypeCount() <= 0) return;
    int32_t chosen = 0;
    for (int32_t i = 0; i < types->getTypeCount(); ++i)
        if (types->getTypeValue(i) != 0) {
            chosen = i;
            break;
        }
    missionData.playerAircraftType = chosen;
    const char* name = types->getTypeName(chosen);
    dbgPrint("Netmelee: no aircraft type chosen; the player flies %s", logText(name != nullptr ? name : ""));
}

// Fills the flight record and its first member at the flight load; meleeRespawn later creates each
// new aircraft from that member. Speed, name and stores are set only here, while meleePlacePlayer
// renews position and heading.
void NetmeleeControl::meleeSetUpPlayerAircraft() {
    AircraftMissionRecord* r = meleeFlight();
    if (r == nullptr) return;
    AircraftTypeRecord* type = meleeTypeRecord();
    if (type == nullptr) {
        // No record for the chosen type: the player gets no aircraft.
        if (!missingTypeLogged)
            dbgPrint("Netmelee: aircraft type %d has no record; the player gets no aircraft",
                     missionData.playerAircraftType);
        missingTypeLogged = true;
        r->size = 0;
        r->type = -1;
        scoreFactor = 0.0f;
        return;
    }
    const int32_t index = missionData.playerAircraftType;
    AircraftRecord& m = r->members[0];
    r->type = index;
    r->size = 1;
    r->speed = type->flightControl.cruiseSpeed;
    m.head.speed = type->flightControl.cruiseSpeed;
    r->waypoints[0].command = 2;
    // The waypoint lies halfway up the height band: 2000 and 6000 give 4000. The cast makes the
    // sum a double, so two large limits cannot overflow before the halving.
    r->waypoints[0].position[2] = (static_cast<double>(dogfight.minHeight) + dogfight.maxHeight) * 0.5;
    // Friendly here (the AIR flag the set-up gave it kept): every other machine makes it an enemy.
    m.head.flags = missionModule().friendly | missionModule().flags.air;
    m.aircraftType = index;
    m.textureSet = r->textureSet;
    m.nationalMarking = r->nationId;
    m.squadronMarking = r->squadron;
    if (net != nullptr) net->netGetPlayerName(r->name, sizeof r->name);
    // The terminator is forced because strCopy below reads the name as a string, whatever length
    // NET filled in.
    r->name[sizeof r->name - 1] = 0;
    strCopy(m.head.name, r->name, sizeof m.head.name);  // also the name of every new aircraft

    // Stores: guns only, or guns and missiles.
    for (StationLoad& load : r->loads) load = StationLoad{-1, -1, 0, 0};
    // With loadout 0 a type with a fixed gun flies with every station empty. Any other type gets
    // its default stores, of which only gun pods stay, one to a station and without a rack.
    if (dogfight.loadout == 0) {
        if ((type->systemFlags & kTypeHasFixedGun) == 0) {
            aircraftMissionDefaultLoadout(*this, *r);
            for (StationLoad& load : r->loads) {
                const WeaponRecord* w = weaponOf(load.weaponType);
                if (w == nullptr || w->weaponClass != kWeaponClassGunPod) {
                    load.weaponType = -1;
                    load.count = 0;
                } else {
                    load.count = 1;
                }
                load.rackType = -1;
            }
        }
    } else {
        aircraftMissionDefaultLoadout(*this, *r);
        for (StationLoad& load : r->loads) {
            const WeaponRecord* w = weaponOf(load.weaponType);
            // A gun pod stays as loaded; a missile stays only when the lowest bit of its flags is
            // set. Everything else, including an index without a record, empties the whole
            // station.
            const bool keep =
                w != nullptr && (w->weaponClass == kWeaponClassGunPod ||
                                 (w->weaponClass == kWeaponClassMissile && (w->flags & 1u) != 0));
            if (!keep) load = StationLoad{-1, -1, 0, 0};
        }
        msnPrepareMissionObjects(*this);
    }
    // Copied after the filter and msnPrepareMissionObjects, because meleeRespawn creates from the
    // member record and not from the flight's own loads.
    std::memcpy(m.loads, r->loads, sizeof m.loads);
    scoreFactor = dogfightScoreFactor(type->missionData.rating);
}

// Called at the flight load and before each respawn, so every new aircraft draws its own heading
// and deviation. Without a type record the rating counts as 0 and the altitude starts from the
// lower limit.
void NetmeleeControl::meleePlacePlayer() {
    AircraftMissionRecord* r = meleeFlight();
    if (r == nullptr) return;
    const AircraftTypeRecord* type = meleeTypeRecord();
    const int32_t rating = type != nullptr ? type->missionData.rating : 0;
    const float heading = draw(static_cast<float>(2.0 * M_PI));
    const float deviation = draw(dogfight.heightDeviation);
    const DogfightStart s = dogfightPlace(dogfight, rating, heading, deviation);
    r->position[0] = s.x;
    // DogfightStart names the horizontal pair x and z, while the records keep the altitude as
    // third component, so z goes into the second one. Flight and member get the same place;
    // meleeRespawn passes on only the member.
    r->position[1] = s.z;
    r->position[2] = s.altitude;
    r->heading = s.heading;
    AircraftRecord& m = r->members[0];
    m.head.position = DVec3{s.x, s.z, s.altitude};
    m.head.heading = s.heading;
}

void NetmeleeControl::msnStartMission() {
    mpChangeLocalPlayerData(net, [](MultiplayerPlayerData& d) { d.state = kMpFlying; });
    lastAircraft = -1;
    attacker = -1;
    ejected = 0;
    MissionControlBase::msnStartMission();
}

// The network is served in every frame, but the mission and the countdown advance only while
// running and with a finite dt above 0. The loss check follows the base update, so an aircraft
// lost during it is booked in the same frame.
void NetmeleeControl::msnUpdate(float dt) {
    if (readyCountdown > 0 && --readyCountdown == 0 && net != nullptr) net->netSetObjectsReady();
    if (net != nullptr) net->netUpdate();
    if (running && dt > 0.0f && std::isfinite(dt)) {
        MissionControlBase::msnUpdateBase(dt);
        // Catches a loss that no event reported. meleePlayerDown clears playerObject, so neither
        // this test nor a later event books the same loss twice.
        if (playerObject != kNoObject && !activeObject(obj, playerObject)) meleePlayerDown();
        // Down (also since this frame): the countdown, and the new aircraft once it runs out.
        if (playerObject == kNoObject) {
            const DogfightRespawnStep step = dogfightRespawnStep(respawn, dt);
            if (step.announce >= 0 && msg != nullptr)
                msg->msgAddMessage("Respawn in %d sec...", step.announce);
            if (step.respawn) meleeRespawn();
        }
    }
    // While the player is down, the old handle is kept as long as its object is active, so an
    // aircraft left flying by an ejection can be removed at the respawn. A wreck that is gone is
    // forgotten, and NET gets no destroy call for it.
    if (playerObject != kNoObject)
        lastAircraft = playerObject;
    else if (lastAircraft != kNoObject && !activeObject(obj, lastAircraft))
        lastAircraft = kNoObject;
}

void NetmeleeControl::meleeRemoveLastAircraft() {
    if (lastAircraft == kNoObject) return;
    if (obj != nullptr)
        if (GameObject* o = obj->objGetObject(lastAircraft)) o->setRemoved(1);
    if (net != nullptr) net->netDestroyObject(lastAircraft);
    lastAircraft = kNoObject;
}

bool NetmeleeControl::meleeRespawn() {
    meleeRemoveLastAircraft();
    meleePlacePlayer();
    AircraftMissionRecord* r = meleeFlight();
    ObjectHandle created = kNoObject;
    if (r != nullptr && r->size > 0 && meleeTypeRecord() != nullptr)
        created = msnCreateObject(standardObjectIds().aircraftType, standardObjectIds().aircraftGroup,
                                  &r->members[0]);
    playerObject = created;
    if (net != nullptr) net->netSetPlayerObject(created);
    // With the timer at 0, the next running frame takes it below 0 again, for example 0 - 0.25 =
    // -0.25, and that is what brings the retry after a failed creation.
    respawn.timer = 0.0f;
    if (created == kNoObject) {
        // Tried again on the next frame; said once until one succeeds.
        if (!respawnFailureLogged) dbgPrint("Netmelee: the new aircraft cannot be created; trying again");
        respawnFailureLogged = true;
        return false;
    }
    respawnFailureLogged = false;
    // r cannot be null here: a handle other than kNoObject comes only from the branch that tested
    // it.
    const DVec3& at = r->members[0].head.position;
    dbgPrint("Netmelee: new aircraft %d at %.0f %.0f %.0f", created, at.x, at.y, at.z);
    mpChangeLocalPlayerData(net, [](MultiplayerPlayerData& d) { d.state = kMpFlying; });
    attacker = -1;
    return true;
}

// The values are used before they are cleared: the announcement needs attacker and playerObject,
// and ejected decides on both the loss and the shorter delay. An attacker noted at an earlier hit
// is still passed on when the aircraft crashes later.
void NetmeleeControl::meleePlayerDown() {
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
    dogfightStartRespawn(respawn, dogfight.respawnTime, wasEjected);
}

ObjectHandle NetmeleeControl::msnCreateObject(int32_t type, int32_t group, void* params) {
    const StandardObjectIds& ids = standardObjectIds();
    // Without the test for -1, a type of -1 would match an identifier that is itself -1.
    if (type == ids.aircraftType && type != -1) {
        // Received messages are handled inside netUpdate, so meleeReceive can run on either side
        // of the creation, before the new aircraft is announced.
        if (net != nullptr) net->netUpdate();
        const ObjectHandle handle = obj != nullptr ? obj->objCreateObject(type, group, params) : kNoObject;
        if (net != nullptr) net->netUpdate();
        if (handle == kNoObject || params == nullptr || net == nullptr) return handle;
        // The copy every other machine makes: asleep, an enemy, its type found by name.
        const auto& record = *static_cast<const AircraftRecord*>(params);
        const MissionModuleValues& values = missionModule();
        const char* name = values.aircraftTypes != nullptr
                               ? values.aircraftTypes->getTypeName(record.aircraftType)
                               : nullptr;
        mpAnnounceAircraft(*net, type, group, handle, record, name, values.friendly,
                           values.flags.asleep | values.enemy);
        return handle;
    }
    if (type == ids.missileType && type != -1) {
        // The launcher made the missile already; it is only announced.
        if (net != nullptr && params != nullptr)
            mpAnnounceMissile(*net, type, group, *static_cast<const WeaponCreateParams*>(params));
        return kNoObject;
    }
    return kNoObject;  // no AI flights, ground units or ships in a dogfight
}

ObjectHandle NetmeleeControl::msnCreateObjectDefault(int32_t type, void* params) {
    return msnCreateObject(type, 0, params);
}

void NetmeleeControl::msnDestroyObject(ObjectHandle handle) {
    if (net != nullptr) net->netDestroyObject(handle);
}

// In hits and kills event->object is the one that acts and event->other the one it acts on.
// Messages can go out for other objects' events too, while log is set only for the player's own;
// an unlogged event returns -1 in place of an index.
int32_t NetmeleeControl::msnLogEvent(const MissionEvent* event) {
    if (event == nullptr) return -1;
    bool log = false;
    // False for every event while the player is down, so a crash reported after the loss changes
    // nothing.
    const bool own = playerObject != kNoObject && event->object == playerObject;
    switch (event->kind) {
    case kMissionEventBurst:
        if (event->reporterValue != 0 && net != nullptr)
            net->netSendToObjectOwner(event->object, kMpEventLogged, 0, nullptr);
        log = own;
        break;
    case kMissionEventWeaponLaunched:
        if (net != nullptr) mpSendEventValue(*net, event->object, event->reporterValue);
        log = own;
        break;
    case kMissionEventBulletHit:
    case kMissionEventWeaponHit:
        if (playerObject != kNoObject && event->other == playerObject)
            attacker = event->object;
        else
            log = own;
        break;
    case kMissionEventKill:
        if (playerObject != kNoObject && event->other == playerObject) {
            attacker = event->object;
            meleePlayerDown();
        } else if (own) {
            // With a rating of 50 the factor is 2, and a killed aircraft's value of 150 scores
            // 300.
            const int16_t gained = dogfightKillScore(event->reporterValue, scoreFactor);
            mpChangeLocalPlayerData(net, [gained](MultiplayerPlayerData& d) {
                d.score += gained;
                ++d.kills;
            });
            log = true;
        }
        break;
    case kMissionEventTargetDestroyed:
        // Only a non-zero reporterValue sends the kill to all; meleeReceive leaves it 0, which
        // stops a received kill from being sent round again.
        if (event->reporterValue != 0 && net != nullptr) {
            MpGroundTargetKilled m{event->other, event->value, {}};
            net->netGetNetworkObjectId(event->object, &m.killer);
            mpSendToAll(*net, m);
        }
        break;
    case kMissionEventEjection:
        if (own) {
            // Set before the call, since meleePlayerDown reads it to skip the loss and then clears
            // it.
            ejected = 1;
            meleePlayerDown();
            log = true;
        }
        break;
    case kMissionEventCrash:
        if (own) {
            meleePlayerDown();
            log = true;
        }
        break;
    default: break;
    }
    if (!log) return -1;
    MissionEvent logged = *event;
    logged.object = 0;
    return MissionControlBase::msnLogEvent(&logged);
}

void NetmeleeControl::msnUpdateLogEvent(int32_t index, const MissionEvent* event) {
    if (event != nullptr && net != nullptr && event->kind == kMissionEventBurst && event->reporterValue != 0)
        net->netSendToObjectOwner(event->object, kMpEventUpdated, 0, nullptr);
    MissionControlBase::msnUpdateLogEvent(index, event);
}

// A break leads to the refusal logged at the end, used when mpRead does not accept the payload; a
// handled message and a type foreign to this mode return before it.
void NetmeleeControl::meleeReceive(int32_t appType, const void* data, int32_t size, uint32_t sender) {
    if (net == nullptr) return;
    switch (appType) {
    case kMpGroundTargetKilled: {
        MpGroundTargetKilled m;
        if (!mpRead(data, size, &m)) break;
        if (m.targetHandle != -1)
            if (TargetRecord* target = targetModel.tamGetTargetRecord(m.targetHandle))
                targetModel.targetDestroy(*target);
        MissionEvent e{};
        e.kind = kMissionEventTargetDestroyed;
        e.count = 1;
        e.object = net->netGetLocalObjectId(&m.killer);
        e.other = m.targetHandle;
        e.value = m.value;
        msnLogEvent(&e);
        return;
    }
    case kMpFlightStatus: {
        MpFlightStatus m;
        if (!mpRead(data, size, &m)) break;
        // A dogfight's flights are each player's own: only the host may set a status here.
        if (sender != net->netGetHostPlayer()) {
            dbgPrint("Netmelee: status of flight %d from player %u refused: not the host", m.flight, sender);
            return;
        }
        msnSetFlightStatus(m.flight, static_cast<int16_t>(m.status), static_cast<int16_t>(m.value));
        return;
    }
    default: return;  // every other type is not this mode's
    }
    dbgPrint("Netmelee: message %d of %d bytes refused", appType, size);
}

void NetmeleeControl::msnEndMission() {
    meleeRemoveLastAircraft();
    MissionControlBase::msnEndMission();
    uint8_t block[kMpPlayerDataSize] = {};
    // The player's counts are fetched before netEndGame ends the session. Without NET the zeroed
    // block is read instead.
    if (net != nullptr) net->netGetPlayerData(block);
    const MultiplayerPlayerData data = mpReadPlayerData(block, sizeof block);
    if (net != nullptr) net->netEndGame();
    // The statistics go only into a profile that was read whole (never over a damaged one).
    static PilotProfile profile;
    if (!pilotLoadCurrent(&profile)) {
        dbgPrint("Netmelee: the pilot's profile cannot be read; the dogfight's statistics are not saved");
        return;
    }
    PilotStatistics& s = profile.multiplayer;
    // Every sum stays within its field: a record the game writes is one it reads again.
    s.airKills = pilotAddCount(s.airKills, data.kills);
    s.flightsWithLosses = pilotAddCount(s.flightsWithLosses, data.losses);
    s.score = pilotAddScore(s.score, data.score);
    profile.totalScore = pilotAddScore(profile.totalScore, data.score);
    const float flown = playerFlightTime;
    // NaN, negative and huge times become 0; the limit of 2.0e9 lies below INT32_MAX (2147483647),
    // so the cast stays in range.
    pilotAddFlightTime(s, flown > 0.0f && flown < 2.0e9f ? static_cast<int32_t>(flown) : 0);
    const AircraftTypeRecord* type = meleeTypeRecord();
    strCopy(s.lastAircraft, type != nullptr ? type->name : "", sizeof s.lastAircraft);
    pilotSaveCurrent(&profile);
}

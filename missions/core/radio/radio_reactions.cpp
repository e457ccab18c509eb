// The radio's reactions to the mission's events (radioReactToEvent, called by the event log): launch
// warnings, the brevity calls of friendly shooters, friendly aircraft hit or lost, the player's
// kills, other flights' waypoints, picture calls for new contacts, and the close air support calls
// of ground units and the forward air controller.
#include <cstdint>

#include "missions/core/keyword_tables.h"
#include "missions/core/lifecycle/core_services.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "missions/core/radio/radio_chatter.h"
#include "missions/core/radio/radio_world.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/weapon_types.h"
#include "support/vector_math.h"

namespace {

// Call bits of a flight.
constexpr int16_t kFirstLoss = 0x01;
// Tried only once kFirstLoss is already marked, so a ground flight can be reported lost twice at
// most: code 105 for the first loss, 106 for a later one.
constexpr int16_t kSecondGroundLoss = 0x02;
// Shared by pictureCall for aircraft and by acquisition for ground contacts.
constexpr int16_t kFirstAcquisition = 0x04;
constexpr int16_t kFirstDetection = 0x08;
constexpr int16_t kGroundActivation = 0x10;
// Marked on the shooter's side of the event, not on the aircraft being shot at.
constexpr int16_t kFirstEnemyShot = 0x20;

constexpr float kWarningTime = 10.0f;

// Both ends of an event are classified once in radioReactToEvent and passed to the handlers. A
// missing object has flags 0, so it counts as neither friendly nor air; "not friendly" therefore
// also covers "no object".
struct Sides {
    ObjectFlags flags;
    bool friendly;
    bool air;
};

Sides sidesOf(MissionControlBase& control, ObjectHandle handle) {
    const ObjectFlags flags = radio::flagsOf(control, handle);
    return {flags, flags != 0 && radio::isFriendly(control, flags), radio::isAir(flags)};
}

// The direct path: it skips the delay and repeat rules of radioTimedCall, so each caller has to
// make its own checks first. Some codes carry the event itself as data.
void send(MissionControlBase& control, ObjectHandle speaker, ObjectHandle listener, int32_t code,
          const void* data = nullptr) {
    control.msnSendRadioMessage(speaker, listener, code, data);
}

// Returns -1 when the player has no mission record, so callers can compare without a null check.
int32_t missionType(MissionControlBase& control) {
    const AircraftMissionRecord* m = radio::playerMission(control);
    return m != nullptr ? m->missionType : -1;
}
int32_t missionSubType(MissionControlBase& control) {
    const AircraftMissionRecord* m = radio::playerMission(control);
    return m != nullptr ? m->missionSubType : -1;
}
bool inObjectiveFlight(MissionControlBase& control, ObjectHandle handle) {
    const AircraftMissionRecord* m = radio::playerMission(control);
    return m != nullptr && control.msnIsObjectInFlight(handle, m->objectiveId) != 0;
}

// Concept 40 when the side's forward air controller has an active member.
void facFollows(MissionControlBase& control) {
    // activeMembers answers 0 for an index outside the flight array, so a mission without such a
    // flight sends nothing here.
    if (radio::activeMembers(control, control.missionData.sideFacFlight) > 0)
        send(control, kNoObject, kNoObject, 40);
}

void shot(MissionControlBase& control, const MissionEvent& e, const Sides& o, const Sides& t,
          ObjectHandle player) {
    RadioChatter& r = control.radio;
    if (o.friendly) {
        if (o.air && e.object != player) radioTimedCall(control, 46, e.object, kNoObject);
        return;
    }
    if (!t.air) return;
    // While a warning is running, an air shooter passes without its mark being touched, because
    // the || stops early. With no warning running, it passes only if its first-shot mark is new. A
    // ground shooter passes only when no warning is running.
    const bool ask =
        o.air ? (r.warningActive != 0 || radioMarkObjectCallOnce(control, e.object, kFirstEnemyShot) != 0)
              : r.warningActive == 0;
    // The shooter goes in the listener's place and the speaker stays empty. The warning and its
    // timer start only if the call really went out; a refused call leaves both as they were.
    if (ask && radioTimedCall(control, 56, kNoObject, e.object) != 0) {
        r.warningActive = 1;
        r.warningTimer = kWarningTime;
    }
}

void launch(MissionControlBase& control, const MissionEvent& e, const Sides& o, const Sides& t,
            ObjectHandle player) {
    auto* list = static_cast<WeaponTypeList*>(missionModule().missileTypes);
    WeaponRecord* weapon = nullptr;
    // The event's value is used as an index into the missile type list, so it is checked against
    // both ends before getType. A bad index, a failed look-up or a null record ends the reaction
    // without a call.
    if (list == nullptr || e.value < 0 || e.value >= list->count() || !list->getType(e.value, &weapon) ||
        weapon == nullptr)
        return;
    const int32_t seeker = weapon->guided.seeker.seekerType;
    if (o.friendly) {
        if (!o.air || e.object == player) return;
        RadioChatter& r = control.radio;
        if (weapon->weaponClass == 0) {
            // On an escort mission, the first class 0 launch from the objective flight is sent
            // directly, even if the timed call's delay is still running. The flag then sends each
            // later launch through radioTimedCall like the others.
            if (r.escortFireCallMade == 0 && missionType(control) == kMissionTypeEscort &&
                inObjectiveFlight(control, e.object)) {
                send(control, e.object, kNoObject, 47);
                r.escortFireCallMade = 1;
            } else {
                radioTimedCall(control, 47, e.object, kNoObject);
            }
        } else if (weapon->weaponClass == 1 && seeker != 0) {
            // Seekers outside 9 to 13 fall through to 45: seeker 12 gives 42, while seeker 5 gives
            // 45. Seeker 0 never gets here, so such a launch stays silent.
            const int32_t code = seeker == 10                     ? 41
                                 : (seeker == 11 || seeker == 12) ? 42
                                 : seeker == 13                   ? 43
                                 : seeker == 9                    ? 44
                                                                  : 45;
            radioTimedCall(control, code, e.object, kNoObject);
        }
        return;
    }
    // For shooters that are not friendly, only class 1 weapons with a seeker, fired at an
    // aircraft, raise a warning: 58 from the air, 57 from the ground.
    if (t.air && weapon->weaponClass == 1 && seeker != 0)
        radioTimedCall(control, o.air ? 58 : 57, kNoObject, e.object);
}

// The aircraft that was hit is the speaker, and the code depends on who hit it: 62 if it was the
// player, 50 otherwise. Hits on the player's own aircraft produce no call.
void hit(MissionControlBase& control, const MissionEvent& e, const Sides& t, ObjectHandle player) {
    if (t.friendly && t.air && e.other != player)
        radioTimedCall(control, e.object == player ? 62 : 50, e.other, kNoObject);
}

void playerKill(MissionControlBase& control, ObjectHandle victim) {
    RadioChatter& r = control.radio;
    if (r.chatterAllowed == 0) return;
    const ObjectFlags flags = radio::flagsOf(control, victim);
    const int32_t side = static_cast<int32_t>(flags & missionModule().allSides);
    // A comparison of 0 takes the kill branch, which speaks only for aircraft. Any other result,
    // including 1 (the player's own side, as isFriendly reads it), leads to code 9, sent only
    // while killCallMade is clear.
    if (control.msnCompareAlignments(side, control.msnGetPlayerAlignment()) == 0) {
        if (radio::isAir(flags)) send(control, kNoObject, kNoObject, 63);
    } else if (r.killCallMade == 0) {
        send(control, kNoObject, kNoObject, 9);
        r.chatterTimer = r.settings.normalDelay;
        r.killCallMade = 1;
    }
}

void kill(MissionControlBase& control, const MissionEvent& e, const Sides& o, const Sides& t,
          ObjectHandle player) {
    RadioChatter& r = control.radio;
    // Has to come before the player test: playerAircraft can also return kNoObject, and a kill
    // without a killer would then be taken for the player's.
    if (e.object == kNoObject) return;
    if (e.object == player) {
        if (e.other != player) playerKill(control, e.other);
        return;
    }
    if (t.friendly) {
        // Losses caused by a friendly shooter and the player's own loss end here, before any mark
        // is taken or re-evaluation requested.
        if (o.friendly || e.other == player) return;
        if (t.air) {
            r.reevaluate = 1;
            // A loss in the player's own flight is reported at once, whatever the phase. Losses in
            // other flights are voiced only after the en-route phase is done.
            if (control.msnIsObjectInFlight(e.other, control.missionData.playerMissionIndex) != 0) {
                send(control, e.other, kNoObject, 50);
                return;
            }
            if (r.phaseDone[kPhaseEnRoute] == 0) return;
            // The mark is the first operand, so a flight's first loss uses it up even when the
            // mission is not an escort. A second loss in the objective flight is no longer
            // "escorted" and depends on the 25 percent roll.
            const bool escorted = radioMarkObjectCallOnce(control, e.other, kFirstLoss) != 0 &&
                                  missionType(control) == kMissionTypeEscort &&
                                  inObjectiveFlight(control, e.other);
            if (escorted || chancePercent(25)) {
                send(control, e.other, kNoObject, 100);
                send(control, kNoObject, e.other, 20);
            } else {
                radioTimedCall(control, 50, e.other, kNoObject);
            }
            return;
        }
        if (radioMarkObjectCallOnce(control, e.other, kFirstLoss) != 0) {
            send(control, kNoObject, kNoObject, 105);
            // The roll and the mission checks come before the mark, so a failed roll leaves
            // kSecondGroundLoss free and a later loss in that flight can still be called.
            facFollows(control);
        } else if (chancePercent(50) && missionType(control) == kMissionTypeCas &&
                   missionSubType(control) == kMissionSubTypeCasDefensive &&
                   radioMarkObjectCallOnce(control, e.other, kSecondGroundLoss) != 0) {
            send(control, kNoObject, kNoObject, 106);
            facFollows(control);
        }
        return;
    }
    if (o.friendly && o.air) radioTimedCall(control, t.air ? 52 : 53, e.object, kNoObject);
}

// Another friendly flight reached a waypoint: its call by the waypoint's command, and control's answer.
void waypointCall(MissionControlBase& control, const MissionEvent& e) {
    if (control.radio.chatterAllowed == 0 || e.value < 0) return;
    const int32_t playerFlight = control.missionData.playerMissionIndex;
    // The loop ends at the smaller of the mission and flight counts, so the index is valid in both
    // arrays. The flight is found by its formation handle, which is what the event carries.
    for (int32_t i = 0; i < radio::aircraftFlightCount(control); ++i) {
        const FlightRecord* f = radio::flightAt(control, i);
        const AircraftMissionRecord* m = control.msnGetAircraftMission(i);
        if (f == nullptr || m == nullptr || f->formation != e.object) continue;
        if (i == control.missionData.playerFacFlight || i == control.missionData.sideFacFlight) continue;
        // When the player leads the flight, nobody else speaks for it. As a wingman, the player
        // still hears the leader's call.
        if (i == playerFlight && control.missionData.playerPosition == 0) continue;
        // Checked against the mission's own count and the array size, so a count larger than the
        // array cannot cause a read past its end.
        if (e.value >= m->waypointCount || e.value >= kMissionWaypoints) continue;
        int32_t code = -1;
        bool answer = true;
        switch (m->waypoints[e.value].command) {
        case 0: code = 89; break;
        case 1:
            // Command 1 depends on the mission: 97 for close air support, 95 for the listed attack
            // and reconnaissance types, 89 for the rest, such as an escort.
            code = m->missionType == kMissionTypeCas ? 97
                   : (m->missionType == kMissionTypeStrike || m->missionType == kMissionTypeSead ||
                      m->missionType == kMissionTypeArmedRecon || m->missionType == kMissionTypeAntiShip ||
                      m->missionType == kMissionTypeAntiSub || m->missionType == kMissionTypeRecon)
                       ? 95
                       : 89;
            break;
        case 3: code = m->missionType == kMissionTypeStrike ? 90 : 89; break;
        case 4:
            code = 87;
            answer = false;
            break;
        case 6:
            code = 88;
            answer = false;
            break;
        default: break;
        }
        // A command without a case leaves the code at -1 and stays silent. Only code 89 is sent
        // with the event as data.
        if (code < 0) continue;
        send(control, e.object, kNoObject, code, code == 89 ? &e : nullptr);
        if (answer) send(control, kNoObject, e.object, 20);
    }
}

// combatCallMade is shared with pictureCall: whichever speaks first silences the other for as long
// as the flag stays set.
void detection(MissionControlBase& control, const MissionEvent& e, const Sides& t) {
    RadioChatter& r = control.radio;
    if (r.phaseDone[kPhaseEnRoute] == 0 || r.combatCallMade != 0 || r.phaseDone[kPhaseFacCheckIn] != 0 ||
        !t.air)
        return;
    // The contact's flight is marked last: one reported while the radio is busy is called out later.
    if (!(r.sinceLastMessage > 0.0f) || radioMarkObjectCallOnce(control, e.other, kFirstDetection) == 0)
        return;
    send(control, kNoObject, kNoObject, 2, &e);
    r.combatCallMade = 1;
}

void pictureCall(MissionControlBase& control, const MissionEvent& e) {
    RadioChatter& r = control.radio;
    if (r.phaseDone[kPhaseEnRoute] == 0 || r.combatCallMade != 0 || !(r.sinceLastMessage > 0.0f)) return;
    // After the forward air controller's check-in, a picture call also has to wait until
    // chatterTimer reaches chatterTime. Before the check-in this wait does not apply.
    if (r.phaseDone[kPhaseFacCheckIn] != 0 && r.chatterTimer < r.settings.chatterTime) return;
    if (radioMarkObjectCallOnce(control, e.other, kFirstAcquisition) == 0) return;
    send(control, kNoObject, kNoObject, 3, &e);
    r.combatCallMade = 1;
}

// Called only for a friendly observer and a contact that is not friendly. Ground contacts found
// from the air are ignored; those found by ground units get code 104, which leaves combatCallMade
// alone and so does not hold back a picture call.
void acquisition(MissionControlBase& control, const MissionEvent& e, const Sides& o, const Sides& t) {
    RadioChatter& r = control.radio;
    if (o.air) {
        if (!t.air) return;
        radioTimedCall(control, 49, e.object, kNoObject);
        // Recorded whether or not the timed call went out, and before the picture call is tried.
        r.lastSpeaker = e.object;
        r.lastListener = e.other;
        pictureCall(control, e);
    } else if (t.air) {
        pictureCall(control, e);
    } else if (radioMarkObjectCallOnce(control, e.other, kFirstAcquisition) != 0) {
        send(control, kNoObject, kNoObject, 104, &e);
        facFollows(control);
    }
}

}  // namespace

void radioReactToEvent(MissionControlBase& control, const MissionEvent& e) {
    if (control.radio.enabled == 0) return;
    const Sides o = sidesOf(control, e.object);
    const Sides t = sidesOf(control, e.other);
    const ObjectHandle player = radio::playerAircraft(control);
    switch (e.kind) {
    case kMissionEventBurst: shot(control, e, o, t, player); break;
    case kMissionEventWeaponLaunched: launch(control, e, o, t, player); break;
    case kMissionEventBulletHit:
    case kMissionEventWeaponHit: hit(control, e, t, player); break;
    case kMissionEventKill: kill(control, e, o, t, player); break;
    case kMissionEventEjection:
        if (o.friendly && e.object != player) {
            void* part = nullptr;
            control.obj->objGetObjectInterface(e.object, kInterfaceAIOrder, &part);
            // The call depends on the order part's answer to command 64: only a 0 lets it go out.
            // An object without that part stays silent.
            if (part != nullptr && static_cast<AIOrderPart*>(part)->executeCommand(64, -1, nullptr) == 0)
                send(control, e.object, kNoObject, 51);
        }
        break;
    case kMissionEventFormationActivated:
        // The mark is tested last, so it is used up only when the unit and the mission already
        // qualify.
        if (o.friendly && !o.air && missionType(control) == kMissionTypeCas &&
            missionSubType(control) != kMissionSubTypeCasDefensive &&
            radioMarkObjectCallOnce(control, e.object, kGroundActivation) != 0) {
            send(control, kNoObject, kNoObject, 103);
            // Written out instead of using facFollows, because the last speaker and listener may
            // change only when code 40 is really sent.
            if (radio::activeMembers(control, control.missionData.sideFacFlight) > 0) {
                send(control, kNoObject, kNoObject, 40);
                control.radio.lastSpeaker = e.object;
                control.radio.lastListener = kNoObject;
            }
        }
        break;
    case kMissionEventWaypointReached:
        if (o.friendly && o.air) waypointCall(control, e);
        break;
    case kMissionEventRadarDetection:
        if (o.friendly && !t.friendly) detection(control, e, t);
        break;
    case kMissionEventTargetIdentified:
        if (o.friendly && !t.friendly) acquisition(control, e, o, t);
        break;
    default: break;
    }
}

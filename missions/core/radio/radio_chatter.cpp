// The radio chatter of the player's flight: reset at every mission start, the per-frame phases of
// tower, control and the forward air controller, the status call, the wingmen's check-in, the timed
// call (MSN 45 behind its side check) and the phases marked done after a time skip.
#include "missions/core/radio/radio_chatter.h"

#include <cmath>
#include <cstring>

#include "missions/core/keyword_tables.h"
#include "missions/core/lifecycle/core_geometry.h"
#include "missions/core/lifecycle/core_services.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "missions/core/radio/radio_world.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/spc.h"
#include "support/vector_math.h"

namespace {

// Waypoint command values. radioResetChatter looks for 7 and 8 to find the approach and lineup
// waypoints, and radioMarkDeparturePhasesDone tests the player's current waypoint for 8 or 9.
constexpr int16_t kApproach = 7;
constexpr int16_t kLandLineup = 8;
constexpr int16_t kLandTouchdown = 9;

// Treats a setting below 1 as one voice, because radioResetChatter takes remainders by this number
// and a zero would divide by zero.
int16_t voiceCount(const RadioChatter& r) {
    return r.settings.maxWingmanVoice < 1 ? 1 : r.settings.maxWingmanVoice;
}

// Sends a call without a speaker or listener. The composer stores both as the last ones, so such a
// call also clears the remembered pair.
void say(MissionControlBase& control, int32_t code, const void* data = nullptr) {
    control.msnSendRadioMessage(kNoObject, kNoObject, code, data);
}

bool carrierBased(const AircraftMissionRecord& m) { return (m.flags & kMissionCarrierBased) != 0; }

// A tower or control call left out on carriers; the phase is marked done either way.
void landCall(MissionControlBase& control, const AircraftMissionRecord& m, int32_t code) {
    if (!carrierBased(m)) say(control, code);
}

// Horizontal distance; height is left out. The difference is taken in double before it is narrowed
// to float, which keeps precision on large coordinates. An area without a position gives 0, which
// the phases read as being right over it: tests for "farther than" fail and tests for "closer
// than" a positive distance pass.
double areaDistance(MissionControlBase& control, int32_t area, const DVec3& p) {
    double at[2] = {0.0, 0.0};
    if (!control.targetModel.tamGetAreaPosition(area, at)) return 0.0;
    const Vec3 d{static_cast<float>(p.x - at[0]), static_cast<float>(p.y - at[1]), 0.0f};
    return vecFastLength2D(d);
}

bool facUp(MissionControlBase& control) {
    return radio::activeMembers(control, control.missionData.playerFacFlight) > 0;
}

// One step of the forward air controller's calls per chatter period, reached from runPhases for a
// close air support mission before the approach waypoint. The steps run in a fixed order, and a
// step that is not ready returns without marking itself, so it also holds back the steps after it.
void facSteps(MissionControlBase& control, const AircraftMissionRecord& m, int32_t w, const DVec3& p) {
    RadioChatter& r = control.radio;
    int16_t* done = r.facPhaseDone;
    if (r.phaseDone[kPhaseFacCheckIn] == 0) {
        if (w < r.objectiveWaypoint) return;
        if (facUp(control)) {
            say(control, kConceptFacCheckIn);
            // Replaces the normalDelay that radioUpdateChatter set just before, so the next step
            // comes after the hand-off delay instead.
            r.chatterTimer = r.settings.handOffDelay;
        }
        // Marked done even when no controller is up, so the check-in is tried once. The later
        // steps each test facUp again and wait for it.
        r.phaseDone[kPhaseFacCheckIn] = 1;
        return;
    }
    const bool defensive = m.missionSubType == kMissionSubTypeCasDefensive;
    if (done[kFacBriefing] == 0) {
        if (!facUp(control)) return;
        say(control, defensive ? 32 : 31);
        done[kFacBriefing] = 1;
    } else if (done[kFacInRange] == 0) {
        if (!facUp(control)) return;
        const FlightRecord* fac = radio::flightAt(control, control.missionData.playerFacFlight);
        DVec3 at{};
        // The distance is measured to the controller flight's first member, in three dimensions,
        // and this step waits while that position cannot be had. At 7999 the call goes out; at
        // exactly 8000 it does not.
        if (fac == nullptr || !radio::positionOf(control, fac->members[0], at)) return;
        const DVec3 d{at.x - p.x, at.y - p.y, at.z - p.z};
        if (vec3FastLength(d) >= 8000.0) return;
        say(control, 33);
        done[kFacInRange] = 1;
    } else if (done[kFacCall34] == 0) {
        if (!facUp(control)) return;
        say(control, 34);
        done[kFacCall34] = 1;
    } else if (done[kFacCall35] == 0) {
        if (!facUp(control)) return;
        say(control, 35);
        done[kFacCall35] = 1;
    } else if (done[kFacCall37] == 0) {
        // Made on defensive missions alone. A failed 50 percent draw leaves the step open, so it
        // is drawn again at the next period: the chance of having passed is 50 percent after one
        // draw and 75 percent after two.
        if (!defensive || !chancePercent(50) || !facUp(control)) return;
        say(control, 37);
        done[kFacCall37] = 1;
    }
}

// The first phase not done runs; each makes at most one call.
void runPhases(MissionControlBase& control, const AircraftMissionRecord& m, int32_t w, const DVec3& p) {
    RadioChatter& r = control.radio;
    int16_t* done = r.phaseDone;
    const SpeechSettings& s = r.settings;
    // Every branch down to the approach returns, whether it made its call or is still waiting, so
    // a waiting phase blocks all later ones. Successive calls are therefore at least one chatter
    // period apart.
    if (done[kPhaseTaxi] == 0) {
        landCall(control, m, kConceptTaxi);
        done[kPhaseTaxi] = 1;
        return;
    }
    if (done[kPhaseRunway] == 0) {
        landCall(control, m, kConceptRunway);
        done[kPhaseRunway] = 1;
        return;
    }
    if (done[kPhaseDepartureContact] == 0) {
        // Already past the hand-off distance: contact and hand-off are both closed without a call,
        // since asking for contact there would be followed at once by being handed off.
        if (areaDistance(control, m.departureArea, p) > s.departHandOffDist) {
            done[kPhaseDepartureContact] = done[kPhaseDepartureHandOff] = 1;
            return;
        }
        void* info = nullptr;
        control.obj->objGetObjectInterface(radio::playerAircraft(control), kInterfaceObjectInfo, &info);
        if (info == nullptr || !(static_cast<ObjectInfo*>(info)->getFloatValue(1) > s.departContactAlt))
            return;
        landCall(control, m, kConceptDepartureContact);
        done[kPhaseDepartureContact] = 1;
        return;
    }
    if (done[kPhaseDepartureHandOff] == 0) {
        if (!(areaDistance(control, m.departureArea, p) > s.departHandOffDist)) return;
        landCall(control, m, kConceptDepartureHandOff);
        done[kPhaseDepartureHandOff] = 1;
        r.chatterTimer = s.handOffDelay;
        return;
    }
    if (done[kPhaseEnRoute] == 0) {
        if (m.missionSubType == kMissionSubTypeScramble) {
            // The composer reads this value through the pointer during the call, as the index of
            // the flight whose clock position it speaks, so a local is enough. This call goes
            // through say and not landCall, so it is heard on carrier missions too.
            const int32_t objective = m.objectiveId;
            say(control, kConceptScrambleVector, &objective);
        } else {
            landCall(control, m, kConceptEnRoute);
        }
        done[kPhaseEnRoute] = 1;
        return;
    }
    const double landing = areaDistance(control, m.landingArea, p);
    if (done[kPhaseApproachContact] == 0) {
        if (w >= r.approachWaypoint) {
            if (landing < s.approachContactDist) {
                landCall(control, m, kConceptApproachContact);
                // Each approach phase reopens the one after it: contact clears the hand-off, the
                // hand-off clears the lineup, and the lineup clears the landing clearance. A
                // second approach in the same mission thus gets the whole series again.
                done[kPhaseApproachHandOff] = 0;
                done[kPhaseApproachContact] = 1;
            }
        } else if (m.missionType == kMissionTypeCas) {
            facSteps(control, m, w, p);
        }
        return;
    }
    // Both conditions are needed. A flight past the contact distance but already at its approach
    // waypoint keeps its contact, and so does one still short of the waypoint but close in.
    if (w < r.approachWaypoint && landing > s.approachContactDist) {
        done[kPhaseApproachContact] = 0;  // turned away: the contact is made again
        return;
    }
    if (done[kPhaseApproachHandOff] == 0) {
        if (!(landing < s.approachHandOffDist)) return;
        landCall(control, m, kConceptApproachHandOff);
        done[kPhaseLineup] = 0;
        done[kPhaseApproachHandOff] = 1;
        r.chatterTimer = s.handOffDelay;
    } else if (done[kPhaseLineup] == 0) {
        if (w < r.lineupWaypoint) return;
        landCall(control, m, kConceptLineup);
        done[kPhaseLandingClearance] = 0;
        done[kPhaseLineup] = 1;
    } else if (done[kPhaseLandingClearance] == 0) {
        // Needs the lineup waypoint as well as the distance, so a flight that goes back to an
        // earlier waypoint close to the field is not cleared to land.
        if (w < r.lineupWaypoint || !(landing < s.clearToLandDist)) return;
        landCall(control, m, kConceptClearToLand);
        done[kPhaseLandingClearance] = 1;
    }
}

// Counts down and tells whether time is left. It stops subtracting once the timer is at or below
// zero, so 0.5 with a step of 1 ends at -0.5 and stays there; callers must test for "greater than
// zero", not for equality.
bool timerRunning(float& timer, float dt) {
    if (timer > 0.0f) timer -= dt;
    return timer > 0.0f;
}

}  // namespace

int32_t radioElementSize(MissionControlBase& control) {
    const AircraftMissionRecord* m = radio::playerMission(control);
    const int32_t s = m != nullptr ? control.msnGetFormationPositionCount(m->formationType, 1) : 1;
    // The floor of 1 keeps the division in radioElementStart valid when there is no mission or the
    // formation reports no positions.
    return s < 1 ? 1 : s;
}

int32_t radioElementStart(MissionControlBase& control, int32_t elementSize) {
    const int32_t position = control.missionData.playerPosition;
    // Integer division rounds down to the element's first place: position 5 with elements of 2
    // gives 5 / 2 = 2, then 2 * 2 = 4. A negative position counts as the first element.
    return position < 0 ? 0 : (position / elementSize) * elementSize;
}

int32_t radioElementNumber(MissionControlBase& control, ObjectHandle speaker) {
    const AircraftMissionRecord* m = radio::playerMission(control);
    const FlightRecord* f = radio::flightAt(control, control.missionData.playerMissionIndex);
    // The test for kNoObject comes first because an empty member slot can hold that value, and
    // would otherwise match as a place in the element.
    if (speaker == kNoObject || m == nullptr || f == nullptr) return -1;
    const int32_t s = radioElementSize(control);
    const int32_t b = radioElementStart(control, s);
    int32_t end = b + s < m->size ? b + s : m->size;
    // The result indexes elementVoices, which is filled for places 0 to 3, so a larger element is
    // cut at four. With the player at position 3 and elements of 2, members 2 and 3 give 0 and 1.
    if (end > b + 4) end = b + 4;
    if (end > kMissionMembers) end = kMissionMembers;
    for (int32_t i = b; i < end; ++i)
        if (f->members[i] == speaker) return i - b;
    return -1;
}

// Gives 1 the first time a bit is asked for and 0 afterwards, so the caller can use the result as
// leave to speak. The object may be a member or the formation itself, and the bit belongs to the
// flight: a call about one member also uses it up for the others.
int radioMarkObjectCallOnce(MissionControlBase& control, ObjectHandle handle, int16_t bit) {
    if (handle == kNoObject) return 0;
    const int32_t count = control.status.flights.count();
    for (int32_t i = 0; i < count; ++i) {
        FlightRecord& f = *control.status.flights.record(i);
        if (radio::activeMembers(control, i) < 1) continue;
        bool holds = f.formation == handle;
        for (int32_t m = 0; !holds && m < f.size && m < kMissionMembers; ++m) holds = f.members[m] == handle;
        if (!holds) continue;
        if ((f.radioCallBits & bit) != 0) return 0;
        f.radioCallBits = static_cast<int16_t>(f.radioCallBits | bit);
        return 1;
    }
    return 0;
}

// Limits how often calls are made. It relies on two clocks kept by radioUpdateChatter:
// ordinaryDelay, running down since the last timed call, and sinceLastMessage, the silence since
// anything was spoken.
int radioTimedCall(MissionControlBase& control, int32_t speechConcept, ObjectHandle speaker,
                   ObjectHandle listener) {
    RadioChatter& r = control.radio;
    if (r.chatterAllowed == 0) return 0;
    const SpeechConcept* c = control.speechConcepts.record(speechConcept);
    const bool important = c != nullptr && c->priority != 0;
    if (important) {
        // A concept with a priority passes even while another is being spoken; it is held back
        // just when it repeats the last timed concept before any silence has passed.
        if (r.sinceLastMessage <= 0.0f && r.lastTimedConcept == speechConcept) return 0;
    } else {
        if (r.ordinaryDelay > 0.0f) return 0;
        // With a chatterTime of 8, repeating the last concept needs 8 of silence, while a
        // different one needs merely some silence once ordinaryDelay has run out.
        if (r.lastTimedConcept == speechConcept ? r.sinceLastMessage < r.settings.chatterTime
                                                : r.sinceLastMessage <= 0.0f)
            return 0;
    }
    control.msnSendRadioMessage(speaker, kNoObject, speechConcept, nullptr);
    // These must follow the send. The composer was given no listener and stores that, or clears
    // both handles when a gate holds the call back, so writing them earlier would lose them.
    r.lastSpeaker = speaker;
    r.lastTimedConcept = static_cast<int16_t>(speechConcept);
    r.ordinaryDelay = r.settings.chatterTime;
    r.lastListener = listener;
    return 1;
}

// Keeps calls to the player's own side, judged by the speaker or, without one, by the listener.
// When that object is not active the side is not tested and the call goes on to the timing rules.
int MissionControlBase::msnRadioCall(ObjectHandle speaker, ObjectHandle listener, int32_t speechConcept) {
    const ObjectHandle who = speaker != kNoObject ? speaker : listener;
    if (radio::isActive(*this, who)) {
        const int32_t side = static_cast<int32_t>(radio::flagsOf(*this, who) & missionModule().allSides);
        if (msnCompareAlignments(side, msnGetPlayerAlignment()) != 1) return 0;
    }
    return radioTimedCall(*this, speechConcept, speaker, listener);
}

// The marks come before the mission and orders are looked up, so the departure calls stay silent
// even when the player's flight cannot be found.
void radioMarkDeparturePhasesDone(MissionControlBase& control) {
    RadioChatter& r = control.radio;
    for (int32_t phase :
         {kPhaseTaxi, kPhaseRunway, kPhaseDepartureContact, kPhaseDepartureHandOff, kPhaseEnRoute})
        r.phaseDone[phase] = 1;
    const AircraftMissionRecord* m = radio::playerMission(control);
    AIOrderPart* orders = radio::ordersOfFlight(control, control.missionData.playerMissionIndex);
    if (m == nullptr || orders == nullptr) return;
    const int32_t w = orders->getWaypoint();
    // The index is checked against both the mission's own count and the size of the waypoint
    // array, since either may be the smaller.
    if (w >= 0 && w < m->waypointCount && w < kMissionWaypoints &&
        (m->waypoints[w].command == kLandLineup || m->waypoints[w].command == kLandTouchdown))
        r.phaseDone[kPhaseApproachHandOff] = 1;
}

void radioResetChatter(MissionControlBase& control) {
    RadioChatter& r = control.radio;
    // Settings, the enabled switch and the reevaluate request outlive the reset; everything else
    // returns to its initial value. With the radio disabled, the function stops there.
    const SpeechSettings settings = r.settings;
    const int32_t enabled = r.enabled, reevaluate = r.reevaluate;
    r = RadioChatter{};
    r.settings = settings;
    r.enabled = enabled;
    r.reevaluate = reevaluate;
    r.lastTimedConcept = 0;
    if (enabled == 0) return;
    r.chatterTimer = settings.normalDelay;
    const AircraftMissionRecord* m = radio::playerMission(control);
    if (m != nullptr) {
        const int32_t count = m->waypointCount < kMissionWaypoints ? m->waypointCount : kMissionWaypoints;
        // Runs from the last waypoint to the first, so when several share a command or an
        // objective, the earliest one is kept.
        for (int16_t i = static_cast<int16_t>(count - 1); i >= 0; --i) {
            const MissionWaypoint& w = m->waypoints[i];
            if (w.objective != 0) r.objectiveWaypoint = i;
            if (w.command == kApproach) r.approachWaypoint = i;
            if (w.command == kLandLineup) r.lineupWaypoint = i;
        }
        r.airToAirMission = m->missionType <= kMissionTypeIntercept && m->missionType >= 0 ? 1 : 0;
        // The start decides which phases are already past. A taxi start keeps them all, a start on
        // the ground without taxi drops the taxi call, and a start in the air drops the runway and
        // departure calls as well.
        if ((m->flags & kMissionTaxiStart) == 0) {
            r.phaseDone[kPhaseTaxi] = 1;
            if ((m->flags & kMissionStartOnGround) == 0) {
                r.phaseDone[kPhaseRunway] = r.phaseDone[kPhaseDepartureContact] =
                    r.phaseDone[kPhaseDepartureHandOff] = 1;
                if (r.approachWaypoint != 0 && r.lineupWaypoint != 0) {
                    // An airborne scramble with both approach and lineup waypoints keeps its
                    // en-route phase, so its first chatter period opens with the vector to the
                    // objective.
                    if (m->missionSubType != kMissionSubTypeScramble) r.phaseDone[kPhaseEnRoute] = 1;
                } else {
                    r.phaseDone[kPhaseEnRoute] = 1;
                    if (r.lineupWaypoint == 0) r.phaseDone[kPhaseApproachHandOff] = 1;
                }
            }
        }
    }
    const int16_t voices = voiceCount(r);
    r.elementVoices[0] = static_cast<int16_t>(rndRandomIndex(voices) % voices);
    // Consecutive voices, wrapped round: with 6 voices and a first draw of 5, the element gets 5,
    // 0, 1 and 2. With fewer than four voices some places share one.
    for (int k = 1; k < 4; ++k) r.elementVoices[k] = static_cast<int16_t>((r.elementVoices[0] + k) % voices);
    for (int32_t i = 0; i < radio::aircraftFlightCount(control); ++i)
        control.status.flights.record(i)->flightVoice = rndRandomIndex(voices);
    // Makes the next update work out wingmenPresent and chatterAllowed, without which the
    // composer's gates stay as the reset left them.
    r.reevaluate = 1;
}

void radioUpdateChatter(MissionControlBase& control, float dt) {
    RadioChatter& r = control.radio;
    if (control.running == 0 || r.enabled == 0) return;
    // Written as "not greater than zero" so that a NaN is caught too. An infinite step would
    // otherwise run out every timer at once.
    if (!(dt > 0.0f) || !std::isfinite(dt)) dt = 0.0f;
    // 1-4: the time since the last message, vanished speakers, who can talk, the timers.
    if (control.spc != nullptr && control.spc->spcIsSpeaking() != 0)
        r.sinceLastMessage = 0.0f;
    else
        r.sinceLastMessage += dt;
    if (!radio::isActive(control, r.lastSpeaker)) r.lastSpeaker = kNoObject;
    if (!radio::isActive(control, r.lastListener)) r.lastListener = kNoObject;
    const int32_t playerFlight = control.missionData.playerMissionIndex;
    if (r.reevaluate != 0) {
        const int32_t awake = radio::activeMembers(control, playerFlight);
        // The player counts as one active member, so wingmen means at least two. Without wingmen,
        // chatter is still allowed when another aircraft flight whose alignment compares as
        // nonzero with the player's has an active member.
        r.wingmenPresent = awake > 1 ? 1 : 0;
        r.chatterAllowed = r.wingmenPresent;
        for (int32_t i = 0; r.chatterAllowed == 0 && i < radio::aircraftFlightCount(control); ++i) {
            const AircraftMissionRecord* m = control.msnGetAircraftMission(i);
            if (i == playerFlight || m == nullptr) continue;
            if (control.msnCompareAlignments(m->alignment, control.msnGetPlayerAlignment()) != 0 &&
                radio::activeMembers(control, i) >= 1)
                r.chatterAllowed = 1;
        }
        // Members alive that have not woken yet (a flight's first frame): asked again next frame.
        const FlightRecord* own = radio::flightAt(control, playerFlight);
        r.reevaluate = own != nullptr && awake < own->alive ? 1 : 0;
    }
    timerRunning(r.chatterTimer, dt);
    timerRunning(r.ordinaryDelay, dt);
    if (!timerRunning(r.warningTimer, dt)) {
        r.warningTimer = 0.0f;
        r.warningActive = 0;
    }
    AircraftMissionRecord* m = radio::playerMission(control);
    FlightRecord* player = radio::flightAt(control, playerFlight);
    if (m == nullptr || player == nullptr) return;
    // 5. The status call.
    if (r.phaseDone[kPhaseStatus] == 0 && player->status != control.msnGetMissionState()) {
        control.msnSetMissionState(player->status);
        if (player->status != 0) {
            say(control, player->status == 1 ? kConceptStatusAchieved : kConceptStatusFailed);
            r.phaseDone[kPhaseStatus] = 1;
            r.chatterTimer = r.settings.normalDelay;
        }
    }
    // 6. The wingmen of the player's element check in once, on the ground.
    if (r.checkInDone == 0 && r.reevaluate == 0 && (m->flags & kMissionStartOnGround) != 0) {
        if (!carrierBased(*m)) {
            const int32_t s = radioElementSize(control);
            const int32_t b = radioElementStart(control, s);
            int32_t end = b + s + 1 < m->size ? b + s + 1 : m->size;
            if (end > kMissionMembers) end = kMissionMembers;
            // Starts one past the element's first place: the composer speaks the element number
            // less 1, which for number 0 would be -1, no number at all.
            for (int32_t i = b + 1; i < end; ++i)
                if (player->members[i] != kNoObject)
                    control.msnSendRadioMessage(player->members[i], kNoObject, kConceptCheckIn, nullptr);
        }
        r.checkInDone = 1;
    }
    // 7. A new chatter period.
    if (r.chatterTimer > 0.0f) return;
    // Restarted before the phases run, so that a hand-off inside runPhases can replace it with its
    // own delay.
    r.chatterTimer = r.settings.normalDelay;
    r.killCallMade = 0;
    if (r.airToAirMission != 0 && control.msnGetMissionState() != 0) r.airToAirMission = 0;
    r.combatCallMade = 0;
    // 8-9. Where the flight is, then its first phase not done.
    AIOrderPart* orders = radio::ordersOfFlight(control, playerFlight);
    DVec3 p{};
    if (orders == nullptr || !radio::positionOf(control, radio::playerAircraft(control), p)) return;
    runPhases(control, *m, orders->getWaypoint(), p);
}

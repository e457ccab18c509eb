// The flights' objectives: their set-up when the mission's objects are made, the per-frame clocks
// and evaluation, and the final evaluation when the mission ends.
#include "missions/core/outcome/flight_objectives.h"

#include <cmath>
#include <cstdint>

#include "missions/core/keyword_tables.h"
#include "missions/core/lifecycle/core_geometry.h"
#include "missions/core/lifecycle/core_services.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "missions/core/placement/flight_placement.h"
#include "missions/core/theatre/area_state.h"
#include "support/interfaces/dbg.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/group_members.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/snd.h"
#include "support/module_globals.h"

namespace {

// Damage states from this one on count a member as lost.
constexpr int16_t kLostState = 4;

// Null covers three cases alike: no formation, no object manager, or a formation that offers no
// members part. Callers test only the pointer.
GroupMembersPart* membersOf(MissionControlBase& control, ObjectHandle formation) {
    if (formation == kNoObject || control.obj == nullptr) return nullptr;
    void* part = nullptr;
    control.obj->objGetObjectInterface(formation, kInterfaceFormation, &part);
    return static_cast<GroupMembersPart*>(part);
}

// The formation's order part, asked from its members part, else from the formation itself.
AIOrderPart* ordersOf(MissionControlBase& control, ObjectHandle formation, GroupMembersPart* members) {
    void* part = nullptr;
    if (members != nullptr) members->getInterface(kInterfaceAIOrder, &part);
    if (part == nullptr && formation != kNoObject && control.obj != nullptr)
        control.obj->objGetObjectInterface(formation, kInterfaceAIOrder, &part);
    return static_cast<AIOrderPart*>(part);
}

// The flight at an index when it was made with members; null for a missing one.
FlightRecord* existingFlight(MissionControlBase& control, int32_t index) {
    if (index < 0 || index >= control.status.flights.count()) return nullptr;
    FlightRecord* f = control.status.flights.record(index);
    // The size test matters to the callers: they pass t->size to percentAlive, which divides by
    // it.
    return f->formation == kNoObject || f->size <= 0 ? nullptr : f;
}

// A flight's current waypoint; a formation without an order part has passed none.
int32_t currentWaypoint(MissionControlBase& control, const FlightRecord& flight) {
    AIOrderPart* orders = ordersOf(control, flight.formation, membersOf(control, flight.formation));
    return orders != nullptr ? orders->getWaypoint() : 0;
}

// The size must not be 0. The division drops the fraction: 2 of 3 alive gives 66, which fails a
// threshold of 67.
int16_t percentAlive(int32_t alive, int32_t size) { return static_cast<int16_t>(alive * 100 / size); }

// Sets status and decided together. Some cases of evaluateFlight, such as a missing target flight,
// set the status alone and leave decided as it was. Either way the flight is no longer pending, so
// msnUpdateFlights does not evaluate it again.
void achieve(FlightRecord& f) {
    f.status = kFlightAchieved;
    f.decided = 1;
}
void failForGood(FlightRecord& f) {
    f.status = kFlightFailed;
    f.decided = 1;
}

// Kinds 2 and 3: the target flight lost, or down to (100 - threshold) % of its members.
bool targetFlightBeaten(const FlightRecord& f, const FlightRecord& t) {
    // With a threshold of 50 and 4 members, 2 alive gives 200 <= 200 and counts as beaten, while 3
    // alive gives 300 and does not. Multiplying both sides avoids the rounding of percentAlive.
    // The test alive < size is needed for a threshold of 0, where an unhurt flight would otherwise
    // pass with 400 <= 400.
    return t.status == kFlightFailed ||
           (t.alive < t.size && t.alive * 100 <= (100 - f.threshold) * static_cast<int32_t>(t.size));
}

// Called each frame while the flight is pending; a case that sets nothing is simply asked again in
// the next one. The threshold changes its meaning with the kind: a percentage of survivors, a
// percentage of losses, a damage value or a number of air defences.
void evaluateFlight(MissionControlBase& control, FlightRecord& f) {
    switch (f.objectiveKind) {
    case kObjectiveReachWaypoint:
        if (f.size <= 0) {
            f.status = kFlightFailed;
            return;
        }
        f.resultValue = percentAlive(f.alive, f.size);
        // Losses are tested before the waypoint, so a flight that arrives with too few members
        // fails. With a threshold of 50, 1 of 4 alive gives 25 and fails. With enough left, a
        // reference of 3 is met once the current waypoint is 4.
        if (f.resultValue < f.threshold)
            failForGood(f);
        else if (currentWaypoint(control, f) > f.objectiveReference)
            achieve(f);
        return;
    case kObjectiveDestroyFlight:
    case kObjectiveStopFlight: {
        const FlightRecord* t = existingFlight(control, f.objectiveReference);
        if (t == nullptr) {
            // With no such flight there is nothing to beat, so the objective counts as achieved.
            f.status = kFlightAchieved;
        } else if (targetFlightBeaten(f, *t)) {
            achieve(f);
        } else if (f.objectiveKind == kObjectiveStopFlight) {
            // The target got through: it achieved its own objective or is well past its objective
            // waypoint. With ownObjectiveWaypoint 5 this fails at waypoint 7, not yet at 6; a
            // value of 0 switches the waypoint test off. The beaten test comes first, so a target
            // that is both beaten and through counts as beaten. The destroy kind has no such
            // failure and stays pending.
            if (t->status == kFlightAchieved ||
                (t->ownObjectiveWaypoint > 0 && currentWaypoint(control, *t) > t->ownObjectiveWaypoint + 1))
                failForGood(f);
        }
        return;
    }
    // Damage is compared with the threshold as it stands, and no amount of it fails the flight.
    // Below the threshold the objective stays open until the flight is lost or the mission ends.
    case kObjectiveDamageTarget: {
        const TargetRecord* target = control.targetModel.tamGetTargetRecord(f.objectiveReference);
        if (target == nullptr)
            f.status = kFlightAchieved;
        else if (target->damage >= f.threshold)
            achieve(f);
        return;
    }
    case kObjectiveEscortFlight: {
        const FlightRecord* t = existingFlight(control, f.objectiveReference);
        if (t == nullptr) {
            f.status = kFlightFailed;
            return;
        }
        // The result is the share of the escorted flight that is alive, not of the escort. Its
        // losses are tested first; then, with its ownObjectiveWaypoint at 4, the escort succeeds
        // once that flight heads for waypoint 6.
        f.resultValue = percentAlive(t->alive, t->size);
        if (f.resultValue < f.threshold)
            failForGood(f);
        else if (currentWaypoint(control, *t) > t->ownObjectiveWaypoint + 1)
            achieve(f);
        return;
    }
    case kObjectiveSuppressDefences:
        // targetCount is the number from the mission record and the area's present count is taken
        // from it. With 8 at first, 5 now and a threshold of 3, the difference of 3 is enough. A
        // mission without any counted defences is achieved at once.
        if (f.targetCount <= 0)
            f.status = kFlightAchieved;
        else if (f.targetCount - control.targetModel.tamGetAreaAirDefenceCount(f.objectiveReference) >=
                 f.threshold)
            achieve(f);
        return;
    // This kind can only fail here. Success is given by flightObjectivesEvaluateFinal to a flight
    // that is still pending at the end.
    case kObjectiveSurvive:
        if (f.size <= 0) {
            f.status = kFlightFailed;
            return;
        }
        f.resultValue = percentAlive(f.alive, f.size);
        if (f.resultValue < f.threshold) failForGood(f);
        return;
    default: return;  // scripted and unknown kinds: only the script decides
    }
}

// The pending orders of the player's flight, once it reached its own objective waypoint.
void givePendingOrders(MissionControlBase& control, const FlightRecord& player, AIOrderPart* orders) {
    // Until the waypoint is reached both flags stay set, and msnUpdateFlights calls again in the
    // next frame.
    if (orders == nullptr || orders->getWaypoint() < player.ownObjectiveWaypoint) return;
    int32_t zero = 0;
    // The two orders exclude each other: when both flags are set, only the target flight gets its
    // command.
    if (control.targetFlightOrderPending) {
        if (const FlightRecord* t = existingFlight(control, player.objectiveReference)) {
            if (AIOrderPart* target = ordersOf(control, t->formation, membersOf(control, t->formation))) {
                zero = 0;
                target->executeCommand(0, -1, &zero);
            }
        }
    } else if (control.casOrderPending) {
        const int32_t n = orders->getWaypoint();
        // The mission time must still be below the value the orders hold for the waypoint before
        // the current one. At waypoint 0 there is none before it, hence the test of n.
        if (n > 0 && control.missionTime < orders->groupFloatB(n - 1)) {
            // Ground flights fill the flight array from firstGroundFlight to its end, so the loop
            // needs no test of the kind of flight.
            for (int32_t g = control.status.firstGroundFlight; g < control.status.flights.count(); ++g) {
                const FlightRecord* ground = control.status.flights.record(g);
                if (ground == nullptr || ground->formation == kNoObject) continue;
                if (AIOrderPart* o =
                        ordersOf(control, ground->formation, membersOf(control, ground->formation))) {
                    // Reset before each call, because the command gets the variable's address and
                    // could have changed it.
                    zero = 0;
                    o->executeCommand(1, -1, &zero);
                }
            }
        }
    }
    // Cleared even when no order went out, for example because the target is missing or the time
    // has passed, so the attempt is made only once.
    control.targetFlightOrderPending = 0;
    control.casOrderPending = 0;
}

// The kind decides how evaluateFlight reads objectiveReference, so this table and the switch in
// flightObjectiveSetupAircraft must agree. A mission type mapped to a destroy or stop kind needs a
// flight index there, one for the damage kind a target index. Types not named here only have to
// pass their waypoint.
int16_t objectiveKindOf(int16_t missionType) {
    switch (missionType) {
    case kMissionTypeSweep:
    case kMissionTypeCap:
    case kMissionTypeArmedRecon:
    case kMissionTypeAntiShip:
    case kMissionTypeAntiSub: return kObjectiveDestroyFlight;
    case kMissionTypeIntercept:
    case kMissionTypeCas:
    case kMissionTypeFac: return kObjectiveStopFlight;
    case kMissionTypeEscort: return kObjectiveEscortFlight;
    case kMissionTypeStrike: return kObjectiveDamageTarget;
    case kMissionTypeSead: return kObjectiveSuppressDefences;
    case kMissionTypeScripted: return kObjectiveScripted;
    default: return kObjectiveReachWaypoint;
    }
}

// A plain cast would turn 40000 into -25536, and a count would look like a lost flight; here it
// becomes 32767.
int16_t clampedInt16(int32_t value) {
    return static_cast<int16_t>(value < INT16_MIN ? INT16_MIN : value > INT16_MAX ? INT16_MAX : value);
}

}  // namespace

// Runs after the formations are made and firstGroundFlight is known, as it reads both. A mission
// without a flight or formation is left untouched.
void flightObjectiveSetupAircraft(MissionControlBase& control, int32_t mission) {
    const AircraftMissionRecord* m = control.msnGetAircraftMission(mission);
    if (m == nullptr) return;
    FlightRecord* f = flightListGetAt(control.status.flights, m->flightIndex);
    if (f == nullptr || f->formation == kNoObject) return;
    GroupMembersPart* members = membersOf(control, f->formation);
    const int32_t count = members != nullptr ? members->getAliveCount() : 0;
    // Size is what is alive now, not what was planned, so later percentages are measured against
    // the members that really started. Without a members part both are 0, which a waypoint
    // objective takes as failed.
    f->alive = f->size = clampedInt16(count);
    f->objectiveReference = m->objectiveId;
    f->targetCount = 0;
    f->threshold = m->ratingForSuccess;
    f->status = kFlightPending;
    f->objectiveKind = objectiveKindOf(m->missionType);
    const int32_t firstGround = control.status.firstGroundFlight;
    switch (m->missionType) {
    case kMissionTypeCas:
    case kMissionTypeArmedRecon:
    case kMissionTypeAntiShip:
    case kMissionTypeAntiSub:
    // For these types objectiveId counts within the ground flights: with firstGround 6, an id of 2
    // means flight 8. The other types that name a flight use objectiveId directly as its index.
    case kMissionTypeFac: f->objectiveReference = firstGround + m->objectiveId; break;
    case kMissionTypeSead:
        // Here the reference is an area, and objectiveId carries the number of air defences in its
        // low 16 bits.
        f->objectiveReference = m->targetArea;
        f->targetCount = static_cast<int16_t>(m->objectiveId & 0xFFFF);
        break;
    default: break;
    }
    // Limits a count from the mission data to 0 up to kMissionWaypoints, so the loop below cannot
    // index beyond that.
    const int32_t waypoints = m->waypointCount < 0                   ? 0
                              : m->waypointCount > kMissionWaypoints ? kMissionWaypoints
                                                                     : m->waypointCount;
    // The first marked waypoint wins. If none is marked, ownObjectiveWaypoint keeps the value it
    // had.
    for (int32_t k = 0; k < waypoints; ++k) {
        if (m->waypoints[k].objective != 0 || m->waypoints[k].command == kWaypointObjectivePoint) {
            f->ownObjectiveWaypoint = static_cast<int16_t>(k);
            break;
        }
    }
}

// The argument is an index into all flights, while the ground missions have a list of their own:
// flight 8 with the first ground flight at 6 is ground mission 2.
void flightObjectiveSetupGround(MissionControlBase& control, int32_t flight) {
    FlightRecord* f = flightListGetAt(control.status.flights, flight);
    if (f == nullptr || f->formation == kNoObject) return;
    const int32_t first = control.status.firstGroundFlight;
    auto* g =
        static_cast<GroundMissionRecord*>(listGetAt(control.missionData.groundMissions, flight - first));
    if (g == nullptr) return;
    GroupMembersPart* members = membersOf(control, f->formation);
    const int32_t count = members != nullptr ? members->getAliveCount() : 0;
    f->alive = f->size = clampedInt16(count);
    f->threshold = g->ratingForSuccess;
    f->status = kFlightPending;
    // A moving group has to pass its last waypoint: 5 waypoints give reference 4, and
    // evaluateFlight asks for a current waypoint above it. Groups that stand still or have no
    // waypoints only have to survive, and that test does not read the reference.
    if ((g->flags & kMissionMobileObject) != 0 && g->waypointCount >= 1) {
        f->objectiveKind = kObjectiveReachWaypoint;
        f->objectiveReference = g->waypointCount - 1;
    } else {
        f->objectiveKind = kObjectiveSurvive;
        f->objectiveReference = first + g->objectiveId;
    }
}

namespace {

// Every tenth frame of a flight, while the debug log keeps lines and the player's aircraft is not lost:
// the frame's time step, where the player is, its speed and whether the other side's sensors found it,
// so that a scripted run shows how far it flew (a destroyed aircraft's last position is not repeated).
void logPlayerFix(MissionControlBase& control, int32_t frame, float dt) {
    constexpr int32_t kEvery = 10;
    DbgInterface* dbg = moduleGlobals().dbg;
    if (dbg == nullptr || !dbg->dbgLogEnabled()) return;
    if (frame == 0 || frame % kEvery != 0 || control.playerObject == kNoObject || control.obj == nullptr)
        return;
    GameObject* player = control.obj->objGetObject(control.playerObject);
    if (player == nullptr) return;
    void* part = nullptr;
    player->getInterface(kInterfaceDamage, &part);
    // Only a known damage state of 4 or more stops the log; an aircraft without a damage part is
    // still reported.
    if (auto* damage = static_cast<DamagePart*>(part);
        damage != nullptr && damage->getDamageState() >= kLostState)
        return;
    // Cleared before each query. Otherwise a query that sets nothing would leave the pointer of
    // the part asked before, and the cast would treat it as the wrong type.
    part = nullptr;
    player->getInterface(kInterfaceMotionState, &part);
    auto* motion = static_cast<MotionState*>(part);
    if (motion == nullptr) return;
    DVec3 p{0.0, 0.0, 0.0};
    motion->getPosition(&p);
    const MissionStatusFlags& bits = missionModule().flags;
    const ObjectFlags flags = player->getObjectFlags();
    const bool detected = bits.detected != 0 && (flags & bits.detected) != 0;
    const bool identified = bits.identified != 0 && (flags & bits.identified) != 0;
    part = nullptr;
    player->getInterface(kInterfaceObjectInfo, &part);
    auto* info = static_cast<ObjectInfo*>(part);
    // Without an object info part the line shows a speed of 0.
    const float speed = info != nullptr ? info->getForwardSpeed() : 0.0f;
    dbgPrint("Mission control: frame %d, time %.4f, player at %.3f %.3f %.3f, speed %.3f%s%s", frame, dt, p.x,
             p.y, p.z, speed, detected ? ", DETECTED" : "", identified ? ", IDENTIFIED" : "");
}

}  // namespace

void MissionControlBase::msnUpdate(float dt) { msnUpdateBase(dt); }

// Stopping the mission freezes the clocks only; targets, flights and script are still updated. The
// clocks add up dt, so a single NaN would spoil them for the rest of the mission, hence the test
// for a finite step.
void MissionControlBase::msnUpdateBase(float dt) {
    // 1. The clocks move only while the mission runs and time goes forward.
    if (running && dt > 0.0f && std::isfinite(dt)) {
        if (playerObject != kNoObject && obj != nullptr) {
            GameObject* player = obj->objGetObject(playerObject);
            if (player != nullptr && player->isActive()) {
                void* part = nullptr;
                player->getInterface(kInterfaceMotionState, &part);
                if (auto* motion = static_cast<MotionState*>(part)) {
                    double* p = missionModule().playerPosition;
                    // Starts from the last known position, so a motion part that writes nothing
                    // leaves it unchanged.
                    DVec3 position{p[0], p[1], p[2]};
                    motion->getPosition(&position);
                    p[0] = position.x;
                    p[1] = position.y;
                    p[2] = position.z;
                }
                // Counts only while the player's object exists and is active, whereas missionTime
                // runs on without it.
                playerFlightTime += dt;
            }
        }
        missionTime += dt;
        flightClock += dt;
    }
    // 2. The theatre, the flights and the script, every frame.
    const float step = std::isfinite(dt) ? dt : 0.0f;
    // A step that is not finite arrives here as 0, but a negative one is passed on. The target
    // model goes first because evaluateFlight reads its damage and defence counts, and the script
    // comes last so that it meets the statuses just set.
    tamUpdate(targetModel, step);
    msnUpdateFlights();
    scriptUpdate(*this, step);
    // 3. The ambient sound, once its type exists.
    if (snd != nullptr && ambientSoundType != -1 && ambientSoundChannel == -1)
        snd->sndPlaySound(&ambientSoundChannel, ambientSoundType, 0);
    // Counts every call, also while the mission is stopped. The first call passes 0, which
    // logPlayerFix skips.
    logPlayerFix(*this, updateFrames++, dt);
}

// Flights are handled in index order and read each other's status and alive count. Flight 3 sees
// in the same frame that flight 0 has failed, while flight 0 sees the failure of flight 3 one
// frame later.
void MissionControlBase::msnUpdateFlights() {
    const int32_t count = status.flights.count();
    for (int32_t i = 0; i < count; ++i) {
        FlightRecord& f = *status.flights.record(i);
        if (f.formation == kNoObject) continue;
        // 1. Who is left, and the formation's orders.
        GroupMembersPart* members = membersOf(*this, f.formation);
        // Without a members part the last known count stays.
        if (members != nullptr) f.alive = clampedInt16(members->getAliveCount());
        AIOrderPart* orders = ordersOf(*this, f.formation, members);
        // 2. The orders the player's flight waits for.
        if (i == missionData.playerMissionIndex && (targetFlightOrderPending || casOrderPending))
            givePendingOrders(*this, f, orders);
        // 3. A pending flight, by its kind; 4. nobody left.
        if (f.status != kFlightPending) continue;
        // The objective is tested before the loss of the whole flight, so one that beats its
        // target and loses its last member in the same frame has still achieved it. Only a flight
        // left pending by its kind fails for having nobody alive.
        evaluateFlight(*this, f);
        if (f.status == kFlightPending && f.alive <= 0) f.status = kFlightFailed;
    }
}

// Closes the books when the mission ends: member states are written for every flight with a
// formation, and a flight with an objective leaves here no longer pending.
void flightObjectivesEvaluateFinal(MissionControlBase& control) {
    MissionStatus& status = control.status;
    // The stored count is held within the log's size, so the event loop cannot read beyond its
    // records.
    const int32_t stored =
        status.eventCount < status.events.count() ? status.eventCount : status.events.count();
    for (int32_t i = 0; i < status.flights.count(); ++i) {
        FlightRecord& f = *status.flights.record(i);
        if (f.formation == kNoObject) continue;
        // 1. Who is left; 2. each member's damage, an ejection or a crash counting as lost.
        GroupMembersPart* members = membersOf(control, f.formation);
        if (members != nullptr) f.alive = clampedInt16(members->getAliveCount());
        const int32_t size = f.size < 0 ? 0 : f.size > kMissionMembers ? kMissionMembers : f.size;
        for (int32_t j = 0; j < size; ++j) {
            const ObjectHandle member = f.members[j];
            if (member == kNoObject) continue;
            // Lost is the starting value, so a member whose damage part cannot be reached counts
            // as lost.
            int16_t state = kLostState;
            void* part = nullptr;
            if (control.obj != nullptr) control.obj->objGetObjectInterface(member, kInterfaceDamage, &part);
            if (auto* damage = static_cast<DamagePart*>(part)) state = clampedInt16(damage->getDamageState());
            if (state < kLostState) {
                for (int32_t e = 0; e < stored; ++e) {
                    const MissionEvent& event = *status.events.record(e);
                    if ((event.kind == kMissionEventEjection || event.kind == kMissionEventCrash) &&
                        event.object == member) {
                        state = kLostState;
                        if (f.alive > 0) --f.alive;
                    }
                }
            }
            f.memberStates[j] = state;
        }
        // 3. What is still pending is decided; an achieved objective gets its final value.
        if (f.objectiveKind == kObjectiveNone) continue;
        if (f.status == kFlightPending) {
            // Surviving to the end is the only way this kind succeeds. Any other objective still
            // open has failed and is worth 0.
            if (f.objectiveKind == kObjectiveSurvive) {
                achieve(f);
            } else {
                f.status = kFlightFailed;
                f.resultValue = 0;
            }
        } else if (f.status == kFlightAchieved) {
            // The value is the share destroyed: 1 of 4 targets alive gives 100 - 25 = 75. Kinds
            // not handled in this chain keep the value they already had.
            if (f.objectiveKind == kObjectiveDestroyFlight) {
                const FlightRecord* t = existingFlight(control, f.objectiveReference);
                if (t != nullptr) f.resultValue = static_cast<int16_t>(100 - percentAlive(t->alive, t->size));
            } else if (f.objectiveKind == kObjectiveDamageTarget) {
                if (const TargetRecord* target = control.targetModel.tamGetTargetRecord(f.objectiveReference))
                    f.resultValue = target->damage;
            } else if (f.objectiveKind == kObjectiveSuppressDefences) {
                const int32_t d =
                    f.targetCount - control.targetModel.tamGetAreaAirDefenceCount(f.objectiveReference);
                // The share of the required number, not capped at 100: 8 defences at first and 2
                // now give d = 6, and a threshold of 4 makes 150. No gain gives 0, and a threshold
                // of 0 gives 100 instead of a division by zero.
                f.resultValue = static_cast<int16_t>(d <= 0            ? 0
                                                     : f.threshold > 0 ? d * 100 / f.threshold
                                                                       : 100);
            }
        }
    }
}

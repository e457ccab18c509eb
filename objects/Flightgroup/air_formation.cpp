/*
 * Runs a flight of aircraft as one group: it builds the members from a mission record, brings them
 * into the air and answers commands for them. initFromRecord copies the route, looks for a
 * carrier, creates the aircraft and leaves them asleep. update then keeps the route tied to a
 * moving carrier and, until the flight counts as airborne, works the take-off queue. The queue's
 * state is shared by takeOff, moveUpTakeoffQueue, launchNextMember and reportAirborne. The record
 * is kept by pointer and written to, so it must stay valid until onRelease.
 */
#include "objects/Flightgroup/air_formation.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "objects/Flightgroup/flightgroup_type.h"
#include "objects/formation/formation_services.h"
#include "support/interfaces/mission_records.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/wld.h"
#include "support/module_globals.h"
#include "support/strings.h"
#include "support/vector_math.h"

namespace {

// Waypoint kinds of aircraft routes.
constexpr int16_t kTaxi = 4;
// The kinds from 4 to 9 form an unbroken range, and isRoutePoint and followCarrier test only its
// two ends. A new kind in between would be taken for an airfield point.
constexpr int16_t kTakeoff = 5;
constexpr int16_t kDepart = 6;
constexpr int16_t kApproach = 7;
constexpr int16_t kLandLineup = 8;
constexpr int16_t kLandTouchdown = 9;

constexpr int32_t kStrike = 4;
// The take-off queue moves up once the member taking off is 50 m out, and the next goes once it is
// at least 250 m out and has left the runway: 35 m above the start point, the height at which its
// pilot leaves the airfield for the route (while it still rolls or lifts off, the next one would
// start its run behind it on the same runway).
constexpr double kRunwayClear2 = 50.0 * 50.0;
// Distances are compared as squares, which saves the root: 250 m becomes 62500.
constexpr double kNextTakeoff2 = 250.0 * 250.0;
constexpr double kRunwayLeftHeight = 35.0;
constexpr float kCarrierLaunchInterval = 10.0f;
// A flight at most this many seconds out on its approach asks the carrier for flight operations.
constexpr float kApproachWindow = 300.0f;

float groundHeight(double x, double y) {
    WldInterface* wld = formationServices().wld;
    return wld != nullptr ? wld->wldGetGroundHeight(x, y) : 0.0f;
}

// Returns null for a null object, so callers can pass the result of a lookup straight in and test
// only the part.
AIOrderPart* orderPart(GameObject* object) {
    void* part = nullptr;
    if (object != nullptr) object->getInterface(kInterfaceAIOrder, &part);
    return static_cast<AIOrderPart*>(part);
}

MotionState* motionOf(GameObject* object) {
    void* part = nullptr;
    if (object != nullptr) object->getInterface(kInterfaceMotionState, &part);
    return static_cast<MotionState*>(part);
}

bool isRoutePoint(int16_t kind) { return kind < kTaxi || kind > kLandTouchdown; }

}  // namespace

AirFormation::~AirFormation() {
    // onRelease sets the pointer to null after freeing it, so a flight that was released first
    // does not free the same block again here.
    modFree(routeCopy_);
    routeCopy_ = nullptr;
}

int AirFormation::getInterface(int32_t kind, void** out) {
    if (out == nullptr) return 0;
    if (kind == kInterfaceObject) {
        *out = this;
        return 1;
    }
    if (kind == kInterfaceObjectType) {
        *out = flightgroupTypeObject();
        return *out != nullptr ? 1 : 0;
    }
    return GroupObject::getInterface(kind, out);
}

// 1. onInit.
void AirFormation::initFromRecord(AircraftMissionRecord* record) {
    // Only the pointer is kept. The other methods take a null record as a flight that was never
    // set up or is already released.
    record_ = record;
    if (record == nullptr) return;
    // 1. The route, copied.
    routeCount_ = record->waypointCount < 0                   ? 0
                  : record->waypointCount > kMissionWaypoints ? kMissionWaypoints
                                                              : record->waypointCount;
    if (routeCount_ > 0) {
        // The route is a copy because its points are changed later, by the ground heights and by a
        // moving carrier. The record keeps the original points, from which followCarrier works out
        // each new position.
        routeCopy_ = static_cast<MissionWaypoint*>(modAlloc(sizeof(MissionWaypoint) * routeCount_));
        if (routeCopy_ == nullptr) {
            dbgPrint("Unable to allocate block memory of size %d!",
                     static_cast<int>(sizeof(MissionWaypoint) * routeCount_));
            // Without memory the flight goes on with an empty route instead of failing.
            routeCount_ = 0;
        } else {
            std::memcpy(routeCopy_, record->waypoints, sizeof(MissionWaypoint) * routeCount_);
        }
    }
    if (record->size < 1) {
        dbgPrint("Flightgroup: the flight %s has no aircraft: not created", record->name);
        // Leaves before active_ is set, so a flight without aircraft never becomes active here.
        return;
    }
    size_ = record->size > kMissionMembers ? kMissionMembers : record->size;

    // 2. Counts and the element and section sizes (a size below 1 counts as 1).
    FormationServices& s = formationServices();
    aliveCount_ = size_;
    // The whole flight may go at first; findCarrier lowers this when the deck takes fewer.
    allowedMembers_ = static_cast<int16_t>(size_);
    if (record->formationType >= 0 && s.msn != nullptr) {
        elementSize_ = static_cast<int16_t>(s.msn->msnGetFormationPositionCount(record->formationType, 1));
        sectionSize_ = static_cast<int16_t>(s.msn->msnGetFormationPositionCount(record->formationType, 2));
    }
    if (elementSize_ < 1) elementSize_ = 1;
    if (sectionSize_ < 1) sectionSize_ = 1;

    // 3. The waypoints' altitudes over the ground; 4. the route.
    fitWaypointsToGround(routeCount_);
    route_ = new FormationRoute(1);
    if (route_ != nullptr) {
        route_->setRoute(routeCount_, routeCopy_);
        route_->setCurrentWaypoint(record->currentWaypoint);
    }

    // 5. The carrier; 6. the name and the slots; 8. the aircraft.
    findCarrier();
    setName(record->name);
    if (!allocateSlots(size_)) {
        // No slots, no aircraft: the flight stays inactive with nobody counted as alive.
        aliveCount_ = 0;
        return;
    }
    createMembers();

    // 9. The start on the ground or in the air.
    const bool onGround = (record->flags & kMissionStartOnGround) != 0;
    if (onGround) {
        airborne_ = 0;
        takeoffStarted_ = 0;
        takeoffHold_ = 0;
        reportedCount_ = 0;
        double c[3];
        // On a carrier the start point is where the ship is now. followCarrier later measures from
        // it how far the ship has moved.
        if ((record->flags & kMissionCarrierBased) && carrierPosition(c)) {
            for (int k = 0; k < 3; ++k) startPoint_[k] = c[k];
        } else {
            // createMembers has already put the ground height into this altitude. The start point
            // therefore lies on the ground, and takeOff can measure the climb from it.
            startPoint_[0] = record->members[0].head.position.x;
            startPoint_[1] = record->members[0].head.position.y;
            startPoint_[2] = record->members[0].head.position.z;
        }
        takeoffMember_ = 0;
        // The lead stands on the runway, so the queue starts as occupied and first waits for it to
        // get clear.
        runwayOccupied_ = 1;
        memberCleared_ = 0;
        launchTimer_ = 0.0f;
        launchGranted_ = 0;
    } else {
        // Members that start in the air count as having reported, so no take-off is awaited.
        reportedCount_ = static_cast<int16_t>(size_);
        airborne_ = 1;
        launchGranted_ = 0;
        // Writes the start point only if a carrier was found.
        carrierPosition(startPoint_);
    }

    // 10. Where the flight starts, asleep until its start time.
    position_[0] = record->members[0].head.position.x;
    position_[1] = record->members[0].head.position.y;
    position_[2] = record->members[0].head.position.z;
    activationTime_ = record->startTime;
    setAwake(0);
    active_ = 1;
    int32_t made = 0;
    for (int32_t i = 0; i < slotCount_; ++i) made += members_[i] != kNoObject ? 1 : 0;
    dbgPrint("Flightgroup: formation %s with %d of %d aircraft", record->name, made, size_);
}

void AirFormation::fitWaypointsToGround(int32_t count) {
    MissionWaypoint* w = routeCopy_;
    bool fitted[kMissionWaypoints] = {};
    // (a) Take-off and departure points: at least the height of the first take-off point's ground.
    int32_t first = 0;
    while (first < count && w[first].command != kTaxi && w[first].command != kTakeoff) ++first;
    // A route without a taxi or take-off point skips this part.
    if (first < count) {
        const float g0 = groundHeight(w[first].position[0], w[first].position[1]);
        for (int32_t i = first; i < count; ++i) {
            if (w[i].command != kTaxi && w[i].command != kTakeoff && w[i].command != kDepart) continue;
            const float g = groundHeight(w[i].position[0], w[i].position[1]);
            // With 120 m of ground at the first point, a point over 100 m is raised by 120 and one
            // over 130 m by 130. No point of the airfield sinks below the first one's level.
            w[i].position[2] += g > g0 ? g : g0;
            fitted[i] = true;
        }
    }
    // (b) Approach and landing points: at least the height of the last touchdown's ground.
    int32_t last = count - 1;
    while (last >= 0 && w[last].command != kLandTouchdown) --last;
    // The mirror image of part (a): the reference is the last touchdown, and the loop runs back
    // from it towards the start.
    if (last >= 0) {
        const float g9 = groundHeight(w[last].position[0], w[last].position[1]);
        for (int32_t i = last; i >= 0; --i) {
            if (w[i].command != kApproach && w[i].command != kLandLineup && w[i].command != kLandTouchdown)
                continue;
            const float g = groundHeight(w[i].position[0], w[i].position[1]);
            w[i].position[2] += g > g9 ? g : g9;
            fitted[i] = true;
        }
    }
    // (c) Route points: lifted by the ground where it comes within 2000 m of them.
    for (int32_t i = 0; i < count; ++i) {
        if (fitted[i] || !isRoutePoint(w[i].command)) continue;
        const float g = groundHeight(w[i].position[0], w[i].position[1]);
        // A point at 3000 over ground of 1200 is lifted to 4200, as 1200 is more than 3000 - 2000.
        // Over ground of 900 it stays at 3000.
        if (g > w[i].position[2] - 2000.0) w[i].position[2] += g;
    }
}

void AirFormation::findCarrier() {
    FormationServices& s = formationServices();
    AircraftMissionRecord& r = *record_;
    // A flight that is not carrier-based never gets a carrier, even if it starts or lands above
    // one.
    if (!(r.flags & kMissionCarrierBased) || s.wld == nullptr) return;
    void* provider = nullptr;
    if (r.flags & kMissionStartOnGround) {
        if (!s.wld->wldIsOverHeightProvider(r.position[0], r.position[1])) return;
        // This call takes no position, so it follows directly on the query for the point in
        // question.
        s.wld->wldGetHeightProviderInfo(&provider);
        carrier_ = static_cast<GameObject*>(provider);
        AIOrderPart* deck = orderPart(carrier_);
        if (deck == nullptr) return;
        // Stays -1 if the deck writes no number, and then the limit on members is left alone.
        int32_t n = -1;
        deck->executeCommand(8, -1, &n);
        flightOperations_ = 1;
        deck->executeCommand(16, -1, &flightOperations_);
        // A deck answering 2 to a flight of 4 lets two members go first; takeOff asks again for
        // the others.
        if (n > 0) allowedMembers_ = static_cast<int16_t>(n < size_ ? n : size_);
        return;
    }
    // A flight starting in the air has a carrier only if its route ends with a touchdown, and then
    // the ship is looked for under that point.
    if (routeCount_ < 1 || routeCopy_[routeCount_ - 1].command != kLandTouchdown) return;
    const MissionWaypoint& last = routeCopy_[routeCount_ - 1];
    if (!s.wld->wldIsOverHeightProvider(last.position[0], last.position[1])) return;
    s.wld->wldGetHeightProviderInfo(&provider);
    carrier_ = static_cast<GameObject*>(provider);
}

void AirFormation::createMembers() {
    FormationServices& s = formationServices();
    AircraftMissionRecord& r = *record_;
    const bool onGround = (r.flags & kMissionStartOnGround) != 0;
    // 7. The base of the altitudes of a flight in the air: the ground, where it rises within 2000 m.
    double base = 0.0;
    if (!onGround) {
        const float g = groundHeight(r.position[0], r.position[1]);
        // The same 2000 m rule as for route points: at 3000 over ground of 1200, the members'
        // altitudes are raised by 1200.
        if (r.position[2] - 2000.0 < g) base = g;
    }
    const float groundAtStart = onGround ? groundHeight(r.position[0], r.position[1]) : 0.0f;
    int32_t element = -1;
    int32_t position = 1;
    ObjectHandle flightLead = kNoObject;
    ObjectHandle elementLead = kNoObject;
    float elementOffset[3] = {0.0f, 0.0f, 0.0f};
    for (int32_t j = 0; j < size_; ++j) {
        AircraftRecord& a = r.members[j];
        // The slot number j still advances, so a gap does not shift the formation places of the
        // aircraft behind it.
        if (a.aircraftType == -1) continue;
        // 8.1 The side of the flight; the aircraft may be targeted.
        objectFlags_ = a.head.flags;
        a.head.flags |= s.targetable;
        // 8.2 The name by element and position.
        bool newElement = false;
        if (r.formationType < 0 || s.msn == nullptr) {
            // Without a formation type the aircraft share the flight's name. No element begins
            // either, so all of them follow the flight lead directly.
            strCopy(a.head.name, r.name, sizeof a.head.name);
        } else {
            const FormationSlot* slot = s.msn->msnGetFormationSlot(r.formationType, j);
            const int32_t level0 = slot != nullptr ? slot->levelPosition[0] : element;
            // A change in the first level index starts an element. Indices 0, 0, 1, 1 give the
            // endings 11, 12, 21 and 22.
            if (level0 != element || element < 0) {
                ++element;
                position = 1;
                newElement = true;
            }
            char name[sizeof a.head.name];
            std::snprintf(name, sizeof name, "%s %d%d", r.name, element + 1, position);
            strCopy(a.head.name, name, sizeof a.head.name);
            ++position;
        }
        // 8.3 The crew and the formation, for the aircraft.
        a.crew = r.crew[j];
        a.formation = this;
        // 8.4 The altitude.
        a.head.position.z = onGround ? groundAtStart : a.head.position.z + base;
        // 8.5 The aircraft.
        const ObjectHandle handle = s.msn != nullptr ? s.msn->msnCreateObject(flightgroupAircraftType(),
                                                                              flightgroupAircraftGroup(), &a)
                                                     : kNoObject;
        members_[j] = handle;
        // A refused creation leaves the slot empty, and the next aircraft that is made can still
        // become the lead.
        if (handle == kNoObject) continue;
        // 8.6 Its leader and its place in the formation.
        GameObject* member = s.obj != nullptr ? s.obj->objGetObject(handle) : nullptr;
        AIOrderPart* order = orderPart(member);
        // The lead is the first aircraft actually created, which need not be the one in slot 0.
        const bool isFlightLead = flightLead == kNoObject;
        if (isFlightLead) flightLead = handle;
        if (order == nullptr) {
            // An aircraft without an order part can still lead its element, though it gets no
            // orders itself.
            if (newElement) elementLead = handle;
            continue;
        }
        float o[3] = {0.0f, 0.0f, 0.0f};
        if (s.msn != nullptr) s.msn->msnGetFormationPosition(r.formationType, j, r.formationChoices, o);
        if (isFlightLead) {
            // Only the lead is given a waypoint; the others get a leader to follow and an offset
            // from it.
            order->setWaypoint(r.currentWaypoint);
            elementLead = handle;
        } else if (newElement) {
            order->setWaypointSource(flightLead);
            // Kept so that the rest of the element can be placed relative to its own lead.
            for (int k = 0; k < 3; ++k) elementOffset[k] = o[k];
            order->setVector(o);
            elementLead = handle;
        } else {
            order->setWaypointSource(elementLead);
            // With the element lead at (300, -300, 0) and this aircraft at (350, -350, 0), the
            // offset is (50, -50, 0). In the lead's own element nothing is subtracted, as
            // elementOffset is still 0.
            const float relative[3] = {o[0] - elementOffset[0], o[1] - elementOffset[1],
                                       o[2] - elementOffset[2]};
            order->setVector(relative);
        }
    }
}

int AirFormation::carrierPosition(double out[3]) {
    MotionState* motion = motionOf(carrier_);
    // Leaves out untouched when there is no carrier, so callers may fill it with a default or must
    // test the result.
    if (motion == nullptr) return 0;
    DVec3 p{};
    motion->getPosition(&p);
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
    return 1;
}

int AirFormation::memberPosition(int32_t slot, double out[3]) {
    MotionState* motion = motionOf(memberObject(slot));
    // An empty slot ends here too, since motionOf takes a null object. takeOff reads the 0 as a
    // member that is gone.
    if (motion == nullptr) return 0;
    DVec3 p{};
    motion->getPosition(&p);
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
    return 1;
}

bool AirFormation::memberActive(int32_t slot) {
    GameObject* member = memberObject(slot);
    return member != nullptr && member->isActive();
}

void AirFormation::sendFlightOperations(int32_t flag) {
    // The deck hears of a change only, though followCarrier works out the flag in every step.
    if (flag == flightOperations_) return;
    flightOperations_ = flag;
    if (AIOrderPart* deck = orderPart(carrier_)) deck->executeCommand(16, -1, &flightOperations_);
}

// 2. setAwake.
void AirFormation::setAwake(int32_t flag) {
    // Before setup and after release there is no flight to limit, so the general group behaviour
    // applies.
    if (record_ == nullptr) {
        GroupObject::setAwake(flag);
        return;
    }
    const FormationServices& s = formationServices();
    int32_t n = size_;
    // On the ground only the members let up are woken: with 2 allowed of 4, the last two sleep on
    // until takeOff raises the limit. Putting to sleep always covers the whole flight.
    if (flag && !airborne_ && allowedMembers_ < n) n = allowedMembers_;
    double p[3] = {0.0, 0.0, 0.0};
    const bool atCarrier = carrierPosition(p) != 0;
    for (int32_t i = 0; i < n && i < slotCount_; ++i) {
        GameObject* member = memberObject(i);
        if (member == nullptr) continue;
        const ObjectFlags flags = member->getObjectFlags();
        if (flag) {
            // The asleep bit has to be tested before it is cleared below. It limits order 72 to
            // members that are just waking, so those already moving are not sent to the deck
            // again.
            if ((flags & s.asleep) && launchGranted_ && atCarrier)
                if (AIOrderPart* order = orderPart(member)) order->executeCommand(72, -1, p);
            // The flags are read again, so a change made by the order just given is not
            // overwritten.
            member->setObjectFlags((member->getObjectFlags() & ~s.asleep) | s.awake);
        } else {
            member->setObjectFlags((flags | s.asleep) & ~s.awake);
        }
    }
    awake_ = flag;
}

// 3. update.
void AirFormation::update(float dt) {
    // A carrier that is gone is dropped; one still asleep (its own group may wake it later in the
    // flight's first frame) is kept.
    if (carrier_ != nullptr && !carrier_->isActive() &&
        (carrier_->getObjectFlags() & formationServices().asleep) == 0) {
        carrier_ = nullptr;
        // Cleared directly rather than through sendFlightOperations, as there is no deck left to
        // tell.
        flightOperations_ = 0;
    }
    GroupObject::update(dt);
    // GroupObject::update runs before this test, so a flight it wakes carries on in the same step.
    if (!awake_ || record_ == nullptr || route_ == nullptr) return;
    const int32_t kind = route_->getCurrentKind();
    if (carrier_ != nullptr) followCarrier(kind);
    // Stops being called once reportAirborne or startInAir has marked the flight as airborne.
    if (!airborne_) takeOff(dt);
}

void AirFormation::followCarrier(int32_t kind) {
    const AircraftMissionRecord& r = *record_;
    double c[3];
    if (!carrierPosition(c)) return;
    // The point from which the approach distance is measured: the carrier itself, unless a line-up
    // point replaces it below.
    double reference[3] = {c[0], c[1], c[2]};
    AIOrderPart* deck = orderPart(carrier_);
    for (int32_t i = 0; i < routeCount_; ++i) {
        MissionWaypoint& w = routeCopy_[i];
        // Positions are worked out anew from the record in each step, so rounding errors do not
        // add up as the ship sails.
        const MissionWaypoint& original = r.waypoints[i];
        if (w.command < kTaxi || w.command > kLandTouchdown) continue;
        if (w.command == kLandTouchdown) {
            for (int k = 0; k < 2; ++k) w.position[k] = c[k];
        } else {
            // Keeps the point's place relative to the ship. If the carrier has moved 300 along x,
            // a point at (1000, 500) goes to (1300, 500).
            for (int k = 0; k < 2; ++k) w.position[k] = original.position[k] + (c[k] - startPoint_[k]);
        }
        if (w.command == kLandLineup) {
            float h = 0.0f;
            if (i + 1 < routeCount_ && r.waypoints[i + 1].command == kLandTouchdown && deck != nullptr &&
                deck->executeCommand(17, -1, &h)) {
                // The line-up point keeps its original distance to the touchdown but turns with
                // the heading the deck reports. At 5000 m and heading 0 it lies 5000 below the
                // carrier in y; at a quarter turn, 5000 below it in x.
                const double d = std::hypot(r.waypoints[i + 1].position[0] - original.position[0],
                                            r.waypoints[i + 1].position[1] - original.position[1]);
                w.position[0] = c[0] - d * std::sin(h);
                w.position[1] = c[1] - d * std::cos(h);
            }
            for (int k = 0; k < 2; ++k) reference[k] = w.position[k];
        }
        // The altitude comes from the record each time, so for these points it replaces the value
        // fitted to the ground.
        w.position[2] = original.position[2];
    }
    int32_t flag = flightOperations_;
    // Kinds above the approach, line-up and touchdown among them, need the deck whatever the
    // distance.
    if (kind > kApproach) {
        flag = 1;
    } else if (kind == kApproach) {
        const double dx = position_[0] - reference[0], dy = position_[1] - reference[1],
                     dz = position_[2] - reference[2];
        // Speed times the window is the distance covered in it: at 150 m/s, operations are asked
        // for within 45000 m of the reference point.
        flag = speed_ * kApproachWindow > std::sqrt(dx * dx + dy * dy + dz * dz) ? 1 : 0;
    } else {
        flag = !airborne_ || kind == kTaxi || kind == kTakeoff || kind == kDepart ? 1 : 0;
    }
    sendFlightOperations(flag);
}

void AirFormation::takeOff(float dt) {
    const AircraftMissionRecord& r = *record_;
    const bool carrierBased = (r.flags & kMissionCarrierBased) != 0;
    // 1. The carrier lets more members up.
    if (!takeoffHold_ && (allowedMembers_ < size_ || !launchGranted_) && carrier_ != nullptr) {
        if (AIOrderPart* deck = orderPart(carrier_)) {
            int32_t n = -1;
            deck->executeCommand(8, -1, &n);
            if (n > 0) {
                // The launch is granted before the members let up are woken, so that they are sent
                // onto the deck (order 72) to take the free catapults: woken before it, the first
                // ones let up would stand where they were made, without a catapult, while the
                // carrier sails on from under them.
                launchGranted_ = 1;
                if (allowedMembers_ < size_) {
                    // The new number is added to those already let up, within the flight's size: 2
                    // allowed and 2 more make 4.
                    const int32_t allowed = allowedMembers_ + n;
                    allowedMembers_ = static_cast<int16_t>(allowed < size_ ? allowed : size_);
                    // Wakes the members just let up. Those awake already get no second order 72,
                    // because their asleep bit is clear.
                    setAwake(1);
                }
            }
        }
    }
    // 2. The queue: from a carrier one every 10 s; from an airfield by the distance and height of the
    // one taking off (a member that is gone no longer holds the runway).
    if (!takeoffHold_ && takeoffStarted_) {
        if (carrierBased) {
            if (takeoffMember_ + 1 < allowedMembers_) {
                // Time counts only while a member that has been let up is waiting, and
                // launchNextMember sets it back to 0.
                launchTimer_ += dt;
                if (launchGranted_ && launchTimer_ > kCarrierLaunchInterval) launchNextMember();
            }
        } else {
            double p[3];
            // Stands for a member that cannot be located. It exceeds both limits, and left is true
            // as well, so the queue moves on without it.
            double d2 = 1e300;
            bool left = true;
            if (memberPosition(takeoffMember_, p)) {
                d2 = 0.0;
                for (int k = 0; k < 3; ++k) d2 += (p[k] - startPoint_[k]) * (p[k] - startPoint_[k]);
                left = p[2] - startPoint_[2] > kRunwayLeftHeight;
            }
            // One round of the queue: occupied until the member is clear, then the others move up,
            // then the next one goes, and its presence near the start point marks the runway as
            // occupied again. A member 200 m out and 40 m high still blocks the next: 40000 + 1600
            // is below 62500.
            if (runwayOccupied_ && d2 > kRunwayClear2)
                moveUpTakeoffQueue();
            else if (!runwayOccupied_ && memberCleared_ && d2 > kNextTakeoff2 && left)
                launchNextMember();
            else if (!runwayOccupied_ && !memberCleared_ && d2 < kRunwayClear2)
                runwayOccupied_ = 1;
        }
    }
    // 3. The first take-off: the lead rolls from the first aircraft's place.
    if (!takeoffHold_ && !takeoffStarted_ && (r.flags & kMissionStartOnGround)) {
        for (int32_t i = 0; i < slotCount_; ++i) {
            // The first active member leads the take-off, so a lost lead does not hold up the
            // flight.
            if (!memberActive(i)) continue;
            AIOrderPart* order = orderPart(memberObject(i));
            if (order != nullptr) {
                // At an airfield this member is given the first aircraft's place and heading,
                // whichever slot it comes from. On a carrier the recorded place is not used.
                if (!carrierBased) {
                    double point[3] = {r.members[0].head.position.x, r.members[0].head.position.y,
                                       r.members[0].head.position.z};
                    float heading = r.members[0].head.heading;
                    order->executeCommand(32, -1, point);
                    order->executeCommand(33, -1, &heading);
                }
                order->executeCommand(30, -1, nullptr);
            }
            takeoffMember_ = static_cast<int16_t>(i);
            break;
        }
        // Set even if no active member was found, so this step runs once. Coming after the queue,
        // it leaves the first distance check to the next update.
        takeoffStarted_ = 1;
    }
}

// 4. Operations 20 to 24.
int32_t AirFormation::startInAir() {
    FormationServices& s = formationServices();
    // Refuses a flight with a negative activation time or one whose time has not yet come, and
    // changes nothing.
    if (activationTime_ < 0.0f || s.missionTime < activationTime_ || record_ == nullptr) return 0;
    const bool wasUp = awake_ && airborne_;
    // Both flags must be set before setAwake: airborne_ lifts the limit on members, so the whole
    // flight wakes, and launchGranted_ at 0 keeps order 72 from sending them to a deck.
    airborne_ = 1;
    launchGranted_ = 0;
    if (!wasUp) setAwake(1);
    float heading = heading_;
    float speed = speed_;
    const int32_t count = route_ != nullptr ? route_->getWaypointCount() : 0;
    int32_t c = route_ != nullptr ? route_->getCurrentWaypoint() : 0;
    // A finished route falls back to its last point. An empty one gives -1, and the waypoint is
    // then not read.
    if (c > count - 1) c = count - 1;
    if (c >= 0) {
        // Without a route the group's own heading and speed stay.
        const MissionWaypoint& w = routeCopy_[c];
        heading = mathWrapAnglePositive(routeBearing(position_, w.position));
        // For line-up and touchdown the speed of the point before is used, so the aircraft do not
        // appear at landing speed.
        speed = (c > 0 && (w.command == kLandLineup || w.command == kLandTouchdown)) ? routeCopy_[c - 1].speed
                                                                                     : w.speed;
    }
    const double sa = std::sin(static_cast<double>(heading)), ca = std::cos(static_cast<double>(heading));
    for (int32_t i = 0; i < slotCount_; ++i) {
        GameObject* member = memberObject(i);
        if (member == nullptr || !member->isActive()) continue;
        float o[3] = {0.0f, 0.0f, 0.0f};
        if (s.msn != nullptr)
            s.msn->msnGetFormationPosition(record_->formationType, i, record_->formationChoices, o);
        if (MotionState* motion = motionOf(member)) {
            // Turns the formation offset by the heading, which counts from +y towards +x. At a
            // quarter turn an offset of (50, -100) becomes (-100, -50): 100 behind and 50 to the
            // right.
            const DVec3 p{position_[0] + o[1] * sa + o[0] * ca, position_[1] + o[1] * ca - o[0] * sa,
                          position_[2] + o[2]};
            motion->setPosition(&p);
            const Vec3 angles{0.0f, heading, 0.0f};
            motion->setAngles(&angles);
            const Vec3 velocity{static_cast<float>(speed * sa), static_cast<float>(speed * ca), 0.0f};
            motion->setVelocity(&velocity);
        }
        if (AIOrderPart* order = orderPart(member)) {
            order->setWaypoint(c >= 0 ? c : 0);
            // The member gets the command too, after its position, velocity and waypoint have been
            // set.
            order->executeCommand(2, -1, nullptr);
        }
    }
    // Airborne aircraft no longer need the deck, which is told so if it was in use.
    if (flightOperations_) sendFlightOperations(0);
    return 1;
}

int32_t AirFormation::formTrail(ObjectHandle excluded) {
    int32_t ordered = 0;
    ObjectHandle previous = kNoObject;
    for (int32_t i = 0; i < slotCount_; ++i) {
        if (!memberActive(i)) continue;
        const ObjectHandle handle = members_[i];
        // The first active member has nobody ahead and gets no order. The excluded one gets none
        // either, but the next member still lines up behind it.
        if (previous != kNoObject && handle != excluded) {
            if (AIOrderPart* order = orderPart(memberObject(i))) {
                const float behind[3] = {0.0f, -200.0f, 0.0f};
                order->setWaypointSource(previous);
                order->setVector(behind);
                order->giveOrder(13, 0);
                ordered = 1;
            }
        }
        previous = handle;
    }
    return ordered;
}

int32_t AirFormation::reportAirborne(ObjectHandle member) {
    ++reportedCount_;
    airborne_ = 1;
    int32_t result = 0;
    int32_t alive = 0;
    int32_t slot = -1;
    for (int32_t i = 0; i < slotCount_; ++i) {
        if (members_[i] == kNoObject || !memberAlive(memberObject(i))) continue;
        ++alive;
        // Reached by a living member in a slot behind the reporting one. The flight is then not
        // yet complete, and the result is 1.
        if (slot >= 0) {
            airborne_ = 0;
            result = 1;
            break;
        }
        if (members_[i] == member && member != kNoObject) slot = i;
    }
    // Guards against reports out of order: if the last of four members reports second, 2 is less
    // than 4 and the flight stays on the ground.
    if (reportedCount_ < alive) airborne_ = 0;
    FormationServices& s = formationServices();
    // The radio call is made for slots 1 to 3, and only when the player flies in slot 0.
    if (slot >= 1 && slot <= 3 && slotCount_ > 0 && s.msn != nullptr && members_[0] != kNoObject &&
        members_[0] == s.msn->msnGetPlayerObject()) {
        const int32_t position = slot;
        s.msn->msnSendRadioMessage(member, kNoObject, 66, &position);
    }
    launchGranted_ = 1;
    return result;
}

void AirFormation::moveUpTakeoffQueue() {
    if (record_ != nullptr) {
        int32_t k = 0;
        // The waiting members close up from the front: with slot 0 taking off, slots 1, 2 and 3
        // get places 0, 1 and 2. Inactive members use up no place, so no gap is left.
        for (int32_t i = takeoffMember_ + 1; i < slotCount_; ++i) {
            if (!memberActive(i)) continue;
            AIOrderPart* order = orderPart(memberObject(i));
            if (order != nullptr && k < kMissionMembers) {
                const AircraftRecord& place = record_->members[k];
                double point[3] = {place.head.position.x, place.head.position.y, place.head.position.z};
                float heading = place.head.heading;
                order->executeCommand(32, -1, point);
                order->executeCommand(33, -1, &heading);
            }
            ++k;
        }
    }
    // With the runway free and the next member in place, takeOff waits for the longer distance and
    // the height.
    runwayOccupied_ = 0;
    memberCleared_ = 1;
}

void AirFormation::launchNextMember() {
    for (int32_t i = takeoffMember_ + 1; i < slotCount_; ++i) {
        if (!memberActive(i)) continue;
        if (AIOrderPart* order = orderPart(memberObject(i))) order->executeCommand(30, -1, nullptr);
        // Set only when an active member is found; otherwise the queue keeps pointing to the last
        // one that went.
        takeoffMember_ = static_cast<int16_t>(i);
        break;
    }
    // Both flags at 0 make takeOff wait until it sees the new member near the start point.
    runwayOccupied_ = 0;
    memberCleared_ = 0;
    launchTimer_ = 0.0f;
}

// 5. The formation's commands.
int32_t AirFormation::executeCommand(int32_t command, int32_t a, void* value) {
    switch (command) {
    case 0:
        if (value == nullptr) return 0;
        activationTime_ = *static_cast<float*>(value);
        return 1;
    case 1:
        if (value == nullptr) return 0;
        activationTime_ += *static_cast<float*>(value);
        return 1;
    case 2: return startInAir();
    case 22: return formTrail(a);
    case 29: return reportAirborne(a);
    // Lifts the hold before passing the command on to the member whose turn it is. Command 31 sets
    // the hold, which stops each step of takeOff.
    case 30: takeoffHold_ = 0; return commandMember(takeoffMember_, 30, a, value);
    case 31: takeoffHold_ = 1; return commandOthers(31, a, value);
    case 46:
    case 47:
    case 48:
    // The four commands map to the indices 0 to 3.
    case 49: return setElementSpacing(command - 46, static_cast<int16_t*>(value));
    case 50: return setFlightSpacing(static_cast<int16_t*>(value));
    case 51: return assignTargets(a, static_cast<int32_t*>(value));
    case 52: return sharedTarget_;
    case 53: return mayAttackTarget(a, static_cast<int32_t*>(value));
    case 55: return 0;
    case 57: return findGroundTarget(a);
    case 59: return record_ != nullptr ? record_->missionType : 0;
    case 60: return record_ != nullptr ? record_->objectiveId : 0;
    case 62: return record_ != nullptr ? record_->flightIndex : 0;
    case 67:
        // Searches from the end, so the last point marked as an objective counts. The value may be
        // null when the caller only asks whether there is one.
        for (int32_t i = routeCount_ - 1; i >= 0; --i) {
            if (!routeCopy_[i].objective) continue;
            if (value != nullptr) std::memcpy(value, routeCopy_[i].position, sizeof routeCopy_[i].position);
            return 1;
        }
        return 0;
    case 69:
        // The result tells whether the flight is carrier-based, not whether its ship still exists:
        // if it is gone, the answer is 1 with kNoObject as the value.
        if (record_ == nullptr || !(record_->flags & kMissionCarrierBased)) return 0;
        if (value != nullptr)
            *static_cast<int32_t*>(value) = carrier_ != nullptr ? carrier_->getObjectID() : kNoObject;
        return 1;
    case 73: {
        if (value != nullptr) *static_cast<int32_t*>(value) = kNoObject;
        if (a == kNoObject) return 0;
        // Finds the nearest filled slot ahead of member a. With slots 10, empty, 12, the answer
        // for 12 is 10. Slot 0 has nobody ahead and gives 0.
        for (int32_t i = slotCount_ - 1; i >= 1; --i) {
            if (members_[i] != a) continue;
            for (int32_t j = i - 1; j >= 0; --j) {
                if (members_[j] == kNoObject) continue;
                if (value != nullptr) *static_cast<int32_t*>(value) = members_[j];
                return 1;
            }
            return 0;
        }
        return 0;
    }
    default: return commandOthers(command, a, value);
    }
}

int32_t AirFormation::getOrderKind() { return record_ != nullptr ? record_->missionType : -1; }

int32_t AirFormation::getOrder(int32_t*) {
    // Without a route the flight is treated as being at a point of kind 1.
    const int32_t k = route_ != nullptr ? route_->getCurrentKind() : 1;
    const int32_t m = record_ != nullptr ? record_->missionType : -1;
    switch (k) {
    case 0:
    // The result depends on both the waypoint kind and the mission type. Mission type 4 gives 1
    // here but 3 at a point of kind 2.
    case 1: return m >= 0 && m <= 3 ? 2 : 1;
    case 2:
        if (m >= 0 && m <= 3) return 2;
        if (m == 4) return 3;
        if (m >= 5 && m <= 7) return 5;
        if (m == 10) return 6;
        return 1;
    case 3: return m == 3 ? 2 : 1;
    case kTaxi: return 9;
    case kTakeoff: return 10;
    case kLandLineup: return 13;
    case kLandTouchdown: return 14;
    default: return 1;
    }
}

ObjectHandle AirFormation::getPlayerTargetID() {
    // The record's objective counts as a target only for mission type 4.
    return record_ != nullptr && record_->missionType == kStrike ? record_->objectiveId : kNoObject;
}

int32_t AirFormation::isWaypointReached(int32_t index, const double position[3]) {
    if (route_ == nullptr) return 0;
    const int32_t m = record_ != nullptr ? record_->missionType : -1;
    MissionWaypoint* w = nullptr;
    // Of the types from 0 to 10, only 4 is left out and goes by position alone.
    const bool decidedByObjective = (m >= 0 && m <= 3) || (m >= 5 && m <= 10);
    if (decidedByObjective && route_->getWaypoint(index, &w) == 2) {
        MsnInterface* msn = formationServices().msn;
        MissionStatus* status = nullptr;
        if (msn != nullptr) msn->msnGetMissionStatus(reinterpret_cast<void**>(&status));
        const FlightRecord* flight =
            status != nullptr ? status->flights.record(record_->flightIndex) : nullptr;
        // For these missions the point is passed when the flight's status is no longer 0, and the
        // position plays no part. Without a status record it counts as not reached.
        return flight != nullptr && flight->status != 0 ? 1 : 0;
    }
    return route_->isWaypointReached(index, position);
}

int32_t AirFormation::getFlightIndex() { return record_ != nullptr ? record_->flightIndex : -1; }

void AirFormation::onRelease() {
    modFree(routeCopy_);
    routeCopy_ = nullptr;
    // The count goes to 0 with the pointer, so the loops over the route find nothing to read.
    routeCount_ = 0;
    carrier_ = nullptr;
    // A null record makes update stop after the general group step, and makes setAwake use the
    // group's own version.
    record_ = nullptr;
    GroupObject::onRelease();
}

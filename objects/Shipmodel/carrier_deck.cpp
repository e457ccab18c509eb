// The carrier's side of the ship: the flight deck as a height provider of the world, and the
// carrier commands of the order part through which aircraft use its catapults and arresting cables
// and declare their flight operations.
#include <cmath>

#include "objects/Shipmodel/naval_unit.h"
#include "objects/groundunit/ground_systems.h"
#include "objects/object_component.h"
#include "support/interfaces/carrier_commands.h"
#include "support/interfaces/ground_unit.h"
#include "support/interfaces/model_object.h"
#include "support/vector_math.h"

namespace {

// Whether the vertical segment from (x, y, top) down to (x, y, 0) meets the triangle (its corners'
// frame). The triangle's third corner is not stored: its third edge is the line through p0 along
// e02, so each edge is tested as a half-plane through a corner, oriented by e01 x e02.
bool verticalSegmentMeets(const TriangleRecord& t, float x, float y, float top) {
    // The cross product of two edges is normal to the face, and its z is twice the area seen from
    // above, so the threshold also drops tiny slivers. Written as a negated comparison, it rejects
    // NaN too.
    const Vec3 e01{t.e01[0], t.e01[1], t.e01[2]};
    const Vec3 e02{t.e02[0], t.e02[1], t.e02[2]};
    const Vec3 e12{t.e12[0], t.e12[1], t.e12[2]};
    Vec3 m;
    vecCross(m, e01, e02);
    if (!(std::fabs(m.z) > 1.0e-6f)) return false;  // an upright face is never met from above
    // Where the vertical line meets the triangle's plane.
    const Vec3 p0{t.p0[0], t.p0[1], t.p0[2]};
    // Solves the plane equation for z at the given x and y. With corners (0, 0, 10), (4, 0, 10)
    // and (0, 4, 10), m is (0, 0, 16) and z is 10 everywhere.
    const float z = p0.z - (m.x * (x - p0.x) + m.y * (y - p0.y)) / m.z;
    if (!(z >= 0.0f && z <= top)) return false;
    // Each cross product below points along m when the point lies inward of that edge. For the
    // triangle above, (1, 1) gives z parts 4, 8 and 4 and is inside; (3, 3) gives -8 on the second
    // edge and is outside. A value of 0 passes, so a point on an edge shared by two triangles is
    // not lost between them.
    const Vec3 q0{x - p0.x, y - p0.y, z - p0.z};
    const Vec3 q1{x - t.p1[0], y - t.p1[1], z - t.p1[2]};
    Vec3 c;
    vecCross(c, e01, q0);
    if (vecDot(c, m) < 0.0f) return false;
    vecCross(c, e12, q1);
    if (vecDot(c, m) < 0.0f) return false;
    // The factors are swapped because the third edge runs back to p0, along minus e02.
    vecCross(c, q0, e02);
    return vecDot(c, m) >= 0.0f;
}

}  // namespace

// --- HeightProviderPart

int NavalUnit::isOverDeck(double x, double y) {
    // Tests the cheap rectangle first and walks the mesh only for points inside it. The point is
    // taken at world height 0 and turned into the ship's frame, where x runs across the hull and y
    // along it; its z there is not used.
    const FlightDeckData* d = deckData();
    if (d == nullptr) return 0;
    Vec3 p;
    body.worldToBodyPoint(p, DVec3{x, y, 0.0});
    if (!(std::fabs(p.x) < d->halfWidth && std::fabs(p.y) < d->halfLength)) return 0;
    const TriangleList* mesh = flightDeck->deck;
    // Without a mesh the rectangle alone decides. A non-null deckData() means flightDeck is set,
    // so it can be read above without a test of its own.
    if (mesh == nullptr) return 1;
    // The search column reaches from 0 to twice the deck height in the ship's frame, so faces well
    // above or below the deck level still count while higher ones do not.
    const float top = 2.0f * d->deckHeight;
    for (int32_t i = 0; i < mesh->count; ++i)
        if (verticalSegmentMeets(mesh->triangles[i], p.x, p.y, top)) return 1;
    return 0;
}

float NavalUnit::getDeckHeight() {
    const FlightDeckData* d = deckData();
    return d != nullptr ? d->deckHeight : 0.0f;
}

void NavalUnit::getDeckNormal(float out[3]) {
    // Without a deck the caller's array is left as it was, not zeroed.
    if (flightDeck == nullptr || out == nullptr) return;
    out[0] = body.orientation.up.x;
    out[1] = body.orientation.up.y;
    out[2] = body.orientation.up.z;
}

float NavalUnit::getDeckValue() { return isCarrier() ? kCarrierDeckValue : 0.0f; }

// --- catapults and cables, over the live components in order

namespace {

template <typename System>
System* nthSystem(const NavalUnit& ship, int32_t systemType, int32_t n) {
    // Walks components and their systems in a fixed order and counts n down on each match, so 0 is
    // the first match and null means there are fewer. The cast relies on the type number alone, so
    // systemType and System must be given as a matching pair.
    for (int32_t i = 0; i < ship.componentCount(); ++i) {
        ObjectComponent* c = ship.component(i);
        for (int32_t k = 0; k < c->getSystemCount(); ++k) {
            ObjectSystem* s = c->getSystem(k);
            if (s == nullptr || s->getSystemType() != systemType) continue;
            if (n-- == 0) return static_cast<System*>(s);
        }
    }
    return nullptr;
}

}  // namespace

CatapultSystem* NavalUnit::catapultAt(int32_t n) const {
    return nthSystem<CatapultSystem>(*this, kGroundSystemCatapult, n);
}

ArresterCableSystem* NavalUnit::cableAt(int32_t n) const {
    return nthSystem<ArresterCableSystem>(*this, kGroundSystemArresterCable, n);
}

CatapultSystem* NavalUnit::findCatapult(int32_t id) const {
    // An id of -1 stands for no catapult and must not be compared with the ids in the data.
    if (id == -1) return nullptr;
    for (int32_t n = 0;; ++n) {
        CatapultSystem* c = catapultAt(n);
        // One return serves both ends of the search: a null c says that the list ran out without a
        // match.
        if (c == nullptr || c->catapultData().catapultId == id) return c;
    }
}

void NavalUnit::resetCatapults() {
    for (int32_t n = 0;; ++n) {
        CatapultSystem* c = catapultAt(n);
        if (c == nullptr) return;
        c->reset();
        // The reservation is cleared apart from the reset; otherwise a catapult held by an
        // aircraft would stay taken after flight operations end.
        c->reserved = 0;
    }
}

// Answers 1 and writes the id for the first cable in order that fits, not the nearest; without a
// fit it answers 0 and leaves record.id alone. Positions are compared in the ship's frame, where
// the cable ends are stored.
int32_t NavalUnit::testCables(CarrierCommandRecord& record) {
    Vec3 p;
    body.worldToBodyPoint(p, DVec3{record.position[0], record.position[1], record.position[2]});
    for (int32_t n = 0;; ++n) {
        ArresterCableSystem* cable = cableAt(n);
        if (cable == nullptr) return 0;
        const auto& d = *static_cast<const ArresterCableData*>(cable->data);
        Vec3 a;
        Vec3 b;
        vecSubtract(a, d.endPosition, p);
        vecSubtract(b, d.startPosition, p);
        // A negative product means the ends lie on opposite sides as seen from the point. This
        // drops most far points before any length is taken.
        if (!(vecDot(a, b) < 0.0f)) continue;
        const float la = vecLength(a);
        const float lb = vecLength(b);
        if (!(la > 0.0f && lb > 0.0f)) continue;
        // Between the ends, seeing them under more than about 101.5 degrees.
        if (vecDot(a, b) / (la * lb) < -0.2f) {
            record.id = d.cableId;
            return 1;
        }
    }
}

// --- the order part

int32_t NavalUnit::executeCommand(int32_t code, int32_t objectId, void* argument) {
    // The range test needs the carrier codes to stay contiguous, with these two as the first and
    // last; a new code outside them would go to the base class.
    if (code >= kCarrierCountCatapults && code <= kCarrierLandingAimPoint)
        return carrierCommand(code, argument);
    return GroundUnit::executeCommand(code, objectId, argument);
}

int32_t NavalUnit::carrierCommand(int32_t code, void* argument) {
    // The argument's type depends on the code: an int32_t, a float, three doubles or a
    // CarrierCommandRecord. The caller must pass the one its code expects, as nothing here can
    // check it.
    if (argument == nullptr) return 0;
    // Handled ahead of the deck check, so it is answered even for a ship without a flight deck.
    if (code == kCarrierCountCatapults) {
        int32_t free = 0;
        for (int32_t n = 0; CatapultSystem* c = catapultAt(n); ++n)
            if (c->reserved == 0 && c->state == kCatapultIdle) ++free;
        *static_cast<int32_t*>(argument) = free;
        return free > 0 ? 1 : 0;
    }
    const FlightDeckData* deck = deckData();
    if (deck == nullptr) return 0;
    auto* record = static_cast<CarrierCommandRecord*>(argument);
    switch (code) {
    case kCarrierReserveCatapult:
        for (int32_t n = 0; CatapultSystem* c = catapultAt(n); ++n) {
            // Both tests are needed: a reserved catapult can still be idle, and a busy one need
            // not be reserved.
            if (c->reserved != 0 || c->state != kCatapultIdle) continue;
            c->reserved = 1;
            *static_cast<int32_t*>(argument) = c->catapultData().catapultId;
            return 1;
        }
        return 0;
    case kCarrierReleaseCatapult: {
        CatapultSystem* c = findCatapult(*static_cast<const int32_t*>(argument));
        if (c == nullptr) return 0;
        c->reserved = 0;
        return 1;
    }
    case kCarrierLaunch: {
        CatapultSystem* c = findCatapult(record->id);
        if (c == nullptr) return 0;
        // Only a change into preparation restarts the timers and puts the shuttle at its start.
        // Repeated calls during preparation leave them running.
        if (c->state != kCatapultPreparing) {
            c->state = kCatapultPreparing;
            c->launchTime = 0.0f;
            c->holdTimer = 0.0f;
            c->shuttle = c->catapultData().startPosition;
        }
        // The command is only ever raised here, so a later call with a lower one does not take
        // back a launch already asked for.
        if (record->launchCommand > c->command) c->command = record->launchCommand;
        return 1;
    }
    case kCarrierShuttle:
    case kCarrierLaunchMotion: {
        CatapultSystem* c = findCatapult(record->id);
        if (c == nullptr) return 0;
        if (code == kCarrierShuttle) {
            DVec3 at;
            body.bodyToWorldPoint(at, c->shuttle);
            record->position[0] = at.x;
            record->position[1] = at.y;
            record->position[2] = at.z;
        } else {
            Vec3 a{};
            // The acceleration stays zero in every state but launching. It is a direction, so it
            // is rotated into the world without the ship's position.
            if (c->state == kCatapultLaunching) body.bodyToWorldVector(a, c->catapultData().acceleration);
            record->acceleration[0] = a.x;
            record->acceleration[1] = a.y;
            record->acceleration[2] = a.z;
        }
        record->heading = c->catapultData().heading + state.heading;
        return 1;
    }
    case kCarrierCatapultState: {
        CatapultSystem* c = findCatapult(*static_cast<const int32_t*>(argument));
        return c != nullptr ? c->state : 0;
    }
    case kCarrierTestCables:
        // The height must be less than 0.2 above the deck: with a deck at 20, below 20.2. Past
        // this test the answer is 1 whether or not a cable was met; the caller learns that from
        // record->id.
        if (!(record->position[2] < static_cast<double>(deck->deckHeight) + 0.2)) return 0;
        testCables(*record);
        return 1;
    case kCarrierFlightOps:
        // Catapults are reset only when the last operation ends. With two begun, the first end
        // leaves a count of 1 and the reservations stand.
        if (ai.changeFlightOps(*static_cast<const int32_t*>(argument)) == 0) resetCatapults();
        return 1;
    case kCarrierLandingHeading:
        *static_cast<float*>(argument) = ai.intoWindHeading + deck->landDeckAngle;
        return 1;
    case kCarrierLaunchHeading:
        *static_cast<float*>(argument) = ai.intoWindHeading + deck->launchDeckAngle;
        return 1;
    case kCarrierLandingAimPoint: {
        DVec3 at;
        // The aim point stores only x and y; its height is the deck's.
        body.bodyToWorldPoint(at, Vec3{deck->landingAimPoint[0], deck->landingAimPoint[1], deck->deckHeight});
        auto* out = static_cast<double*>(argument);
        out[0] = at.x;
        out[1] = at.y;
        out[2] = at.z;
        return 1;
    }
    default: return 0;
    }
}

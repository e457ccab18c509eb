/*
 * Packs object messages into fixed-layout payloads and unpacks them again. Each encodeMessage
 * overload has a matching case in decodeObjectMessage that reads the same fields in the same
 * order, and objectMessageSize ties a type number to the length the decoder demands. A sender has
 * to pass the type along separately, because the payload holds fields alone. No state is kept
 * between calls.
 */
#include "objects/object_messages.h"

#include <cmath>

#include "objects/wire_bytes.h"

namespace {

// Field widths of the payloads, summed here so that a change to a layout shows at compile time.
constexpr int32_t kI = 4;
constexpr int32_t kF = 4;
constexpr int32_t kVec = 3 * kF;
constexpr int32_t kRef = 8;
static_assert(kComponentDestroyedSize == 2 * kI);
static_assert(kSurfaceDestroyedSize == 3 * kI);
static_assert(kHitSize == kF + 2 * kVec + kI + kRef);
// 2 * 4 + 12 + 2 * 4 + 8 = 36. A field added to the struct and the encoder but not to the size
// constant isn't noticed here; the sum has to be edited too.
static_assert(kBlastSize == 2 * kF + kVec + 2 * kI + kRef);
static_assert(kDamageStateSize == kI);
static_assert(kShowDamagedSize == kI);
static_assert(kCollisionSize == kVec + kRef);
static_assert(kObjectMessageMaxSize == kHitSize);

constexpr int32_t kLastDamageState = 5;  // REMOVED

void putVec(WireWriter& w, const Vec3& v) {
    w.f32(v.x);
    w.f32(v.y);
    w.f32(v.z);
}
// Eight bytes, owner first; getRef reads them back in this order, with the same unsigned and
// signed types.
void putRef(WireWriter& w, const NetObjectRef& r) {
    w.u32(r.owner);
    w.i32(r.objectId);
}
Vec3 getVec(WireReader& r) {
    Vec3 v;
    v.x = r.f32();
    v.y = r.f32();
    v.z = r.f32();
    return v;
}
NetObjectRef getRef(WireReader& r) {
    NetObjectRef ref;
    ref.owner = r.u32();
    ref.objectId = r.i32();
    return ref;
}
bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

int32_t written(const WireWriter& w, const uint8_t* out) { return static_cast<int32_t>(w.position() - out); }

}  // namespace

// Callers must test for a negative result before using it as a length; -1 marks a type without a
// case here.
int32_t objectMessageSize(int32_t type) {
    switch (type) {
    case kMsgComponentDestroyed: return kComponentDestroyedSize;
    case kMsgSurfaceDestroyed: return kSurfaceDestroyedSize;
    case kMsgHit: return kHitSize;
    case kMsgBlast: return kBlastSize;
    case kMsgDamageState: return kDamageStateSize;
    case kMsgExplode: return kExplodeSize;
    case kMsgShowDamaged: return kShowDamagedSize;
    case kMsgCollision: return kCollisionSize;
    default: return -1;
    }
}

int32_t encodeMessage(const ComponentDestroyedMessage& m, uint8_t* out) {
    WireWriter w(out);
    w.i32(m.component);
    w.i32(m.cause);
    return written(w, out);
}

int32_t encodeMessage(const SurfaceDestroyedMessage& m, uint8_t* out) {
    WireWriter w(out);
    w.i32(m.component);
    w.i32(m.system);
    w.i32(m.cause);
    return written(w, out);
}

// Writes 40 bytes with no bounds check, so the caller's buffer must be at least kHitSize long.
int32_t encodeMessage(const HitMessage& m, uint8_t* out) {
    WireWriter w(out);
    w.f32(m.damage);
    putVec(w, m.point);
    putVec(w, m.from);
    w.i32(m.weapon);
    putRef(w, m.attacker);
    return written(w, out);
}

// Both floats come before the position, and weapon and extra before the attacker; the kMsgBlast
// case depends on this order.
int32_t encodeMessage(const BlastMessage& m, uint8_t* out) {
    WireWriter w(out);
    w.f32(m.energy);
    w.f32(m.maxDistanceSquared);
    putVec(w, m.position);
    w.i32(m.weapon);
    w.i32(m.extra);
    putRef(w, m.attacker);
    return written(w, out);
}

int32_t encodeMessage(const DamageStateMessage& m, uint8_t* out) {
    WireWriter w(out);
    w.i32(m.state);
    return written(w, out);
}

int32_t encodeMessage(const ShowDamagedMessage& m, uint8_t* out) {
    WireWriter w(out);
    w.i32(m.component);
    return written(w, out);
}

int32_t encodeMessage(const CollisionMessage& m, uint8_t* out) {
    WireWriter w(out);
    putVec(w, m.offset);
    putRef(w, m.other);
    return written(w, out);
}

bool decodeObjectMessage(int32_t type, const void* payload, int32_t size, ObjectMessage* out) {
    const int32_t need = objectMessageSize(type);
    // Runs before the reader is built, so a negative need never reaches the cast to size_t below,
    // where -1 would turn into a huge length.
    if (need < 0 || out == nullptr || size < need || (need > 0 && payload == nullptr)) return false;
    // The reader's limit is the type's own size, so trailing bytes of a longer payload are left
    // unread.
    WireReader r(static_cast<const uint8_t*>(payload), static_cast<size_t>(need));
    ObjectMessage m{};
    m.type = type;
    switch (type) {
    case kMsgComponentDestroyed:
        m.componentDestroyed.component = r.i32();
        m.componentDestroyed.cause = r.i32();
        break;
    case kMsgSurfaceDestroyed:
        m.surfaceDestroyed.component = r.i32();
        m.surfaceDestroyed.system = r.i32();
        m.surfaceDestroyed.cause = r.i32();
        break;
    case kMsgHit:
        m.hit.damage = r.f32();
        m.hit.point = getVec(r);
        m.hit.from = getVec(r);
        m.hit.weapon = r.i32();
        m.hit.attacker = getRef(r);
        // Returns before out is assigned, so the caller keeps its old message. The integers need
        // no such test, as any bit pattern is a valid int32.
        if (!std::isfinite(m.hit.damage) || !finite(m.hit.point) || !finite(m.hit.from)) return false;
        break;
    case kMsgBlast:
        m.blast.energy = r.f32();
        m.blast.maxDistanceSquared = r.f32();
        m.blast.position = getVec(r);
        m.blast.weapon = r.i32();
        m.blast.extra = r.i32();
        m.blast.attacker = getRef(r);
        if (!std::isfinite(m.blast.energy) || !std::isfinite(m.blast.maxDistanceSquared) ||
            !finite(m.blast.position))
            return false;
        break;
    case kMsgDamageState: {
        const int32_t state = r.i32();
        // Holds the state within 0 to kLastDamageState: -2 gives 0, 3 stays 3 and 7 gives 5.
        m.damageState.state = state < 0 ? 0 : (state > kLastDamageState ? kLastDamageState : state);
        break;
    }
    // Has no fields to read; the type set above is the whole message.
    case kMsgExplode: break;
    case kMsgShowDamaged: m.showDamaged.component = r.i32(); break;
    case kMsgCollision:
        m.collision.offset = getVec(r);
        m.collision.other = getRef(r);
        // The offset is checked as a whole: a single non-finite axis rejects the collision.
        if (!finite(m.collision.offset)) return false;
        break;
    }
    *out = m;
    return true;
}

/*
 * Converts object messages between structs and packed bytes, and looks up the network id of a
 * local object. Encoding picks an overload by struct type and writes field after field through a
 * WireWriter; decoding picks a case by type number and reads the same fields back through a
 * WireReader. The bytes carry neither type nor length, so the two must travel beside the payload.
 * Hit, blast and collision decoders are thin wrappers over decodeObjectMessage and share its
 * checks.
 */
#include "objects/object_message.h"

#include <cmath>

#include "objects/module_state.h"
#include "objects/wire_bytes.h"

namespace {

// Field widths of the payloads, summed here so that a change to a layout shows at compile time.
constexpr int32_t kI = 4;
constexpr int32_t kF = 4;
constexpr int32_t kVec = 3 * kF;
constexpr int32_t kRef = 8;
static_assert(kComponentMessageSize == 2 * kI);
static_assert(kSystemMessageSize == 3 * kI);
// 4 + 2 * 12 + 4 + 8 = 40 for a hit; the blast below sums to 8 + 12 + 8 + 8 = 36. The asserts
// compare totals, so swapping two fields of equal width still compiles.
static_assert(kHitMessageSize == kF + 2 * kVec + kI + kRef);
static_assert(kBlastMessageSize == 2 * kF + kVec + 2 * kI + kRef);
static_assert(kDamageStateMessageSize == kI);
static_assert(kDamagedLookMessageSize == kI);
static_assert(kCollisionMessageSize == kVec + kRef);
static_assert(kObjectMessageMaxSize == kHitMessageSize);

constexpr int32_t kLastDamageState = 5;  // REMOVED

// The order x, y, z has to match getVec, since nothing in the bytes names a field.
void putVec(WireWriter& w, const Vec3& v) {
    w.f32(v.x);
    w.f32(v.y);
    w.f32(v.z);
}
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

// Measures how far the writer has moved past out, so the returned size follows the fields really
// written and not the constant.
int32_t written(const WireWriter& w, const uint8_t* out) { return static_cast<int32_t>(w.position() - out); }

}  // namespace

// An unknown type gives -1 and not 0, because kObjectMessageExploded is known and has an empty
// payload; decodeObjectMessage relies on that difference.
int32_t objectMessageSize(int32_t type) {
    switch (type) {
    case kObjectMessageComponentDestroyed: return kComponentMessageSize;
    case kObjectMessageSystemDestroyed: return kSystemMessageSize;
    case kObjectMessageHit: return kHitMessageSize;
    case kObjectMessageBlast: return kBlastMessageSize;
    case kObjectMessageDamageState: return kDamageStateMessageSize;
    case kObjectMessageExploded: return kExplodedMessageSize;
    case kObjectMessageDamagedLook: return kDamagedLookMessageSize;
    case kObjectMessageCollision: return kCollisionMessageSize;
    default: return -1;
    }
}

int32_t encodeMessage(const ComponentDestroyedMessage& m, uint8_t* out) {
    WireWriter w(out);
    w.i32(m.component);
    w.i32(m.cause);
    return written(w, out);
}

int32_t encodeMessage(const SystemDestroyedMessage& m, uint8_t* out) {
    WireWriter w(out);
    w.i32(m.component);
    w.i32(m.system);
    w.i32(m.cause);
    return written(w, out);
}

// The writer is given no capacity, so out needs room for 40 bytes. The field order mirrors the
// kObjectMessageHit case of decodeObjectMessage; change both together.
int32_t encodeMessage(const HitMessage& m, uint8_t* out) {
    WireWriter w(out);
    w.f32(m.damage);
    putVec(w, m.point);
    putVec(w, m.from);
    w.i32(m.weapon);
    putRef(w, m.attacker);
    return written(w, out);
}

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

int32_t encodeMessage(const DamagedLookMessage& m, uint8_t* out) {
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

// Fills a local message and assigns it to out as the last step, so a refusal halfway through
// leaves the caller's message untouched.
bool decodeObjectMessage(int32_t type, const void* payload, int32_t size, ObjectMessage* out) {
    const int32_t need = objectMessageSize(type);
    // A null payload is accepted when need is 0, as for kObjectMessageExploded; a negative size is
    // still refused there.
    if (need < 0 || out == nullptr || size < need || (need > 0 && payload == nullptr)) return false;
    // Bounded by need, not size: of a 50-byte hit the first 40 bytes are read and the rest
    // ignored.
    WireReader r(static_cast<const uint8_t*>(payload), static_cast<size_t>(need));
    ObjectMessage m{};
    m.type = type;
    switch (type) {
    case kObjectMessageComponentDestroyed:
        m.componentDestroyed.component = r.i32();
        m.componentDestroyed.cause = r.i32();
        break;
    case kObjectMessageSystemDestroyed:
        m.systemDestroyed.component = r.i32();
        m.systemDestroyed.system = r.i32();
        m.systemDestroyed.cause = r.i32();
        break;
    case kObjectMessageHit:
        m.hit.damage = r.f32();
        m.hit.point = getVec(r);
        m.hit.from = getVec(r);
        m.hit.weapon = r.i32();
        m.hit.attacker = getRef(r);
        // One NaN or infinity drops the whole message, since it would spread through later
        // arithmetic. Weapon and attacker are passed on as received.
        if (!std::isfinite(m.hit.damage) || !finite(m.hit.point) || !finite(m.hit.from)) return false;
        break;
    case kObjectMessageBlast:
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
    case kObjectMessageDamageState: {
        const int32_t state = r.i32();
        // Clamped, not refused: -1 becomes 0 and 9 becomes 5.
        m.damageState.state = state < 0 ? 0 : (state > kLastDamageState ? kLastDamageState : state);
        break;
    }
    case kObjectMessageExploded: break;
    case kObjectMessageDamagedLook: m.damagedLook.component = r.i32(); break;
    case kObjectMessageCollision:
        m.collision.offset = getVec(r);
        m.collision.other = getRef(r);
        if (!finite(m.collision.offset)) return false;
        break;
    }
    *out = m;
    return true;
}

bool decodeHitMessage(const uint8_t* in, int32_t size, HitMessage* out) {
    ObjectMessage m{};
    // The null test on out belongs here, because decodeObjectMessage is handed the address of m
    // and can't see the caller's pointer.
    if (out == nullptr || !decodeObjectMessage(kObjectMessageHit, in, size, &m)) return false;
    *out = m.hit;
    return true;
}

bool decodeBlastMessage(const uint8_t* in, int32_t size, BlastMessage* out) {
    ObjectMessage m{};
    if (out == nullptr || !decodeObjectMessage(kObjectMessageBlast, in, size, &m)) return false;
    *out = m.blast;
    return true;
}

bool decodeCollisionMessage(const uint8_t* in, int32_t size, CollisionMessage* out) {
    ObjectMessage m{};
    if (out == nullptr || !decodeObjectMessage(kObjectMessageCollision, in, size, &m)) return false;
    *out = m.collision;
    return true;
}

NetObjectRef networkObjectId(ObjectHandle localId) {
    // This starting value is what the caller gets when there is no network interface; the lookup
    // overwrites it through the pointer.
    NetObjectRef ref{0, kNoObject};
    if (NetInterface* net = objectModuleState().net) net->netGetNetworkObjectId(localId, &ref);
    return ref;
}

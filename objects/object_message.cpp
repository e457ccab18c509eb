#include "objects/object_message.h"

#include <cmath>

#include "objects/module_state.h"
#include "objects/wire_bytes.h"

namespace {

void writeVec(WireWriter& w, const Vec3& v) {
    w.f32(v.x);
    w.f32(v.y);
    w.f32(v.z);
}

Vec3 readVec(WireReader& r) {
    Vec3 v;
    v.x = r.f32();
    v.y = r.f32();
    v.z = r.f32();
    return v;
}

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void writeRef(WireWriter& w, const NetObjectRef& ref) {
    w.u32(ref.owner);
    w.i32(ref.objectId);
}

NetObjectRef readRef(WireReader& r) {
    NetObjectRef ref;
    ref.owner = r.u32();
    ref.objectId = r.i32();
    return ref;
}

}  // namespace

void encodeHitMessage(const HitMessage& m, uint8_t out[kHitMessageSize]) {
    WireWriter w(out);
    w.f32(m.damage);
    writeVec(w, m.point);
    writeVec(w, m.from);
    w.i32(m.weapon);
    writeRef(w, m.attacker);
}

bool decodeHitMessage(const uint8_t* in, int32_t size, HitMessage* out) {
    if (in == nullptr || size < kHitMessageSize) return false;
    WireReader r(in, static_cast<size_t>(size));
    HitMessage m;
    m.damage = r.f32();
    m.point = readVec(r);
    m.from = readVec(r);
    m.weapon = r.i32();
    m.attacker = readRef(r);
    if (!r.ok() || !std::isfinite(m.damage) || !finite(m.point) || !finite(m.from)) return false;
    *out = m;
    return true;
}

void encodeBlastMessage(const BlastMessage& m, uint8_t out[kBlastMessageSize]) {
    WireWriter w(out);
    w.f32(m.energy);
    w.f32(m.maxDistanceSquared);
    writeVec(w, m.position);
    w.i32(m.weapon);
    w.i32(m.extra);
    writeRef(w, m.attacker);
}

bool decodeBlastMessage(const uint8_t* in, int32_t size, BlastMessage* out) {
    if (in == nullptr || size < kBlastMessageSize) return false;
    WireReader r(in, static_cast<size_t>(size));
    BlastMessage m;
    m.energy = r.f32();
    m.maxDistanceSquared = r.f32();
    m.position = readVec(r);
    m.weapon = r.i32();
    m.extra = r.i32();
    m.attacker = readRef(r);
    if (!r.ok() || !std::isfinite(m.energy) || !std::isfinite(m.maxDistanceSquared) || !finite(m.position))
        return false;
    *out = m;
    return true;
}

void encodeCollisionMessage(const CollisionMessage& m, uint8_t out[kCollisionMessageSize]) {
    WireWriter w(out);
    writeVec(w, m.offset);
    writeRef(w, m.other);
}

bool decodeCollisionMessage(const uint8_t* in, int32_t size, CollisionMessage* out) {
    if (in == nullptr || size < kCollisionMessageSize) return false;
    WireReader r(in, static_cast<size_t>(size));
    CollisionMessage m;
    m.offset = readVec(r);
    m.other = readRef(r);
    if (!r.ok() || !finite(m.offset)) return false;
    *out = m;
    return true;
}

NetObjectRef networkObjectId(ObjectHandle localId) {
    NetObjectRef ref{0, kNoObject};
    if (NetInterface* net = objectModuleState().net) net->netGetNetworkObjectId(localId, &ref);
    return ref;
}

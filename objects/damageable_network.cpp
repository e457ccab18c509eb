// Object network messages arriving at a damageable object: a copy (REMOTEOBJECT) takes the owner's
// results, the owner (NETOBJECT) applies what its copies suffered. Payloads that are short, carry
// non-finite numbers or name a component or system that is not there change nothing.
#include "objects/damage_model.h"
#include "objects/damageable_object.h"
#include "objects/module_state.h"
#include "objects/object_component.h"
#include "objects/object_message.h"
#include "objects/object_system.h"
#include "objects/wire_bytes.h"
#include "support/interfaces/net.h"

namespace {

// Translates a peer's object reference into a handle of this machine. Without a network interface
// it gives kNoObject, and the caller still applies the damage, only without a known source.
ObjectHandle localId(const NetObjectRef& ref) {
    NetInterface* net = objectModuleState().net;
    return net != nullptr ? net->netGetLocalObjectId(&ref) : kNoObject;
}

}  // namespace

// Each case tests the object's role and the payload before it changes anything, so a message meant
// for the other role is dropped. Hits, blasts and collisions run on the owner; the other messages
// replay its results on a copy.
void DamageableObject::handleNetworkMessage(int32_t type, const void* payload, int32_t size) {
    const auto* bytes = static_cast<const uint8_t*>(payload);
    if (size < 0 || (size > 0 && bytes == nullptr)) return;
    WireReader r(bytes, static_cast<size_t>(size));
    const bool remote = isRemoteCopy();
    const bool owner = isNetObject();
    switch (type) {
    case kObjectMessageComponentDestroyed: {
        if (!remote || size < kComponentMessageSize) return;
        const int32_t i = r.i32();
        const int32_t cause = r.i32();
        ObjectComponent* c = component(i);
        if (c == nullptr) return;
        components.setCurrentIndex(i);
        // The second argument is 0 here, whereas runComponents passes 1 when a net object loses a
        // part.
        c->destroyComponent(cause, 0);
        return;
    }
    case kObjectMessageSystemDestroyed: {
        if (!remote || size < kSystemMessageSize) return;
        const int32_t i = r.i32();
        const int32_t s = r.i32();
        const int32_t cause = r.i32();
        ObjectComponent* c = component(i);
        // The system index comes from the peer, so it is checked against the component's own count
        // before use.
        if (c == nullptr || !c->isAlive() || s < 0 || s >= c->getSystemCount()) return;
        components.setCurrentIndex(i);
        if (ObjectSystem* system = c->getSystem(s)) system->destroySystem(cause, 0);
        return;
    }
    case kObjectMessageHit: {
        HitMessage m;
        if (!owner || !decodeHitMessage(bytes, size, &m)) return;
        applyHitDamage(m.point, m.from, m.damage, localId(m.attacker), m.weapon);
        return;
    }
    case kObjectMessageBlast: {
        BlastMessage m;
        if (!owner || !decodeBlastMessage(bytes, size, &m)) return;
        applyBlastDamage(m.position, m.energy, m.maxDistanceSquared, localId(m.attacker), m.weapon);
        return;
    }
    case kObjectMessageDamageState: {
        if (!remote || size < kDamageStateMessageSize) return;
        const int32_t value = r.i32();
        // Out-of-range values are clamped: 9 becomes REMOVED (5) and -3 becomes NONE. The value is
        // assigned, not raised, so a copy follows the message even to a lower state.
        state.damageState =
            value < kDamageNone ? kDamageNone : (value > kDamageRemoved ? kDamageRemoved : value);
        return;
    }
    case kObjectMessageExploded:
        // On a copy, explode leaves damageState as it is; that value arrives in its own message.
        if (remote) explode();
        return;
    case kObjectMessageDamagedLook: {
        if (!remote || size < kDamagedLookMessageSize) return;
        const int32_t i = r.i32();
        ObjectComponent* c = component(i);
        if (c == nullptr) return;
        components.setCurrentIndex(i);
        c->showDamaged();
        return;
    }
    case kObjectMessageCollision: {
        CollisionMessage m;
        if (!owner || !decodeCollisionMessage(bytes, size, &m)) return;
        // This only marks the object as killed; the explosion follows in updateComponentDamage.
        setKiller(m.offset, localId(m.other));
        return;
    }
    default: return;
    }
}

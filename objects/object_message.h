// The object network messages between an object and its copies on the other machines, as
// little-endian payloads of fixed size (no padding; points and offsets are float):
//
//   type  payload                                                            bytes  sent by
//   3     component int32, cause int32                                       8      owner
//   4     component int32, system int32, cause int32                         12     owner
//   6     damage f32, hit point f32[3], from point f32[3], weapon int32,     40     copy
//         attacker {owner u32, object int32}
//   7     energy f32, max distance squared f32, position f32[3], weapon      36     copy
//         int32, extra int32, attacker {owner u32, object int32}
//   8     damage state int32                                                 4      owner
//   11    none                                                               0      owner
//   12    component int32                                                    4      owner
//   13    offset f32[3], other {owner u32, object int32}                     20     copy
//
// Points of 6 and 7 are in the body frame of the hit object. A decoder refuses a payload shorter
// than its type's size, an unknown type, and a float that is not finite; it clamps the damage
// state of 8 into 0 .. 5. Longer payloads are read up to their size.
#pragma once

#include <cstdint>

#include "support/interfaces/net.h"
#include "support/vector_math.h"

enum ObjectMessageType : int32_t {
    kObjectMessageComponentDestroyed = 3,
    kObjectMessageSystemDestroyed = 4,
    kObjectMessageHit = 6,
    kObjectMessageBlast = 7,
    kObjectMessageDamageState = 8,
    kObjectMessageExploded = 11,
    kObjectMessageDamagedLook = 12,
    kObjectMessageCollision = 13,
};

struct ComponentDestroyedMessage {
    int32_t component;
    int32_t cause;
};
struct SystemDestroyedMessage {
    int32_t component;
    int32_t system;  // index of the system in the component
    int32_t cause;
};
struct HitMessage {
    float damage;
    Vec3 point;  // body frame
    Vec3 from;   // body frame
    int32_t weapon;
    NetObjectRef attacker;
};
struct BlastMessage {
    float energy;
    float maxDistanceSquared;
    Vec3 position;  // body frame
    int32_t weapon;
    int32_t extra;  // carried, not used
    NetObjectRef attacker;
};
struct DamageStateMessage {
    int32_t state;
};
struct DamagedLookMessage {
    int32_t component;
};
struct CollisionMessage {
    Vec3 offset;  // the sender's position minus the other object's, world axes
    NetObjectRef other;
};

// One decoded message: the type and the member of that type.
struct ObjectMessage {
    int32_t type;
    union {
        ComponentDestroyedMessage componentDestroyed;
        SystemDestroyedMessage systemDestroyed;
        HitMessage hit;
        BlastMessage blast;
        DamageStateMessage damageState;
        DamagedLookMessage damagedLook;
        CollisionMessage collision;
    };
};

inline constexpr int32_t kComponentMessageSize = 8;
inline constexpr int32_t kSystemMessageSize = 12;
inline constexpr int32_t kHitMessageSize = 40;
inline constexpr int32_t kBlastMessageSize = 36;
inline constexpr int32_t kDamageStateMessageSize = 4;
inline constexpr int32_t kExplodedMessageSize = 0;
inline constexpr int32_t kDamagedLookMessageSize = 4;
inline constexpr int32_t kCollisionMessageSize = 20;
inline constexpr int32_t kObjectMessageMaxSize = 40;

// The payload size of a type; -1 for a type that is not an object message.
int32_t objectMessageSize(int32_t type);

// Each writes its type's payload into out (at least the type's size) and gives that size.
int32_t encodeMessage(const ComponentDestroyedMessage& m, uint8_t* out);
int32_t encodeMessage(const SystemDestroyedMessage& m, uint8_t* out);
int32_t encodeMessage(const HitMessage& m, uint8_t* out);
int32_t encodeMessage(const BlastMessage& m, uint8_t* out);
int32_t encodeMessage(const DamageStateMessage& m, uint8_t* out);
int32_t encodeMessage(const DamagedLookMessage& m, uint8_t* out);
int32_t encodeMessage(const CollisionMessage& m, uint8_t* out);

// The damageable object's named forms of the same codecs.
inline void encodeHitMessage(const HitMessage& m, uint8_t out[kHitMessageSize]) { encodeMessage(m, out); }
inline void encodeBlastMessage(const BlastMessage& m, uint8_t out[kBlastMessageSize]) {
    encodeMessage(m, out);
}
inline void encodeCollisionMessage(const CollisionMessage& m, uint8_t out[kCollisionMessageSize]) {
    encodeMessage(m, out);
}
bool decodeHitMessage(const uint8_t* in, int32_t size, HitMessage* out);
bool decodeBlastMessage(const uint8_t* in, int32_t size, BlastMessage* out);
bool decodeCollisionMessage(const uint8_t* in, int32_t size, CollisionMessage* out);

// The network id of a local object, {0, -1} when the network layer does not know it (or there is
// no network module).
NetObjectRef networkObjectId(ObjectHandle localId);

// Decodes a received payload of `size` bytes; false (out as it was) for an unknown type, a short or
// null payload, or a float that is not finite.
bool decodeObjectMessage(int32_t type, const void* payload, int32_t size, ObjectMessage* out);

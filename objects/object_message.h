// The object network messages between a copy of another player's object and its owner: their
// payloads as little-endian bytes. A copy sends the hits, blasts and collisions it suffers (6, 7, 13);
// the owner sends its results (3, 4, 8, 11, 12). Decoders refuse short payloads and non-finite
// floats.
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

inline constexpr int32_t kComponentMessageSize = 8;
inline constexpr int32_t kSystemMessageSize = 12;
inline constexpr int32_t kHitMessageSize = 40;
inline constexpr int32_t kBlastMessageSize = 36;
inline constexpr int32_t kDamageStateMessageSize = 4;
inline constexpr int32_t kDamagedLookMessageSize = 4;
inline constexpr int32_t kCollisionMessageSize = 20;

struct HitMessage {
    float damage;
    Vec3 point;  // body frame of the hit object
    Vec3 from;   // body frame of the hit object
    int32_t weapon;
    NetObjectRef attacker;
};

struct BlastMessage {
    float energy;
    float maxDistanceSquared;
    Vec3 position;  // body frame of the hit object
    int32_t weapon;
    int32_t extra;
    NetObjectRef attacker;
};

struct CollisionMessage {
    Vec3 offset;  // the sender's position minus the other object's, world axes
    NetObjectRef other;
};

void encodeHitMessage(const HitMessage& m, uint8_t out[kHitMessageSize]);
bool decodeHitMessage(const uint8_t* in, int32_t size, HitMessage* out);
void encodeBlastMessage(const BlastMessage& m, uint8_t out[kBlastMessageSize]);
bool decodeBlastMessage(const uint8_t* in, int32_t size, BlastMessage* out);
void encodeCollisionMessage(const CollisionMessage& m, uint8_t out[kCollisionMessageSize]);
bool decodeCollisionMessage(const uint8_t* in, int32_t size, CollisionMessage* out);

// The network id of a local object, {0, -1} when the network layer does not know it.
NetObjectRef networkObjectId(ObjectHandle localId);

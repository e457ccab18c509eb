// The object state packet of message 22: an owned object's motion when it was taken, 36 bytes, or 48
// when the object has a vehicle part. Little-endian:
//
//   0  uint32 time: the sender's shared clock in ms      28  three angles as int16 (packAngle16)
//   4  position x, y, z as float                          34  two bytes, written as 0
//  16  velocity x, y, z as float                          36  the vehicle part's three values (48 only)
//
// A packet read from a peer is refused when its size is neither 36 nor 48 or when a position,
// velocity or vehicle value is not finite.
#pragma once

#include <cstdint>

inline constexpr int kStatePacketShort = 36;
inline constexpr int kStatePacketLong = 48;

struct ObjectStatePacket {
    uint32_t time = 0;
    float position[3] = {};
    float velocity[3] = {};
    int16_t angles[3] = {};
    float vehicle[3] = {};
    bool hasVehicle = false;  // the 48-byte form
};

// The packet's size: 48 with the vehicle values, else 36.
inline int statePacketSize(const ObjectStatePacket& p) {
    return p.hasVehicle ? kStatePacketLong : kStatePacketShort;
}
// Writes the packet into out (48 bytes room); returns its size.
int statePacketWrite(const ObjectStatePacket& packet, uint8_t* out);
// Reads a packet of size bytes; false when the size is another or a value is not finite.
bool statePacketRead(const uint8_t* in, int size, ObjectStatePacket* out);

// Radians packed as the packet carries them (the object framework's 16-bit angle codec) and back.
int16_t statePackAngle(float radians);
float stateUnpackAngle(int16_t packed);

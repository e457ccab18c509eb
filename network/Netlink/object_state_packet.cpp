/*
 * Converts an object's motion between ObjectStatePacket and its wire bytes, at fixed offsets that
 * the writer and the reader must share. The reader takes the packet's form from its size alone and
 * fills a local copy first, so a refused packet leaves the caller's struct as it was.
 */
#include "network/Netlink/object_state_packet.h"

#include <cmath>
#include <cstring>

#include "network/Netlink/byte_fields.h"
#include "objects/state_packing.h"

namespace {

using netbytes::getU32;
using netbytes::putU32;
// memcpy moves the bit pattern as it is; reading the float through a uint32_t pointer would break
// the aliasing rules.
void putF32(uint8_t* p, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    putU32(p, bits);
}
float getF32(const uint8_t* p) {
    const uint32_t bits = getU32(p);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

}  // namespace

int16_t statePackAngle(float radians) { return packAngle16(radians); }
float stateUnpackAngle(int16_t packed) { return unpackAngle16(packed); }

int statePacketWrite(const ObjectStatePacket& s, uint8_t* out) {
    putU32(out, s.time);
    for (int i = 0; i < 3; ++i) {
        putF32(out + 4 + 4 * i, s.position[i]);
        putF32(out + 16 + 4 * i, s.velocity[i]);
        // Shifting the unsigned value keeps the sign bits plain: -2 becomes 0xFFFE and goes out as
        // FE, then FF.
        const auto a = static_cast<uint16_t>(s.angles[i]);
        out[28 + 2 * i] = static_cast<uint8_t>(a);
        out[29 + 2 * i] = static_cast<uint8_t>(a >> 8);
    }
    out[34] = 0;
    out[35] = 0;
    if (!s.hasVehicle) return kStatePacketShort;
    for (int i = 0; i < 3; ++i) putF32(out + 36 + 4 * i, s.vehicle[i]);
    return kStatePacketLong;
}

bool statePacketRead(const uint8_t* in, int size, ObjectStatePacket* out) {
    if (size != kStatePacketShort && size != kStatePacketLong) return false;
    ObjectStatePacket s;
    s.time = getU32(in);
    for (int i = 0; i < 3; ++i) {
        s.position[i] = getF32(in + 4 + 4 * i);
        s.velocity[i] = getF32(in + 16 + 4 * i);
        // The reverse of the writer: FE and FF join to 0xFFFE, which is -2 again as int16_t.
        s.angles[i] = static_cast<int16_t>(static_cast<uint16_t>(in[28 + 2 * i] | (in[29 + 2 * i] << 8)));
        if (!std::isfinite(s.position[i]) || !std::isfinite(s.velocity[i])) return false;
    }
    s.hasVehicle = size == kStatePacketLong;
    if (s.hasVehicle) {
        for (int i = 0; i < 3; ++i) {
            s.vehicle[i] = getF32(in + 36 + 4 * i);
            if (!std::isfinite(s.vehicle[i])) return false;
        }
    }
    *out = s;
    return true;
}

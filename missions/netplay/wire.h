// Little-endian field access for the multiplayer payloads and session blocks.
#pragma once

#include <cstdint>
#include <cstring>

namespace mpwire {

// Shifts fix the order of the bytes on any host, and byte-wise stores let p lie at any alignment.
inline void putU32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
inline void putI32(uint8_t* p, int32_t v) { putU32(p, static_cast<uint32_t>(v)); }
inline void putI16(uint8_t* p, int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
}
// The float's bits are copied and not converted, so 8000.0f is stored as 0x45FA0000.
inline void putF32(uint8_t* p, float v) {
    uint32_t u = 0;
    std::memcpy(&u, &v, 4);
    putU32(p, u);
}
inline uint32_t getU32(const uint8_t* p) {
    // Each byte is widened to unsigned before its shift, since 0x80 or more shifted by 24 would
    // overflow an int.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline int32_t getI32(const uint8_t* p) { return static_cast<int32_t>(getU32(p)); }
inline int16_t getI16(const uint8_t* p) {
    // The bytes FE FF join to 0xFFFE, which as a signed value is -2.
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}
inline float getF32(const uint8_t* p) {
    const uint32_t u = getU32(p);
    float v = 0.0f;
    std::memcpy(&v, &u, 4);
    return v;
}

}  // namespace mpwire

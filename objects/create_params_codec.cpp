/*
 * Packs a creation record field by field into a byte buffer and unpacks it in the same order, so
 * neither struct padding nor the creator pointer crosses the wire. Each direction checks its sizes
 * once, before the first byte is moved, and that check covers the whole head. The type's own bytes
 * pass through uninterpreted.
 */
#include "objects/create_params_codec.h"

#include "objects/wire_bytes.h"
#include "support/interfaces/object_create_params.h"

// The head size counts on this length: 128 + 3 x 8 + 4 x 4 = 168.
static_assert(sizeof(ObjectCreateParams::name) == 128);

int32_t createParamsEncode(const ObjectCreateParams& params, const void* tail, int32_t tailSize, uint8_t* out,
                           int32_t outSize) {
    // Subtracting the head from outSize, instead of adding it to tailSize, keeps a huge tailSize
    // from overflowing.
    if (out == nullptr || tailSize < 0 || (tailSize > 0 && tail == nullptr) ||
        outSize - kCreateParamsHeadSize < tailSize)
        return 0;
    WireWriter w(out);
    // The name up to its terminator, zeros behind it: no stray bytes of this process leave it.
    uint8_t name[sizeof params.name] = {};
    // Stops after index 126, so byte 127 stays zero even for an unterminated name.
    for (size_t i = 0; i + 1 < sizeof name && params.name[i] != 0; ++i)
        name[i] = static_cast<uint8_t>(params.name[i]);
    w.bytes(name, sizeof name);
    w.f64(params.position.x);
    w.f64(params.position.y);
    w.f64(params.position.z);
    w.f32(params.heading);
    w.f32(params.speed);
    w.u32(params.flags);
    w.u32(0);  // the creator link stays on this machine
    w.bytes(tail, static_cast<size_t>(tailSize));
    return static_cast<int32_t>(w.position() - out);
}

int createParamsDecode(const uint8_t* in, int32_t size, ObjectCreateParams* out, const uint8_t** tail,
                       int32_t* tailSize) {
    if (in == nullptr || out == nullptr || size < kCreateParamsHeadSize) return 0;
    WireReader r(in, static_cast<size_t>(size));
    r.bytes(out->name, sizeof out->name);
    out->name[sizeof out->name - 1] = 0;
    out->position.x = r.f64();
    out->position.y = r.f64();
    out->position.z = r.f64();
    out->heading = r.f32();
    out->speed = r.f32();
    out->flags = r.u32();
    r.u32();  // whatever a peer put at the creator link is dropped
    out->creator = nullptr;
    const int32_t rest = size - kCreateParamsHeadSize;
    // The tail points into the caller's input and is not copied, so it lives only as long as that
    // buffer.
    if (tail != nullptr) *tail = rest > 0 ? r.position() : nullptr;
    if (tailSize != nullptr) *tailSize = rest;
    return 1;
}

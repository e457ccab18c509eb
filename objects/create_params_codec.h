// The wire form of the creation record (support/interfaces/object_create_params.h), as mission control
// sends it to the other players: a 168-byte little-endian head, then the object type's own bytes.
//
//   0    name, 128 bytes, NUL-terminated      152  heading, float32
//   128  position x, y, z, float64 each       156  forward speed, float32
//   160  object flags, uint32                 164  creator link: always 0 on the wire
//   168  the type's own fields (the aircraft's record is 584 bytes in all)
//
// The creator link is a pointer of the machine that made the record: it is never written, and a
// decoded record never carries one.
#pragma once

#include <cstdint>

struct ObjectCreateParams;

inline constexpr int32_t kCreateParamsHeadSize = 168;

// Writes the head and then tailSize bytes of tail into out; the number of bytes written, 0 when out
// holds fewer than 168 + tailSize bytes or tailSize is negative.
int32_t createParamsEncode(const ObjectCreateParams& params, const void* tail, int32_t tailSize, uint8_t* out,
                           int32_t outSize);
// Reads the head of size bytes into out (the name always terminated, no creator link) and points
// tail at the type's bytes behind it (null with *tailSize 0 when there are none); 0 and out
// untouched when fewer than 168 bytes are given.
int createParamsDecode(const uint8_t* in, int32_t size, ObjectCreateParams* out, const uint8_t** tail,
                       int32_t* tailSize);

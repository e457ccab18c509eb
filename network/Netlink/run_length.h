// Run-length coding of message payloads: bytes other than 0x00 and 0xFF are copied; a run of 1 to
// 127 equal bytes 0x00 or 0xFF becomes the byte and a count byte (longer runs are split into runs
// of 127). Decoding expands each 0x00 or 0xFF and its count (a count of 0 expands to nothing).
//
// Both directions are bounded by the output's capacity: what would not fit is refused, and so is a
// stream that ends between a byte and its count.
#pragma once

#include <cstddef>
#include <cstdint>

// Bytes written, or -1 when the encoding needs more than capacity bytes.
int rleEncode(const uint8_t* in, size_t size, uint8_t* out, size_t capacity);
// Bytes written, or -1 when the stream is cut (a 0x00 or 0xFF without its count) or expands beyond
// capacity bytes.
int rleDecode(const uint8_t* in, size_t size, uint8_t* out, size_t capacity);

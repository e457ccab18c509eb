// The standard reflected CRC-32 (IEEE 802.3; initial value 0xFFFFFFFF, final complement).
#pragma once

#include <cstddef>
#include <cstdint>

// CRC-32 of a block (slicing by eight); 0 for a zero length.
uint32_t crc32(const void* data, size_t size);
// Continues a CRC over another block: crc32Update(crc32(a), b) == crc32(a + b).
uint32_t crc32Update(uint32_t crc, const void* data, size_t size);
// The plain byte-at-a-time loop over one 256-entry table (for comparison).
uint32_t crc32Bytewise(const void* data, size_t size);

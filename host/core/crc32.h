// The standard reflected CRC-32 (IEEE 802.3; initial value 0xFFFFFFFF, final complement).
#pragma once

#include <cstddef>
#include <cstdint>

// CRC-32 of a block; 0 for a zero length. Runs the fastest method the processor offers.
uint32_t crc32(const void* data, size_t size);
// Continues a CRC over another block: crc32Update(crc32(a), b) == crc32(a + b).
uint32_t crc32Update(uint32_t crc, const void* data, size_t size);
// The plain byte-at-a-time loop over one 256-entry table (for comparison).
uint32_t crc32Bytewise(const void* data, size_t size);

// The ways of computing the CRC: tables (slicing by eight, on every processor), and folding with
// the carry-less multiply over 16-byte or 64-byte registers where the processor has it.
enum class Crc32Method { kTable, kFold128, kFold512 };
bool crc32MethodAvailable(Crc32Method method);
// crc32Update through one method (the table method where the asked one is missing).
uint32_t crc32UpdateWith(Crc32Method method, uint32_t crc, const void* data, size_t size);

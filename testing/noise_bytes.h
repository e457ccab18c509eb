// Bytes of no text and no format, the same on every run for a seed: stand-ins for a file that random
// damage has spoilt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace testkit {

inline std::string noiseBytes(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
    return bytes;
}

}  // namespace testkit

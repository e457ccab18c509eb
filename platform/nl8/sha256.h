// SHA-256 and HMAC-SHA-256: a joiner proves that it knows a session's password by the HMAC of the
// host's random challenge, so the password itself never travels.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat::nl8 {

constexpr size_t kSha256Size = 32;

class Sha256 {
public:
    Sha256();
    void update(const void* data, size_t size);
    void finish(uint8_t out[kSha256Size]);

private:
    void block(const uint8_t* p);
    uint32_t state_[8];
    uint8_t buffer_[64];
    uint64_t length_ = 0;  // bytes so far
    size_t used_ = 0;      // bytes in buffer_
};

void sha256(const void* data, size_t size, uint8_t out[kSha256Size]);
void hmacSha256(const void* key, size_t keySize, const void* data, size_t size, uint8_t out[kSha256Size]);

// True when the two blocks are equal, in a time that does not depend on where they differ.
bool equalConstantTime(const uint8_t* a, const uint8_t* b, size_t size);

// Bytes from the system's random source (false when it fails).
bool randomBytes(void* out, size_t size);

}  // namespace plat::nl8

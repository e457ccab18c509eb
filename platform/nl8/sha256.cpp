/*
 * Computes SHA-256 over data given in pieces, and builds HMAC, a comparison and a random source
 * beside it. update hands full 64-byte blocks to block, which folds them into state_, and keeps
 * the remainder in buffer_ for the next call. finish pads through update and writes out the state
 * without resetting it, so one object serves one message.
 */
#include "platform/nl8/sha256.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace plat::nl8 {
namespace {

constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

inline uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

}  // namespace

Sha256::Sha256()
    : state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19},
      buffer_{} {}

void Sha256::block(const uint8_t* p) {
    uint32_t w[64];
    // Words are assembled high byte first, so the result does not depend on the machine's byte
    // order.
    for (int i = 0; i < 16; ++i)
        w[i] = (uint32_t(p[4 * i]) << 24) | (uint32_t(p[4 * i + 1]) << 16) | (uint32_t(p[4 * i + 2]) << 8) |
               uint32_t(p[4 * i + 3]);
    // Each further word mixes four earlier ones: w[16] comes from w[0], w[1], w[9] and w[14]. The
    // sums rely on unsigned wrap-around.
    for (int i = 16; i < 64; ++i) {
        uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
    for (int i = 0; i < 64; ++i) {
        uint32_t s1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
        uint32_t ch = (e & f) ^ (~e & g);
        uint32_t t1 = h + s1 + ch + kRound[i] + w[i];
        uint32_t s0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
        uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
        uint32_t t2 = s0 + maj;
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // The working values are added to the old state, not stored over it, which chains each block
    // to those before it.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    state_[4] += e;
    state_[5] += f;
    state_[6] += g;
    state_[7] += h;
}

void Sha256::update(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    length_ += size;
    while (size > 0) {
        // Whole blocks are hashed straight from the caller's memory, but only while buffer_ is
        // empty; otherwise the bytes would be hashed out of order.
        if (used_ == 0 && size >= 64) {
            block(p);
            p += 64;
            size -= 64;
            continue;
        }
        // With 60 bytes held and 10 arriving, 4 complete the block and the other 6 start the next
        // one.
        size_t take = 64 - used_ < size ? 64 - used_ : size;
        std::memcpy(buffer_ + used_, p, take);
        used_ += take;
        p += take;
        size -= take;
        // Emptying a full buffer at once keeps used_ below 64 between calls, so finish has room
        // for its first padding byte.
        if (used_ == 64) {
            block(buffer_);
            used_ = 0;
        }
    }
}

void Sha256::finish(uint8_t out[kSha256Size]) {
    // Taken before padding, because update counts the padding bytes in length_ too.
    const uint64_t bits = length_ * 8;
    const uint8_t pad = 0x80;
    update(&pad, 1);
    // Zeros run up to offset 56, leaving eight bytes for the length. A 3-byte message gets 52 of
    // them; one that already holds 56 bytes spills into a further block.
    const uint8_t zero = 0;
    while (used_ != 56) update(&zero, 1);
    uint8_t tail[8];
    for (int i = 0; i < 8; ++i) tail[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    update(tail, 8);
    for (int i = 0; i < 8; ++i) {
        out[4 * i] = static_cast<uint8_t>(state_[i] >> 24);
        out[4 * i + 1] = static_cast<uint8_t>(state_[i] >> 16);
        out[4 * i + 2] = static_cast<uint8_t>(state_[i] >> 8);
        out[4 * i + 3] = static_cast<uint8_t>(state_[i]);
    }
}

void sha256(const void* data, size_t size, uint8_t out[kSha256Size]) {
    Sha256 h;
    h.update(data, size);
    h.finish(out);
}

void hmacSha256(const void* key, size_t keySize, const void* data, size_t size, uint8_t out[kSha256Size]) {
    uint8_t k[64] = {};
    // A key over 64 bytes is replaced by its 32-byte hash; a shorter one keeps the zeros behind
    // it.
    if (keySize > 64)
        sha256(key, keySize, k);
    else if (keySize > 0)
        std::memcpy(k, key, keySize);
    uint8_t pad[64];
    for (int i = 0; i < 64; ++i) pad[i] = k[i] ^ 0x36;
    Sha256 inner;
    inner.update(pad, 64);
    inner.update(data, size);
    uint8_t innerHash[kSha256Size];
    inner.finish(innerHash);
    for (int i = 0; i < 64; ++i) pad[i] = k[i] ^ 0x5c;
    Sha256 outer;
    outer.update(pad, 64);
    outer.update(innerHash, kSha256Size);
    outer.finish(out);
}

bool equalConstantTime(const uint8_t* a, const uint8_t* b, size_t size) {
    uint8_t diff = 0;
    // Differences are gathered without an early exit, so the loop runs its full length wherever
    // the blocks differ.
    for (size_t i = 0; i < size; ++i) diff |= static_cast<uint8_t>(a[i] ^ b[i]);
    return diff == 0;
}

bool randomBytes(void* out, size_t size) {
    auto* p = static_cast<uint8_t*>(out);
    while (size > 0) {
        // getrandom may deliver fewer bytes than asked or be interrupted, so the loop asks for the
        // rest. On failure, out may be partly filled.
        ssize_t n = getrandom(p, size, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace plat::nl8

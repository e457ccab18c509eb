#include "host/core/crc32.h"

#include <immintrin.h>

#include <cstring>

namespace {

constexpr uint32_t kPolynomial = 0xEDB88320u;  // reflected

struct Tables {
    uint32_t t[8][256];
    Tables() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? kPolynomial ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (uint32_t i = 0; i < 256; ++i)
            for (int s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    }
};

const Tables& tables() {
    static const Tables instance;
    return instance;
}

uint32_t loadLe32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The CRC register c (not complemented) carried over the bytes, eight at a time.
uint32_t tableRun(uint32_t c, const unsigned char* p, size_t size) {
    const Tables& tb = tables();
    while (size >= 8) {
        uint32_t lo = loadLe32(p) ^ c;
        uint32_t hi = loadLe32(p + 4);
        c = tb.t[7][lo & 0xFF] ^ tb.t[6][(lo >> 8) & 0xFF] ^ tb.t[5][(lo >> 16) & 0xFF] ^ tb.t[4][lo >> 24] ^
            tb.t[3][hi & 0xFF] ^ tb.t[2][(hi >> 8) & 0xFF] ^ tb.t[1][(hi >> 16) & 0xFF] ^ tb.t[0][hi >> 24];
        p += 8;
        size -= 8;
    }
    while (size--) c = tb.t[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    return c;
}

// Folding. The message is a polynomial over GF(2) whose CRC register is message * x^32 mod P; in
// the reflected form the first byte holds the highest powers, and in a 16-byte register the low
// quadword holds the higher 64 powers. Multiplying a register by x^(8 * distance) mod P moves it onto
// the register `distance` bytes further on, which it is then added to: the sum has the same CRC.
// What is left at the end (one register and fewer than 16 bytes) goes through the tables from a zero
// register, which is the same as carrying the first register's value in.

// x^n mod P in the reflected form (bit 31 holds x^0).
constexpr uint32_t xPowerModP(uint32_t n) {
    uint32_t v = 0x80000000u;
    while (n--) v = (v & 1) ? (v >> 1) ^ kPolynomial : v >> 1;
    return v;
}

// The two multipliers of a fold over `distance` bytes: for the low quadword (powers 127..64 of the
// register) and for the high one. The carry-less product of a reflected quadword and a 33-bit
// reflected constant lands 32 powers low, hence the +32 and -32; the shift by one aligns the
// reflected 32-bit remainder to 33 bits.
constexpr uint64_t foldLowMultiplier(uint32_t distance) {
    return uint64_t{xPowerModP(8 * distance + 32)} << 1;
}
constexpr uint64_t foldHighMultiplier(uint32_t distance) {
    return uint64_t{xPowerModP(8 * distance - 32)} << 1;
}

constexpr uint64_t kFold16[2] = {foldLowMultiplier(16), foldHighMultiplier(16)};
constexpr uint64_t kFold64[2] = {foldLowMultiplier(64), foldHighMultiplier(64)};
constexpr uint64_t kFold128[2] = {foldLowMultiplier(128), foldHighMultiplier(128)};
constexpr uint64_t kFold256[2] = {foldLowMultiplier(256), foldHighMultiplier(256)};

#define AIRHOST_FOLD128 __attribute__((target("pclmul,sse4.1")))
#define AIRHOST_FOLD512 __attribute__((target("avx512f,avx512vl,vpclmulqdq,pclmul,sse4.1")))

AIRHOST_FOLD128 inline __m128i pair(const uint64_t* k) {
    return _mm_set_epi64x(static_cast<long long>(k[1]), static_cast<long long>(k[0]));
}
AIRHOST_FOLD128 inline __m128i load(const unsigned char* q) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
}
AIRHOST_FOLD128 inline __m128i fold(__m128i x, __m128i k) {
    return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11));
}
AIRHOST_FOLD512 inline __m512i load64(const unsigned char* q) { return _mm512_loadu_si512(q); }
// fold(x) ^ y over four registers at once, in one three-way exclusive or.
AIRHOST_FOLD512 inline __m512i foldInto(__m512i x, __m512i k, __m512i y) {
    return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(x, k, 0x00),
                                     _mm512_clmulepi64_epi128(x, k, 0x11), y, 0x96);
}

// Eight 16-byte registers, 128 bytes a round; size >= 128.
AIRHOST_FOLD128 uint32_t fold128Run(uint32_t c, const unsigned char* p, size_t size) {
    const __m128i k128 = pair(kFold128);
    const __m128i k16 = pair(kFold16);
    __m128i x[8];
    for (int i = 0; i < 8; ++i) x[i] = load(p + 16 * i);
    x[0] = _mm_xor_si128(x[0], _mm_cvtsi32_si128(static_cast<int>(c)));
    p += 128;
    size -= 128;
    while (size >= 128) {
        for (int i = 0; i < 8; ++i) x[i] = _mm_xor_si128(fold(x[i], k128), load(p + 16 * i));
        p += 128;
        size -= 128;
    }
    __m128i acc = x[0];
    for (int i = 1; i < 8; ++i) acc = _mm_xor_si128(fold(acc, k16), x[i]);
    while (size >= 16) {
        acc = _mm_xor_si128(fold(acc, k16), load(p));
        p += 16;
        size -= 16;
    }
    unsigned char rest[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rest), acc);
    return tableRun(tableRun(0, rest, 16), p, size);
}

// Four 64-byte registers, 256 bytes a round; size >= 256.
AIRHOST_FOLD512 uint32_t fold512Run(uint32_t c, const unsigned char* p, size_t size) {
    const __m512i k256 = _mm512_maskz_broadcast_i32x4(0xFFFF, pair(kFold256));
    const __m512i k64 = _mm512_maskz_broadcast_i32x4(0xFFFF, pair(kFold64));
    const __m128i k16 = pair(kFold16);
    __m512i x0 = load64(p), x1 = load64(p + 64), x2 = load64(p + 128), x3 = load64(p + 192);
    x0 = _mm512_xor_si512(x0, _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(c))));
    p += 256;
    size -= 256;
    while (size >= 256) {
        x0 = foldInto(x0, k256, load64(p));
        x1 = foldInto(x1, k256, load64(p + 64));
        x2 = foldInto(x2, k256, load64(p + 128));
        x3 = foldInto(x3, k256, load64(p + 192));
        p += 256;
        size -= 256;
    }
    __m512i acc = foldInto(foldInto(foldInto(x0, k64, x1), k64, x2), k64, x3);
    while (size >= 64) {
        acc = foldInto(acc, k64, load64(p));
        p += 64;
        size -= 64;
    }
    __m128i r = _mm512_maskz_extracti32x4_epi32(0xF, acc, 0);
    r = _mm_xor_si128(fold(r, k16), _mm512_maskz_extracti32x4_epi32(0xF, acc, 1));
    r = _mm_xor_si128(fold(r, k16), _mm512_maskz_extracti32x4_epi32(0xF, acc, 2));
    r = _mm_xor_si128(fold(r, k16), _mm512_maskz_extracti32x4_epi32(0xF, acc, 3));
    while (size >= 16) {
        r = _mm_xor_si128(fold(r, k16), load(p));
        p += 16;
        size -= 16;
    }
    unsigned char rest[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rest), r);
    return tableRun(tableRun(0, rest, 16), p, size);
}

// The target attributes stay with the folds above (sources compiled after this one in a batch
// must not see them).
#undef AIRHOST_FOLD128
#undef AIRHOST_FOLD512

struct Features {
    bool fold128 = false;
    bool fold512 = false;
    Features() {
        __builtin_cpu_init();
        fold128 = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
        fold512 = fold128 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                  __builtin_cpu_supports("vpclmulqdq");
    }
};

const Features& features() {
    static const Features instance;
    return instance;
}

uint32_t run(Crc32Method method, uint32_t c, const unsigned char* p, size_t size) {
    if (method == Crc32Method::kFold512 && size >= 256) return fold512Run(c, p, size);
    if (method != Crc32Method::kTable && size >= 128) return fold128Run(c, p, size);
    return tableRun(c, p, size);
}

Crc32Method bestMethod() {
    static const Crc32Method best = features().fold512   ? Crc32Method::kFold512
                                    : features().fold128 ? Crc32Method::kFold128
                                                         : Crc32Method::kTable;
    return best;
}

}  // namespace

bool crc32MethodAvailable(Crc32Method method) {
    switch (method) {
    case Crc32Method::kTable: return true;
    case Crc32Method::kFold128: return features().fold128;
    case Crc32Method::kFold512: return features().fold512;
    }
    return false;
}

uint32_t crc32UpdateWith(Crc32Method method, uint32_t crc, const void* data, size_t size) {
    if (data == nullptr || size == 0) return crc;
    if (!crc32MethodAvailable(method)) method = Crc32Method::kTable;
    return ~run(method, ~crc, static_cast<const unsigned char*>(data), size);
}

uint32_t crc32Update(uint32_t crc, const void* data, size_t size) {
    return crc32UpdateWith(bestMethod(), crc, data, size);
}

uint32_t crc32(const void* data, size_t size) { return size == 0 ? 0 : crc32Update(0, data, size); }

uint32_t crc32Bytewise(const void* data, size_t size) {
    if (data == nullptr || size == 0) return 0;
    const Tables& tb = tables();
    const auto* p = static_cast<const unsigned char*>(data);
    uint32_t c = 0xFFFFFFFFu;
    while (size--) c = tb.t[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    return ~c;
}

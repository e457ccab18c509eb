/*
 * Converts rows of pixels between layouts and reorders pixels or rows in place. The
 * PixelRowConverter constructor copies the fields of both descriptors and picks one loop for the
 * pair of layouts, so convert() is a single indirect call that decides nothing per pixel. The fast
 * loops are chosen only where they give the same result as the general one, which takes each
 * component through an 8-bit colour. Paletted rows skip the converter and look up ready-made
 * pixels in a table.
 */
#include "graphics/imagefile/pixel_rows.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace imagefile {
namespace {

// memcpy makes the read valid at any address, since rows of 3-byte pixels leave later data
// unaligned. The 3-byte case joins single bytes, low byte first, because a 4-byte read would run
// past the last pixel of a row.
template <int Bytes>
inline uint32_t load(const uint8_t* p) {
    if constexpr (Bytes == 4) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    } else if constexpr (Bytes == 2) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    } else {
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
               static_cast<uint32_t>(p[2]) << 16;
    }
}

// The 3-byte case writes exactly three bytes, so the pixel or row that follows is not touched.
template <int Bytes>
inline void store(uint8_t* p, uint32_t v) {
    if constexpr (Bytes == 4) {
        std::memcpy(p, &v, 4);
    } else if constexpr (Bytes == 2) {
        const auto s = static_cast<uint16_t>(v);
        std::memcpy(p, &s, 2);
    } else {
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v >> 16);
    }
}

// A component mask of at most 8 contiguous bits: converting it to a colour and back keeps it.
bool plainMask(uint32_t mask) {
    if (mask == 0) return true;
    // A run of ones plus one shares no bit with the run: 0x07E0 shifts down to 0x3F, and 0x3F &
    // 0x40 is 0. A mask with a hole such as 0x5 fails, as 0x5 & 0x6 is 4.
    const uint32_t field = mask >> std::countr_zero(mask);
    return std::popcount(mask) <= 8 && (field & (field + 1)) == 0;
}

// The losses and shifts are those of the masks (a descriptor filled in by hand may differ).
bool consistent(const PixelFormatDescriptor& d) {
    PixelFormatDescriptor derived;
    pixelFormatInit(derived, d.bitsPerPixel, d.redMask, d.greenMask, d.blueMask);
    return derived.blueLoss == d.blueLoss && derived.greenLoss == d.greenLoss &&
           derived.redLoss == d.redLoss && derived.blueShift == d.blueShift &&
           derived.greenShift == d.greenShift && derived.redShift == d.redShift;
}

// Both layouts hold the components in the same plain bit fields: a conversion keeps those bits.
bool sameComponents(const PixelFormatDescriptor& a, const PixelFormatDescriptor& b) {
    // Comparing masks is not enough: a mask wider than 8 bits loses bits on the way through a
    // colour, and counts that do not match the masks would move them.
    return a.redMask == b.redMask && a.greenMask == b.greenMask && a.blueMask == b.blueMask &&
           plainMask(a.redMask) && plainMask(a.greenMask) && plainMask(a.blueMask) && consistent(a) &&
           consistent(b);
}

__attribute__((target("ssse3"))) void widen24Ssse3(const uint8_t* in, uint8_t* out, int count) {
    // An index of -1 has its high bit set, which makes the shuffle write a zero byte, so the
    // fourth byte of each output pixel is 0.
    const __m128i order = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    int i = 0;
    // Sixteen bytes are loaded for four pixels (twelve bytes): stop while they lie inside the row.
    for (; i + 6 <= count; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), _mm_shuffle_epi8(v, order));
    }
    // Takes the pixels the vector loop had to leave. With 9 pixels (27 bytes) it stops at i = 4,
    // where a load would end at byte 28, and five pixels are done here.
    for (; i < count; ++i) store<4>(out + 4 * i, load<3>(in + 3 * i));
}

bool hasSsse3() {
    // A function-local static is initialised once, even with several threads, so the processor is
    // queried only on the first call.
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return has;
}

}  // namespace

PixelRowConverter::PixelRowConverter(int fromBytes, const PixelFormatDescriptor& from, int toBytes,
                                     const PixelFormatDescriptor& to) {
    const uint32_t fm[3] = {from.blueMask, from.greenMask, from.redMask};
    const uint32_t fs[3] = {from.blueShift, from.greenShift, from.redShift};
    const uint32_t fl[3] = {from.blueLoss, from.greenLoss, from.redLoss};
    const uint32_t tm[3] = {to.blueMask, to.greenMask, to.redMask};
    const uint32_t ts[3] = {to.blueShift, to.greenShift, to.redShift};
    const uint32_t tl[3] = {to.blueLoss, to.greenLoss, to.redLoss};
    for (int c = 0; c < 3; ++c) {
        fromMask_[c] = fm[c], fromShift_[c] = fs[c], fromLoss_[c] = fl[c];
        toMask_[c] = tm[c], toShift_[c] = ts[c], toLoss_[c] = tl[c];
    }
    // The order of the tests matters: each shortcut returns at once, and a pair that matches none
    // falls through to the general table.
    if (sameComponents(from, to)) {
        keep_ = from.redMask | from.greenMask | from.blueMask;
        // A plain copy is right only if the masks cover all 24 bits; otherwise the bits outside
        // them would survive, while the general loop clears them.
        if (fromBytes == toBytes && fromBytes == 3 && keep_ == 0xFFFFFF) {
            bytes_ = 3;
            loop_ = &copyBytes;
            return;
        }
        if (fromBytes == 3 && toBytes == 4 && keep_ == 0xFFFFFF) {
            loop_ = &widen24;
            return;
        }
        // Masking is still needed for equal layouts: with A8R8G8B8 on both sides keep_ is
        // 0xFFFFFF, so the alpha byte comes out as 0.
        if (fromBytes == toBytes && fromBytes == 4) {
            loop_ = &keepBits<4>;
            return;
        }
        if (fromBytes == toBytes && fromBytes == 2) {
            loop_ = &keepBits<2>;
            return;
        }
    }
    static constexpr Loop kGeneral[3][3] = {{&general<2, 2>, &general<2, 3>, &general<2, 4>},
                                            {&general<3, 2>, &general<3, 3>, &general<3, 4>},
                                            {&general<4, 2>, &general<4, 3>, &general<4, 4>}};
    // Rows are indexed by source size and columns by destination size, both less 2, so 3 to 2
    // bytes is kGeneral[1][0]. The clamp keeps the index inside the table for other sizes.
    loop_ = kGeneral[std::clamp(fromBytes, 2, 4) - 2][std::clamp(toBytes, 2, 4) - 2];
}

// Every component through the colour: the loop-invariant shifts let the compiler work on several
// pixels at once where both sides are 2 or 4 bytes.
template <int From, int To>
void PixelRowConverter::general(const PixelRowConverter& c, const uint8_t* in, uint8_t* out, int count) {
    // The fields are copied to locals because a store through a uint8_t pointer may alias them,
    // which would force a reload for each pixel.
    const uint32_t m0 = c.fromMask_[0], m1 = c.fromMask_[1], m2 = c.fromMask_[2];
    const uint32_t s0 = c.fromShift_[0], s1 = c.fromShift_[1], s2 = c.fromShift_[2];
    const uint32_t l0 = c.fromLoss_[0], l1 = c.fromLoss_[1], l2 = c.fromLoss_[2];
    const uint32_t d0 = c.toLoss_[0], d1 = c.toLoss_[1], d2 = c.toLoss_[2];
    const uint32_t t0 = c.toShift_[0], t1 = c.toShift_[1], t2 = c.toShift_[2];
    const uint32_t n0 = c.toMask_[0], n1 = c.toMask_[1], n2 = c.toMask_[2];
    for (int i = 0; i < count; ++i) {
        const uint32_t p = load<From>(in + From * i);
        // For example, blue 31 of R5G6B5 becomes 31 << 3 = 248 here, and 248 >> 4 = 15 when stored
        // as A4R4G4B4.
        const uint32_t b = (((p & m0) >> s0) << l0) & 0xFF;
        const uint32_t g = (((p & m1) >> s1) << l1) & 0xFF;
        const uint32_t r = (((p & m2) >> s2) << l2) & 0xFF;
        store<To>(out + To * i,
                  (((b >> d0) << t0) & n0) | (((g >> d1) << t1) & n1) | (((r >> d2) << t2) & n2));
    }
}

template <int Bytes>
void PixelRowConverter::keepBits(const PixelRowConverter& c, const uint8_t* in, uint8_t* out, int count) {
    const uint32_t keep = c.keep_;
    for (int i = 0; i < count; ++i) store<Bytes>(out + Bytes * i, load<Bytes>(in + Bytes * i) & keep);
}

void PixelRowConverter::widen24(const PixelRowConverter&, const uint8_t* in, uint8_t* out, int count) {
    if (hasSsse3()) {
        widen24Ssse3(in, out, count);
        return;
    }
    for (int i = 0; i < count; ++i) store<4>(out + 4 * i, load<3>(in + 3 * i));
}

void PixelRowConverter::copyBytes(const PixelRowConverter& c, const uint8_t* in, uint8_t* out, int count) {
    std::memcpy(out, in, static_cast<size_t>(count) * static_cast<size_t>(c.bytes_));
}

// The entries must already be in the destination layout, as only their low bytes are stored. A
// byte index cannot pass 255, so 256 entries cover any input. Sizes other than 3 and 4 are written
// as 2 bytes.
void convertIndexedRow(const uint8_t* in, const uint32_t* table, int toBytes, uint8_t* out, int count) {
    switch (toBytes) {
    case 4:
        for (int i = 0; i < count; ++i) store<4>(out + 4 * i, table[in[i]]);
        break;
    case 3:
        for (int i = 0; i < count; ++i) store<3>(out + 3 * i, table[in[i]]);
        break;
    default:
        for (int i = 0; i < count; ++i) store<2>(out + 2 * i, table[in[i]]);
        break;
    }
}

void flipRows(uint8_t* pixels, int pitch, int height) {
    const auto bytes = static_cast<size_t>(pitch);
    std::vector<uint8_t> spare(bytes);
    // Swaps from both ends towards the middle. An odd height leaves the middle row alone, and a
    // height of 0 or 1 swaps nothing. Whole pitches are moved, so padding travels with its row.
    for (int a = 0, b = height - 1; a < b; ++a, --b) {
        uint8_t* top = pixels + static_cast<size_t>(a) * bytes;
        uint8_t* bottom = pixels + static_cast<size_t>(b) * bytes;
        std::memcpy(spare.data(), top, bytes);
        std::memcpy(top, bottom, bytes);
        std::memcpy(bottom, spare.data(), bytes);
    }
}

void mirrorRows(uint8_t* pixels, int pitch, int height, int width, int bytesPerPixel) {
    for (int y = 0; y < height; ++y) {
        uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        // Swaps whole pixels, which keeps the byte order inside each one. Only the first width
        // pixels take part, so padding stays at the end of the row.
        for (int a = 0, b = width - 1; a < b; ++a, --b)
            std::swap_ranges(row + a * bytesPerPixel, row + (a + 1) * bytesPerPixel, row + b * bytesPerPixel);
    }
}

}  // namespace imagefile

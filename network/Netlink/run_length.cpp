/*
 * Both directions walk the input once, copying plain stretches whole and handling 0x00 and 0xFF as
 * pairs of byte and count. The bytes written never exceed capacity, so capacity - o cannot wrap
 * below zero. After a -1 the output may already hold the part that fitted.
 */
#include "network/Netlink/run_length.h"

#include <cstring>

namespace {

constexpr size_t kMaxRun = 127;

}  // namespace

int rleEncode(const uint8_t* in, size_t size, uint8_t* out, size_t capacity) {
    size_t o = 0;
    size_t i = 0;
    while (i < size) {
        const uint8_t b = in[i];
        if (b != 0x00 && b != 0xFF) {
            // A stretch of plain bytes is copied at once.
            size_t j = i + 1;
            while (j < size && in[j] != 0x00 && in[j] != 0xFF) ++j;
            const size_t n = j - i;
            if (n > capacity - o) return -1;
            std::memcpy(out + o, in + i, n);
            o += n;
            i = j;
            continue;
        }
        // 300 zero bytes become three pairs with counts 127, 127 and 46; a single one still takes
        // two bytes, so such input can double in size.
        size_t run = 1;
        while (i + run < size && in[i + run] == b && run < kMaxRun) ++run;
        if (capacity - o < 2) return -1;
        out[o++] = b;
        out[o++] = static_cast<uint8_t>(run);
        i += run;
    }
    return static_cast<int>(o);
}

int rleDecode(const uint8_t* in, size_t size, uint8_t* out, size_t capacity) {
    size_t o = 0;
    size_t i = 0;
    while (i < size) {
        const uint8_t b = in[i];
        if (b != 0x00 && b != 0xFF) {
            size_t j = i + 1;
            while (j < size && in[j] != 0x00 && in[j] != 0xFF) ++j;
            const size_t n = j - i;
            if (n > capacity - o) return -1;
            std::memcpy(out + o, in + i, n);
            o += n;
            i = j;
            continue;
        }
        if (i + 1 >= size) return -1;
        // Counts up to 255 are accepted, though the encoder writes none above 127.
        const size_t count = in[i + 1];
        if (count > capacity - o) return -1;
        std::memset(out + o, b, count);
        o += count;
        i += 2;
    }
    return static_cast<int>(o);
}

/*
 * Converts between Windows-1252 and Unicode, as UTF-8 or as one char32_t per character. The public
 * functions all go through toCodePoint or fromCodePoint, which share one table for the bytes where
 * Windows-1252 departs from Latin-1. Nothing here reports an error: what cannot be converted
 * becomes a question mark.
 */
#include "platform/os/text_codec.h"

namespace plat::os {
namespace {

// Code points of Windows-1252 bytes 0x80..0x9F (0 where the byte is undefined; kept as U+0080.. then).
const char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Outside the table a byte equals its code point: 0x80 gives U+20AC, but 0xE9 gives U+00E9 and the
// undefined 0x81 gives U+0081.
char32_t toCodePoint(unsigned char c) {
    if (c >= 0x80 && c <= 0x9F && kHigh[c - 0x80] != 0) return kHigh[c - 0x80];
    return c;
}

// The inverse of toCodePoint. U+2122 stands at index 25 and gives 0x99. Zero entries cannot match
// in the search, since code point 0 has already returned above it.
char fromCodePoint(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp) return static_cast<char>(0x80 + i);
    // U+0081 goes back to 0x81, but U+0080 has no byte because 0x80 means the euro sign.
    if (cp >= 0x80 && cp <= 0x9F && kHigh[cp - 0x80] == 0) return static_cast<char>(cp);
    return '?';
}

// Writes the shortest form: U+20AC takes the third branch and becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string cp1252ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // The unsigned type matters: a negative char would turn into a huge code point.
    for (unsigned char c : text) appendUtf8(out, toCodePoint(c));
    return out;
}

std::string utf8ToCp1252(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t cp;
        size_t len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else {
            // A stray continuation byte or a lead byte from 0xF8 up costs one question mark.
            out += '?';
            ++i;
            continue;
        }
        // Keeps the loop below inside the text; a sequence cut off by the end gives one question
        // mark and ends the conversion.
        if (i + len > text.size()) {
            out += '?';
            break;
        }
        bool valid = true;
        for (size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            // Each continuation byte adds six bits: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // An over-long form (the NUL of C0 80, a slash hidden in three bytes) is no character: a
        // decoder that took it would let bytes through that a check on the text never saw.
        static constexpr char32_t kShortest[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid && cp < kShortest[len]) valid = false;
        if (!valid) {
            out += '?';
            // Only the lead byte is skipped, so a good character after it is kept: C3 41 becomes
            // "?A".
            ++i;
            continue;
        }
        out += fromCodePoint(cp);
        i += len;
    }
    return out;
}

std::u32string cp1252ToWide(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    for (unsigned char c : text) out += toCodePoint(c);
    return out;
}

// The result has one byte for each code point, so positions in both strings agree.
std::string wideToCp1252(const std::u32string& text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) out += fromCodePoint(cp);
    return out;
}

}  // namespace plat::os

#include "support/strings.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Length of the text within size bytes (size when there is no terminator in them).
size_t boundedLength(const char* text, size_t size) { return ::strnlen(text, size); }

}  // namespace

char strFoldCase(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 32);
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 32);
    switch (u) {
    case 0x8A: return static_cast<char>(0x9A);
    case 0x8C: return static_cast<char>(0x9C);
    case 0x8E: return static_cast<char>(0x9E);
    case 0x9F: return static_cast<char>(0xFF);
    default: return c;
    }
}

char strUpperCase(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 32);
    switch (u) {
    case 0x9A: return static_cast<char>(0x8A);
    case 0x9C: return static_cast<char>(0x8C);
    case 0x9E: return static_cast<char>(0x8E);
    case 0xFF: return static_cast<char>(0x9F);
    default: return c;
    }
}

int strIsEmpty(const char* text) { return text == nullptr || *text == 0 ? 1 : 0; }

char* strClear(char* buffer) {
    if (buffer) *buffer = 0;
    return buffer;
}

char* strDuplicate(const char* text) {
    if (text == nullptr) return nullptr;
    size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(modAllocUnchecked(n));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

void strFree(char** text) { freeAndClear(text); }

int strEqual(const char* a, const char* b, int caseSensitive) {
    if (a == nullptr || b == nullptr || *a == 0 || *b == 0) return 0;
    if (caseSensitive) {
        while (*a && *a == *b) ++a, ++b;
    } else {
        // Equal bytes need no folding; only differing ones are folded (the INI and list lookups
        // compare many keys that share long prefixes).
        while (*a && (*a == *b || strFoldCase(*a) == strFoldCase(*b))) ++a, ++b;
    }
    return *a == 0 && *b == 0 ? 1 : 0;
}

int strEqualN(const char* a, const char* b, int n, int caseSensitive) {
    if (a == nullptr || b == nullptr || n <= 0 || *a == 0 || *b == 0) return 0;
    for (int i = 0; i < n; ++i) {
        char ca = caseSensitive ? a[i] : strFoldCase(a[i]);
        char cb = caseSensitive ? b[i] : strFoldCase(b[i]);
        if (ca != cb) return 0;
        if (ca == 0) return 1;
    }
    return 1;
}

char* strCopy(char* destination, const char* source, int size) {
    if (destination == nullptr || size <= 0) return destination;
    size_t n = source ? boundedLength(source, static_cast<size_t>(size) - 1) : 0;
    if (n > 0) std::memmove(destination, source, n);
    destination[n] = 0;
    return destination;
}

int strUtf8Sequence(const unsigned char* p, uint32_t* code) {
    const unsigned char lead = p[0];
    int n = 0;
    uint32_t value = 0, least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2, value = lead & 0x1Fu, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3, value = lead & 0x0Fu, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4, value = lead & 0x07u, least = 0x10000;
    } else {
        return 0;
    }
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;  // the terminator ends a sequence too
        value = (value << 6) | (p[i] & 0x3Fu);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *code = value;
    return n;
}

namespace {

// Characters that steer a terminal, start a line or turn the direction of the text around them: the
// C1 controls, the line and paragraph separators (viewers and editors break lines on them), the
// direction marks (left-to-right, right-to-left, Arabic letter) and the bidirectional embeddings,
// overrides and isolates.
bool steers(uint32_t code) {
    return (code >= 0x80 && code <= 0x9F) || code == 0x061C || code == 0x200E || code == 0x200F ||
           code == 0x2028 || code == 0x2029 || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

}  // namespace

char* strEscapeControls(char* destination, const char* source, int size) {
    if (destination == nullptr || size <= 0) return destination;
    // Built aside first: the source may be the destination, and an escape takes several bytes.
    std::string text;
    const auto limit = static_cast<size_t>(size) - 1;
    const auto* p = reinterpret_cast<const unsigned char*>(source != nullptr ? source : "");
    while (*p != 0) {
        char escape[16];
        int used = 1;
        uint32_t code = 0;
        const int sequence = strUtf8Sequence(p, &code);
        if (*p < 0x20 || *p == 0x7F) {
            escape[0] = '^';
            escape[1] = *p == 0x7F ? '?' : static_cast<char>(*p + 0x40);
            escape[2] = 0;
        } else if (sequence > 0 && steers(code)) {
            std::snprintf(escape, sizeof escape, "<U+%04X>", static_cast<unsigned>(code));
            used = sequence;
        } else if (sequence == 0 && *p >= 0x80 && *p <= 0x9F) {
            // A byte of the C1 range on its own: an eight-bit terminal takes it as a control (0x9B
            // starts a control sequence, as escape and "[" do).
            std::snprintf(escape, sizeof escape, "<%02X>", static_cast<unsigned>(*p));
        } else {
            // A character as it stands, a well-formed UTF-8 sequence whole.
            used = sequence > 0 ? sequence : 1;
            if (text.size() + static_cast<size_t>(used) > limit) break;
            text.append(reinterpret_cast<const char*>(p), static_cast<size_t>(used));
            p += used;
            continue;
        }
        const size_t n = std::strlen(escape);
        if (text.size() + n > limit) break;
        text.append(escape, n);
        p += used;
    }
    std::memcpy(destination, text.c_str(), text.size() + 1);
    return destination;
}

char* strAppend(char* destination, const char* source, int size) {
    if (destination == nullptr || size <= 0) return destination;
    auto limit = static_cast<size_t>(size);
    size_t used = boundedLength(destination, limit);
    if (used >= limit) {
        destination[limit - 1] = 0;
        return destination;
    }
    if (source == nullptr) return destination;
    size_t n = boundedLength(source, limit - 1 - used);
    std::memmove(destination + used, source, n);
    destination[used + n] = 0;
    return destination;
}

char* strToUpper(char* text) {
    if (text)
        for (char* p = text; *p; ++p) *p = strUpperCase(*p);
    return text;
}

char* strToLower(char* text) {
    if (text)
        for (char* p = text; *p; ++p) *p = strFoldCase(*p);
    return text;
}

char* strTrimLeft(char* text) {
    if (text == nullptr) return text;
    const char* p = text;
    while (isSpace(*p)) ++p;
    if (p != text) std::memmove(text, p, std::strlen(p) + 1);
    return text;
}

char* strTrimRight(char* text) {
    if (text == nullptr) return text;
    size_t n = std::strlen(text);
    while (n > 0 && isSpace(text[n - 1])) --n;
    text[n] = 0;
    return text;
}

char* strTrim(char* text) { return strTrimLeft(strTrimRight(text)); }

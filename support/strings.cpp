#include "support/strings.h"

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

char* strEscapeControls(char* destination, const char* source, int size) {
    if (destination == nullptr || size <= 0) return destination;
    // Built aside first: the source may be the destination, and an escape takes two bytes.
    std::string text;
    const auto limit = static_cast<size_t>(size) - 1;
    for (const char* p = source != nullptr ? source : ""; *p != 0; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        const bool control = c < 0x20 || c == 0x7F;
        if (text.size() + (control ? 2 : 1) > limit) break;
        if (control) {
            text += '^';
            text += c == 0x7F ? '?' : static_cast<char>(c + 0x40);
        } else {
            text += *p;
        }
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

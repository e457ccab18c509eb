#include "support/strings.h"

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

int strEqual(const char* a, const char* b, int caseSensitive) {
    if (a == nullptr || b == nullptr || *a == 0 || *b == 0) return 0;
    if (caseSensitive) {
        while (*a && *a == *b) ++a, ++b;
    } else {
        while (*a && strFoldCase(*a) == strFoldCase(*b)) ++a, ++b;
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

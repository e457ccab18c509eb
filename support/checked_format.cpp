#include "support/checked_format.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "support/c_locale.h"

namespace {

char kindOf(char conversion) {
    switch (conversion) {
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
    case 'o':
    case 'c': return 'd';
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G': return 'f';
    case 's': return 's';
    default: return 0;
    }
}

}  // namespace

int formatPatternAccepts(const char* pattern, const char* kinds) {
    if (pattern == nullptr) return 0;
    size_t used = 0;
    size_t available = kinds ? std::strlen(kinds) : 0;
    for (const char* p = pattern; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p && std::strchr("-+ #0", *p)) ++p;  // flags
        while (*p >= '0' && *p <= '9') ++p;          // width
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9') ++p;  // precision
        }
        char kind = kindOf(*p);
        if (kind == 0 || used >= available || kinds[used] != kind) return 0;
        ++used;
    }
    return 1;
}

char* formatChecked(char* out, int size, const char* pattern, const char* kinds, ...) {
    if (out == nullptr || size <= 0) return out;
    if (pattern == nullptr) {
        out[0] = 0;
        return out;
    }
    if (!formatPatternAccepts(pattern, kinds)) {
        std::snprintf(out, static_cast<size_t>(size), "%s", pattern);
        return out;
    }
    va_list args;
    va_start(args, kinds);
    vformatC(out, size, pattern, args);
    va_end(args);
    return out;
}

/*
 * Checks a pattern's conversions against the kinds the caller declares and formats only if they
 * agree; otherwise the pattern itself is copied out as text. The check runs before the variable
 * arguments are touched.
 */
#include "support/checked_format.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "support/c_locale.h"
#include "support/module_globals.h"

namespace {

// Length modifiers have no kind, so "%ld" is refused, as is a "%" at the end of the pattern.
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

// Reads the digits of a width or precision, saturating; steps past them.
int readCount(const char*& p) {
    int value = 0;
    // Stops growing once above the limit, so the value can't exceed 512 * 10 + 9 = 5129, however
    // many digits follow.
    for (; *p >= '0' && *p <= '9'; ++p) value = value > kMaxFormatCount ? value : value * 10 + (*p - '0');
    return value;
}

enum class Check { kAccepted, kRefused, kTooWide };

Check checkPattern(const char* pattern, const char* kinds) {
    if (pattern == nullptr) return Check::kRefused;
    size_t used = 0;
    size_t available = kinds ? std::strlen(kinds) : 0;
    for (const char* p = pattern; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p && std::strchr("-+ #0", *p)) ++p;  // flags
        bool tooWide = readCount(p) > kMaxFormatCount;
        if (*p == '.') {
            ++p;
            // readCount stands first in the "||" because it must run in either case to step past
            // the digits.
            tooWide = readCount(p) > kMaxFormatCount || tooWide;
        }
        char kind = kindOf(*p);
        // With null kinds nothing is available, so the test ends before kinds is indexed. A
        // mismatch is reported ahead of an excessive width, which keeps the log message for
        // patterns whose conversions fit so far.
        if (kind == 0 || used >= available || kinds[used] != kind) return Check::kRefused;
        if (tooWide) return Check::kTooWide;
        ++used;
    }
    return Check::kAccepted;
}

}  // namespace

int formatPatternAccepts(const char* pattern, const char* kinds) {
    return checkPattern(pattern, kinds) == Check::kAccepted ? 1 : 0;
}

char* formatChecked(char* out, int size, const char* pattern, const char* kinds, ...) {
    if (out == nullptr || size <= 0) return out;
    if (pattern == nullptr) {
        out[0] = 0;
        return out;
    }
    Check check = checkPattern(pattern, kinds);
    if (check != Check::kAccepted) {
        if (check == Check::kTooWide)
            dbgPrint("Format %s refused: a width or precision above %d", pattern, kMaxFormatCount);
        // Passed as an argument, so its per cent signs are copied and not interpreted; the result
        // is cut to size.
        std::snprintf(out, static_cast<size_t>(size), "%s", pattern);
        return out;
    }
    va_list args;
    va_start(args, kinds);
    vformatC(out, size, pattern, args);
    va_end(args);
    return out;
}

/*
 * Parses and prints numbers with a locale object of its own, so a decimal comma in the process
 * locale can't change the result.
 */
#include "support/c_locale.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {

locale_t cLocale() {
    // Created at the first call and kept for the life of the process.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

}  // namespace

double parseDoubleC(const char* text, char** end) {
    if (text == nullptr) {
        if (end) *end = nullptr;
        return 0.0;
    }
    return strtod_l(text, end, cLocale());
}

int vformatC(char* out, int size, const char* format, va_list args) {
    // Switches the calling thread only; the previous locale must be put back after printing, or
    // later output of this thread would change.
    locale_t previous = uselocale(cLocale());
    int n = std::vsnprintf(out, size > 0 ? static_cast<size_t>(size) : 0, format, args);
    uselocale(previous);
    return n;
}

int formatC(char* out, int size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = vformatC(out, size, format, args);
    va_end(args);
    return n;
}

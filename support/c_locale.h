// Number parsing and printing in the "C" locale, whatever locale the process runs in.
#pragma once

#include <cstdarg>

// strtod in the "C" locale (end may be null).
double parseDoubleC(const char* text, char** end = nullptr);
// vsnprintf / snprintf in the "C" locale; return what vsnprintf returns.
int vformatC(char* out, int size, const char* format, va_list args);
int formatC(char* out, int size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// printf-style formatting of patterns that come from data files. The caller says which conversions
// it passes, in order, as a string of kinds: 'd' an int (d i u x X o c), 'f' a double (f F e E g G),
// 's' a text. A pattern whose conversions are not a prefix of those kinds (a "%s" where an int is
// passed, "%n", "*" widths, more conversions than arguments) is used as it stands, unformatted, so a
// data text can never make the formatter read arguments that are not there. So is a pattern with a
// width or precision above kMaxFormatCount (logged): "%.2000000000d" would cost seconds and
// "%8444.888E" gigabytes inside the C library before the result is cut to the buffer.
#pragma once

constexpr int kMaxFormatCount = 512;

// Writes at most size bytes (always terminated when size > 0); returns out.
char* formatChecked(char* out, int size, const char* pattern, const char* kinds, ...);
// 1 when the pattern's conversions are a prefix of kinds.
int formatPatternAccepts(const char* pattern, const char* kinds);

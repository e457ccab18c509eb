// Bounded single-byte (Windows-1252) string routines.
#pragma once

#include <cstddef>

// Case-insensitive comparisons fold ASCII and the Latin letters of Windows-1252.
char strFoldCase(char c);

// 1 when both texts are non-null, non-empty and equal (case-insensitive when caseSensitive is 0).
// Two empty texts are not equal.
int strEqual(const char* a, const char* b, int caseSensitive);
// The same over the first n bytes; 0 when n <= 0.
int strEqualN(const char* a, const char* b, int n, int caseSensitive);

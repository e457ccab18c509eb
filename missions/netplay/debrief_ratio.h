// The kills-to-losses ratio of the multiplayer debriefing: two numbers a and b ("a : b" by the text
// file's pattern) from the kills and losses of the local player's data.
#pragma once

#include <cstdint>

// The two numbers as texts (each buffer at least 16 bytes): a over b, the larger side reduced to 1
// (a ratio of at most 10 with one decimal, above 10 rounded half away from zero); kills or losses of 0
// or less give that side 0 and the other its count. false (a and b empty) when both are 0 or less:
// no ratio applies.
bool mpRatioParts(int16_t kills, int16_t losses, char* a, char* b);
// The ratio text: naText when no ratio applies, else the pattern (from a data file, formatted through
// the checked formatter with the two texts) into out (size bytes).
void mpRatioText(int16_t kills, int16_t losses, const char* pattern, const char* naText, char* out,
                 int32_t size);

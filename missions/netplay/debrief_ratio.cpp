/*
 * Reduces a pair of counts to two short texts and puts them into a pattern. mpRatioParts settles
 * the cases with a zero or a one itself and leaves the division to ratioOf, so the divisor there
 * is at least 2. mpRatioText falls back to naText when there is no ratio.
 */
#include "missions/netplay/debrief_ratio.h"

#include <cmath>
#include <cstdio>

#include "support/checked_format.h"
#include "support/strings.h"

namespace {

constexpr int kPart = 16;

// 7 and 2 give "3.5"; 25 and 2 give 12.5, above 10, and so "13".
void ratioOf(int16_t larger, int16_t smaller, char* out) {
    const float r = static_cast<float>(larger) / static_cast<float>(smaller);
    if (r <= 10.0f)
        std::snprintf(out, kPart, "%.1f", static_cast<double>(r));
    else
        std::snprintf(out, kPart, "%d", static_cast<int>(std::lround(static_cast<double>(r))));
}

}  // namespace

bool mpRatioParts(int16_t kills, int16_t losses, char* a, char* b) {
    a[0] = b[0] = 0;
    if (kills <= 0 && losses <= 0) return false;
    std::snprintf(a, kPart, "1");
    std::snprintf(b, kPart, "1");
    if (losses <= 0) {
        std::snprintf(a, kPart, "%d", kills);
        std::snprintf(b, kPart, "0");
    } else if (kills <= 0) {
        std::snprintf(a, kPart, "0");
        std::snprintf(b, kPart, "%d", losses);
    } else if (losses == 1) {
        // Division by one is skipped so the count stays whole: 5 and 1 give "5", not "5.0".
        std::snprintf(a, kPart, "%d", kills);
    } else if (kills == 1) {
        std::snprintf(b, kPart, "%d", losses);
    } else if (kills >= losses) {
        // Equal counts above one also come here: 4 and 4 give "1.0" against "1".
        ratioOf(kills, losses, a);
    } else {
        ratioOf(losses, kills, b);
    }
    return true;
}

void mpRatioText(int16_t kills, int16_t losses, const char* pattern, const char* naText, char* out,
                 int32_t size) {
    if (out == nullptr || size <= 0) return;
    char a[kPart];
    char b[kPart];
    if (!mpRatioParts(kills, losses, a, b)) {
        strCopy(out, naText != nullptr ? naText : "", size);
        return;
    }
    formatChecked(out, size, pattern != nullptr ? pattern : "", "ss", a, b);
}

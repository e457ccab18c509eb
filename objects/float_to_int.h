// Float to int conversions that are defined for every float: the value truncated towards zero and
// limited to the int32 range; NaN gives 0. Every float-to-int conversion of the framework (scores,
// counts) goes through it.
#pragma once

#include <cstdint>

inline int32_t truncToInt32(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483520.0f) return INT32_MAX;  // the largest float below 2^31
    if (v <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(v);
}

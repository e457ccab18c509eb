// Texts of call arguments for the recording doubles' call lines: numbers as "%g", vectors as
// "x,y,z", null pointers and texts as "(null)".
#pragma once

#include <cstdio>
#include <string>

namespace testkit {

inline std::string callText(const char* s) { return s ? s : "(null)"; }

inline std::string callNumber(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

template <typename T>
std::string callVector(const T* v, int n = 3) {
    if (v == nullptr) return "(null)";
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + callNumber(static_cast<double>(v[i]));
    return s;
}

}  // namespace testkit

// The checked formatter with patterns from data: the first byte picks the arguments the caller
// passes and the buffer size, the rest is the pattern. The result always fits the buffer, and a
// pattern is formatted only when it asks for exactly what is passed.
#include <cfloat>
#include <climits>
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "support/c_locale.h"
#include "support/checked_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    if (size == 0) return 0;
    const std::string pattern(reinterpret_cast<const char*>(data + 1),
                              strnlen(reinterpret_cast<const char*>(data + 1), size - 1));
    const int bufferSize = 1 + (data[0] >> 3) * 9;  // 1 .. 280
    std::string out(static_cast<size_t>(bufferSize) + 16, '\x7f');
    char* o = out.data();
    switch (data[0] & 7) {
    case 0: formatChecked(o, bufferSize, pattern.c_str(), ""); break;
    case 1: formatChecked(o, bufferSize, pattern.c_str(), "d", INT_MIN); break;
    case 2: formatChecked(o, bufferSize, pattern.c_str(), "f", -DBL_MAX); break;
    case 3: formatChecked(o, bufferSize, pattern.c_str(), "s", "text"); break;
    case 4: formatChecked(o, bufferSize, pattern.c_str(), "ds", 12345, "word"); break;
    case 5: formatChecked(o, bufferSize, pattern.c_str(), "sd", "file", -1); break;
    case 6: formatChecked(o, bufferSize, pattern.c_str(), "ddf", 7, INT_MAX, 1e-300); break;
    default: formatChecked(o, bufferSize, pattern.c_str(), "fsd", 0.5, "x", 0); break;
    }
    fuzz::fuzzCheck(std::strlen(o) < static_cast<size_t>(bufferSize), "the result does not fit its buffer");
    fuzz::fuzzCheck(out[static_cast<size_t>(bufferSize)] == '\x7f', "the formatter wrote past its buffer");
    formatPatternAccepts(pattern.c_str(), "dfs");
    parseDoubleC(pattern.c_str());
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    const struct {
        uint8_t selector;
        const char* pattern;
    } patterns[] = {
        {0x81, "Pilot%03d"},   {0xF9, "%d%%"},       {0x83, "%s crash"},     {0xFC, "%d %s,"},
        {0x45, "%s-%03d.bmp"}, {0x92, "%8.3f|%-5e"}, {0x16, "%x %o %c %+i"}, {0xFF, "%.2f %s %05d"},
    };
    int n = 0;
    for (const auto& p : patterns)
        seeds.emplace_back("pattern" + std::to_string(n++),
                           std::string(1, static_cast<char>(p.selector)) + p.pattern);
}

// Texture sets of an aircraft type's own INI file and the aircraft numbers of a set
// (`missions/selection/texture_sets.h`). The input: the type's INI, then a "--8<--" line and a
// numbers.lst image. Every set found by its Directory is the first set with that Directory, an empty
// name finds none; the numbers are the lines before each CR LF up to the first empty one, each a
// terminated text without CR or LF, never more than the image has line ends.
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "missions/selection/texture_sets.h"
#include "support/ini_file.h"

namespace {

struct Lines {
    int32_t count = 0;
    size_t crlf = 0;
};

void addLine(void* context, const char* line) {
    auto& lines = *static_cast<Lines*>(context);
    ++lines.count;
    const size_t length = std::strlen(line);
    fuzz::fuzzCheck(length < 260, "an aircraft number longer than its buffer");
    fuzz::fuzzCheck(length > 0, "an empty aircraft number");
    fuzz::fuzzCheck(std::strstr(line, "\r\n") == nullptr, "an aircraft number holds a line end");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    const auto parts = fuzz::splitParts({reinterpret_cast<const char*>(data), size}, 2);
    fuzz::writeScratchFile("Type.ini", parts[0]);
    {
        IniFile ini("Type.ini", 0, 0, kIniReadReserve);
        fuzz::fuzzCheck(textureSetFindIn(ini, "") == -1, "an empty directory found a set");
        char section[32];
        char directory[260];
        for (int32_t k = 0; k < 64; ++k) {
            std::snprintf(section, sizeof section, "TextureSet%03d", k + 1);
            if (!ini.iniSectionExists(section)) break;
            ini.iniGetString(section, "Directory", "", directory, sizeof directory);
            const int32_t found = textureSetFindIn(ini, directory);
            if (directory[0] == 0)
                fuzz::fuzzCheck(found == -1, "an empty directory found a set");
            else
                fuzz::fuzzCheck(found >= 0 && found <= k, "a set not found by its own directory");
        }
    }
    if (parts.size() < 2) return 0;
    Lines lines;
    for (size_t i = 0; i + 1 < parts[1].size(); ++i)
        if (parts[1][i] == '\r' && parts[1][i + 1] == '\n') ++lines.crlf;
    const int32_t count = numbersListCut(parts[1].data(), parts[1].size(), addLine, &lines);
    fuzz::fuzzCheck(count == lines.count, "the count differs from the lines handed out");
    fuzz::fuzzCheck(static_cast<size_t>(count) <= lines.crlf, "more numbers than line ends");
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    const std::string type = fuzz::sourceFile("data/game/Models/Swift/Swift.ini");
    seeds.emplace_back("swift", type + std::string(fuzz::kPartSeparator) +
                                    fuzz::sourceFile("data/game/Models/Swift/Base/numbers.lst"));
    seeds.emplace_back("no_last_line_end", type + std::string(fuzz::kPartSeparator) + "101\r\n102\r\n103");
    seeds.emplace_back("empty_line", type + std::string(fuzz::kPartSeparator) + "101\r\n\r\n103\r\n");
}

// airhost_soundgen FOLDER: writes the sample game's sounds into the folder.
#include <cstdio>
#include <string>

#include "tools/soundgen/sample_sounds.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!soundgen::writeSampleSounds(argv[1], error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}

// airhost_imagegen FOLDER: writes the sample game's front-end pictures into the folder.
#include <cstdio>
#include <string>

#include "tools/imagegen/sample_art.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!writeSampleArt(argv[1], error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}

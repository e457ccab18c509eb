// airhost_skygen FOLDER: writes the sample sky (the star file and the sky textures) into FOLDER/Sky
// (FOLDER is the game folder).
#include <string>

#include "tools/common/generator_main.h"
#include "tools/skygen/sky_art.h"

int main(int argc, char** argv) {
    return toolmain::runGenerator(argc, argv, "FOLDER", [](const char* folder, std::string& error) {
        return skygen::writeSkyFiles(folder, error);
    });
}

// airhost_terraingen FOLDER: writes the sample terrain's generated files into FOLDER (the game
// folder's Terrain/Selkie).
#include <string>

#include "tools/common/generator_main.h"
#include "tools/terraingen/sample_terrain.h"

int main(int argc, char** argv) {
    return toolmain::runGenerator(argc, argv, "FOLDER", [](const char* folder, std::string& error) {
        return selkie::writeFiles(folder, error);
    });
}

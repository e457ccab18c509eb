// airhost_terraingen FOLDER: writes the sample terrains' generated files into FOLDER (the game
// folder's Terrain): Selkie Island into Selkie/, Gannet Rock into Gannet/.
#include <string>

#include "tools/common/generator_main.h"
#include "tools/terraingen/gannet_terrain.h"
#include "tools/terraingen/sample_terrain.h"

int main(int argc, char** argv) {
    return toolmain::runGenerator(argc, argv, "FOLDER", [](const char* folder, std::string& error) {
        const std::string terrain(folder);
        return selkie::writeFiles(terrain + "/Selkie", error) &&
               gannet::writeFiles(terrain + "/Gannet", error);
    });
}

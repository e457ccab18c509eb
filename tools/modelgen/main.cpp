// airhost_modelgen GAME_FOLDER: writes the sample models' mesh files and textures into Models/ of the
// game folder (the definition INIs are hand-written in data/game/Models).
#include <string>

#include "tools/common/generator_main.h"
#include "tools/modelgen/sample_models.h"

int main(int argc, char** argv) {
    return toolmain::runGenerator(argc, argv, "GAME_FOLDER", [](const char* folder, std::string& error) {
        return modelgen::writeSampleModels(folder, error);
    });
}

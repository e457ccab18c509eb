// airhost_imagegen FOLDER: writes the sample game's front-end, menu, scene, radar, head-up display,
// particle, map, medal, pilot photo and loadout pictures into the folder.
#include <string>

#include "tools/common/generator_main.h"
#include "tools/imagegen/award_art.h"
#include "tools/imagegen/effect_art.h"
#include "tools/imagegen/item_art.h"
#include "tools/imagegen/loadout_art.h"
#include "tools/imagegen/map_art.h"
#include "tools/imagegen/menu_art.h"
#include "tools/imagegen/planning_art.h"
#include "tools/imagegen/radar_art.h"
#include "tools/imagegen/sample_art.h"
#include "tools/imagegen/scene_art.h"
#include "tools/imagegen/screen_art.h"

int main(int argc, char** argv) {
    return toolmain::runGenerator(argc, argv, "FOLDER", [](const char* folder, std::string& error) {
        return writeSampleArt(folder, error) && writeSceneArt(folder, error) && writeMenuArt(folder, error) &&
               writeItemArt(folder, error) && writeRadarArt(folder, error) && writeHudArt(folder, error) &&
               writeWarningArt(folder, error) && writeEffectArt(folder, error) &&
               writeScreenArt(folder, error) && writeMapArt(folder, error) && writeAwardArt(folder, error) &&
               writeLoadoutArt(folder, error) && writePlanningArt(folder, error);
    });
}

// The terrain list and the terrain description files (world/Landscape/terrain_list.h): a terrain
// folder of three subfolders, two with a description INI of their own name from the input and one
// without, scanned into the list; each terrain found, selected (its catalog switched) and its folder
// asked for; the list freed. What must hold: only described terrains listed, names the upper-cased
// folder names, numbers finite, the grid of a known kind, the selected entry the current one, and no
// catalog left open after the close.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_target.h"
#include "support/strings.h"
#include "world/Landscape/terrain_list.h"

namespace {

constexpr const char* kNames[] = {"ALPHA", "BRAVO"};

void writeTerrain(const char* folder, std::string_view description) {
    std::filesystem::create_directories(std::string("Terrain/") + folder);
    fuzz::writeScratchFile((std::string("Terrain/") + folder + "/" + folder + ".INI").c_str(), description);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    const auto parts = fuzz::splitParts({reinterpret_cast<const char*>(data), size}, 2);
    std::error_code ec;
    std::filesystem::remove_all("Terrain", ec);
    writeTerrain("Alpha", parts[0]);
    writeTerrain("Bravo", parts.size() > 1 ? parts[1] : parts[0]);
    std::filesystem::create_directories("Terrain/Empty");

    TerrainList list;
    list.setFolder("Terrain");
    list.load();
    fuzz::fuzzCheck(list.count() <= 2, "a terrain listed without a description");
    for (int32_t i = 0; i < list.count(); ++i) {
        const TerrainEntry* e = list.entry(i);
        fuzz::fuzzCheck(e != nullptr && e->name != nullptr && e->TerrainFullName != nullptr &&
                            e->folder != nullptr,
                        "an entry without its names");
        fuzz::fuzzCheck(strEqual(e->name, kNames[0], 1) || strEqual(e->name, kNames[1], 1),
                        "an entry named after no folder");
        fuzz::fuzzCheck(e->TerrainFullName[0] != 0, "a terrain listed without a full name");
        fuzz::fuzzCheck(std::isfinite(e->Width) && std::isfinite(e->Height) && std::isfinite(e->GridScale) &&
                            std::isfinite(e->Longitude) && std::isfinite(e->Latitude),
                        "a number of the description that is no number");
        fuzz::fuzzCheck(e->GridType == 0 || e->GridType == 1, "a grid of no kind");
        fuzz::fuzzCheck(list.find(e->name) == i, "an entry not found by its name");
    }
    for (const char* name : kNames) {
        const int32_t index = list.find(name);
        fuzz::fuzzCheck(list.select(name) == (index >= 0 ? 1 : 0), "a terrain selected that is not listed");
        if (index < 0) continue;
        fuzz::fuzzCheck(list.current() == list.entry(index), "the selected terrain is not the current one");
        char path[kTerrainPathSize];
        if (list.filePath(path, sizeof path))
            fuzz::fuzzCheck(std::strlen(path) < sizeof path, "a folder path past its buffer");
    }
    list.closeCatalog();
    fuzz::fuzzCheck(list.catalogPath()[0] == 0, "a catalog left open after the close");
    list.freeList();
    fuzz::fuzzCheck(list.count() == 0 && list.current() == nullptr, "entries left after the list was freed");
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    const std::string cut(fuzz::kPartSeparator);
    seeds.emplace_back("Selkie.ini", fuzz::sourceFile("data/game/Terrain/Selkie/Selkie.ini") + cut +
                                         "[Terrain]\nTerrainFullName=Bravo Range\nDogfightOnly=TRUE\n"
                                         "CatFile=..\\Alpha\\Alpha.INI\n[Map]\nGridType=NONE\n");
    seeds.emplace_back("numbers.ini",
                       "[Terrain]\r\nTerrainFullName=Edges\r\nLongitude=nan\r\nLatitude=1e999\r\n"
                       "[Map]\r\nWidth=-inf\r\nNumZoomLevels=99999999\r\nGridScale=\r\n" +
                           cut + "[Terrain]\r\nCatFile=Bravo\r\n");
}

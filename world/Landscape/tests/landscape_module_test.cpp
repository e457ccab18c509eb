// Landscape.so loaded for real through the module loader by the host core, with the sample game's
// terrain: listed, selected with its catalog, started for a flight and read back, then closed with
// every block it took given back.
#include <gtest/gtest.h>

#include <string>

#include "host/core/file_manager.h"
#include "host/core/interface_manager.h"
#include "support/interfaces/dll.h"
#include "support/interfaces/im.h"
#include "support/interfaces/ter.h"
#include "support/module_globals.h"
#include "testing/core_bringup.h"
#include "testing/temp_dir.h"
#include "tools/terraingen/sample_terrain.h"

namespace {

class LandscapeModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        moduleGlobals().dll->dllSetLibraryPath(LANDSCAPE_GAME_DIR);
        fileManager().fmgPushDirectory();  // the folder stack keeps its block once it has one
        fileManager().fmgPopDirectory();
        baseline = core.heapBlocks();
        ASSERT_EQ(moduleGlobals().dll->dllLoadLibrary("Landscape"), 1);
        ASSERT_EQ(im->imGetInterface("TER", reinterpret_cast<void**>(&ter)), 1);
    }
    void TearDown() override {
        if (ter) im->imReleaseInterface("TER", reinterpret_cast<void**>(&ter));
        EXPECT_EQ(moduleGlobals().dll->dllFreeLibrary("Landscape"), 1);
        EXPECT_TRUE(log.contains("Landscape DLL Deinitialized..."));
        EXPECT_EQ(fileManager().catalogCount(), 0) << "the module closes its terrain's catalog";
        EXPECT_EQ(core.heapBlocks(), baseline) << "every block given back";
    }
    testkit::ScopedWorkingDir cwd{LANDSCAPE_GAME_DIR};
    testkit::CoreBringup core{testkit::CoreOptions().inCurrentFolder()};
    testkit::CoreLog& log = core.log;
    ImInterface* im = &core.im();
    TerInterface* ter = nullptr;
    size_t baseline = 0;
};

TEST_F(LandscapeModuleTest, TheSampleTerrainIsListedSelectedStartedAndReadBack) {
    EXPECT_TRUE(log.contains("Landscape DLL Initialized..."));
    ter->terSetTerrainFolder("Terrain");
    ter->terLoadTerrainList();
    ASSERT_EQ(ter->terGetNumTerrains(), 1);
    EXPECT_STREQ(ter->terGetTerrainName(0), "SELKIE");
    EXPECT_STREQ(ter->terGetTerrainFullName(0), "Selkie Island");
    ASSERT_EQ(ter->terSelectTerrain("selkie"), 1);
    EXPECT_EQ(fileManager().catalogCount(), 1);
    ASSERT_EQ(ter->terSelectTerrain("SELKIE"), 1);
    EXPECT_EQ(fileManager().catalogCount(), 1);
    TerrainEntry* entry = nullptr;
    ter->terGetCurrentTerrain(&entry);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->DataFile, "SelkieData.ini");
    EXPECT_EQ(entry->GridType, 1);
    EXPECT_EQ(entry->NumZoomLevels, 3);

    const size_t beforeStart = core.heapBlocks();
    TerrainDetailSettings settings{60000.0f, 1, 3, 1, 1, 1, 2};
    ASSERT_EQ(ter->terInitTerrainSystem(&settings), 1);
    EXPECT_FALSE(log.contains("...unable to load Terrain Height Field SELKIE!"));
    EXPECT_FALSE(log.contains("...error reading HotSpot Image file!"));
    for (const std::string& line : log.lines)
        EXPECT_EQ(line.find("unable to open"), std::string::npos) << line;

    EXPECT_EQ(ter->terGetWidth(), 32000.0f);
    EXPECT_EQ(ter->terGetLength(), 32000.0f);
    EXPECT_EQ(ter->terGetHeightFieldWidth(), 320);
    EXPECT_EQ(ter->terGetTileFieldLength(), 80);
    EXPECT_EQ(ter->terGetTileSize(), 400.0);
    // The airfield strip is level at 20 m with up normals.
    const double stripY = (selkie::kStripRow + 0.5) * selkie::kTileSize;
    for (double x = selkie::kStripFirstColumn * selkie::kTileSize;
         x < (selkie::kStripFirstColumn + 5) * selkie::kTileSize; x += 137.0) {
        EXPECT_FLOAT_EQ(ter->terGetSurfaceHeight(x, stripY), 20.0f) << x;
        float n[3];
        ter->terGetNormal(x, stripY, n);
        EXPECT_FLOAT_EQ(n[2], 1.0f) << x;
        EXPECT_EQ(ter->terIsWater(x, stripY), 0);
    }
    // The open sea: height 0 and water.
    EXPECT_EQ(ter->terGetSurfaceHeight(3000, 5000), 0.0f);
    EXPECT_EQ(ter->terIsWater(3000, 5000), 1);
    // Water shows in the river's channel somewhere along its course.
    int riverWater = 0;
    for (double y = 15000; y < 16000; y += 25)
        for (double x = 14200; x < 15000; x += 25) riverWater += ter->terIsWater(x, y);
    EXPECT_GT(riverWater, 0);
    // A line across the western hill is blocked; raised above it, clear.
    const double west[3] = {13000, 16300, 150}, east[3] = {17500, 16300, 150};
    EXPECT_EQ(ter->terLineOfSight(west, east), 0);
    TerrainLineResult hit{};
    EXPECT_EQ(ter->terIntersectLine(west, east, &hit), 0);
    EXPECT_GT(hit.point[0], 14000.0);
    EXPECT_LT(hit.point[0], 17500.0);
    const double highWest[3] = {13000, 16300, 800}, highEast[3] = {17500, 16300, 800};
    EXPECT_EQ(ter->terLineOfSight(highWest, highEast), 1);

    ter->terCloseTerrain();
    EXPECT_EQ(core.heapBlocks(), beforeStart) << "the terrain's blocks are back";
    EXPECT_EQ(ter->terGetWidth(), 0.0f);
    ter->terFreeTerrainList();
}

}  // namespace

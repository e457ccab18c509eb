// Landscape.so loaded for real through the module loader by the host core, with the sample game's
// terrain: listed, selected with its catalog, started for a flight over the real graphics engine
// (Rendercore on the headless device) and read back, then closed with every block, texture and
// GFX acquisition it took given back; and without a graphics engine, the fields alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "host/core/file_manager.h"
#include "host/core/interface_manager.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/dll.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/im.h"
#include "support/interfaces/ter.h"
#include "support/module_globals.h"
#include "testing/core_bringup.h"
#include "testing/golden_picture.h"
#include "testing/headless_device.h"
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
    // Rendercore loaded and started on a small headless screen (before Landscape, as the host
    // loads them).
    void startGraphics() {
        ASSERT_EQ(core.load("Rendercore"), 1);
        gfx = core.acquire<GfxInterface>("GFX");
        ASSERT_NE(gfx, nullptr);
        const DeviceSettings s = testkit::headlessDeviceSettings(160, 120);
        const EngineSettings e{0, 0, 0, 2, 1};
        ASSERT_EQ(gfx->gfxInitialize(&s, &e), 1);
    }
    void selectSample() {
        ter->terSetTerrainFolder("Terrain");
        ter->terLoadTerrainList();
        ASSERT_EQ(ter->terSelectTerrain("SELKIE"), 1);
    }
    // Whether the engine holds a texture at the index.
    bool textureExists(int texture) { return gfx->gfxGetTexturePixelFormat(texture) != nullptr; }

    TerInterface* ter = nullptr;
    GfxInterface* gfx = nullptr;
    size_t baseline = 0;
};

// The same over the real graphics engine, which stays up while the blocks are compared.
class LandscapeOverGraphicsTest : public LandscapeModuleTest {
protected:
    void SetUp() override {
        startGraphics();
        LandscapeModuleTest::SetUp();
    }
    void TearDown() override {
        LandscapeModuleTest::TearDown();
        if (gfx == nullptr) return;
        gfx->gfxShutdown();
        core.release("GFX", gfx);
        EXPECT_EQ(core.unload("Rendercore"), 1);
    }
};

TEST_F(LandscapeOverGraphicsTest, TheSampleTerrainIsListedSelectedStartedAndReadBack) {
    EXPECT_TRUE(log.contains("Landscape DLL Initialized..."));
    ter->terSetTerrainFolder("Terrain");
    ter->terLoadTerrainList();
    // Listed by folder name: the dogfight-only Gannet Rock, then Selkie Island.
    ASSERT_EQ(ter->terGetNumTerrains(), 2);
    EXPECT_STREQ(ter->terGetTerrainName(0), "GANNET");
    EXPECT_EQ(ter->terIsDogfightOnly(0), 1);
    EXPECT_STREQ(ter->terGetTerrainName(1), "SELKIE");
    EXPECT_STREQ(ter->terGetTerrainFullName(1), "Selkie Island");
    EXPECT_EQ(ter->terIsDogfightOnly(1), 0);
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
    const int gfxUses = core.count("GFX");
    TerrainDetailSettings settings{60000.0f, 1, 3, 1, 1, 1, 2};
    ASSERT_EQ(ter->terInitTerrainSystem(&settings), 1);
    EXPECT_EQ(core.count("GFX"), gfxUses + 1) << "the terrain holds GFX for the flight";
    EXPECT_FALSE(log.contains("Unable to get Interface GFX!"));
    EXPECT_FALSE(log.contains("Landscape: no graphics engine, terrain textures are not created"));
    EXPECT_FALSE(log.contains("...unable to create noise texture!"));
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

    // The engine holds the tile images (kept), the tree image and the noise texture.
    int textures = 0;
    for (int i = 0; i < 32; ++i) textures += textureExists(i) ? 1 : 0;
    EXPECT_GE(textures, 9) << "seven tile images, the trees and the noise";

    ter->terCloseTerrain();
    EXPECT_EQ(core.count("GFX"), gfxUses) << "GFX released with the terrain";
    for (int i = 0; i < 32; ++i) EXPECT_FALSE(textureExists(i)) << "texture " << i << " released";
    EXPECT_EQ(core.heapBlocks(), beforeStart) << "the terrain's blocks are back";
    EXPECT_EQ(ter->terGetWidth(), 0.0f);
    ter->terFreeTerrainList();
}

// The island from a camera south of it, 700 m up and looking north and down, drawn through the
// real engine: far meshes, detail cells and water, compared with the stored picture.
TEST_F(LandscapeOverGraphicsTest, TheIslandSeenFromTheSouthMatchesItsGoldenPicture) {
    selectSample();
    TerrainDetailSettings settings{60000.0f, 2, 3, 1, 1, 0, 0};
    ASSERT_EQ(ter->terInitTerrainSystem(&settings), 1);
    CameraObject* camera = gfx->gfxCreateCamera(kCameraPerspective);
    ASSERT_NE(camera, nullptr);
    CameraParams* p = nullptr;
    camera->cameraGetParams(&p);
    p->viewportLeft = p->viewportTop = 0;
    p->viewportRight = 159;
    p->viewportBottom = 119;
    p->fieldOfView = 70.0f;
    p->aspect = 160.0f / 120.0f;
    p->nearDistance = 20.0f;
    p->farDistance = 60000.0f;
    const double position[3] = {16000.0, 12500.0, 700.0};
    const float c = std::cos(0.3f), s = std::sin(0.3f);
    const float orientation[9] = {1, 0, 0, 0, c, -s, 0, s, c};
    camera->cameraSetPosition(position);
    camera->cameraSetOrientation(orientation);
    camera->cameraUpdateProjection();
    gfx->gfxSetCamera(camera);
    const ColorRGB white{1, 1, 1}, background{0.5f, 0.6f, 0.9f};
    gfx->gfxSetAmbientColor(&white);
    gfx->gfxSetBackgroundColor(&background);
    gfx->gfxSetFogEnabled(0);
    ASSERT_EQ(gfx->gfxBeginScene(), 1);
    gfx->gfxClearBackground();
    ter->terUpdateView();
    gfx->gfxSetupView();
    ter->terRender();
    gfx->gfxRenderMeshes();
    gfx->gfxClearZBuffer();
    gfx->gfxRenderObjects();
    EXPECT_GT(gfx->gfxGetTriangleCount(), 1000);
    gfx->gfxEndFrameStatistics();
    gfx->gfxEndScene();
    gfx->gfxPresent();
    ASSERT_EQ(gfx->gfxTakeScreenShot("island.bmp"), 1);
    testkit::Picture shot;
    ASSERT_TRUE(testkit::readGoldenPicture("island.bmp", &shot));
    std::remove("island.bmp");
    int sky = 0;
    for (int x = 0; x < shot.width; ++x) sky += shot.at(x, shot.height - 1) == shot.at(0, 0) ? 1 : 0;
    EXPECT_EQ(sky, 0) << "the bottom row shows ground, not the background";
    testkit::expectGoldenPicture(shot, std::string(LANDSCAPE_GOLDEN_DIR) + "/island.bmp",
                                 std::getenv("AIRHOST_GOLDEN_DUMP"));
    gfx->gfxSetCamera(nullptr);
    gfx->gfxReleaseCamera(&camera);
    ter->terCloseTerrain();
    ter->terFreeTerrainList();
}

TEST_F(LandscapeModuleTest, WithoutAGraphicsEngineTheFieldsLoadAndTexturesAreSkipped) {
    selectSample();
    const size_t beforeStart = core.heapBlocks();
    TerrainDetailSettings settings{60000.0f, 1, 3, 1, 1, 1, 2};
    ASSERT_EQ(ter->terInitTerrainSystem(&settings), 1);
    EXPECT_TRUE(log.contains("Unable to get Interface GFX!"));
    int skipped = 0;
    for (const std::string& line : log.lines)
        skipped += line == "Landscape: no graphics engine, terrain textures are not created" ? 1 : 0;
    EXPECT_EQ(skipped, 1) << "logged once a load";
    EXPECT_EQ(ter->terGetWidth(), 32000.0f);
    EXPECT_EQ(ter->terIsWater(3000, 5000), 1);
    ter->terCloseTerrain();
    EXPECT_EQ(core.heapBlocks(), beforeStart);
    ter->terFreeTerrainList();
}

}  // namespace

// Loading a terrain: the data file's keys and defaults, the texture list, tile objects, fields that
// do not load or do not match, and the flight start's settings.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <algorithm>
#include <limits>

#include "support/material.h"
#include "support/module_globals.h"
#include "testing/recording_gfx.h"
#include "world/Landscape/relief.h"
#include "world/Landscape/tests/terrain_fixture.h"
#include "world/terrainfiles/byte_stream.h"
#include "world/terrainfiles/tile_objects.h"

namespace landtest {
namespace {

// Within a section no two keys share a value, so a key read into a neighbour's field fails the
// comparison. The object budgets are even, which keeps their halves at density 1 exact: 800
// becomes 400 and 600 becomes 300.
const char* const kAllKeys =
    "[TerrainMesh]\r\nTextureThreshold=0.5\r\nLowDetailMeshThreshold=0.25\r\nMedDetailMeshThreshold=0.125\r\n"
    "TileToHeightGridRatio=4\r\nRenderMeshVertexCount=4000\r\nRenderMeshIndexCount=6000\r\n"
    "SolidObjectVertexCount=800\r\nSolidObjectIndexCount=1200\r\nAlphaObjectVertexCount=400\r\n"
    "AlphaObjectIndexCount=600\r\n"
    "[NonTexturedMesh]\r\nHeightOffset=-12\r\n[TexturedMesh]\r\nHeightOffset=-6\r\n"
    "[HeightField]\r\nDetailScale=8\r\nDetailFrequency=0.02\r\nMaxHeight=900\r\nMinHeight=-20\r\n"
    "[NoiseTexture]\r\nStartFadeDistance=100\r\nEndFadeDistance=400\r\nSize=16\r\nMinColor=40\r\nMaxColor="
    "220\r\n"
    "Frequency=0.3\r\nResolutionFactor=6\r\n"
    "[NoiseTextureMaterial]\r\nNumTextureStages=1\r\n";

// Texture001 with trees (a TOD file), Texture002 without; Texture004 is beyond the gap.
const char* const kTextures =
    "[Texture001]\r\nFilename=Forest.bmp\r\nMipMapLevels=3\r\nHasWater=0\r\nColor=0.2, 0.5, 0.1\r\n"
    "SolidObjectTexture=Trees.bmp\r\nAlphaObjectTexture=Leaves.bmp\r\n"
    "[Texture002]\r\nFilename=Field.bmp\r\nHasWater=1\r\nColor=1.5, 0.5\r\n"
    "[Texture004]\r\nFilename=Lost.bmp\r\n";

// One solid tree and one alpha bush.
std::string treeFile() {
    // Builds both lists in memory, encodes them the way a TOD file stores them and returns the
    // bytes. The lists are released after the encoding, which still reads their vertices and
    // indices.
    TileObjectArray solid, alpha;
    solid.blockArrayAlloc(1);
    alpha.blockArrayAlloc(1);
    for (TileObjectArray* list : {&solid, &alpha}) {
        TileObject* o = list->record(0);
        // Density 1 halves this to 40 and density 2 leaves it at 80, so the stored value tells the
        // two cases apart.
        o->chance = 80;
        o->vertexCount = 3;
        o->indexCount = 3;
        o->triangleCount = 1;
        o->vertices = static_cast<TileObjectVertex*>(modAlloc(sizeof(TileObjectVertex) * 3));
        // The vertices go into the file too; zeroing them keeps its bytes independent of what the
        // allocation held before.
        std::memset(o->vertices, 0, sizeof(TileObjectVertex) * 3);
        o->indices = static_cast<uint16_t*>(modAlloc(sizeof(uint16_t) * 3));
        // The indices 0, 1, 2 stay below the vertex count of 3 and form the one triangle declared
        // above.
        for (uint16_t i = 0; i < 3; ++i) o->indices[i] = i;
    }
    VectorWriter out;
    encodeTileObjects(solid, alpha, out);
    freeTileObjects(&solid);
    freeTileObjects(&alpha);
    // The encoded data may contain zero bytes, so the string is built from a range, not from a C
    // string that would end at the first of them.
    return std::string(out.bytes.begin(), out.bytes.end());
}

// 8 x 8 samples of 10 m, 2 x 2 tiles of 40 m naming textures 0, 1, 3 and 1.
TerrainFiles farm(const std::string& data = std::string(kMaterialSections) + kAllKeys + kTextures) {
    // The two fields cover the same ground, 8 x 10 m and 2 x 40 m, both 80 m a side, so the
    // message about sizes that do not match stays out of the tests that use this terrain
    // unchanged.
    TerrainFiles t;
    t.name = "Farm";
    t.width = t.length = 8;
    // The heights run from 10 to 24 and rise along both axes. None is 0, so a loaded field differs
    // from an empty one, which answers 0.
    t.sample = [](int c, int r) { return static_cast<uint16_t>(10 + c + r); };
    t.tileWidth = t.tileLength = 2;
    t.tile = [](int c, int r) {
        // Stored row by row: column 0 of row 1 is tile 2 and names texture 3, which the list built
        // from kTextures does not reach.
        const uint16_t textures[4] = {0, 1, 3, 1};
        return TileRecord{textures[r * 2 + c], 0, 0, 0, {}};
    };
    t.data = data;
    // The file shares its stem with Forest.bmp, the image of Texture001. Tests that clear the
    // extra files get the same terrain without tile objects.
    t.extra["Forest.TOD"] = treeFile();
    return t;
}

TerrainDetailSettings flightSettings(int32_t density) {
    // Detail level 0 with water and noise switched on. DetailMeshSize 3 gives a window of 2 x 3 +
    // 1 = 7 cells a side, 49 in all.
    TerrainDetailSettings s = settingsWith(0, density);
    s.DetailMeshSize = 3;
    s.WaterEffect = 1;
    s.NoiseTexture = 1;
    return s;
}

// Floats are compared exactly: the decimal text in the file must round to the same float as the
// literal here.
TEST_F(LandscapeTest, EveryKeyOfTheDataFileIsRead) {
    writeTerrain(dir, farm());
    ASSERT_EQ(start("Farm", flightSettings(2)), 1);
    const TerrainMeshSettings& m = terrain.meshSettings();
    EXPECT_EQ(m.TextureThreshold, 0.5f);
    EXPECT_EQ(m.LowDetailMeshThreshold, 0.25f);
    EXPECT_EQ(m.MedDetailMeshThreshold, 0.125f);
    EXPECT_EQ(m.TileToHeightGridRatio, 4);
    EXPECT_EQ(m.RenderMeshVertexCount, 4000);
    EXPECT_EQ(m.RenderMeshIndexCount, 6000);
    EXPECT_EQ(m.SolidObjectVertexCount, 800);  // density 2 keeps the full budgets
    EXPECT_EQ(m.SolidObjectIndexCount, 1200);
    EXPECT_EQ(m.AlphaObjectVertexCount, 400);
    EXPECT_EQ(m.AlphaObjectIndexCount, 600);
    EXPECT_EQ(m.nonTexturedHeightOffset, -12.0f);
    EXPECT_EQ(m.texturedHeightOffset, -6.0f);
    const TerrainState& s = terrain.state();
    EXPECT_EQ(s.heights.DetailScale, 8.0f);
    EXPECT_EQ(s.heights.DetailFrequency, 0.02f);
    EXPECT_EQ(s.heights.MaxHeight, 900.0f);
    EXPECT_EQ(s.heights.MinHeight, -20.0f);
    EXPECT_EQ(s.textures.StartFadeDistance, 100.0f);
    EXPECT_EQ(s.textures.EndFadeDistance, 400.0f);
    EXPECT_EQ(s.textures.ResolutionFactor, 6.0f);
    EXPECT_EQ(terrain.detailWindowSide(), 7);
    EXPECT_EQ(terrain.detailCellCount(), 49);

    // Texture001, Texture002 and (after the gap) nothing more: a tile naming texture 3 shows texture 0.
    ASSERT_EQ(s.textures.count(), 2);
    EXPECT_EQ(s.tiles.tiles[2].texture, 0);
    const TerrainTexture* forest = s.textures.at(0);
    const TerrainTexture* field = s.textures.at(1);
    EXPECT_EQ(forest->used, 1);
    EXPECT_EQ(field->HasWater, 1);
    // The one Color line fills both ambient and diffuse; different components are checked, so a
    // mix-up of their order shows as well.
    EXPECT_EQ(forest->plain.ambient[1], 0.5f);
    EXPECT_EQ(forest->plain.diffuse[2], 0.1f);
    // The plain material has colour but no texture stage, while the normal one below keeps its
    // stage even when no texture could be created for it.
    EXPECT_EQ(forest->plain.stageCount, 0);
    EXPECT_EQ(field->plain.ambient[0], 0.0f) << "a colour of two parts is not read";
    EXPECT_EQ(forest->normal.stageCount, 1);
    EXPECT_EQ(forest->normal.stages[0].textureIndex, -1) << "no graphics engine: no texture";
    // Tile objects of the forest, with the solid and alpha materials.
    EXPECT_TRUE(s.textures.hasTileObjects);
    EXPECT_EQ(forest->solidObjects.count(), 1);
    EXPECT_EQ(forest->alphaObjects.count(), 1);
    EXPECT_EQ(forest->solidObjects.record(0)->chance, 80);
    EXPECT_EQ(forest->alphaMaterial.blendOp, kBlendSrcAlpha);
    EXPECT_EQ(field->solidObjects.count(), 0);
    EXPECT_EQ(terrain.detailSettings().LandfixtureDensity, 2);
    // The skipped textures are logged once per load.
    int skipped = 0;
    // Whole lines are compared and counted, because a search for the text would pass just as well
    // if the message came once per texture.
    for (const std::string& line : log.lines)
        skipped += line == "Landscape: no graphics engine, terrain textures are not created";
    EXPECT_EQ(skipped, 1);
}

TEST_F(LandscapeTest, TileObjectsFollowTheObjectDensity) {
    writeTerrain(dir, farm());
    ASSERT_EQ(start("Farm", flightSettings(1)), 1);
    EXPECT_EQ(terrain.state().textures.at(0)->solidObjects.record(0)->chance, 40);  // halved
    EXPECT_EQ(terrain.meshSettings().SolidObjectVertexCount, 400);
    EXPECT_EQ(terrain.meshSettings().AlphaObjectIndexCount, 300);

    // Density 0 reads no TOD file: no objects, no budgets, density 0.
    const TerrainDetailSettings none = flightSettings(0);
    // A second start on the selected terrain reads the data file again: the budgets follow the new
    // density and are not derived from the halved ones of the first start.
    ASSERT_EQ(terrain.terInitTerrainSystem(&none), 1);
    EXPECT_FALSE(terrain.state().textures.hasTileObjects);
    EXPECT_EQ(terrain.meshSettings().SolidObjectVertexCount, 0);

    // A terrain without TOD files runs with density 0 whatever the settings say; DetailMeshSize 0
    // turns the noise overlay off.
    TerrainFiles bare = farm();
    // Without Forest.TOD no objects can be read, though the data file still names the object
    // textures and their budgets.
    bare.extra.clear();
    bare.name = "Bare";
    writeTerrain(dir, bare);
    // The terrain list dates from before Bare was written; it is dropped so that the next start
    // can find the new folder.
    terrain.terFreeTerrainList();
    TerrainDetailSettings settings = flightSettings(3);
    settings.DetailMeshSize = 0;
    ASSERT_EQ(start("Bare", settings), 1);
    EXPECT_EQ(terrain.detailSettings().LandfixtureDensity, 0);
    EXPECT_EQ(terrain.meshSettings().AlphaObjectVertexCount, 0);
    // The settings ask for noise, but a DetailMeshSize of 0 overrides that, and the cell count is
    // 0, not the 1 that 2 x 0 + 1 would give.
    EXPECT_EQ(terrain.detailSettings().NoiseTexture, 0);
    EXPECT_EQ(terrain.detailCellCount(), 0);
}

// Covers nan, both infinities and 1e999, which is well formed but too large for a float or a
// double.
TEST_F(LandscapeTest, FloatsThatAreNotFiniteTakeTheirDefaults) {
    writeTerrain(dir, farm(std::string(kMaterialSections) +
                           "[TerrainMesh]\r\nTextureThreshold=nan\r\nLowDetailMeshThreshold=1e999\r\n"
                           "[TexturedMesh]\r\nHeightOffset=-inf\r\n[HeightField]\r\nDetailScale=inf\r\n"
                           "[Texture001]\r\nFilename=Forest.bmp\r\nHeightMapScale=nan\r\n"));
    ASSERT_EQ(start("Farm", settingsWith(0)), 1);
    EXPECT_EQ(terrain.meshSettings().TextureThreshold, 0.0f);
    EXPECT_EQ(terrain.meshSettings().LowDetailMeshThreshold, 0.0f);
    // This default is not 0, so the check tells a default that was taken from a value merely set
    // to zero.
    EXPECT_EQ(terrain.meshSettings().texturedHeightOffset, -5.0f);
    EXPECT_EQ(terrain.state().heights.DetailScale, 0.0f);
    EXPECT_EQ(terrain.state().textures.at(0)->HeightMapScale, 0.0f);
}

TEST_F(LandscapeTest, AMissingDataFileKeepsTheMeshSettingsAndTheFieldsStillLoad) {
    const TerrainDetailSettings level0 = settingsWith(0);
    writeTerrain(dir, farm());
    TerrainFiles other = farm();
    other.name = "Nodata";
    other.dataFile = "Gone.ini";
    writeTerrain(dir, other);
    // writeTerrain has written the data file as well; removing it leaves a terrain that names a
    // file which does not exist, with both fields in place.
    std::remove(dir.file("Terrain/Nodata/Gone.ini").c_str());
    ASSERT_EQ(start("Farm", settingsWith(0)), 1);
    ASSERT_EQ(terrain.terSelectTerrain("NODATA"), 1);
    // Emptied so that the message checked below must come from the second load.
    log.lines.clear();
    ASSERT_EQ(terrain.terInitTerrainSystem(&level0), 1);
    EXPECT_TRUE(log.contains("Unable to find terrain .ini file Gone.ini!"));
    EXPECT_EQ(terrain.meshSettings().RenderMeshVertexCount, 4000) << "kept from the previous terrain";
    // Farm's file says -6: the height offset returns to its default while the vertex count above
    // is kept.
    EXPECT_EQ(terrain.meshSettings().texturedHeightOffset, -5.0f);
    EXPECT_EQ(terrain.state().textures.count(), 0);
    // Tiles naming no texture are plain land.
    EXPECT_EQ(terrain.terIsWater(60, 60), 0);
    EXPECT_NEAR(terrain.terGetSurfaceHeight(45, 45), terrain.terGetHeight(45, 45), 1e-6);
    // Guards the comparison before it, which would also hold with 0 on both sides. The samples
    // give 10 + 4.5 + 4.5 = 19 here.
    EXPECT_GT(terrain.terGetHeight(45, 45), 0.0f);
}

TEST_F(LandscapeTest, FieldsThatDoNotLoadOrDoNotMatch) {
    const TerrainDetailSettings level0 = settingsWith(0);
    TerrainFiles noTiles = farm();
    noTiles.name = "Notiles";
    // A width of 0 makes the tile field unloadable while the height field stays good; the next
    // terrain is the reverse case.
    noTiles.tileWidth = 0;
    writeTerrain(dir, noTiles);
    TerrainFiles noHeights = farm();
    noHeights.name = "Noheights";
    noHeights.width = 0;
    writeTerrain(dir, noHeights);
    EXPECT_EQ(start("Notiles", settingsWith(0)), 0);
    EXPECT_TRUE(log.contains("...unable to load Terrain Tile Field NOTILES!"));
    // Although the height field of this terrain was good, a failed start leaves no half-loaded
    // ground: width and height both answer 0.
    EXPECT_EQ(terrain.terGetWidth(), 0.0f);
    EXPECT_EQ(terrain.terGetHeight(20, 20), 0.0f);
    // The failed start keeps the terrain list, so another terrain can be selected from it
    // directly.
    EXPECT_EQ(terrain.terSelectTerrain("Noheights"), 1);
    EXPECT_EQ(terrain.terInitTerrainSystem(&level0), 0);
    EXPECT_TRUE(log.contains("...unable to load Terrain Height Field NOHEIGHTS!"));
    EXPECT_EQ(terrain.terInitTerrainSystem(nullptr), 0);

    // A tile field smaller than the height field: logged; beyond it the ground is plain land.
    TerrainFiles small = farm();
    small.name = "Small";
    // One tile of 40 m across against 80 m of heights: everything from x = 40 on has heights but
    // no tile. The start still succeeds, since the mismatch is merely logged.
    small.tileWidth = 1;
    small.tile = [](int, int) { return TileRecord{1, 0, 0, 0, {}}; };  // the wet field texture
    writeTerrain(dir, small);
    terrain.terFreeTerrainList();
    terrain.terLoadTerrainList();
    EXPECT_EQ(terrain.terSelectTerrain("Small"), 1);
    ASSERT_EQ(terrain.terInitTerrainSystem(&level0), 1);
    EXPECT_TRUE(log.contains(
        "...height map (80.000000 x 80.000000) and tile map (40.000000 x 80.000000) sizes do not match!"));
    EXPECT_EQ(terrain.terGetTileValue(60, 20), 0.0f);
    EXPECT_EQ(terrain.terIsWater(60, 20), 0);
    EXPECT_EQ(terrain.terGetSurfaceHeight(60, 20), terrain.terGetHeight(60, 20));
    // The segment leaves the tile field at x = 40 and stays far above the ground, which is at most
    // 24 m high, so the missing tiles must not block it.
    const double a[3] = {10, 20, 200}, b[3] = {70, 60, 200};
    EXPECT_EQ(terrain.terLineOfSight(a, b), 1);
}

TEST_F(LandscapeTest, SavedFieldsReadBackTheSame) {
    writeTerrain(dir, farm());
    terrain.terSetTerrainFolder("Terrain");
    // Loaded without a flight start on purpose: a start rewrites tile records, for example texture
    // 3 to 0 in tile 2, and the saved tile field would no longer match the file byte for byte.
    ASSERT_EQ(terrain.terLoadTerrainData("FARM", 0), 1);
    terrain.terSaveTerrainFields("Copy");
    EXPECT_EQ(dir.read("Copy.HFD"), dir.read("Terrain/Farm/Farm.HFD"));
    EXPECT_EQ(dir.read("Copy.TFD"), dir.read("Terrain/Farm/Farm.TFD"));
}

// The release calls must balance the loads and creations: the recording engine counts no uses.
int liveTextures(const testkit::RecordingGfx& gfx) {
    return gfx.count("gfxLoadTexture") + gfx.count("gfxCreateTexture") - gfx.count("gfxReleaseTexture");
}

TEST_F(LandscapeTest, TexturesGoThroughTheGraphicsEngineAndComeBackAtTheEnd) {
    writeTerrain(dir, farm());
    testkit::RecordingGfx gfx;
    gfx.createdTextureBits = 24;
    // Set before the start, because the textures are created while the terrain starts.
    terrain.useGraphics(&gfx);
    ASSERT_EQ(start("Farm", flightSettings(2)), 1);
    // The order matters: the indices checked further down are the positions of the four loads and
    // the one creation, 0 to 4.
    const std::vector<std::string> expected = {
        "gfxLoadTexture Forest.bmp 1 3",  // mip-mapped normal material: MipMapLevels
        "gfxLoadTexture Trees.bmp 1 1",   // solid objects without MipMap: one level
        "gfxLoadTexture Leaves.bmp 1 0",  // alpha objects with MipMap: 0
        "gfxLoadTexture Field.bmp 1 0",
        "gfxCreateTexture 16 24 1",  // the noise texture, filled while locked
        "gfxGetTexturePixelFormat 4",    "gfxLockTexture 4", "gfxUnlockTexture 4",
    };
    std::vector<std::string> textureCalls;  // the terrain's meshes follow
    // A prefix test: rfind with position 0 can match at the start of the string and nowhere else.
    for (const std::string& call : gfx.calls)
        if (call.rfind("gfxCreateMesh", 0) != 0) textureCalls.push_back(call);
    EXPECT_EQ(textureCalls, expected);
    const TerrainTextureList& textures = terrain.state().textures;
    EXPECT_EQ(textures.at(0)->normal.stages[0].textureIndex, 0);
    EXPECT_EQ(textures.at(0)->solidMaterial.stages[0].textureIndex, 1);
    EXPECT_EQ(textures.at(0)->water.stages[0].textureIndex, -1);  // no water
    // The same index as the field's own load: the expected calls hold a single load of Field.bmp,
    // although two materials show it.
    EXPECT_EQ(textures.at(1)->water.stages[0].textureIndex, 3);   // water shows the field's image
    EXPECT_EQ(textures.at(1)->plain.stages[0].textureIndex, -1);
    EXPECT_EQ(textures.noiseTexture, 4);
    EXPECT_EQ(textures.noiseMaterial.stages[0].textureIndex, 4);
    // Each 24-bit pixel holds its grey three times, within MinColor .. MaxColor.
    const std::vector<uint8_t>& pixels = gfx.texturePixels.at(4);
    // 16 x 16 pixels of three bytes, 768 in all, with no padding between the rows.
    ASSERT_EQ(pixels.size(), 16u * 16u * 3u);
    for (size_t i = 0; i < pixels.size(); i += 3) {
        EXPECT_EQ(pixels[i], pixels[i + 1]);
        EXPECT_EQ(pixels[i], pixels[i + 2]);
        EXPECT_GE(pixels[i], 40);
        EXPECT_LE(pixels[i], 220);
    }
    // Four loaded images and the noise texture.
    EXPECT_EQ(liveTextures(gfx), 5);
    terrain.terCloseTerrain();
    EXPECT_EQ(liveTextures(gfx), 0) << "every texture released";

    // With WaterEffect off no water material shows a texture.
    TerrainDetailSettings dry = flightSettings(2);
    dry.WaterEffect = 0;
    // Closing keeps the selection, so the terrain starts again without being selected anew.
    ASSERT_EQ(terrain.terInitTerrainSystem(&dry), 1);
    EXPECT_EQ(terrain.state().textures.at(1)->water.stages[0].textureIndex, -1);
    terrain.terCloseTerrain();
    // The calls of both starts add up in the recording, so 0 means that the loads and releases
    // balance over the whole test.
    EXPECT_EQ(liveTextures(gfx), 0);
    // The engine is a local of this test, while the terrain belongs to the fixture and outlives
    // it; the pointer must be dropped before the body ends.
    terrain.useGraphics(nullptr);
}

TEST(NoiseTextureTest, SixteenAndThirtyTwoBitPixelsGoThroughTheEnginesConversion) {
    testkit::RecordingGfx gfx;
    const uint8_t greys[4] = {0, 255, 128, 8};
    // The 16-bit pixels hold 5, 6 and 5 bits. Grey 128 gives 16, 32, 16, which is 0x8410, stored
    // as 10 84; grey 8 gives 1, 2, 1, which is 0x0841, stored as 41 08. At 32 bits the fourth byte
    // stays 0.
    struct Case {
        int bits;
        std::vector<uint8_t> expected;  // little-endian pixels, rows of 2
    } cases[] = {
        {16, {0x00, 0x00, 0xFF, 0xFF, 0x10, 0x84, 0x41, 0x08}},
        {32, {0, 0, 0, 0, 255, 255, 255, 0, 128, 128, 128, 0, 8, 8, 8, 0}},
        {24, {0, 0, 0, 255, 255, 255, 128, 128, 128, 8, 8, 8}},
        {8, {0, 0, 0, 0}},  // another depth is left alone
    };
    for (const Case& c : cases) {
        gfx.createdTextureBits = c.bits;
        // Sized by the expected bytes and zeroed, so a depth that is left alone shows as zeros.
        std::vector<uint8_t> pixels(c.expected.size(), 0);
        noiseTextureFill(gfx, 0, c.bits, 2, greys, pixels.data());
        EXPECT_EQ(pixels, c.expected) << c.bits;
    }
}

TEST(NoiseTextureTest, GreyLevelsAreClampedAndSpanTheRange) {
    testkit::CountingMem mem;
    NoiseTable noise;
    for (int i = 0; i < 256; ++i) {
        // 37 is odd, so multiplying modulo 256 reaches all of 0 to 255 once: a true permutation,
        // and the same in every run.
        noise.perm[i] = static_cast<int16_t>((i * 37) & 255);
        // Seven different values from -1 (remainder 0) to 1 (remainder 6), which are the bounds
        // tested at the end.
        noise.value[i] = (i % 7) / 3.0f - 1.0f;
    }
    std::vector<uint8_t> clamped(32 * 32), plain(32 * 32), flat(32 * 32);
    // 300 is clamped to 255 and -5 to 0. The minimum stays above the maximum: the result equals
    // that of the reversed range 255 to 0.
    noiseTextureGreys(noise, 32, 300, -5, 0.37f, clamped.data());
    noiseTextureGreys(noise, 32, 255, 0, 0.37f, plain.data());
    EXPECT_EQ(clamped, plain);
    // With equal ends the grey must be exactly 77, whatever the noise value is.
    noiseTextureGreys(noise, 32, 77, 77, 0.37f, flat.data());
    for (uint8_t g : flat) EXPECT_EQ(g, 77);
    noiseTextureGreys(noise, 32, 0, 255, 0.37f, plain.data());
    int distinct = 0;
    // Counts the grey levels that occur at least once. The table has seven values, so more than 20
    // levels require values blended between them.
    for (int g = 0; g < 256; ++g) distinct += std::count(plain.begin(), plain.end(), g) > 0;
    EXPECT_GT(distinct, 20);
    // Coordinates that are not finite or far beyond any lattice give a value of the table.
    for (float x :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -3e38f, 3e38f}) {
        // The second coordinate is derived from the first, so it is not finite or is huge as well.
        // A NaN result would fail both comparisons below.
        const float n = noise.noise(x, 0.5f * x);
        EXPECT_GE(n, -1.0f);
        EXPECT_LE(n, 1.0f);
    }
}

}  // namespace
}  // namespace landtest

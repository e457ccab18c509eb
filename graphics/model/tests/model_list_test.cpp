// The model list and definition files: loading by name, index reuse, instances, the texture-set
// cache and its purge, shared materials, colour textures, levels and their distances, texture sets,
// decals and damage overlays.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/devices/device_list.h"
#include "graphics/devices/texture_list.h"
#include "graphics/imagefile/image.h"
#include "graphics/meshfile/model_node.h"
#include "graphics/model/gfx_model.h"
#include "graphics/model/model_definition.h"
#include "graphics/model/model_list.h"
#include "graphics/model/tests/model_fixture.h"
#include "graphics/rasterizer/gfx_module_state.h"
#include "support/material.h"
#include "testing/recording_rasterizer.h"

namespace {

using modeltest::ModelTest;

class ModelListTest : public ModelTest {
protected:
    void SetUp() override {
        gfxModuleState() = GfxModuleState();
        write("PLANE.LOD", meshwriter::writeLod(modeltest::threeNodeModel()));
    }
    void TearDown() override { gfxModuleState() = GfxModuleState(); }
    // A definition INI with its files in a folder of the model's name.
    void writeModel(const std::string& name, const std::string& ini) {
        write(name + "/PLANE.LOD", meshwriter::writeLod(modeltest::threeNodeModel()));
        core.dir.write(name + "/" + name + ".INI", ini);
    }

    // The engine's texture list on a recording rasterizer, for tests that load textures.
    void useTextures() {
        textures.texListInit(8);
        gfxModuleState().rasterizer = &raster;
        gfxModuleState().textures = &textures;
    }
    // A side x side TGA file of 24 bits.
    void writeTga(const std::string& path, int side) {
        Image* image = tgaImageCreate(side, side, 24);
        std::vector<uint8_t> bytes;
        ASSERT_EQ(imageEncode(*image, bytes), 1);
        image->release();
        write(path, bytes);
    }
    // The upper-cased name of a texture entry; empty for none.
    std::string textureName(int index) const {
        const TextureEntry* e = textures.entry(index);
        std::string name = e != nullptr ? e->name : "";
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return name;
    }

    testkit::RecordingRasterizer raster;
    DeviceList devices;
    TextureList textures{devices};
    ModelList list;
};

TEST_F(ModelListTest, NamesIndicesAndInstances) {
    const int a = list.modelListLoad("PLANE", nullptr, 0);
    ASSERT_EQ(a, 0);
    EXPECT_EQ(list.modelListLoad("plane", nullptr, 0), 0);
    EXPECT_TRUE(logged("Model plane already loaded!"));
    EXPECT_EQ(list.modelListLoad("PLANE", "PLANE.LOD", 0), 1);  // with a file name: a new model
    EXPECT_EQ(list.modelListLoad("P3", "PLANE.LOD", 0), 2);
    EXPECT_EQ(list.modelListLoad("P4", "PLANE.LOD", 0), 3);
    list.modelListUnload(2);
    EXPECT_EQ(list.modelListGet(2), nullptr);
    EXPECT_EQ(list.modelListLoad("P5", "PLANE.LOD", 0), 2);
    EXPECT_EQ(list.modelListLoad("GONE", nullptr, 0), -1);
    EXPECT_TRUE(logged("...unable to open file GONE.LOD!"));
    EXPECT_TRUE(logged("Unable to load new model GONE!"));
    EXPECT_EQ(list.modelListLoad("", nullptr, 0), -1);
    EXPECT_EQ(list.modelListCreateInstance(9), nullptr);
    GfxModel* instance = list.modelListCreateInstance(0);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(list.modelListFindNode(0, "GEAR"), 1);
    EXPECT_EQ(list.instanceCount(), 1);
    list.modelListDeleteInstance(&instance);
    EXPECT_EQ(instance, nullptr);
    EXPECT_EQ(list.instanceCount(), 0);
}

// Two users load one name and each makes an instance: the first one's unload leaves the model to the
// second, whose instance still draws from it; the model goes with the last unload.
TEST_F(ModelListTest, AModelLoadedTwiceStaysUntilBothLoadsAreUnloaded) {
    const int first = list.modelListLoad("PLANE", nullptr, 0);
    const int second = list.modelListLoad("PLANE", nullptr, 0);
    ASSERT_EQ(first, second);
    GfxModel* a = list.modelListCreateInstance(first);
    GfxModel* b = list.modelListCreateInstance(second);
    list.modelListDeleteInstance(&a);
    list.modelListUnload(first);
    ASSERT_NE(list.modelListGet(second), nullptr);
    EXPECT_FALSE(logged("unloaded with"));
    EXPECT_EQ(list.modelListFindNode(second, "GEAR"), 1);
    EXPECT_EQ(list.modelListLoad("P2", "PLANE.LOD", 0), 1) << "the shared entry is not free";
    list.modelListDeleteInstance(&b);
    list.modelListUnload(second);
    EXPECT_EQ(list.modelListGet(second), nullptr);
    EXPECT_EQ(list.modelListLoad("PLANE", nullptr, 0), first) << "loaded anew into the freed entry";
    EXPECT_EQ(list.modelListLoad("PLANE", nullptr, 0), first);
}

TEST_F(ModelListTest, MaterialsShareButForTextureIndicesAndTransparentOnesGetAColourTexture) {
    MaterialDefinition a = meshwriter::texturedMaterial("A.TGA", 1, 1, 1);
    MaterialDefinition b = a;
    b.stages[0].textureIndex = 5;
    MaterialDefinition* shared = list.modelListShareMaterial(&a);
    EXPECT_EQ(list.modelListShareMaterial(&b), shared);
    EXPECT_EQ(list.sharedMaterialCount(), 1);
    EXPECT_NE(shared->flags & kMaterialPriority1, 0);

    MaterialDefinition red = meshwriter::texturedMaterial("", 1, 0, 0);
    red.transparency = 0.5f;
    const MaterialDefinition* glass = list.modelListShareMaterial(&red);
    EXPECT_STREQ(glass->stages[0].textureName, "ff00007f");
    EXPECT_EQ(glass->stageCount, 1);
    EXPECT_EQ(glass->stages[0].colorOp, kStageTextureModulateDiffuse);

    // An equal transparent material shares the record and its colour texture: the second colour
    // texture made for the comparison is given back.
    useTextures();
    MaterialDefinition blue = meshwriter::texturedMaterial("", 0, 0, 1);
    blue.transparency = 0.25f;
    const MaterialDefinition* tinted = list.modelListShareMaterial(&blue);
    const int colour = tinted->stages[0].textureIndex;
    ASSERT_GE(colour, 0);
    EXPECT_EQ(list.modelListShareMaterial(&blue), tinted);
    EXPECT_EQ(tinted->stages[0].textureIndex, colour);
    int live = 0;
    for (int i = 0; i < textures.count(); ++i) live += textures.texListIsValid(i);
    EXPECT_EQ(live, 1);

    // Low detail: no specular, no reflection stage.
    list.setDetailLevel(0);
    MaterialDefinition shiny = meshwriter::texturedMaterial("S.TGA", 1, 1, 1);
    shiny.flags |= kMaterialSpecularEnabled;
    shiny.specularPower = 40;
    shiny.stages[1] = shiny.stages[0];
    shiny.stages[1].flags = kStageReflectionMapping;
    shiny.stageCount = 2;
    const MaterialDefinition* plain = list.modelListShareMaterial(&shiny);
    EXPECT_EQ(plain->flags & kMaterialSpecularEnabled, 0);
    EXPECT_EQ(plain->specularPower, 0.0f);
    EXPECT_EQ(plain->stageCount, 1);
}

TEST_F(ModelListTest, DefinitionLevelsDistancesAndShadow) {
    std::string ini;
    for (int i = 1; i <= 10; ++i)
        ini += "[LOD" + std::string(i < 10 ? "00" : "0") + std::to_string(i) +
               "]\r\nFilename=PLANE.LOD\r\nDistance=" + std::to_string(100 * i) + "\r\n";
    writeModel("TEN", ini);
    const int ten = list.modelListLoad("TEN", nullptr, 0);
    ASSERT_GE(ten, 0);
    EXPECT_EQ(list.modelListGet(ten)->levelCount, 8);
    EXPECT_FLOAT_EQ(list.modelListGet(ten)->levelDistance[7], 640000.0f);

    list.setDetailLevel(0);
    gfxModuleState().shadowsAllowed = 1;
    writeModel(
        "LOW",
        "[LOD001]\r\nFilename=PLANE.LOD\r\nDistance=100\r\n[LOD002]\r\nFilename=PLANE.LOD\r\nDistance=400\r\n"
        "[LOD003]\r\nFilename=PLANE.LOD\r\nDistance=1000\r\n[Shadow]\r\nCastShadow=TRUE\r\n"
        "MaxVisibleDistance=50\r\nShadowLOD=MISSING\r\nShadowType=1\r\n");
    const int low = list.modelListLoad("LOW", nullptr, 0);
    ASSERT_GE(low, 0);
    const GfxModel* m = list.modelListGet(low);
    EXPECT_FLOAT_EQ(m->levelDistance[0], 0.0f);
    EXPECT_FLOAT_EQ(m->levelDistance[1], 20000.0f);
    EXPECT_FLOAT_EQ(m->levelDistance[2], 1000000.0f);
    EXPECT_FLOAT_EQ(m->shadowDistance, 0.0f);  // its SHD file failed
    EXPECT_EQ(m->shadowType, 1);

    // An explicit LOD file: one level, always drawn, no shadow.
    const int single = list.modelListLoad("LOW", "PLANE.LOD", 0);
    EXPECT_EQ(list.modelListGet(single)->levelCount, 1);
    EXPECT_FLOAT_EQ(list.modelListGet(single)->levelDistance[0], -1.0f);
}

TEST_F(ModelListTest, TextureSetsAreCachedFallBackToSetZeroAndArePurgedOnUnload) {
    writeModel("JET", "[LOD001]\r\nFilename=PLANE.LOD\r\nDistance=1000\r\n"
                      "[TextureSet001]\r\nDirectory=Desert\r\nSpecular=2\r\nGlossiness=0.3\r\n"
                      "[TextureSet002]\r\nDirectory=Navy\r\n[TextureSet003]\r\nDirectory=Nowhere\r\n");
    core.dir.write("JET/Desert/SKIN.TGA", "x");
    core.dir.write("JET/Navy/Decals.ini",
                   "[Decal001]\r\nMeshName=Body\r\nDecalFacing=RIGHT\r\nFilenameFormat=MARK\r\nScale=2\r\n"
                   "[Decal002]\r\nMeshName=Body\r\nDecalFacing=RIGHT\r\nFilenameFormat=mark\r\nScale=2\r\n"
                   "[Decal003]\r\nMeshName=Nowhere\r\nFilenameFormat=MARK\r\n");
    const int jet = list.modelListLoad("JET", nullptr, 0);
    ASSERT_GE(jet, 0);
    GfxModel* a = list.modelListCreateInstanceEx(jet, 0, nullptr);
    GfxModel* b = list.modelListCreateInstanceEx(jet, 0, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(list.cacheCount(), 1);
    EXPECT_EQ(a->source, b->source);  // the set was read once
    const MaterialDefinition* desert = a->nodes[0]->material;
    EXPECT_STREQ(desert->stages[0].textureName, "DESERT\\SKIN.TGA");
    EXPECT_FLOAT_EQ(desert->specularLevel, 1.0f);                   // clamped
    EXPECT_FLOAT_EQ(desert->specularPower, 30.0f);                  // Glossiness x 100, once
    GfxModel* c = list.modelListCreateInstanceEx(jet, 7, nullptr);  // no such set: set 0, cached as 7
    EXPECT_EQ(list.cacheCount(), 2);
    EXPECT_STREQ(c->nodes[0]->material->stages[0].textureName, "DESERT\\SKIN.TGA");

    // The Navy set's decals: two of the same texture (any case) at the same level share one stage.
    GfxModel* navy = list.modelListCreateInstanceEx(jet, 1, nullptr);
    ASSERT_NE(navy, nullptr);
    const MaterialDefinition* marked = navy->nodes[0]->material;
    EXPECT_EQ(marked->stageCount, 2);
    EXPECT_STREQ(marked->stages[1].textureName, "MARK");
    EXPECT_EQ(navy->nodes[0]->levels[0].vertexFormat, 2);  // a pair for the decal's stage
    EXPECT_EQ(navy->nodes[1]->material->stageCount, 1);

    // A Directory that does not exist keeps the source's texture names.
    GfxModel* plain = list.modelListCreateInstanceEx(jet, 2, nullptr);
    EXPECT_STREQ(plain->nodes[0]->material->stages[0].textureName, "SKIN.TGA");
    // A name with a folder part uses its base name for the definition and the folder.
    const int next = list.modelCount();
    EXPECT_EQ(list.modelListLoad("Some\\Where\\JET", nullptr, 0), next);
    EXPECT_EQ(list.modelListGet(list.modelCount() - 1)->levelCount, 1);
    EXPECT_FLOAT_EQ(list.modelListGet(list.modelCount() - 1)->levelDistance[0], 1000000.0f);

    for (GfxModel* i : {a, b, c, navy, plain}) list.modelListDeleteInstance(&i);
    list.modelListUnload(jet);
    EXPECT_EQ(list.cacheCount(), 0);  // the next model at this index must not get them
    write("OTHER.LOD", meshwriter::writeLod(modeltest::threeNodeModel()));
    const int other = list.modelListLoad("OTHER", "OTHER.LOD", 0);
    EXPECT_EQ(other, jet);
    GfxModel* d = list.modelListCreateInstanceEx(other, 0, nullptr);
    EXPECT_EQ(d->source, list.modelListGet(other));  // no set: the loaded model itself
    list.modelListDeleteInstance(&d);
}

// A second decal texture on a node widens its mesh to eight pairs; the first decal's coordinates
// stay in their pair.
TEST_F(ModelListTest, DecalsProjectIntoTheirStagesPair) {
    writeModel("MARKED", "[LOD001]\r\nFilename=PLANE.LOD\r\n[TextureSet001]\r\nDirectory=Marks\r\n");
    core.dir.write("MARKED/Marks/Decals.ini",
                   "[Decal001]\r\nMeshName=Body\r\nDecalFacing=RIGHT\r\nFilenameFormat=MARK\r\nScale=2\r\n"
                   "[Decal002]\r\nMeshName=Body\r\nDecalFacing=LEFT\r\nFilenameFormat=STAR\r\nScale=2\r\n");
    const int marked = list.modelListLoad("MARKED", nullptr, 0);
    GfxModel* instance = list.modelListCreateInstanceEx(marked, 0, nullptr);
    ASSERT_NE(instance, nullptr);
    const RenderMesh& body = instance->nodes[0]->levels[0];
    ASSERT_EQ(body.vertexFormat, 3);
    ASSERT_EQ(instance->nodes[0]->material->stageCount, 3);
    const auto* v = static_cast<const float*>(body.vertices);
    EXPECT_FLOAT_EQ(v[22 + 8], -0.5f);  // vertex 1 (2, -2, -2) on the right face: u of stage 1
    EXPECT_FLOAT_EQ(v[22 + 9], 1.5f);
    EXPECT_FLOAT_EQ(v[10], 1.5f);  // vertex 0 (-2, -2, -2) on the left face: u of stage 2
    EXPECT_EQ(instance->nodes[0]->decalStage[0], 1);
    EXPECT_EQ(instance->nodes[0]->decalStage[1], 2);
    list.modelListDeleteInstance(&instance);
}

TEST_F(ModelListTest, DamageOverlaysNeedTheirTexture) {
    writeModel("TANK", "[LOD001]\r\nFilename=PLANE.LOD\r\n[DamageTexture]\r\nDamagedPostFix=_D\r\n");
    core.dir.write("TANK/SKIN_D.TGA", "x");
    const int tank = list.modelListLoad("TANK", nullptr, 0);
    ASSERT_GE(tank, 0);
    GfxModel* instance = list.modelListCreateInstance(tank);
    instance->modelCreateNodeDamagedMesh(0);
    ASSERT_NE(instance->nodes[0]->damagedMesh, nullptr);
    const MaterialDefinition* overlay = instance->nodes[0]->damagedMesh->material;
    EXPECT_STREQ(overlay->stages[0].textureName, "SKIN_D.TGA");
    EXPECT_EQ(overlay->blendOp, kBlendSrcAlpha);
    EXPECT_EQ(overlay->flags & 0xFF, 25);
    instance->modelCreateNodeDestroyedMesh(0);  // no suffix: nothing
    EXPECT_EQ(instance->nodes[0]->destroyedMesh, nullptr);
    list.modelListDeleteInstance(&instance);
}

// Instances load their level meshes' textures relative to the model's folder (a texture set's
// directory included) through the shared material, once; a missing file leaves the stage untextured.
// The texture set is made after a plain instance loaded the source's texture: it still gets its own.
TEST_F(ModelListTest, InstancesLoadTheTexturesOfTheirMaterials) {
    useTextures();
    writeModel("JET", "[LOD001]\r\nFilename=PLANE.LOD\r\n[TextureSet001]\r\nDirectory=Desert\r\n");
    writeTga("JET/SKIN.TGA", 2);
    writeTga("JET/Desert/SKIN.TGA", 2);
    meshwriter::LodDesc bare = modeltest::threeNodeModel();
    bare.materials[0] = meshwriter::texturedMaterial("NONE.TGA", 1, 1, 1);  // no such file
    write("BARE/PLANE.LOD", meshwriter::writeLod(bare));
    core.dir.write("BARE/BARE.INI", "[LOD001]\r\nFilename=PLANE.LOD\r\n");
    const int jet = list.modelListLoad("JET", nullptr, 0);
    const int bareModel = list.modelListLoad("BARE", nullptr, 0);
    ASSERT_GE(jet, 0);
    ASSERT_GE(bareModel, 0);

    GfxModel* plain = list.modelListCreateInstance(jet);
    GfxModel* again = list.modelListCreateInstance(jet);
    GfxModel* desert = list.modelListCreateInstanceEx(jet, 0, nullptr);
    GfxModel* untextured = list.modelListCreateInstance(bareModel);
    ASSERT_TRUE(plain && again && desert && untextured);
    const int skin = plain->nodes[0]->levels[0].material->stages[0].textureIndex;
    const int desertSkin = desert->nodes[0]->levels[0].material->stages[0].textureIndex;
    ASSERT_GE(skin, 0);
    ASSERT_GE(desertSkin, 0);
    EXPECT_NE(skin, desertSkin);
    EXPECT_NE(textureName(skin).find("JET"), std::string::npos);
    EXPECT_NE(textureName(desertSkin).find("DESERT"), std::string::npos);
    EXPECT_EQ(plain->nodes[2]->levels[0].material->stages[0].textureIndex, skin);  // shared material
    EXPECT_EQ(again->nodes[0]->levels[0].material->stages[0].textureIndex, skin);
    EXPECT_EQ(raster.callsOf("rastRegisterTexture").size(), 2u);  // each file once
    EXPECT_EQ(untextured->nodes[0]->levels[0].material->stages[0].textureIndex, -1);
    EXPECT_TRUE(logged("Failed to load texture"));

    for (GfxModel* i : {plain, again, desert, untextured}) list.modelListDeleteInstance(&i);
    list.modelListUnload(jet);
    list.modelListUnload(bareModel);
    textures.texListReleaseAll();
}

// Texture names are relative to their model's folder: two folders that both hold a SKIN.TGA (and
// its damaged overlay) give their models two textures, while the nodes of one model still share.
TEST_F(ModelListTest, TheSameTextureNameInTwoModelFoldersIsTwoTextures) {
    useTextures();
    const std::string ini = "[LOD001]\r\nFilename=PLANE.LOD\r\n[DamageTexture]\r\nDamagedPostFix=_D\r\n";
    writeModel("ALPHA", ini);
    writeModel("BRAVO", ini);
    writeTga("ALPHA/SKIN.TGA", 2);
    writeTga("ALPHA/SKIN_D.TGA", 2);
    writeTga("BRAVO/SKIN.TGA", 4);
    writeTga("BRAVO/SKIN_D.TGA", 4);
    const int alpha = list.modelListLoad("ALPHA", nullptr, 0);
    const int bravo = list.modelListLoad("BRAVO", nullptr, 0);
    ASSERT_GE(alpha, 0);
    ASSERT_GE(bravo, 0);
    GfxModel* a = list.modelListCreateInstance(alpha);
    GfxModel* b = list.modelListCreateInstance(bravo);
    ASSERT_TRUE(a && b);
    a->modelCreateNodeDamagedMesh(0);
    b->modelCreateNodeDamagedMesh(0);
    ASSERT_TRUE(a->nodes[0]->damagedMesh && b->nodes[0]->damagedMesh);

    auto fileOf = [&](const GfxModel* instance, bool damaged) {
        const RenderMesh* mesh = damaged ? instance->nodes[0]->damagedMesh : &instance->nodes[0]->levels[0];
        return textureName(mesh->material->stages[0].textureIndex);
    };
    for (bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged overlay" : "level mesh");
        EXPECT_NE(fileOf(a, damaged).find("ALPHA"), std::string::npos) << fileOf(a, damaged);
        EXPECT_NE(fileOf(b, damaged).find("BRAVO"), std::string::npos) << fileOf(b, damaged);
    }
    EXPECT_NE(a->nodes[0]->levels[0].material, b->nodes[0]->levels[0].material);
    EXPECT_EQ(a->nodes[2]->levels[0].material, a->nodes[0]->levels[0].material);  // within a folder
    EXPECT_EQ(raster.callsOf("rastRegisterTexture").size(), 4u);

    for (GfxModel* i : {a, b}) list.modelListDeleteInstance(&i);
    list.modelListUnload(alpha);
    list.modelListUnload(bravo);
    textures.texListReleaseAll();
}

}  // namespace

// The generated sample models load through the model list from the built game folder with their
// definitions: levels, shadows, sequences, damage overlays, the navy scheme's decals and materials
// that draw; and the generator writes the same bytes every time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/animation/node_animation.h"
#include "graphics/meshfile/model_node.h"
#include "graphics/model/gfx_model.h"
#include "graphics/model/model_list.h"
#include "graphics/rasterizer/gfx_module_state.h"
#include "support/material.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"
#include "tools/modelgen/sample_models.h"

namespace {

TEST(SampleModels, TheHudConeLoadsByTheNameTheHeadUpDisplayGives) {
    gfxModuleState() = GfxModuleState();
    testkit::ScopedWorkingDir game(AIRHOST_GAME_DIR);
    testkit::CoreBringup core{testkit::CoreOptions().inCurrentFolder()};
    ModelList list;
    const int cone = list.modelListLoad("Models\\HudCone", nullptr, 1);
    ASSERT_GE(cone, 0);
    GfxModel* m = list.modelListGet(cone);
    EXPECT_EQ(m->levelCount, 1);
    ASSERT_EQ(m->materials.size(), 1u);
    EXPECT_GT(m->materials[0]->emissive[0], 0.5f) << "bright without the scene's lights";
    list.modelListUnload(cone);
}

TEST(SampleModels, LoadWithTheirDefinitions) {
    gfxModuleState() = GfxModuleState();
    gfxModuleState().shadowsAllowed = 1;
    testkit::ScopedWorkingDir models(std::string(AIRHOST_GAME_DIR) + "/Models");
    testkit::CoreBringup core{testkit::CoreOptions().inCurrentFolder()};
    {
        ModelList list;
        const int swift = list.modelListLoad("Swift", nullptr, 0);
        ASSERT_GE(swift, 0);
        GfxModel* m = list.modelListGet(swift);
        EXPECT_EQ(m->levelCount, 3);
        EXPECT_EQ(m->modelGetAnimationCount(), 3);  // gear, canopy, bay cradle
        EXPECT_GT(m->shadowDistance, 0.0f);
        EXPECT_NE(m->nodes[static_cast<size_t>(m->modelFindNode("Wings"))]->shadowMesh, nullptr);
        for (const char* name : {"Warden", "Tower", "Cutter"})
            EXPECT_GE(list.modelListLoad(name, nullptr, 0), 0) << name;
        EXPECT_NE(list.modelListGet(3)->nodes[0]->levels[1].vertices, nullptr);  // the Cutter's second level
        // Every material draws: opaque ones replace the frame buffer (ONE), the glass blends by its
        // alpha; ZERO, the blend op's zero value, would keep the frame buffer and hide the surface.
        for (int i = 0; i < 4; ++i)
            for (const MaterialDefinition* material : list.modelListGet(i)->materials) {
                ASSERT_NE(material, nullptr);
                EXPECT_TRUE(material->blendOp == kBlendOne || material->blendOp == kBlendSrcAlpha)
                    << "model " << i << " blend op " << material->blendOp;
                EXPECT_EQ(material->passSets[0].passes[0].blendOp, material->blendOp) << "model " << i;
            }

        GfxModel* jet = list.modelListCreateInstance(swift);
        jet->modelSetAnimationTime(0, 0.0f);  // gear up
        float m9[9];
        jet->modelGetNodeRotation(jet->modelFindNode("GearNose"), m9);
        EXPECT_NEAR(m9[5], -1.0f, 1e-5);  // forward turned to straight down
        jet->modelCreateNodeDamagedMesh(0);
        jet->modelCreateNodeDestroyedMesh(0);
        EXPECT_NE(jet->nodes[0]->damagedMesh, nullptr);
        EXPECT_NE(jet->nodes[0]->destroyedMesh, nullptr);

        const int16_t numbers[4] = {0, 3, 0, 0};
        GfxModel* navy = list.modelListCreateInstanceEx(swift, 1, numbers);
        ASSERT_NE(navy, nullptr);
        const ModelNode* wings = navy->nodes[static_cast<size_t>(navy->modelFindNode("Wings"))];
        ASSERT_NE(wings->material, nullptr);
        EXPECT_EQ(wings->material->stageCount, 2);
        EXPECT_STREQ(wings->material->stages[0].textureName, "NAVY\\SWIFT.TGA");
        const ModelNode* fuselage = navy->nodes[0];
        EXPECT_EQ(fuselage->material->stageCount, 2);  // the two side decals share one stage
        EXPECT_STREQ(fuselage->material->stages[1].textureName, "ROUNDEL003.TGA");
        list.modelListDeleteInstance(&navy);
        list.modelListDeleteInstance(&jet);
    }
    core.stop();
    gfxModuleState() = GfxModuleState();
}

TEST(SampleModels, TheGeneratorIsDeterministic) {
    testkit::CountingMem mem;  // the pictures' memory, counted
    testkit::TempDir a, b;
    std::string error;
    ASSERT_TRUE(modelgen::writeSampleModels(a.path(), error)) << error;
    ASSERT_TRUE(modelgen::writeSampleModels(b.path(), error)) << error;
    for (const std::string& name : modelgen::sampleModelFileNames())
        EXPECT_EQ(a.read(name), b.read(name)) << name;
}

}  // namespace

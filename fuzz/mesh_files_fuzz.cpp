// LOD and SHD mesh files through the file manager: a model read from both, finished (links,
// sequences bound, materials, vertex formats), animated in every slot, moved, bounded and cut into a
// triangle list. A read either succeeds or fails with a log line; the model is deleted either way.
#include <string>

#include "fuzz/fuzz_target.h"
#include "graphics/model/gfx_model.h"
#include "graphics/model/model_definition.h"
#include "graphics/model/model_list.h"
#include "graphics/model/model_reader.h"
#include "support/module_globals.h"
#include "tools/modelgen/sample_models.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    const auto parts = fuzz::splitParts(std::string_view(reinterpret_cast<const char*>(data), size), 2);
    fuzz::writeScratchFile("FUZZ.LOD", parts.empty() ? std::string_view() : parts[0]);
    fuzz::writeScratchFile("FUZZ.SHD", parts.size() < 2 ? std::string_view() : parts[1]);
    ModelList list;
    auto* model = new GfxModel;
    model->levelCount = 1;
    if (modelReadLodFile(model, "FUZZ.LOD", 0, &list)) {
        modelReadShadowFile(model, "FUZZ");
        modelFinish(model, &list);
        model->modelSetCastShadow(1);
        for (int slot = 0; slot < 10; ++slot)
            for (float t : {0.0f, 0.5f, 1.0f}) model->modelSetAnimationTime(slot, t);
        const float at[3] = {1, 2, 3};
        model->modelSetTransformDirty(1);
        model->modelUpdateTransforms();
        float box[6], sphere[4];
        model->modelGetBoundingBox(box);
        model->modelGetBoundingSphere(sphere);
        model->modelQueueAtPosition(at);
        TriangleList* triangles = model->modelBuildTriangleList();
        fuzz::fuzzCheck(triangles != nullptr, "a read model gives a triangle list");
        fuzz::fuzzCheck(triangles->count <= 32767 * static_cast<int>(model->nodes.size()),
                        "triangles beyond the meshes");
        triangleListFree(triangles);
    }
    delete model;
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    auto both = [](const meshwriter::LodDesc& lod, const meshwriter::ShdDesc& shd) {
        const std::vector<uint8_t> a = meshwriter::writeLod(lod), b = meshwriter::writeShd(shd);
        return std::string(a.begin(), a.end()) + std::string(fuzz::kPartSeparator) +
               std::string(b.begin(), b.end());
    };
    meshwriter::ShdDesc swiftShadow;
    swiftShadow.records = {{"Fuselage", modelgen::gridShadow(10).records[0].mesh}};
    seeds.emplace_back("swift.mesh", both(modelgen::swiftLevel0(), swiftShadow));
    seeds.emplace_back("grid.mesh", both(modelgen::gridModel(400), modelgen::gridShadow(400)));
}

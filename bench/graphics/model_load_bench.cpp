// Loading a model of 10,000 triangles with its shadow file: the LOD read (records, vertices, indices,
// checks, bounding sphere, material sharing), the SHD read (face normals and the edge table) and the
// finishing (links, materials, vertex formats, transforms). Read from memory, so the figure is the
// readers' own work.
#include <benchmark/benchmark.h>

#include <vector>

#include "graphics/meshfile/mesh_source.h"
#include "graphics/model/gfx_model.h"
#include "graphics/model/model_definition.h"
#include "graphics/model/model_list.h"
#include "graphics/model/model_reader.h"
#include "tools/modelgen/sample_models.h"

namespace {

constexpr int kTriangles = 10000;

void BM_LoadModelWithShadow(benchmark::State& state) {
    const std::vector<uint8_t> lod = meshwriter::writeLod(modelgen::gridModel(kTriangles));
    const std::vector<uint8_t> shd = meshwriter::writeShd(modelgen::gridShadow(kTriangles));
    ModelList list;
    for (auto _ : state) {
        GfxModel model;
        MemoryMeshSource lodSource(lod.data(), lod.size());
        MemoryMeshSource shdSource(shd.data(), shd.size());
        if (!modelReadLodData(&model, lodSource, "GRID.LOD", 0, &list) ||
            !modelReadShadowData(&model, shdSource, "GRID.SHD")) {
            state.SkipWithError("read failed");
            break;
        }
        modelFinish(&model, &list);
        benchmark::DoNotOptimize(model.sphere[3]);
    }
    state.counters["triangles"] = kTriangles;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(lod.size() + shd.size()));
}
BENCHMARK(BM_LoadModelWithShadow)->Unit(benchmark::kMillisecond);

}  // namespace

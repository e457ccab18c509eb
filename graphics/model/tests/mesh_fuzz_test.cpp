// A deterministic fuzz replay over the LOD and SHD readers: every truncation of a sample pair and a
// few thousand seeded byte mutations. Each read either succeeds or fails with a log line; none may
// crash, read outside its buffers or leak (run under the sanitizer build).
#include <cstdint>

#include "graphics/meshfile/mesh_source.h"
#include "graphics/model/gfx_model.h"
#include "graphics/model/model_list.h"
#include "graphics/model/model_reader.h"
#include "graphics/model/tests/model_fixture.h"

namespace {

using modeltest::ModelTest;

// The samples are built once per test and kept intact; replay gets damaged copies and runs
// whatever the readers accept through animation, transforms and triangle building, where a bad
// index or count that slipped through would be used.
class MeshFuzzTest : public ModelTest {
protected:
    void SetUp() override {
        meshwriter::LodDesc lod = modeltest::threeNodeModel();
        meshwriter::TrackDesc turn;
        turn.node = 2;
        turn.kindBits = kTrackPositionRotation;
        turn.rotations = modeltest::turnKeys(1.0f);
        meshwriter::TrackDesc morph;
        morph.node = 1;
        morph.kindBits = kTrackVertexList | kTrackVertexFrames;
        morph.vertexList.assign(24, 1.0f);
        for (auto& frame : morph.frames) frame.assign(24, 2.0f);
        // The samples cover combined tracks, vertex tracks, two tracks in one sequence and an
        // empty sequence, so that damage can hit each of these paths.
        lod.sequences = {{0, {turn, morph}}, {4, {}}};
        lodBytes = meshwriter::writeLod(lod);
        meshwriter::ShdDesc shd;
        // Needed for the shadow sequences to be read; the LOD sample has sequences, so the model
        // is animated as well.
        shd.animated = true;
        shd.records = {{"Body", modeltest::boxMesh(1, 2.0f)}, {"Gear", modeltest::boxMesh(1, 0.5f)}};
        meshwriter::TrackDesc shadowMorph;
        shadowMorph.node = 1;
        shadowMorph.kindBits = kTrackVertexFrames;
        for (auto& frame : shadowMorph.frames) frame.assign(24, 0.25f);
        shd.sequences = {{0, {shadowMorph}}};
        shdBytes = meshwriter::writeShd(shd);
    }

    // Reads the pair into a model, animates and deletes it.
    void replay(const std::vector<uint8_t>& lod, const std::vector<uint8_t>& shd) {
        GfxModel model;
        MemoryMeshSource lodSource(lod.data(), lod.size());
        if (modelReadLodData(&model, lodSource, "FUZZ.LOD", 0, &list)) {
            MemoryMeshSource shdSource(shd.data(), shd.size());
            // The result is ignored on purpose: a model whose shadow data was only partly read
            // must also survive the steps below.
            modelReadShadowData(&model, shdSource, "FUZZ.SHD");
            model.linkNodes();
            model.bindSequences();
            model.flags |= kModelCastShadow;
            // Time 0 is key 0, 0.45 falls between keys 4 and 5 (0.45 * 9 = 4.05) and 1 is the last
            // key, so both exact keys and blending are run.
            for (float t : {0.0f, 0.45f, 1.0f}) model.modelSetAnimationTime(0, t);
            model.modelUpdateTransforms();
            TriangleList* triangles = model.modelBuildTriangleList();
            triangleListFree(triangles);
        }
    }

    ModelList list;
    std::vector<uint8_t> lodBytes, shdBytes;
};

TEST_F(MeshFuzzTest, EveryTruncationIsSafe) {
    // Steps of 3 bytes move the cut through all positions within a 4-byte field: 0, 3, 6 and 9
    // leave 0, 3, 2 and 1 bytes of it. Length 0 tests the empty file.
    for (size_t n = 0; n < lodBytes.size(); n += 3)
        replay({lodBytes.begin(), lodBytes.begin() + static_cast<long>(n)}, shdBytes);
    for (size_t n = 0; n < shdBytes.size(); n += 3)
        replay(lodBytes, {shdBytes.begin(), shdBytes.begin() + static_cast<long>(n)});
    SUCCEED();
}

TEST_F(MeshFuzzTest, SeededMutationsAreSafe) {
    // The fixed seed makes each run produce the same edits, so a failing round can be repeated.
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, and the remainders taken
        // below depend on them, so the lowest 8 are dropped.
        return state >> 8;
    };
    for (int round = 0; round < 3000; ++round) {
        // Fresh copies, so edits do not pile up over the rounds.
        std::vector<uint8_t> lod = lodBytes, shd = shdBytes;
        std::vector<uint8_t>& target = round % 2 == 0 ? lod : shd;
        const int edits = 1 + static_cast<int>(next() % 4);
        for (int e = 0; e < edits; ++e) {
            const size_t at = next() % target.size();
            switch (next() % 3) {
            case 0: target[at] = static_cast<uint8_t>(next()); break;
            case 1: target[at] ^= static_cast<uint8_t>(1u << (next() % 8)); break;
            // Extreme bytes: as the top byte of a 32-bit count, 0xFF makes it negative and 0x7F
            // makes it larger than two billion.
            default: target[at] = (next() & 1) ? 0xFF : 0x7F; break;
            }
        }
        replay(lod, shd);
    }
    // Nothing is asserted about success or failure of a read; a fault shows as a crash or a
    // sanitizer report.
    SUCCEED();
}

}  // namespace

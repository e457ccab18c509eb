// LOD and SHD files: byte layout, writer -> reader round trips over every vertex format and track
// kind, edge tables and face normals, the readers' edge cases and the refusal of bad input.
#include <cmath>
#include <cstring>

#include "graphics/animation/node_animation.h"
#include "graphics/meshfile/mesh_source.h"
#include "graphics/meshfile/model_node.h"
#include "graphics/model/gfx_model.h"
#include "graphics/model/model_list.h"
#include "graphics/model/model_reader.h"
#include "graphics/model/tests/model_fixture.h"
#include "graphics/rasterizer/vertex_format.h"
#include "graphics/scene/shadow_edge_table.h"

namespace {

using meshwriter::LodDesc;
using meshwriter::ShdDesc;
using modeltest::ModelTest;

// Each test turns a description into bytes with the writer, reads them from memory and inspects
// the model left in the fixture. readLod must come first, since readMore and readShd add to the
// model it made.
class MeshFileTest : public ModelTest {
protected:
    // Reads bytes as level 0 of a fresh model; the model stays for inspection.
    int readLod(const std::vector<uint8_t>& bytes, int levels = 1) {
        // Replacing the model deletes the one from the previous read, so a test may call this
        // repeatedly without stale nodes.
        model = std::make_unique<GfxModel>();
        // Must be set before the read: it decides how many mesh slots the nodes have, and readMore
        // fails for a level beyond them.
        model->levelCount = static_cast<int16_t>(levels);
        MemoryMeshSource source(bytes.data(), bytes.size());
        return modelReadLodData(model.get(), source, "TEST.LOD", 0, &list);
    }
    // Adds a higher level to the model of the last readLod. A failed read leaves the model in
    // place, so a test can check what survived.
    int readMore(const std::vector<uint8_t>& bytes, int level) {
        MemoryMeshSource source(bytes.data(), bytes.size());
        return modelReadLodData(model.get(), source, "MORE.LOD", level, &list);
    }
    int readShd(const std::vector<uint8_t>& bytes) {
        MemoryMeshSource source(bytes.data(), bytes.size());
        return modelReadShadowData(model.get(), source, "TEST.SHD");
    }

    // Declared before the model and therefore destroyed after it: the model's materials come from
    // this list's sharing.
    ModelList list;
    std::unique_ptr<GfxModel> model;
};

TEST_F(MeshFileTest, BytesOfAOneTriangleFileFollowTheLayout) {
    LodDesc lod;
    lod.nodes.resize(1);
    lod.nodes[0].name = "N";
    lod.nodes[0].links = {7, -1, -1, -1};
    lod.nodes[0].mesh = modeltest::triangleMesh(7);
    const std::vector<uint8_t> bytes = meshwriter::writeLod(lod);
    // The terms stand in file order: node count 4, links 8, name 64, node record 56, mesh header
    // 12, three vertices of 28, three 16-bit indices, and two 4-byte counts that are zero because
    // there are no materials or sequences; 242 bytes in all.
    ASSERT_EQ(bytes.size(), 4u + 8 + 64 + 56 + 12 + 3 * 28 + 6 + 4 + 4);
    // Low byte first: node count 1, the four links as 16-bit values (7, then -1 three times as
    // 0xFF 0xFF), and the name with its terminator.
    const uint8_t head[] = {1, 0, 0, 0, 7, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'N', 0};
    EXPECT_EQ(0, std::memcmp(bytes.data(), head, sizeof head));
    // Offset 76: the count and the links take 12 bytes, and the name field takes 64 however short
    // the name is.
    const size_t node = 12 + 64;
    EXPECT_EQ(bytes[node], 1);  // visible
    EXPECT_EQ(getI32(&bytes[node + 4]), -1);
    EXPECT_EQ(getF32(&bytes[node + 20]), 1.0f);  // row 0, x
    const size_t mesh = node + 56;
    // Kind 3 and format 7 as 16-bit values, then the vertex and index counts, both 3, as 32-bit
    // values.
    const uint8_t meshHead[] = {3, 0, 7, 0, 3, 0, 0, 0, 3, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(&bytes[mesh], meshHead, sizeof meshHead));
    // Skips the 12-byte mesh header and the 28 bytes of vertex 0; the triangle's second corner
    // lies at x = 1.
    EXPECT_EQ(getF32(&bytes[mesh + 12 + 28]), 1.0f);  // vertex 1, x
    const uint8_t tail[] = {0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(&bytes[bytes.size() - sizeof tail], tail, sizeof tail));
}

// One box per format, each with its own size and centre, so a mesh stored under the wrong node or
// read with the wrong vertex size shows up in the comparisons.
TEST_F(MeshFileTest, EveryVertexFormatRoundTrips) {
    LodDesc lod;
    const int formats[] = {1, 2, 3, 4, 5, 6, 7, 0};
    for (int i = 0; i < 8; ++i) {
        meshwriter::NodeDesc node;
        node.name = "F" + std::to_string(formats[i]);
        // The nodes have no parent or child and hang together as siblings: node 0 leads to node 1
        // and so on to node 7, which ends the chain with -1.
        node.links = {0, -1, static_cast<int16_t>(i < 7 ? i + 1 : -1), -1};
        node.mesh = modeltest::boxMesh(formats[i], 1.0f + static_cast<float>(i), static_cast<float>(i));
        node.mesh.kind = i % 2 == 0 ? 3 : 4;
        lod.nodes.push_back(node);
    }
    ASSERT_EQ(readLod(meshwriter::writeLod(lod)), 1);
    ASSERT_EQ(model->nodes.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(formats[i]);
        const ModelNode* node = model->nodes[static_cast<size_t>(i)];
        const RenderMesh& mesh = node->levels[0];
        const meshwriter::MeshDesc& written = lod.nodes[static_cast<size_t>(i)].mesh;
        EXPECT_EQ(mesh.vertexFormat, formats[i]);
        EXPECT_EQ(mesh.kind, i % 2 == 0 ? 3 : 4);
        EXPECT_EQ(mesh.vertexCount, 8);
        EXPECT_EQ(mesh.indexCount, 36);
        EXPECT_EQ(mesh.primitiveCount, 12);
        EXPECT_EQ(mesh.flags, kMeshTestWhenDrawn);
        // The writer's vector counts floats, hence the factor 4; the 72 bytes on the next line are
        // 36 indices of two bytes.
        EXPECT_EQ(0, std::memcmp(mesh.vertices, written.vertices.data(), written.vertices.size() * 4));
        EXPECT_EQ(0, std::memcmp(mesh.indices, written.indices.data(), 72));
        EXPECT_NEAR(mesh.sphere[0], static_cast<float>(i), 1e-5);
        // The radius is half the box's diagonal plus a margin of 6 percent. Node 1 has half size
        // 2, so it gets 1.732 * 2 * 1.06, about 3.672.
        EXPECT_NEAR(mesh.sphere[3], std::sqrt(3.0f) * (1.0f + static_cast<float>(i)) * 1.06f, 1e-4);
        EXPECT_STREQ(node->name, lod.nodes[static_cast<size_t>(i)].name.c_str());
        EXPECT_NE(node->flags & kNodeVisible, 0u);
        EXPECT_NE(node->flags & kNodeIdentity, 0u);
    }
}

TEST_F(MeshFileTest, EveryTrackKindRoundTripsAndAnimates) {
    LodDesc lod = modeltest::threeNodeModel();
    meshwriter::SequenceDesc seq;
    seq.slot = 3;
    const float a[3] = {0, 0, -2}, b[3] = {0, 0, -4};
    meshwriter::TrackDesc position;
    position.node = 1;
    position.kindBits = kTrackPosition;
    position.positions = modeltest::lineKeys(a, b);
    meshwriter::TrackDesc rotation;
    rotation.node = 2;
    rotation.kindBits = kTrackRotation;
    rotation.rotations = modeltest::turnKeys(1.5707964f);
    // The copy brings the position keys along, which the combined position and rotation track
    // needs beside its rotations.
    meshwriter::TrackDesc both = position;
    both.node = 0;
    // Three kinds in the bits of one record become three tracks on the same node.
    both.kindBits = kTrackPositionRotation | kTrackVertexList | kTrackVertexFrames;
    both.rotations = modeltest::turnKeys(-0.5f);
    // The list puts z at 10 and x and y at 0, while frame f puts all coordinates at f, so a value
    // read from the vertices tells which of the two tracks wrote it.
    for (int v = 0; v < 8; ++v)
        for (int k = 0; k < 3; ++k) both.vertexList.push_back(k == 2 ? 10.0f : 0.0f);
    for (int f = 0; f < kAnimationKeys; ++f)
        for (int v = 0; v < 8; ++v)
            for (int k = 0; k < 3; ++k) both.frames[f].push_back(static_cast<float>(f));
    meshwriter::TrackDesc none;  // node -1: four bytes only
    seq.tracks = {none, position, rotation, both};
    lod.sequences.push_back(seq);
    ASSERT_EQ(readLod(meshwriter::writeLod(lod)), 1);
    // The nodes are linked and the tracks bound after the read and before the first animSetTime,
    // the same order the fuzz replay keeps.
    model->linkNodes();
    model->bindSequences();
    NodeAnimation* s = model->sequences[3];
    ASSERT_NE(s, nullptr);
    EXPECT_NE(model->flags & kModelAnimated, 0u);
    ASSERT_EQ(s->trackCount(), 5);  // position, rotation, and three from the combined bits
    // The tracks keep the order of the file's records, and those from the combined record go from
    // the lower bits to the higher. The record with node -1 gives no track.
    const int kinds[] = {2, 1, 3, 4, 8};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s->track(i)->kind(), kinds[i]);

    s->animSetTime(1.0f);
    EXPECT_FLOAT_EQ(model->nodes[1]->localPosition[2], -4.0f);
    const float* r = model->nodes[2]->localRotation;  // a quarter turn about z
    EXPECT_NEAR(r[0], 0.0f, 1e-6);
    EXPECT_NEAR(r[1], 1.0f, 1e-6);
    EXPECT_NEAR(r[3], -1.0f, 1e-6);
    // Applying a rotation has to clear the identity mark set by the read, since the matrix is no
    // longer the identity.
    EXPECT_EQ(model->nodes[2]->flags & kNodeIdentity, 0u);
    // Key frame 9 is the last applied to the body's vertices (frames after the list).
    EXPECT_FLOAT_EQ(static_cast<const float*>(model->nodes[0]->levels[0].vertices)[0], 9.0f);
    s->animSetTime(0.5f);  // keys 4 and 5, halfway
    EXPECT_NEAR(model->nodes[1]->localPosition[2], -3.0f, 1e-5);
    // Element 1 is the y of vertex 0, where the list holds 0, so 4.5 can only come from blending
    // frames 4 and 5.
    EXPECT_FLOAT_EQ(static_cast<const float*>(model->nodes[0]->levels[0].vertices)[1], 4.5f);
}

TEST_F(MeshFileTest, ShadowMeshesGetFaceNormalsByTheirOwnStrideAndAnEdgeTable) {
    ASSERT_EQ(readLod(meshwriter::writeLod(modeltest::threeNodeModel())), 1);
    ShdDesc shd;
    // The shadow box has format 2 while the node's drawn mesh has format 1, so the normals come
    // out right only if the vertices are stepped through by the shadow mesh's own format.
    shd.records.push_back({"gear", modeltest::boxMesh(2, 1.0f)});  // names match without case
    ASSERT_EQ(readShd(meshwriter::writeShd(shd)), 1);
    const ModelNode* gear = model->nodes[1];
    ASSERT_NE(gear->shadowMesh, nullptr);
    // A drawn mesh gets kMeshTestWhenDrawn from its reader; a shadow mesh gets no flags.
    EXPECT_EQ(gear->shadowMesh->flags, 0);
    ASSERT_NE(gear->shadowMesh->faceNormals, nullptr);
    // Triangle 0 (0, 2, 3) lies on the -z face of a box of half size 1: normal (0, 0, -4).
    EXPECT_FLOAT_EQ(gear->shadowMesh->faceNormals[0], 0.0f);
    // The cross product of the edges (0, 2, 0) and (2, 2, 0). It is not scaled to unit length: 4
    // is twice the triangle's area.
    EXPECT_FLOAT_EQ(gear->shadowMesh->faceNormals[2], -4.0f);
    ASSERT_NE(gear->shadowEdges, nullptr);
    // The 12 triangles have 36 sides, and in a closed box two triangles share each edge, which
    // leaves 18.
    EXPECT_EQ(gear->shadowEdges->edgeCount, 18);  // a closed box: 12 edges + 6 diagonals
    EXPECT_EQ(gear->shadowEdges->triangleCount, 12);
    EXPECT_NE(gear->flags & kNodeOwnsShadow, 0u);
}

TEST_F(MeshFileTest, ReaderEdgeCases) {
    // No sequences: not animated.
    ASSERT_EQ(readLod(meshwriter::writeLod(modeltest::threeNodeModel())), 1);
    EXPECT_EQ(model->flags & kModelAnimated, 0u);

    // Eleven sequences are logged and ten read.
    LodDesc eleven = modeltest::threeNodeModel();
    // The slots run from 0 to 9 and then 0 again, so each slot is valid and only the count is too
    // high.
    for (int i = 0; i < 11; ++i) eleven.sequences.push_back({i % 10, {}});
    ASSERT_EQ(readLod(meshwriter::writeLod(eleven)), 1);
    EXPECT_TRUE(logged("Invalid Number of Animation Sequences, 11!"));
    EXPECT_NE(model->sequences[9], nullptr);
    EXPECT_EQ(model->sequences[10], nullptr);

    // A slot outside 0..9 drops its sequence and the reading goes on.
    LodDesc badSlot = modeltest::threeNodeModel();
    // Slot 2 comes after the bad one, so it is filled only if the reader stays in step with the
    // data while dropping a sequence.
    badSlot.sequences = {{12, {}}, {2, {}}};
    ASSERT_EQ(readLod(meshwriter::writeLod(badSlot)), 1);
    EXPECT_NE(model->sequences[2], nullptr);

    // A level-1 file naming an unknown node fails that level; level 0 stays.
    ASSERT_EQ(readLod(meshwriter::writeLod(modeltest::threeNodeModel()), 2), 1);
    LodDesc level1 = modeltest::threeNodeModel();
    // The third node gets the unknown name, so Body and Gear have received their level 1 meshes by
    // the time the read fails. The log counts nodes and levels from 1, hence "node 3" and "LOD 2"
    // for level 1.
    level1.nodes[2].name = "Wing";
    EXPECT_EQ(readMore(meshwriter::writeLod(level1), 1), 0);
    EXPECT_TRUE(logged("...node 3, Wing, LOD 2, not found in the node list!"));
    EXPECT_NE(model->nodes[0]->levels[0].vertices, nullptr);
    EXPECT_NE(model->nodes[1]->levels[1].vertices, nullptr);  // read before the failure

    // A level beyond the model's mesh slots (two here) fails at its first node, which has no slot for
    // that level; level 0 stays.
    for (int level : {2, 7, 8}) {
        // 2 is the first level without a slot, 7 the highest level a file may have and 8 lies
        // beyond that; all three must take the same path and give the same message.
        SCOPED_TRACE(level);
        ASSERT_EQ(readLod(meshwriter::writeLod(modeltest::threeNodeModel()), 2), 1);
        // logged() searches the lines collected so far, so without clearing, an earlier pass could
        // satisfy or spoil the checks below.
        core.log.clear();
        EXPECT_EQ(readMore(meshwriter::writeLod(modeltest::threeNodeModel()), level), 0);
        EXPECT_TRUE(logged("...unable to read node 1, Body, LOD " + std::to_string(level + 1) + "!"));
        EXPECT_FALSE(logged("invalid LOD"));
        EXPECT_NE(model->nodes[0]->levels[0].vertices, nullptr);
    }

    // A node twice in one SHD file keeps its first shadow mesh; the records after it are read.
    ASSERT_EQ(readLod(meshwriter::writeLod(modeltest::threeNodeModel())), 1);
    ShdDesc twice;
    // The second Gear is five times larger, which makes the two meshes distinguishable by their
    // spheres: a radius of about 1.84 against 9.18. Canopy follows to show that the skipped record
    // is still read past.
    twice.records = {{"Gear", modeltest::boxMesh(1, 1.0f)},
                     {"Gear", modeltest::boxMesh(1, 5.0f)},
                     {"Canopy", modeltest::triangleMesh(1)}};
    ASSERT_EQ(readShd(meshwriter::writeShd(twice)), 1);
    EXPECT_TRUE(logged("...shadow LOD node already allocated!"));
    EXPECT_NEAR(model->nodes[1]->shadowMesh->sphere[3], std::sqrt(3.0f) * 1.06f, 1e-5);
    ASSERT_NE(model->nodes[2]->shadowMesh, nullptr);
    EXPECT_EQ(model->nodes[2]->shadowMesh->vertexCount, 3);

    // Bit 24 for a model without sequences: the meshes are read, the rest ignored.
    ASSERT_EQ(readLod(meshwriter::writeLod(modeltest::threeNodeModel())), 1);
    ShdDesc animated;
    animated.animated = true;
    animated.records = {{"Body", modeltest::boxMesh(1, 1.0f)}};
    std::vector<uint8_t> bytes = meshwriter::writeShd(animated);
    bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF});  // not a sequence count
    ASSERT_EQ(readShd(bytes), 1);
    EXPECT_EQ(model->flags & kModelShadowAnimated, 0u);
}

TEST_F(MeshFileTest, ShadowSequencesGoToSlotsTenToNineteen) {
    LodDesc lod = modeltest::threeNodeModel();
    // One empty sequence is enough to make the model animated; without it the shadow sequences of
    // the SHD file would be ignored.
    lod.sequences.push_back({0, {}});
    ASSERT_EQ(readLod(meshwriter::writeLod(lod)), 1);
    ShdDesc shd;
    shd.animated = true;
    shd.records = {{"Canopy", modeltest::boxMesh(1, 0.5f)}, {"Gear", modeltest::boxMesh(1, 0.5f)}};
    meshwriter::TrackDesc track;
    // A shadow track counts the records of its own file, not the model's nodes: record 0 here is
    // Canopy, which is node 2 of the model.
    track.node = 1;  // the second record: Gear
    track.kindBits = kTrackVertexList;
    track.vertexList.assign(24, 3.0f);
    // File slot 0 lands in model slot 10. Slot 11 is outside 0 to 9, so that sequence is dropped
    // without failing the read.
    shd.sequences = {{0, {track}}, {11, {}}};
    ASSERT_EQ(readShd(meshwriter::writeShd(shd)), 1);
    EXPECT_NE(model->flags & kModelShadowAnimated, 0u);
    ASSERT_NE(model->sequences[10], nullptr);
    EXPECT_EQ(model->sequences[10]->shadow(), 1);
    EXPECT_EQ(model->sequences[10]->track(0)->nodeNumber(), 1);
    for (int i = 11; i < 20; ++i) EXPECT_EQ(model->sequences[i], nullptr);
}

// Each broken file is refused with a log line: no model, no crash.
TEST_F(MeshFileTest, BadInputIsRefusedWithALogLine) {
    // A case damages the sound three-node model through mutate and names a part of the expected
    // log line. The lambdas capture nothing, so they convert to plain function pointers.
    struct Case {
        const char* name;
        void (*mutate)(LodDesc&);
        const char* log;
    };
    // The values sit just past a limit where there is one: index 8 with 8 vertices, node 3 with 3
    // nodes. In the cycle case Canopy takes Body as its first child, so the walk from Body over
    // Gear to Canopy comes back to Body.
    const Case cases[] = {
        {"no nodes", [](LodDesc& l) { l.nodes.clear(); }, "invalid node count 0"},
        {"vertex count over 32767", [](LodDesc& l) { l.nodes[1].mesh.forcedVertexCount = 40000; },
         "invalid mesh counts, vertices 40000"},
        {"negative index count", [](LodDesc& l) { l.nodes[1].mesh.forcedIndexCount = -3; },
         "invalid mesh counts"},
        {"index count not a multiple of 3", [](LodDesc& l) { l.nodes[1].mesh.indices.resize(35); },
         "invalid mesh counts, vertices 8, indices 35"},
        {"index beyond the vertices", [](LodDesc& l) { l.nodes[2].mesh.indices[4] = 8; },
         "vertex index 8 out of range in a mesh of 8 vertices"},
        {"link outside the hierarchy", [](LodDesc& l) { l.nodes[1].links.firstChild = 3; },
         "links to a node outside the hierarchy"},
        {"cycle", [](LodDesc& l) { l.nodes[2].links.firstChild = 0; }, "is reached twice in the hierarchy"},
        {"track node beyond the nodes",
         [](LodDesc& l) {
             meshwriter::TrackDesc t;
             t.node = 3;
             t.kindBits = kTrackPosition;
             l.sequences.push_back({0, {t}});
         },
         "animation track 1 names node 3 of 3"},
        {"unknown track kind",
         [](LodDesc& l) {
             meshwriter::TrackDesc t;
             t.node = 0;
             // The known kinds use the bits 1, 2, 4 and 8; 16 is the next bit up.
             t.kindBits = 16;
             l.sequences.push_back({0, {t}});
         },
         "invalid animation track kind 16"},
        {"vertex frames with a negative count",
         [](LodDesc& l) {
             // The frames stay empty here, so the writer stores a count of 0, which the loop below
             // then overwrites.
             meshwriter::TrackDesc t;
             t.node = 0;
             t.kindBits = kTrackVertexFrames;
             l.sequences.push_back({0, {t}});
         },
         "error reading mesh animation list!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so the damage of one case does not carry over into the next.
        LodDesc lod = modeltest::threeNodeModel();
        c.mutate(lod);
        std::vector<uint8_t> bytes = meshwriter::writeLod(lod);
        // The description holds the frames in vectors, whose size cannot be negative, so this
        // count has to be patched in the finished bytes.
        if (std::string(c.name) == "vertex frames with a negative count")
            putI32(&bytes[bytes.size() - 4], -1);  // the frame count written last (C = 0 -> -1)
        core.log.clear();
        EXPECT_EQ(readLod(bytes), 0);
        EXPECT_TRUE(logged(c.log));
    }
    // Short key data.
    LodDesc lod = modeltest::threeNodeModel();
    meshwriter::TrackDesc t;
    t.node = 0;
    t.kindBits = kTrackRotation;
    lod.sequences.push_back({0, {t}});
    std::vector<uint8_t> bytes = meshwriter::writeLod(lod);
    // The rotation keys are the last data in the file, so dropping one byte cuts off the end of
    // the last key.
    bytes.resize(bytes.size() - 1);
    EXPECT_EQ(readLod(bytes), 0);
    EXPECT_TRUE(logged("error reading animation keys of node 0"));

    // SHD: a record naming an unknown node; a track naming a record beyond the file's.
    ASSERT_EQ(readLod(meshwriter::writeLod(modeltest::threeNodeModel())), 1);
    ShdDesc shd;
    shd.records = {{"Tail", modeltest::boxMesh(1, 1.0f)}};
    EXPECT_EQ(readShd(meshwriter::writeShd(shd)), 0);
    EXPECT_TRUE(logged("...node 1, Tail, not found in the node list!"));
    LodDesc animatedLod = modeltest::threeNodeModel();
    // Makes the model animated, as otherwise the reader would not get as far as the shadow track
    // that is to be refused.
    animatedLod.sequences.push_back({0, {}});
    ASSERT_EQ(readLod(meshwriter::writeLod(animatedLod)), 1);
    ShdDesc beyond;
    beyond.animated = true;
    beyond.records = {{"Body", modeltest::boxMesh(1, 1.0f)}};
    meshwriter::TrackDesc far;
    // Node 1 exists in the model (Gear), but the file has only record 0, so the number is refused
    // when checked against the records.
    far.node = 1;
    far.kindBits = kTrackPosition;
    beyond.sequences = {{0, {far}}};
    EXPECT_EQ(readShd(meshwriter::writeShd(beyond)), 0);
    EXPECT_TRUE(logged("names shadow record 1 of 1"));

    // Missing files.
    GfxModel missing;
    // An empty model will do for both calls, since opening the file fails before any node is
    // needed.
    EXPECT_EQ(modelReadLodFile(&missing, "NOWHERE.LOD", 0, &list), 0);
    EXPECT_TRUE(logged("...unable to open file NOWHERE.LOD!"));
    EXPECT_EQ(modelReadShadowFile(&missing, "NOWHERE"), 0);
    EXPECT_TRUE(logged("...unable to open file NOWHERE.SHD!"));
}

TEST_F(MeshFileTest, FilesAreReadThroughTheFileManager) {
    write("PLANE.LOD", meshwriter::writeLod(modeltest::threeNodeModel()));
    ShdDesc shd;
    shd.records = {{"Body", modeltest::boxMesh(1, 2.0f)}};
    write("PLANE.SHD", meshwriter::writeShd(shd));
    GfxModel m;
    ASSERT_EQ(modelReadLodFile(&m, "PLANE.LOD", 0, &list), 1);
    // The name is given without an extension, so this finds PLANE.SHD only because the reader adds
    // it.
    ASSERT_EQ(modelReadShadowFile(&m, "PLANE"), 1);
    EXPECT_EQ(m.nodes.size(), 3u);
    EXPECT_NE(m.nodes[0]->shadowMesh, nullptr);
    // All three nodes use material 0 of the file, so the model holds a single record.
    ASSERT_EQ(m.materials.size(), 1u);
    EXPECT_STREQ(m.materials[0]->stages[0].textureName, "SKIN.TGA");  // upper-cased
    EXPECT_EQ(m.materials[0]->stages[0].flags & kStageMipMap, 0);
}

}  // namespace

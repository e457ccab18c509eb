/*
 * Fills a GfxModel from a mesh source: its node hierarchy, meshes for each detail level,
 * materials, animation sequences and shadow meshes. Level 0 builds the node list, and everything
 * read later finds its node there by name, so level 0 has to come first. The readers consume the
 * source strictly in order, which is why records with no use are still read or skipped. Materials
 * go through the MaterialStore, and the model keeps pointers to the records it hands back. A
 * failure logs a message in most cases and returns 0, leaving in the model whatever had been added
 * up to then.
 */
#include "graphics/model/model_reader.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/animation/node_animation.h"
#include "graphics/meshfile/mesh_block.h"
#include "graphics/meshfile/mesh_records.h"
#include "graphics/meshfile/mesh_source.h"
#include "graphics/meshfile/model_node.h"
#include "graphics/model/gfx_model.h"
#include "graphics/scene/shadow_edge_table.h"
#include "support/material.h"
#include "support/module_globals.h"
#include "support/strings.h"
#include "support/vector_math.h"

namespace {

// The last byte is overwritten with zero, so a name that fills the whole field still ends inside
// it.
bool readName(MeshSource& source, char name[kMeshNameSize]) {
    if (!source.readExact(name, kMeshNameSize)) return false;
    name[kMeshNameSize - 1] = 0;
    return true;
}

// Counts come straight from the file and size tables and loops. Node counts pass 1 as the lowest,
// while materials and tracks may be 0.
bool validCount(int32_t n, int32_t lowest) { return n >= lowest && n <= kMeshMaxCount; }

// A row no longer than kGeometryEpsilon is left as it is, which avoids dividing by a length near
// zero.
void normalizeRow(float* r) {
    const float length = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    if (length > kGeometryEpsilon)
        for (int i = 0; i < 3; ++i) r[i] /= length;
}

// The result must not overlap either input, because each component is written before the next one
// is computed.
void cross(const float* a, const float* b, float* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Every link inside 0..N-1 (negative = none); walking from node 0 by next-sibling and first-child
// links reaches no node twice.
bool hierarchyIsTree(const std::vector<HierarchyRecord>& table, const char* fileName) {
    const auto n = static_cast<int32_t>(table.size());
    // Both links are checked for the whole table first, since the walk below uses them as indices
    // without testing the upper end.
    for (int32_t i = 0; i < n; ++i) {
        const HierarchyRecord& r = table[static_cast<size_t>(i)];
        if (r.nextSibling >= n || r.firstChild >= n) {
            dbgPrint("...node %d links to a node outside the hierarchy in file %s!", i + 1, fileName);
            return false;
        }
    }
    std::vector<uint8_t> seen(static_cast<size_t>(n), 0);
    // Node 0 exists because readLevel0 refuses a count below 1. With node 0 having first child 1
    // and node 1 having next sibling 0, the walk pops 0, then 1, then 0 again, and the table is
    // refused. Nodes that cannot be reached from node 0 are not reported.
    std::vector<int32_t> stack{0};
    while (!stack.empty()) {
        const int32_t i = stack.back();
        stack.pop_back();
        if (seen[static_cast<size_t>(i)]) {
            dbgPrint("...node %d is reached twice in the hierarchy of file %s!", i + 1, fileName);
            return false;
        }
        seen[static_cast<size_t>(i)] = 1;
        const HierarchyRecord& r = table[static_cast<size_t>(i)];
        if (r.nextSibling >= 0) stack.push_back(r.nextSibling);
        if (r.firstChild >= 0) stack.push_back(r.firstChild);
    }
    return true;
}

// When several nodes share a name the first one wins, so later levels and shadow records attach to
// that one.
int findNode(const GfxModel* model, const char* name) {
    for (size_t i = 0; i < model->nodes.size(); ++i) {
        const ModelNode* node = model->nodes[i];
        if (node != nullptr && strEqual(node->name, name, 0)) return static_cast<int>(i);
    }
    return -1;
}

// One sequence of a LOD file (shadow = 0) or an SHD file (shadow = 1; tracks name records of the file,
// turned into model nodes through recordNodes).
NodeAnimation* readSequence(MeshSource& source, const GfxModel* model, int shadow,
                            const std::vector<int32_t>& recordNodes, int32_t* slot) {
    int32_t tracks = 0;
    if (!source.readI32(*slot) || !source.readI32(tracks) || !validCount(tracks, 0)) {
        dbgPrint("...error reading animation sequence, %d tracks!", tracks);
        return nullptr;
    }
    auto* sequence = new NodeAnimation(*slot, tracks, shadow);
    if (sequence == nullptr) return nullptr;
    const auto nodeCount = static_cast<int32_t>(model->nodes.size());
    for (int32_t t = 0; t < tracks; ++t) {
        int32_t index = 0;
        if (!source.readI32(index)) {
            dbgPrint("...error reading animation track %d!", t + 1);
            delete sequence;
            return nullptr;
        }
        // In a LOD file -1 marks a track without a node. No track data follows it, so the next
        // value read is the index of the next track. A shadow file has no such marker, and -1 is
        // refused there.
        if (!shadow && index == -1) continue;
        int32_t node = index;
        if (shadow) {
            if (index < 0 || index >= static_cast<int32_t>(recordNodes.size())) {
                dbgPrint("...animation track %d names shadow record %d of %d!", t + 1, index,
                         static_cast<int>(recordNodes.size()));
                delete sequence;
                return nullptr;
            }
            // Shadow tracks count in records of the shadow file, not in model nodes. With
            // recordNodes {5, 2}, a track naming record 1 drives node 2.
            node = recordNodes[static_cast<size_t>(index)];
        } else if (index < 0 || index >= nodeCount) {
            dbgPrint("...animation track %d names node %d of %d!", t + 1, index, nodeCount);
            delete sequence;
            return nullptr;
        }
        if (!sequence->animReadTrack(source, node)) {
            delete sequence;
            return nullptr;
        }
    }
    return sequence;
}

// S sequences into slots base + slot; a slot outside 0..9 drops its sequence.
int readSequences(MeshSource& source, GfxModel* model, int shadow, const std::vector<int32_t>& recordNodes) {
    int32_t count = 0;
    source.readI32(count);
    if (count < 0 || count > kAnimationSlots) dbgPrint("Invalid Number of Animation Sequences, %d!", count);
    // A negative count is logged but does not fail the load; the model simply gets no sequences. A
    // count that is too high is cut to kAnimationSlots, and the surplus can stay unread because
    // both callers read nothing after the sequences.
    if (count <= 0) return 1;
    if (count > kAnimationSlots) count = kAnimationSlots;
    model->flags |= shadow ? kModelShadowAnimated : kModelAnimated;
    // Shadow sequences use the second half of the slot array: with ten slots, slot 3 of a shadow
    // file is stored at 13.
    const int base = shadow ? kAnimationSlots : 0;
    for (int32_t s = 0; s < count; ++s) {
        int32_t slot = -1;
        NodeAnimation* sequence = readSequence(source, model, shadow, recordNodes, &slot);
        if (sequence == nullptr) return 0;
        // The slot is tested only after the whole sequence has been read, so dropping it leaves
        // the source at the start of the next one.
        if (slot < 0 || slot >= kAnimationSlots) {
            delete sequence;
            continue;
        }
        sequence->setSlot(base + slot);
        // A later sequence for the same slot replaces the earlier one, which is freed here.
        delete model->sequences[base + slot];
        model->sequences[base + slot] = sequence;
    }
    return 1;
}

// Adds one store record for each material in file order, so positions in model->materials match
// the file's numbering. Without a store any file that holds a material fails, while a count of 0
// succeeds.
int readMaterials(MeshSource& source, GfxModel* model, const char* fileName, MaterialStore* store) {
    int32_t count = 0;
    source.readI32(count);
    if (!validCount(count, 0)) {
        dbgPrint("...invalid material count %d in file %s!", count, fileName);
        return 0;
    }
    model->materials.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        uint8_t bytes[kMaterialFileSize];
        MaterialDefinition m{};
        if (!source.readExact(bytes, kMaterialFileSize) || !materialDecodeStored(bytes, &m)) {
            dbgPrint("...error reading material %d in file %s!", i + 1, fileName);
            return 0;
        }
        for (char* c = m.stages[0].textureName; *c != 0; ++c) *c = static_cast<char>(std::toupper(*c));
        // These changes are made on the local copy before it is shared. The store matches by
        // content, and changing the record it returns would change it for other models too.
        if ((model->flags & kModelMipMap) == 0) m.stages[0].flags &= ~kStageMipMap;
        // Source-alpha surfaces do not write depth, as they would otherwise hide things drawn
        // later behind them.
        if (m.blendOp == kBlendSrcAlpha) {
            m.stages[0].flags &= ~kStageMipMap;
            m.flags &= ~kMaterialDepthBufferWrite;
        }
        m.materialId = -1;
        MaterialDefinition* shared = store != nullptr ? store->modelListShareMaterial(&m) : nullptr;
        if (shared == nullptr) {
            dbgPrint("...unable to share material %d in file %s!", i + 1, fileName);
            return 0;
        }
        model->materials.push_back(shared);
    }
    return 1;
}

// Reads hierarchy, nodes, materials and sequences in that order. Sequences need the node list
// complete, since their track indices are checked against its size.
int readLevel0(GfxModel* model, MeshSource& source, const char* fileName, MaterialStore* store) {
    int32_t n = 0;
    source.readI32(n);
    if (!validCount(n, 1)) {
        dbgPrint("...invalid node count %d in file %s!", n, fileName);
        return 0;
    }
    std::vector<uint8_t> table(static_cast<size_t>(n) * kHierarchyRecordSize);
    if (!source.readExact(table.data(), static_cast<int32_t>(table.size()))) {
        dbgPrint("...error reading hierarchy data structure in file %s!", fileName);
        return 0;
    }
    model->hierarchy.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        model->hierarchy[static_cast<size_t>(i)] =
            decodeHierarchy(&table[static_cast<size_t>(i) * kHierarchyRecordSize]);
    if (!hierarchyIsTree(model->hierarchy, fileName)) return 0;
    model->nodes.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        auto* node = new ModelNode;
        if (node == nullptr) return 0;
        node->levelCount = model->levelCount;
        node->number = i;
        const bool named = readName(source, node->name);
        // The node joins the model before the read results are tested, so a failed read does not
        // leak it.
        model->nodes.push_back(node);
        if (!named || !nodeReadLodMesh(node, source, 0)) {
            dbgPrint("...unable to read node %d, %s, LOD %d!", i + 1, node->name, 1);
            return 0;
        }
    }
    if (!readMaterials(source, model, fileName, store)) return 0;
    return readSequences(source, model, 0, {});
}

// The hierarchy table is skipped because the one from level 0 stays in force. The level may list
// fewer nodes or another order, as matching is by name; a node it leaves out gets no mesh from it.
int readLevel(GfxModel* model, MeshSource& source, const char* fileName, int level) {
    int32_t n = 0;
    source.readI32(n);
    if (!validCount(n, 1) || !source.skip(n * static_cast<int32_t>(kHierarchyRecordSize))) {
        dbgPrint("...invalid node count %d in file %s!", n, fileName);
        return 0;
    }
    for (int32_t i = 0; i < n; ++i) {
        char name[kMeshNameSize] = {};
        if (!readName(source, name)) {
            dbgPrint("...unable to read node %d, %s, LOD %d!", i + 1, name, level + 1);
            return 0;
        }
        const int found = findNode(model, name);
        if (found < 0) {
            dbgPrint("...node %d, %s, LOD %d, not found in the node list!", i + 1, name, level + 1);
            return 0;
        }
        if (!nodeReadLodMesh(model->nodes[static_cast<size_t>(found)], source, level)) {
            dbgPrint("...unable to read node %d, %s, LOD %d!", i + 1, name, level + 1);
            return 0;
        }
    }
    return 1;
}

}  // namespace

// The record head is read at every level to reach the mesh behind it, but visibility, material and
// transform are taken from level 0 only.
int nodeReadLodMesh(ModelNode* node, MeshSource& source, int level) {
    uint8_t bytes[kNodeRecordHeadSize];
    if (!source.readExact(bytes, kNodeRecordHeadSize)) return 0;
    const NodeRecordHead head = decodeNodeHead(bytes);
    if (level == 0) {
        if (head.visible != 0) node->flags |= kNodeVisible;
        node->materialIndex = head.material;
        for (int i = 0; i < 3; ++i)
            node->localPosition[i] = std::isfinite(head.position[i]) ? head.position[i] : 0.0f;
        float* r = node->localRotation;
        // Values that are not finite fall back to the identity matrix: i % 4 is 0 for 0, 4 and 8,
        // the diagonal.
        for (int i = 0; i < 9; ++i)
            r[i] = std::isfinite(head.rows[i]) ? head.rows[i] : (i % 4 == 0 ? 1.0f : 0.0f);
        // Makes the rows perpendicular and right-handed. Row 0 keeps its direction, the file's row
        // 2 is discarded, and row 1 is rebuilt last. Rows (2,0,0) and (1,3,0) give row 0 =
        // (1,0,0), row 2 = (0,0,3) scaled to (0,0,1), and row 1 = (0,1,0).
        normalizeRow(r);
        cross(r, r + 3, r + 6);
        normalizeRow(r + 6);
        cross(r + 6, r, r + 3);
        nodeUpdateIdentityFlag(node);
    }
    if (level < 0 || level >= node->levelCount || level >= kModelMaxLevels) return 0;
    RenderMesh& slot = node->levels[level];
    // The first mesh for a level is kept. The duplicate's block is still skipped, so that the next
    // record is read from the right place.
    if (slot.vertices != nullptr || slot.indices != nullptr) {
        dbgPrint("...LOD node already allocated!");
        return meshSkipBlock(source);
    }
    if (!meshReadBlock(source, &slot)) return 0;
    slot.flags = kMeshTestWhenDrawn;
    node->flags |= kNodeOwnsVertices | kNodeOwnsIndices;
    return 1;
}

int modelReadLodData(GfxModel* model, MeshSource& source, const char* fileName, int level,
                     MaterialStore* materials) {
    if (model == nullptr) return 0;
    // A level beyond the model's mesh slots is found out per node, when its mesh has no slot to go
    // to ("...unable to read node ..."); only a negative level names no level at all.
    if (level < 0) {
        dbgPrint("...invalid LOD %d for file %s!", level + 1, logText(fileName));
        return 0;
    }
    if (level == 0) {
        // Nodes left behind by a failed first read count as well, so a retry needs a fresh model.
        if (!model->nodes.empty()) {
            dbgPrint("...model already has nodes, file %s!", logText(fileName));
            return 0;
        }
        return readLevel0(model, source, logText(fileName), materials);
    }
    if (model->nodes.empty()) {
        dbgPrint("...LOD %d of file %s read before the first!", level + 1, logText(fileName));
        return 0;
    }
    return readLevel(model, source, logText(fileName), level);
}

// The name is opened exactly as given; unlike the shadow reader, no extension is added.
int modelReadLodFile(GfxModel* model, const char* fileName, int level, MaterialStore* materials) {
    FmgMeshSource source;
    if (!source.open(fileName)) {
        dbgPrint("...unable to open file %s!", logText(fileName));
        return 0;
    }
    return modelReadLodData(model, source, fileName, level, materials);
}

int nodeReadShadowMesh(ModelNode* node, MeshSource& source) {
    // The transform in front of a shadow mesh is read only to get past it; the node keeps the one
    // from level 0.
    uint8_t bytes[kShadowTransformSize];
    if (!source.readExact(bytes, kShadowTransformSize)) return 0;
    if (node->shadowMesh != nullptr) {
        dbgPrint("...shadow LOD node already allocated!");
        return meshSkipBlock(source);
    }
    // The mesh is built in a local record, so a failure leaves the node untouched and the buffers
    // are freed here. Once copied to shadowRecord they belong to the node.
    RenderMesh mesh{};
    if (!meshReadBlock(source, &mesh)) return 0;
    mesh.flags = 0;
    if (!meshComputeFaceNormals(&mesh)) {
        meshFreeBuffers(&mesh);
        return 0;
    }
    node->shadowRecord = mesh;
    // This points into the node itself, so a node copied by value would still refer to the old
    // one's record.
    node->shadowMesh = &node->shadowRecord;
    // Fewer than three indices make no triangle, so there are no edges to collect.
    node->shadowEdges = mesh.indexCount >= 3 ? shadowEdgeTableBuild(&node->shadowRecord) : nullptr;
    node->flags |= kNodeOwnsShadow;
    return 1;
}

int modelReadShadowData(GfxModel* model, MeshSource& source, const char* fileName) {
    if (model == nullptr) return 0;
    int32_t header = 0;
    source.readI32(header);
    const auto bits = static_cast<uint32_t>(header);
    const auto n = static_cast<int32_t>(bits & kShadowHeaderCountMask);
    if (n > kMeshMaxCount) {
        dbgPrint("...invalid node count %d in file %s!", n, logText(fileName));
        return 0;
    }
    std::vector<int32_t> recordNodes;
    for (int32_t i = 0; i < n; ++i) {
        char name[kMeshNameSize] = {};
        const int found = readName(source, name) ? findNode(model, name) : -1;
        if (found < 0) {
            dbgPrint("...node %d, %s, not found in the node list!", i + 1, name);
            return 0;
        }
        // One entry is added for each record in file order, even if a node repeats, because shadow
        // tracks use the record number as index into this list.
        recordNodes.push_back(found);
        if (!nodeReadShadowMesh(model->nodes[static_cast<size_t>(found)], source)) {
            dbgPrint("...unable to read node %d, %s!", i + 1, name);
            return 0;
        }
    }
    // Shadow sequences are read only for a model that level 0 marked as animated. Otherwise they
    // stay unread and the load still succeeds.
    if ((bits & kShadowHeaderAnimated) != 0 && (model->flags & kModelAnimated) != 0)
        return readSequences(source, model, 1, recordNodes);
    return 1;
}

int modelReadShadowFile(GfxModel* model, const char* fileName) {
    std::string name = logText(fileName);
    const size_t slash = name.find_last_of("\\/");
    // The search for a dot starts at the last slash, so a dot in a folder name does not count as
    // an extension: "V1.2\SHIP" becomes "V1.2\SHIP.SHD", while "SHIP.DAT" stays as it is.
    if (name.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) name += ".SHD";
    FmgMeshSource source;
    if (!source.open(name.c_str())) {
        dbgPrint("...unable to open file %s!", name.c_str());
        return 0;
    }
    return modelReadShadowData(model, source, name.c_str());
}

// Queueing, the two sorted trees and their flushes, light selection and drawing of one entry. The
// shadow casters and volumes are in shadow_volumes.cpp.
#include "graphics/scene/mesh_render_queue.h"

#include <cmath>
#include <cstring>

#include "graphics/rasterizer/gfx_module_state.h"
#include "graphics/rasterizer/rasterizer.h"
#include "support/interfaces/camera.h"
#include "support/module_globals.h"

namespace {

constexpr int32_t kInitialBalancingKey = 32;

// Opaque: by material id, equal ids nearest first (an unordered distance comparison is not less).
bool opaqueLess(const QueuedMesh& a, const QueuedMesh& b) {
    const int32_t ia = a.mesh->material->materialId, ib = b.mesh->material->materialId;
    return ia < ib || (ia == ib && a.distanceSquared < b.distanceSquared);
}

// Blended: farthest first.
bool blendedLess(const QueuedMesh& a, const QueuedMesh& b) { return a.distanceSquared > b.distanceSquared; }

}  // namespace

// Points the balancing entry at a mesh and material held inside the queue, because opaqueLess
// reads the id through entry, mesh and material.
MeshRenderQueue::MeshRenderQueue() {
    balancingMaterial_.materialId = kInitialBalancingKey;
    balancingMesh_.material = &balancingMaterial_;
    balancingEntry_.mesh = &balancingMesh_;
}

MeshRenderQueue::~MeshRenderQueue() { queueShutdown(); }

// Walks the pool backwards so that record 0 ends at the head of the spare chain and nodes are
// handed out in rising order. An empty pool leaves the tree without spare nodes.
void MeshRenderQueue::initTree(Tree& tree, int32_t nodes) {
    tree.root = nullptr;
    tree.spare = nullptr;
    tree.pool.blockArrayAlloc(nodes);
    for (int32_t i = tree.pool.count() - 1; i >= 0; --i) {
        TreeNode* node = tree.pool.record(i);
        node->first = tree.spare;
        tree.spare = node;
    }
}

bool MeshRenderQueue::pushLimited(PointerArray& list, void* item) {
    return list.count() < list.capacity() && list.arrPush(item);
}

int MeshRenderQueue::queueInit() {
    queueShutdown();
    const GfxModuleState& state = gfxModuleState();
    const DeviceSettings& settings = state.deviceSettings;
    opaqueEntries_.blockArrayAlloc(kEntries);
    blendedEntries_.blockArrayAlloc(kEntries);
    // One node more than entries in the opaque pool: the balancing entry is in the tree as well.
    initTree(opaqueTree_, kEntries + 1);
    initTree(blendedTree_, kEntries);
    directionalLights_.arrReserve(8);
    localLights_.arrReserve(settings.lightListSize);
    selectedLights_.arrReserve(kMaxSelectedLights);
    opaqueCount_ = blendedCount_ = casterCount_ = 0;
    keySum_ = 0;
    peakVertices_ = peakIndices_ = primitiveCounter_ = 0;
    balancingMaterial_.materialId = kInitialBalancingKey;
    insert(opaqueTree_, &balancingEntry_, opaqueLess);

    shadowsSupported_ = 0;
    Rasterizer* raster = state.rasterizer;
    if (state.shadowsAllowed && raster != nullptr && raster->rastHasStencil()) {
        maxVertices_ = settings.maxVertices;
        maxEdges_ = settings.maxIndices;
        maxTriangles_ = settings.maxIndices / 3;
        // queueBuildShadowVolumes holds back six vertices of this maximum, so it must exceed six
        // for any edge to be accepted; 1000 leaves a budget of 994.
        if (maxVertices_ > 6 && maxTriangles_ > 0 && casters_.blockArrayAlloc(kEntries)) {
            const size_t vertices = static_cast<size_t>(maxVertices_);
            volumeVertices_ = static_cast<float*>(modAlloc(vertices * 3 * sizeof(float)));
            edgeFlags_ = static_cast<uint8_t*>(modAlloc(static_cast<size_t>(maxEdges_)));
            faceFlags_ = static_cast<uint8_t*>(modAlloc(static_cast<size_t>(maxTriangles_)));
            vertexMarks_ = static_cast<uint16_t*>(modAlloc(vertices * sizeof(uint16_t)));
            transformed_ = static_cast<float*>(modAlloc(vertices * 3 * sizeof(float)));
            // One missing buffer turns shadows off; the blocks that were obtained stay owned here
            // until queueShutdown.
            shadowsSupported_ = volumeVertices_ && edgeFlags_ && faceFlags_ && vertexMarks_ && transformed_;
        }
        if (!shadowsSupported_) dbgPrint("...unable to allocate shadow buffers, no shadows!");
    }
    return 1;
}

// Resets counts and pointers along with the blocks, so queueInit and the destructor can run it
// again without freeing a block twice. Queued entries are discarded undrawn.
void MeshRenderQueue::queueShutdown() {
    opaqueEntries_.blockArrayFree();
    blendedEntries_.blockArrayFree();
    opaqueTree_.pool.blockArrayFree();
    opaqueTree_.root = opaqueTree_.spare = nullptr;
    blendedTree_.pool.blockArrayFree();
    blendedTree_.root = blendedTree_.spare = nullptr;
    directionalLights_.arrClear();
    localLights_.arrClear();
    selectedLights_.arrClear();
    casters_.blockArrayFree();
    for (void* block :
         {static_cast<void*>(volumeVertices_), static_cast<void*>(edgeFlags_), static_cast<void*>(faceFlags_),
          static_cast<void*>(vertexMarks_), static_cast<void*>(transformed_)})
        modFree(block);
    volumeVertices_ = transformed_ = nullptr;
    edgeFlags_ = faceFlags_ = nullptr;
    vertexMarks_ = nullptr;
    opaqueCount_ = blendedCount_ = casterCount_ = 0;
    shadowsSupported_ = 0;
}

// An unbalanced binary search tree; equal keys go to the second side.
void MeshRenderQueue::insert(Tree& tree, QueuedMesh* entry, Less less) {
    TreeNode* node = tree.spare;
    if (node == nullptr) return;  // cannot happen: the pool holds one node per entry
    // The spare chain runs through first, so the new head is read before first is cleared to serve
    // as a child link.
    tree.spare = node->first;
    node->first = node->second = nullptr;
    node->entry = entry;
    TreeNode* parent = nullptr;
    // Holding the address of the link lets an empty tree and both child cases end in the same
    // store. Entries that compare equal are later drawn in the order they were queued.
    TreeNode** link = &tree.root;
    while (*link != nullptr) {
        parent = *link;
        link = less(*entry, *parent->entry) ? &parent->first : &parent->second;
    }
    node->parent = parent;
    *link = node;
}

// In order, removing each node as it is drawn: the leftmost node has no first child, so its second
// subtree takes its place; the next node is the leftmost of that subtree, else the parent.
void MeshRenderQueue::flush(Tree& tree) {
    // The descent follows first links only, so the current node is either the root or the first
    // child of its parent. Relinking through parent->first below depends on that.
    TreeNode* node = tree.root;
    while (node != nullptr && node->first != nullptr) node = node->first;
    while (node != nullptr) {
        // The balancing entry is not drawn, but its node returns to the spare chain like the
        // others, which is why queueFlushOpaque inserts it again.
        if (node->entry != &balancingEntry_) drawEntry(*node->entry);
        TreeNode* child = node->second;
        TreeNode* parent = node->parent;
        if (parent != nullptr)
            parent->first = child;
        else
            tree.root = child;
        if (child != nullptr) child->parent = parent;
        node->first = tree.spare;
        tree.spare = node;
        if (child != nullptr) {
            node = child;
            while (node->first != nullptr) node = node->first;
        } else {
            node = parent;
        }
    }
}

void MeshRenderQueue::queueFlushOpaque() {
    // With nothing queued the balancing entry is still in the tree; returning keeps it there and
    // avoids a division by zero below.
    if (opaqueCount_ == 0) return;
    flush(opaqueTree_);
    // Ids 10, 20 and 60 give 90 / 3 = 30 as the root key of the next batch. The key may change
    // only while the entry is out of the tree, or the nodes below it would no longer be in order.
    balancingMaterial_.materialId = keySum_ / opaqueCount_;
    keySum_ = 0;
    opaqueCount_ = 0;
    insert(opaqueTree_, &balancingEntry_, opaqueLess);
}

void MeshRenderQueue::queueFlushBlended() {
    if (blendedCount_ == 0) return;
    flush(blendedTree_);
    blendedCount_ = 0;
}

// Position and rotation are kept as pointers, so the caller's arrays and the mesh must stay valid
// and unchanged until the entry is drawn, which may be as late as the next flush.
int MeshRenderQueue::queueMesh(RenderMesh* mesh, const float pos[3], const float rot[9], int addCentre) {
    if (mesh == nullptr || pos == nullptr || rot == nullptr || mesh->primitiveCount <= 0 ||
        mesh->vertexCount <= 0)
        return 0;
    if (mesh->material == nullptr) {
        if (!missingMaterialLogged_) dbgPrint("...mesh without material not queued!");
        missingMaterialLogged_ = true;
        return 0;
    }
    if (opaqueEntries_.count() == 0) return 0;  // not initialised
    QueuedMesh q{mesh, pos, rot, {pos[0], pos[1], pos[2]}, 0.0f};
    if (addCentre)
        for (int i = 0; i < 3; ++i)
            q.centre[i] +=
                mesh->sphere[0] * rot[i] + mesh->sphere[1] * rot[3 + i] + mesh->sphere[2] * rot[6 + i];
    // Positions are relative to the camera, so a centre of (3, 0, 4) has the squared distance 25.
    q.distanceSquared = q.centre[0] * q.centre[0] + q.centre[1] * q.centre[1] + q.centre[2] * q.centre[2];
    if (CameraObject* camera = gfxModuleState().camera) {
        const float limit = camera->cameraGetMaxVisibleDistance(mesh->sphere[3]);
        // The negated less-than also refuses a NaN distance.
        if (!(q.distanceSquared < limit * limit)) return 0;
    }
    const MaterialDefinition& material = *mesh->material;
    // Both trees are drained first so that everything queued earlier is drawn before this mesh,
    // which bypasses the trees and is drawn from the local entry.
    if (material.flags & kMaterialRenderedInOrder) {
        queueFlushOpaque();
        queueFlushBlended();
        drawEntry(q);
    } else if (material.blendOp > kBlendOne) {
        // Opaque meshes go first because blended ones need what lies behind them already drawn.
        // Far-to-near order holds within each batch.
        if (blendedCount_ >= kEntries) {
            queueFlushOpaque();
            queueFlushBlended();
        }
        QueuedMesh* entry = blendedEntries_.record(blendedCount_);
        *entry = q;
        insert(blendedTree_, entry, blendedLess);
        ++blendedCount_;
    } else {
        // Blended entries can stay queued, since they are drawn after the opaque ones. The flush
        // makes the next record index 0.
        if (opaqueCount_ >= kEntries) queueFlushOpaque();
        QueuedMesh* entry = opaqueEntries_.record(opaqueCount_);
        *entry = q;
        insert(opaqueTree_, entry, opaqueLess);
        ++opaqueCount_;
        keySum_ += material.materialId;
    }
    if (mesh->vertexCount > peakVertices_) peakVertices_ = mesh->vertexCount;
    if (mesh->indexCount > peakIndices_) peakIndices_ = mesh->indexCount;
    primitiveCounter_ += mesh->primitiveCount;
    return 1;
}

void MeshRenderQueue::drawEntry(const QueuedMesh& q) {
    Rasterizer* raster = gfxModuleState().rasterizer;
    if (raster == nullptr) return;
    const RenderMesh& mesh = *q.mesh;
    MaterialDefinition* material = mesh.material;
    while (selectedLights_.count() > 0) selectedLights_.arrPop();
    const bool lit = (material->flags & kMaterialLightEnabled) && mesh.vertexFormat >= kVertexNormalTex1 &&
                     mesh.vertexFormat <= kVertexNormalTex8;
    if (lit && selectLights(q.centre, mesh.sphere[3]))
        raster->rastSetExtraLights(&selectedLights_);
    else
        raster->rastDisableExtraLights();
    if (material->zBufferOffset > 0) {
        // Scaled towards the camera: wins the depth test against coplanar geometry.
        const float s = 1.0f - static_cast<float>(material->zBufferOffset) * 0.0025f;
        float pos[3], rot[9];
        // Position and axes shrink by the same factor about the camera at the origin, so the mesh
        // covers the same place on screen and only its depth changes. An offset of 4 gives 1 - 4 *
        // 0.0025 = 0.99.
        for (int i = 0; i < 3; ++i) pos[i] = q.position[i] * s;
        for (int i = 0; i < 9; ++i) rot[i] = q.rotation[i] * s;
        raster->rastSetWorldTransform(pos, rot);
    } else {
        raster->rastSetWorldTransform(q.position, q.rotation);
    }
    raster->rastSetMaterial(material);
    const bool strip = mesh.kind == kMeshKindStrip;
    raster->rastDrawMesh(mesh.vertexFormat, mesh.primitiveCount, mesh.vertices, mesh.vertexCount,
                         strip ? nullptr : mesh.indices, strip ? 0 : mesh.indexCount);
}

void MeshRenderQueue::queueSetLights(LightRecord* lights, int count) {
    while (directionalLights_.count() > 0) directionalLights_.arrPop();
    while (localLights_.count() > 0) localLights_.arrPop();
    // The lists keep pointers into the caller's array and selectLights writes weights into those
    // records, so the array must outlive the draws that use it. Lights beyond a list's capacity
    // are dropped.
    for (int i = 0; lights != nullptr && i < count; ++i)
        pushLimited(lights[i].type == kLightKindDirectional ? directionalLights_ : localLights_, &lights[i]);
    if (Rasterizer* raster = gfxModuleState().rasterizer) {
        raster->rastDisableLights();
        raster->rastSetLights(&directionalLights_);
    }
}

// The local lights that reach the sphere, strongest first; the first eight that reach it are taken.
bool MeshRenderQueue::selectLights(const float p[3], float radius) {
    bool any = false;
    for (int32_t i = 0; i < localLights_.count(); ++i) {
        auto* light = static_cast<LightRecord*>(localLights_.item(i));
        float weight = 0.0f;
        if (light->type == kLightKindPoint || light->type == kLightKindSpot) {
            float v[3] = {p[0] - light->position[0], p[1] - light->position[1], p[2] - light->position[2]};
            // The mesh's sphere and the light's range must overlap. Radius 2 and range 8 reach 10,
            // so a centre 5 away gets 1 - 25 / 100 = 0.75.
            const float reach = radius + light->range;
            const float squared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
            if (squared < reach * reach) {
                const float near = 1.0f - squared / (reach * reach);
                if (light->type == kLightKindPoint) {
                    weight = near;
                } else {
                    const float length = std::sqrt(squared);
                    // A centre at the light itself has no direction; skipping the division avoids
                    // a NaN and leaves k at about 0.
                    if (length > 1.1920929e-7f)
                        for (float& c : v) c /= length;
                    const float k =
                        v[0] * light->direction[0] + v[1] * light->direction[1] + v[2] * light->direction[2];
                    const float ci = std::cos(static_cast<float>(light->innerAngle) * 0.017453292f);
                    const float co = std::cos(static_cast<float>(light->outerAngle) * 0.017453292f);
                    if (k > co) {
                        weight = near;
                        // The weight fades linearly between the two cones: with co 0.5, ci 0.9 and
                        // k 0.7 it is halved. Here k lies between co and ci, so the divisor is
                        // positive.
                        if (k < ci) weight *= (k - co) / (ci - co);
                    }
                }
            }
        }
        light->weight = weight;
        if (!(weight > 0.0f)) continue;
        any = true;
        light->weight = weight * (light->diffuse.r + light->diffuse.g + light->diffuse.b);
        const int32_t n = selectedLights_.count();
        if (n >= kMaxSelectedLights || !selectedLights_.arrPush(light)) continue;
        // Before the first one that weighs less.
        void** items = selectedLights_.items();
        int32_t at = n;
        // Weaker lights move one place down, and the strict comparison keeps equal weights in list
        // order. Weights 3 and 1 with a new 2 become 3, 2, 1.
        while (at > 0 && static_cast<LightRecord*>(items[at - 1])->weight < light->weight) {
            items[at] = items[at - 1];
            --at;
        }
        items[at] = light;
    }
    // A light can reach the sphere and still not be stored when its push fails, so the list is
    // tested too.
    return any && selectedLights_.count() > 0;
}

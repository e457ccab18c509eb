/*
 * Keeps a tree of nodes in step with the model's placement and hands the visible part of it to the
 * renderer. Setters change local or model transforms and mostly just set a dirty mark in flags,
 * which modelUpdateTransforms resolves by walking down from the root before drawing or queueing.
 * Queueing then culls by the model sphere, picks a level of detail, queues meshes and last adds
 * shadow casters for the nodes it marked. Nodes are linked as children and siblings, but are freed
 * through the number table, or through the root when that table is empty.
 */
#include "graphics/model/gfx_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "graphics/animation/node_animation.h"
#include "graphics/meshfile/model_node.h"
#include "graphics/model/model_list.h"
#include "graphics/rasterizer/gfx_module_state.h"
#include "graphics/rasterizer/vertex_format.h"
#include "graphics/scene/mesh_render_queue.h"
#include "graphics/scene/render_mesh.h"
#include "support/interfaces/camera.h"
#include "support/module_globals.h"
#include "support/strings.h"
#include "support/vector_math.h"

namespace {

// Row vector times matrix plus offset: the point (1,0,0) lands on pos plus the first row of rot.
// out must not be p, since p is read again after out[0] is written.
void transformPoint(const float p[3], const float rot[9], const float pos[3], float out[3]) {
    for (int k = 0; k < 3; ++k) out[k] = pos[k] + p[0] * rot[k] + p[1] * rot[3 + k] + p[2] * rot[6 + k];
}

// a x b of row matrices.
void multiply(const float a[9], const float b[9], float out[9]) {
    // The result is built in a local array so that out may be a or b. With row vectors the product
    // applies a first and b second.
    float r[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
    std::memcpy(out, r, sizeof r);
}

// The nodes below a node: its children, their later siblings and all their sub-trees.
template <typename Visit>
void walkBelow(ModelNode* node, Visit visit) {
    std::vector<ModelNode*> stack;
    if (node->firstChild != nullptr) stack.push_back(node->firstChild);
    while (!stack.empty()) {
        ModelNode* n = stack.back();
        stack.pop_back();
        visit(n);
        // The sibling goes on the stack before the child, so the child is popped first and a
        // sub-tree is finished before the next sibling. The start node's own siblings are not
        // followed.
        if (n->nextSibling != nullptr) stack.push_back(n->nextSibling);
        if (n->firstChild != nullptr) stack.push_back(n->firstChild);
    }
}

struct NoVisit {
    void operator()(ModelNode*) const {}
};

// The visible nodes from a start node on: the start's sibling chain and, below every visible node,
// its children's chains; an invisible node hides its own sub-tree. visit(node, parent) sees every
// parent before its children; parent is the given one for the start's chain. reached(node) sees
// every node the walk comes to, the invisible ones included, before it is visited.
template <typename Visit, typename Reach = NoVisit>
void walkVisible(ModelNode* start, ModelNode* parent, Visit visit, Reach reached = {}) {
    struct Item {
        ModelNode* node;
        ModelNode* parent;
    };
    std::vector<Item> stack;
    if (start != nullptr) stack.push_back({start, parent});
    while (!stack.empty()) {
        const Item item = stack.back();
        stack.pop_back();
        ModelNode* n = item.node;
        // The sibling is pushed before the visibility test, so a hidden node hides its own
        // sub-tree but does not cut off the rest of the chain.
        if (n->nextSibling != nullptr) stack.push_back({n->nextSibling, item.parent});
        reached(n);
        if ((n->flags & kNodeVisible) == 0) continue;
        visit(n, item.parent);
        // Children are pushed after visit has run on n, so they can rely on what it stored there,
        // such as the parent's finished world transform.
        if (n->firstChild != nullptr) stack.push_back({n->firstChild, n});
    }
}

void zero(float* out, int n) { std::memset(out, 0, sizeof(float) * static_cast<size_t>(n)); }

// Returns the length from before the scaling. A vector no longer than kGeometryEpsilon is left
// unscaled, which avoids dividing by zero; callers can tell from the result.
float unitInPlace(float v[3]) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > kGeometryEpsilon)
        for (int k = 0; k < 3; ++k) v[k] /= length;
    return length;
}

}  // namespace

// After the sort a[2] is the largest component. For (3,4,0) the smallest is below the epsilon, so
// the result is 0.96 * 4 + 0.4 * 3 = 5.04, where the exact length is 5.
float approximateLength(float x, float y, float z) {
    float a[3] = {std::fabs(x), std::fabs(y), std::fabs(z)};
    std::sort(a, a + 3);
    if (a[0] >= kGeometryEpsilon) return 0.94f * a[2] + 0.39f * a[1] + 0.298f * a[0];
    if (a[1] >= kGeometryEpsilon) return 0.96f * a[2] + 0.4f * a[1];
    return a[2];
}

// d reaches from a's centre to the far side of b, with the approximate distance stretched by 1.06.
// If d does not exceed a's radius, b adds nothing; if the merged radius does not exceed b's, b
// replaces a. Otherwise, for a at the origin and b at (4,0,0), both of radius 1: d = 5.24, r =
// 3.12 and the centre moves 2.12 along x, so the sphere spans -1 to 5.24.
void sphereMerge(float a[4], const float b[4]) {
    const float d = approximateLength(b[0] - a[0], b[1] - a[1], b[2] - a[2]) * 1.06f + b[3];
    if (!(d > a[3])) return;
    const float r = (d + a[3]) / 2.0f;
    if (!(r > b[3])) {
        std::memcpy(a, b, 4 * sizeof(float));
        return;
    }
    // Move the centre towards b's by d - r.
    float dir[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float length = unitInPlace(dir);
    if (length > kGeometryEpsilon)
        for (int k = 0; k < 3; ++k) a[k] += dir[k] * (d - r);
    a[3] = r;
}

void triangleListFree(TriangleList* list) { modFree(list); }

GfxModel::GfxModel() = default;

GfxModel::~GfxModel() { clear(); }

// Leaves an empty object, so a second call finds nothing to free. The material pointers are
// dropped without being freed.
void GfxModel::clear() {
    for (NodeAnimation*& sequence : sequences) {
        delete sequence;
        sequence = nullptr;
    }
    // The number table decides ownership: nodes taken out by modelDetachNode have empty entries
    // here and are left to the detached part.
    if (!nodes.empty()) {
        for (ModelNode* n : nodes) nodeDelete(n);
    } else if (root != nullptr) {
        // A detached part has a root but no table. Its nodes are gathered before the first delete,
        // because the walk reads links that lie inside the nodes.
        std::vector<ModelNode*> all{root};
        walkBelow(root, [&](ModelNode* n) { all.push_back(n); });
        for (ModelNode* n : all) nodeDelete(n);
    }
    nodes.clear();
    root = nullptr;
    hierarchy.clear();
    materials.clear();
}

ModelNode* GfxModel::node(int number) const {
    if (number < 0 || static_cast<size_t>(number) >= nodes.size()) return nullptr;
    return nodes[static_cast<size_t>(number)];
}

void GfxModel::linkNodes() {
    const auto n = static_cast<int32_t>(nodes.size());
    // Stops at the shorter of the two tables. A link outside 0 to n - 1, such as -1, means there
    // is no such relative and becomes null.
    for (int32_t i = 0; i < n && static_cast<size_t>(i) < hierarchy.size(); ++i) {
        ModelNode* node = nodes[static_cast<size_t>(i)];
        if (node == nullptr) continue;
        const HierarchyRecord& r = hierarchy[static_cast<size_t>(i)];
        node->nextSibling =
            r.nextSibling >= 0 && r.nextSibling < n ? nodes[static_cast<size_t>(r.nextSibling)] : nullptr;
        node->firstChild =
            r.firstChild >= 0 && r.firstChild < n ? nodes[static_cast<size_t>(r.firstChild)] : nullptr;
    }
    root = nodes.empty() ? nullptr : nodes[0];
}

void GfxModel::copySettingsOf(GfxModel* model, ModelList* list) {
    source = model;
    owner = list;
    // The flags are replaced, not merged, so the copy also takes over the dirty marks as they
    // stand in the source.
    flags = model->flags & ~kModelOwnsNames;
    levelCount = model->levelCount;
    std::memcpy(levelDistance, model->levelDistance, sizeof levelDistance);
    hierarchy = model->hierarchy;
    name = model->name;
    folder = model->folder;
    definitionFile = model->definitionFile;
    damagedSuffix = model->damagedSuffix;
    destroyedSuffix = model->destroyedSuffix;
    shadowType = model->shadowType;
    shadowDistance = model->shadowDistance;
    shadowCastDistance = model->shadowCastDistance;
}

// Slots are assigned without deleting what they held, so they must be empty beforehand. Slots
// empty in the source stay untouched.
void GfxModel::copySequencesOf(const GfxModel& model) {
    for (int i = 0; i < kModelSequenceSlots; ++i)
        if (model.sequences[i] != nullptr)
            sequences[i] =
                new NodeAnimation(*model.sequences[i], nodes.data(), static_cast<int32_t>(nodes.size()));
}

void GfxModel::bindSequences() {
    for (NodeAnimation* sequence : sequences)
        if (sequence != nullptr) sequence->animBind(nodes.data(), static_cast<int32_t>(nodes.size()));
}

// ---- placing and transforms ----

void GfxModel::modelSetPosition(const float pos[3]) { std::memcpy(position, pos, sizeof position); }

void GfxModel::modelSetRotation(const float m[9]) {
    std::memcpy(rotation, m, sizeof rotation);
    // The world rotation and position of the nodes derive from this matrix, so the mark makes the
    // next draw or queue call recompute them.
    flags |= kModelTransformDirty;
}

// The stored position is a float offset from the camera; adding the camera's position in double
// gives the world position. Without a camera the offset itself is returned.
void GfxModel::modelGetWorldPosition(double out[3]) {
    double camera[3] = {0, 0, 0};
    if (gfxModuleState().camera != nullptr) gfxModuleState().camera->cameraGetPosition(camera);
    for (int k = 0; k < 3; ++k) out[k] = camera[k] + position[k];
}

void GfxModel::modelGetRotation(float out[9]) { std::memcpy(out, rotation, sizeof rotation); }

// Sibling chains and children from the root; an invisible node keeps its own sub-tree's transforms.
void GfxModel::modelUpdateTransforms() {
    // Parents are visited before their children, so a parent's world transform is finished when a
    // child reads it. Nodes in the root's chain have no parent and hang from the model's own
    // position and rotation.
    walkVisible(root, nullptr, [this](ModelNode* n, const ModelNode* parent) {
        const float* parentPos = parent != nullptr ? parent->worldPosition : position;
        const float* parentRot = parent != nullptr ? parent->worldRotation : rotation;
        // The flag stands in for comparing the matrix, so whoever writes localRotation must keep
        // it in step, as setNodeRotationFrom and modelDetachNode do.
        if ((n->flags & kNodeIdentity) != 0)
            std::memcpy(n->worldRotation, parentRot, sizeof n->worldRotation);
        else
            multiply(n->localRotation, parentRot, n->worldRotation);
        // The offset is turned by the parent's rotation, not by the node's own. With a parent at
        // (10,0,0) whose first row is (0,1,0), a local position of (2,0,0) gives (10,2,0).
        transformPoint(n->localPosition, parentRot, parentPos, n->worldPosition);
    });
    if ((flags & kModelBoundsDirty) != 0) {
        computeSphere();
        flags &= ~kModelBoundsDirty;
    }
    flags &= ~kModelTransformDirty;
}

// The model-frame sphere: each visible node's level-0 sphere moved by its local position, its
// children's merged into it, merged into its parent's; the top-level ones into the model's.
void GfxModel::computeSphere() {
    // The model's sphere starts as a point at the origin, so the origin takes part in the merge. A
    // node without a level-0 mesh likewise contributes a point at its local position.
    zero(sphere, 4);
    std::vector<std::pair<ModelNode*, ModelNode*>> order;  // node, parent
    walkVisible(root, nullptr, [&order](ModelNode* n, ModelNode* parent) {
        const RenderMesh& mesh = n->levels[0];
        if (mesh.vertices != nullptr)
            std::memcpy(n->sphere, mesh.sphere, sizeof n->sphere);
        else
            zero(n->sphere, 4);
        for (int k = 0; k < 3; ++k) n->sphere[k] += n->localPosition[k];
        order.emplace_back(n, parent);
    });
    // The list has parents before children, so going through it backwards completes a node's
    // sphere before it is merged into its parent's.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        sphereMerge(it->second != nullptr ? it->second->sphere : sphere, it->first->sphere);
}

void GfxModel::shiftWalk(ModelNode* start, const float d[3]) {
    // A pure move shifts the world positions by the same amount and leaves world rotations alone,
    // so no matrix work is needed.
    walkVisible(start, nullptr, [d](ModelNode* n, ModelNode*) {
        for (int k = 0; k < 3; ++k) n->worldPosition[k] += d[k];
    });
}

// Moves without a full update unless the transforms are marked.
int GfxModel::placeAndMove(const float pos[3]) {
    // With transforms pending, the stored world positions are out of date and shifting them would
    // keep the error, so the full update runs with the new position instead.
    if ((flags & kModelTransformDirty) != 0) {
        std::memcpy(position, pos, sizeof position);
        modelUpdateTransforms();
        return 1;
    }
    // The shift must be taken before position is overwritten: moving from (10,0,0) to (12,0,0)
    // shifts the nodes by (2,0,0).
    const float d[3] = {pos[0] - position[0], pos[1] - position[1], pos[2] - position[2]};
    if (root != nullptr) shiftWalk(root, d);
    std::memcpy(position, pos, sizeof position);
    return 1;
}

// ---- bounds ----

void GfxModel::modelGetBoundingBox(float out[6]) { subtreeBox(root, out); }

void GfxModel::modelGetBoundingSphere(float out[4]) { subtreeSphere(root, out); }

void GfxModel::modelGetNodeBoundingBox(int number, float out[6]) { subtreeBox(node(number), out); }

// The box of a node's sub-tree: its own mesh box and those of the nodes below it, visible nodes
// only, level-0 meshes turned into the model frame.
void GfxModel::subtreeBox(ModelNode* start, float out[6]) {
    // Works on the world transforms of the last modelUpdateTransforms, so pending changes do not
    // show in the result. A missing node, or a sub-tree without visible meshes, gives six zeros.
    zero(out, 6);
    if (start == nullptr) return;
    // The first box replaces the zeros; taking the minimum and maximum with them would pull the
    // origin into the result.
    bool first = true;
    auto add = [&](ModelNode* n) {
        const RenderMesh& mesh = n->levels[0];
        // walkBelow also goes below hidden nodes, so visibility is tested node by node: a visible
        // child of a hidden parent still counts here, unlike in walkVisible.
        if ((n->flags & kNodeVisible) == 0 || mesh.vertices == nullptr) return;
        float box[6];
        meshComputeBox(&mesh, box);
        float a[3], b[3];
        const float origin[3] = {0, 0, 0};
        transformPoint(box, n->worldRotation, origin, a);
        transformPoint(box + 3, n->worldRotation, origin, b);
        for (int k = 0; k < 3; ++k) {
            // The turn can put the first corner above the second on an axis, so the two are
            // ordered again. worldPosition already contains the model's position, which makes the
            // box camera-relative.
            const float lo = std::min(a[k], b[k]) + n->worldPosition[k];
            const float hi = std::max(a[k], b[k]) + n->worldPosition[k];
            out[k] = first ? lo : std::min(out[k], lo);
            out[3 + k] = first ? hi : std::max(out[3 + k], hi);
        }
        first = false;
    };
    add(start);
    walkBelow(start, add);
}

void GfxModel::modelGetNodeBoundingSphere(int number, float out[4]) { subtreeSphere(node(number), out); }

// The sphere round a node's sub-tree: the level-0 mesh spheres of its visible nodes, placed at the
// nodes' positions and merged.
void GfxModel::subtreeSphere(ModelNode* start, float out[4]) {
    zero(out, 4);
    if (start == nullptr) return;
    // As with the box, the first sphere is copied over the zeros so that the origin does not take
    // part in the merge.
    bool first = true;
    auto add = [&](ModelNode* n) {
        if ((n->flags & kNodeVisible) == 0 || n->levels[0].vertices == nullptr) return;
        float s[4];
        for (int k = 0; k < 3; ++k) s[k] = n->levels[0].sphere[k] + n->worldPosition[k];
        s[3] = n->levels[0].sphere[3];
        if (first)
            std::memcpy(out, s, sizeof s);
        else
            sphereMerge(out, s);
        first = false;
    };
    add(start);
    walkBelow(start, add);
}

// ---- nodes ----

int GfxModel::modelFindNode(const char* name) {
    if (name == nullptr) return -1;
    // The first match in table order wins, and its index is the number the other node operations
    // take. Entries emptied by modelDetachNode are passed over.
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i] != nullptr && strEqual(nodes[i]->name, name, 0)) return static_cast<int>(i);
    return -1;
}

int GfxModel::modelIsNodeVisible(int number) {
    const ModelNode* n = node(number);
    return n != nullptr && (n->flags & kNodeVisible) != 0 ? 1 : 0;
}

// Changes just this node's flag. The sub-tree disappears because walkVisible does not go below a
// hidden node, so the children's own flags survive hiding and showing.
void GfxModel::modelSetNodeVisible(int number, int flag) {
    if (ModelNode* n = node(number)) n->flags = flag ? (n->flags | kNodeVisible) : (n->flags & ~kNodeVisible);
}

// The mark is written to the whole sub-tree, hidden nodes included, because queueNodes tests a
// node's own mark and does not look at its parent.
void GfxModel::modelSetNodeSelected(int number, int flag) {
    ModelNode* n = node(number);
    if (n == nullptr) return;
    auto set = [flag](ModelNode* m) {
        m->flags = flag ? (m->flags | kNodeSelected) : (m->flags & ~kNodeSelected);
    };
    set(n);
    walkBelow(n, set);
}

void GfxModel::modelGetNodeWorldPosition(int number, double out[3]) {
    const ModelNode* n = node(number);
    // With no such node, out keeps what the caller had in it. The other node getters that fill an
    // array from a node's transform do the same.
    if (n == nullptr) return;
    double camera[3] = {0, 0, 0};
    if (gfxModuleState().camera != nullptr) gfxModuleState().camera->cameraGetPosition(camera);
    for (int k = 0; k < 3; ++k) out[k] = camera[k] + n->worldPosition[k];
}

void GfxModel::modelGetNodeWorldRotation(int number, float out[9]) {
    if (const ModelNode* n = node(number)) std::memcpy(out, n->worldRotation, sizeof n->worldRotation);
}

void GfxModel::modelGetNodePosition(int number, float out[3]) {
    if (const ModelNode* n = node(number)) std::memcpy(out, n->localPosition, sizeof n->localPosition);
}

void GfxModel::modelGetNodeRotation(int number, float out[9]) {
    if (const ModelNode* n = node(number)) std::memcpy(out, n->localRotation, sizeof n->localRotation);
}

void GfxModel::modelSetNodePosition(int number, const float pos[3]) {
    ModelNode* n = node(number);
    if (n == nullptr) return;
    std::memcpy(n->localPosition, pos, sizeof n->localPosition);
    // The local position feeds both the world transforms and computeSphere, so both marks are
    // needed.
    flags |= kModelTransformDirty | kModelBoundsDirty;
}

void GfxModel::setNodeRotationFrom(ModelNode* n, const float m[9]) {
    std::memcpy(n->localRotation, m, sizeof n->localRotation);
    // This comes after the copy, since the flag has to describe the new matrix:
    // modelUpdateTransforms ignores localRotation when kNodeIdentity is set.
    nodeUpdateIdentityFlag(n);
    // The bounds are not marked, because computeSphere reads mesh spheres and local positions but
    // no rotations.
    flags |= kModelTransformDirty;
}

void GfxModel::modelSetNodeRotation(int number, const float m[9]) {
    if (ModelNode* n = node(number)) setNodeRotationFrom(n, m);
}

// The base of the turning operations: the source node's local orientation for a copy (so repeated
// calls do not add up), the node's own for a loaded model.
ModelNode* GfxModel::rotationTarget(int number, float base[9]) {
    ModelNode* n = node(number);
    if (n == nullptr) return nullptr;
    // Callers get a copy of the matrix, so the source node is not changed and the old rows can
    // still be read while the new ones are formed.
    std::memcpy(base, n->source != nullptr ? n->source->localRotation : n->localRotation, 9 * sizeof(float));
    return n;
}

void GfxModel::modelRotateNode(int number, const float m[9]) {
    float base[9];
    ModelNode* n = rotationTarget(number, base);
    if (n == nullptr) return;
    float out[9];
    // With row vectors m acts first and the base orientation second, so the turn is made in the
    // node's own axes.
    multiply(m, base, out);
    setNodeRotationFrom(n, out);
}

// A turn within the plane of two rows of the base orientation: row p becomes c p - s q and row q
// becomes s p + c q; the third row stays.
void GfxModel::turnNode(int number, float radians, int p, int q) {
    float b[9];
    ModelNode* n = rotationTarget(number, b);
    if (n == nullptr) return;
    const float c = std::cos(radians), s = std::sin(radians);
    float out[9];
    std::memcpy(out, b, sizeof out);
    // Both rows are computed from the untouched b; reading out would feed the new row p into row
    // q. From an identity base, a quarter turn with p = 0 and q = 1 makes row 0 (0,-1,0) and row 1
    // (1,0,0).
    for (int k = 0; k < 3; ++k) {
        out[3 * p + k] = c * b[3 * p + k] - s * b[3 * q + k];
        out[3 * q + k] = s * b[3 * p + k] + c * b[3 * q + k];
    }
    setNodeRotationFrom(n, out);
}

// The row not named is the axis of the turn: row 0 here, row 2 for Z and row 1 for Y. Swapping the
// two numbers would reverse the direction.
void GfxModel::modelRotateNodeX(int number, float radians) { turnNode(number, radians, 2, 1); }

void GfxModel::modelRotateNodeZ(int number, float radians) { turnNode(number, radians, 0, 1); }

void GfxModel::modelRotateNodeY(int number, float radians) { turnNode(number, radians, 0, 2); }

void GfxModel::modelOffsetNode(int number, const float d[3]) {
    ModelNode* n = node(number);
    if (n == nullptr) return;
    // A copy is offset from its source's position, so the offset is absolute: (0,2,0) applied
    // twice to a source at (1,0,0) gives (1,2,0) both times. Without a source the node moves from
    // where it stands, and the second call gives (1,4,0).
    const float* base = n->source != nullptr ? n->source->localPosition : n->localPosition;
    float p[3];
    for (int k = 0; k < 3; ++k) p[k] = base[k] + d[k];
    std::memcpy(n->localPosition, p, sizeof p);
    flags |= kModelTransformDirty;
}

// Stores a switch that queueNodes reads; the overlay appears only at level 0 and if the node has a
// damaged mesh. The destroyed switch works the same way.
void GfxModel::modelShowNodeDamaged(int number, int16_t flag) {
    if (ModelNode* n = node(number)) n->showDamaged = flag;
}

void GfxModel::modelShowNodeDestroyed(int number, int16_t flag) {
    if (ModelNode* n = node(number)) n->showDestroyed = flag;
}

// ---- animation ----

int GfxModel::modelGetAnimationCount() {
    if ((flags & kModelAnimated) == 0) return 0;
    int count = 0;
    for (int i = 0; i < kAnimationSlots; ++i) count += sequences[i] != nullptr ? 1 : 0;
    return count;
}

// Slots may have gaps, so the result can be larger than the count minus one. Unlike the count, it
// does not depend on kModelAnimated.
int GfxModel::modelGetLastAnimation() {
    for (int i = kAnimationSlots - 1; i >= 0; --i)
        if (sequences[i] != nullptr) return i;
    return -1;
}

int GfxModel::modelHasAnimation(int slot) {
    return slot >= 0 && slot < kAnimationSlots && sequences[slot] != nullptr ? 1 : 0;
}

void GfxModel::modelSetAnimationTime(int slot, float t) {
    if (slot < 0 || slot >= kAnimationSlots || sequences[slot] == nullptr) return;
    sequences[slot]->animSetTime(t);
    // The mark makes the next draw or queue call rebuild the world transforms for the new time.
    flags |= kModelTransformDirty;
    // The slot kAnimationSlots higher holds the sequence that goes with the shadow. It gets the
    // same time so that shadow and model stay in step, but only while the model casts an animated
    // shadow.
    if ((flags & kModelCastShadow) != 0 && (flags & kModelShadowAnimated) != 0 &&
        sequences[slot + kAnimationSlots] != nullptr)
        sequences[slot + kAnimationSlots]->animSetTime(t);
}

// Clearing the mark keeps the world transforms as they are, and placeAndMove then takes its
// cheaper shift.
void GfxModel::modelSetTransformDirty(int flag) {
    flags = flag ? (flags | kModelTransformDirty) : (flags & ~kModelTransformDirty);
}

void GfxModel::modelSetDrawAllNodes(int flag) {
    flags = flag ? (flags | kModelDrawAllNodes) : (flags & ~kModelDrawAllNodes);
}

void GfxModel::modelClearNodeSelection() {
    if (root == nullptr) return;
    root->flags &= ~kNodeSelected;
    // The walk is written out here because walkBelow leaves out the start node's siblings, and the
    // root can have some. Hidden nodes are cleared too.
    std::vector<ModelNode*> stack{root};
    while (!stack.empty()) {
        ModelNode* n = stack.back();
        stack.pop_back();
        n->flags &= ~kNodeSelected;
        if (n->nextSibling != nullptr) stack.push_back(n->nextSibling);
        if (n->firstChild != nullptr) stack.push_back(n->firstChild);
    }
}

// ---- drawing and queueing ----

int GfxModel::modelDrawAt(const float pos[3], const float m[9]) {
    std::memcpy(position, pos, sizeof position);
    std::memcpy(rotation, m, sizeof rotation);
    // The rotation may have changed, so the update runs whatever the mark says; modelDraw then
    // finds the mark cleared and does not repeat it.
    modelUpdateTransforms();
    return modelDraw();
}

int GfxModel::modelDrawAtPosition(const float pos[3]) {
    placeAndMove(pos);
    return modelDraw();
}

int GfxModel::modelDraw() {
    // This has to precede the visibility test, which needs the current sphere. Drawing itself is
    // left to the owning list, so a model without an owner returns 0.
    if ((flags & kModelTransformDirty) != 0) modelUpdateTransforms();
    CameraObject* camera = gfxModuleState().camera;
    if (root == nullptr || camera == nullptr || !camera->cameraSphereVisible(sphere, position, rotation))
        return 0;
    return owner != nullptr ? owner->drawModel(this) : 0;
}

int GfxModel::modelQueueAt(const float pos[3], const float m[9]) {
    std::memcpy(position, pos, sizeof position);
    std::memcpy(rotation, m, sizeof rotation);
    modelUpdateTransforms();
    return modelQueue();
}

int GfxModel::modelQueueAtPosition(const float pos[3]) {
    placeAndMove(pos);
    return modelQueue();
}

int GfxModel::queueNodes(ModelNode* start, int level) {
    MeshRenderQueue* queue = gfxModuleState().queue;
    int queued = 0;
    auto queueNode = [&](ModelNode* n, ModelNode*) {
        // Selection matters only while kModelDrawAllNodes is off. A node that is not drawn ends
        // just its own visit; its children are still walked.
        const bool drawn = (flags & kModelDrawAllNodes) != 0 || (n->flags & kNodeSelected) != 0;
        RenderMesh* mesh = &n->levels[level];
        if (!drawn || mesh->vertices == nullptr || queue == nullptr) return;
        if (!queue->queueMesh(mesh, n->worldPosition, n->worldRotation, 1)) return;
        // Set only once the queue has accepted the main mesh; recordShadows reads this mark to
        // decide which nodes cast a shadow.
        n->flags |= kNodeQueued;
        ++queued;
        // Damage overlays accompany the finest level alone, and they do not add to the count
        // returned.
        if (level != 0) return;
        if (n->showDamaged && n->damagedMesh != nullptr)
            queue->queueMesh(n->damagedMesh, n->worldPosition, n->worldRotation, 1);
        if (n->showDestroyed && n->destroyedMesh != nullptr)
            queue->queueMesh(n->destroyedMesh, n->worldPosition, n->worldRotation, 1);
    };
    // A hidden node loses its mark of the last frame too.
    walkVisible(start, nullptr, queueNode, [](ModelNode* n) { n->flags &= ~kNodeQueued; });
    return queued;
}

// The shadow casters of the queued nodes (nodeQueueShadowCasters).
void GfxModel::recordShadows(ModelNode* start) {
    MeshRenderQueue* queue = gfxModuleState().queue;
    if (queue == nullptr) return;
    // Must run after queueNodes in the same pass, since it relies on the marks set there. A node
    // that was skipped or refused by the queue casts nothing.
    walkVisible(start, nullptr, [&](ModelNode* n, ModelNode*) {
        if ((n->flags & kNodeQueued) != 0 && n->shadowMesh != nullptr && n->shadowEdges != nullptr)
            queue->queueAddShadowCaster(n->shadowMesh, n->shadowEdges, n->worldPosition, n->worldRotation,
                                        shadowType, shadowCastDistance);
    });
}

// Returns 0 when nothing is queued because of culling or distance, 1 when the nodes were passed on
// and 2 when shadow casters were recorded as well. The result does not tell how many meshes the
// queue took.
int GfxModel::modelQueue() {
    if ((flags & kModelTransformDirty) != 0) modelUpdateTransforms();
    if (root == nullptr) return 0;
    GfxModuleState& state = gfxModuleState();
    CameraObject* camera = state.camera;
    if (camera == nullptr || !camera->cameraSphereInDepth(sphere, position, rotation)) return 0;
    const float zoom = camera->cameraGetZoom();
    // q is the squared distance from the camera divided by the squared zoom, so zooming in selects
    // finer levels. At (30,40,0) q is 2500 with zoom 1 and 625 with zoom 2, where a limit of 900
    // is then enough. A zoom near zero counts as 1.
    const float s2 = zoom * zoom > kGeometryEpsilon ? zoom * zoom : 1.0f;
    const float q = (position[0] * position[0] + position[1] * position[1] + position[2] * position[2]) / s2;
    currentLevel = -1;
    const int count = std::clamp<int>(levelCount, 0, kModelMaxLevels);
    // The first level whose limit reaches q wins, so limits must ascend, and a negative one,
    // meaning no limit, hides the levels after it. They are compared with q and are therefore
    // squared distances.
    for (int i = 0; i < count; ++i)
        if (levelDistance[i] < 0.0f || levelDistance[i] >= q) {
            currentLevel = static_cast<int16_t>(i);
            break;
        }
    // Beyond the last limit no level fits and currentLevel stays -1, which must not be used as an
    // index.
    if (currentLevel < 0) return 0;
    // shadowDistance is compared with the same q, so it too is a squared distance.
    const int result =
        q <= shadowDistance && state.shadowsEnabled != 0 && (flags & kModelCastShadow) != 0 ? 2 : 1;
    queueNodes(root, currentLevel);
    if (result == 2) recordShadows(root);
    return result;
}

int GfxModel::modelGetNodeCount() { return static_cast<int>(nodes.size()); }

MaterialDefinition* GfxModel::modelGetNodeMaterial(int number) {
    const ModelNode* n = node(number);
    return n != nullptr ? n->material : nullptr;
}

int GfxModel::modelGetMaterialCount() { return static_cast<int>(materials.size()); }

MaterialDefinition* GfxModel::modelGetMaterial(int i) {
    return i >= 0 && static_cast<size_t>(i) < materials.size() ? materials[static_cast<size_t>(i)] : nullptr;
}

int GfxModel::modelIsWithinVisibleDistance(float squaredDistance) {
    if (levelCount <= 0) return 0;
    // The last level's limit is the farthest at which the model is shown; a negative one means no
    // limit. The count is at least 1 here, so the index cannot be negative.
    const float last = levelDistance[std::min<int>(levelCount, kModelMaxLevels) - 1];
    if (!(last < 0.0f) && !(squaredDistance < last)) return 0;
    // The camera's range depends on the sphere's radius, so a stale sphere is rebuilt first. The
    // transform mark stays set, because node transforms are not touched here.
    if ((flags & kModelBoundsDirty) != 0) {
        computeSphere();
        flags &= ~kModelBoundsDirty;
    }
    CameraObject* camera = gfxModuleState().camera;
    if (camera == nullptr) return 0;
    const float reach = camera->cameraGetMaxVisibleDistance(sphere[3]);
    // The range is a plain distance while the argument is squared: a range of 100 admits values
    // below 10000.
    return squaredDistance < reach * reach ? 1 : 0;
}

void GfxModel::modelSetCastShadow(int flag) {
    flags = flag ? (flags | kModelCastShadow) : (flags & ~kModelCastShadow);
}

// Null unless the object was made from another one; for a detached part it is the model the part
// was cut from.
ModelObject* GfxModel::modelGetSourceModel() { return source; }

// ---- detaching ----

ModelObject* GfxModel::modelDetachNode(int number) {
    ModelNode* n = node(number);
    // A detached part cannot be divided further.
    if (n == nullptr || detachedPart) return nullptr;
    auto* part = new GfxModel;
    if (part == nullptr) return nullptr;
    // Unlink n from whichever node links to it (the file's parent field is not trusted for this).
    if (root == n) {
        // The next sibling takes the node's place in the chain. The link must still be intact
        // here, which is why it is cleared only further down.
        root = n->nextSibling;
    } else {
        for (ModelNode* other : nodes) {
            if (other == nullptr || other == n) continue;
            if (other->firstChild == n) other->firstChild = n->nextSibling;
            if (other->nextSibling == n) other->nextSibling = n->nextSibling;
        }
    }
    // The remaining tree has lost the spheres of the part.
    flags |= kModelBoundsDirty;
    if ((flags & kModelTransformDirty) != 0) modelUpdateTransforms();
    // Without this, walks from the part's root would run on into siblings that still belong to
    // this model.
    n->nextSibling = nullptr;
    std::vector<ModelNode*> below{n};
    walkBelow(n, [&](ModelNode* m) { below.push_back(m); });
    // Ownership passes to the part: sequences let go of the nodes, and their table entries become
    // null so that clear does not free them here. Entries are emptied rather than erased, which
    // keeps the numbers of the remaining nodes valid.
    for (ModelNode* m : below) {
        for (NodeAnimation* sequence : sequences)
            if (sequence != nullptr) sequence->animUnbindNode(m);
        for (ModelNode*& entry : nodes)
            if (entry == m) entry = nullptr;
    }
    part->source = this;
    part->owner = owner;
    part->detachedPart = true;
    part->root = n;
    part->levelCount = levelCount;
    std::memcpy(part->levelDistance, levelDistance, sizeof levelDistance);
    // The node's world transform becomes the part's placement, and its local one is reset to zero
    // and identity. The part thus stays where the node was; keeping the local offset would apply
    // it twice.
    std::memcpy(part->position, n->worldPosition, sizeof part->position);
    std::memcpy(part->rotation, n->worldRotation, sizeof part->rotation);
    zero(n->localPosition, 3);
    static const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(n->localRotation, kIdentity, sizeof kIdentity);
    n->flags |= kNodeIdentity;
    part->name = name;
    return part;
}

// ---- triangle list and texture scrolling ----

TriangleList* GfxModel::modelBuildTriangleList() {
    if (root == nullptr) return nullptr;
    std::vector<ModelNode*> all{root};
    walkBelow(root, [&](ModelNode* m) { all.push_back(m); });
    // The root's siblings are top-level nodes as well, but walkBelow does not follow them from the
    // start node.
    for (ModelNode* s = root->nextSibling; s != nullptr; s = s->nextSibling) {
        all.push_back(s);
        walkBelow(s, [&](ModelNode* m) { all.push_back(m); });
    }
    // Uses the last level, the one modelQueue picks for the largest distances. The clamp to at
    // least 1 keeps the index from becoming negative.
    const int last = std::clamp<int>(levelCount, 1, kModelMaxLevels) - 1;
    auto usable = [last](const ModelNode* m) {
        const RenderMesh& mesh = m->levels[last];
        return mesh.kind == kMeshKindIndexed && mesh.vertexFormat >= 1 && mesh.vertexFormat <= 6 &&
               mesh.vertices != nullptr && mesh.indices != nullptr;
    };
    size_t total = 0;
    // This count sizes the block, so it must agree with the loop that fills it. With 8 indices
    // both give two triangles, and the two left over are ignored.
    for (const ModelNode* m : all)
        if (usable(m)) total += static_cast<size_t>(m->levels[last].indexCount / 3);
    // One block: the header, then the records.
    auto* list = static_cast<TriangleList*>(modAlloc(sizeof(TriangleList) + total * sizeof(TriangleRecord)));
    if (list == nullptr) return nullptr;
    // A model without usable meshes yields a list with count 0; null means that there is no root
    // or that the allocation failed.
    list->count = 0;
    list->triangles = reinterpret_cast<TriangleRecord*>(list + 1);
    // Records are written as one run of floats, 18 for each triangle: normal, first and second
    // corner, then the three unit edges. TriangleRecord must keep that order without gaps.
    float* out = &list->triangles[0].normal[0];
    for (const ModelNode* m : all) {
        if (!usable(m)) continue;
        const RenderMesh& mesh = m->levels[last];
        const auto* v = static_cast<const float*>(mesh.vertices);
        // Vertex size in floats rather than bytes: 32 bytes make a stride of 8, so index 3 starts
        // at float 24. The position is read from the first three floats, in the mesh's own
        // coordinates.
        const size_t stride = static_cast<size_t>(vertexFormatSize(mesh.vertexFormat) / 4);
        for (int t = 0; t + 2 < mesh.indexCount; t += 3) {
            const float* p0 = v + mesh.indices[t] * stride;
            const float* p1 = v + mesh.indices[t + 1] * stride;
            const float* p2 = v + mesh.indices[t + 2] * stride;
            float e1[3], e2[3], e3[3], nrm[3];
            for (int k = 0; k < 3; ++k) {
                e1[k] = p1[k] - p0[k];
                e2[k] = p2[k] - p0[k];
                e3[k] = p2[k] - p1[k];
            }
            unitInPlace(e1);
            unitInPlace(e2);
            unitInPlace(e3);
            // The normal is e1 x e2, so the corner order decides its side: (0,0,0), (2,0,0),
            // (0,3,0) give (0,0,1). Unit edges still yield a product shorter than 1 unless they
            // are perpendicular, hence the second scaling. A collapsed triangle keeps a near-zero
            // normal.
            nrm[0] = e1[1] * e2[2] - e1[2] * e2[1];
            nrm[1] = e1[2] * e2[0] - e1[0] * e2[2];
            nrm[2] = e1[0] * e2[1] - e1[1] * e2[0];
            unitInPlace(nrm);
            for (const float* part : {static_cast<const float*>(nrm), p0, p1, static_cast<const float*>(e1),
                                      static_cast<const float*>(e2), static_cast<const float*>(e3)}) {
                std::memcpy(out, part, 12);
                out += 3;
            }
            ++list->count;
        }
    }
    return list;
}

void GfxModel::modelOffsetNodeTexCoords(int number, const float d[2]) {
    ModelNode* n = node(number);
    if (n == nullptr || n->source == nullptr) return;
    // Vertex buffers start out shared with the source, so shifting them in place would move the
    // texture on the source too. The first call copies them; later calls find the flag set and go
    // straight to the shift.
    if ((n->flags & kNodeOwnsVertices) == 0) {
        for (int i = 0; i < kModelMaxLevels; ++i) {
            RenderMesh& mesh = n->levels[i];
            if (mesh.vertices == nullptr) continue;
            // Level 0 already has a buffer of its own here, so copying it again would lose the
            // only pointer to it.
            if (i == 0 && (n->flags & kNodePrivateVertices) != 0) continue;
            const size_t bytes = static_cast<size_t>(vertexFormatSize(mesh.vertexFormat)) * mesh.vertexCount;
            void* copy = modAlloc(bytes);
            if (copy == nullptr) {
                // Keep the shared buffers of the levels not copied yet; drop the copies made.
                for (int j = 0; j < i; ++j)
                    if (n->levels[j].vertices != n->source->levels[j].vertices &&
                        !(j == 0 && (n->flags & kNodePrivateVertices) != 0)) {
                        modFree(n->levels[j].vertices);
                        n->levels[j].vertices = n->source->levels[j].vertices;
                    }
                return;
            }
            std::memcpy(copy, mesh.vertices, bytes);
            mesh.vertices = copy;
        }
        // Set only after the levels with vertices have their own buffers. The one flag now covers
        // level 0 as well, so the separate private mark is dropped.
        n->flags = (n->flags | kNodeOwnsVertices) & ~kNodePrivateVertices;
    }
    // Only level 0 is shifted. The source's mesh is passed along with the node's own.
    meshOffsetTexCoords(&n->levels[0], &n->source->levels[0], d);
}

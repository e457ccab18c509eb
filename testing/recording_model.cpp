/*
 * Plays a model with a flat list of nodes: calls are noted first, then read or change the fields
 * of the model or of one node. Because the note comes before any check, calls with a bad index or
 * a null pointer are in the log too. Setters keep the last value given and do no geometry, so a
 * turn or offset does not move a bounding box or world position. Detached pieces are full models
 * registered in a process-wide set, which the destructor clears and deleteIfPiece consults, so the
 * set and the alive count stay true however a piece is deleted.
 */
#include "testing/recording_model.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <strings.h>

#include "support/module_globals.h"

namespace testkit {

namespace {
int g_alive = 0;
// The pieces made by modelDetachNode that are still alive.
std::set<const ModelObject*>& pieces() {
    static std::set<const ModelObject*> set;
    return set;
}
}  // namespace

// The address is looked up before the object is used, so a pointer to a piece already deleted is
// not dereferenced. The set entry goes away in the destructor, which is why it is not erased here.
bool RecordingModel::deleteIfPiece(ModelObject* model) {
    if (model == nullptr || pieces().count(model) == 0) return false;
    delete model;
    return true;
}

RecordingModel::RecordingModel() { ++g_alive; }

RecordingModel::RecordingModel(std::vector<std::string> nodeNames) {
    for (std::string& name : nodeNames) {
        Node node;
        node.name = std::move(name);
        nodes.push_back(node);
    }
    ++g_alive;
}

RecordingModel::~RecordingModel() {
    --g_alive;
    // Does nothing for a model that was not detached from another, since erasing an absent key is
    // harmless.
    pieces().erase(this);
}

int RecordingModel::alive() { return g_alive; }

int RecordingModel::countOf(const std::string& operation) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
        // The space keeps longer names apart: "modelRotateNode" matches "modelRotateNode 1" but
        // not "modelRotateNodeX 1".
        return c == operation || c.rfind(operation + " ", 0) == 0;
    }));
}

// Letter case is ignored and the first match wins when names repeat. A null name ends the loop
// before strcasecmp could see it.
int RecordingModel::modelFindNode(const char* name) {
    note("modelFindNode");
    for (size_t i = 0; name != nullptr && i < nodes.size(); ++i)
        if (strcasecmp(nodes[i].name.c_str(), name) == 0) return static_cast<int>(i);
    return -1;
}

int RecordingModel::modelIsNodeVisible(int node) {
    note("modelIsNodeVisible", node);
    return validNode(node) ? nodes[static_cast<size_t>(node)].visible : 0;
}

void RecordingModel::modelSetNodeVisible(int node, int visible) {
    note("modelSetNodeVisible", node);
    if (validNode(node)) nodes[static_cast<size_t>(node)].visible = visible;
}

void RecordingModel::modelShowNodeDamaged(int node, int16_t show) {
    note("modelShowNodeDamaged", node);
    if (validNode(node)) nodes[static_cast<size_t>(node)].damaged = show;
}

void RecordingModel::modelShowNodeDestroyed(int node, int16_t show) {
    note("modelShowNodeDestroyed", node);
    if (validNode(node)) nodes[static_cast<size_t>(node)].destroyed = show;
}

// The node stays in the list with its state unchanged, so indices do not shift and the same node
// can be detached again. A refused or invalid cut is noted in calls but not in detached.
ModelObject* RecordingModel::modelDetachNode(int node) {
    note("modelDetachNode", node);
    if (refuseDetach || !validNode(node)) return nullptr;
    detached.push_back(node);
    // The piece has a single node, index 0, which takes over the name only; its visibility,
    // material and the rest start at their defaults.
    auto* piece = new RecordingModel({nodes[static_cast<size_t>(node)].name});
    // The piece stands where its node stood.
    std::memcpy(piece->worldPosition, nodes[static_cast<size_t>(node)].worldPosition,
                sizeof piece->worldPosition);
    // Without this entry deleteIfPiece would not recognise the piece and would leave it alive.
    pieces().insert(piece);
    return piece;
}

int RecordingModel::modelGetNodeCount() {
    note("modelGetNodeCount");
    return static_cast<int>(nodes.size());
}

int RecordingModel::modelGetLastAnimation() {
    note("modelGetLastAnimation");
    return lastAnimation;
}

int RecordingModel::modelGetAnimationCount() {
    note("modelGetAnimationCount");
    // The default lastAnimation of -1 gives a count of 0; a value of 2 gives 3, with slots 0 to 2
    // present.
    return lastAnimation + 1;
}

int RecordingModel::modelHasAnimation(int slot) {
    note("modelHasAnimation");
    return slot >= 0 && slot <= lastAnimation ? 1 : 0;
}

void RecordingModel::modelSetAnimationTime(int slot, float t) {
    note("modelSetAnimationTime");
    // The limit is the size of animationTimes, 10 unless a test resizes it, not lastAnimation. A
    // time for slot 5 is therefore kept even when modelHasAnimation denies that slot.
    if (slot >= 0 && slot < static_cast<int>(animationTimes.size()))
        animationTimes[static_cast<size_t>(slot)] = t;
}

// The distance is ignored; the answer is whatever the test put in the field.
int RecordingModel::modelIsWithinVisibleDistance(float) {
    note("modelIsWithinVisibleDistance");
    return withinVisibleDistance;
}

void RecordingModel::modelSetDrawAllNodes(int all) {
    note("modelSetDrawAllNodes");
    drawAllNodes = all;
}

// Returns 1, while the other draw and queue calls return 0.
int RecordingModel::modelDrawAt(const float pos[3], const float*) {
    note("modelDrawAt");
    ++drawCount;
    if (pos != nullptr) std::memcpy(lastDrawPosition, pos, sizeof lastDrawPosition);
    return 1;
}

void RecordingModel::modelGetBoundingBox(float out[6]) {
    note("modelGetBoundingBox");
    if (out != nullptr) std::memcpy(out, box, sizeof box);
}

void RecordingModel::modelGetBoundingSphere(float out[4]) {
    note("modelGetBoundingSphere");
    if (out != nullptr) std::memcpy(out, sphere, sizeof sphere);
}

// A bad index fills the output with zeros, so the caller never reads uninitialised values; the
// sphere version does the same.
void RecordingModel::modelGetNodeBoundingBox(int node, float out[6]) {
    note("modelGetNodeBoundingBox", node);
    if (out == nullptr) return;
    if (validNode(node))
        std::memcpy(out, nodes[static_cast<size_t>(node)].box, 6 * sizeof(float));
    else
        std::fill(out, out + 6, 0.0f);
}

void RecordingModel::modelGetNodeBoundingSphere(int node, float out[4]) {
    note("modelGetNodeBoundingSphere", node);
    if (out == nullptr) return;
    if (validNode(node))
        std::memcpy(out, nodes[static_cast<size_t>(node)].sphere, 4 * sizeof(float));
    else
        std::fill(out, out + 4, 0.0f);
}

void RecordingModel::modelGetWorldPosition(double out[3]) {
    note("modelGetWorldPosition");
    if (out != nullptr) std::memcpy(out, worldPosition, sizeof worldPosition);
}

void RecordingModel::modelGetNodeWorldPosition(int node, double out[3]) {
    note("modelGetNodeWorldPosition", node);
    if (out == nullptr) return;
    // A bad index falls back to the model's own position rather than to zeros.
    const double* from = validNode(node) ? nodes[static_cast<size_t>(node)].worldPosition : worldPosition;
    std::memcpy(out, from, 3 * sizeof(double));
}

// Only noted: worldPosition keeps the value set by the test, so modelGetWorldPosition does not
// follow this call.
void RecordingModel::modelSetPosition(const float*) { note("modelSetPosition"); }

void RecordingModel::modelSetRotation(const float* m) {
    note("modelSetRotation");
    if (m != nullptr) std::memcpy(rotation, m, sizeof rotation);
}

void RecordingModel::modelGetRotation(float* out) {
    note("modelGetRotation");
    if (out != nullptr) std::memcpy(out, rotation, sizeof rotation);
}

void RecordingModel::modelSetNodeSelected(int node, int) { note("modelSetNodeSelected", node); }

// With a bad index the output is left as it was, unlike the bounding box and sphere queries, so
// the caller's earlier contents remain.
void RecordingModel::modelGetNodeWorldRotation(int node, float* out) {
    note("modelGetNodeWorldRotation", node);
    if (validNode(node) && out != nullptr)
        std::memcpy(out, nodes[static_cast<size_t>(node)].worldRotation, 9 * sizeof(float));
}

// The output is not written at all; a caller sees what it had there before.
void RecordingModel::modelGetNodePosition(int node, float*) { note("modelGetNodePosition", node); }

void RecordingModel::modelGetNodeRotation(int node, float* out) {
    note("modelGetNodeRotation", node);
    if (validNode(node) && out != nullptr)
        std::memcpy(out, nodes[static_cast<size_t>(node)].rotation, sizeof(float) * 9);
}

void RecordingModel::modelSetNodePosition(int node, const float*) { note("modelSetNodePosition", node); }

void RecordingModel::modelSetNodeRotation(int node, const float* m) {
    note("modelSetNodeRotation", node);
    if (validNode(node) && m != nullptr)
        std::memcpy(nodes[static_cast<size_t>(node)].rotation, m, 9 * sizeof(float));
}

// Replaces the stored matrix instead of multiplying into it, the same as modelSetNodeRotation. Two
// quarter turns in a row leave one quarter turn stored, and only the log tells the two methods
// apart.
void RecordingModel::modelRotateNode(int node, const float* m) {
    note("modelRotateNode", node);
    if (validNode(node) && m != nullptr)
        std::memcpy(nodes[static_cast<size_t>(node)].rotation, m, 9 * sizeof(float));
}

// Keeps the angle of the last call, not a sum: 0.5 and then 0.2 leaves 0.2. The node's rotation
// matrix is not touched, so modelGetNodeRotation does not show these turns.
void RecordingModel::modelRotateNodeX(int node, float radians) {
    note("modelRotateNodeX", node);
    if (validNode(node)) nodes[static_cast<size_t>(node)].turnX = radians;
}

void RecordingModel::modelRotateNodeZ(int node, float radians) {
    note("modelRotateNodeZ", node);
    if (validNode(node)) nodes[static_cast<size_t>(node)].turnZ = radians;
}

void RecordingModel::modelRotateNodeY(int node, float radians) {
    note("modelRotateNodeY", node);
    if (validNode(node)) nodes[static_cast<size_t>(node)].turnY = radians;
}

// Each call overwrites the earlier offset, so repeated offsets do not add up.
void RecordingModel::modelOffsetNode(int node, const float* d) {
    note("modelOffsetNode", node);
    if (validNode(node) && d != nullptr)
        for (int i = 0; i < 3; ++i) nodes[static_cast<size_t>(node)].offset[i] = d[i];
}

void RecordingModel::modelCreateNodeDamagedMesh(int node) { note("modelCreateNodeDamagedMesh", node); }

void RecordingModel::modelCreateNodeDestroyedMesh(int node) { note("modelCreateNodeDestroyedMesh", node); }

void RecordingModel::modelSetTransformDirty(int) { note("modelSetTransformDirty"); }

void RecordingModel::modelClearNodeSelection() { note("modelClearNodeSelection"); }

// Counted apart from modelDrawAt so a test can tell which form was used, though both share
// lastDrawPosition.
int RecordingModel::modelDrawAtPosition(const float* pos) {
    note("modelDrawAtPosition");
    ++positionDrawCount;
    if (pos != nullptr) std::memcpy(lastDrawPosition, pos, sizeof lastDrawPosition);
    return 0;
}

int RecordingModel::modelDraw() {
    note("modelDraw");
    return 0;
}

// Updates lastDrawPosition but no counter; use countOf to count queue calls. modelQueueAtPosition
// does not keep its position.
int RecordingModel::modelQueueAt(const float* pos, const float*) {
    note("modelQueueAt");
    if (pos != nullptr)
        for (int i = 0; i < 3; ++i) lastDrawPosition[i] = pos[i];
    return 0;
}

int RecordingModel::modelQueueAtPosition(const float*) {
    note("modelQueueAtPosition");
    return 0;
}

int RecordingModel::modelQueue() {
    note("modelQueue");
    return 0;
}

void RecordingModel::modelUpdateTransforms() { note("modelUpdateTransforms"); }

MaterialDefinition* RecordingModel::modelGetNodeMaterial(int node) {
    note("modelGetNodeMaterial", node);
    return node >= 0 && static_cast<size_t>(node) < nodes.size() ? nodes[static_cast<size_t>(node)].material
                                                                 : nullptr;
}

int RecordingModel::modelGetMaterialCount() {
    note("modelGetMaterialCount");
    return static_cast<int>(materials.size());
}

MaterialDefinition* RecordingModel::modelGetMaterial(int index) {
    note("modelGetMaterial");
    return index >= 0 && static_cast<size_t>(index) < materials.size() ? materials[static_cast<size_t>(index)]
                                                                       : nullptr;
}

void RecordingModel::modelSetCastShadow(int cast) {
    note("modelSetCastShadow");
    castShadow = cast;
}

// Builds the list as a single block, header first and records right behind it, so one free by the
// caller releases both. Two triangles take sizeof(TriangleList) + 2 * sizeof(TriangleRecord)
// bytes. Null means there are no triangles or the allocation failed.
TriangleList* RecordingModel::modelBuildTriangleList() {
    note("modelBuildTriangleList");
    if (triangles.empty()) return nullptr;
    const size_t bytes = sizeof(TriangleList) + sizeof(TriangleRecord) * triangles.size();
    auto* block = static_cast<char*>(modAlloc(bytes));
    if (block == nullptr) return nullptr;
    auto* list = reinterpret_cast<TriangleList*>(block);
    list->count = static_cast<int32_t>(triangles.size());
    // Points inside the same block, so it must not be freed by itself and is invalid once the list
    // is freed.
    list->triangles = reinterpret_cast<TriangleRecord*>(block + sizeof(TriangleList));
    std::memcpy(list->triangles, triangles.data(), sizeof(TriangleRecord) * triangles.size());
    return list;
}

// Always null, for detached pieces as well.
ModelObject* RecordingModel::modelGetSourceModel() {
    note("modelGetSourceModel");
    return nullptr;
}

// Two values, not three as in modelOffsetNode, and again only the last pair is kept.
void RecordingModel::modelOffsetNodeTexCoords(int node, const float* d) {
    note("modelOffsetNodeTexCoords", node);
    if (validNode(node) && d != nullptr)
        for (int i = 0; i < 2; ++i) nodes[static_cast<size_t>(node)].texOffset[i] = d[i];
}

}  // namespace testkit

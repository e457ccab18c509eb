// The readers of the LOD and SHD mesh files into a model object. Every count, link, index and track
// node is checked before it is used; bad data fails the read with a log line, and the caller deletes
// the partly filled model.
#pragma once

class GfxModel;
class MeshSource;
struct MaterialDefinition;
struct ModelNode;

// Where the readers hand the materials they read: the model list's sharing.
class MaterialStore {
public:
    // The shared record equal to the material (a new one when there is none); null when memory is
    // short.
    virtual MaterialDefinition* modelListShareMaterial(const MaterialDefinition* material) = 0;

protected:
    ~MaterialStore() = default;
};

// Level 0 builds the nodes, the hierarchy, the materials and the sequences; levels 1 to 7 add meshes
// to the nodes of those names. The model's level count must be set before; a level beyond its mesh
// slots fails at the first node ("...unable to read node %d, %s, LOD %d!"). A material's stored pass
// sets are not read: sharing rebuilds them from its stages. 1 or 0.
int modelReadLodFile(GfxModel* model, const char* fileName, int level, MaterialStore* materials);
int modelReadLodData(GfxModel* model, MeshSource& source, const char* fileName, int level,
                     MaterialStore* materials);
// Reads one node record after its name. 1 or 0.
int nodeReadLodMesh(ModelNode* node, MeshSource& source, int level);
// The shadow meshes (and shadow sequences) of nodes of an already read model; the extension "SHD"
// is added when the name has none. 1 or 0.
int modelReadShadowFile(GfxModel* model, const char* fileName);
int modelReadShadowData(GfxModel* model, MeshSource& source, const char* fileName);
int nodeReadShadowMesh(ModelNode* node, MeshSource& source);

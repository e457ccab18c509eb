// Model definition INIs: the levels of detail with their distances, the shadow file, the damage
// texture suffixes and the texture sets with their Decals.ini markings.
#pragma once

#include <cstdint>

class GfxModel;
class IniFile;
class ModelList;
struct ModelNode;

// A decal as handed to a node.
struct ModelDecal {
    int16_t level;
    int16_t facing;
    int16_t lastLevel;
    char textureName[64];
    float u, v;
    float rotation;      // radians
    float inverseScale;  // 1 / Scale
};

enum DecalFacing : int16_t {
    kFacingRight,
    kFacingLeft,
    kFacingFront,
    kFacingBack,
    kFacingTop,
    kFacingBottom
};

int modelReadDefinition(GfxModel* model, ModelList* list, const char* modelName, const char* lodFile,
                        int mipMap);
// Finishes a read model: root and links, sequences bound, materials on nodes and levels, vertex
// formats fitted, placed at the origin, transforms computed.
void modelFinish(GfxModel* model, ModelList* list);
int modelReadTextureSet(GfxModel* newModel, GfxModel* source, ModelList* list, int set);
void modelReadDecals(GfxModel* model, ModelList* list, const char* path);
int parseDecalFacing(IniFile* ini, const char* section);
void nodeAddDecal(ModelNode* node, ModelList* list, const ModelDecal& decal);
// Builds a node's damaged (destroyed = 0) or destroyed overlay once, when its texture exists.
void modelCreateOverlay(GfxModel* model, ModelList* list, int node, int destroyed);
// Decal textures of an instance's node for its decal numbers, when an instance is made.
void nodeLoadDecalTextures(ModelNode* node, ModelList* list, const int16_t decalNumbers[4],
                           const char* modelFolder);

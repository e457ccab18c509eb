// The engine's owner of everything model-shaped: the loaded models (addressed by index; an unloaded
// model leaves an empty entry that a later load reuses), the instances handed to game objects, the
// texture-set models made from loaded models (cached per set and model), and the material records
// all of them share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/model/model_reader.h"

class GfxModel;
class IniFile;
struct MaterialDefinition;

// What modelDraw hands a model the camera may see (the engine's model draw list); its result is
// modelDraw's.
using ModelDrawHook = int (*)(void* engine, GfxModel* model);

class ModelList final : public MaterialStore {
public:
    ModelList();
    ~ModelList();
    ModelList(const ModelList&) = delete;
    ModelList& operator=(const ModelList&) = delete;

    void modelListInit(int32_t size);
    void modelListClear();
    // Model index or -1. Without a LOD file name a model of that name already loaded is returned
    // ("Model %s already loaded!").
    int modelListLoad(const char* name, const char* lodFile, int mipMap);
    // Deletes the model and empties its entry; the texture-set models made from it go with it
    // (their cache entries would otherwise name whatever model takes the index next).
    void modelListUnload(int index);
    int modelListFindNode(int index, const char* nodeName);
    GfxModel* modelListGet(int index) const;
    GfxModel* modelListCreateInstance(int index);
    GfxModel* modelListCreateInstanceEx(int index, int textureSet, const int16_t decalNumbers[4]);
    void modelListDeleteInstance(GfxModel** instance);
    // A shared record equal to the material (texture indices aside), made when there is none. A
    // material that names texture files is shared only with materials of the same folder, the one
    // its names are loaded from: the current folder unless one is given.
    MaterialDefinition* modelListShareMaterial(const MaterialDefinition* material) override {
        return modelListShareMaterial(material, nullptr);
    }
    MaterialDefinition* modelListShareMaterial(const MaterialDefinition* material, const char* folder);
    // The material of nodes whose material index names none of the file's (shared, white, lit).
    MaterialDefinition* defaultMaterial();

    // Where modelDraw of this list's models goes; none: modelDraw gives 0.
    void setDrawHook(ModelDrawHook hook, void* engine) {
        drawHook_ = hook;
        drawEngine_ = engine;
    }
    int drawModel(GfxModel* model) { return drawHook_ != nullptr ? drawHook_(drawEngine_, model) : 0; }
    // The engine's data path (gfxSetDataPath): instances look for their decal textures there; empty:
    // the current folder.
    void setDataPath(const char* path) { dataPath_ = path != nullptr ? path : ""; }
    // The object detail level of the engine settings: 0 low, 1 medium, 2 or more high.
    void setDetailLevel(int level) { detailLevel_ = level; }
    int detailLevel() const { return detailLevel_; }
    int32_t sharedMaterialCount() const { return static_cast<int32_t>(materials_.size()); }
    int32_t instanceCount() const { return static_cast<int32_t>(instances_.size()); }
    int32_t cacheCount() const { return static_cast<int32_t>(cache_.size()); }
    int32_t modelCount() const { return static_cast<int32_t>(models_.size()); }

private:
    struct CacheEntry {
        int32_t set;
        int32_t model;
        GfxModel* texturedModel;
    };
    struct SharedMaterial {
        MaterialDefinition* material;
        std::string folder;  // where its texture names are loaded from; empty when it names none
    };
    GfxModel* makeInstance(GfxModel* model, const int16_t* decalNumbers);

    std::vector<GfxModel*> models_;
    // How many loads each entry of models_ answered: a name loaded again returns the same index, and
    // the model is deleted only when every one of those loads has been unloaded.
    std::vector<int32_t> loads_;
    std::vector<CacheEntry> cache_;
    std::vector<SharedMaterial> materials_;
    std::vector<GfxModel*> instances_;
    int32_t current_ = 0;
    int detailLevel_ = 2;
    std::string dataPath_;
    ModelDrawHook drawHook_ = nullptr;
    void* drawEngine_ = nullptr;
};

// gfxLoadMaterial: the material of an INI section with its textures; 0 with "Unable to read material
// data %s!" when the section cannot be read.
int gfxLoadMaterial(MaterialDefinition* material, IniFile* ini, const char* section);
// gfxLoadMaterialTextures: every stage below the stage count whose texture index is -1 gets its
// texture (priority by the material's priority bits); stages from the count on get -1; id -1.
int gfxLoadMaterialTextures(MaterialDefinition* material);

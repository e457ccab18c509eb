/*
 * Keeps the loaded models, their texture-set variants, the instances made from them and the
 * materials they all share, and owns every one of these until they are unloaded, deleted or
 * cleared. A model is known by its index, which stays valid because emptied slots are reused and
 * not removed. Loading yields an index, instances are copied from the model or from a cached
 * variant, and materials pass through modelListShareMaterial, which brings them to one form before
 * looking for an equal record. Textures mostly load later, when a stage's index is still -1 as an
 * instance is made.
 */
#include "graphics/model/model_list.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "graphics/devices/texture_list.h"
#include "graphics/engine_entry/engine_support.h"
#include "graphics/meshfile/model_node.h"
#include "graphics/model/gfx_model.h"
#include "graphics/model/model_definition.h"
#include "graphics/rasterizer/gfx_module_state.h"
#include "graphics/rasterizer/vertex_format.h"
#include "support/interfaces/fmg.h"
#include "support/material.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/strings.h"

ModelList::ModelList() = default;

ModelList::~ModelList() { modelListClear(); }

// Only reserves room. A size outside 1 to 65536 is ignored, and the vector still grows as needed.
void ModelList::modelListInit(int32_t size) {
    if (size > 0 && size <= 65536) models_.reserve(static_cast<size_t>(size));
}

// Instances go first because their nodes share buffers with the models, then the texture-set
// variants, then the models. Materials come last, since nodes of all three point at them.
void ModelList::modelListClear() {
    for (GfxModel* instance : instances_) delete instance;
    instances_.clear();
    for (CacheEntry& entry : cache_) delete entry.texturedModel;
    cache_.clear();
    for (GfxModel*& model : models_) {
        delete model;
        model = nullptr;
    }
    models_.clear();
    loads_.clear();
    for (SharedMaterial& shared : materials_) modFree(shared.material);
    materials_.clear();
    current_ = 0;
}

// Returns the model's index, or -1 on failure. Loading a name again returns the same index and
// raises its load count, so each successful load needs its own unload.
int ModelList::modelListLoad(const char* name, const char* lodFile, int mipMap) {
    if (name == nullptr || *name == 0) return -1;
    // With an explicit LOD file the search is skipped, as the same name may then stand for other
    // geometry; such a load gets an index of its own.
    if (lodFile == nullptr)
        for (size_t i = 0; i < models_.size(); ++i)
            if (models_[i] != nullptr && strEqual(models_[i]->name.c_str(), name, 0)) {
                dbgPrint("Model %s already loaded!", name);
                ++loads_[i];
                return static_cast<int>(i);
            }
    auto* model = new GfxModel;
    if (model == nullptr || !modelReadDefinition(model, this, name, lodFile, mipMap)) {
        dbgPrint("Unable to load new model %s!", name);
        delete model;
        return -1;
    }
    model->name = name;
    const auto count = static_cast<int32_t>(models_.size());
    // Looks for an emptied slot starting at the last one used and wrapping round: with 3 slots and
    // current_ at 2 the order is 2, 0, 1.
    for (int32_t k = 0; k < count; ++k) {
        const int32_t i = (current_ + k) % count;
        if (models_[static_cast<size_t>(i)] == nullptr) {
            models_[static_cast<size_t>(i)] = model;
            loads_[static_cast<size_t>(i)] = 1;
            current_ = i;
            return i;
        }
    }
    // No slot was free. Both vectors grow together, as they are read with the same index.
    models_.push_back(model);
    loads_.push_back(1);
    current_ = count;
    return count;
}

void ModelList::modelListUnload(int index) {
    GfxModel* model = modelListGet(index);
    if (model == nullptr) return;
    // Another user that loaded the same name still holds the model (and may hold instances of it).
    if (--loads_[static_cast<size_t>(index)] > 0) return;
    int alive = 0;
    for (const GfxModel* instance : instances_)
        for (const GfxModel* s = instance->source; s != nullptr; s = s->source == s ? nullptr : s->source)
            if (s == model) {
                ++alive;
                break;
            }
    if (alive > 0) dbgPrint("Model %s unloaded with %d instances alive!", model->name.c_str(), alive);
    // Variants are cached by model index. If they stayed, the next model loaded into this slot
    // would be given this one's textures.
    for (size_t i = 0; i < cache_.size();) {
        if (cache_[i].model == index) {
            delete cache_[i].texturedModel;
            cache_.erase(cache_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    delete model;
    // The slot is emptied and not erased, so the indices other users hold still refer to their
    // models.
    models_[static_cast<size_t>(index)] = nullptr;
}

// Returns null both for an index out of range and for an emptied slot, so callers need a single
// check.
GfxModel* ModelList::modelListGet(int index) const {
    return index >= 0 && static_cast<size_t>(index) < models_.size() ? models_[static_cast<size_t>(index)]
                                                                     : nullptr;
}

int ModelList::modelListFindNode(int index, const char* nodeName) {
    GfxModel* model = modelListGet(index);
    return model != nullptr ? model->modelFindNode(nodeName) : -1;
}

// An instance: copied nodes sharing the model's buffers, its own transforms and sequences.
GfxModel* ModelList::makeInstance(GfxModel* model, const int16_t* decalNumbers) {
    auto* instance = new GfxModel;
    if (instance == nullptr) return nullptr;
    instance->copySettingsOf(model, this);
    instance->nodes.reserve(model->nodes.size());
    for (const ModelNode* n : model->nodes) {
        ModelNode* copy = n != nullptr ? nodeCopy(n) : nullptr;
        if (n != nullptr && copy == nullptr) {
            delete instance;
            return nullptr;
        }
        instance->nodes.push_back(copy);
    }
    instance->linkNodes();
    instance->copySequencesOf(*model);
    if (FmgInterface* fmg = moduleGlobals().fmg; fmg != nullptr) {
        fmg->fmgPushDirectory();
        // Decals come before the other textures because nodeLoadDecalTextures may put a new
        // material on the levels, and the loop further down then loads what that material still
        // lacks. The two steps use different directories: the data path for decals, the model's
        // folder for the rest.
        if (decalNumbers != nullptr) {
            if (!dataPath_.empty()) pathChangeDirectory(dataPath_.c_str());
            for (ModelNode* n : instance->nodes)
                if (n != nullptr) nodeLoadDecalTextures(n, this, decalNumbers, model->folder.c_str());
        }
        // The level meshes' textures are named relative to the model's own folder; a shared
        // material loads them once, for the first instance that uses it.
        if (!model->folder.empty()) pathChangeDirectory(model->folder.c_str());
        for (ModelNode* n : instance->nodes) {
            if (n == nullptr) continue;
            for (RenderMesh& level : n->levels) {
                MaterialDefinition* m = level.material;
                // Stage 0 stands for the whole material here: once it has an index, further nodes
                // and instances skip the load.
                if (m != nullptr && m->stageCount > 0 && m->stages[0].textureName[0] != 0 &&
                    m->stages[0].textureIndex == -1)
                    gfxLoadMaterialTextures(m);
            }
        }
        fmg->fmgPopDirectory();
    }
    instance->flags |= kModelTransformDirty | kModelBoundsDirty | kModelDrawAllNodes;
    return instance;
}

GfxModel* ModelList::modelListCreateInstance(int index) {
    GfxModel* model = modelListGet(index);
    if (model == nullptr) return nullptr;
    GfxModel* instance = makeInstance(model, nullptr);
    if (instance != nullptr) instances_.push_back(instance);
    return instance;
}

// Makes an instance with a texture set and decal numbers. The variant for a model and set is built
// on first use and cached, so later instances copy it without reading the INI again.
GfxModel* ModelList::modelListCreateInstanceEx(int index, int textureSet, const int16_t decalNumbers[4]) {
    GfxModel* base = nullptr;
    for (const CacheEntry& entry : cache_)
        if (entry.set == textureSet && entry.model == index) base = entry.texturedModel;
    if (base == nullptr) {
        GfxModel* model = modelListGet(index);
        if (model == nullptr) return nullptr;
        auto* textured = new GfxModel;
        // If the requested set cannot be read, set 0 is tried. The clear in between removes nodes
        // a failed attempt may have left. The result is cached under the number asked for, so the
        // fallback is not repeated for it.
        if (textured != nullptr && (modelReadTextureSet(textured, model, this, textureSet) ||
                                    (textured->clear(), modelReadTextureSet(textured, model, this, 0)))) {
            cache_.push_back({textureSet, index, textured});
            base = textured;
        } else {
            delete textured;
            // With no usable set the instance comes from the plain model. This is not cached, so
            // the next call tries the sets again.
            base = model;
        }
    }
    GfxModel* instance = makeInstance(base, decalNumbers);
    if (instance != nullptr) instances_.push_back(instance);
    return instance;
}

// Takes the instance off the list before deleting it, or modelListClear would delete it a second
// time, and nulls the caller's pointer.
void ModelList::modelListDeleteInstance(GfxModel** instance) {
    if (instance == nullptr || *instance == nullptr) return;
    for (size_t i = 0; i < instances_.size(); ++i)
        if (instances_[i] == *instance) {
            instances_.erase(instances_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    delete *instance;
    *instance = nullptr;
}

namespace {

// Two records equal but for the material id and their stage texture indices.
bool sameMaterial(MaterialDefinition* a, MaterialDefinition* b) {
    int32_t keptA[kMaterialMaxStages], keptB[kMaterialMaxStages];
    for (int i = 0; i < kMaterialMaxStages; ++i) {
        keptA[i] = a->stages[i].textureIndex;
        keptB[i] = b->stages[i].textureIndex;
        a->stages[i].textureIndex = b->stages[i].textureIndex = -1;
    }
    const int equal = mtlEqual(a, b);
    for (int i = 0; i < kMaterialMaxStages; ++i) {
        a->stages[i].textureIndex = keptA[i];
        b->stages[i].textureIndex = keptB[i];
    }
    return equal != 0;
}

// Whether a stage below the stage count names a texture.
bool namesTextures(const MaterialDefinition& m) {
    for (int i = 0; i < m.stageCount; ++i)
        if (m.stages[i].textureName[0] != 0) return true;
    return false;
}

// An empty folder belongs to materials that name no texture, and it matches only another empty
// one.
bool sameFolder(const std::string& a, const std::string& b) {
    return a.empty() ? b.empty() : strEqual(a.c_str(), b.c_str(), 0) != 0;
}

// Moves the later stages down by one. The freed last stage needs -1 set explicitly, because the
// zero from the memset would pass for a loaded texture.
void removeStage(MaterialDefinition& m, int stage) {
    for (int i = stage; i + 1 < kMaterialMaxStages; ++i) m.stages[i] = m.stages[i + 1];
    std::memset(&m.stages[kMaterialMaxStages - 1], 0, sizeof(TextureStage));
    m.stages[kMaterialMaxStages - 1].textureIndex = -1;
    --m.stageCount;
}

uint32_t byteOf(float c) { return colorComponentByte(c); }

// A 1 x 1 texture of the ambient colour with the transparency as alpha.
void giveColourTexture(MaterialDefinition& m) {
    // The name is made from the four bytes, so 255, 0, 0 and 255 give ff0000ff, and equal colours
    // give equal names.
    std::snprintf(m.stages[0].textureName, sizeof m.stages[0].textureName, "%02x%02x%02x%02x",
                  byteOf(m.ambient[0]), byteOf(m.ambient[1]), byteOf(m.ambient[2]), byteOf(m.transparency));
    m.stages[0].flags = 0;
    m.stages[0].colorOp = kStageTextureModulateDiffuse;
    m.stages[0].alphaOp = kStageTexture;
    m.stages[0].textureIndex = -1;
    m.stageCount = 1;
    TextureList* textures = gfxModuleState().textures;
    // Without a texture list the stage keeps its name and the index -1.
    if (textures == nullptr) return;
    const int index = textures->texListCreateNamed(m.stages[0].textureName, 1, 1, 32, 1);
    if (index < 0) return;
    void* pixels = nullptr;
    if (textures->texListLock(index, &pixels) && pixels != nullptr) {
        const uint32_t colour = byteOf(m.ambient[0]) << 16 | byteOf(m.ambient[1]) << 8 | byteOf(m.ambient[2]);
        // The list converts the colour to the texture's pixel layout; the top byte is then
        // replaced by the transparency.
        const uint32_t pixel =
            (textures->texListColorToPixel(index, colour) & 0x00FFFFFF) | byteOf(m.transparency) << 24;
        std::memcpy(pixels, &pixel, sizeof pixel);
        textures->texListUnlock(index, &pixels);
    }
    m.stages[0].textureIndex = index;
}

// Reworks the pass sets of materials with two or more stages; with fewer, those from
// mtlBuildPasses stand. For a base, a reflection and a decal stage, set 0 gets two passes, base
// and decal, without the reflection. Sets 1 to 3 also get two, the first drawing base and
// reflection together and the second the decal.
void adjustPasses(MaterialDefinition& m) {
    mtlBuildPasses(&m);
    if (m.stageCount < 2) return;
    // The first reflection stage, or -1 when there is none, which no stage number equals.
    int r = -1;
    for (int i = 0; i < m.stageCount; ++i)
        if ((m.stages[i].flags & kStageReflectionMapping) != 0) {
            r = i;
            break;
        }
    auto onePass = [](int16_t blend, int stage) {
        MaterialPass pass{};
        pass.blendOp = blend;
        pass.stageCount = 1;
        // Stage entries not in use hold -1, since 0 would name the first stage.
        std::memset(pass.stages, -1, sizeof pass.stages);
        pass.stages[0] = static_cast<int8_t>(stage);
        return pass;
    };
    PassSet& first = m.passSets[0];
    // Pass 0 stays as mtlBuildPasses made it. Every other stage except the reflection follows as a
    // blended pass of its own, as far as the set has room.
    first.passCount = 1;
    for (int i = 1; i < m.stageCount && first.passCount < kPassSetPasses; ++i)
        if (i != r) first.passes[first.passCount++] = onePass(kBlendSrcAlpha, i);
    PassSet& second = m.passSets[1];
    // Starts from the built first pass cut down to its first stage. A reflection stage joins
    // whichever pass is open; any other stage closes that pass and opens a new one.
    MaterialPass open = second.passes[0];
    open.stageCount = 1;
    for (int s = 1; s < kMaterialMaxStages; ++s) open.stages[s] = -1;
    PassSet rebuilt{};
    rebuilt.passCount = 0;
    for (int i = 1; i < m.stageCount; ++i) {
        if (i == r) {
            if (open.stageCount < kMaterialMaxStages) open.stages[open.stageCount++] = static_cast<int8_t>(i);
            continue;
        }
        if (rebuilt.passCount < kPassSetPasses) rebuilt.passes[rebuilt.passCount++] = open;
        open = onePass(kBlendSrcAlpha, i);
    }
    // The loop stores a pass only when the next one opens, so the last is stored here.
    if (rebuilt.passCount < kPassSetPasses) rebuilt.passes[rebuilt.passCount++] = open;
    for (int p = rebuilt.passCount; p < kPassSetPasses; ++p) {
        rebuilt.passes[p] = MaterialPass{};
        std::memset(rebuilt.passes[p].stages, -1, sizeof rebuilt.passes[p].stages);
    }
    m.passSets[1] = rebuilt;
    m.passSets[2] = rebuilt;
    m.passSets[3] = rebuilt;
}

}  // namespace

// Returns the list's record equal to the given material, adding one if needed, or null for a null
// material, a bad stage count or failed memory. The copy is adjusted for detail and passes before
// the search, because stored records have been through the same steps. The result belongs to the
// list and may have many users: to change it, copy it and share the copy.
MaterialDefinition* ModelList::modelListShareMaterial(const MaterialDefinition* material,
                                                      const char* folder) {
    if (material == nullptr) return nullptr;
    MaterialDefinition copy = *material;
    if (copy.stageCount < 0 || copy.stageCount > kMaterialMaxStages) return nullptr;
    // Texture names are relative to the folder they are loaded from: the same name in two model
    // folders is two textures, so such materials are shared within one folder only.
    std::string from;
    if (namesTextures(copy)) {
        char current[260];
        // Without a folder argument the current directory is taken, so the caller must be in the
        // folder the textures will load from.
        if (folder == nullptr) pathGetCurrentDirectory(current, sizeof current);
        from = folder != nullptr ? folder : current;
    }
    if (detailLevel_ <= 0) {
        copy.flags &= ~kMaterialSpecularEnabled;
        std::memset(copy.specular, 0, sizeof copy.specular);
        copy.specularLevel = copy.specularPower = 0.0f;
    }
    if (detailLevel_ <= 1) {
        copy.reflectivity = 0.0f;
        for (int i = 0; i < copy.stageCount; ++i)
            if ((copy.stages[i].flags & kStageReflectionMapping) != 0) {
                removeStage(copy, i);
                break;
            }
    }
    // Comes after the reflection stage was removed, as that can bring the count to 0, and before
    // adjustPasses, which needs the final count.
    const bool coloured = copy.stageCount == 0 && copy.transparency != 0.0f;
    if (coloured) giveColourTexture(copy);
    adjustPasses(copy);
    copy.flags |= kMaterialPriority1;
    copy.materialId = -1;
    for (SharedMaterial& shared : materials_)
        if (sameFolder(shared.folder, from) && sameMaterial(shared.material, &copy)) {
            // The record found has its colour texture already; the one just made would stay unused.
            const int made = copy.stages[0].textureIndex;
            // If the list handed back the index the found record is using, it must not be
            // released.
            if (coloured && made >= 0 && made != shared.material->stages[0].textureIndex)
                if (TextureList* textures = gfxModuleState().textures) textures->texListRelease(made);
            return shared.material;
        }
    auto* stored = static_cast<MaterialDefinition*>(modAlloc(sizeof(MaterialDefinition)));
    if (stored == nullptr) return nullptr;
    *stored = copy;
    // The textures of a new record are not loaded here, apart from a colour texture;
    // gfxLoadMaterialTextures does that later.
    materials_.push_back({stored, std::move(from)});
    return stored;
}

// White, lit and untextured. Transparency is 0, so no colour texture is made, and with no texture
// names the record is shared across all folders.
MaterialDefinition* ModelList::defaultMaterial() {
    MaterialDefinition m{};
    m.flags =
        kMaterialLightEnabled | kMaterialFogEnabled | kMaterialDepthBufferCheck | kMaterialDepthBufferWrite;
    for (int k = 0; k < 3; ++k) m.ambient[k] = m.diffuse[k] = 1.0f;
    m.blendOp = kBlendOne;  // opaque; the zero value (ZERO) would leave the frame buffer as it was
    m.cullMode = kCullCounterClockwise;
    for (TextureStage& stage : m.stages) stage.textureIndex = -1;
    m.materialId = -1;
    return modelListShareMaterial(&m);
}

int gfxLoadMaterial(MaterialDefinition* material, IniFile* ini, const char* section) {
    if (material == nullptr || !mtlReadMaterial(material, ini, section)) {
        dbgPrint("Unable to read material data %s!", logText(section));
        return 0;
    }
    return gfxLoadMaterialTextures(material);
}

// Loads the stages whose index is still -1, in the current directory, so calling it again is cheap
// and retries those that failed. It returns 1 even when a texture could not be loaded; callers who
// care must look at the indices.
int gfxLoadMaterialTextures(MaterialDefinition* material) {
    if (material == nullptr) return 0;
    // The first flag wins if both are set. Materials from modelListShareMaterial carry it, so
    // theirs is 1.
    const int priority = (material->flags & kMaterialPriority1) != 0   ? 1
                         : (material->flags & kMaterialPriority2) != 0 ? 2
                                                                       : 0;
    const int count = material->stageCount < 0 ? 0 : material->stageCount > 8 ? 8 : material->stageCount;
    TextureList* textures = gfxModuleState().textures;
    for (int i = 0; i < count; ++i) {
        TextureStage& stage = material->stages[i];
        if (stage.textureIndex != -1 || textures == nullptr) continue;
        stage.textureIndex =
            textures->texListLoad(stage.textureName, 1, (stage.flags & kStageMipMap) != 0 ? 0 : 1);
        if (stage.textureIndex != -1)
            textures->texListSetPriority(stage.textureIndex, priority,
                                         (material->flags & 0x100000) != 0 ? 1 : 0);
    }
    // Stages beyond the count are marked unloaded, so a leftover index cannot be taken for a
    // texture in use.
    for (int i = count; i < kMaterialMaxStages; ++i) material->stages[i].textureIndex = -1;
    material->materialId = -1;
    return 1;
}

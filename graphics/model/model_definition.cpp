/*
 * Reads a model's INI, or a single LOD file when there is none, into a GfxModel and finishes it so
 * that it can be copied into instances. Texture sets start from a finished model: its nodes are
 * copied with private vertices, its materials are changed and put through the ModelList's sharing,
 * and decals are projected onto the copies. Since materials are shared, code here copies a record,
 * edits the copy and asks the list for a matching one. File names are relative, so the current
 * directory matters throughout and DirectoryScope restores it. Damage overlays are built later,
 * one node at a time.
 */
#include "graphics/model/model_definition.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/devices/texture_list.h"
#include "graphics/meshfile/model_node.h"
#include "graphics/model/gfx_model.h"
#include "graphics/model/model_list.h"
#include "graphics/model/model_reader.h"
#include "graphics/rasterizer/gfx_module_state.h"
#include "graphics/rasterizer/vertex_format.h"
#include "graphics/scene/render_mesh.h"
#include "support/ini_file.h"
#include "support/interfaces/fmg.h"
#include "support/material.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/strings.h"
#include "support/vector_math.h"

namespace {

FmgInterface* fmg() { return moduleGlobals().fmg; }

// A missing file manager, a null name and an empty name all count as a missing file, so INI
// strings can be passed in unchecked.
bool fileExists(const char* name, int localOnly) {
    return fmg() != nullptr && name != nullptr && *name != 0 && fmg()->fmgFileExists(name, localOnly) != 0;
}

std::string withExtension(const char* name, const char* extension) {
    char out[260];
    pathSetDefaultExtension(name, extension, out, sizeof out);
    return out;
}

// Pushes the file manager's directory for the life of the object.
struct DirectoryScope {
    // The push and the pop are paired by scope, so a function holding this object can change
    // directory and return from anywhere.
    DirectoryScope() {
        if (fmg() != nullptr) fmg()->fmgPushDirectory();
    }
    ~DirectoryScope() {
        if (fmg() != nullptr) fmg()->fmgPopDirectory();
    }
};

// Texture coordinate pairs a vertex holds: one for formats 1 and 4, two for 2 and 5, eight for the
// others.
int pairsOf(int format) { return format == 1 || format == 4 ? 1 : format == 2 || format == 5 ? 2 : 8; }

// The vertex format with one coordinate pair per stage of the mesh's material (1, 2 or 3; 4, 5 or 6
// for the coloured formats); the vertices are copied into it with their existing pairs kept as far
// as the new format has room and new pairs 0, 0. Format 7 and the position-only format stay.
void meshFitVertexFormat(RenderMesh* mesh) {
    if (mesh->material == nullptr || mesh->vertices == nullptr || mesh->vertexCount <= 0) return;
    const int format = mesh->vertexFormat;
    if (format < 1 || format > 6) return;
    const int stages = mesh->material->stageCount;
    const int base = format <= 3 ? 1 : 4;
    // Format 1 with a two-stage material becomes 1 + 1 = 2, and format 4 with three stages becomes
    // 4 + 2 = 6. A material without stages still keeps one pair.
    const int wanted = base + (stages <= 1 ? 0 : stages == 2 ? 1 : 2);
    if (wanted == format) return;
    const size_t count = static_cast<size_t>(mesh->vertexCount);
    // Sizes are counted in floats from here on, not in bytes.
    const size_t from = static_cast<size_t>(vertexFormatSize(format) / 4),
                 to = static_cast<size_t>(vertexFormatSize(wanted) / 4);
    auto* fresh = static_cast<float*>(modAlloc(count * to * sizeof(float)));
    // On a failed allocation the old buffer and the old format both stay, so they still describe
    // each other.
    if (fresh == nullptr) return;
    std::memset(fresh, 0, count * to * sizeof(float));
    // The pairs start after 6 floats, or 7 in the coloured formats. Going from format 1 to 2
    // copies 6 + 2 x 1 = 8 floats a vertex, and the second pair keeps the zeros from the memset.
    const size_t head =
        (base == 1 ? 6 : 7) + 2 * static_cast<size_t>(std::min(pairsOf(format), pairsOf(wanted)));
    const auto* old = static_cast<const float*>(mesh->vertices);
    for (size_t i = 0; i < count; ++i) std::memcpy(fresh + i * to, old + i * from, head * sizeof(float));
    // The old buffer is freed here, so the mesh passed in must be the only user of its vertices;
    // fitLevels checks the node's flags for that.
    modFree(mesh->vertices);
    mesh->vertices = fresh;
    mesh->vertexFormat = static_cast<int16_t>(wanted);
}

// Gives levels 0 to last the node's material. Vertices are refitted only when the node's flags say
// they are its own, because refitting frees the old buffer and other nodes may be drawing from a
// shared one.
void fitLevels(ModelNode* n, int last) {
    for (int level = 0; level <= last && level < kModelMaxLevels; ++level) {
        n->levels[level].material = n->material;
        if ((n->flags & (kNodeOwnsVertices | kNodePrivateVertices)) != 0)
            meshFitVertexFormat(&n->levels[level]);
    }
}

// Resolves each node's materialIndex against the model's material list, so that list must be
// complete and in its final order before this runs.
void assignMaterials(GfxModel* model, ModelList* list) {
    MaterialDefinition* fallback = nullptr;
    for (ModelNode* n : model->nodes) {
        if (n == nullptr) continue;
        const int32_t i = n->materialIndex;
        if (i >= 0 && static_cast<size_t>(i) < model->materials.size()) {
            n->material = model->materials[static_cast<size_t>(i)];
        } else {
            // The default material is fetched only when a node has an index outside the list, and
            // is then reused for later nodes. Without a list such nodes end up with a null
            // material.
            if (fallback == nullptr && list != nullptr) fallback = list->defaultMaterial();
            n->material = fallback;
        }
        fitLevels(n, kModelMaxLevels - 1);
        // The shadow mesh only takes the material; its vertex format is left alone.
        if (n->shadowMesh != nullptr) n->shadowMesh->material = n->material;
    }
}

}  // namespace

// The order matters: materials go on before the transforms are computed, and the placement is
// reset before the dirty flags are set, so the update at the end works from the origin and an
// identity rotation.
void modelFinish(GfxModel* model, ModelList* list) {
    model->linkNodes();
    model->bindSequences();
    assignMaterials(model, list);
    std::memset(model->position, 0, sizeof model->position);
    static const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(model->rotation, kIdentity, sizeof kIdentity);
    model->flags |= kModelTransformDirty | kModelBoundsDirty | kModelOwnsNames;
    model->modelUpdateTransforms();
}

// Returns 1 when at least one level was read, otherwise 0, and then the model may be partly filled
// and is the caller's to delete. There are two ways through: a single LOD file, or the definition
// INI with its numbered level sections.
int modelReadDefinition(GfxModel* model, ModelList* list, const char* modelName, const char* lodFile,
                        int mipMap) {
    DirectoryScope scope;
    char base[260];
    pathGetBaseName(modelName, base, sizeof base);
    // If a directory with the model's base name exists it becomes the current one; if not, the
    // search stays where it is. Whichever it is gets recorded as the model's folder, which texture
    // sets, overlays and instances return to for their relative file names.
    if (fmg() != nullptr && *base != 0 && fmg()->fmgDirectoryExists(base)) pathChangeDirectory(base);
    char folder[260];
    pathGetCurrentDirectory(folder, sizeof folder);
    model->folder = folder;
    model->definitionFile = withExtension(base, "INI");
    // A model read from disk is its own source. Code that walks the source chain, such as
    // modelListUnload, takes this as the end of the chain.
    model->source = model;
    model->owner = list;
    if (mipMap) model->flags |= kModelMipMap;
    // An explicit LOD file takes precedence over the INI even if the INI exists. With neither, the
    // model's own name is tried as the LOD file.
    if (lodFile != nullptr || !fileExists(model->definitionFile.c_str(), 0)) {
        const std::string file = withExtension(lodFile != nullptr ? lodFile : modelName, "LOD");
        model->levelCount = 1;
        if (!modelReadLodFile(model, file.c_str(), 0, list)) {
            dbgPrint("...unable to read LOD data %s, LOD #1!", file.c_str());
            return 0;
        }
        // The INI path stores squared distances, which cannot be negative, so -1 stays distinct
        // from them.
        model->levelDistance[0] = -1.0f;
        modelFinish(model, list);
        return 1;
    }
    IniFile ini(model->definitionFile.c_str(), 0, 0, 0xF000);
    int count = 0;
    char section[32];
    // Sections are counted from LOD001 up to the first gap: with LOD001 and LOD003 but no LOD002,
    // the count is 1. The cap keeps the index within the per-level arrays.
    while (count < kModelMaxLevels) {
        std::snprintf(section, sizeof section, "LOD%03d", count + 1);
        if (!ini.iniSectionExists(section)) break;
        ++count;
    }
    if (count == 0) return 0;
    model->levelCount = static_cast<int16_t>(count);
    int read = 0;
    for (int i = 0; i < count; ++i) {
        std::snprintf(section, sizeof section, "LOD%03d", i + 1);
        char file[260];
        ini.iniGetString(section, "Filename", "", file, sizeof file);
        if (!modelReadLodFile(model, file, i, list)) {
            dbgPrint("...unable to read LOD data %s, LOD #%d!", file, i + 1);
            // The first unreadable level ends the loop, but levels already read are kept and the
            // model still loads if there is at least one.
            break;
        }
        const float d = ini.iniGetFloat(section, "Distance", 0.0f);
        // Distances are stored squared, so a Distance of 50 becomes 2500.
        model->levelDistance[i] = d * d;
        ++read;
    }
    if (read == 0) return 0;
    // Without a list the detail is taken as 2, which leaves the distances as the INI gave them.
    const int detail = list != nullptr ? list->detailLevel() : 2;
    if (detail <= 1) {
        if (detail <= 0 && count >= 2) model->levelDistance[0] = 0.0f;
        // The factors apply to squared distances: 0.25 turns 2500 into 625, a range of 25 instead
        // of 50, and 0.125 gives 312.5, a range of about 17.7. The last level keeps its distance,
        // as the loop stops one short.
        const float scale = detail <= 0 ? 0.125f : 0.25f;
        for (int i = 0; i + 1 < count; ++i) model->levelDistance[i] *= scale;
    }
    if (gfxModuleState().shadowsAllowed != 0 && ini.iniGetBool("Shadow", "CastShadow", 0)) {
        const float d = ini.iniGetFloat("Shadow", "MaxVisibleDistance", 0.0f);
        model->shadowDistance = d * d;
        char file[260];
        ini.iniGetString("Shadow", "ShadowLOD", "", file, sizeof file);
        // An unreadable shadow file zeroes the distance, and the test on that distance below then
        // keeps kModelCastShadow from being set.
        if (!modelReadShadowFile(model, file)) model->shadowDistance = 0.0f;
        model->shadowType = static_cast<int16_t>(ini.iniGetInt("Shadow", "ShadowType", 0));
        // Unlike MaxVisibleDistance, this one is stored as read, not squared.
        model->shadowCastDistance = ini.iniGetFloat("Shadow", "ShadowCastDist", 0.0f);
        if (model->shadowDistance > 0.0f) model->flags |= kModelCastShadow;
    }
    char suffix[64];
    // modelCreateOverlay appends these suffixes to the base texture's name. An empty suffix means
    // the model has no overlay of that kind.
    ini.iniGetString("DamageTexture", "DamagedPostFix", "", suffix, sizeof suffix);
    model->damagedSuffix = suffix;
    ini.iniGetString("DamageTexture", "DestroyedPostFix", "", suffix, sizeof suffix);
    model->destroyedSuffix = suffix;
    modelFinish(model, list);
    return 1;
}

// ---- texture sets ----

namespace {

// The source's nodes with private copies of every level's vertices (decals change them), its
// hierarchy, levels, names, shadow settings and sequences.
bool copyWithPrivateVertices(GfxModel* target, GfxModel* source, ModelList* list) {
    target->copySettingsOf(source, list);
    for (const ModelNode* n : source->nodes) {
        ModelNode* copy = n != nullptr ? nodeCopy(n) : nullptr;
        // Empty entries are copied as empty, so node numbers in the copy match those in the
        // source.
        target->nodes.push_back(copy);
        if (copy == nullptr) {
            if (n != nullptr) return false;
            continue;
        }
        // After nodeCopy the levels still point at the source's vertices; each is given its own
        // buffer here.
        for (RenderMesh& level : copy->levels) {
            if (level.vertices == nullptr) continue;
            const size_t bytes =
                static_cast<size_t>(vertexFormatSize(level.vertexFormat)) * level.vertexCount;
            void* vertices = modAlloc(bytes);
            if (vertices == nullptr) {
                // The pointer is dropped instead of kept, because the ownership flag set below
                // would otherwise cover the source's buffer and a later refit would free it.
                level.vertices = nullptr;
                continue;
            }
            std::memcpy(vertices, level.vertices, bytes);
            level.vertices = vertices;
        }
        // This flag is what lets fitLevels reallocate the vertices when a texture set or decal
        // adds a stage.
        copy->flags |= kNodeOwnsVertices;
    }
    target->linkNodes();
    target->copySequencesOf(*source);
    return true;
}

}  // namespace

// Fills newModel as a variant of source for one texture set and returns 0 when the INI, the
// section or the node copy fails. The set number counts from 0, so set 0 reads section
// TextureSet001. Each source material is copied, adjusted to the set and the detail level, then
// shared through the list.
int modelReadTextureSet(GfxModel* newModel, GfxModel* source, ModelList* list, int set) {
    DirectoryScope scope;
    // Stays in the model's folder for the whole call: the set's directory is relative to it, and
    // modelListShareMaterial uses the current directory to tell apart equal texture names.
    pathChangeDirectory(source->folder.c_str());
    if (!fileExists(source->definitionFile.c_str(), 0)) return 0;
    IniFile ini(source->definitionFile.c_str(), 0, 0, 0xF000);
    char section[32];
    std::snprintf(section, sizeof section, "TextureSet%03d", set + 1);
    if (!ini.iniSectionExists(section)) return 0;
    if (!copyWithPrivateVertices(newModel, source, list)) return 0;
    char directory[260];
    ini.iniGetString(section, "Directory", "", directory, sizeof directory);
    const bool haveDirectory = *directory != 0 && pathDirectoryExists(directory) != 0;
    // Values below 0 become exactly 0, which lets the comparisons with 0.0f below treat absent and
    // negative settings alike.
    auto clamp01 = [](float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; };
    const float specular = clamp01(ini.iniGetFloat(section, "Specular", 0.0f));
    const float reflection = clamp01(ini.iniGetFloat(section, "Reflection", 0.0f));
    // Glossiness is taken x 100 once (SpecularPower = Glossiness x 100).
    const float glossiness = ini.iniGetFloat(section, "Glossiness", 0.0f);
    const int detail = list->detailLevel();
    for (const MaterialDefinition* original : source->materials) {
        // The source's record may be in use by other nodes and models, so the changes go into a
        // copy.
        MaterialDefinition m = *original;
        // Materials with this flag keep their own specular values whatever the set says, and lose
        // them only at the lowest detail. For the others the set decides: Specular 0.5 with
        // Glossiness 0.4 gives level 0.5 and power 40.
        if ((m.flags & 0x10000000) == 0) {
            if (specular > 0.0f) {
                m.specularLevel = specular;
                m.specularPower = glossiness * 100.0f;
                m.flags |= kMaterialSpecularEnabled;
            }
            if (specular == 0.0f || detail <= 0) {
                m.flags &= ~kMaterialSpecularEnabled;
                std::memset(m.specular, 0, sizeof m.specular);
                m.specularLevel = m.specularPower = 0.0f;
            }
        } else if (detail <= 0) {
            m.flags &= ~kMaterialSpecularEnabled;
            std::memset(m.specular, 0, sizeof m.specular);
            m.specularLevel = m.specularPower = 0.0f;
        }
        // The reflection goes into a new last stage, and only if a stage is free. Materials with
        // this flag ignore the set's value.
        if ((m.flags & 0x20000000) == 0 && reflection > 0.0f && m.stageCount < kMaterialMaxStages) {
            m.reflectivity = reflection;
            TextureStage& stage = m.stages[m.stageCount++];
            stage.flags = kStageFilterEnabled | kStageReflectionMapping;
            stage.colorOp = kStageTextureBlendTextureAlpha;
            stage.alphaOp = kStageDiffuse;
            // An index of -1 means not loaded yet; gfxLoadMaterialTextures loads only stages in
            // that state.
            stage.textureIndex = -1;
        }
        // Runs after the addition on purpose: at detail 1 or lower it takes off the stage just
        // added as well as one the material came with. Only the last stage is looked at.
        if (((m.flags & 0x20000000) == 0 && reflection == 0.0f) || detail <= 1) {
            m.reflectivity = 0.0f;
            if (m.stageCount > 0 && (m.stages[m.stageCount - 1].flags & kStageReflectionMapping) != 0)
                --m.stageCount;
        }
        // Stage 0 switches to the set's directory only if the file is there; otherwise it keeps
        // the source's texture, so a set may replace just some of them. The stored name includes
        // the directory and is in capitals.
        if (m.stageCount > 0 && m.stages[0].textureName[0] != 0 && haveDirectory) {
            char joined[260];
            pathJoin(directory, m.stages[0].textureName, joined, sizeof joined);
            const std::string file = withExtension(joined, "TGA");
            if (fileExists(file.c_str(), 1)) {
                strCopy(m.stages[0].textureName, joined, sizeof m.stages[0].textureName);
                for (char* c = m.stages[0].textureName; *c != 0; ++c)
                    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
                // The source's texture may be loaded already (an instance of it was made first);
                // the set's own file is loaded in its place.
                m.stages[0].textureIndex = -1;
            }
        }
        MaterialDefinition* shared = list->modelListShareMaterial(&m);
        // Exactly one entry is added per source material, in the same order, because
        // assignMaterials looks nodes up by index. If sharing fails the source's record takes the
        // place.
        newModel->materials.push_back(shared != nullptr ? shared : const_cast<MaterialDefinition*>(original));
    }
    // Must come before the decals: nodeAddDecal ignores nodes without a material, and this also
    // widens the vertices for an added reflection stage.
    assignMaterials(newModel, list);
    if (haveDirectory) {
        char decals[260];
        pathJoin(directory, "Decals.ini", decals, sizeof decals);
        if (fileExists(decals, 0)) {
            // Decals are placed by world position and rotation, so the nodes' transforms have to
            // be up to date first.
            newModel->modelUpdateTransforms();
            modelReadDecals(newModel, list, decals);
        }
    }
    return 1;
}

// ---- decals ----

int parseDecalFacing(IniFile* ini, const char* section) {
    static const char* const kWords[] = {"RIGHT", "LEFT", "FRONT", "BACK", "TOP", "BOTTOM"};
    char word[32];
    ini->iniGetString(section, "DecalFacing", "RIGHT", word, sizeof word);
    int facing = 0;
    for (int i = 0; i < 6; ++i)
        if (strEqual(word, kWords[i], 0)) facing = i;
    if (ini->iniGetBool(section, "Reverse", 0)) facing += 6;
    return facing;
}

// Reads Decal001, Decal002 and so on up to the first missing section. A decal that fails the
// checks is skipped and the next ones are still read. The nodes need current world transforms
// before this is called.
void modelReadDecals(GfxModel* model, ModelList* list, const char* path) {
    IniFile ini(path, 0, 0, 0xF000);
    for (int i = 1;; ++i) {
        char section[32];
        std::snprintf(section, sizeof section, "Decal%03d", i);
        if (!ini.iniSectionExists(section)) break;
        ModelDecal decal{};
        char mesh[64];
        ini.iniGetString(section, "MeshName", "", mesh, sizeof mesh);
        decal.level = static_cast<int16_t>(ini.iniGetInt(section, "DecalLevel", 0));
        decal.facing = static_cast<int16_t>(parseDecalFacing(&ini, section));
        ini.iniGetString(section, "FilenameFormat", "", decal.textureName, sizeof decal.textureName);
        ini.iniGetFloatPair(section, "Position", decal.u, decal.v);
        // Degrees to radians: 90 becomes about 1.5708.
        decal.rotation = ini.iniGetFloat(section, "Rotation", 0.0f) * 0.017453292f;
        const float scale = ini.iniGetFloat(section, "Scale", 1.0f);
        // A Scale of 4 gives 0.25. A Scale of 0 gives 0 here, which the check below rejects along
        // with negative values.
        decal.inverseScale = scale != 0.0f ? 1.0f / scale : 0.0f;
        // DecalMaxLOD counts levels from 1 and lastLevel from 0, so the default of 1 covers level
        // 0 only.
        decal.lastLevel = static_cast<int16_t>(ini.iniGetInt(section, "DecalMaxLOD", 1) - 1);
        const int node = model->modelFindNode(mesh);
        // The negated comparison also catches NaN. Decals with a level other than 0 are left out
        // below detail 1.
        if (decal.textureName[0] == 0 || !(decal.inverseScale > 0.0f) || !std::isfinite(decal.inverseScale) ||
            node < 0 || (decal.level != 0 && list->detailLevel() < 1))
            continue;
        nodeAddDecal(model->node(node), list, decal);
    }
}

namespace {

// The facing's axis (0 x, 1 y, 2 z) and sign.
void facingAxis(int facing, int& axis, float& sign) {
    // Facing 9 is BACK reversed: 9 % 6 = 3, so the axis is 3 / 2 = 1 (y) and the sign is negative.
    // Reversing therefore never changes which triangles are chosen.
    const int f = facing % 6;
    axis = f / 2;
    sign = (f % 2 == 0) ? 1.0f : -1.0f;
}

// Writes texture coordinates for one stage into the node's own vertices. For each triangle facing
// the decal's way, its corners are taken to world space, measured from the decal's centre, rotated
// and scaled. The result depends only on the position, so a vertex shared by several chosen
// triangles gets the same values each time. Other vertices keep what they had.
void projectDecal(ModelNode* node, const ModelDecal& decal, int stage) {
    int axis;
    float sign;
    facingAxis(decal.facing, axis, sign);
    const float c = std::cos(decal.rotation), s = std::sin(decal.rotation);
    const int lastLevel = decal.lastLevel < 0 ? 0 : decal.lastLevel;
    for (int level = 0; level <= lastLevel && level < node->levelCount && level < kModelMaxLevels; ++level) {
        RenderMesh& mesh = node->levels[level];
        const int format = mesh.vertexFormat;
        // The stage must have a pair in the vertex, or the write would run into the next one.
        // Coloured formats are passed over.
        const bool fits =
            (format == 1 && stage == 0) || (format == 2 && stage <= 1) || (format == 3 && stage < 8);
        if (!fits || mesh.vertices == nullptr || mesh.indices == nullptr) continue;
        auto* v = static_cast<float*>(mesh.vertices);
        const size_t stride = static_cast<size_t>(vertexFormatSize(format) / 4);
        const float* r = node->worldRotation;
        for (int t = 0; t + 2 < mesh.indexCount; t += 3) {
            float* p[3] = {v + mesh.indices[t] * stride, v + mesh.indices[t + 1] * stride,
                           v + mesh.indices[t + 2] * stride};
            const float a[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
            const float b[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
            // The cross product of two edges is the triangle's normal in node space, left
            // unnormalised: its length is twice the area, so degenerate triangles fail the epsilon
            // test below.
            const float n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                                a[0] * b[1] - a[1] * b[0]};
            // The world component of the normal along the facing's axis. The rotation is applied
            // with the vertex as a row vector, as for the positions below.
            const float along = n[0] * r[axis] + n[1] * r[3 + axis] + n[2] * r[6 + axis];
            if (!(sign * along > kGeometryEpsilon)) continue;
            for (float* q : p) {
                float w[3];
                for (int k = 0; k < 3; ++k)
                    w[k] = node->worldPosition[k] + q[0] * r[k] + q[1] * r[3 + k] + q[2] * r[6 + k];
                float da, db;
                // For the x and z facings, adding 6 changes the sign of da and so mirrors the
                // picture: facing 0 measures w[1] - u, facing 6 measures u - w[1].
                switch (decal.facing) {
                case 0:
                case 7:
                    da = -(decal.u - w[1]);
                    db = decal.v - w[2];
                    break;
                case 1:
                case 6:
                    da = decal.u - w[1];
                    db = decal.v - w[2];
                    break;
                case 2:
                case 8:
                    da = decal.u - w[0];
                    db = decal.v - w[2];
                    break;
                case 3:
                case 9:
                    da = -(decal.u - w[0]);
                    db = decal.v - w[2];
                    break;
                case 4:
                case 11:
                    da = -(decal.u - w[0]);
                    db = decal.v - w[1];
                    break;
                default:
                    da = decal.u - w[0];
                    db = decal.v - w[1];
                    break;
                }
                // The centre of the decal lands on 0.5, 0.5. Unrotated, with an inverse scale of
                // 0.25, a vertex where da is 2 gets 1.0, the picture's edge. Stage 1 writes floats
                // 8 and 9 of the vertex.
                q[6 + 2 * stage] = (da * c - db * s) * decal.inverseScale + 0.5f;
                q[7 + 2 * stage] = (da * s + db * c) * decal.inverseScale + 0.5f;
            }
        }
    }
}

}  // namespace

// Either projects the decal onto a stage that already carries the same texture at the same level,
// or adds a stage to a copy of the node's material. The level must be 0 to 3 because
// nodeLoadDecalTextures uses it as an index into four decal numbers.
void nodeAddDecal(ModelNode* node, ModelList* list, const ModelDecal& decal) {
    if (node == nullptr || decal.level < 0 || decal.level > 3 || node->material == nullptr) return;
    // Holds the highest last level of the node's decals, which fitLevels and nodeLoadDecalTextures
    // take as the range to update.
    if (decal.lastLevel > node->lastDecalLevel) node->lastDecalLevel = decal.lastLevel;
    int slot = -1;
    for (int i = 0; i < kNodeDecalSlots; ++i) {
        // Slots are filled from the front, so the first negative one ends both the search for a
        // match and the search for room.
        if (node->decalStage[i] < 0) {
            slot = i;
            break;
        }
        const int stage = node->decalStage[i];
        if (node->decalLevel[i] == decal.level && stage < node->material->stageCount &&
            strEqual(node->material->stages[stage].textureName, decal.textureName, 0)) {
            // One texture on several sides of a node thus takes a single slot and stage.
            projectDecal(node, decal, stage);
            return;
        }
    }
    // With every slot taken and no match, the decal is dropped.
    if (slot < 0) return;
    MaterialDefinition m = *node->material;
    if (m.stageCount >= kMaterialMaxStages || m.stageCount < 0) return;
    const int stage = m.stageCount++;
    TextureStage& s = m.stages[stage];
    std::memset(&s, 0, sizeof s);
    strCopy(s.textureName, decal.textureName, sizeof s.textureName);
    s.flags = kStageFilterEnabled;
    s.textureIndex = -1;
    s.colorOp = kStageTextureModulateDiffuse;
    s.alphaOp = kStageTexture;
    MaterialDefinition* shared = list->modelListShareMaterial(&m);
    // Nothing but lastDecalLevel has changed on the node yet, so a failure leaves its material and
    // slots consistent.
    if (shared == nullptr) return;
    node->material = shared;
    // Has to run before projectDecal. With a second stage, format 1 becomes 2, which makes the
    // pair that stage 1 is written to; without it the projection would skip the mesh.
    fitLevels(node, node->lastDecalLevel);
    node->decalStage[slot] = static_cast<int16_t>(stage);
    node->decalLevel[slot] = decal.level;
    projectDecal(node, decal, stage);
}

// Picks the texture files for one instance's decals: the decal's level selects a number, which is
// appended in three digits, so NUM with number 7 looks for NUM007.TGA. If that is missing the
// plain name is tried, and if both are, the stage is left as it is. Files are looked for in the
// current directory, which makeInstance sets.
void nodeLoadDecalTextures(ModelNode* node, ModelList* list, const int16_t decalNumbers[4],
                           const char* modelFolder) {
    if (node->material == nullptr) return;
    MaterialDefinition m = *node->material;
    bool any = false;
    TextureList* textures = gfxModuleState().textures;
    for (int i = 0; i < kNodeDecalSlots; ++i) {
        const int stage = node->decalStage[i];
        // Stages that already have a texture are not loaded again.
        if (stage < 0 || stage >= m.stageCount || m.stages[stage].textureIndex != -1) continue;
        char name[80];
        const int level = node->decalLevel[i];
        if (level >= 0 && level <= 3)
            std::snprintf(name, sizeof name, "%s%03d", m.stages[stage].textureName, decalNumbers[level]);
        else
            strCopy(name, m.stages[stage].textureName, sizeof name);
        std::string file = withExtension(name, "TGA");
        if (!fileExists(file.c_str(), 0)) {
            file = withExtension(m.stages[stage].textureName, "TGA");
            if (!fileExists(file.c_str(), 0)) continue;
        }
        // The name actually found goes into the record, so instances with different numbers do not
        // end up sharing a material: sameMaterial ignores texture indices.
        strCopy(m.stages[stage].textureName, file.c_str(), sizeof m.stages[stage].textureName);
        m.stages[stage].textureIndex = textures != nullptr ? textures->texListLoad(file.c_str(), 1, 1) : -1;
        any = true;
    }
    // With nothing loaded the node keeps its present material and no new record is made.
    if (!any) return;
    // The decal files were found here, but the other stages still load from the model's folder.
    MaterialDefinition* shared = list->modelListShareMaterial(&m, modelFolder);
    if (shared == nullptr) return;
    node->material = shared;
    for (int level = 0; level <= node->lastDecalLevel && level < kModelMaxLevels; ++level)
        node->levels[level].material = shared;
}

// ---- damage overlays ----

void modelCreateOverlay(GfxModel* model, ModelList* list, int number, int destroyed) {
    ModelNode* n = model->node(number);
    const std::string& suffix = destroyed ? model->destroyedSuffix : model->damagedSuffix;
    if (n == nullptr || list == nullptr || suffix.empty()) return;
    // A reference to the pointer, so one body serves both kinds of overlay. A value that is
    // already set means the work is done.
    RenderMesh*& overlay = destroyed ? n->destroyedMesh : n->damagedMesh;
    if (overlay != nullptr) return;
    const ModelNode* from = n->source != nullptr ? n->source : n;
    const RenderMesh& mesh = from->levels[0];
    const MaterialDefinition* material = mesh.material;
    // Only format 1 is taken: the overlay has a single texture stage and its buffer is sized for
    // that format.
    if (mesh.vertices == nullptr || mesh.vertexFormat != 1 || material == nullptr ||
        material->stageCount < 1 || material->stages[0].textureName[0] == 0)
        return;
    DirectoryScope scope;
    pathChangeDirectory(model->folder.c_str());
    char stem[96];
    pathStripExtension(material->stages[0].textureName, stem, sizeof stem);
    // HULL.TGA with the suffix _D becomes HULL_D.TGA.
    const std::string file = withExtension((std::string(stem) + suffix).c_str(), "TGA");
    if (!fileExists(file.c_str(), 0)) return;
    auto* record = static_cast<RenderMesh*>(modAlloc(sizeof(RenderMesh)));
    const size_t bytes = static_cast<size_t>(vertexFormatSize(1)) * mesh.vertexCount;
    void* vertices = modAlloc(bytes);
    // Both blocks are needed, so if either is missing neither is kept.
    if (record == nullptr || vertices == nullptr) {
        modFree(record);
        modFree(vertices);
        return;
    }
    *record = mesh;
    std::memcpy(vertices, mesh.vertices, bytes);
    // The struct copy still points at the source mesh's data. Vertices are replaced and face
    // normals cleared, while the indices stay shared with the source mesh.
    record->vertices = vertices;
    record->faceNormals = nullptr;
    record->flags = kMeshTestWhenDrawn;
    meshComputeSphere(record);
    // White and lit, blended by the texture's alpha over the mesh beneath. It tests depth but,
    // unlike the default material, does not ask for depth writes. The cull mode follows the base
    // material so both show the same sides.
    MaterialDefinition m{};
    m.flags = kMaterialLightEnabled | kMaterialFogEnabled | kMaterialDepthBufferCheck;
    for (int k = 0; k < 3; ++k) m.ambient[k] = m.diffuse[k] = 1.0f;
    m.cullMode = material->cullMode;
    m.blendOp = kBlendSrcAlpha;
    m.stageCount = 1;
    for (TextureStage& stage : m.stages) stage.textureIndex = -1;
    strCopy(m.stages[0].textureName, file.c_str(), sizeof m.stages[0].textureName);
    m.stages[0].flags = material->stages[0].flags;
    m.stages[0].colorOp = kStageTextureModulateDiffuse;
    m.stages[0].alphaOp = kStageTexture;
    m.materialId = -1;
    MaterialDefinition* shared = list->modelListShareMaterial(&m);
    // Loaded while the model's folder is still current, as the name is relative to it.
    if (shared != nullptr && shared->stages[0].textureIndex == -1) gfxLoadMaterialTextures(shared);
    record->material = shared;
    // Stored last, so a node never points at a half-built overlay.
    overlay = record;
    n->flags |= destroyed ? kNodeDestroyedBuilt : kNodeDamagedBuilt;
}

// These use the list the model belongs to; without an owner no overlay is built.
void GfxModel::modelCreateNodeDamagedMesh(int node) { modelCreateOverlay(this, owner, node, 0); }

void GfxModel::modelCreateNodeDestroyedMesh(int node) { modelCreateOverlay(this, owner, node, 1); }

// Loading a terrain's data file, fields and textures (terLoadTerrainData).
#include <cmath>

#include "support/ini_file.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "world/Landscape/relief_setup.h"
#include "world/Landscape/terrain_module.h"

namespace {

// A missing key reads as 0, so a count left out of the data file becomes 0 instead of keeping its
// earlier value.
int32_t iniInt(IniFile* ini, const char* section, const char* key) { return ini->iniGetInt(section, key, 0); }

}  // namespace

// Called only when the data file has at least one section. It overwrites all ten values, so
// nothing of the previous terrain's settings survives a partly filled section.
void TerrainModule::readMeshSettings(IniFile* data) {
    const char* s = "TerrainMesh";
    mesh_.TextureThreshold = iniFiniteFloat(data, s, "TextureThreshold", 0.0f);
    mesh_.LowDetailMeshThreshold = iniFiniteFloat(data, s, "LowDetailMeshThreshold", 0.0f);
    mesh_.MedDetailMeshThreshold = iniFiniteFloat(data, s, "MedDetailMeshThreshold", 0.0f);
    // The field is 16 bits wide, so the INI value has to fit -32768 to 32767.
    mesh_.TileToHeightGridRatio = static_cast<int16_t>(iniInt(data, s, "TileToHeightGridRatio"));
    mesh_.RenderMeshVertexCount = iniInt(data, s, "RenderMeshVertexCount");
    mesh_.RenderMeshIndexCount = iniInt(data, s, "RenderMeshIndexCount");
    mesh_.SolidObjectVertexCount = iniInt(data, s, "SolidObjectVertexCount");
    mesh_.SolidObjectIndexCount = iniInt(data, s, "SolidObjectIndexCount");
    mesh_.AlphaObjectVertexCount = iniInt(data, s, "AlphaObjectVertexCount");
    mesh_.AlphaObjectIndexCount = iniInt(data, s, "AlphaObjectIndexCount");
}

// Heights come first, then tiles, then textures. It returns 1 once both fields are in; the outcome
// of loading the textures is not part of the result.
int TerrainModule::loadFields(IniFile* data, const char* name, int32_t withTextures) {
    if (!readHeightField(name, &state_.heights)) {
        dbgPrint("...unable to load Terrain Height Field %s!", name);
        return 0;
    }
    HeightField& h = state_.heights;
    h.DetailScale = iniFiniteFloat(data, "HeightField", "DetailScale", 0.0f);
    h.DetailFrequency = iniFiniteFloat(data, "HeightField", "DetailFrequency", 0.0f);
    h.MaxHeight = iniFiniteFloat(data, "HeightField", "MaxHeight", 0.0f);
    h.MinHeight = iniFiniteFloat(data, "HeightField", "MinHeight", 0.0f);
    if (!readTileField(name, &state_.tiles)) {
        dbgPrint("...unable to load Terrain Tile Field %s!", name);
        // The heights were already read, so they are given back here; a failed load must not leave
        // one field without the other.
        freeHeightField(&state_.heights);
        return 0;
    }
    if (withTextures) {
        TerrainTextureList& textures = state_.textures;
        // Widened before multiplying: 50000 x 50000 tiles make 2.5 billion, more than 32 bits
        // hold.
        const int64_t count = static_cast<int64_t>(state_.tiles.width) * state_.tiles.length;
        for (int64_t i = 0; i < count; ++i) {
            TileRecord& tile = state_.tiles.tiles[i];
            // An index past the list falls back to record 0: with 5 records, a tile asking for
            // texture 7 gets 0. The tile itself is changed, so later lookups see the corrected
            // index.
            if (tile.texture >= textures.count()) tile.texture = 0;
            if (TerrainTexture* t = textures.at(tile.texture)) t->used = 1;
        }
        textures.load(data, settings_, state_.noiseTable, currentGraphics());
    }
    return 1;
}

// An empty name or a failed dirPush returns 0 with the previous terrain untouched. After the
// unload there is no way back: a failure from then on leaves no terrain loaded. Both outcomes
// reach dirPop, so an early return added in between would have to pop the folder too.
int32_t TerrainModule::terLoadTerrainData(const char* name, int32_t withTextures) {
    if (name == nullptr || name[0] == 0) return 0;
    // 1. The previous terrain goes.
    if (!dirPush()) return 0;
    terUnloadTerrain();
    // 2. Into the terrain's subfolder.
    terrainEnterFolder(list_.folder(), name);
    // 3. The description INI and the data file it names.
    char iniName[kTerrainPathSize];
    // The folder part is dropped because the working folder is already the terrain's own; a
    // relative path would be applied twice.
    pathReplaceExtension(name, "INI", iniName, sizeof iniName);
    pathGetFileName(iniName, iniName, sizeof iniName);
    IniFile description(iniName, 0, 0, kIniReadReserve);
    char dataName[kTerrainPathSize];
    description.iniGetString("Terrain", "DataFile", "", dataName, sizeof dataName);
    IniFile data(dataName, 0, dataName[0] == 0, kIniReadReserve);
    // A data file that is missing and one without sections are treated alike.
    const bool haveData = data.sections().count() > 0;
    // 4. Mesh budgets (kept as they are without a data file) and height offsets.
    if (haveData)
        readMeshSettings(&data);
    else
        dbgPrint("Unable to find terrain .ini file %s!", dataName);
    // Unlike the mesh budgets, the two offsets are set on every load, to -10 and -5 when the file
    // or the key is missing.
    mesh_.nonTexturedHeightOffset = iniFiniteFloat(&data, "NonTexturedMesh", "HeightOffset", -10.0f);
    mesh_.texturedHeightOffset = iniFiniteFloat(&data, "TexturedMesh", "HeightOffset", -5.0f);
    // 5. The texture records.
    state_.textures.allocate(data.iniCountSections("Texture%03d"));
    state_.textures.StartFadeDistance = iniFiniteFloat(&data, "NoiseTexture", "StartFadeDistance", 0.0f);
    state_.textures.EndFadeDistance = iniFiniteFloat(&data, "NoiseTexture", "EndFadeDistance", 0.0f);
    // 6, 7. Fields and textures.
    char fieldName[kTerrainPathSize];
    pathGetFileName(name, fieldName, sizeof fieldName);
    const int ok = loadFields(&data, fieldName, withTextures);
    if (ok) {
        // 8. The extent.
        const HeightField& h = state_.heights;
        const TileField& t = state_.tiles;
        state_.width = static_cast<float>(h.width * h.spacing);
        state_.length = static_cast<float>(h.length * h.spacing);
        const float tileWidth = static_cast<float>(t.width * t.tileSize);
        const float tileLength = static_cast<float>(t.length * t.tileSize);
        // An exact comparison, and a mismatch is only logged: 512 samples at spacing 100 and 64
        // tiles of 800 both give 51200 and agree. Otherwise the height map's extent stays in
        // force.
        if (state_.width != tileWidth || state_.length != tileLength)
            dbgPrint("...height map (%f x %f) and tile map (%f x %f) sizes do not match!", state_.width,
                     state_.length, tileWidth, tileLength);
        // The bare ranges and step serve the line tests until the terrain starts for a flight.
        terrainPrepareBare(state_);
        // Set last, once the fields, the extent and the bare ranges are all in place.
        loaded_ = true;
    }
    // 9.
    dirPop();
    return ok ? 1 : 0;
}

// A double of the terrain engine (TER) for the tests of the modules that query the ground: a
// rectangle with a height function, tile values, normals, water and segment tests over it, and a
// record of the lifecycle and drawing calls. Outside the rectangle every query gives the terrain's
// outside values (height 0, normal up, no water; segments that leave it are blocked).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/interfaces/ter.h"

namespace testkit {

class FakeTerrain final : public TerInterface {
public:
    using HeightFn = std::function<float(double x, double y)>;

    // A flat terrain at height 0 of the given extent.
    FakeTerrain(float width = 10000.0f, float length = 10000.0f);

    // The ground: surface height (and bare height) at a point inside the rectangle.
    HeightFn height;
    // The tile value (upper bound of the ground); default: the height plus tileMargin.
    HeightFn tileValue;
    float tileMargin = 0.0f;
    // Water at a point inside; default none.
    std::function<int(double x, double y)> water;
    float width;
    float length;
    // Step of the segment tests' walk, metres.
    double segmentStep = 1.0;
    // The entry that terGetCurrentTerrain hands out (name "FAKE" unless renamed); selected by that name.
    TerrainEntry entry{};
    // Gives the terrain another name (up to 63 characters).
    void rename(const char* name);
    // What terInitTerrainSystem answers, and the settings it was given last.
    int32_t initResult = 1;
    TerrainDetailSettings lastSettings{};
    // Every non-query call by name ("terInitTerrainSystem", "terUpdateView", ...), in order.
    std::vector<std::string> calls;
    // When set, every call line also goes here: one order across several doubles.
    std::vector<std::string>* journal = nullptr;
    void record(std::string line) {
        if (journal != nullptr) journal->push_back(line);
        calls.push_back(std::move(line));
    }
    int queryCount = 0;

    bool inside(double x, double y) const { return x >= 0 && y >= 0 && x <= width && y <= length; }

    void terLoadTerrainList() override { record("terLoadTerrainList"); }
    void terFreeTerrainList() override { record("terFreeTerrainList"); }
    void terSetTerrainFolder(const char*) override { record("terSetTerrainFolder"); }
    int32_t terGetNumTerrains() override { return 1; }
    const char* terGetTerrainFullName(int32_t index) override;
    const char* terGetTerrainName(int32_t index) override;
    int32_t terFindTerrain(const char* name) override;
    int32_t terIsDogfightOnly(int32_t) override { return 0; }
    int32_t terSelectTerrain(const char* name) override;
    int32_t terGetTerrainFilePath(char*, int32_t) override { return 0; }
    int32_t terGetCurrentTerrain(TerrainEntry** out) override;
    int32_t terInitTerrainSystem(const TerrainDetailSettings* settings) override;
    void terCloseTerrain() override { record("terCloseTerrain"); }
    float terGetHeight(double x, double y) override { return terGetSurfaceHeight(x, y); }
    float terGetGridHeight(double x, double y) override { return terGetSurfaceHeight(x, y); }
    float terGetSurfaceHeight(double x, double y) override;
    float terGetTileValue(double x, double y) override;
    // From the height function by central differences of 1 m.
    void terGetNormal(double x, double y, float out[3]) override;
    void terGetSurfaceMatrix(double x, double y, float out[9]) override;
    void terUpdateView() override { record("terUpdateView"); }
    void terRender() override { record("terRender"); }
    void terRequestMeshRefresh() override { record("terRequestMeshRefresh"); }
    void terRenderVisibleArea() override { record("terRenderVisibleArea"); }
    float terGetWidth() override { return width; }
    float terGetLength() override { return length; }
    int32_t terGetHeightFieldWidth() override { return 0; }
    int32_t terGetHeightFieldLength() override { return 0; }
    double terGetHeightFieldSpacing() override { return 0.0; }
    int32_t terGetTileFieldWidth() override { return 0; }
    int32_t terGetTileFieldLength() override { return 0; }
    double terGetTileSize() override { return 0.0; }
    // Walks from p1 toward p0 in steps of segmentStep; the first sample at or below the ground is
    // the hit. Either end outside: blocked, the hit at p1.
    int32_t terIntersectLine(const double p0[3], const double p1[3], TerrainLineResult* out) override;
    int32_t terLineOfSight(const double p0[3], const double p1[3]) override;
    int32_t terIsWater(double x, double y) override;
    float terGetHeightAlias(double x, double y) override { return terGetSurfaceHeight(x, y); }
    int32_t terLoadTerrainData(const char*, int32_t) override { return 0; }
    void terUnloadTerrain() override { record("terUnloadTerrain"); }
    void terSaveTerrainFields(const char*) override {}
    int32_t terCreateTerrainFields(float, float, float, float, float) override { return 0; }
    void terRebuildHeightField() override {}
    uint16_t* terEditHeightField(int32_t, int32_t, float, float, const uint16_t*) override { return nullptr; }
    uint16_t* terGetHeightFieldData() override { return nullptr; }
    TileRecord* terEditTileField(int32_t, int32_t, float, const TileRecord*) override { return nullptr; }
    TileRecord* terGetTileFieldData() override { return nullptr; }
    int32_t terGetNumTerrainTextures() override { return 0; }

private:
    char name_[64] = "FAKE";
    char fullName_[16] = "Fake Terrain";
    bool selected_ = false;
};

}  // namespace testkit

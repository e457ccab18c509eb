// TER: the terrain engine. It keeps the list of terrains of the terrain folder, loads one terrain at
// a time for a flight, answers height, surface, water and segment queries, and builds and draws the
// terrain meshes.
//
// Coordinates are world metres, x east, y north, z up; a terrain covers x from 0 to terGetWidth()
// and y from 0 to terGetLength(). Every query answers its "outside" value for a point beyond that
// rectangle (and before a terrain is loaded, when the extent is 0 by 0): height 0, normal (0, 0, 1),
// identity surface matrix, no water.
#pragma once

#include <cstddef>
#include <cstdint>

// The seven words the flight engine hands to terInitTerrainSystem, taken from its start-up file's
// detail sections and the player's options.
struct TerrainDetailSettings {
    float HorizonDistance;       // metres; 60000.0 when the start-up file has none
    int32_t DetailLevel;         // relief subdivision 2^(DetailLevel + 3) per tile edge
    int32_t DetailMeshSize;      // tiles of detail window on each side of the camera's tile
    int32_t WaterEffect;         // nonzero: water surfaces show the tile texture
    int32_t morphing;            // always 1 from the flight engine
    int32_t NoiseTexture;        // nonzero: the noise overlay under a low camera
    int32_t LandfixtureDensity;  // the object density ([GraphicsOptions]); 0 places no tile objects
};

static_assert(sizeof(TerrainDetailSettings) == 28);

// One terrain of the terrain list, read from the description INI "<Name>\<Name>.INI" of a subfolder
// of the terrain folder. The strings belong to the list: null when the key is missing or empty,
// valid until terFreeTerrainList.
struct TerrainEntry {
    char* name;             // the subfolder's name, upper-cased (the short name)
    char* TerrainFullName;  // [Terrain] TerrainFullName (display name)
    char* folder;           // full path of the subfolder
    char* CatFile;          // [Terrain] keys
    char* DataFile;
    char* TargetFile;
    char* TargetTypeFile;
    char* MovementFile;
    char* NationsFile;
    char* BriefingText;
    char* DogfightFile;
    char* EnvironmentFile;
    char* FilenameFormat;  // [Map] FilenameFormat: map file names, one %d for the zoom level from 1
    float Width;           // [Map] Width and Height in metres, default 0
    float Height;
    int16_t NumZoomLevels;  // [Map] NumZoomLevels, default 0
    int16_t GridType;       // [Map] GridType: 0 "NONE", 1 "MGRS" (and any other word or none)
    float GridScale;        // [Map] GridScale, default 10000.0
    int32_t DogfightOnly;   // [Terrain] DogfightOnly, TRUE/FALSE or a number, default 0
    int32_t reserved;       // always 0
    float Longitude;        // [Terrain] Longitude, default -96.8
    float Latitude;         // [Terrain] Latitude, default 30.2
};

// One tile of the tile field (12 bytes in the TFD file, little-endian, field by field).
struct TileRecord {
    uint16_t texture;         // index into the terrain's texture list, Texture001 is 0
    uint16_t orientation;     // 0 .. 3: texture, height map and objects turned by 90 degrees each
    uint16_t reliefKind;      // 0 none, 1 shared noise, 2 the texture's height map (2 + map index
                              // once the terrain has started)
    uint16_t neighbourFlags;  // neighbours without relief (low byte) or with noise (high byte)
    uint8_t reserved[4];      // kept as read, written back unchanged
};

static_assert(sizeof(TileRecord) == 12 && offsetof(TileRecord, reserved) == 8);

// What terIntersectLine reports.
struct TerrainLineResult {
    int32_t clear;    // 1 when the segment stays clear of the ground
    int32_t unused;   // not written
    double point[3];  // where the segment meets the ground (or enters the terrain's rectangle)
};

static_assert(sizeof(TerrainLineResult) == 32);

// Operations in slot order.
class TerInterface {
public:
    // Terrain list.
    virtual void terLoadTerrainList() = 0;
    virtual void terFreeTerrainList() = 0;
    // At most 259 characters; an empty or null path gives ".\".
    virtual void terSetTerrainFolder(const char* path) = 0;
    virtual int32_t terGetNumTerrains() = 0;
    // Null for an index outside the list.
    virtual const char* terGetTerrainFullName(int32_t index) = 0;
    virtual const char* terGetTerrainName(int32_t index) = 0;
    // The first entry whose short name matches (without regard to case); -1 when none.
    virtual int32_t terFindTerrain(const char* name) = 0;
    virtual int32_t terIsDogfightOnly(int32_t index) = 0;
    // 1 when found; the entry becomes current and its catalog archive is opened.
    virtual int32_t terSelectTerrain(const char* name) = 0;
    // 1 with the current terrain's folder in the buffer; 0 without a current terrain, when the
    // folder does not exist or when the path does not fit.
    virtual int32_t terGetTerrainFilePath(char* buffer, int32_t size) = 0;
    // Stores the current entry (null when none); always 1.
    virtual int32_t terGetCurrentTerrain(TerrainEntry** out) = 0;

    // A flight's terrain.
    virtual int32_t terInitTerrainSystem(const TerrainDetailSettings* settings) = 0;
    virtual void terCloseTerrain() = 0;

    // Queries.
    virtual float terGetHeight(double x, double y) = 0;
    virtual float terGetGridHeight(double x, double y) = 0;
    virtual float terGetSurfaceHeight(double x, double y) = 0;
    // The highest point of the tile holding the point.
    virtual float terGetTileValue(double x, double y) = 0;
    virtual void terGetNormal(double x, double y, float out[3]) = 0;
    // Three unit rows: along x, along y, the normal.
    virtual void terGetSurfaceMatrix(double x, double y, float out[9]) = 0;

    // Drawing.
    virtual void terUpdateView() = 0;
    virtual void terRender() = 0;
    virtual void terRequestMeshRefresh() = 0;
    virtual void terRenderVisibleArea() = 0;

    // Extent and fields.
    virtual float terGetWidth() = 0;
    virtual float terGetLength() = 0;
    virtual int32_t terGetHeightFieldWidth() = 0;
    virtual int32_t terGetHeightFieldLength() = 0;
    virtual double terGetHeightFieldSpacing() = 0;
    virtual int32_t terGetTileFieldWidth() = 0;
    virtual int32_t terGetTileFieldLength() = 0;
    virtual double terGetTileSize() = 0;

    // Segments. Both walk from p1 toward p0: a hit is the crossing nearest to p1.
    virtual int32_t terIntersectLine(const double p0[3], const double p1[3], TerrainLineResult* out) = 0;
    virtual int32_t terLineOfSight(const double p0[3], const double p1[3]) = 0;
    virtual int32_t terIsWater(double x, double y) = 0;
    // The same operation as terGetHeight.
    virtual float terGetHeightAlias(double x, double y) = 0;

    // Loading without a flight, and the field tools.
    virtual int32_t terLoadTerrainData(const char* name, int32_t withTextures) = 0;
    virtual void terUnloadTerrain() = 0;
    virtual void terSaveTerrainFields(const char* fileName) = 0;
    virtual int32_t terCreateTerrainFields(float width, float length, float spacing, float heightScale,
                                           float frequency) = 0;
    virtual void terRebuildHeightField() = 0;
    virtual uint16_t* terEditHeightField(int32_t width, int32_t length, float spacing, float detailScale,
                                         const uint16_t* samples) = 0;
    virtual uint16_t* terGetHeightFieldData() = 0;
    virtual TileRecord* terEditTileField(int32_t width, int32_t length, float tileSize,
                                         const TileRecord* tiles) = 0;
    virtual TileRecord* terGetTileFieldData() = 0;
    virtual int32_t terGetNumTerrainTextures() = 0;

protected:
    ~TerInterface() = default;
};

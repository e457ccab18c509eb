// The world manager behind WLD: the playable area's limits, the grid of cells in which objects
// register themselves, collisions between the objects of a cell, hit events that damage every object
// within their radius, point, segment and terrain hit tests, and the ground height that objects
// carrying their own surface provide in place of the terrain. Game thread only; no lock.
#pragma once

#include <cstdint>

#include "support/interfaces/wld.h"
#include "support/pointer_array.h"
#include "support/record_array.h"

class TerInterface;
class ObjInterface;
class MsnInterface;
class SndInterface;
class PtsInterface;
class MotionState;
class CollisionPart;
class HeightProviderPart;

// Limits of the grid. A cell handle is cell | (slot << 16): the cell needs 16 bits and the slot 15.
inline constexpr int32_t kMaxCellsPerSide = 32767;
inline constexpr int32_t kMaxCells = 65535;
inline constexpr int32_t kMaxCellSlot = 0x7FFF;
// Events waiting at once: the instant ones of a step, the timed ones, and those one cell holds.
inline constexpr int32_t kInstantEvents = 64;
inline constexpr int32_t kTimedEvents = 2048;
inline constexpr int32_t kCellHitSlots = 64;

// Mission control names no target with -1; every handle of a target has bit 30 set.
inline bool namesTarget(int32_t target) { return target != -1 && (target & 0x40000000) != 0; }

// One cell of the grid (plain data: the slot block is the manager's to allocate and free). The hit
// list names events by number: instant events 0..63, timed events from 64 on.
struct WorldCell {
    int32_t nextFree;  // no free slot lies below it
    int32_t index;
    GameObject** slots;  // null entries are free
    int32_t slotCount;
    int32_t slotCapacity;
    int32_t hitCount;
    uint16_t hits[kCellHitSlots];
};

class WorldManager final : public WldInterface {
public:
    // Module start and exit: the services it uses and its event lists.
    void start();
    void stop();

    void wldSetWorldLimits(float margin, float maxAltitude, float minHeightAboveGround) override;
    void wldCreateGrid(int32_t cellsAcross, int32_t cellsDown, int32_t capacity) override;
    void wldDestroyGrid() override;
    void wldUpdateObjectCell(GameObject* object, const double position[3], int32_t* cellHandle) override;
    void wldRemoveObjectFromCell(GameObject* object, int32_t* cellHandle) override;
    void wldUpdate(float dt) override;
    int wldIsInsideArea(const double position[3]) override;
    int wldClampToArea(double position[3]) override;
    int wldIsInsideVolume(const double position[3]) override;
    int wldClampToVolume(double position[3]) override;
    double* wldGetWorldCenter(double out[3]) override;
    void wldGetGroundOrientation(const double position[3], float heading, float outMatrix[9]) override;
    int wldCheckPointHit(const double point[3], HitResult* out, ObjectHandle ignore) override;
    int wldCheckSegmentHit(const double to[3], const double from[3], HitResult* out,
                           ObjectHandle ignore) override;
    int wldCheckTerrainHit(const double to[3], const double from[3], int32_t ignored,
                           HitResult* out) override;
    int32_t wldTerrainQuery(const double a[3], const double b[3]) override;
    void wldAddHitEvent(const HitEvent* event) override;
    float wldGetGroundHeight(double x, double y) override;
    float wldGetGroundHeightAndNormal(double x, double y, float outNormal[3]) override;
    void wldAddHeightProvider(GameObject* object) override;
    void wldRemoveHeightProvider(GameObject* object) override;
    int wldIsOverHeightProvider(double x, double y) override;
    int wldGetHeightProviderInfo(void** out) override;
    float wldGetMaxProviderHeight() override;

    // The cell of a position, -1 outside the grid (or without one).
    int32_t cellOf(const double position[3]) const;
    int32_t cellCount() const { return cells_.count(); }
    const WorldCell* cell(int32_t index) const { return cells_.record(index); }
    int32_t timedEventCount() const { return timedCount_; }

private:
    // What the processing of a cell needs of one of its objects.
    struct CellObject {
        GameObject* object;
        MotionState* motion;
        CollisionPart* collision;
        double position[3];
        float radius;
    };

    HitEvent* event(int32_t number) const;
    void activate(int32_t number);
    void enterHit(int32_t cellIndex, int32_t number);
    // The existing cells of the 3 x 3 block around a cell, in index order, each once.
    int32_t neighbourCells(int32_t center, int32_t out[9]) const;
    int32_t neighbourCellsOutside(const double position[3], int32_t out[9]) const;
    bool growSlots(WorldCell& c);
    int32_t gatherObjects(const WorldCell& c);
    void collideObjects(int32_t count);
    void processHits(WorldCell& c, int32_t count);
    void startEventEffects(const HitEvent& e);
    void freeCells();
    float terrainHeight(double x, double y) const;
    float tileValue(double x, double y) const;
    HeightProviderPart* findProvider(double x, double y);
    bool groundContact(const double to[3], const double from[3], HitResult* out);
    static void setResult(HitResult* out, int32_t kind, int32_t id, const double point[3]);

    TerInterface* ter_ = nullptr;
    ObjInterface* obj_ = nullptr;
    MsnInterface* msn_ = nullptr;
    SndInterface* snd_ = nullptr;
    PtsInterface* pts_ = nullptr;

    int16_t cellsAcross_ = 0;
    int16_t cellsDown_ = 0;
    double columnScale_ = 0.0;
    double rowScale_ = 0.0;
    int32_t limitsSet_ = 0;
    double minX_ = 0.0, maxX_ = 0.0, minY_ = 0.0, maxY_ = 0.0;
    float maxAltitude_ = 0.0f;
    float minHeightAboveGround_ = 0.0f;
    int32_t instantCount_ = 0;
    int32_t timedCount_ = 0;
    RecordArray<WorldCell> cells_;
    RecordArray<HitEvent> instant_;
    RecordArray<HitEvent> timed_;
    PointerArray providers_;  // HeightProviderPart*
    float maxProviderHeight_ = 0.0f;
    HeightProviderPart* cachedProvider_ = nullptr;

    // While wldUpdate runs: the cell being processed, and whether an event raised by a handler
    // reached a cell already processed (those cells get a second round of hits).
    bool updating_ = false;
    int32_t processingCell_ = -1;
    bool lateHits_ = false;
    // Scratch list of the objects of the cell being processed.
    CellObject* scratch_ = nullptr;
    int32_t scratchCapacity_ = 0;
};

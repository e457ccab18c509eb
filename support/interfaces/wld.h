// WLD: the world manager (module Theatre). The playable area, the grid of cells in which objects
// register themselves, collisions between objects of a cell, hit events (blasts and impacts) that
// damage every object within their radius, point and segment hit tests against objects, mission
// targets and the ground, and the ground height that objects carrying their own surface can
// provide. Game thread only.
#pragma once

#include <cstdint>

#include "support/interfaces/object_handle.h"

class GameObject;

// A blast or impact (72 bytes in the original layout), copied by the world manager.
struct HitEvent {
    double position[3];
    float energy;  // handed to the hit handlers
    float radius;  // metres
    int32_t reserved0;
    float delay;  // seconds until it takes effect; 0 or less: at once
    int32_t valueA;
    int32_t valueB;
    ObjectHandle source;  // not hit; -1 none
    int32_t effectId;     // -1 none
    int32_t soundId;      // -1 none
    int32_t valueC;
    int32_t centerCell;  // written by the world manager; -1 until active
    int32_t reserved1;
};

// Kinds of HitResult.
enum HitKind : int32_t {
    kHitObject = 1,
    kHitMissionTarget = 2,
    kHitGround = 3,
};

struct HitResult {
    int32_t kind;  // HitKind
    int32_t id;    // object handle, target number, -1 for the ground
    double point[3];
};

// Operations in slot order.
class WldInterface {
public:
    virtual void wldSetWorldLimits(float margin, float maxAltitude, float minHeightAboveGround) = 0;
    virtual void wldCreateGrid(int32_t cellsAcross, int32_t cellsDown, int32_t capacity) = 0;
    virtual void wldDestroyGrid() = 0;
    // Moves the object to the cell of the position; the handle is the object's own (-1: in none).
    virtual void wldUpdateObjectCell(GameObject* object, const double position[3], int32_t* cellHandle) = 0;
    virtual void wldRemoveObjectFromCell(GameObject* object, int32_t* cellHandle) = 0;
    virtual void wldUpdate(float dt) = 0;
    virtual int wldIsInsideArea(const double position[3]) = 0;
    // 1 unchanged, 0 clamped.
    virtual int wldClampToArea(double position[3]) = 0;
    virtual int wldIsInsideVolume(const double position[3]) = 0;
    virtual int wldClampToVolume(double position[3]) = 0;
    // out, or null before the limits are set.
    virtual double* wldGetWorldCenter(double out[3]) = 0;
    virtual void wldGetGroundOrientation(const double position[3], float heading, float outMatrix[9]) = 0;
    virtual int wldCheckPointHit(const double point[3], HitResult* out, ObjectHandle ignore) = 0;
    virtual int wldCheckSegmentHit(const double to[3], const double from[3], HitResult* out,
                                   ObjectHandle ignore) = 0;
    // 0 hit, 1 clear.
    virtual int wldCheckTerrainHit(const double to[3], const double from[3], int32_t ignored,
                                   HitResult* out) = 0;
    // terLineOfSight (a, b).
    virtual int32_t wldTerrainQuery(const double a[3], const double b[3]) = 0;
    virtual void wldAddHitEvent(const HitEvent* event) = 0;
    virtual float wldGetGroundHeight(double x, double y) = 0;
    // The height, and the ground normal in outNormal.
    virtual float wldGetGroundHeightAndNormal(double x, double y, float outNormal[3]) = 0;
    virtual void wldAddHeightProvider(GameObject* object) = 0;
    virtual void wldRemoveHeightProvider(GameObject* object) = 0;
    virtual int wldIsOverHeightProvider(double x, double y) = 0;
    virtual int wldGetHeightProviderInfo(void** out) = 0;
    virtual float wldGetMaxProviderHeight() = 0;

protected:
    ~WldInterface() = default;
};

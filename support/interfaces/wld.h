// WLD: the world manager. It keeps the objects of a flight in a grid of cells over the theatre,
// limits positions to the flying area, runs the blast and impact events and answers hit tests of
// points and segments against objects and the ground. Operations in slot order. Game thread only.
#pragma once

#include <cstdint>

class GameObject;
struct HitResult;  // what a hit test found: kind (1 object, 2 mission target, 3 ground), id, point
struct HitEvent;   // a blast or impact handed to the world manager

class WldInterface {
public:
    virtual void wldSetWorldLimits(float margin, float maxAltitude, float minHeightAboveGround) = 0;
    virtual void wldCreateGrid(int cellsAcross, int cellsDown, int capacity) = 0;
    virtual void wldDestroyGrid() = 0;
    // Moves the object to the cell of the position; *cellHandle names its entry (-1 none).
    virtual void wldUpdateObjectCell(GameObject* object, const double position[3], int* cellHandle) = 0;
    virtual void wldRemoveObjectFromCell(GameObject* object, int* cellHandle) = 0;
    virtual void wldUpdate(float dt) = 0;
    virtual int wldIsInsideArea(const double position[3]) = 0;
    // 1 when the position was inside, 0 when it was clamped.
    virtual int wldClampToArea(double position[3]) = 0;
    virtual int wldIsInsideVolume(const double position[3]) = 0;
    virtual int wldClampToVolume(double position[3]) = 0;
    // out, or null before the limits are set.
    virtual double* wldGetWorldCenter(double out[3]) = 0;
    virtual void wldGetGroundOrientation(const double position[3], float heading, float outMatrix[9]) = 0;
    virtual int wldCheckPointHit(const double point[3], HitResult* out, int ignoreHandle) = 0;
    virtual int wldCheckSegmentHit(const double to[3], const double from[3], HitResult* out,
                                   int ignoreHandle) = 0;
    // 0 for a hit, 1 when the segment is clear.
    virtual int wldCheckTerrainHit(const double to[3], const double from[3], int ignored, HitResult* out) = 0;
    virtual int wldTerrainQuery(const double a[3], const double b[3]) = 0;
    virtual void wldAddHitEvent(const HitEvent* event) = 0;
    virtual float wldGetGroundHeight(double x, double y) = 0;
    virtual float wldGetGroundHeightAndNormal(double x, double y, float outNormal[3]) = 0;
    virtual void wldAddHeightProvider(GameObject* object) = 0;
    virtual void wldRemoveHeightProvider(GameObject* object) = 0;
    virtual int wldIsOverHeightProvider(double x, double y) = 0;
    virtual int wldGetHeightProviderInfo(void** out) = 0;
    virtual float wldGetMaxProviderHeight() = 0;

protected:
    ~WldInterface() = default;
};

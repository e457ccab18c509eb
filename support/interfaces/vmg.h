// VMG: the view manager. It owns the player's views of a flight (cockpit, external, following,
// orbiting, fly-by, padlock, target, tower and free cameras), switches between them, takes their
// controls and hands out where the current camera is. A view's index in the view list is its id.
// Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/interfaces/object_handle.h"

// What a view hands out.
struct CameraState {
    double position[3];        // world
    float velocity[3];         // world, m/s
    float orientation[9];      // rows right, forward, up
    float angles[3];           // pitch, heading, roll in radians
    float fieldOfView;         // degrees
    ObjectHandle focusObject;  // -1 none
};

static_assert(offsetof(CameraState, velocity) == 24 && offsetof(CameraState, orientation) == 36 &&
              offsetof(CameraState, fieldOfView) == 84 && offsetof(CameraState, focusObject) == 88);

// The field of view handed out without a view, degrees.
inline constexpr float kDefaultViewFieldOfView = 45.0f;

// Operations in slot order. Out parameters are caller buffers; the index operations fall back to the
// values listed when the index lies outside the view list, and their setters then do nothing.
class VmgInterface {
public:
    // Frees every view, reads the view list file and builds the views: 1; 0 with "...View List File
    // %s not found!".
    virtual int32_t vmgLoadViewData(const char* fileName) = 0;
    virtual void vmgUnloadViewData() = 0;
    // The view whose name matches without regard to case, -1 (logged) when none.
    virtual int32_t vmgFindView(const char* name) = 0;
    virtual int32_t vmgGetCurrentView() = 0;
    // Activates a view (it becomes current): 1; 0 when it refuses or the index is outside.
    virtual int32_t vmgSetView(int32_t index, int32_t argument) = 0;
    virtual int32_t vmgSetViewObjects(int32_t index, ObjectHandle focusObject, int32_t reset) = 0;
    // Dispatches a view control (nothing while disabled).
    virtual void vmgHandleControl(int32_t control) = 0;
    // 1 when the control is some view's goto control.
    virtual int32_t vmgIsViewControl(int32_t control) = 0;
    // Gates the control handling only.
    virtual void vmgSetEnabled(int32_t flag) = 0;
    virtual int32_t vmgGetEnabled() = 0;
    virtual void vmgUpdate(float dt) = 0;
    // The current view's InsideView value, 0 without a view.
    virtual int32_t vmgIsInsideView() = 0;
    virtual void vmgSetShowCockpit(int32_t flag) = 0;
    // By index: field of view (45.0), focus object (-1), position (the world centre), velocity
    // (zero), orientation (identity), angles (zero).
    virtual float vmgGetViewFOVByIndex(int32_t index) = 0;
    virtual ObjectHandle vmgGetViewObjectByIndex(int32_t index) = 0;
    virtual void vmgGetViewPositionByIndex(int32_t index, double out[3]) = 0;
    virtual void vmgGetViewVelocityByIndex(int32_t index, float out[3]) = 0;
    virtual void vmgGetViewMatrixByIndex(int32_t index, float out[9]) = 0;
    virtual void vmgGetViewAnglesByIndex(int32_t index, float out[3]) = 0;
    virtual void vmgSetViewPositionByIndex(int32_t index, const double position[3]) = 0;
    virtual void vmgSetViewVelocityByIndex(int32_t index, const float velocity[3]) = 0;
    // Sets the orientation (the angles follow) or the angles (the orientation follows).
    virtual void vmgSetViewMatrixByIndex(int32_t index, const float matrix[9]) = 0;
    virtual void vmgSetViewAnglesByIndex(int32_t index, const float angles[3]) = 0;
    // The current view, with the same fallbacks when there is none.
    virtual float vmgGetViewFOV() = 0;
    virtual ObjectHandle vmgGetViewObject() = 0;
    virtual void vmgGetViewPosition(double out[3]) = 0;
    // Returns out.
    virtual float* vmgGetViewVelocity(float out[3]) = 0;
    virtual void vmgGetViewMatrix(float out[9]) = 0;
    virtual void vmgGetViewAngles(float out[3]) = 0;
    virtual void vmgSetViewPosition(const double position[3]) = 0;
    virtual void vmgSetViewVelocity(const float velocity[3]) = 0;
    virtual void vmgSetViewMatrix(const float matrix[9]) = 0;
    virtual void vmgSetViewAngles(const float angles[3]) = 0;
    // Does nothing.
    virtual void vmgReserved(int32_t a, int32_t b) = 0;

protected:
    ~VmgInterface() = default;
};

// The records of a view list file: view classes (a view type with its controls, flags, rates,
// limits and distances) and views (an instance of a class with its name, objects, offsets and own
// controls), read by readViewList into two blocks that live until the next load or unload.
#pragma once

#include <cstdint>

#include "support/interfaces/obj.h"
#include "support/record_array.h"

class CtlInterface;
class IniFile;

// The view class behaviours, as the ViewType keywords number them.
enum ViewType : int32_t {
    kFreeView = 0,
    kFixedView = 1,
    kTrackingView = 2,
    kChaseView = 3,  // a keyword without a behaviour: its views are not made
    kFlybyView = 4,
    kPadlockView = 5,
    kTacticalView = 6,
    kTargetView = 7,
    kShoulderView = 8,
    kWeaponView = 9,
    kEjectView = 10,
    kTowerView = 11,
    kMovingView = 12,
};
inline constexpr int32_t kViewTypeCount = 13;

// Flag bits of a view class.
enum ViewClassFlag : uint32_t {
    kAllowFromDiffGroup = 0x1,
    kSnapView = 0x2,
    kJumpToViewSameGroup = 0x4,
    kJumpToViewDiffGroup = 0x8,
    kSmoothAngleTransition = 0x10,
    kSmoothPositionTransition = 0x20,
    kSmoothFOVTransition = 0x40,
    kResetAngles = 0x80,
    kTrackObjectPitch = 0x100,
    kTrackObjectYaw = 0x200,
    kTrackObjectRoll = 0x400,
    kLimitPitch = 0x1000,
    kLimitYaw = 0x2000,
    kLimitRoll = 0x4000,
    kStepZoom = 0x10000,
    kZoomFOV = 0x20000,
    kUseObjectBoundingBox = 0x40000,
    kRememberAngle = 0x100000,
    kRememberPosition = 0x200000,
    kRememberFOV = 0x400000,
    kAddObjectVelocity = 0x1000000,
    kTrackIRUseAbsolutePos = 0x2000000,
};

// Flag bits of a view.
enum ViewRecordFlag : uint32_t {
    kViewUpdateAlways = 0x1,
    kViewToggle = 0x2,
    kViewReverse = 0x4,
    kViewTarget = 0x8,
    kViewOrbit = 0x10,
};

// Indices of an angle triple: pitch, heading, roll (radians).
enum AngleIndex : int32_t { kPitch = 0, kHeading = 1, kRoll = 2 };

// Indices of the four modifier controls and angles of a view.
enum ModifierIndex : int32_t { kModifierUp = 0, kModifierDown = 1, kModifierRight = 2, kModifierLeft = 3 };

struct ViewClass {
    char* name;  // null when empty
    int32_t viewType;
    int32_t groupId;
    int32_t pitchControl, yawControl, rollControl;  // control ids, -1 none
    int32_t zoomControl, zoomOutControl;
    int16_t insideView;
    int16_t focusObjectOnly;
    uint32_t flags;
    char* defaultViewName;  // null when empty
    int32_t defaultView;    // index of that view, -1 none
    float zoomScale;
    float panScale;
    float minSpeed, maxSpeed;
    float acceleration;
    float angleRates[3];  // radians a second
    float fovRate;        // degrees a second
    float minAngles[3], maxAngles[3];
    float fov, minFov, maxFov;  // degrees
    float objectDistance;
    float minObjectDistance, maxObjectDistance;
    float offsetDistance;
    float resetTime;
    float resetRate;
};

struct ViewRecord {
    char* name;                // null when empty
    float positionOffsets[3];  // object frame: right, forward, up
    float angleOffsets[3];     // radians
    ObjectQuery objectFrom;    // the objects the view may show
    ObjectQuery objectTo;      // the objects it may look at
    int32_t gotoControl;
    int32_t cycleNextControl, cyclePrevControl;
    uint32_t flags;
    ViewClass* viewClass;
    float modifierAngles[4];  // radians, by ModifierIndex
    int32_t modifierControls[4];
    float initialVelocity[3];  // m/s, camera frame
    float dragFactor;
};

// The two blocks of a read file. The view records that name a known class come first, in file order
// (`kept` of them); the rest of the block is unused.
struct ViewList {
    RecordArray<ViewClass> classes;
    RecordArray<ViewRecord> records;
    int32_t kept = 0;
};

// Reads the classes and the views of the file into the list (which must be empty); ctl and obj may
// be null (no controls, queries of zeros).
void readViewList(IniFile& ini, ViewList& list, CtlInterface* ctl, ObjInterface* obj);
// Frees the names and both blocks.
void freeViewList(ViewList& list);
// The class type of a ViewType keyword without regard to case; FREE_VIEW for an unknown one.
int32_t viewTypeFromKeyword(const char* keyword);

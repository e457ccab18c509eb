// What the ground-target code of the theatre model uses during a flight besides the terrain: the
// services the mission-control object holds for the flight (graphics, particles, environment, object
// manager, itself as MSN for events and ground-unit creation), its ground-unit draw for a side, and
// the per-frame view state that the drawing refreshes and the view-point operations read.
#pragma once

#include <cstdint>

#include "support/interfaces/pts.h"

class GfxInterface;
class EnvInterface;
class ObjInterface;
class MsnInterface;
class CameraObject;
class GameObject;
class AirfieldGraphics;

// A ground unit type of a role for a side (alignment bits), -1 when none fits; the fall-back flag
// as the mission-control object's draw takes it.
using GroundUnitPick = int32_t (*)(void* context, int32_t role, int32_t alignment, int32_t fallBack);

// Set by the mission-control object before tamLoadFlightResources, cleared after
// tamReleaseFlightResources. Every member may be null: what needs it is left out.
struct TargetFlightServices {
    GfxInterface* gfx = nullptr;
    PtsInterface* pts = nullptr;
    EnvInterface* env = nullptr;
    ObjInterface* obj = nullptr;
    MsnInterface* msn = nullptr;
    GroundUnitPick pickGroundUnit = nullptr;  // none: no ground unit is drawn for a side
    void* pickContext = nullptr;
    AirfieldGraphics* airfieldGraphics = nullptr;  // none: the airfields draw through gfx
};

// The view state of the frame (refreshed by tamDrawTargets) and the state of placing an area.
struct TargetFrameState {
    CameraObject* camera = nullptr;
    double cameraPosition[3] = {};
    float cameraOrientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // rows right, forward (the view), up
    float windsockRotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float billboardRotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float lightLevel = 1.0f;
    float lightScale = 0.5f;
    EffectStartRecord effectPosition{{0.0, 0.0, 0.0}, {0, 0, 0}, {0, 0, 0}, 1.0f, 0.0f};
    GameObject* lastSamRadar = nullptr;  // the SAM radar a launcher placed next joins
    int32_t bridgeRun = 0;               // 1 while a run of bridges is being placed
    float deckHeight = 0.0f;             // the run's highest deck so far
};

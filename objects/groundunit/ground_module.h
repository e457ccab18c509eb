// The module-wide values of a ground-unit module (Landfixture, and later the ship and vehicle
// modules, which read the same "Landfixture.ini"): the folders of the type list, the aim-quality
// tables of [WeaponAI], the wreck type and group, the graphics options, the type list of the flight
// and the frame's camera and light values. Each module that links the ground-unit code has its own
// set. Game thread only.
#pragma once

#include <cstdint>

class IniFile;
class CameraObject;
class GroundTypeList;

inline constexpr int kAimQualitySteps = 10;

struct GroundModuleValues {
    char workingFolder[260] = {};  // the working folder when the type list was read
    char dataFolder[260] = {};     // DataDirectory, absolute
    float leadAmount[kAimQualitySteps] = {};
    float aimOffset[kAimQualitySteps] = {};
    int32_t wreckType = -1;   // "Hulkmodel"
    int32_t wreckGroup = -1;  // "WreckGroup"
    int32_t shadow = 0;       // [GraphicsOptions] Shadow
    int32_t effectsDetail = 0;
    GroundTypeList* typeList = nullptr;  // the static ground module's list, from the flight load
    CameraObject* camera = nullptr;      // the frame's camera and its world position
    double cameraPosition[3] = {};
    float lightLevel = 1.0f;
    float visualFactor = 1.0f;  // (light + 1) / 2, the sensors'
    float flashFactor = 0.5f;   // 1 - light / 2, the gun flashes'
};

GroundModuleValues& groundModule();

// The framework sections of the module file, then LeadAmount[%02d] and AimOffset[%02d] (01 to 10;
// numbers that are not finite read as 0).
void readWeaponAITables(IniFile& ini);
// Per flight, the load of every ground module: the framework's set-up, the ground type list of the
// "Landfixture" type, the wreck type and group, the graphics options of the option file.
void groundModuleLoad();
// Once a frame before the ground units draw: the camera and its position, the light values.
void groundPreRender();

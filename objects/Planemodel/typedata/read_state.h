// What the readers of one aircraft data file share while it is read: the values gathered over its
// system sections (copied into the type record at the end), the reference values of the file, and
// what the module supplies (control table, default pilot head node).
#pragma once

#include <cstdint>

#include "support/vector_math.h"

struct ControlTable;

struct AircraftReadState {
    uint32_t systemFlags = 0;
    int16_t landingGearCount = 0;
    int16_t gunnerStationCount = 0;
    int16_t maxStationIndex = 0;
    int16_t maxGunGroupIndex = 0;
    int16_t maxFuelTankIndex = 0;
    int16_t maxFlapSettings = 0;
    float totalFuel = 0.0f;
    float flapSetting1Speed = 0.0f;
    float flapSetting2Speed = 0.0f;
    float gearMaxDeploySpeed = 0.0f;
    Vec3 cockpitPosition{};
    bool cockpitPositionSet = false;
    Vec3 centreOfGravity{};
    float emptyMass = 0.0f;  // as read, for the gear's spring and damping constants
    float referenceArea = 0.0f;
    float referenceSpan = 0.0f;
    float referenceChord = 0.0f;
    // From the module: the control table the input names are looked up in (none: every index -1)
    // and the default of PilotHeadNodeName.
    const ControlTable* controls = nullptr;
    const char* defaultPilotHeadNode = "";
};

// The pilot's ground-attack choice.
#include "objects/Planemodel/pilot/aircraft_ai.h"

int AircraftAIClass::attackGroundTarget(ObjectHandle) { return 0; }

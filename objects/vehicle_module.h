// What the vehicle objects of a module share: the view manager the object type acquires, the death
// view it looks up at load (-1 until then), and the module's control table with the two routines
// that read it (the object type supplies them; without them no control is found and no value is
// copied). Set by the object type, read by VehicleObject. Game thread only.
#pragma once

#include <cstdint>

class VmgInterface;
struct ControlTable;

struct VehicleModuleState {
    VmgInterface* vmg = nullptr;
    int32_t deathView = -1;
    ControlTable* controlTable = nullptr;
    // The number of state controls, whose values updateControls copies every step.
    int32_t stateControlCount = 0;
    // The size of each vehicle's control-value array (at least the state controls): the type's
    // control events also keep values there.
    int32_t controlValueCount = 0;
    // The index of the event control bound to a control id, -1 for none.
    int32_t (*findControl)(const ControlTable* table, int32_t controlId) = nullptr;
    // Copies the state controls' values into values[0 .. stateControlCount - 1].
    void (*updateControls)(const ControlTable* table, float values[]) = nullptr;
};

VehicleModuleState& vehicleModuleState();

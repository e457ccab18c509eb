// The records the input manager, the control map, the text manager and the menus exchange: the
// control descriptor (one element of one input device, with the modifier keys that must be held)
// and the input message (one change of an element). Both are four int32 in this order.
#pragma once

#include <cstdint>

// Kinds of element (the type field of both records).
enum ControlType : int32_t {
    kControlNone = 0,
    kControlKey = 1,             // code: key code (set-1 scan code, 0x80 added for extended keys) 0..255
    kControlMouseAxis = 2,       // code: 0 X, 1 Y, 2 wheel
    kControlMouseButton = 3,     // code: 0..3
    kControlJoystickAxis = 4,    // code: 0 X, 1 Y, 2 Z, 3..5 X/Y/Z rotation, 6 U (slider 1), 7 V (slider 2)
    kControlJoystickButton = 5,  // code: 0..31
    kControlJoystickHat = 6,     // code: 0..3
    kControlTrackerAxis = 7,     // code: 0 X (yaw), 1 Y (pitch)
};

// Modifier bits of a descriptor's flags and of a message's state.
enum ControlModifier : int32_t {
    kModifierShift = 0x10,
    kModifierCtrl = 0x20,
    kModifierAlt = 0x40,
    kModifierMask = 0x70,
};

// The low four bits of the flags / state: 1 pressed for keys and buttons, or a hat direction.
enum HatDirection : int32_t {
    kHatCentred = 0,
    kHatUp = 1,
    kHatUpRight = 2,
    kHatRight = 3,
    kHatDownRight = 4,
    kHatDown = 5,
    kHatDownLeft = 6,
    kHatLeft = 7,
    kHatUpLeft = 8,
};
constexpr int32_t kControlLowBitsMask = 0x0F;

struct ControlDescriptor {
    int32_t type;
    int32_t device;  // controller index for types 4..6, else 0
    int32_t code;
    int32_t flags;  // modifier bits | 1 for keys and buttons, | direction for hats
};

struct InputMessage {
    int32_t type;
    int32_t device;
    int32_t code;
    int32_t state;  // held modifier bits | 1/0 pressed/released, moving/at rest, or the hat direction
};

static_assert(sizeof(ControlDescriptor) == 16 && sizeof(InputMessage) == 16);

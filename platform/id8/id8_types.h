// Result codes, constants and records of the input-device layer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat::id8 {

// Results: 0 and above succeed, below 0 fail.
using Result = int32_t;
constexpr Result kOk = 0;
constexpr Result kNoEffect = 1;        // nothing to do (already acquired, not attached, not polled)
constexpr Result kBufferOverflow = 2;  // buffered data came back, but some was lost before
constexpr Result kErrGeneric = -1;
constexpr Result kErrInvalidParam = -2;
constexpr Result kErrNotInitialized = -3;  // no data format set
constexpr Result kErrAcquired = -4;        // not allowed while acquired
constexpr Result kErrNotAcquired = -5;
constexpr Result kErrInputLost = -6;         // the device was taken away; acquire it again
constexpr Result kErrOtherHasPriority = -7;  // a foreground device while the window is not in front
constexpr Result kErrNotBuffered = -8;       // buffered data asked for with a buffer size of 0
constexpr Result kErrObjectNotFound = -9;
constexpr Result kErrUnsupported = -10;
constexpr Result kErrDeviceNotFound = -11;
constexpr Result kErrUnplugged = -12;
constexpr Result kErrBadVersion = -13;

inline bool succeeded(Result r) { return r >= 0; }
inline bool failed(Result r) { return r < 0; }

constexpr uint32_t kVersion = 0x0800;

enum DeviceType : uint32_t { kTypeKeyboard = 1, kTypeMouse = 2, kTypeJoystick = 3 };

// Device classes of enumDevices.
enum DeviceClass : uint32_t {
    kClassAll = 0,
    kClassKeyboard = 1,
    kClassPointer = 2,
    kClassGameController = 3
};
// Flags of enumDevices.
enum EnumDeviceFlags : uint32_t { kEnumAllDevices = 0, kEnumAttachedOnly = 0x1, kEnumForceFeedback = 0x100 };
// Answers of enumeration callbacks.
constexpr int kEnumStop = 0;
constexpr int kEnumContinue = 1;

// Instance ids: the system keyboard and mouse, and controller i of the window's list.
constexpr uint32_t kSysKeyboard = 0x00010001;
constexpr uint32_t kSysMouse = 0x00010002;
constexpr uint32_t kJoystickBase = 0x00020000;
inline constexpr uint32_t joystickInstance(int index) { return kJoystickBase + static_cast<uint32_t>(index); }

struct DeviceInstance {
    uint32_t instanceId = 0;
    uint32_t type = 0;  // DeviceType
    char instanceName[128] = {};
    char productName[128] = {};
    int32_t controllerIndex = -1;  // the window's controller index; -1 for keyboard and mouse
    int32_t nativeId = -1;         // the window backend's own id of the controller (SDL instance id)
};

// The standard data formats.
enum DataFormat : uint32_t { kFormatKeyboard = 1, kFormatMouse = 2, kFormatJoystick = 3 };

// Keyboard state: 256 bytes, one per key code, 0x80 while the key is down.
constexpr uint32_t kKeyboardStateSize = 256;

// Mouse state: movement since the last state read (relative axes) and the four buttons.
struct MouseState {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;  // wheel
    uint8_t buttons[4] = {};
};
static_assert(sizeof(MouseState) == 16);
constexpr uint32_t kMouseX = 0, kMouseY = 4, kMouseZ = 8, kMouseButton0 = 12;
static_assert(offsetof(MouseState, z) == kMouseZ && offsetof(MouseState, buttons) == kMouseButton0);

// Joystick state: the 80-byte layout.
struct JoystickState {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t rx = 0;
    int32_t ry = 0;
    int32_t rz = 0;
    int32_t sliders[2] = {};
    uint32_t povs[4] = {};  // hundredths of a degree clockwise from north; kPovCentred when centred
    uint8_t buttons[32] = {};
};
static_assert(sizeof(JoystickState) == 80);
constexpr uint32_t kJoyX = 0, kJoyY = 4, kJoyZ = 8, kJoyRx = 12, kJoyRy = 16, kJoyRz = 20, kJoySlider0 = 24,
                   kJoySlider1 = 28, kJoyPov0 = 32, kJoyButton0 = 48;
static_assert(offsetof(JoystickState, sliders) == kJoySlider0 && offsetof(JoystickState, povs) == kJoyPov0 &&
              offsetof(JoystickState, buttons) == kJoyButton0);
constexpr uint32_t kPovCentred = 0xFFFFFFFFu;
constexpr uint32_t kStateSize[4] = {0, kKeyboardStateSize, sizeof(MouseState), sizeof(JoystickState)};

// Pressed keys and buttons: bit 7 of the state byte and of the buffered data.
constexpr uint32_t kPressed = 0x80;

// Cooperative levels.
enum CooperativeFlags : uint32_t {
    kCoopExclusive = 0x1,
    kCoopNonExclusive = 0x2,
    kCoopForeground = 0x4,
    kCoopBackground = 0x8,
    kCoopNoWinKey = 0x10,
};

// One buffered change: the element's data offset, its new data (keys and buttons: bit 7 for
// pressed; relative axes: the movement; absolute axes: the value; hats: the angle), the time in
// milliseconds and a sequence number counted across all devices of the input object.
struct DeviceObjectData {
    uint32_t offset = 0;
    uint32_t data = 0;
    uint32_t timeStamp = 0;
    uint32_t sequence = 0;
};
// Flags of getDeviceData.
constexpr uint32_t kDataPeek = 0x1;
constexpr uint32_t kMaxBufferSize = 65536;

enum Property : uint32_t {
    kPropBufferSize = 1,  // records (whole device)
    kPropRange = 2,       // joystick axes: min, max
    kPropDeadZone = 3,    // joystick axes: 0..10000 of the half range
    kPropSaturation = 4,  // joystick axes: 0..10000 of the half range
    kPropJoystickId = 5,  // joystick: its controller index (read only)
};
// How a property names its object.
enum PropertyHow : uint32_t { kHowDevice = 0, kHowByOffset = 1 };

struct Capabilities {
    uint32_t flags = 0;
    uint32_t type = 0;
    uint32_t axes = 0;
    uint32_t buttons = 0;
    uint32_t povs = 0;
};
enum CapabilityFlags : uint32_t { kCapsAttached = 0x1, kCapsPolled = 0x2, kCapsForceFeedback = 0x100 };

enum ObjectKind : uint32_t {
    kObjXAxis = 1,
    kObjYAxis,
    kObjZAxis,
    kObjRxAxis,
    kObjRyAxis,
    kObjRzAxis,
    kObjSlider,
    kObjButton,
    kObjKey,
    kObjPov,
};
// Object filters of enumObjects (kObjAll, or any of the others).
enum ObjectFilter : uint32_t { kObjAll = 0, kObjAxes = 0x1, kObjButtons = 0x2, kObjPovs = 0x4 };

struct ObjectInstance {
    uint32_t kind = 0;      // ObjectKind
    uint32_t offset = 0;    // data offset in the device's state
    uint32_t filter = 0;    // kObjAxes, kObjButtons (keys too) or kObjPovs
    uint32_t instance = 0;  // the object's number among those of its kind
    char name[128] = {};
};

}  // namespace plat::id8

// The text form of control descriptors, as control map files store them and the remapping screens
// show them: an optional "ALT+", "CTRL+", "SHIFT+" prefix (in this order), then the element: a key
// name of the key table, "MOUSE_…", "JOYSTICKnn_…" or "TRACKIR_…". Pure conversions over one
// fixed table; no device is needed.
#pragma once

#include <cstdint>

#include "support/interfaces/input_records.h"

// Room for the longest text ("ALT+CTRL+SHIFT+JOYSTICKnn_POVmm_DOWNRIGHT" with large numbers).
constexpr int kControlTextSize = 64;

// The key table's row of a key code 0..255: its name ("ESCAPE", "F1", "NUMPADENTER") or "0x"
// and two upper-case hex digits for codes without a name. Null outside 0..255.
const char* controlKeyName(int32_t code);

// The highest number the text form holds for a controller, a button or a hat (two digits; the
// reader takes exactly two before a controller's element).
constexpr int32_t kControlTextMaxNumber = 99;

// 1 when the text form can hold the descriptor's numbers: mouse buttons, controllers, their buttons
// and hats are written counted from 1 in two digits, so index 0..98 (1 for other types).
int controlTextHolds(const ControlDescriptor* control);

// The text of a descriptor, cut to size and terminated; returns out. Types 0 and above 7, key
// codes outside the table, and descriptors whose numbers the text cannot hold (controlTextHolds)
// give the modifier prefix alone; an axis, hat direction or tracker axis without a name gives the
// element's head alone ("MOUSE_", "JOYSTICK01_", "JOYSTICK01_POV01").
char* controlToText(const ControlDescriptor* control, char* out, int size);

// Fills all four fields from a text (letter case ignored) and returns out (null for a null out).
// A text that names no element gives type 0, device 0, code 0 and the modifiers it starts with;
// so does a mouse button, controller or controller element whose number is missing or 00 (it would
// name element -1), and a hat whose direction has no name.
ControlDescriptor* textToControl(ControlDescriptor* out, const char* text);

// 1 when the descriptor names an element a binding may hold: type 1..7, a code inside the type's
// range (keys 0..255, mouse axes 0..2, mouse buttons 0..3, controller axes 0..7, buttons 0..31,
// hats 0..3, tracker axes 0..1), a controller index 0..98 (one the text form holds) and, for a
// hat, a direction 1..8.
int controlIsBindable(const ControlDescriptor* control);

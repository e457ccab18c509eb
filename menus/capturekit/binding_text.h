// The texts that show which input a control is bound to, as the options screen and the control
// remap popup show them: "device: prefixelement", the prefix naming the modifier keys held.
#pragma once

#include <cstdint>

#include "support/interfaces/input_records.h"

class InpInterface;

// The element names of keys 42 (Shift), 29 (Ctrl) and 56 (Alt) for the modifier bits 0x10, 0x20 and
// 0x40 of state, each followed by "+", in that order; empty without modifiers.
void bindingModifierPrefix(InpInterface* inp, int32_t state, char* out, int size);

// The device and element names of an input (a hat's direction left out of the element when
// maskHatDirection is set); 0 when either cannot be had.
int bindingInputNames(InpInterface* inp, const ControlDescriptor& input, int maskHatDirection, char* device,
                      char* element, int size);

// "device: prefixelement" of the input; 0 (and an empty text) when a name cannot be had.
int bindingInputText(InpInterface* inp, const ControlDescriptor* input, char* out, int size);

class IniFile;

// Stores the control map's name as the option file's [section] Bindings: the file name with the
// default extension "INI", unless the value stored already names that map (whatever the case of its
// extension), which is then left as the player's file has it.
void bindingStoreMapName(IniFile* options, const char* section, const char* mapName);

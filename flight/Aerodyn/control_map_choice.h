// The control map a flight loads: the one the options name, or, when that file is missing from the
// control-map folder, the map "Default" as the options page finds it (Default.INI, made again from
// the template Default.bak when it is missing too). A fallback is told to the player.
#pragma once

#include <string>

class CtlInterface;

// The file to hand to ctlLoadBindings for the options' map `named` (with the extension "INI" when it
// has none). Copies Default.bak to Default.INI in the control-map folder when the named map and
// Default.INI are both missing; when that copy cannot be made, the template itself is read. With
// none of them there, the named map is still the answer (the control map logs it as not found).
std::string flightControlMap(CtlInterface* ctl, const char* named);

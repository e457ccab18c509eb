// Menu-code modules: a menu names its screen's module file (MenuCodeDLL), which is opened through the
// platform's library layer exactly as written. The module exports InitMenuCode(interface manager,
// MenuScreen** slot), which stores its screen object in the slot, and ExitMenuCode(). A missing file,
// a missing export or no screen stored leaves the menu without a screen.
#pragma once

#include "platform/os/library.h"

class MenuScreen;

// Null (logged) when the file cannot be opened.
plat::os::LibraryHandle menuCodeLoad(const char* fileName);
// Calls InitMenuCode with the module's interface manager and the slot when it is exported; 1 then.
int menuCodeStart(plat::os::LibraryHandle module, MenuScreen** screen);
// ExitMenuCode when the start ran and it is exported, then the module is freed.
void menuCodeFree(plat::os::LibraryHandle module, int started);

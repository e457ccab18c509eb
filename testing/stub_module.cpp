// An empty module for tests of code that loads modules by name (the flight engine's head-up
// display and radio menu): it loads, registers nothing and exits; the test registers the doubles
// the loading code then asks for.
#include "support/module_entry.h"

AIRHOST_EXPORT int InitDLL(ModuleHandle, ImInterface*) { return 3; }
AIRHOST_EXPORT int ExitDLL() { return 1; }

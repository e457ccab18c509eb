/*
 * Opens a menu's code module, calls its entry point and closes it again. The handle from
 * menuCodeLoad goes to the other two functions, and the result of menuCodeStart to menuCodeFree,
 * so that ExitMenuCode runs only after a start.
 */
#include "menus/Shellui/menu_code.h"

#include "support/menu_screen.h"
#include "support/module_globals.h"

plat::os::LibraryHandle menuCodeLoad(const char* fileName) {
    plat::os::LibraryHandle module = plat::os::libraryOpen(fileName);
    if (module == nullptr)
        dbgPrint("...unable to load menu code DLL %s! (%s)", logText(fileName),
                 logText(plat::os::libraryError()));
    return module;
}

int menuCodeStart(plat::os::LibraryHandle module, MenuScreen** screen) {
    if (module == nullptr) return 0;
    auto init = reinterpret_cast<InitMenuCodeFunction>(plat::os::librarySymbol(module, "InitMenuCode"));
    if (init == nullptr) {
        dbgPrint("...menu code DLL has no InitMenuCode!");
        return 0;
    }
    // The 1 returned below tells only that InitMenuCode was called; whether it stored a screen
    // shows in the slot.
    init(moduleGlobals().im, screen);
    return 1;
}

void menuCodeFree(plat::os::LibraryHandle module, int started) {
    if (module == nullptr) return;
    if (started) {
        auto exit = reinterpret_cast<ExitMenuCodeFunction>(plat::os::librarySymbol(module, "ExitMenuCode"));
        if (exit != nullptr) exit();
    }
    // ExitMenuCode is code of this module, so the close has to come after it.
    plat::os::libraryClose(module);
}

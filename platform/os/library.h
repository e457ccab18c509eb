// Shared-library loading (module handles are pointer-sized).
#pragma once

namespace plat::os {

using LibraryHandle = void*;

// Opens a module by game path. A trailing ".DLL" (any case) is mapped to ".so" and the name is
// resolved case-insensitively. The library is opened with immediate binding and local symbols.
// A file that is not a 64-bit ELF module, or whose program headers reach past its end (a module
// cut short), is refused before the system loader sees it. Returns null on failure.
LibraryHandle libraryOpen(const char* path);
// Looks up an exported symbol; null when absent.
void* librarySymbol(LibraryHandle handle, const char* name);
// Closes a library handle; false on failure.
bool libraryClose(LibraryHandle handle);
// The reason of the last failure (modules are loaded on the game thread), naming the file (for the
// log and the player).
const char* libraryError();

}  // namespace plat::os

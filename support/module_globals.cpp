/*
 * Holds the module's single set of globals and routes allocation and debug output through the
 * services bound in it. Every call looks at the current MEM or DBG pointer, so behaviour changes
 * as soon as one is acquired or released.
 */
#include "support/module_globals.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "support/interfaces/dbg.h"
#include "support/interfaces/mem.h"

namespace {
ModuleGlobals g_module;
}  // namespace

ModuleGlobals& moduleGlobals() { return g_module; }

void* modAlloc(size_t size) {
    if (g_module.mem) return g_module.mem->memAllocate(size, 0, 0, g_module.ownerTag);
    return std::malloc(size);
}

void* modAllocUnchecked(size_t size) { return modAlloc(size); }

void modFree(void* block) {
    if (g_module.mem) g_module.mem->memFree(block);
}

void dbgPrint(const char* format, ...) {
    DbgInterface* dbg = g_module.dbg;
    // Tested before formatting, so a disabled log costs no vsnprintf call.
    if (dbg == nullptr || format == nullptr || !dbg->dbgLogEnabled()) return;
    // Longer lines are cut to 1023 characters; vsnprintf still terminates them.
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    dbg->dbgLogLine(line);
}

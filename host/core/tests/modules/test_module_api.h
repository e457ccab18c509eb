// Interfaces shared by the module loader tests and their small test modules.
#pragma once

#include <cstddef>

#include "support/interfaces/app.h"

// "REC": registered by a test; the test modules note their entry points and their start and stop in it.
class RecorderInterface {
public:
    virtual void recNote(const char* module, const char* event) = 0;

protected:
    ~RecorderInterface() = default;
};

// "TPA" / "TPB": what a test module shows of its own copy of the support library.
class ProbeInterface {
public:
    virtual const void* probeGlobals() = 0;  // the address of the module's globals
    virtual const char* probeOwnerTag() = 0;
    virtual const void* probeMem() = 0;            // the module's MEM pointer
    virtual void* probeAllocate(size_t size) = 0;  // modAlloc
    virtual void probeFree(void* block) = 0;       // modFree
    virtual const void* probeHeldInterface() = 0;  // the interface the module acquired from another one
    virtual int probeDebugState() = 0;
    virtual WindowHandle probeWindowHandle() = 0;

protected:
    ~ProbeInterface() = default;
};

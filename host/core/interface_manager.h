// The interface manager: one registry of interface objects by three-character code, with counts
// of acquisitions per code so that the module loader can tell whether a module may be unloaded.
#pragma once

#include <cstdint>

#include "support/interfaces/im.h"
#include "support/list.h"
#include "support/reentrant_lock.h"

struct InterfaceEntry {
    char* code;    // the manager's own heap copy
    void* object;  // as registered; never called, counted or freed by the manager
    ModuleHandle owner;
    int32_t count;  // acquisitions minus releases
};

class InterfaceManager final : public ImInterface {
public:
    int imRegisterInterface(const char* code, void* object, ModuleHandle owner) override;
    int imUnregisterInterface(const char* code) override;
    int imGetInterface(const char* code, void** pointer) override;
    int imReleaseInterface(const char* code, void** pointer) override;
    int imCanUnloadOwner(ModuleHandle owner) override;

    // The entry of a code (for the host and for tests); null when not registered.
    const InterfaceEntry* findEntry(const char* code);

    ReentrantLock lock;
    List registry;

private:
    InterfaceEntry* find(const char* code);
};

// Host-side initialisation: brings the static manager to its working state; null on failure.
InterfaceManager* interfaceManagerStart();
// Host-side shutdown: reports every entry still held and frees every entry.
void interfaceManagerStop();

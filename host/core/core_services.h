// The table of the core services: one row per service in start-up order, naming its interface code,
// how it starts and stops and the log lines around its registration. The host's start-up walks it
// forwards and its shut-down backwards; the test bring-up in testing/ walks the same table, so the
// order exists in one place only.
#pragma once

class ImInterface;
class InterfaceManager;

struct CoreService {
    const char* code;
    // Started before the interface manager exists and stopped after it is gone (the debug log and
    // the memory manager, which the interface manager itself uses); registered like the others.
    bool beforeRegistry;
    void (*start)(ImInterface* im);
    void* (*object)();  // the interface object registered under code
    void (*stop)();     // null when the service has nothing to take down
    const char* registeredLine;
    const char* unregisteredLine;
};

enum CoreServiceIndex { kCoreDbg, kCoreMem, kCoreDll, kCoreFmg, kCoreRnd, kCoreClk, kCoreOpt, kCoreApp };
inline constexpr int kCoreServiceCount = 8;

// The row of each service, in start-up order.
const CoreService& coreService(int index);
// The index of a code in the table; -1 when it is no core service.
int coreServiceIndex(const char* code);

// Which services a start brings up. By default all of them, each registered with its own object.
// A service left out is neither started nor registered; a stand-in is registered in place of the
// service's own object (the service itself still starts, so a stand-in may forward to it). The debug
// log and the memory manager cannot be left out.
struct CoreServiceSelection {
    bool leftOut[kCoreServiceCount] = {};
    void* standIn[kCoreServiceCount] = {};
};

// Starts the services of the selection in table order and registers each (owner 0) right after its
// start; null, with "Unable to Initialize Interface Manager!", when the interface manager cannot be
// set up (the debug log and the memory manager then stay up).
InterfaceManager* coreServicesStart(const CoreServiceSelection& selection);
// Stops and unregisters in reverse order, then takes down the interface manager (which reports what
// is still held), the memory manager and the debug log. im is what coreServicesStart returned; when
// it is null only the memory manager and the debug log are taken down. Returns 1.
int coreServicesStop(InterfaceManager* im, const CoreServiceSelection& selection);
// The object registered for a service by the selection: its stand-in, its own object, or null when
// it is left out.
void* coreServiceObject(const CoreServiceSelection& selection, int index);

// The host core's start-up and shut-down: the core services of the table in core_services.h, each
// registered with the interface manager (owner 0), and taken down in the reverse order; between the
// two the host holds DLL, FMG and RND and keeps the APP object in its module globals.
#pragma once

#include "host/core/core_services.h"

class ImInterface;

// 1 when every service is up, 0 when the interface manager cannot be set up.
int hostStartCoreServices();
// The same with some services left out or stood in for (tests); the host then keeps and acquires
// what the selection registered.
int hostStartCoreServices(const CoreServiceSelection& selection);
// Takes everything down (modules still loaded are freed first); the debug log's stop result.
int hostStopCoreServices();
// "v%02d.%02d.%02d": month, day and year modulo 100 of the host's build date.
const char* hostBuildVersionString();
// The version of an arbitrary build-date text ("Mmm dd yyyy"); used by hostBuildVersionString.
void hostFormatVersion(const char* buildDate, char* out, int size);
// The interface manager while the core is up, null otherwise.
ImInterface* hostInterfaceManager();
// The host's banner text (null while the core is down).
const char* hostBanner();

// The host's allocation wrappers: the memory service while it runs, the C library before it starts
// and after it stops (frees are then ignored).
void* hostAlloc(unsigned long size);
void* hostAllocUnchecked(unsigned long size);
void hostFree(void* block);

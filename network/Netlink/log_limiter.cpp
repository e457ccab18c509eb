/*
 * Hands a finished line to the debug log as plain text.
 */
#include "network/Netlink/log_limiter.h"

#include "support/module_globals.h"

void netLimiterLine(const char* line) { dbgPrint("%s", line); }

// The host program: starts the core services, opens the main window, provides the screen fader,
// reads Airhost.ini, opens the catalogs and the option file, loads the service modules and runs
// the frame loop until the player quits, the window is closed or a frame or time limit is reached;
// then takes everything down in order.
#pragma once

#include "host/airhost/command_line.h"

// The process exit code: 0 after an orderly run, 1 when the core or the window cannot start.
int runHost(const HostOptions& options);

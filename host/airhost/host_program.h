// The host program: starts the core services, opens the main window, provides the screen fader,
// reads Airhost.ini, opens the catalogs and the option file, loads the service modules and runs
// the frame loop until the player quits, the window is closed or a frame or time limit is reached;
// then takes everything down in order.
#pragma once

#include <cstdint>

#include "host/airhost/command_line.h"

class ImInterface;

// Observers of a run, for tests that look at the services while the host runs.
struct HostHooks {
    // After the modules were loaded, before the first frame.
    void (*started)(void* context, ImInterface* im) = nullptr;
    // At the start of every frame (frame counted from 0), after the previous frame was shown.
    void (*frame)(void* context, ImInterface* im, int64_t frame) = nullptr;
    void* context = nullptr;
};

// The process exit code: 0 after an orderly run (ended by a line saying how many frames ran, how
// many screenshots were written and where); 1 when the game folder cannot be opened or holds no
// Airhost.ini, when the core or the window cannot start, when a module of [Modules] cannot be loaded,
// when the menu start-up file is missing or unreadable, when a flight cannot be loaded, or when
// --flight cannot fly (no mission control or no flight engine) or its flight ends with the quit code
// of its own; 2 when the input script of --input cannot be read or has bad lines (checked before
// anything starts) or the sound file of --sound-wav cannot be created or written whole; 3
// (kExitNotSaved) when the run went on but a file of the player's could not be saved (a campaign, the
// pilot record, the high scores, the options, a control map: the old file is kept). Every failure is
// said on standard error.
inline constexpr int kExitNotSaved = 3;
int runHost(const HostOptions& options, const HostHooks& hooks = HostHooks());

// The display module Surfacedev: registers DSP (the display manager) with its module handle; the
// adapter list D3D is registered without an owner by the display manager's start.
#include "devices/Surfacedev/display_manager.h"
#include "support/module_entry.h"

namespace {

DisplayManager g_display;

const ServiceModule kModule{.name = "Surfacedev",
                            .code = "DSP",
                            .object = static_cast<DspInterface*>(&g_display),
                            .start = [] { g_display.start(); },
                            .stop = [] { g_display.stop(); },
                            .logName = "DisplayManager DLL (Surfacedev)"};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)

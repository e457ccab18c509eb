// The Avionics module: the full radar, one static object registered as AVN.
#include "avionics/Avionics/radar_avionics.h"
#include "avionics/shared/avionics_services.h"
#include "support/module_entry.h"

namespace {

RadarAvionics g_radar;

const ServiceModule kModule{"Duredazu60",
                            "AVN",
                            static_cast<AvnInterface*>(&g_radar),
                            nullptr,
                            nullptr,
                            [] {
                                // The services start before the radar and stop after it, since
                                // g_radar.stop() still releases textures through
                                // avionicsServices().gfx. Keep the two lambdas in mirrored order;
                                // with the calls in the exit swapped, the radar would reach for
                                // services that have already stopped.
                                avionicsModuleStart(true);
                                g_radar.start();
                            },
                            [] {
                                g_radar.stop();
                                avionicsModuleStop();
                            }};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)

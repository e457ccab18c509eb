// The Sparkfx module: one static particle system object, registered as PTS.
#include "support/module_entry.h"
#include "world/Sparkfx/particle_system.h"

namespace {

ParticleSystem g_particles;

const ServiceModule kModule{"Sparkfx",
                            "PTS",
                            static_cast<PtsInterface*>(&g_particles),
                            nullptr,
                            nullptr,
                            [] { g_particles.start(); },
                            [] { g_particles.stop(); }};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)

// Standinparticles: the particle system PTS with no effect types. Loading a particle data file
// succeeds without reading it, every emitter and effect type name finds nothing, and every start is
// refused (the handle becomes -1), so the objects of a flight play no effects.
#include "support/interfaces/pts.h"
#include "support/module_entry.h"

namespace {

class StandinParticles final : public PtsInterface {
public:
    int32_t ptsLoadSparkfxData(const char*, int32_t) override { return 1; }
    void ptsUnloadSparkfxData() override {}
    void ptsSetCameraPosition(const double[3]) override {}
    void ptsSetCameraVelocity(const float[3]) override {}
    void ptsSetCameraOrientation(const float[9]) override {}
    void ptsSetWind(const float[3]) override {}
    void ptsSetLightLevel(float) override {}
    int32_t ptsFindEmitterType(const char*) override { return -1; }
    int32_t ptsFindEffectType(const char*) override { return -1; }
    int32_t ptsFindFieldType(const char*) override { return -1; }
    int32_t ptsStartEmitter(EffectHandle* handle, int32_t, const EffectStartRecord*, float) override {
        return refuse(handle);
    }
    int32_t ptsStartEffect(EffectHandle* handle, int32_t, const EffectStartRecord*, float) override {
        return refuse(handle);
    }
    void ptsUpdate(float) override {}
    void ptsRender() override {}

private:
    static int32_t refuse(EffectHandle* handle) {
        if (handle != nullptr) *handle = kNoEffect;
        return 0;
    }
};

StandinParticles g_particles;
const ServiceModule kModule{"Standinparticles", "PTS", static_cast<PtsInterface*>(&g_particles)};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)

#include "graphics/scene/gfx_light.h"

#include <cstring>

#include "graphics/rasterizer/gfx_module_state.h"
#include "graphics/scene/engine_calls.h"
#include "support/interfaces/camera.h"

GfxLight* lightCreate(int type) { return new GfxLight(type); }

GfxLight::GfxLight(int type) { record_.type = type; }

void GfxLight::lightGetRecord(LightRecord** out) {
    if (out != nullptr) *out = &record_;
}

void GfxLight::lightAddAt(const float pos[3], const float m[9]) {
    if (pos != nullptr) std::memcpy(record_.position, pos, sizeof record_.position);
    if (m != nullptr) std::memcpy(record_.direction, m + 3, sizeof record_.direction);
    lightAdd();
}

void GfxLight::lightAddAtPosition(const float pos[3]) {
    if (pos != nullptr) std::memcpy(record_.position, pos, sizeof record_.position);
    lightAdd();
}

// A local light is submitted only when the current camera can see the sphere of its range; the
// engine copies the record, so later changes do not touch this frame's light.
void GfxLight::lightAdd() {
    GfxModuleState& state = gfxModuleState();
    if (record_.type != kLightKindDirectional) {
        record_.attenuation = 1.0f / record_.range;
        const float sphere[4] = {0.0f, 0.0f, 0.0f, record_.range};
        if (state.camera == nullptr || !state.camera->cameraSphereVisibleAt(sphere, record_.position)) return;
    }
    if (state.engine != nullptr) state.engine->engineAddLight(&record_);
}

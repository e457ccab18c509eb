// The ground targets in every frame of the 3-D view (MSN operation 12): the camera's state, the
// areas and targets within their draw distances, billboards turned to the camera and windsocks to
// the wind, animations advanced and looping effects kept alive on intact targets, the airfields'
// models and lights. Two squared-distance tests decide an area, up to three a target; nothing is
// allocated.
#include <cmath>
#include <cstring>

#include "missions/core/airfield_drawing.h"
#include "missions/core/airfield_gfx.h"
#include "missions/core/target_area_model.h"
#include "missions/core/targets/target_internal.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/env.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/pts.h"
#include "support/vector_math.h"

using namespace targets;

// Fills the frame state once, then walks the active areas. The camera values stay in frame
// afterwards, and the target editor reads them for its view line.
void TargetAreaModel::tamDrawTargets() {
    GfxInterface* gfx = flight.gfx;
    frame.camera = gfx != nullptr ? gfx->gfxGetCamera() : nullptr;
    if (frame.camera == nullptr) return;
    frame.camera->cameraGetPosition(frame.cameraPosition);
    frame.camera->cameraGetOrientation(frame.cameraOrientation);
    if (!finite3(frame.cameraPosition)) return;
    // Elements 3 to 5 of the orientation are the viewing direction, as viewLineEnd also takes
    // them.
    const float* view = frame.cameraOrientation + 3;
    EnvInterface* env = flight.env;
    const float wind = env != nullptr ? env->envGetWindDirection() : 0.0f;
    headingRotation(wind + kPiFloat, frame.windsockRotation);
    // The half turn makes a billboard face back along the view. A view along +x has heading pi/2,
    // so the billboard gets 3*pi/2.
    headingRotation(std::atan2(view[0], view[1]) + kPiFloat, frame.billboardRotation);
    frame.lightLevel = env != nullptr ? env->envGetLightLevel() : 1.0f;
    // Runs from 1 at light level 0 down to 0.5 at level 1, the level assumed without an
    // environment.
    frame.lightScale = 1.0f - 0.5f * frame.lightLevel;
    for (TargetAreaRecord* area = areas.begin(); area != areas.end(); ++area)
        if (area->active) areaDrawTargets(*area, lastFrameTime);
}

void TargetAreaModel::areaDrawTargets(TargetAreaRecord& area, float dt) {
    const float dx = static_cast<float>(area.position[0] - frame.cameraPosition[0]);
    const float dy = static_cast<float>(area.position[1] - frame.cameraPosition[1]);
    const float reach = area.drawDistanceSquared;
    // Height is ignored here; targetDraw tests it. The negated comparisons also reject a distance
    // that is not a number.
    if (!(dx * dx < reach) || !(dx * dx + dy * dy < reach)) return;
    // The common base for the effects of this area's targets; targetDraw adds its own offset and
    // puts the base back.
    frame.effectPosition.position[0] = area.position[0];
    frame.effectPosition.position[1] = area.position[1];
    frame.effectPosition.position[2] = 0.0;
    for (int32_t k = 0; k < area.targets.count; ++k) {
        TargetRecord* t = area.targets.items[k];
        if (t != nullptr && t->active) targetDraw(*t, dx, dy, dt);
    }
    if (area.airfield != nullptr) {
        // Lives on the stack, so the binding made from it must not be kept beyond the airfieldDraw
        // call.
        GfxAirfieldGraphics local(flight.gfx);
        airfieldDraw(*area.airfield, dx, dy, airfieldBinding(flight, local), flight.env);
    }
}

void TargetAreaModel::targetDraw(TargetRecord& target, float dx, float dy, float dt) {
    const TargetTypeRecord* type = target.type;
    ModelObject* instance = target.modelInstance;
    // Targets shown by a ground unit are not drawn here.
    if (type == nullptr || type->useLandfixture != 0 || instance == nullptr) return;
    const float r2 = type->maxVisibleDist * type->maxVisibleDist;
    const float ox = dx + target.x, oy = dy + target.y;
    // target.z is an absolute height, so the camera's height is taken off here, while dx and dy
    // are already relative to the camera.
    const float oz = target.z - static_cast<float>(frame.cameraPosition[2]);
    const float horizontal = ox * ox + oy * oy;
    if (!(ox * ox < r2) || !(horizontal < r2) || !(horizontal + oz * oz < r2)) return;
    if (type->billboard)
        instance->modelSetRotation(frame.billboardRotation);
    else if (type->kind == kKindWindsock)
        instance->modelSetRotation(frame.windsockRotation);
    const float at[3] = {ox, oy, oz};
    instance->modelDrawAtPosition(at);
    // Any damage stops the animation and the renewal of the looping effect.
    if (target.damage != 0) return;

    if (type->animation != -1) {
        float phase = target.animationPhase + dt * type->animationRate;
        // A phase that is not finite would otherwise stay in the record and spoil all later
        // frames.
        if (!std::isfinite(phase)) phase = 0.0f;
        if (phase > 1.0f) {
            // Keeps the fraction, so 1.1 becomes about 0.1. An exact 2.0 would give 0 and is set
            // to 1, the end of the cycle, just as a phase of exactly 1.0 is left alone.
            phase -= std::floor(phase);
            if (phase == 0.0f) phase = 1.0f;
        }
        target.animationPhase = phase;
        instance->modelSetAnimationTime(type->animation, phase);
    }
    if (type->effect != -1 && flight.pts != nullptr) {
        float m[9];
        // Read back from the model because a billboard or windsock may have been turned just
        // above, and the effect's offset has to turn with it.
        instance->modelGetRotation(m);
        Matrix3 rotation;
        std::memcpy(&rotation, m, sizeof rotation);
        Vec3 offset;
        matTransposeMultiplyVector(offset, rotation,
                                   Vec3{type->effectOffset[0], type->effectOffset[1], type->effectOffset[2]});
        double* p = frame.effectPosition.position;
        // The position is shared by the whole area; without restoring it, the offsets of
        // successive targets would add up.
        const double saved[3] = {p[0], p[1], p[2]};
        p[0] += static_cast<double>(offset.x) + target.x;
        p[1] += static_cast<double>(offset.y) + target.y;
        p[2] += static_cast<double>(offset.z) + target.z;
        // Called each frame with the target's own handle, unlike the one-off effects in
        // targetDestroy, which use a throwaway handle.
        flight.pts->ptsStartEffect(&target.effectHandle, type->effect, &frame.effectPosition, 0.0f);
        std::memcpy(p, saved, sizeof saved);
    }
}

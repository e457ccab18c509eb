// The radar texture: the float picture turned into the dynamic texture (green with the picture's
// brightness as alpha), then background, picture and the overlay symbols of the mode rendered
// through the radar camera into the render target. The radar's camera switch is invisible to the
// scene: the camera current before is made current again.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "avionics/Avionics/radar_avionics.h"
#include "avionics/Avionics/radar_common.h"
#include "avionics/shared/avionics_services.h"
#include "avionics/shared/radar_drawing.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/object_parts.h"

namespace {

using radarcommon::kH;
using radarcommon::kHeatSeeking;
using radarcommon::kRadarGuided;
using radarcommon::kW;
using radarcommon::motionOf;
constexpr float kRoundSpeed = 1000.0f;  // the aim symbols lead for a round of this speed, m/s

float finiteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

void RadarAvionics::fillPictureTexture() {
    GfxInterface* gfx = avionicsServices().gfx;
    if (gfx == nullptr || dynamicTexture_ < 0 || picture_ == nullptr) return;
    void* pixels = nullptr;
    if (!gfx->gfxLockTexture(dynamicTexture_, &pixels) || pixels == nullptr) return;
    auto* out = static_cast<uint8_t*>(pixels);
    std::memset(out, 0, static_cast<size_t>(kW) * kH * 4);
    for (int32_t y = 1; y <= kH - 2; ++y) {
        for (int32_t x = 1; x <= kW - 1; ++x) {
            const float v = picture_[y * kW + x];
            if (!(v > 0.0f)) continue;
            // Values above 1 show at full brightness: the product is cut before it becomes an int.
            const float alpha = v * 255.0f;
            uint8_t* p = out + (static_cast<size_t>(y) * kW + x) * 4;  // blue, green, red, alpha
            p[1] = 255;
            p[3] = alpha >= 255.0f ? 255 : static_cast<uint8_t>(alpha);
        }
    }
    gfx->gfxUnlockTexture(dynamicTexture_, &pixels);
}

void RadarAvionics::avnDrawRadarDisplay() {
    GfxInterface* gfx = avionicsServices().gfx;
    if (owner_ == nullptr || gfx == nullptr) return;
    radarBeginDrawing();
    if (mode_ != kRadarOff) {
        readWeaponValues();
        fillPictureTexture();
        if (hasRenderTarget_) {
            radarTargetTexture(renderTarget_);
            gfx->gfxClearBackground();
            gfx->gfxSetFPUControl();
            gfx->gfxSetupView();
            gfx->gfxSetPrimitiveTransformed(1);
            const bool groundMode = mode_ == kRadarGroundMap || mode_ == kRadarTerrainAvoidance;
            const int background =
                groundMode && radarGroundTexture_ >= 0 ? radarGroundTexture_ : radarTexture_;
            if (background >= 0) radarDrawSprite(background, 0.0f, 0.0f, 1.0f, 1.0f);
            if (dynamicTexture_ >= 0) radarDrawSprite(dynamicTexture_, 0.0f, 0.0f, 1.0f, 1.0f);
            const RadarModeDisplay& list = display_.modes[mode_];
            for (int32_t i = 0; i < list.symbolCount && i < kRadarMaxModeSymbols; ++i)
                drawOverlaySymbol(list.symbols[i]);
            gfx->gfxRenderMeshes();
            gfx->gfxEndFrameStatistics();
        }
    } else if (hasRenderTarget_) {
        radarTargetTexture(renderTarget_);
        gfx->gfxClearBackground();
    }
    rwr_.draw();
    radarEndDrawing();
}

bool RadarAvionics::leadDirection(float out[2]) {
    GameObject* target = targetHeld() ? target_ : nullptr;
    MotionState* motion = motionOf(target);
    if (motion == nullptr) return false;
    DVec3 position{};
    Vec3 v{};
    motion->getPosition(&position);
    motion->getVelocity(&v);
    const Vec3 rel{static_cast<float>(position.x - ownerPosition_.x),
                   static_cast<float>(position.y - ownerPosition_.y),
                   static_cast<float>(position.z - ownerPosition_.z)};
    const float distance = vecLength(rel);
    const float d = distance * 0.001f;
    float a = kRoundSpeed * kRoundSpeed - vecLengthSquared(v);
    if (a <= 1.0f) a = 1.0f;
    const float b = -2.0f * vecDot(rel, v);
    const float c = -vecLengthSquared(rel);
    float r1 = 0.0f, r2 = 0.0f;
    float t = d;
    if (mathSolveQuadratic(a, b, c, &r1, &r2)) {
        const float low = mathMin(r1, r2), high = mathMax(r1, r2);
        if (low > 0.0f)
            t = low;
        else if (high > 0.0f)
            t = high;
    }
    if (t > d) t = d;
    Vec3 lead{rel.x + v.x * t, rel.y + v.y * t, rel.z + v.z * t};
    Vec3 body{vecDot(orientation_.right, lead), vecDot(orientation_.forward, lead),
              vecDot(orientation_.up, lead)};
    vecNormalize(body);
    const float k = display_.aimSymbolScale;
    out[0] = finiteOr(body.x * k, 0.0f);
    out[1] = finiteOr(body.z * k, 0.0f);
    return true;
}

void RadarAvionics::drawOverlaySymbol(int32_t symbol) {
    const RadarDisplayData& d = display_;
    // The break rule: a radar-guided weapon and a target not beyond its minimum range.
    const bool broken = weaponKind_ == kRadarGuided && targetCloserThanMinimum(true);
    switch (symbol) {
    case kSymbolHorizonLine: {
        const int texture = overlayTextures_[kOverlayHorizonBar];
        if (texture < 0) return;
        const float m5 = orientation_.forward.z;
        float y;
        if (d.elevationScale != 0.0f)
            y = mathClamp(-8.0f, 8.0f, finiteOr(m5 / d.elevationScale, 0.0f));
        else
            y = m5 > 0.0f ? 1.0f : (m5 < 0.0f ? -1.0f : 0.0f);
        radarDrawSprite(texture, 0.0f, y, d.horizonBarSize, d.horizonBarSize, -roll_);
        return;
    }
    case kSymbolRangeRateCircle: {
        const int texture = overlayTextures_[kOverlayRangeRateCircle];
        if (texture < 0 || (d.breakXRemovesRangeRate && broken)) return;
        const float angle = finiteOr(closingSpeed_ * d.rangeRateCircleScale, 0.0f);
        radarDrawSprite(texture, 0.0f, 0.0f, d.rangeRateCircleSize, d.rangeRateCircleSize, angle);
        return;
    }
    case kSymbolAseCircle: {
        if (weaponKind_ == kHeatSeeking) {
            const int texture = overlayTextures_[kOverlayAseHeatCircle];
            if (texture >= 0) radarDrawSprite(texture, 0.0f, 0.0f, d.aseHeatCircleSize, d.aseHeatCircleSize);
            return;
        }
        const int texture = overlayTextures_[kOverlayAseRadarCircle];
        if (weaponKind_ != kRadarGuided || texture < 0 || (d.breakXRemovesAseCircle && broken)) return;
        const float size = aseCircleSize();
        if (size > 0.0f) radarDrawSprite(texture, 0.0f, 0.0f, size, size);
        return;
    }
    case kSymbolAimDot:
    case kSymbolSteeringCircle: {
        const bool dot = symbol == kSymbolAimDot;
        const int texture = overlayTextures_[dot ? kOverlayAimDot : kOverlaySteeringCircle];
        if (texture < 0 || (!dot && d.breakXRemovesSteeringCircle && broken)) return;
        float p[2];
        if (!leadDirection(p)) return;
        const float scale = dot ? 1.0f : 0.5f;
        const float size = dot ? d.aimDotSize : d.steeringCircleSize;
        radarDrawSprite(texture, p[0] * scale, p[1] * scale, size, size);
        return;
    }
    default: return;  // the picture's own symbols were painted by the update
    }
}

// The launch circle grows from its least size while the target lies between the weapon's ranges,
// largest at MaxSizeRange x the maximum range. The branch is chosen so that no divisor is 0: a range
// up to g divides by g - minimum (above 0, since the range is above the minimum), a range beyond g
// by maximum - g (above 0, since the range is below the maximum).
float RadarAvionics::aseCircleSize() {
    const RadarDisplayData& d = display_;
    float size = d.aseRadarCircleMinSize;
    if (!targetHeld()) return size;
    const float range = targetRange_, low = weaponMinimumRange_, high = weaponMaximumRange_;
    if (!(range > low && range < high)) return size;
    const float g = high * d.aseRadarCircleMaxSizeRange;
    const float f = range <= g ? (range - low) / (g - low) : 1.0f - (range - g) / (high - g);
    size = d.aseRadarCircleMinSize + finiteOr(f, 0.0f) * (d.aseRadarCircleMaxSize - d.aseRadarCircleMinSize);
    return finiteOr(size, 0.0f);
}

/*
 * Draws the gunsight as textured quads placed around a direction from the eye. Each of the four
 * images has its own material, and a texture index of -1 in it means that image is not drawn.
 * copyMaterial clears those indexes, so it comes before bind, which fills them from loaded
 * textures. Before another sight is bound, resetTextures or copyMaterial has to clear the old
 * ones, because bind skips images the new sight lacks. Each frame draw picks the direction from
 * the sight mode, then places the main image, roll tabs and range bar around it.
 */
#include "objects/Planemodel/cockpit/gunsight.h"

#include <cmath>

#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/plane_shared.h"
#include "objects/Planemodel/typedata/cockpit_data.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/interfaces/avn.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/graphics_records.h"

namespace {

using planeshared::kPi;
constexpr int32_t kTexturedFlag = 0x40000000;
constexpr float kDepressionPerMil = 0.00099f;
constexpr int kQuadBatch = 3;

Vec3 scaled(const Vec3& v, float k) { return Vec3{v.x * k, v.y * k, v.z * k}; }
Vec3 plus(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 minus(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

// Returns the fallback for a vector too short to have a direction, and for NaN or infinite
// lengths, so callers get a usable direction whenever the fallback is one.
Vec3 normalised(Vec3 v, const Vec3& fallback) {
    const float n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(n > 1e-6f) || !std::isfinite(n)) return fallback;
    return scaled(v, 1.0f / n);
}

// v turned by a about the unit axis (Rodrigues).
Vec3 turned(const Vec3& v, const Vec3& axis, float a) {
    const float c = std::cos(a), s = std::sin(a);
    const Vec3 cross{axis.y * v.z - axis.z * v.y, axis.z * v.x - axis.x * v.z, axis.x * v.y - axis.y * v.x};
    const float dot = axis.x * v.x + axis.y * v.y + axis.z * v.z;
    return plus(plus(scaled(v, c), scaled(cross, s)), scaled(axis, dot * (1.0f - c)));
}

int32_t textureOf(const MaterialDefinition& m) { return m.stageCount > 0 ? m.stages[0].textureIndex : -1; }

}  // namespace

GunsightDrawer& gunsightDrawer() {
    static GunsightDrawer drawer;
    return drawer;
}

// Gives each image its own copy, since they differ in texture. At least one stage is ensured
// because textureOf reports -1 for a material without stages, whatever its index.
void GunsightDrawer::copyMaterial(const MaterialDefinition& material) {
    for (MaterialDefinition& m : materials) {
        m = material;
        if (m.stageCount < 1) m.stageCount = 1;
        m.stages[0].textureIndex = -1;
    }
}

void GunsightDrawer::resetTextures() {
    for (MaterialDefinition& m : materials) m.stages[0].textureIndex = -1;
}

void GunsightDrawer::bind(GunsightData* data, ObjectState* state) {
    sight = data;
    owner = state;
    // Without the main image nothing is set up, not even the default depression; draw makes the
    // same test and shows nothing.
    if (sight == nullptr || sight->present == 0 || sight->textures[kSightImage] == -1) return;
    // The cast is unchecked, so the bound object must be one whose typeData is a FlightState.
    if (owner != nullptr && owner->typeData != nullptr)
        static_cast<FlightState*>(owner->typeData)->gunsightDepression = sight->defaultDepression;
    for (int i = 0; i < 4; ++i) {
        if (sight->textures[i] == -1) continue;
        if (materials[i].stageCount < 1) materials[i].stageCount = 1;
        materials[i].stages[0].textureIndex = sight->textures[i];
        materials[i].flags |= kTexturedFlag;
    }
}

// The bar runs from 0 at or beyond the maximum to half a turn at or below the minimum. With limits
// 200 and 1000, a range of 400 gives 1 - 200 / 800 = 0.75, or 135 degrees. A span of 1 or less
// between the limits gives 0 instead of a division by almost nothing.
float GunsightDrawer::rangeBarAngle(float range, float minimum, float maximum) {
    if (range >= maximum) return 0.0f;
    if (range <= minimum) return kPi;
    if (!(maximum - minimum > 1.0f)) return 0.0f;
    return (1.0f - (range - minimum) / (maximum - minimum)) * kPi;
}

Vec3 GunsightDrawer::leadDirection(const Matrix3& view, float r, const GunsightInputs& in) const {
    // Flight time at a fixed 1000 m/s: a range of 500 m takes 0.5 s, in which gravity of 9.81
    // drops the aim point by about 1.2 m.
    const float t = r * 0.001f;
    Vec3 p = scaled(view.forward, r);
    p.z -= in.gravity * t * t * 0.5f;
    if (owner != nullptr && owner->body != nullptr) {
        Vec3 a = owner->body->bodyAcceleration;
        a.y = 0.0f;
        Vec3 w{};
        owner->body->bodyToWorldVector(w, a);
        // Like the gravity drop, this shift grows with the square of the range, because t is
        // itself proportional to r. After normalising, the lead angle therefore grows roughly in
        // step with the range.
        p = minus(p, scaled(w, t * 0.99f * r));
    }
    return normalised(p, view.forward);
}

void GunsightDrawer::drawImage(GfxInterface* gfx, int32_t image, const Vec3& d, const Vec3& right,
                               const Vec3& up, float angle, int32_t layout) {
    // milSize is half the side, so the quad is twice that wide and high. The corners run bottom
    // left, top left, top right, bottom right, the order the texture corners below rely on.
    const float half = sight->milSize;
    const Vec3 r = scaled(right, half), u = scaled(up, half);
    const Vec3 corners[4] = {minus(minus(d, r), u), plus(minus(d, r), u), plus(plus(d, r), u),
                             minus(plus(d, r), u)};
    // Texture corners (0,1) (0,0) (1,0) (1,1), turned by the angle about the centre for the range bar.
    float uv[4][2] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
    if (image == kSightRangeBar) {
        // The halves scale the -1 .. 1 corners to the texture's 0 .. 1 around its centre. At angle
        // 0 the first corner (-1, 1) becomes (0, 1), the same as the unturned table; at half a
        // turn it becomes (1, 0).
        const float c = std::cos(angle) * 0.5f, s = std::sin(angle) * 0.5f;
        // 6TO12 sweeps the bar from the bottom to the top, 3TO9 from the right to the left.
        const float base[4][2] = {{-1, 1}, {-1, -1}, {1, -1}, {1, 1}};
        for (int i = 0; i < 4; ++i) {
            // Layout 1 starts a quarter turn further on: the first corner becomes (1, 1) in place
            // of (-1, 1), so at angle 0 it reads texture corner (1, 1).
            const float x = layout == 1 ? base[i][1] : base[i][0];
            const float y = layout == 1 ? -base[i][0] : base[i][1];
            uv[i][0] = 0.5f + x * c - y * s;
            uv[i][1] = 0.5f + x * s + y * c;
        }
    }
    PrimitiveVertex v[4]{};
    for (int i = 0; i < 4; ++i) {
        v[i].position[0] = corners[i].x;
        v[i].position[1] = corners[i].y;
        v[i].position[2] = corners[i].z;
        v[i].color = ColorRGBA{1.0f, 1.0f, 1.0f, 1.0f};
        v[i].u = uv[i][0];
        v[i].v = uv[i][1];
    }
    gfx->gfxSetPrimitiveTransformed(1);
    gfx->gfxSetPrimitiveMaterial(&materials[image]);
    gfx->gfxBeginPrimitives(kQuadBatch);
    gfx->gfxAddQuads(1, v);
    gfx->gfxEndPrimitives();
}

void GunsightDrawer::draw(GfxInterface* gfx, AvnInterface* avn, const Matrix3& view,
                          const GunsightInputs& in) {
    if (gfx == nullptr || sight == nullptr || sight->present == 0 || textureOf(materials[kSightImage]) == -1)
        return;
    // A fixed sight shows only its main image, straight ahead, without lead, depression, roll tabs
    // or range bar.
    if (sight->fixedSight != 0) {
        drawImage(gfx, kSightImage, view.forward, view.right, view.up);
        return;
    }
    Vec3 d = view.forward;
    // True only with avionics present, so the code below may call avn without another null test
    // wherever tracking holds.
    const bool tracking = avn != nullptr && avn->avnGetRadarMode() == kRadarTrack;
    // 1. Lead.
    if (in.hudMode == 1 && sight->leadComputing != 0 && in.wheelContacts == 0 && in.weaponKind == 1) {
        float r = sight->defaultLeadRange;
        // Keeps the measured range within the sight's limits: with 200 and 800, a target at 1500
        // is led as if at 800. Without a track the default range stands.
        if (tracking)
            r = std::fmin(sight->maxLeadRange, std::fmax(sight->minLeadRange, avn->avnGetTargetRange()));
        d = leadDirection(view, r, in);
        // With a pipper image the pipper alone shows the lead and the main image goes back to
        // straight ahead. Without one, the main image itself moves to the lead direction.
        if (textureOf(materials[kSightPipper]) != -1) {
            drawImage(gfx, kSightPipper, d, view.right, view.up);
            d = view.forward;
        }
    }
    // 2. Depression.
    if (in.hudMode == 2)
        d = normalised(
            minus(view.forward, scaled(view.up, static_cast<float>(in.depression) * kDepressionPerMil)),
            view.forward);
    // 3.
    drawImage(gfx, kSightImage, d, view.right, view.up);
    // 4. Roll tabs level with the horizon.
    if (textureOf(materials[kSightRollTabs]) != -1) {
        // Turning the image axes back by the roll angle cancels the aircraft's bank. The axis d
        // has to be of unit length for this, which is why the lead and depression steps normalise
        // it. Without a body the tabs stay upright in the view.
        const float roll = owner != nullptr && owner->body != nullptr ? owner->body->angles.z : 0.0f;
        drawImage(gfx, kSightRollTabs, d, turned(view.right, d, -roll), turned(view.up, d, -roll));
    }
    // 5. Range bar.
    if (textureOf(materials[kSightRangeBar]) != -1 && tracking && avn->avnGetTargetID() != -1) {
        // The gun limits apply only when the sight has them and the selected weapon is of kind 1;
        // otherwise the general limits are used.
        const bool guns = sight->rangeBarHasGunRange != 0 && in.weaponKind == 1;
        const float minimum = guns ? sight->rangeBarMinGun : sight->rangeBarMin;
        const float maximum = guns ? sight->rangeBarMaxGun : sight->rangeBarMax;
        drawImage(gfx, kSightRangeBar, d, view.right, view.up,
                  rangeBarAngle(avn->avnGetTargetRange(), minimum, maximum), sight->rangeBarOrientation);
    }
}

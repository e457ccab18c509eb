// Ranged controls: one value between a minimum and a maximum, driven by an axis (mouse, controller
// axis or hat) and by increase, decrease and centre controls, with dead zone, saturation,
// self-centring and limits.
#include <cmath>

#include "devices/Bindings/bindings_manager.h"
#include "support/interfaces/inp.h"
#include "support/vector_math.h"

namespace {

constexpr float kMouseScale = 0.0016666667f;  // 1 / 600
constexpr float kMouseCentre = 5000.0f;
constexpr float kJoystickTravel = 10000.0f;
constexpr int32_t kMouseWheel = 2;

// A hat direction and its opposite: up and down, up-right and down-left, right and left, down-right
// and up-left.
int32_t oppositeDirection(int32_t direction) { return direction <= 4 ? direction + 4 : direction - 4; }

float limited(const RangedControlParams& p, float v) {
    return p.limitValue ? mathClamp(p.minValue, p.maxValue, v) : v;
}

}  // namespace

void BindingsManager::setUpRanged(RangedControl& r) {
    const RangedControlParams& p = r.params;
    r.value = r.axisPart = r.keyPart = 0.0f;
    r.scale = 1.0f;
    r.axisKind = kRangedNoAxis;
    const Control* axisControl = control(p.axisControl);
    const ControlDescriptor* first = axisControl != nullptr ? ctlGetBoundInput(p.axisControl) : nullptr;
    if (first != nullptr && first->type == kControlMouseAxis) {
        r.axisKind = kRangedMouse;
        r.axis = *first;
        r.scale = (p.maxValue - p.minValue) * p.mouseScale * kMouseScale;
        if (p.reverseMouse) r.scale = -r.scale;
        r.mouseCentre = first->code == kMouseWheel ? 0.0f : kMouseCentre;
    } else if (first != nullptr && first->type == kControlJoystickAxis) {
        r.axisKind = kRangedJoystick;
        r.axis = *first;
        r.deadZoneOffset = p.deadZone * 100.0f;
        r.symmetric = p.minValue * p.maxValue < 0.0f ? 1 : 0;
        const float travel = (p.saturation - p.deadZone) * 100.0f;
        // A saturation at or below the dead zone leaves no travel to scale: the axis is then at full
        // deflection as soon as it leaves the dead zone, instead of dividing by zero.
        r.fullDeflection = travel > 0.0f ? 0 : 1;
        r.scale = travel > 0.0f ? p.maxValue / travel : 0.0f;
        if (!r.symmetric) r.scale *= 0.5f;
        if (p.reverseJoystick) r.scale = -r.scale;
    } else if (first != nullptr && first->type == kControlJoystickHat) {
        const int32_t direction = first->flags & kControlLowBitsMask;
        if (direction >= kHatUp && direction <= kHatUpLeft) {
            r.axisKind = kRangedHat;
            r.axis = *first;
            r.opposite = *first;
            r.opposite.flags = (first->flags & ~kControlLowBitsMask) | oppositeDirection(direction);
        }
    }
    r.axisPart = p.defaultValue;
    const float span = std::fabs(p.maxValue - p.minValue);
    r.keySpeed = span * p.keyControlRate * 0.5f;
    r.centringSpeed = span * p.selfCenterRate * 0.5f;
    r.increase = control(p.increaseControl);
    r.decrease = control(p.decreaseControl);
    if (Control* centre = control(p.centerControl)) centre->centreTarget = &r;
}

// The self-centring blend: a part drifts back towards 0 at the centring speed without passing 0,
// unless a push towards 0 is faster; a push away from 0 is never slowed.
float BindingsManager::centring(const RangedControl& r, float e, float d, float dt) const {
    const float s = r.centringSpeed;
    if (s <= 0.0f) return e + d;
    if (e > 0.0f && d <= 0.0f) return e + mathMin(d, std::fmax(-e, -s * dt));
    if (e < 0.0f && d >= 0.0f) return e + std::fmax(d, mathMin(-e, s * dt));
    return e + d;
}

float BindingsManager::axisPart(RangedControl& r, float dt) {
    const RangedControlParams& p = r.params;
    if (r.axisKind == kRangedNoAxis || r.axisUnavailable || inp_ == nullptr) return p.defaultValue;
    switch (r.axisKind) {
    case kRangedMouse: {
        float m = (static_cast<float>(inp_->inpGetMouseAxis(r.axis.code)) - r.mouseCentre) * r.scale;
        if (p.useMouseRate) {
            if (dt > kGeometryEpsilon) m /= dt;
        } else {
            m = centring(r, p.defaultValue, m, dt);
        }
        return limited(p, m);
    }
    case kRangedJoystick: {
        const float v = static_cast<float>(inp_->inpGetJoystickAxis(r.axis.device, r.axis.code));
        float moved;
        if (r.symmetric) {
            moved = v > 0.0f ? v - r.deadZoneOffset : v + r.deadZoneOffset;
            if ((v > 0.0f && moved <= 0.0f) || (v <= 0.0f && moved >= 0.0f)) moved = 0.0f;
        } else if (!p.reverseJoystick) {
            moved = v + kJoystickTravel - r.deadZoneOffset;
            if (moved <= 0.0f) moved = 0.0f;
        } else {
            moved = v - kJoystickTravel + r.deadZoneOffset;
            if (moved >= 0.0f) moved = 0.0f;
        }
        if (r.fullDeflection) {
            const float sign = p.reverseJoystick ? -1.0f : 1.0f;
            return limited(p, moved > 0.0f ? sign * p.maxValue : (moved < 0.0f ? -sign * p.maxValue : 0.0f));
        }
        return limited(p, moved * r.scale);
    }
    case kRangedHat: {
        float d = 0.0f;
        if (inp_->inpGetControlValue(&r.axis))
            d = r.keySpeed * dt;
        else if (inp_->inpGetControlValue(&r.opposite))
            d = -r.keySpeed * dt;
        return centring(r, r.value, d, dt);
    }
    default: return p.defaultValue;
    }
}

void BindingsManager::advanceRanged(RangedControl& r, float dt) {
    const RangedControlParams& p = r.params;
    r.axisPart = axisPart(r, dt);
    r.value = r.axisPart;
    if (!p.allowKeyControl || (flags_ & kTextMode)) return;
    float d = 0.0f;
    if (r.increase != nullptr && controlActive(*r.increase))
        d = r.keySpeed * dt;
    else if (r.decrease != nullptr && controlActive(*r.decrease))
        d = -r.keySpeed * dt;
    const float k = centring(r, r.keyPart, d, dt);
    r.value = limited(p, r.axisPart + k);
    r.keyPart = r.value - r.axisPart;
}

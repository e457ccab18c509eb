#include "platform/ad8/spatial.h"

#include <algorithm>
#include <cmath>

namespace plat::ad8 {

namespace {

constexpr float kTiny = 1.1920929e-7f;

float dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float length(const Vector& v) { return std::sqrt(dot(v, v)); }
Vector scale(const Vector& v, float s) { return Vector{v.x * s, v.y * s, v.z * s}; }
Vector sub(const Vector& a, const Vector& b) { return Vector{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector cross(const Vector& a, const Vector& b) {
    return Vector{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// The unit vector, or nothing for a length at or below kTiny.
bool normalize(const Vector& v, Vector* out) {
    const float l = length(v);
    if (!(l > kTiny)) return false;
    *out = scale(v, 1.0f / l);
    return true;
}

}  // namespace

float volumeToGain(int32_t hundredthsDb) {
    if (hundredthsDb <= kVolumeMin) return 0.0f;
    if (hundredthsDb >= 0) return 1.0f;
    return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

void panGains(int32_t pan, float* left, float* right) {
    *left = pan > 0 ? volumeToGain(-pan) : 1.0f;
    *right = pan < 0 ? volumeToGain(pan) : 1.0f;
}

float distanceGain(float distance, float minDistance, float maxDistance, float rolloff, bool muteBeyondMax) {
    if (muteBeyondMax && distance > maxDistance) return 0.0f;
    const float d = std::min(distance, maxDistance);
    if (d <= minDistance) return 1.0f;
    return minDistance / (minDistance + rolloff * (d - minDistance));
}

Spatial spatialize(const Params3D& buffer, const ListenerParams& listener, bool muteBeyondMax) {
    Spatial s;
    if (buffer.mode == kMode3DDisable) return s;
    const bool headRelative = buffer.mode == kMode3DHeadRelative;

    // The listener's axes: front, top made square to it, and right = top x front.
    Vector front{0, 0, 1}, top{0, 1, 0};
    if (!headRelative) {
        Vector f, t;
        if (normalize(listener.front, &f)) front = f;
        if (normalize(sub(listener.top, scale(front, dot(listener.top, front))), &t)) top = t;
    }
    const Vector right = cross(top, front);

    const Vector rel = headRelative ? buffer.position : sub(buffer.position, listener.position);
    const float distance = length(rel);
    const float gain =
        distanceGain(distance, buffer.minDistance, buffer.maxDistance, listener.rolloffFactor, muteBeyondMax);
    Vector toSource;
    const bool apart = normalize(rel, &toSource);

    // Panning: the near ear at full gain, the far one lower the more the sound is to the side.
    const float side = apart ? std::clamp(dot(toSource, right), -1.0f, 1.0f) : 0.0f;
    s.left = gain * (side > 0 ? 1.0f - 0.8f * side : 1.0f);
    s.right = gain * (side < 0 ? 1.0f + 0.8f * side : 1.0f);

    // The cone: the angle between the cone's axis and the direction from the sound to the listener.
    Vector axis;
    if (apart && (buffer.insideConeAngle < 360 || buffer.outsideConeAngle < 360) &&
        normalize(buffer.coneOrientation, &axis)) {
        const float c = std::clamp(-dot(axis, toSource), -1.0f, 1.0f);
        const float angle = 2.0f * std::acos(c) * 180.0f / static_cast<float>(M_PI);  // as a full cone angle
        const float inside = static_cast<float>(buffer.insideConeAngle);
        const float outside = static_cast<float>(std::max(buffer.outsideConeAngle, buffer.insideConeAngle));
        float volume = 0;
        if (angle >= outside) {
            volume = static_cast<float>(buffer.coneOutsideVolume);
        } else if (angle > inside) {
            volume = buffer.coneOutsideVolume * (angle - inside) / (outside - inside);
        }
        const float coneGain = volumeToGain(static_cast<int32_t>(std::lround(volume)));
        s.left *= coneGain;
        s.right *= coneGain;
    }

    // Doppler: speeds along the line from the listener to the sound, in metres per second.
    if (apart && !headRelative && listener.dopplerFactor > 0 && listener.distanceFactor > 0) {
        const float c = kSpeedOfSound;
        const float k = listener.dopplerFactor * listener.distanceFactor;
        const float towardsSource = std::clamp(k * dot(listener.velocity, toSource), -0.5f * c, 0.5f * c);
        const float awayFromListener = std::clamp(k * dot(buffer.velocity, toSource), -0.5f * c, 0.5f * c);
        s.pitch = (c + towardsSource) / (c + awayFromListener);
    }
    return s;
}

}  // namespace plat::ad8

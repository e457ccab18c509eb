// The gains of the mix: volumes in hundredths of a decibel as amplitude factors, and what a 3-D
// buffer's position, cone and velocity relative to the listener make of its left and right gains
// and its pitch.
#pragma once

#include "platform/ad8/voice.h"

namespace plat::ad8 {

// 10^(volume / 2000); 0 at or below kVolumeMin, 1 at or above 0.
float volumeToGain(int32_t hundredthsDb);

// Left and right gains of a 2-D buffer at a pan (hundredths of a decibel taken off the far side).
void panGains(int32_t pan, float* left, float* right);

struct Spatial {
    float left = 1;   // gain of the left channel
    float right = 1;  // gain of the right channel
    float pitch = 1;  // frequency factor from the Doppler effect
};

// The roll-off rule: 1 up to the minimum distance, then min / (min + rolloff x (d - min)), with d
// held at the maximum distance; 0 beyond the maximum distance when muted there.
float distanceGain(float distance, float minDistance, float maxDistance, float rolloff, bool muteBeyondMax);

// Panning by the side of the listener the sound is on (the far ear down to 0.2), roll-off, the
// cone (inside angle full volume, outside angle the outside volume, decibels interpolated between)
// and the Doppler shift of both velocities along the line between them.
Spatial spatialize(const Params3D& buffer, const ListenerParams& listener, bool muteBeyondMax);

}  // namespace plat::ad8

/*
 * Keeps the position and orientation it is given and answers later queries from them. Callers
 * change the parameters through the pointer from cameraGetParams, and cameraUpdateProjection notes
 * the distances they hold at that moment. The recording switch affects only the log, not the
 * stored state.
 */
#include "testing/recording_camera.h"

#include "testing/call_text.h"

namespace testkit {

void RecordingCamera::cameraGetParams(CameraParams** out) {
    if (out != nullptr) *out = &params;
}

void RecordingCamera::cameraSetPosition(const double p[3]) {
    if (recording) calls.push_back("cameraSetPosition " + callVector(p));
    if (p != nullptr)
        for (int i = 0; i < 3; ++i) position[i] = p[i];
}

void RecordingCamera::cameraSetOrientation(const float m[9]) {
    if (recording) calls.push_back("cameraSetOrientation " + callVector(m, 9));
    if (m != nullptr)
        for (int i = 0; i < 9; ++i) orientation[i] = m[i];
}

void RecordingCamera::cameraGetPosition(double out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = position[i];
}

void RecordingCamera::cameraGetOrientation(float out[9]) {
    for (int i = 0; i < 9; ++i) out[i] = orientation[i];
}

// The forward axis is the second row of the matrix, elements 3 to 5; the initial identity gives
// (0, 1, 0).
void RecordingCamera::cameraGetForward(float out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = orientation[3 + i];
}

void RecordingCamera::cameraScaleSize(float s, float* width, float* height) {
    if (width != nullptr) *width = s;
    if (height != nullptr) *height = s;
}

void RecordingCamera::cameraToRelative(float out[3], const double world[3]) {
    // Subtracts in double and narrows afterwards, so small offsets survive at large world
    // coordinates.
    for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(world[i] - position[i]);
}

// No perspective is applied: with the camera at (1, 2, 3), the point (4, 6, 8) gives (3, 4, 5).
void RecordingCamera::cameraProjectWorld(float out[3], const double world[3]) {
    cameraToRelative(out, world);
}

void RecordingCamera::cameraProject(float out[3], const float relative[3]) {
    for (int i = 0; i < 3; ++i) out[i] = relative[i];
}

void RecordingCamera::cameraUnproject(float out[3], const float screen[3], float) {
    for (int i = 0; i < 3; ++i) out[i] = screen[i];
}

void RecordingCamera::cameraUpdateProjection() {
    if (recording)
        calls.push_back("cameraUpdateProjection " + callNumber(params.farDistance) + " " +
                        callNumber(params.nearDistance));
}

}  // namespace testkit

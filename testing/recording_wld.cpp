/*
 * Stands in for the world with fields a test sets, and computes no grid or collisions of its own.
 * Updates, clamping and hit tests leave a line through note, while plain queries such as the
 * inside checks, the world centre and the ground height do not. Lines are noted before arguments
 * are checked, so calls with null pointers are listed too. The volume calls go straight to the
 * area calls, and the area limits count only while `limited` is set.
 */
#include "testing/recording_wld.h"

#include <algorithm>

#include "support/interfaces/ter.h"

namespace testkit {

namespace {
// Tells whether v had to be moved; a value exactly on a limit stays and gives false.
bool clampInto(double& v, double lo, double hi) {
    if (v < lo) {
        v = lo;
        return true;
    }
    if (v > hi) {
        v = hi;
        return true;
    }
    return false;
}
}  // namespace

void RecordingWld::wldSetWorldLimits(float, float, float) { note("wldSetWorldLimits"); }
void RecordingWld::wldCreateGrid(int32_t across, int32_t down, int32_t capacity) {
    note("wldCreateGrid " + std::to_string(across) + " " + std::to_string(down) + " " +
         std::to_string(capacity));
}
void RecordingWld::wldDestroyGrid() { note("wldDestroyGrid"); }

void RecordingWld::wldUpdateObjectCell(GameObject* object, const double position[3], int32_t* cellHandle) {
    note("wldUpdateObjectCell");
    if (object == nullptr || position == nullptr) return;
    cells[object] = Position{position[0], position[1], position[2]};
    // A number is given only while the caller's handle is -1, so an object that moves keeps its
    // own. After a removal the next update hands out a new number; old ones are not used again.
    if (cellHandle != nullptr && *cellHandle == -1) *cellHandle = nextHandle_++;
}

void RecordingWld::wldRemoveObjectFromCell(GameObject* object, int32_t* cellHandle) {
    note("wldRemoveObjectFromCell");
    cells.erase(object);
    if (cellHandle != nullptr) *cellHandle = -1;
}

void RecordingWld::wldUpdate(float) { note("wldUpdate"); }

int RecordingWld::wldIsInsideArea(const double position[3]) {
    if (!limited || position == nullptr) return 1;
    return position[0] >= minX && position[0] <= maxX && position[1] >= minY && position[1] <= maxY ? 1 : 0;
}

int RecordingWld::wldClampToArea(double position[3]) {
    note("wldClampToArea");
    if (!limited || position == nullptr) return 1;
    // Both axes are clamped before the results are combined; calling clampInto inside the || would
    // skip y whenever x was moved. With limits 0 to 10 on both axes, (12, -3) becomes (10, 0) and
    // the answer is 0; an unmoved position gives 1.
    const bool x = clampInto(position[0], minX, maxX);
    const bool y = clampInto(position[1], minY, maxY);
    return x || y ? 0 : 1;
}

// Altitude plays no part here: position[2] and maxAltitude are not looked at.
int RecordingWld::wldIsInsideVolume(const double position[3]) { return wldIsInsideArea(position); }
int RecordingWld::wldClampToVolume(double position[3]) { return wldClampToArea(position); }
double* RecordingWld::wldGetWorldCenter(double out[3]) {
    // Without limits there is no middle to give, so the answer is null and `out` stays untouched.
    // Limits of 0 to 100 and 0 to 50 with maxAltitude 20 give (50, 25, 10).
    if (!limited || out == nullptr) return nullptr;
    out[0] = (minX + maxX) / 2.0;
    out[1] = (minY + maxY) / 2.0;
    out[2] = maxAltitude / 2.0;
    return out;
}

void RecordingWld::wldGetGroundOrientation(const double[3], float, float outMatrix[9]) {
    note("wldGetGroundOrientation");
    if (outMatrix == nullptr || !answersGroundOrientation) return;
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::copy(identity, identity + 9, outMatrix);
}

int RecordingWld::wldCheckPointHit(const double[3], HitResult* out, ObjectHandle) {
    note("wldCheckPointHit");
    // On a miss the caller's result is left as it was, so only the return value tells whether it
    // holds a hit.
    if (hit.kind == 0) return 0;
    if (out != nullptr) *out = hit;
    return 1;
}

int RecordingWld::wldCheckSegmentHit(const double[3], const double[3], HitResult* out, ObjectHandle) {
    note("wldCheckSegmentHit");
    if (hit.kind == 0) return 0;
    if (out != nullptr) *out = hit;
    return 1;
}

int RecordingWld::wldCheckTerrainHit(const double[3], const double[3], int32_t, HitResult*) {
    note("wldCheckTerrainHit");
    return 1;
}

int32_t RecordingWld::wldTerrainQuery(const double a[3], const double b[3]) {
    note("wldTerrainQuery");
    return terrain != nullptr ? terrain->terLineOfSight(a, b) : lineOfSight;
}

void RecordingWld::wldAddHitEvent(const HitEvent* event) {
    note("wldAddHitEvent");
    if (event != nullptr) hitEvents.push_back(*event);
}

float RecordingWld::wldGetGroundHeight(double x, double y) {
    return heightAt ? heightAt(x, y) : groundHeight;
}

float RecordingWld::wldGetGroundHeightAndNormal(double, double, float outNormal[3]) {
    if (outNormal != nullptr) {
        outNormal[0] = 0.0f;
        outNormal[1] = 0.0f;
        outNormal[2] = 1.0f;
    }
    return groundHeight;
}

void RecordingWld::wldAddHeightProvider(GameObject*) { note("wldAddHeightProvider"); }
void RecordingWld::wldRemoveHeightProvider(GameObject*) { note("wldRemoveHeightProvider"); }
int RecordingWld::wldIsOverHeightProvider(double x, double y) {
    // Calling an empty std::function throws, so overProvider is tested before it is used.
    return overProvider && heightProvider != nullptr ? overProvider(x, y) : 0;
}

int RecordingWld::wldGetHeightProviderInfo(void** out) {
    if (out != nullptr) *out = heightProvider;
    return heightProvider != nullptr ? 1 : 0;
}

float RecordingWld::wldGetMaxProviderHeight() { return 0.0f; }

int RecordingWld::countOf(const std::string& operation) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
        // Matches the whole operation name, either bare or followed by a space and arguments, so
        // "wldUpdate" does not count wldUpdateObjectCell lines. rfind from position 0 can match
        // only at the start.
        return c == operation || c.rfind(operation + " ", 0) == 0;
    }));
}

}  // namespace testkit

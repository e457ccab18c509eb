// A double of the world manager WLD for the tests of object code: every call is written down in
// `calls`; objects are kept in `cells` (object -> the position of its last wldUpdateObjectCell) and
// get a cell handle of their own (1, 2, ... in order of arrival; -1 again when removed); hit events
// are kept whole; area limits clamp x and y when a test sets them; the ground height and the hit
// tests' answers are fields a test sets; line-of-sight queries go to a terrain when one is set.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/interfaces/wld.h"

class TerInterface;

namespace testkit {

class RecordingWld final : public WldInterface {
public:
    void wldSetWorldLimits(float margin, float maxAltitude, float minHeightAboveGround) override;
    void wldCreateGrid(int32_t cellsAcross, int32_t cellsDown, int32_t capacity) override;
    void wldDestroyGrid() override;
    void wldUpdateObjectCell(GameObject* object, const double position[3], int32_t* cellHandle) override;
    void wldRemoveObjectFromCell(GameObject* object, int32_t* cellHandle) override;
    void wldUpdate(float dt) override;
    int wldIsInsideArea(const double position[3]) override;
    int wldClampToArea(double position[3]) override;
    int wldIsInsideVolume(const double position[3]) override;
    int wldClampToVolume(double position[3]) override;
    double* wldGetWorldCenter(double out[3]) override;
    void wldGetGroundOrientation(const double position[3], float heading, float outMatrix[9]) override;
    int wldCheckPointHit(const double point[3], HitResult* out, ObjectHandle ignore) override;
    int wldCheckSegmentHit(const double to[3], const double from[3], HitResult* out,
                           ObjectHandle ignore) override;
    int wldCheckTerrainHit(const double to[3], const double from[3], int32_t ignored,
                           HitResult* out) override;
    int32_t wldTerrainQuery(const double a[3], const double b[3]) override;
    void wldAddHitEvent(const HitEvent* event) override;
    float wldGetGroundHeight(double x, double y) override;
    float wldGetGroundHeightAndNormal(double x, double y, float outNormal[3]) override;
    void wldAddHeightProvider(GameObject* object) override;
    void wldRemoveHeightProvider(GameObject* object) override;
    int wldIsOverHeightProvider(double x, double y) override;
    int wldGetHeightProviderInfo(void** out) override;
    float wldGetMaxProviderHeight() override;

    int countOf(const std::string& operation) const;

    struct Position {
        double x, y, z;
    };

    std::vector<std::string> calls;
    // When set, every call line also goes here: one order across several doubles.
    std::vector<std::string>* journal = nullptr;
    std::map<GameObject*, Position> cells;
    std::vector<HitEvent> hitEvents;
    // Area limits: x and y are clamped into them once `limited` is set.
    bool limited = false;
    double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
    // With the area limits, wldGetWorldCenter gives their middle at half this altitude.
    double maxAltitude = 0.0;
    float groundHeight = 0.0f;
    // When set, the ground height at (x, y) in place of groundHeight.
    std::function<float(double, double)> heightAt;
    // The height provider (a carrier's deck) that wldGetHeightProviderInfo hands out, and where
    // wldIsOverHeightProvider finds one (never without overProvider).
    GameObject* heightProvider = nullptr;
    std::function<int(double, double)> overProvider;
    // wldGetGroundOrientation writes the identity matrix, or nothing once this is cleared.
    bool answersGroundOrientation = true;
    int32_t lineOfSight = 1;
    // When set, wldTerrainQuery answers its terLineOfSight instead of lineOfSight.
    TerInterface* terrain = nullptr;
    // The answer of the point and segment tests: hit when `hit.kind` is not 0.
    HitResult hit{};

private:
    void note(const std::string& call) {
        if (journal != nullptr) journal->emplace_back(call);
        calls.emplace_back(call);
    }
    int32_t nextHandle_ = 1;
};

}  // namespace testkit

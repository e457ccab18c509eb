// SimpleAvionics, the simplified radar behind AVN: one air search and one ground search without
// beams (everything of the searched group within the range counts), one selected target that can be
// locked, a range that steps out as the target moves away, and one of two pictures: a plan scope of
// floats painted after every step (picture style) or target icons around the aircraft (icon style,
// SimpleIconDisplay). One static object of the module is both the module object and its interface.
//
// Files: simple_avionics.cpp (the interface, the data file, the owner, commands and the step),
// simple_picture.cpp (the scope picture's work and the draw), simple_icon_display.h/.cpp.
#pragma once

#include <cstdint>

#include "avionics/Simplesensors/simple_icon_display.h"
#include "avionics/shared/rwr_display.h"
#include "support/interfaces/avn.h"
#include "support/interfaces/object_handle.h"

class GameObject;
class IniFile;
class RndInterface;

inline constexpr int kSimpleMaxRanges = 4;
// RadarTextureSize beyond this is refused (no picture): a texture side the engine cannot make.
inline constexpr int32_t kSimpleLargestPicture = 2048;

// The [RadarDisplay] values of the picture style, pixel sizes already taken from the picture size.
struct SimpleDisplayValues {
    float fadeCeiling = 0.0f;    // FadeImageIntensity
    float fadePerSecond = 0.0f;  // FadeImageIntensity / ImageFadeTime
    bool fadeAtOnce = false;     // an ImageFadeTime of 0 or below: the picture fades at once
    float noiseLevel = 0.0f;
    int32_t strobeHalfWidth = 0;
    float strobeIntensity = 0.0f;
    float shadowIntensity = 0.0f;
    float sweepIntensity = 0.0f;
    float sweepRate = 0.0f;
    int32_t acquisitionHeight = 0;
    int32_t acquisitionWidth = 0;
    float acquisitionSpeed = 0.0f;
    int32_t rangeStrobeHalfWidth = 0;
    int32_t rangeStrobeHalfHeight = 0;
};

class SimpleAvionics final : public AvnInterface {
public:
    // --- AVN
    void avnLoadAvionicsData(const char* dataFile) override;
    void avnReleaseAvionics() override;
    void avnSetOwnerObject(GameObject* owner) override;
    void avnUpdate(float dt) override;
    void avnHandleCommand(int command) override;
    int avnIsRadarOn() override;
    int avnGetRadarMode() override;
    int avnGetTargetID() override;
    void avnGetTargetObject(GameObject** out) override;
    float avnGetTargetRange() override;
    int avnIsBoresightLock() override;
    void avnDrawRadarDisplay() override;
    int avnUpdateRWRWarning() override;
    int avnGetRadarTexture() override;
    int avnGetRWRTexture() override;
    int avnGetEOTexture() override;

    // The module's start (after the services) and exit (what a missing release left is given back).
    void start();
    void stop();

    // --- State the tests and the benchmarks read.
    int32_t mode() const { return mode_; }
    int32_t pictureStyle() const { return pictureStyle_; }
    int32_t rangeIndex() const { return rangeIndex_; }
    int32_t rangeCount() const { return rangeCount_; }
    float range(int i) const { return ranges_[i & (kSimpleMaxRanges - 1)]; }
    float currentRange() const;
    float scale() const { return scale_; }
    GameObject* target() const { return target_; }
    int32_t locked() const { return locked_; }
    double targetRange() const { return targetRange_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    const float* picture() const { return picture_; }
    float* mutablePicture() { return picture_; }
    int32_t targetColumn() const { return targetColumn_; }
    int32_t targetRow() const { return targetRow_; }
    float cursorX() const { return cursorX_; }
    float cursorY() const { return cursorY_; }
    float sweepAngle() const { return sweepAngle_; }
    float updateTimer() const { return updateTimer_; }
    const SimpleDisplayValues& display() const { return display_; }
    const RWRDisplay& rwr() const { return rwr_; }
    const SimpleIconDisplay& icons() const { return icons_; }
    int scopeTexture() const { return scopeTexture_; }

    // The scope picture's work after the target pixel (simple_picture.cpp; public for the benchmarks).
    void updatePicture(float dt);
    // One object of the searched group visited by the picture work.
    void visitObject(GameObject* object);

private:
    void releaseResources();
    void readDisplayValues(IniFile& ini);
    void setRange(int32_t index);
    void cursorToRest();
    void clearPicture();
    void dropTarget();
    // The target while it is still the active object of its handle; otherwise it is dropped.
    GameObject* liveTarget();
    bool targetLocked();
    // The target test: active, not the owner, hostile, horizontally within the range.
    bool passesTargetTest(GameObject* object);
    // The owner's assigned target when it is an aircraft that passes the target test; else null.
    GameObject* ownTarget();
    void stepTarget(int32_t direction);
    void toggleMode();
    void stepRange(int32_t direction);
    void refreshOwnerPose();
    // Picture column and row of a horizontal offset from the owner (rotated by its heading).
    void pixelOf(double dx, double dy, int32_t* column, int32_t* row) const;

    // simple_picture.cpp
    float noise();
    void fadePicture(float dt);
    void paintStrobe(int32_t column, int32_t row);
    void paintSweepLine(float angle);
    void moveCursor(float dt);
    void paintRangeGate();
    void paintAcquisitionSymbol();
    void fillScopeTexture();

    // The radar modes the simple radar takes, numbered as the full radar's.
    static constexpr int32_t kModeOff = 0;
    static constexpr int32_t kModeAir = 1;
    static constexpr int32_t kModeTrack = 3;
    static constexpr int32_t kModeGround = 5;

    int32_t mode_ = 0;
    int32_t rangeIndex_ = -1;
    int32_t pictureStyle_ = 1;
    GameObject* owner_ = nullptr;
    ObjectHandle ownerId_ = kNoObject;
    GameObject* target_ = nullptr;
    ObjectHandle targetId_ = kNoObject;
    double targetRange_ = -1.0;
    int32_t locked_ = 0;
    SimpleDisplayValues display_{};
    int32_t rangeCount_ = 0;
    float ranges_[kSimpleMaxRanges] = {0.0f, 0.0f, 0.0f, 0.0f};
    double ownerPosition_[3] = {0.0, 0.0, 0.0};
    float ownerAttitude_[3] = {0.0f, 0.0f, 0.0f};
    float updateTimer_ = 0.0f;
    int scopeTexture_ = -1;
    float* picture_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t targetColumn_ = 0;
    int32_t targetRow_ = 0;
    float cursorX_ = 0.0f;
    float cursorY_ = 0.0f;
    float squaredRange_ = 0.0f;
    float scale_ = 0.0f;
    float sweepAngle_ = 0.0f;
    RWRDisplay rwr_;
    SimpleIconDisplay icons_;
    RndInterface* rnd_ = nullptr;  // the picture's noise source, fetched at each picture update
};

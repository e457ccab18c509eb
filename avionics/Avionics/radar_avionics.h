// RadarAvionics, the full radar behind AVN: the data file and the textures it names, the owner and
// its pose, the mode state machine and the commands the aircraft forwards, the search sweep with its
// bars, the 64-slot contact ring, the acquisition cursor, the boresight beam, gradual lock-on and
// tracking. One static object of the module is both the module object and its AVN interface.
//
// The radar's files: radar_avionics.cpp (the interface, loading and releasing, the owner pose and
// the step), radar_control.cpp (modes, ranges, entry actions, commands), radar_search.cpp (beams,
// contacts, cursor, acquisition and tracking), radar_picture.cpp (the scope picture painted after
// every step), radar_display.cpp (the picture and its overlays drawn into the radar texture).
#pragma once

#include <cstdint>

#include "avionics/Avionics/radar_data.h"
#include "avionics/shared/rwr_display.h"
#include "support/interfaces/avn.h"
#include "support/interfaces/object_handle.h"
#include "support/vector_math.h"

class GameObject;
class ObjectInfo;
class RndInterface;

inline constexpr int kRadarContactSlots = 64;

struct RadarContact {
    int32_t active;
    float memoryTimer;      // seconds left without a new return
    float intensity;        // brightness of its symbol
    float azimuth;          // body-frame bearing, radians, positive to the right
    float range;            // metres
    ObjectHandle objectId;  // -1 after the contact died
};

class RadarAvionics;

// What one beam visit of the aircraft group hands to its filter.
struct RadarBeamQuery {
    RadarAvionics* radar;
    ObjectHandle ownerId;
    float rangeSquared;
    float inverseRangeSquared;  // 0 for a range of 0
    float beamCosine;
    float power;
    double radarPosition[3];
    Vec3 direction;  // world
    const RadarData* data;
};

class RadarAvionics final : public AvnInterface {
public:
    RadarAvionics();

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

    // The module's start (after the services): no owner, no target, nothing loaded.
    void start();
    // The module's exit: what a missing avnReleaseAvionics left is given back.
    void stop();

    // --- State the tests and the picture read.
    const RadarData& data() const { return data_; }
    const RadarDisplayData& display() const { return display_; }
    int32_t mode() const { return mode_; }
    int32_t returnMode() const { return returnMode_; }
    int32_t rangeIndex() const { return rangeIndex_; }
    float currentRange() const { return currentRange_; }
    int32_t lockAllowed() const { return lockAllowed_; }
    float sweepAzimuth() const { return sweepAzimuth_; }
    int32_t sweepDirection() const { return sweepDirection_; }
    int32_t bar() const { return bar_; }
    float beamElevation() const { return beamElevation_; }
    float shownElevation() const { return shownElevation_; }
    float beamCosine() const { return lastBeamCosine_; }
    float halfArc() const { return halfArc_; }
    const RadarContact& contact(int slot) const { return contacts_[slot & (kRadarContactSlots - 1)]; }
    int32_t contactCount() const { return contactCount_; }
    int32_t contactStart() const { return contactStart_; }
    int32_t selectedContact() const { return selected_; }
    int32_t cursorOnContact() const { return cursorOnContact_; }
    float cursorX() const { return cursorX_; }
    float cursorY() const { return cursorY_; }
    float lostTimer() const { return lostTimer_; }
    float acquisitionProgress() const { return progress_; }
    float gateIntensity() const { return gateIntensity_; }
    float targetRange() const { return targetRange_; }
    float closingSpeed() const { return closingSpeed_; }
    GameObject* owner() const { return owner_; }
    GameObject* target() const { return target_; }
    float heading() const { return heading_; }
    float pitch() const { return pitch_; }
    float roll() const { return roll_; }
    const DVec3& radarPosition() const { return radarPosition_; }
    int textureOf(int overlay) const { return overlayTextures_[overlay]; }
    const RWRDisplay& rwr() const { return rwr_; }
    const float* picture() const { return picture_; }
    const float* groundPicture() const { return groundPicture_; }
    float* mutablePicture() { return picture_; }
    int32_t previousSweepColumn() const { return previousSweepColumn_; }
    int32_t elevationStrobeRow() const { return elevationStrobeRow_; }
    int32_t weaponKind() const { return weaponKind_; }

    // The picture's update after a step (avnUpdate calls it; public for the benchmarks).
    void updatePicture(float dt);

    // One object of the aircraft group seen by the beam of the query (the filter of objFindObject).
    void visitAircraft(GameObject* object, const RadarBeamQuery& query);
    // One ground unit visited by the ground scan (radar_ground.cpp).
    void visitGroundUnit(GameObject* object);
    float groundEntryElevation() const { return groundEntryElevation_; }

private:
    // radar_avionics.cpp
    void releaseResources();
    void updateOwnerPose();
    // The target while it is still the active object of its handle; otherwise it is dropped.
    GameObject* liveTarget();
    bool targetHeld();

    // radar_control.cpp
    void stepMode(int32_t direction);
    void powerOn();
    void enterMode();  // the entry action of the current scanning mode
    void enterSearch();
    void enterBoresight();
    void enterGroundMap(bool terrainAvoidance);
    void enterAcquisition(GameObject* target);
    void returnToScanning();
    uint16_t rangeMaskOfMode() const;
    void selectRange();
    void clearContacts();
    void clearPicture();
    void clearGroundPicture();
    void stepTarget(int32_t direction);
    void lockSelected();
    void resetForOwner();

    // radar_picture.cpp
    float noise();
    void readWeaponValues();
    // A held target nearer than the weapon's minimum range (or as near, with orEqual).
    bool targetCloserThanMinimum(bool orEqual);
    float pictureFade(float dt) const;
    int32_t elevationRow() const;
    void paintSymbol(int32_t symbol, float fade);
    void paintElevationStrobe();
    void paintBSweep(float fade);
    void paintClutter(int32_t column, int32_t previous);
    void paintPpiSweep();
    void paintDitheredSweep();
    void paintAcquisitionSymbol();
    void paintTargets();
    void paintRangeGateStrobe();
    void paintRangeStrobe();
    void paintMissileStrobe(float range);
    void paintBreakX();
    void paintAzimuthCursor();

    // radar_ground.cpp
    void groundSweep(float dt);
    void groundSweptSpan();
    bool groundRowSpan(int32_t row, int32_t* first, int32_t* last) const;
    void fillGroundRow(int32_t row, float level, bool withNoise);
    Vec3 groundBeamDirection(float elevation) const;
    float groundLevelAt(const double point[3]) const;
    void paintGroundMap();
    void groundScan();
    bool groundReturnVisible(const double position[3], float* horizontal) const;
    void plotGroundReturn(const double position[3], float horizontal, float signal);
    void paintTerrainAvoidance();
    void updateGroundPicture();

    // radar_display.cpp
    void fillPictureTexture();
    void drawOverlaySymbol(int32_t symbol);
    // The body-frame direction of the lead point for a 1000 m/s round, scaled by the aim symbols'
    // scale: (x, up); false without a held target.
    bool leadDirection(float out[2]);
    float aseCircleSize();

    // radar_search.cpp
    void ageContacts(float dt);
    void moveCursor(float dt);
    void sweep(float dt);
    void boresightStep();
    void visitAircraftGroup(const Vec3& direction, float cosine, float power);
    void addContact(GameObject* object, const Vec3& offset, float distance, float signal);
    float trackSignal();
    float signalFor(float distanceSquared, float signature, float power) const;
    void acquisitionStep(float dt);
    void trackStep(float dt);

    RadarData data_{};
    RadarDisplayData display_{};
    bool loaded_ = false;

    // Textures (GFX indices, -1 none) and the float pictures (MEM blocks).
    int renderTarget_ = -1;
    int radarTexture_ = -1;
    int radarGroundTexture_ = -1;
    int dynamicTexture_ = -1;
    int eoTexture_ = -1;
    int overlayTextures_[kOverlayTextureCount] = {-1, -1, -1, -1, -1, -1};
    bool hasRenderTarget_ = false;
    int clearFrames_ = 0;
    float* picture_ = nullptr;
    float* groundPicture_ = nullptr;

    // Owner and target.
    GameObject* owner_ = nullptr;
    ObjectInfo* ownerInfo_ = nullptr;
    ObjectHandle ownerId_ = kNoObject;
    GameObject* target_ = nullptr;
    ObjectHandle targetId_ = kNoObject;

    // Control state.
    int32_t mode_ = 0;
    int32_t returnMode_ = 0;
    int32_t rangeIndex_ = 0;
    float currentRange_ = 0.0f;
    int32_t lockAllowed_ = 0;
    float sweepAzimuth_ = 0.0f;
    int32_t sweepDirection_ = 1;
    int32_t bar_ = 0;
    int32_t barDirection_ = 1;
    int32_t pattern_ = 0;
    float beamElevation_ = 0.0f;
    float shownElevation_ = 0.0f;
    float halfBeamCosine_ = 1.0f;
    float halfArc_ = 0.0f;
    float sweepStep_ = 0.0f;
    float lastBeamCosine_ = 1.0f;

    // Contacts.
    RadarContact contacts_[kRadarContactSlots]{};
    int32_t contactCount_ = 0;
    int32_t contactStart_ = 0;
    int32_t selected_ = -1;
    int32_t cursorOnContact_ = 0;
    float cursorX_ = 0.0f;
    float cursorY_ = 0.0f;
    float cursorIdle_ = 0.0f;

    // Acquisition and track.
    float lostTimer_ = 0.0f;
    float progress_ = 0.0f;
    float gateIntensity_ = 0.0f;
    float targetRange_ = 0.0f;
    float closingSpeed_ = 0.0f;

    // Owner pose.
    DVec3 ownerPosition_{};
    Matrix3 orientation_{};
    DVec3 radarPosition_{};
    float heading_ = 0.0f;
    float pitch_ = 0.0f;
    float roll_ = 0.0f;

    // Picture state; the weapon values of the owner, read at every picture update and draw.
    int32_t weaponKind_ = 0;
    float weaponMinimumRange_ = 0.0f;
    float weaponMaximumRange_ = 0.0f;
    float previousSweepAzimuth_ = 0.0f;
    int32_t previousSweepColumn_ = -1;
    int32_t elevationStrobeRow_ = 0;

    RWRDisplay rwr_;
    // The ground modes: the elevation the map mode entered with, the swept columns and the tangents
    // of the swept sector's edges, the ground scan's query.
    float groundEntryElevation_ = 0.0f;
    int32_t sweptFirstColumn_ = 0;
    int32_t sweptLastColumn_ = -1;
    float sweptTan0_ = 0.0f;
    float sweptTan1_ = 0.0f;
    RadarBeamQuery groundQuery_{};
    RadarBeamQuery airQuery_{};
    RndInterface* rnd_ = nullptr;  // the picture's noise source, fetched at each picture update
};

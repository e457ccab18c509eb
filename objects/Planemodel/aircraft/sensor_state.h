// The aircraft's own radar and eye search (sensors/aircraft_sensor.cpp): a mode, a track state, a
// contact and the timers of search sweeps and lock-on. Stepped once per simulation step by the
// aircraft's update. The player's aircraft mirrors the avionics radar; AI aircraft sweep over the
// hostile aircraft, roll for acquisition and build up a lock; the AI pilot switches the modes and
// starts eye searches; network copies get their state set. Other objects' sensors read the track
// state word and the search signal (objects/radar_signal.h). Game thread only.
#pragma once

#include <cstdint>

#include "objects/radar_signal.h"
#include "support/interfaces/object_handle.h"

class GameObject;
struct DetectSystemData;
struct ObjectState;

// Modes of the aircraft's sensor.
enum AircraftRadarMode : int32_t {
    kSensorModeNotStarted = 0,
    kSensorModeStandby = 1,  // radar silent; eye search only
    kSensorModeSearch = 2,
    kSensorModeAcquisition = 3,
    kSensorModeTrack = 4,
    kSensorModeGroundMap = 5,
};

// Track states.
enum AircraftTrackState : int32_t {
    kSensorTrackNone = 0,
    kSensorTrackSearching = 1,
    kSensorTrackAcquired = 2,
    kSensorTrackLocked = 3,
};

// Kinds of the mission events the scans log.
inline constexpr int32_t kEventRadarContact = 14;
inline constexpr int32_t kEventVisualContact = 15;

struct AircraftSensorState final : RadarSensor {
    int32_t sensorStateWord() const override { return trackState; }
    float sensorSearchSignal(const DVec3& point) override;

    // Mode 0, no contact, the pointers kept, the search timer at a random share of the search time.
    void radarInit(ObjectState* owner, const DetectSystemData* detect);
    // Network copies.
    void radarSetTarget(GameObject* object) { contact = object; }
    // Modes 2 to 4 need an air-intercept radar (else 1); a new mode sets the track state.
    void radarSetMode(int32_t mode);
    // Network copies: 1 search, 2 acquired, 3 locked, anything else standby.
    void radarSetTrackState(int32_t state);
    int32_t radarGetTrackState() const;
    // The per-step work: the player's avionics mirror, the held track, the search sweep.
    void radarStep();
    // The search signal of a world point while the track state is above 0, else 0.
    float radarGetSignalAt(const double point[3]);
    // The track-radar return of an object, 0 when it cannot be held.
    float radarTrackSignal(GameObject* object);
    // The eye search for the nearest hostile in sight (ground objects in ground-map mode).
    void visualScan();
    // The contact's id, -1 without one.
    ObjectHandle contactId() const;
    bool hasAirIntercept() const;

    int32_t mode = kSensorModeNotStarted;
    int32_t trackState = kSensorTrackNone;
    int32_t visualContact = 0;  // 1 when the contact comes from the eye search or the radar holds none
    float searchTimer = 0.0f;
    float lockProgress = 0.0f;
    ObjectHandle excludedId = kNoObject;  // passed over by the eye search; written by the AI pilot
    GameObject* contact = nullptr;        // not owned
    const DetectSystemData* detect = nullptr;
    ObjectState* owner = nullptr;

private:
    void mirrorAvionics();
    void sweep();
    void dropContact();
    bool isRemote() const;
};

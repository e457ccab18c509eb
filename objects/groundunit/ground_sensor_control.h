// GroundSensorControl: the sensors of a ground unit, from its type's detection data. Optics search
// by day (and at night with a night sight), a search radar sweeps, a track radar acquires the
// contact by its return strength and then tracks it, and a data link takes the contact of another
// unit's radar. It decides the unit's contact, marks what it finds DETECTED (radar) or IDENTIFIED
// (optics) and logs the first finding to the mission. The AI switches its mode and asks whether a
// target can be engaged; the weapon controller reads its track; other objects read its radar through
// the unit's SensorTargetPart. Game thread only.
#pragma once

#include <cstdint>

#include "support/interfaces/object_handle.h"
#include "support/vector_math.h"

class GameObject;
struct GroundDetectData;
struct ObjectState;

// Modes and track states.
enum GroundSensorMode : int32_t {
    kSensorOff = 0,
    kSensorVisual = 1,
    kSensorSearch = 2,
    kSensorSearchAndTrack = 3,
};
enum GroundTrackState : int32_t {
    kTrackSilent = 0,
    kTrackSearching = 1,
    kTrackAcquiring = 2,
    kTrackTracking = 3,
};

// Seconds between the checks of a held track (losses in clutter, a nearer enemy).
inline constexpr float kRadarCheckInterval = 4.0f;

class GroundSensorControl {
public:
    // Mode 0, no contact, no data link; the search timer at a random share of the search time.
    void init(ObjectState* owner, const GroundDetectData* data);
    // The mode the type can run that is nearest below the request (3 needs a track radar, 2 a
    // search radar, 1 optics); a new mode resets the track.
    void setMode(int32_t requested);
    // Every step before the AI: the contact's and data link's housekeeping, then (not on a remote
    // copy) the track of the contact or the search sweep.
    void step();
    // From the AI's decision: the optics' search for the nearest enemy in sight.
    void visualSearch();
    // 1 when the object is the contact and the radar holds it (or a data link feeds it), or when the
    // optics see it now.
    int canEngage(GameObject* object);
    // The search radar's signal at a world point: (1 - d^2/range^2) x strength within range and in
    // sight; 0 otherwise.
    float radarSignalAt(const double point[3]);
    // The object's return in the track radar (0 out of range, out of sight or lost in clutter).
    float radarReturnOf(GameObject* object);
    // The share of the last return lost in ground clutter, as a whole percentage (0 when none).
    int32_t clutterPercent() const;
    // A chaff decoy against the object being acquired or tracked breaks the lock.
    void notifyCountermeasure(ObjectHandle object, int32_t kind);
    // Another unit's radar feeds this one; null ends the link.
    void setDataLinkSource(GameObject* source) { dataLinkSource = source; }
    // The contact's id, -1 without one.
    ObjectHandle contactId() const;
    // A remote copy takes its track from the owner's network state: track word 1 is searching
    // (mode 2), 2 acquiring and 3 tracking (mode 3), anything else silent (mode 0).
    void applyTrackWord(int32_t word, GameObject* newContact);
    // The radar's world position (RadarPosition on the unit).
    DVec3 radarWorldPosition() const;
    void loseContact();

    int32_t mode = kSensorOff;
    int32_t trackState = kTrackSilent;
    float searchTimer = 0.0f;
    float trackTimer = 0.0f;
    GameObject* contact = nullptr;
    const GroundDetectData* data = nullptr;
    ObjectState* owner = nullptr;
    GameObject* dataLinkSource = nullptr;

private:
    bool isRemoteCopy() const;
    void trackContact(float dt);
    void sweep();
    void takeFromDataLink();
    bool visualTest(GameObject* object, const DVec3& eye, float rangeSquared, float* distanceSquared) const;
};

// How many times a timer passed a period this step (each pass takes the period off the timer). A
// timer that is not finite restarts at 0; a huge one keeps only its remainder.
int32_t timerPasses(float& timer, float period);

// AVN: the avionics of the player's aircraft (radar and warning receiver), provided by one of two
// interchangeable modules that the aircraft type loads. The flight engine only asks it to draw its
// pictures every frame; the aircraft steps it and forwards its controls; the head-up display and
// the missiles read it.
#pragma once

class GameObject;

// Radar modes.
enum RadarMode : int {
    kRadarOff = 0,
    kRadarSearch = 1,
    kRadarAcquisition = 2,
    kRadarTrack = 3,
    kRadarBoresight = 4,
    kRadarGroundMap = 5,
    kRadarTerrainAvoidance = 6,
};

// Command numbers of avnHandleCommand (the aircraft forwards its radar controls with them); any
// other number does nothing.
enum AvionicsCommand : int {
    kAvionicsPower = 24,
    kAvionicsNextMode = 25,
    kAvionicsPreviousMode = 26,
    kAvionicsNextRange = 27,
    kAvionicsPreviousRange = 28,
    kAvionicsNextTarget = 29,
    kAvionicsPreviousTarget = 30,
    kAvionicsLockSelected = 31,
    kAvionicsLockAssigned = 32,
    kAvionicsBreakLock = 33,
};

// Operations in slot order.
class AvnInterface {
public:
    // Reads the avionics data file and creates the textures and buffers.
    virtual void avnLoadAvionicsData(const char* dataFile) = 0;
    // Releases every texture and buffer the module created.
    virtual void avnReleaseAvionics() = 0;
    // Attaches the radar to its aircraft and starts it; null detaches.
    virtual void avnSetOwnerObject(GameObject* owner) = 0;
    // One simulation step of the radar and the warning receiver, seconds.
    virtual void avnUpdate(float dt) = 0;
    virtual void avnHandleCommand(int command) = 0;
    // 1 when the mode is not off.
    virtual int avnIsRadarOn() = 0;
    virtual int avnGetRadarMode() = 0;
    // The locked target's object id, -1 when none.
    virtual int avnGetTargetID() = 0;
    virtual void avnGetTargetObject(GameObject** out) = 0;
    // Metres, -1.0 without a lock.
    virtual float avnGetTargetRange() = 0;
    virtual int avnIsBoresightLock() = 0;
    // Renders the radar and warning receiver pictures into their textures.
    virtual void avnDrawRadarDisplay() = 0;
    // 0 none, 1 tracked, 2 locked.
    virtual int avnUpdateRWRWarning() = 0;
    // Texture indices, -1 when there is none.
    virtual int avnGetRadarTexture() = 0;
    virtual int avnGetRWRTexture() = 0;
    virtual int avnGetEOTexture() = 0;

protected:
    ~AvnInterface() = default;
};

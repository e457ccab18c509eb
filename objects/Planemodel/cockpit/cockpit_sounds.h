// Sounds heard only in the player's own aircraft, each one module-wide object: the cockpit sounds
// (breathing under load, the stall warning, wind noise in the inside view) and the seeker tone (the
// growl of an infrared seeker searching, the lock tone once it holds a target). The aircraft that
// gets player control binds its sound set and flight state; its per-frame view hooks update both.
// Game thread only.
#pragma once

#include <cstdint>

struct AircraftSoundSet;
struct FlightState;

class CockpitSounds {
public:
    // Stops the three sounds, then keeps both (either may be null).
    void bind(const AircraftSoundSet* sounds, const FlightState* flight);
    void stop();
    // Off stops the sounds. On, with a bound set: breathing above the black-out onset (level
    // (g - onset) x 50, at most 100), the stall warning at the stall fraction x 100, and in the inside
    // view the wind above 100 m/s (level (v - 100) x 0.2, at most 15; frequency v x 0.008 within
    // 0.8 .. 1.6).
    void update(int on, int insideView, float blackoutStartG);

    const AircraftSoundSet* sounds = nullptr;
    const FlightState* flight = nullptr;
    int breathing = -1;  // channels, -1 when silent
    int wind = -1;
    int stall = -1;
};

class SeekerTone {
public:
    // The sound types of the two names (null names: none); levels, channel and volume cleared.
    void loadSounds(const char* searchName, const char* lockName);
    // The flight's end: the tone stopped and both sound types given back.
    void releaseSounds();
    // This frame's request: level 1 search, 2 lock; volume level 0 .. 100.
    void request(int32_t level, int32_t volume);
    // Plays, switches or stops the tone; the request is used up, so a frame without one is silent.
    void update(int on);

    int searchType = -1;
    int lockType = -1;
    int32_t requested = 0;
    int32_t last = 0;
    int channel = -1;
    int32_t volume = 0;
};

CockpitSounds& cockpitSounds();
SeekerTone& seekerTone();

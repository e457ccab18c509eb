/*
 * Turns flight values and seeker requests into sounds that are started, adjusted or stopped once
 * per frame. A channel of -1 means silent, and each update either refreshes a sound or stops it.
 * The cockpit sounds need a bound sound set and flight state. The seeker tone needs its sound
 * types loaded, and a request made before each update, because the update uses the request up.
 */
#include "objects/Planemodel/cockpit/cockpit_sounds.h"

#include <cmath>

#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/module_state.h"
#include "support/interfaces/snd.h"

namespace {

// A sound level 0 .. limit from a value that may be anything (truncated toward zero).
int levelOf(float value, int limit) {
    // The negated test sends NaN to 0, and the limit is checked before the cast, so no value too
    // large for an int is converted. With limit 100, 37.9 gives 37 and 250 gives 100.
    if (!(value > 0.0f)) return 0;
    return value >= static_cast<float>(limit) ? limit : static_cast<int>(value);
}

void stopChannel(SndInterface* snd, int* channel) {
    if (*channel != -1 && snd != nullptr) snd->sndStopSound(channel);
    *channel = -1;
}

// Plays the sound on the channel (kept while it plays) at the level.
void playAt(SndInterface* snd, int* channel, int id, int level) {
    // The channel goes in by address because the call may assign it. If it is still -1 afterwards,
    // nothing is playing and there is no level to set.
    snd->sndPlaySound(channel, id, 0);
    if (*channel != -1) snd->sndSetSoundVolumeLevel(*channel, level);
}

}  // namespace

CockpitSounds& cockpitSounds() {
    static CockpitSounds sounds;
    return sounds;
}

SeekerTone& seekerTone() {
    static SeekerTone tone;
    return tone;
}

// The old sounds stop first, since after the switch their channels would follow another aircraft's
// values.
void CockpitSounds::bind(const AircraftSoundSet* set, const FlightState* state) {
    stop();
    sounds = set;
    flight = state;
}

void CockpitSounds::stop() {
    SndInterface* snd = objectModuleState().snd;
    stopChannel(snd, &breathing);
    stopChannel(snd, &wind);
    stopChannel(snd, &stall);
}

void CockpitSounds::update(int on, int insideView, float blackoutStartG) {
    SndInterface* snd = objectModuleState().snd;
    if (on == 0 || snd == nullptr) {
        stop();
        return;
    }
    if (sounds == nullptr || flight == nullptr) return;
    // 1. Breathing.
    const int breathId = sounds->sounds[kBreathingSound].id;
    // With an onset of 6 g, a load of 7 g gives level 50, and the level is full from 8 g.
    if (breathId != -1 && flight->loadFactor > blackoutStartG)
        playAt(snd, &breathing, breathId, levelOf((flight->loadFactor - blackoutStartG) * 50.0f, 100));
    else
        stopChannel(snd, &breathing);
    // 2. Stall.
    const int stallId = sounds->sounds[kStallSound].id;
    if (stallId != -1 && flight->stallFraction > 0.0f)
        playAt(snd, &stall, stallId, levelOf(flight->stallFraction * 100.0f, 100));
    else
        stopChannel(snd, &stall);
    // 3. Wind.
    const int windId = sounds->sounds[kWindSound].id;
    const float v = flight->trueAirspeed;
    if (insideView != 0 && windId != -1 && v > 100.0f) {
        // At 150 m/s the level is 10 and the frequency 1.2. The level reaches 15 at 175 m/s, the
        // frequency its 1.6 at 200 m/s.
        playAt(snd, &wind, windId, levelOf((v - 100.0f) * 0.2f, 15));
        if (wind != -1) snd->sndSetSoundFrequency(wind, std::fmin(1.6f, std::fmax(0.8f, v * 0.008f)));
    } else {
        stopChannel(snd, &wind);
    }
}

void SeekerTone::loadSounds(const char* searchName, const char* lockName) {
    SndInterface* snd = objectModuleState().snd;
    // Set to -1 first, so a null name leaves a type that update does not play.
    searchType = lockType = -1;
    if (snd != nullptr) {
        if (searchName != nullptr) snd->sndCreateSoundType(&searchType, searchName);
        if (lockName != nullptr) snd->sndCreateSoundType(&lockType, lockName);
    }
    requested = last = 0;
    channel = -1;
    volume = 0;
}

void SeekerTone::releaseSounds() {
    SndInterface* snd = objectModuleState().snd;
    if (snd != nullptr) {
        // The tone stops before the sound types it plays are released.
        stopChannel(snd, &channel);
        if (searchType != -1) snd->sndReleaseSoundType(&searchType);
        if (lockType != -1) snd->sndReleaseSoundType(&lockType);
    }
    searchType = lockType = -1;
    channel = -1;
    requested = last = 0;
}

void SeekerTone::request(int32_t level, int32_t volumeLevel) {
    requested = level;
    volume = volumeLevel;
}

void SeekerTone::update(int on) {
    SndInterface* snd = objectModuleState().snd;
    if (snd != nullptr) {
        if (on != 0 && requested != 0) {
            // Only a change of level stops the running tone, which makes room for the other sound;
            // the same level lets it play on.
            if (channel != -1 && requested != last) snd->sndStopSound(&channel);
            // A level other than 1 or 2 selects no sound, so nothing new starts.
            const int id = requested == 1 ? searchType : requested == 2 ? lockType : -1;
            if (id != -1) snd->sndPlaySound(&channel, id, 0);
            if (channel != -1) snd->sndSetSoundVolumeLevel(channel, volume);
        } else if (channel != -1) {
            snd->sndStopSound(&channel);
        }
    }
    // Runs even when the tone is off or there is no sound interface, so an old request cannot
    // sound in a later frame.
    last = requested;
    requested = 0;
}

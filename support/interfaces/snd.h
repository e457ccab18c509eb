// SND: the sound manager. Sound types (one per ".wav" file, with playback settings and a small pool
// of buffers) play on a fixed set of channels in 2-D or in 3-D relative to a listener; one long
// ".wav" at a time is streamed (music, speech). Volumes are hundredths of a decibel, 0 (full) down
// to -10000 (silent); levels are percentages 0 to 100. A sound handle is the channel index in the
// low 8 bits plus 256 times the channel's use count; -1 for none.
//
// Moving a playing 3-D sound is sndPlaySound3D with its valid handle; its velocity is
// sndSetSoundDopplerVelocity.
#pragma once

class IniFile;

constexpr int kSndNoHandle = -1;
constexpr int kSndVolumeMin = -10000;
constexpr int kSndVolumeMax = 0;

// Operations in slot order. While the manager is not initialised every operation does nothing and
// answers 0, -1 or 0.0.
class SndInterface {
public:
    // Empty or null: ".\".
    virtual int sndSetSoundFolder(const char* folder) = 0;
    // The [SoundList] of an INI file: SoundFile001, SoundFile002, ... each a new type with its keys
    // in the section named after the file; 0 when the file is missing.
    virtual int sndLoadSoundList(const char* file) = 0;
    // As sndCreateSoundType, the keys read from the caller's INI file object (3DSound default FALSE).
    virtual int sndCreateSoundTypeEx(int* id, const char* name, IniFile* ini) = 0;
    // As sndCreateSoundType, the settings copied from the type baseId.
    virtual int sndCreateSoundTypeFrom(int* id, const char* name, int baseId) = 0;
    // The type of the file (sound folder + name, ".wav" added without extension): an existing one
    // gets a reference more; a new one reads its keys from the ".INI" of the same path (3DSound
    // default TRUE). *id = the type's id (-1 on failure); 1 on success.
    virtual int sndCreateSoundType(int* id, const char* name) = 0;
    // One reference less; the last frees the type (its id is not given out again). *id = -1.
    virtual void sndReleaseSoundType(int* id) = 0;
    virtual void sndFreeAllSoundTypes() = 0;
    // The id of the type of that file (letter case ignored), -1 when none.
    virtual int sndFindSoundType(const char* name) = 0;
    virtual int sndIsSoundType3D(int id) = 0;
    virtual int sndIsSoundTypeLooped(int id) = 0;
    // The maximum distance.
    virtual float sndGetSoundTypeRange(int id) = 0;
    virtual void sndSetOutputFormat(int bits, int rate) = 0;
    virtual void sndSetNumChannels(int count) = 0;
    virtual void sndSetRolloffFactor(float factor) = 0;
    virtual void sndSetDistanceFactor(float factor) = 0;
    virtual void sndSetDopplerFactor(float factor) = 0;
    // Effective volume = master volume + offset (channels and the stream).
    virtual void sndSetStreamRelativeVolume(int offset) = 0;
    virtual void sndSetStreamRelativeVolumeLevel(int level) = 0;
    // Keeps the offset of the effective volume.
    virtual void sndSetMasterVolume(int volume) = 0;
    virtual void sndSetMasterVolumeLevel(int level) = 0;
    virtual int sndGetMasterVolumeLevel() = 0;
    virtual void sndStopAllSounds() = 0;
    // A valid *handle keeps its sound; otherwise *handle = the new sound's handle or -1. The sound
    // starts at the next sndUpdate.
    virtual void sndPlaySound(int* handle, int id, int looped) = 0;
    // A valid *handle: its sound moves to the position. Otherwise a new sound at the world position
    // when it is nearer than the type's maximum distance.
    virtual void sndPlaySound3D(int* handle, int id, const double position[3], int looped) = 0;
    // *handle = -1.
    virtual void sndStopSound(int* handle) = 0;
    virtual int sndIsSoundPlaying(int handle) = 0;
    virtual void sndSetSoundVolume(int handle, int volume) = 0;
    virtual void sndSetSoundVolumeLevel(int handle, int level) = 0;
    virtual void sndSetSoundDopplerVelocity(int handle, const float velocity[3]) = 0;
    virtual void sndSetSoundConeDirection(int handle, const float direction[3]) = 0;
    // Base frequency x factor, at the next sndUpdate (types with frequency control).
    virtual void sndSetSoundFrequency(int handle, float factor) = 0;
    virtual void sndResetListener() = 0;
    virtual void sndSetListenerPosition(const double position[3]) = 0;
    virtual void sndSetListenerVelocity(const float velocity[3]) = 0;
    // Front = the matrix's second row, top = its third row.
    virtual void sndSetListenerOrientation(const float matrix[9]) = 0;
    // The per-frame step: starts new sounds, frees ended and out-of-range ones, applies settings.
    virtual void sndUpdate() = 0;
    virtual int sndIsStreamPlaying() = 0;
    // Streams the file (from the folders) unless it is the one playing; 1 when it plays.
    virtual int sndPlayStream(const char* file, int looped) = 0;
    // Returns once the stream has stopped and released its file.
    virtual void sndStopStream() = 0;
    // The stream's own volume, added to the effective volume.
    virtual void sndSetStreamVolume(int volume) = 0;
    virtual void sndSetStreamVolumeLevel(int level) = 0;

protected:
    ~SndInterface() = default;
};

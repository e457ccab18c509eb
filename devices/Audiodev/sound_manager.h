// The sound manager behind SND: the sound types (one per ".wav" file, with playback settings and a
// pool of buffers), the channels they play on in 2-D or 3-D relative to the listener, the master
// and effective volumes, and the stream (audio_stream.h). The system's y and z axes are exchanged
// whenever a vector goes to the sound layer (system (x, y, z) is (x, z, y) there).
//
// The module keeps one instance. Channel and type operations take the manager's lock; the stream
// operations take only the stream's own.
#pragma once

#include <cstdint>

#include "devices/Audiodev/audio_stream.h"
#include "devices/Audiodev/volume_levels.h"
#include "platform/ad8/audio.h"
#include "support/interfaces/snd.h"
#include "support/pointer_array.h"
#include "support/reentrant_lock.h"

namespace audiodev {

enum SoundPriority : int32_t { kPriorityLow = 0, kPriorityNormal = 1, kPriorityHigh = 2 };

constexpr int32_t kDefaultChannels = 16;

// A handle keeps the channel index in its low 8 bits.
constexpr int32_t kMaxChannels = 256;

struct SoundBufferRecord {
    int32_t index;
    int32_t inUse;
    plat::ad8::Buffer* buffer;
    plat::ad8::Buffer3D* buffer3D;  // null for a 2-D type
};

struct SoundType {
    char* file;  // the full path; null once the type was freed
    int32_t priority;
    int32_t numBuffers;
    uint32_t playFlags;  // looping, and terminate-by-distance for 3-D types
    int32_t is3D;
    float maxDistance;
    float minDistance;
    int32_t insideConeAngle;
    int32_t outsideConeAngle;
    int32_t coneOutsideVolume;
    int32_t doppler;
    int32_t frequencyControl;
    float baseFrequency;  // -1 until read from the first buffer
    float maxDistanceSq;
    int32_t refCount;
    int32_t buffersCreated;
    int32_t nextFree;  // == buffersCreated when all are in use
    SoundBufferRecord* pool;
};

struct Channel {
    int32_t inUse;
    int32_t started;
    int32_t index;
    int32_t handle;
    int32_t priority;
    int16_t is3D;
    int16_t looped;
    float frequencyFactor;
    SoundType* type;
    SoundBufferRecord* buffer;
    double position[3];  // world position
    float relative[3];   // relative to the listener
    float velocity[3];
    float coneOrientation[3];
    float distanceSq;
    int32_t volume;
};

class SoundManager final : public SndInterface {
public:
    SoundManager();
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Module start on the window (a plat::win::Window handle); any failing step leaves the manager
    // uninitialised. Returns 1 when it is initialised.
    int start(void* window);
    // Module exit: the stream, the channels, the types, the listener and the sound object.
    void exit();
    int initialized() const { return initialized_; }

    // SND, in slot order.
    int sndSetSoundFolder(const char* folder) override;
    int sndLoadSoundList(const char* file) override;
    int sndCreateSoundTypeEx(int* id, const char* name, IniFile* ini) override;
    int sndCreateSoundTypeFrom(int* id, const char* name, int baseId) override;
    int sndCreateSoundType(int* id, const char* name) override;
    void sndReleaseSoundType(int* id) override;
    void sndFreeAllSoundTypes() override;
    int sndFindSoundType(const char* name) override;
    int sndIsSoundType3D(int id) override;
    int sndIsSoundTypeLooped(int id) override;
    float sndGetSoundTypeRange(int id) override;
    void sndSetOutputFormat(int bits, int rate) override;
    void sndSetNumChannels(int count) override;
    void sndSetRolloffFactor(float factor) override;
    void sndSetDistanceFactor(float factor) override;
    void sndSetDopplerFactor(float factor) override;
    void sndSetStreamRelativeVolume(int offset) override;
    void sndSetStreamRelativeVolumeLevel(int level) override;
    void sndSetMasterVolume(int volume) override;
    void sndSetMasterVolumeLevel(int level) override;
    int sndGetMasterVolumeLevel() override;
    void sndStopAllSounds() override;
    void sndPlaySound(int* handle, int id, int looped) override;
    void sndPlaySound3D(int* handle, int id, const double position[3], int looped) override;
    void sndStopSound(int* handle) override;
    int sndIsSoundPlaying(int handle) override;
    void sndSetSoundVolume(int handle, int volume) override;
    void sndSetSoundVolumeLevel(int handle, int level) override;
    void sndSetSoundDopplerVelocity(int handle, const float velocity[3]) override;
    void sndSetSoundConeDirection(int handle, const float direction[3]) override;
    void sndSetSoundFrequency(int handle, float factor) override;
    void sndResetListener() override;
    void sndSetListenerPosition(const double position[3]) override;
    void sndSetListenerVelocity(const float velocity[3]) override;
    void sndSetListenerOrientation(const float matrix[9]) override;
    void sndUpdate() override;
    int sndIsStreamPlaying() override;
    int sndPlayStream(const char* file, int looped) override;
    void sndStopStream() override;
    void sndSetStreamVolume(int volume) override;
    void sndSetStreamVolumeLevel(int level) override;

    // For tests: the stream, a type, a channel, the channel count, the free-channel hint.
    AudioStream& stream() { return stream_; }
    const SoundType* soundType(int id) const;
    const Channel* channel(int index) const;
    int channelCount() const { return channelCount_; }
    int freeChannelHint() const { return freeHint_; }
    const VolumeLevels& levels() const { return levels_; }

private:
    // Types (sound_types.cpp).
    SoundType* typeAt(int id) const;
    int findByPath(const char* path) const;
    // A new type: settings from the INI file (section = the file's name), defaults for the rest.
    SoundType* newType(const char* path);
    void readTypeKeys(IniFile& ini, const char* path, int default3D, SoundType& type);
    void createBuffers(SoundType& type);
    void freeBuffers(SoundType& type);
    void freeType(SoundType* type);
    // Appends a new type; its id, -1 when the list is full.
    int appendType(SoundType* type);
    // The common part of the three creations: an existing type of the path, or a new one set up by
    // setUp. *id and the result as sndCreateSoundType.
    template <typename SetUp>
    int createType(int* id, const char* name, SetUp&& setUp);
    SoundBufferRecord* takeBuffer(SoundType& type, int want3D);
    void giveBack(SoundType& type, SoundBufferRecord* record);

    // Channels (sound_channels.cpp).
    Channel* validChannel(int handle) const;
    int chooseChannel(SoundType& type, float distanceSq);
    bool takeChannel(int index, SoundType& type, int is3D, int looped);
    void stopChannel(Channel& channel);
    void freeChannels();
    void updateChannel(Channel& channel);
    void relativePosition(Channel& channel);
    void applySettings(Channel& channel, uint32_t apply);

    int32_t initialized_ = 0;
    plat::ad8::Audio* audio_ = nullptr;
    plat::ad8::Buffer* primary_ = nullptr;
    plat::ad8::Listener* listener_ = nullptr;
    char* soundFolder_ = nullptr;
    AudioStream stream_;
    PointerArray types_;  // SoundType*; ids are indexes and never change
    Channel* channels_ = nullptr;
    int32_t channelCount_ = 0;
    int32_t freeHint_ = -1;
    ReentrantLock lock_;

    int32_t masterVolume_ = 0;     // M
    int32_t effectiveVolume_ = 0;  // E = M + the stream-relative offset
    double listenerPosition_[3] = {};
    float listenerVelocity_[3] = {};
    VolumeLevels levels_;
};

}  // namespace audiodev

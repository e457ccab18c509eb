/*
 * Brings the sound device up and down and holds the settings that apply to it as a whole: output
 * format, channel array, listener, volumes and stream. start() builds device, primary buffer,
 * listener, stream and channels in that order, and exit() undoes whatever part of this exists, so
 * it also serves a start that failed halfway. The snd calls do nothing until start() has set
 * initialized_. Those that change the listener, channels or volumes hold lock_, while the plain
 * stream calls go straight to stream_. The volume setters keep effectiveVolume_ at masterVolume_
 * plus an offset and then have the stream apply it.
 */
#include "devices/Audiodev/sound_manager.h"

#include <algorithm>
#include <cstring>

#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace audiodev {

using namespace plat::ad8;

// exit() takes this lock even for a manager that was never started, so it must be ready from
// construction on.
SoundManager::SoundManager() { lock_.init(); }

SoundManager::~SoundManager() { exit(); }

int SoundManager::start(void* window) {
    exit();
    auto fail = [this](const char* what, Result r) {
        dbgPrint("%s <HRESULT: %d>", what, r);
        exit();
        return 0;
    };
    Result r = createAudio(&audio_);
    if (failed(r)) return fail("Unable to create the Audiodev object!", r);
    r = audio_->setCooperativeLevel(window, kCoopPriority);
    if (failed(r)) return fail("Unable to set the Audiodev cooperative level!", r);
    BufferDesc desc;
    desc.flags = kBufPrimary | kBufCtrl3D;
    r = audio_->createBuffer(desc, &primary_);
    if (failed(r)) return fail("Unable to create the primary buffer!", r);
    r = primary_->getListener(&listener_);
    if (failed(r)) return fail("Unable to obtain the Audiodev3D listener!", r);
    // Set before the remaining steps because the snd calls below return at once while it is 0. If
    // one of those steps fails, exit() clears it again.
    initialized_ = 1;
    if (!stream_.create(audio_, &lock_, &effectiveVolume_))
        return fail("Unable to create the audio stream!", 0);
    sndSetOutputFormat(16, 44100);
    sndSetNumChannels(kDefaultChannels);
    // sndSetNumChannels() returns nothing, so the array pointer is the only sign that it failed.
    if (channels_ == nullptr) return fail("Unable to create the sound channels!", 0);
    sndResetListener();
    primary_->play(kPlayLooping);
    masterVolume_ = effectiveVolume_ = 0;
    return 1;
}

void SoundManager::exit() {
    // Done before lock_ is taken and while the device still exists. It is also reached when
    // start() failed before stream_.create(), so destroy() has to cope with a stream that was
    // never created.
    if (audio_ != nullptr) stream_.destroy();
    {
        LockScope lock(lock_);
        // Users go before what they use: channels before the types whose buffers they play, and
        // all buffers before the device that made them.
        freeChannels();
        for (int32_t i = 0; i < types_.count(); ++i) freeType(static_cast<SoundType*>(types_.item(i)));
        types_.arrClear();
        if (primary_ != nullptr) primary_->stop();
        if (listener_ != nullptr) listener_->release();
        if (primary_ != nullptr) primary_->release();
        if (audio_ != nullptr) audio_->release();
        listener_ = nullptr;
        primary_ = nullptr;
        audio_ = nullptr;
        strFree(&soundFolder_);
        initialized_ = 0;
    }
}

int SoundManager::sndSetSoundFolder(const char* folder) {
    if (!initialized_) return 0;
    LockScope lock(lock_);
    strFree(&soundFolder_);
    // If the copy fails the pointer stays null, and the path look-ups then fall back to the
    // current folder.
    soundFolder_ = strDuplicate(strIsEmpty(folder) ? ".\\" : folder);
    return soundFolder_ != nullptr;
}

void SoundManager::sndSetOutputFormat(int bits, int rate) {
    if (!initialized_) return;
    LockScope lock(lock_);
    WaveFormat f;
    f.formatTag = kFormatPcm;
    f.channels = 2;
    f.samplesPerSec = static_cast<uint32_t>(std::max(rate, 0));
    f.bitsPerSample = static_cast<uint16_t>(std::clamp(bits, 0, 0xFFFF));
    // Two channels of bits / 8 bytes each make bits / 4: 16 bits give 4 bytes per frame, and at
    // 44100 Hz 176400 bytes per second.
    f.blockAlign = static_cast<uint16_t>(f.bitsPerSample / 4);
    f.avgBytesPerSec = f.samplesPerSec * f.blockAlign;
    primary_->stop();
    const Result r = primary_->setFormat(f);
    if (failed(r)) dbgPrint("Unable to set the primary buffer format! <HRESULT: %d>", r);
    primary_->play(kPlayLooping);
}

void SoundManager::sndSetNumChannels(int count) {
    if (!initialized_) return;
    LockScope lock(lock_);
    // The old channels go before count is checked, so a refused count does not keep them.
    freeChannels();
    if (count < 1) {
        dbgPrint("Block memory of size %d not allocated...", count);
        return;
    }
    // A larger index would not fit the 8 bits a handle has for it.
    count = std::min(count, kMaxChannels);
    const int bytes = count * static_cast<int>(sizeof(Channel));
    channels_ = static_cast<Channel*>(modAlloc(static_cast<size_t>(bytes)));
    if (channels_ == nullptr) {
        dbgPrint("Unable to allocate block memory of size %d!", bytes);
        return;
    }
    std::memset(channels_, 0, static_cast<size_t>(bytes));
    for (int i = 0; i < count; ++i) {
        Channel& c = channels_[i];
        c.index = i;
        c.handle = i;
        c.frequencyFactor = 1.0f;
        c.coneOrientation[2] = 1.0f;
    }
    channelCount_ = count;
    freeHint_ = 0;  // every channel is free
}

void SoundManager::sndSetRolloffFactor(float factor) {
    if (!initialized_) return;
    LockScope lock(lock_);
    listener_->setRolloffFactor(factor, kApplyImmediate);
}

void SoundManager::sndSetDistanceFactor(float factor) {
    if (!initialized_) return;
    LockScope lock(lock_);
    listener_->setDistanceFactor(factor, kApplyImmediate);
}

void SoundManager::sndSetDopplerFactor(float factor) {
    if (!initialized_) return;
    LockScope lock(lock_);
    listener_->setDopplerFactor(factor, kApplyImmediate);
}

// --- Volumes ---

void SoundManager::sndSetStreamRelativeVolume(int offset) {
    if (!initialized_) return;
    LockScope lock(lock_);
    // The offset counts from the master volume, not from the last effective one, so repeated calls
    // do not add up. The sum is formed in 64 bits and held to the int32_t range.
    effectiveVolume_ =
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{masterVolume_} + offset, INT32_MIN, INT32_MAX));
    stream_.applyVolume();
}

void SoundManager::sndSetStreamRelativeVolumeLevel(int level) {
    if (!initialized_) return;
    sndSetStreamRelativeVolume(levels_.levelToVolume(level));
}

void SoundManager::sndSetMasterVolume(int volume) {
    if (!initialized_) return;
    LockScope lock(lock_);
    // The offset must be taken before masterVolume_ changes. With master -500 and effective -800
    // it is -300, so a new master of -1000 gives an effective volume of -1300. The nested call
    // takes lock_ again, which needs a reentrant lock.
    const int64_t offset = int64_t{effectiveVolume_} - masterVolume_;
    masterVolume_ = volume;
    sndSetStreamRelativeVolume(static_cast<int>(std::clamp<int64_t>(offset, INT32_MIN, INT32_MAX)));
}

void SoundManager::sndSetMasterVolumeLevel(int level) {
    if (!initialized_) return;
    sndSetMasterVolume(levels_.levelToVolume(level));
}

int SoundManager::sndGetMasterVolumeLevel() {
    if (!initialized_) return 0;
    LockScope lock(lock_);
    return levels_.volumeToLevel(masterVolume_);
}

// --- Listener (system y and z exchanged) ---

void SoundManager::sndResetListener() {
    if (!initialized_) return;
    LockScope lock(lock_);
    listener_->setPosition(0, 0, 0, kApplyImmediate);
    listener_->setVelocity(0, 0, 0, kApplyImmediate);
    // Front along the system's y axis, top along its z axis.
    listener_->setOrientation(0, 0, 1, 0, 1, 0, kApplyImmediate);
    listener_->setDistanceFactor(1, kApplyImmediate);
    listener_->setRolloffFactor(1, kApplyImmediate);
    listener_->setDopplerFactor(1, kApplyImmediate);
    std::memset(listenerPosition_, 0, sizeof listenerPosition_);
    std::memset(listenerVelocity_, 0, sizeof listenerVelocity_);
}

void SoundManager::sndSetListenerPosition(const double position[3]) {
    if (!initialized_ || position == nullptr) return;
    LockScope lock(lock_);
    // Only stored: the sound layer's listener stays at the origin where sndResetListener() put it.
    std::memcpy(listenerPosition_, position, sizeof listenerPosition_);
}

void SoundManager::sndSetListenerVelocity(const float velocity[3]) {
    if (!initialized_ || velocity == nullptr) return;
    LockScope lock(lock_);
    // Sent with y and z exchanged, so (1, 2, 3) goes out as (1, 3, 2), while the copy below keeps
    // the system's order.
    listener_->setVelocity(velocity[0], velocity[2], velocity[1], kApplyDeferred);
    std::memcpy(listenerVelocity_, velocity, sizeof listenerVelocity_);
}

void SoundManager::sndSetListenerOrientation(const float m[9]) {
    if (!initialized_ || m == nullptr) return;
    LockScope lock(lock_);
    // The second row is the front and the third the top, each with y and z exchanged. The identity
    // matrix gives front (0, 0, 1) and top (0, 1, 0), the same as sndResetListener().
    listener_->setOrientation(m[3], m[5], m[4], m[6], m[8], m[7], kApplyDeferred);
}

// --- Stream (the stream's own lock only) ---

int SoundManager::sndIsStreamPlaying() { return initialized_ ? stream_.isPlaying() : 0; }

int SoundManager::sndPlayStream(const char* file, int looped) {
    // The name is used as given, without the sound folder.
    if (!initialized_ || strIsEmpty(file) || !fileExists(file, 0)) return 0;
    return stream_.play(file, looped);
}

void SoundManager::sndStopStream() {
    if (initialized_) stream_.stop();
}

void SoundManager::sndSetStreamVolume(int volume) {
    if (initialized_) stream_.setVolume(volume);
}

void SoundManager::sndSetStreamVolumeLevel(int level) {
    if (initialized_) stream_.setVolume(levels_.levelToVolume(level));
}

}  // namespace audiodev

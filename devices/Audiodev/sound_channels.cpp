// Channels: handles, choosing and taking over a channel, playing in 2-D and 3-D, stopping, the
// per-frame update and the settings applied to a channel's buffer.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "devices/Audiodev/sound_manager.h"
#include "support/module_globals.h"

namespace audiodev {

using namespace plat::ad8;

const Channel* SoundManager::channel(int index) const {
    return index >= 0 && index < channelCount_ ? &channels_[index] : nullptr;
}

// The low 8 bits of a handle are the channel's index and the rest counts its uses. Handle 773 is 3
// x 256 + 5, so channel 5; once that channel is taken again its handle is 1029, and 773 no longer
// matches. This is how an old handle fails to reach a sound that belongs to someone else.
Channel* SoundManager::validChannel(int handle) const {
    if (handle < 0 || channels_ == nullptr) return nullptr;
    const int index = handle & 0xFF;
    if (index >= channelCount_) return nullptr;
    Channel& c = channels_[index];
    return c.inUse && c.handle == handle ? &c : nullptr;
}

// Does no harm on a free channel. The handle number stays, so that the next takeChannel() counts
// on from it.
void SoundManager::stopChannel(Channel& c) {
    if (c.inUse && c.buffer != nullptr && c.type != nullptr) {
        c.buffer->buffer->stop();
        giveBack(*c.type, c.buffer);
    }
    // A free channel holds no buffer: the one it had may be taken by another channel now.
    c.inUse = 0;
    c.started = 0;
    c.type = nullptr;
    c.buffer = nullptr;
}

// The channels are stopped before their array goes, which returns their buffers to the sound
// types.
void SoundManager::freeChannels() {
    for (int32_t i = 0; i < channelCount_; ++i) stopChannel(channels_[i]);
    if (channels_ != nullptr) modFree(channels_);
    channels_ = nullptr;
    channelCount_ = 0;
    freeHint_ = -1;
}

// Returns the index of a channel for a new sound at squared distance d, or -1 when nothing may
// give way and the sound is dropped. The caller passes 0 for a 2-D sound, which can then displace
// 3-D sounds away from the listener but not another 2-D one of equal priority.
int SoundManager::chooseChannel(SoundType& t, float d) {
    if (t.nextFree >= t.buffersCreated) {
        // No free buffer: take over the first channel of this type that is farther away.
        for (int32_t i = 0; i < channelCount_; ++i)
            if (channels_[i].inUse && channels_[i].type == &t && channels_[i].distanceSq > d) return i;
        return -1;
    }
    if (freeHint_ >= 0 && freeHint_ < channelCount_) {
        // sndUpdate() sets the hint to the first free channel and each use moves it to the next
        // one, so several sounds can start between two updates. When none is left it equals
        // channelCount_, and the takeover below applies.
        const int chosen = freeHint_;
        int next = chosen + 1;
        while (next < channelCount_ && channels_[next].inUse) ++next;
        freeHint_ = next;
        return chosen;
    }
    // Take over a channel of lower priority, or of the same priority and farther away; the last
    // candidate wins, each raising the bar for the ones after it.
    int32_t p = t.priority;
    // For a new sound of priority 5 at 100, take channels of priority 5 at 400, priority 3 and
    // priority 4. The first is farther and becomes the candidate, the second has a lower priority
    // and replaces it, and the third is above 3 by then, so the second is taken.
    float distance = d;
    int candidate = -1;
    for (int32_t i = 0; i < channelCount_; ++i) {
        const Channel& c = channels_[i];
        if (c.priority < p) {
            candidate = i;
            p = c.priority;
        } else if (c.priority == p && c.distanceSq > distance) {
            candidate = i;
            distance = c.distanceSq;
        }
    }
    return candidate;
}

bool SoundManager::takeChannel(int index, SoundType& t, int is3D, int looped) {
    Channel& c = channels_[index];
    // The old buffer goes back before a new one is asked for. If none can be had, the channel
    // stays free and its type is cleared, so that a later call does not take it for one already
    // holding a buffer of this type.
    if (c.type != &t) {
        stopChannel(c);
        c.type = &t;
        c.priority = t.priority;
        c.buffer = takeBuffer(t, is3D);
        if (c.buffer == nullptr) {
            dbgPrint("Unable to get sound interface, sound channel %d, %s!", index, logText(t.file));
            c.type = nullptr;
            return false;
        }
    }
    // A channel that already plays this type keeps its buffer, which starts again.
    c.inUse = 1;
    // Nothing is heard yet: the next sndUpdate() sees this and starts the buffer, so volume,
    // velocity or frequency set in the meantime apply from the first sample.
    c.started = 0;
    c.is3D = static_cast<int16_t>(is3D != 0);
    c.looped = static_cast<int16_t>(looped != 0);
    c.volume = 0;
    c.frequencyFactor = 1.0f;
    std::memset(c.position, 0, sizeof c.position);
    std::memset(c.relative, 0, sizeof c.relative);
    std::memset(c.velocity, 0, sizeof c.velocity);
    c.distanceSq = 0;
    c.coneOrientation[0] = 0;
    c.coneOrientation[1] = 0;
    c.coneOrientation[2] = 1;
    // Steps of 256 leave the index in the low byte. Channel 5 at 2147483397 would pass the 32-bit
    // limit and starts again at 261, so a handle never becomes negative, which validChannel()
    // would refuse.
    const int64_t next = int64_t{c.handle} + 256;
    c.handle = next > INT32_MAX ? index + 256 : static_cast<int32_t>(next);
    return true;
}

// May be called every frame with the same handle variable: while the sound lives nothing happens,
// and once it has ended the call starts it anew.
void SoundManager::sndPlaySound(int* handle, int id, int looped) {
    if (!initialized_ || handle == nullptr) return;
    LockScope lock(lock_);
    if (validChannel(*handle) != nullptr) return;  // it goes on
    *handle = kSndNoHandle;
    SoundType* t = typeAt(id);
    if (t == nullptr || t->buffersCreated == 0) return;
    const int index = chooseChannel(*t, 0.0f);
    if (index >= 0 && takeChannel(index, *t, 0, looped)) *handle = channels_[index].handle;
}

void SoundManager::sndPlaySound3D(int* handle, int id, const double position[3], int looped) {
    if (!initialized_ || handle == nullptr || position == nullptr) return;
    LockScope lock(lock_);
    // A living sound is only moved; the id and the looping passed with the call are not looked at.
    if (Channel* c = validChannel(*handle)) {
        std::memcpy(c->position, position, sizeof c->position);
        return;
    }
    *handle = kSndNoHandle;
    SoundType* t = typeAt(id);
    if (t == nullptr) return;
    const double dx = position[0] - listenerPosition_[0];
    const double dy = position[1] - listenerPosition_[1];
    const double dz = position[2] - listenerPosition_[2];
    const float d = static_cast<float>(dx * dx + dy * dy + dz * dz);
    // Written as a negation so that a position that is not a number is refused too, since such a
    // comparison is false.
    if (!(d < t->maxDistanceSq)) return;
    const int index = chooseChannel(*t, d);
    if (index < 0 || !takeChannel(index, *t, 1, looped)) return;
    Channel& c = channels_[index];
    std::memcpy(c.position, position, sizeof c.position);
    // takeChannel() cleared the distance. It is set now because other sounds started before the
    // next update compare themselves with it.
    c.distanceSq = d;
    *handle = c.handle;
}

void SoundManager::sndStopSound(int* handle) {
    if (!initialized_ || handle == nullptr) return;
    LockScope lock(lock_);
    if (Channel* c = validChannel(*handle)) stopChannel(*c);
    *handle = kSndNoHandle;
}

// The callers' handle variables keep their values, but the channels are no longer in use, so those
// handles count as ended.
void SoundManager::sndStopAllSounds() {
    if (!initialized_) return;
    LockScope lock(lock_);
    for (int32_t i = 0; i < channelCount_; ++i) stopChannel(channels_[i]);
}

// A sound counts as playing from the call that started it until an sndUpdate() notices its end,
// not to the exact moment the buffer runs out.
int SoundManager::sndIsSoundPlaying(int handle) {
    if (!initialized_) return 0;
    LockScope lock(lock_);
    return validChannel(handle) != nullptr;
}

// Only stored here, as with the other setters; sndUpdate() passes it to the buffer.
void SoundManager::sndSetSoundVolume(int handle, int volume) {
    if (!initialized_) return;
    LockScope lock(lock_);
    if (Channel* c = validChannel(handle)) c->volume = volume;
}

void SoundManager::sndSetSoundVolumeLevel(int handle, int level) {
    if (!initialized_) return;
    sndSetSoundVolume(handle, levels_.levelToVolume(level));
}

void SoundManager::sndSetSoundDopplerVelocity(int handle, const float velocity[3]) {
    if (!initialized_ || velocity == nullptr) return;
    LockScope lock(lock_);
    if (Channel* c = validChannel(handle)) std::memcpy(c->velocity, velocity, sizeof c->velocity);
}

void SoundManager::sndSetSoundConeDirection(int handle, const float direction[3]) {
    if (!initialized_ || direction == nullptr) return;
    LockScope lock(lock_);
    if (Channel* c = validChannel(handle))
        std::memcpy(c->coneOrientation, direction, sizeof c->coneOrientation);
}

void SoundManager::sndSetSoundFrequency(int handle, float factor) {
    if (!initialized_) return;
    LockScope lock(lock_);
    if (Channel* c = validChannel(handle)) c->frequencyFactor = factor;
}

// --- The frame ---

void SoundManager::relativePosition(Channel& c) {
    double d2 = 0;
    for (int i = 0; i < 3; ++i) {
        // Subtracted in double before narrowing: at 400000 a float moves in steps of 1/32, while
        // the difference from a nearby listener keeps its fine digits.
        const double d = c.position[i] - listenerPosition_[i];
        c.relative[i] = static_cast<float>(d);
        d2 += d * d;
    }
    c.distanceSq = static_cast<float>(d2);
}

void SoundManager::applySettings(Channel& c, uint32_t apply) {
    SoundBufferRecord& rec = *c.buffer;
    const int64_t volume = int64_t{c.volume} + effectiveVolume_ + kMixHeadroom;
    rec.buffer->setVolume(static_cast<int32_t>(std::clamp<int64_t>(volume, kVolumeMin, kVolumeMax)));
    if (rec.buffer3D != nullptr) {
        Buffer3D& b = *rec.buffer3D;
        // A sound without its own Doppler gets the listener's velocity, so that there is no
        // relative motion and its pitch stays put; a 2-D sound on a 3-D buffer is treated likewise
        // and sits at the listener.
        const float* v = c.type->doppler ? c.velocity : listenerVelocity_;
        if (c.is3D) {
            // The second and third components change places for the sound library's axes.
            // Position, velocity and cone must all do this alike.
            b.setPosition(c.relative[0], c.relative[2], c.relative[1], apply);
            b.setVelocity(v[0], v[2], v[1], apply);
        } else {
            b.setPosition(0, 0, 0, apply);
            b.setVelocity(listenerVelocity_[0], listenerVelocity_[2], listenerVelocity_[1], apply);
        }
        b.setConeOrientation(c.coneOrientation[0], c.coneOrientation[2], c.coneOrientation[1], apply);
    }
    if (c.type->frequencyControl) {
        // A base of 22050 with a factor of 1.5 gives 33075 Hz. A result that is not finite falls
        // back to the lowest rate, as converting it to an integer would be undefined.
        const double hz = static_cast<double>(c.type->baseFrequency) * c.frequencyFactor;
        const double held =
            std::isfinite(hz) ? std::clamp(hz, double{kFrequencyMin}, double{kFrequencyMax}) : kFrequencyMin;
        rec.buffer->setFrequency(static_cast<uint32_t>(held));
    }
}

void SoundManager::updateChannel(Channel& c) {
    if (!c.started) {
        if (c.is3D) relativePosition(c);
        // Applied at once, so that the sound starts in its right place; the deferred settings of
        // later frames wait for the commit in sndUpdate().
        applySettings(c, kApplyImmediate);
        Buffer& b = *c.buffer->buffer;
        // The buffer may have been used before or still be playing this type, so it is set back to
        // the beginning.
        b.setCurrentPosition(0);
        b.play(c.type->playFlags | (c.looped ? kPlayLooping : 0u));
        c.started = 1;
        return;
    }
    uint32_t status = 0;
    const Result r = c.buffer->buffer->getStatus(&status);
    if (failed(r)) {
        dbgPrint("Unable to get Audiodev Buffer status! <HRESULT: %d>", r);
        stopChannel(c);
        return;
    }
    if (!(status & kStatusPlaying)) {
        stopChannel(c);
        return;
    }
    if (c.is3D) {
        relativePosition(c);
        // A looped sound is ended here as well, not muted, and needs a new play call to return. At
        // exactly the limit a playing sound goes on, though a new one would not start.
        if (c.distanceSq > c.type->maxDistanceSq) {
            stopChannel(c);
            return;
        }
    }
    applySettings(c, kApplyDeferred);
}

void SoundManager::sndUpdate() {
    if (!initialized_) return;
    LockScope lock(lock_);
    freeHint_ = -1;
    for (int32_t i = 0; i < channelCount_; ++i) {
        Channel& c = channels_[i];
        if (c.inUse) updateChannel(c);
        // Looked at after the update, so a channel whose sound has just ended can be handed out at
        // once.
        if (!c.inUse && freeHint_ < 0) freeHint_ = i;
    }
    // Makes the deferred 3-D settings of all channels take effect together, so that the sounds
    // move in one step.
    listener_->commitDeferredSettings();
}

}  // namespace audiodev

/*
 * Implements sound buffers with their 3-D, notification and listener parts. Nothing here mixes
 * sound: the calls check their arguments, then read or change a voice or the shared device state
 * under the one device mutex, and the mixer's next render works with what it finds there. The
 * parts have no reference count of their own and reach all state through their owner. 3-D and
 * listener setters write a pending copy, and the current one too when applied at once;
 * commitDeferredSettings makes the pending copies current in one step. Only a new primary rate
 * restarts the output, with the mutex released.
 */
#include <algorithm>
#include <cmath>

#include "platform/ad8/audio.h"
#include "platform/ad8/device_state.h"

namespace plat::ad8 {

namespace {

using Lock = std::lock_guard<std::mutex>;

uint32_t playByte(const Voice& v) { return static_cast<uint32_t>(v.position >> 32) * v.format.blockAlign; }

// 10 ms of the buffer's own frames ahead of the play cursor, on a frame boundary.
uint32_t writeByte(const Voice& v) {
    // The frame count is rounded up before it is multiplied, so the lead stays in whole frames:
    // 22,050 Hz gives 221 frames, or 884 bytes at 4 bytes a frame.
    const uint64_t ahead = (static_cast<uint64_t>(v.frequency) + 99) / 100 * v.format.blockAlign;
    // A lead longer than the buffer is cut to its full length, which the modulo brings back to the
    // play cursor. The voice must have a size above 0.
    return static_cast<uint32_t>((playByte(v) + std::min<uint64_t>(ahead, v.bytes)) % v.bytes);
}

}  // namespace

// Holds a share of the device state, so the mutex and lists the buffer uses live at least as long
// as it does.
Buffer::Buffer(std::shared_ptr<DeviceState> device, bool primary)
    : device_(std::move(device)), primary_(primary) {}

Buffer::~Buffer() {
    // Taking the mutex waits for a render in progress, which may be reading this voice; once the
    // entry is erased, no later render reaches it. device_ is let go only after the body, so the
    // mutex outlives this lock.
    Lock lock(device_->mutex);
    if (primary_) {
        device_->primary = nullptr;
        device_->primaryPlaying = false;
    } else {
        auto& list = device_->buffers;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

uint32_t Buffer::addRef() { return ++refs_; }

// The last release runs the destructor, which takes the device mutex, so the caller must not hold
// it. The count is copied first because no member may be touched after the delete.
uint32_t Buffer::release() {
    const uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
}

Result Buffer::getCaps(uint32_t* flags, uint32_t* bytes) {
    Lock lock(device_->mutex);
    // The software location is added on the way out, whatever flags the voice holds.
    if (flags) *flags = voice_.flags | kBufLocSoftware;
    if (bytes) *bytes = voice_.bytes;
    return kOk;
}

Result Buffer::getFormat(WaveFormat* out) {
    if (out == nullptr) return kErrInvalidParam;
    Lock lock(device_->mutex);
    *out = primary_ ? device_->primaryFormat : voice_.format;
    return kOk;
}

Result Buffer::setFormat(const WaveFormat& f) {
    if (!primary_) return kErrInvalidCall;
    {
        Lock lock(device_->mutex);
        // The level is read under the mutex, and a failed check leaves the old format in place.
        if (device_->level < kCoopPriority) return kErrPriorityNeeded;
        if (f.formatTag != kFormatPcm || (f.channels != 1 && f.channels != 2) ||
            (f.bitsPerSample != 8 && f.bitsPerSample != 16) || f.samplesPerSec < kFrequencyMin ||
            f.samplesPerSec > kFrequencyMax)
            return kErrBadFormat;
        // Compared before the old format is overwritten. The output takes 16-bit stereo in any
        // case, so a change of channels or sample size alone needs no restart.
        const bool same = device_->primaryFormat.samplesPerSec == f.samplesPerSec;
        device_->primaryFormat = f;
        // The derived fields are worked out here and the caller's values ignored: 2 channels of 16
        // bits give 4 bytes a frame, and at 44,100 Hz 176,400 bytes a second.
        device_->primaryFormat.blockAlign = static_cast<uint16_t>(f.channels * f.bitsPerSample / 8);
        device_->primaryFormat.avgBytesPerSec = f.samplesPerSec * device_->primaryFormat.blockAlign;
        device_->primaryFormat.extraSize = 0;
        if (same) return kOk;
    }
    // Must come after the block has released the mutex: restartOutput takes it again, and stopping
    // the output waits for a render that may need it.
    device_->restartOutput();
    return kOk;
}

// Hands out pointers straight into the memory the mixer reads, so nothing is copied. A range that
// runs past the end is split: 300 bytes at offset 900 of a 1,000-byte buffer give 100 bytes at 900
// and 200 at the start. The device mutex is held during the call only, not until unlock.
Result Buffer::lock(uint32_t offset, uint32_t bytes, void** first, uint32_t* firstBytes, void** second,
                    uint32_t* secondBytes, uint32_t flags) {
    if (primary_) return kErrInvalidCall;
    if (first == nullptr || firstBytes == nullptr) return kErrInvalidParam;
    Lock lock(device_->mutex);
    Voice& v = voice_;
    // With both flags set the entire buffer wins. It replaces offset and length, while the write
    // cursor flag replaces the offset alone and keeps the caller's length.
    if (flags & kLockEntireBuffer) {
        offset = 0;
        bytes = v.bytes;
    } else if (flags & kLockFromWriteCursor) {
        offset = writeByte(v);
    }
    // Checked after the flags have had their say. A length of at most one buffer keeps the second
    // region from overlapping the first.
    if (offset >= v.bytes || bytes == 0 || bytes > v.bytes) return kErrInvalidParam;
    uint8_t* base = v.data->data();
    const uint32_t head = std::min(bytes, v.bytes - offset);
    *first = base + offset;
    *firstBytes = head;
    // A caller that takes one region only gets what fits before the end.
    if (second) *second = bytes > head ? base : nullptr;
    // The remainder is reported even when the caller passed no pointer for the second region.
    if (secondBytes) *secondBytes = bytes - head;
    return kOk;
}

// Only checks the regions, since data written through the pointers is already in place. A null
// region passes only with length 0, which is how lock returns an unused second one.
Result Buffer::unlock(void* first, uint32_t firstBytes, void* second, uint32_t secondBytes) {
    if (primary_) return kErrInvalidCall;
    Lock lock(device_->mutex);
    const uint8_t* base = voice_.data->data();
    auto inside = [&](void* p, uint32_t n) {
        if (p == nullptr) return n == 0;
        const auto* q = static_cast<const uint8_t*>(p);
        return q >= base && q + n <= base + voice_.bytes;
    };
    return inside(first, firstBytes) && inside(second, secondBytes) ? kOk : kErrInvalidParam;
}

Result Buffer::play(uint32_t flags) {
    Lock lock(device_->mutex);
    if (primary_) {
        device_->primaryPlaying = true;
        return kOk;
    }
    // The position is left alone: a stopped voice goes on where it stood, and one already playing
    // only takes the new looping flag. A voice that ran to its end starts at 0, where the mixer
    // put it.
    voice_.looping = (flags & kPlayLooping) != 0;
    voice_.playing = true;
    return kOk;
}

Result Buffer::stop() {
    Lock lock(device_->mutex);
    if (primary_) {
        device_->primaryPlaying = false;
        return kOk;
    }
    // Stop events fire only on the change from playing to stopped, so a second stop, or one after
    // the voice has ended by itself, signals nothing.
    if (voice_.playing) {
        voice_.playing = false;
        device_->signalStop(voice_);
    }
    return kOk;
}

Result Buffer::getStatus(uint32_t* status) {
    if (status == nullptr) return kErrInvalidParam;
    Lock lock(device_->mutex);
    const bool playing = primary_ ? device_->primaryPlaying : voice_.playing;
    *status = kStatusLocSoftware;
    if (playing) *status |= kStatusPlaying;
    // A playing primary buffer reports looping whatever flags play was given.
    if (playing && (primary_ || voice_.looping)) *status |= kStatusLooping;
    return kOk;
}

Result Buffer::getCurrentPosition(uint32_t* play, uint32_t* write) {
    if (primary_) return kErrInvalidCall;
    Lock lock(device_->mutex);
    if (play) *play = playByte(voice_);
    if (write) *write = writeByte(voice_);
    return kOk;
}

Result Buffer::setCurrentPosition(uint32_t offset) {
    if (primary_) return kErrInvalidCall;
    Lock lock(device_->mutex);
    if (offset >= voice_.bytes) return kErrInvalidParam;
    // The division rounds down to a whole frame and the shift clears the fraction: offset 10 with
    // 4-byte frames becomes frame 2, byte 8.
    voice_.position = static_cast<uint64_t>(offset / voice_.format.blockAlign) << 32;
    return kOk;
}

Result Buffer::setVolume(int32_t volume) {
    Lock lock(device_->mutex);
    // The control flag is tested before the value, so a buffer without volume control says so even
    // for a volume out of range.
    if (!(voice_.flags & kBufCtrlVolume)) return kErrControlUnavailable;
    if (volume < kVolumeMin || volume > kVolumeMax) return kErrInvalidParam;
    voice_.volume = volume;
    return kOk;
}

Result Buffer::getVolume(int32_t* out) {
    if (out == nullptr) return kErrInvalidParam;
    Lock lock(device_->mutex);
    if (!(voice_.flags & kBufCtrlVolume)) return kErrControlUnavailable;
    *out = voice_.volume;
    return kOk;
}

Result Buffer::setPan(int32_t pan) {
    Lock lock(device_->mutex);
    if (!(voice_.flags & kBufCtrlPan)) return kErrControlUnavailable;
    if (pan < kPanLeft || pan > kPanRight) return kErrInvalidParam;
    // The mixer applies pan only to voices without 3-D control; on a 3-D buffer the value is
    // stored but not heard.
    voice_.pan = pan;
    return kOk;
}

Result Buffer::getPan(int32_t* out) {
    if (out == nullptr) return kErrInvalidParam;
    Lock lock(device_->mutex);
    if (!(voice_.flags & kBufCtrlPan)) return kErrControlUnavailable;
    *out = voice_.pan;
    return kOk;
}

Result Buffer::setFrequency(uint32_t hertz) {
    Lock lock(device_->mutex);
    if (primary_ || !(voice_.flags & kBufCtrlFrequency)) return kErrControlUnavailable;
    // The special value is replaced before the range check, so the format's own rate must pass it
    // too.
    if (hertz == kFrequencyOriginal) hertz = voice_.format.samplesPerSec;
    if (hertz < kFrequencyMin || hertz > kFrequencyMax) return kErrInvalidParam;
    // The format keeps its rate. The new speed counts from the next render, and the write cursor's
    // lead grows or shrinks with it.
    voice_.frequency = hertz;
    return kOk;
}

Result Buffer::getFrequency(uint32_t* out) {
    if (out == nullptr) return kErrInvalidParam;
    Lock lock(device_->mutex);
    if (primary_ || !(voice_.flags & kBufCtrlFrequency)) return kErrControlUnavailable;
    *out = voice_.frequency;
    return kOk;
}

Result Buffer::get3D(Buffer3D** out) {
    if (out == nullptr) return kErrInvalidParam;
    *out = nullptr;
    if (primary_ || !(voice_.flags & kBufCtrl3D)) return kErrNoInterface;
    // The reference is taken on the whole buffer, because the part's release goes to its owner;
    // without it that release would drop someone else's count.
    addRef();
    *out = &part3D_;
    return kOk;
}

Result Buffer::getNotify(Notify** out) {
    if (out == nullptr) return kErrInvalidParam;
    *out = nullptr;
    if (primary_ || !(voice_.flags & kBufCtrlPositionNotify)) return kErrNoInterface;
    addRef();
    *out = &notify_;
    return kOk;
}

Result Buffer::getListener(Listener** out) {
    if (out == nullptr) return kErrInvalidParam;
    *out = nullptr;
    // The listener is reached through the primary buffer and the 3-D settings through secondary
    // ones, though both need the same flag.
    if (!primary_ || !(voice_.flags & kBufCtrl3D)) return kErrNoInterface;
    addRef();
    *out = &listener_;
    return kOk;
}

// --- 3-D settings ---

uint32_t Buffer3D::addRef() { return owner_->addRef(); }
uint32_t Buffer3D::release() { return owner_->release(); }

// Runs set on the pending values and, when applied at once, again on the current ones. So set may
// run twice and must give the same result each time. Writing both copies keeps a later commit from
// bringing back an older value.
template <typename F>
Result Buffer3D::change(uint32_t apply, F&& set) {
    if (apply != kApplyImmediate && apply != kApplyDeferred) return kErrInvalidParam;
    Lock lock(owner_->device_->mutex);
    Voice& v = owner_->voice_;
    Result r = set(v.pending);
    if (r == kOk && apply == kApplyImmediate) set(v.current);
    return r;
}

namespace {
// Keeps NaN and infinity out of the vectors that the mixer's 3-D step works with; the listener's
// setters use it too.
bool finite3(float x, float y, float z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
}  // namespace

Result Buffer3D::setPosition(float x, float y, float z, uint32_t apply) {
    if (!finite3(x, y, z)) return kErrInvalidParam;
    return change(apply, [&](Params3D& p) {
        p.position = Vector{x, y, z};
        return kOk;
    });
}

Result Buffer3D::setVelocity(float x, float y, float z, uint32_t apply) {
    if (!finite3(x, y, z)) return kErrInvalidParam;
    return change(apply, [&](Params3D& p) {
        p.velocity = Vector{x, y, z};
        return kOk;
    });
}

Result Buffer3D::setMinDistance(float distance, uint32_t apply) {
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // along with 0 and negatives.
    if (!(distance > 0) || !std::isfinite(distance)) return kErrInvalidParam;
    return change(apply, [&](Params3D& p) {
        p.minDistance = distance;
        return kOk;
    });
}

Result Buffer3D::setMaxDistance(float distance, uint32_t apply) {
    if (!(distance > 0) || !std::isfinite(distance)) return kErrInvalidParam;
    return change(apply, [&](Params3D& p) {
        p.maxDistance = distance;
        return kOk;
    });
}

Result Buffer3D::setConeAngles(uint32_t inside, uint32_t outside, uint32_t apply) {
    // Equal angles are accepted, and so is a full 360 for both; an inside cone wider than the
    // outside one is not.
    if (inside > 360 || outside > 360 || inside > outside) return kErrInvalidParam;
    return change(apply, [&](Params3D& p) {
        p.insideConeAngle = inside;
        p.outsideConeAngle = outside;
        return kOk;
    });
}

Result Buffer3D::setConeOrientation(float x, float y, float z, uint32_t apply) {
    if (!finite3(x, y, z)) return kErrInvalidParam;
    return change(apply, [&](Params3D& p) {
        p.coneOrientation = Vector{x, y, z};
        return kOk;
    });
}

Result Buffer3D::setConeOutsideVolume(int32_t volume, uint32_t apply) {
    if (volume < kVolumeMin || volume > kVolumeMax) return kErrInvalidParam;
    return change(apply, [&](Params3D& p) {
        p.coneOutsideVolume = volume;
        return kOk;
    });
}

Result Buffer3D::setMode(uint32_t mode, uint32_t apply) {
    if (mode > kMode3DDisable) return kErrInvalidParam;
    return change(apply, [&](Params3D& p) {
        p.mode = mode;
        return kOk;
    });
}

// Like the getters below, reads the current values, so a deferred change does not show until it is
// committed.
Result Buffer3D::getPosition(Vector* out) {
    if (out == nullptr) return kErrInvalidParam;
    Lock lock(owner_->device_->mutex);
    *out = owner_->voice_.current.position;
    return kOk;
}

Result Buffer3D::getVelocity(Vector* out) {
    if (out == nullptr) return kErrInvalidParam;
    Lock lock(owner_->device_->mutex);
    *out = owner_->voice_.current.velocity;
    return kOk;
}

Result Buffer3D::getMinDistance(float* out) {
    if (out == nullptr) return kErrInvalidParam;
    Lock lock(owner_->device_->mutex);
    *out = owner_->voice_.current.minDistance;
    return kOk;
}

Result Buffer3D::getMaxDistance(float* out) {
    if (out == nullptr) return kErrInvalidParam;
    Lock lock(owner_->device_->mutex);
    *out = owner_->voice_.current.maxDistance;
    return kOk;
}

Result Buffer3D::getConeAngles(uint32_t* inside, uint32_t* outside) {
    // Either pointer may be null when the caller wants just one of the angles.
    Lock lock(owner_->device_->mutex);
    if (inside) *inside = owner_->voice_.current.insideConeAngle;
    if (outside) *outside = owner_->voice_.current.outsideConeAngle;
    return kOk;
}

Result Buffer3D::getConeOrientation(Vector* out) {
    if (out == nullptr) return kErrInvalidParam;
    Lock lock(owner_->device_->mutex);
    *out = owner_->voice_.current.coneOrientation;
    return kOk;
}

Result Buffer3D::getConeOutsideVolume(int32_t* out) {
    if (out == nullptr) return kErrInvalidParam;
    Lock lock(owner_->device_->mutex);
    *out = owner_->voice_.current.coneOutsideVolume;
    return kOk;
}

Result Buffer3D::getMode(uint32_t* out) {
    if (out == nullptr) return kErrInvalidParam;
    Lock lock(owner_->device_->mutex);
    *out = owner_->voice_.current.mode;
    return kOk;
}

// --- Notifications ---

uint32_t Notify::addRef() { return owner_->addRef(); }
uint32_t Notify::release() { return owner_->release(); }

// Replaces the whole list, and a count of 0 clears it. The event pointers are stored for the mixer
// to signal later, so the events must stay alive as long as they are listed.
Result Notify::setNotificationPositions(uint32_t count, const PositionNotify* positions) {
    if (count > 0 && positions == nullptr) return kErrInvalidParam;
    Lock lock(owner_->device_->mutex);
    Voice& v = owner_->voice_;
    // The list can change only while the voice is stopped.
    if (v.playing) return kErrInvalidCall;
    // Every entry is checked before the list is touched, so one bad entry leaves the old list
    // whole. An offset must lie inside the buffer unless it is the stop marker.
    for (uint32_t i = 0; i < count; ++i)
        if (positions[i].event == nullptr ||
            (positions[i].offset != kOffsetStop && positions[i].offset >= v.bytes))
            return kErrInvalidParam;
    v.notifies.assign(positions, positions + count);
    return kOk;
}

// --- Listener ---

uint32_t Listener::addRef() { return owner_->addRef(); }
uint32_t Listener::release() { return owner_->release(); }

// Works as Buffer3D::change does, but on the device's listener, which all 3-D voices are heard by.
template <typename F>
Result Listener::change(uint32_t apply, F&& set) {
    if (apply != kApplyImmediate && apply != kApplyDeferred) return kErrInvalidParam;
    Lock lock(owner_->device_->mutex);
    DeviceState& d = *owner_->device_;
    Result r = set(d.listenerPending);
    if (r == kOk && apply == kApplyImmediate) set(d.listener);
    return r;
}

Result Listener::setPosition(float x, float y, float z, uint32_t apply) {
    if (!finite3(x, y, z)) return kErrInvalidParam;
    return change(apply, [&](ListenerParams& p) {
        p.position = Vector{x, y, z};
        return kOk;
    });
}

Result Listener::setVelocity(float x, float y, float z, uint32_t apply) {
    if (!finite3(x, y, z)) return kErrInvalidParam;
    return change(apply, [&](ListenerParams& p) {
        p.velocity = Vector{x, y, z};
        return kOk;
    });
}

Result Listener::setOrientation(float fx, float fy, float fz, float tx, float ty, float tz, uint32_t apply) {
    // Only finiteness is checked: the vectors are stored as given, neither normalized nor made
    // perpendicular.
    if (!finite3(fx, fy, fz) || !finite3(tx, ty, tz)) return kErrInvalidParam;
    return change(apply, [&](ListenerParams& p) {
        p.front = Vector{fx, fy, fz};
        p.top = Vector{tx, ty, tz};
        return kOk;
    });
}

Result Listener::setDistanceFactor(float factor, uint32_t apply) {
    if (!(factor > 0) || !std::isfinite(factor)) return kErrInvalidParam;
    return change(apply, [&](ListenerParams& p) {
        p.distanceFactor = factor;
        return kOk;
    });
}

Result Listener::setRolloffFactor(float factor, uint32_t apply) {
    // 0 is allowed here, unlike for the distance factor. The test is written so that NaN fails it.
    if (!(factor >= 0 && factor <= kMaxRolloffFactor)) return kErrInvalidParam;
    return change(apply, [&](ListenerParams& p) {
        p.rolloffFactor = factor;
        return kOk;
    });
}

Result Listener::setDopplerFactor(float factor, uint32_t apply) {
    if (!(factor >= 0 && factor <= kMaxDopplerFactor)) return kErrInvalidParam;
    return change(apply, [&](ListenerParams& p) {
        p.dopplerFactor = factor;
        return kOk;
    });
}

Result Listener::getPosition(Vector* out) {
    if (out == nullptr) return kErrInvalidParam;
    Lock lock(owner_->device_->mutex);
    *out = owner_->device_->listener.position;
    return kOk;
}

Result Listener::getVelocity(Vector* out) {
    if (out == nullptr) return kErrInvalidParam;
    Lock lock(owner_->device_->mutex);
    *out = owner_->device_->listener.velocity;
    return kOk;
}

Result Listener::getOrientation(Vector* front, Vector* top) {
    Lock lock(owner_->device_->mutex);
    // Each vector is optional, so a caller may ask for one and pass null for the other.
    if (front) *front = owner_->device_->listener.front;
    if (top) *top = owner_->device_->listener.top;
    return kOk;
}

Result Listener::getDistanceFactor(float* out) {
    if (out == nullptr) return kErrInvalidParam;
    Lock lock(owner_->device_->mutex);
    *out = owner_->device_->listener.distanceFactor;
    return kOk;
}

Result Listener::getRolloffFactor(float* out) {
    if (out == nullptr) return kErrInvalidParam;
    Lock lock(owner_->device_->mutex);
    *out = owner_->device_->listener.rolloffFactor;
    return kOk;
}

Result Listener::getDopplerFactor(float* out) {
    if (out == nullptr) return kErrInvalidParam;
    Lock lock(owner_->device_->mutex);
    *out = owner_->device_->listener.dopplerFactor;
    return kOk;
}

// Moves the listener and the secondary buffers under one lock, so a render sees either all of the
// deferred changes or none.
Result Listener::commitDeferredSettings() {
    Lock lock(owner_->device_->mutex);
    DeviceState& d = *owner_->device_;
    d.listener = d.listenerPending;
    // Voices without deferred changes are copied too, which alters nothing because immediate
    // settings were written to both copies.
    for (Buffer* b : d.buffers) b->voice_.current = b->voice_.pending;
    return kOk;
}

}  // namespace plat::ad8

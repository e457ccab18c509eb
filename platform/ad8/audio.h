// The sound object and its buffers: cooperative level on a window, the primary buffer (output
// format, the 3-D listener), secondary buffers of PCM samples (lock with wrap, duplicate, volume,
// pan, frequency, play/loop/stop, status, cursors, position notifications) and their 3-D settings
// (position, velocity, distances, cones, mode; at once or deferred to the listener's commit).
//
// Objects are reference counted (addRef/release); every operation returns a Result and runs under
// the sound object's lock. The software mixer (mixer.cpp) plays the buffers into the audio output
// that the cooperative level's window hands out (plat::win::Window::audioOutput); a window without
// one gets a silent output on the real clock, so buffers play, end and notify as on a device.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/ad8/ad8_types.h"
#include "platform/ad8/voice.h"

namespace plat::ad8 {

class Buffer;
class DeviceState;

// The 3-D settings of a secondary buffer made with kBufCtrl3D. Its references are its buffer's.
class Buffer3D {
public:
    uint32_t addRef();
    uint32_t release();
    Result setPosition(float x, float y, float z, uint32_t apply);
    Result getPosition(Vector* out);
    Result setVelocity(float x, float y, float z, uint32_t apply);
    Result getVelocity(Vector* out);
    // Distances above 0 (kErrInvalidParam otherwise; the old value stays).
    Result setMinDistance(float distance, uint32_t apply);
    Result getMinDistance(float* out);
    Result setMaxDistance(float distance, uint32_t apply);
    Result getMaxDistance(float* out);
    // Whole cone angles in degrees, 0 to 360, inside not above outside.
    Result setConeAngles(uint32_t inside, uint32_t outside, uint32_t apply);
    Result getConeAngles(uint32_t* inside, uint32_t* outside);
    Result setConeOrientation(float x, float y, float z, uint32_t apply);
    Result getConeOrientation(Vector* out);
    Result setConeOutsideVolume(int32_t volume, uint32_t apply);
    Result getConeOutsideVolume(int32_t* out);
    Result setMode(uint32_t mode, uint32_t apply);
    Result getMode(uint32_t* out);

private:
    friend class Buffer;
    explicit Buffer3D(Buffer* owner) : owner_(owner) {}
    template <typename F>
    Result change(uint32_t apply, F&& set);
    Buffer* owner_;
};

// Position notifications of a buffer made with kBufCtrlPositionNotify.
class Notify {
public:
    uint32_t addRef();
    uint32_t release();
    // Replaces the positions (byte offsets inside the buffer, or kOffsetStop); only while stopped.
    Result setNotificationPositions(uint32_t count, const PositionNotify* positions);

private:
    friend class Buffer;
    explicit Notify(Buffer* owner) : owner_(owner) {}
    Buffer* owner_;
};

// The listener of the primary buffer made with kBufCtrl3D.
class Listener {
public:
    uint32_t addRef();
    uint32_t release();
    Result setPosition(float x, float y, float z, uint32_t apply);
    Result getPosition(Vector* out);
    Result setVelocity(float x, float y, float z, uint32_t apply);
    Result getVelocity(Vector* out);
    Result setOrientation(float frontX, float frontY, float frontZ, float topX, float topY, float topZ,
                          uint32_t apply);
    Result getOrientation(Vector* front, Vector* top);
    // Metres per unit, above 0.
    Result setDistanceFactor(float factor, uint32_t apply);
    Result getDistanceFactor(float* out);
    // 0 to kMaxRolloffFactor.
    Result setRolloffFactor(float factor, uint32_t apply);
    Result getRolloffFactor(float* out);
    // 0 to kMaxDopplerFactor.
    Result setDopplerFactor(float factor, uint32_t apply);
    Result getDopplerFactor(float* out);
    // Every deferred setting of the listener and of all 3-D buffers takes effect.
    Result commitDeferredSettings();

private:
    friend class Buffer;
    explicit Listener(Buffer* owner) : owner_(owner) {}
    template <typename F>
    Result change(uint32_t apply, F&& set);
    Buffer* owner_;
};

class Buffer {
public:
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    uint32_t addRef();
    uint32_t release();

    Result getCaps(uint32_t* flags, uint32_t* bytes);
    Result getFormat(WaveFormat* out);
    // Primary buffer only, at the priority level or above: the output's rate (PCM, 1 or 2 channels,
    // 8 or 16 bits, 100 to 200000 Hz; the mix is always 16-bit stereo).
    Result setFormat(const WaveFormat& format);

    // Secondary buffers: up to two regions (the second from the start of the buffer when the lock
    // wraps). kLockEntireBuffer locks all of it; kLockFromWriteCursor starts at the write cursor.
    Result lock(uint32_t offset, uint32_t bytes, void** first, uint32_t* firstBytes, void** second,
                uint32_t* secondBytes, uint32_t flags);
    Result unlock(void* first, uint32_t firstBytes, void* second, uint32_t secondBytes);

    // Plays from the play cursor, in a loop with kPlayLooping; a buffer that plays goes on (its
    // looping flag is updated). A non-looping buffer stops at its end and its cursor goes back to 0.
    Result play(uint32_t flags);
    // Stops where it is; a buffer that played signals its kOffsetStop notifications.
    Result stop();
    Result getStatus(uint32_t* status);
    // Play cursor: the next byte to be mixed; write cursor: where writing is safe (10 ms ahead).
    Result getCurrentPosition(uint32_t* play, uint32_t* write);
    Result setCurrentPosition(uint32_t offset);

    // kBufCtrlVolume: kVolumeMin to kVolumeMax.
    Result setVolume(int32_t volume);
    Result getVolume(int32_t* out);
    // kBufCtrlPan (2-D buffers): kPanLeft to kPanRight.
    Result setPan(int32_t pan);
    Result getPan(int32_t* out);
    // kBufCtrlFrequency: kFrequencyMin to kFrequencyMax, or kFrequencyOriginal.
    Result setFrequency(uint32_t hertz);
    Result getFrequency(uint32_t* out);

    // The parts (each adds a reference to this buffer).
    Result get3D(Buffer3D** out);
    Result getNotify(Notify** out);
    Result getListener(Listener** out);

private:
    friend class Audio;
    friend class Buffer3D;
    friend class Notify;
    friend class Listener;
    friend class DeviceState;
    Buffer(std::shared_ptr<DeviceState> device, bool primary);
    ~Buffer();

    std::atomic<uint32_t> refs_{1};
    std::shared_ptr<DeviceState> device_;
    const bool primary_;
    Voice voice_;
    Buffer3D part3D_{this};
    Notify notify_{this};
    Listener listener_{this};
};

// The sound object on the default (only) device.
class Audio {
public:
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    uint32_t addRef();
    // The last reference detaches the mixer from the output; buffers still held stay valid but
    // are no longer mixed.
    uint32_t release();

    // window: a window handle (a plat::win::Window address), not null. Level kCoopNormal,
    // kCoopPriority, kCoopExclusive or kCoopWritePrimary. The first call attaches the mixer to the
    // window's audio output (or to a silent one on the real clock).
    Result setCooperativeLevel(void* window, uint32_t level);
    // kBufPrimary: the primary buffer (the same object each time; bytes 0, no format). Otherwise a
    // secondary buffer of desc.bytes (kBufferSizeMin to kBufferSizeMax) in desc.format (PCM, 1 or 2
    // channels, 8 or 16 bits, block alignment channels x bits / 8, kFrequencyMin to
    // kFrequencyMax), filled with silence.
    Result createBuffer(const BufferDesc& desc, Buffer** out);
    // A buffer sharing the original's samples, with its settings, stopped at 0.
    Result duplicateBuffer(Buffer* original, Buffer** out);

private:
    friend Result createAudio(Audio** out);
    Audio();
    ~Audio();

    std::atomic<uint32_t> refs_{1};
    std::shared_ptr<DeviceState> device_;
};

Result createAudio(Audio** out);

}  // namespace plat::ad8

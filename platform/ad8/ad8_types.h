// Result codes, flags and records of the sound layer ("Audiodev 8").
#pragma once

#include <cstdint>

namespace plat::os {
struct Event;
}

namespace plat::ad8 {

// Result of every operation: kOk or a negative failure code.
using Result = int32_t;

constexpr Result kOk = 0;
constexpr Result kErrGeneric = -0x7A8D0001;
constexpr Result kErrInvalidParam = -0x7A8D0002;
constexpr Result kErrOutOfMemory = -0x7A8D0003;
constexpr Result kErrInvalidCall = -0x7A8D0004;         // not in this state (locked, playing, primary...)
constexpr Result kErrControlUnavailable = -0x7A8D0005;  // the buffer was made without that control
constexpr Result kErrBadFormat = -0x7A8D0006;
constexpr Result kErrPriorityNeeded = -0x7A8D0007;  // the cooperative level is too low
constexpr Result kErrNoInterface = -0x7A8D0008;

inline bool failed(Result r) { return r < 0; }

// Cooperative levels.
constexpr uint32_t kCoopNormal = 1;
constexpr uint32_t kCoopPriority = 2;
constexpr uint32_t kCoopExclusive = 3;
constexpr uint32_t kCoopWritePrimary = 4;

// Buffer description flags.
constexpr uint32_t kBufPrimary = 0x1;
constexpr uint32_t kBufStatic = 0x2;
constexpr uint32_t kBufLocSoftware = 0x8;
constexpr uint32_t kBufCtrl3D = 0x10;
constexpr uint32_t kBufCtrlFrequency = 0x20;
constexpr uint32_t kBufCtrlPan = 0x40;
constexpr uint32_t kBufCtrlVolume = 0x80;
constexpr uint32_t kBufCtrlPositionNotify = 0x100;
constexpr uint32_t kBufGetCurrentPosition2 = 0x10000;  // the precise play cursor (always precise here)
constexpr uint32_t kBufMute3DAtMaxDistance = 0x20000;  // silent while farther than the maximum distance
constexpr uint32_t kBufLocDefer = 0x40000;

// 3-D algorithms (all mix the same way here: panning, roll-off, cones, Doppler).
constexpr int32_t kAlgorithmDefault = 0;
constexpr int32_t kAlgorithmNoVirtualization = 1;

// Play flags.
constexpr uint32_t kPlayLooping = 0x1;
constexpr uint32_t kPlayTerminateByDistance = 0x10;  // accepted; every buffer is mixed in software

// Status bits.
constexpr uint32_t kStatusPlaying = 0x1;
constexpr uint32_t kStatusBufferLost = 0x2;
constexpr uint32_t kStatusLooping = 0x4;
constexpr uint32_t kStatusLocSoftware = 0x8;

// Lock flags.
constexpr uint32_t kLockFromWriteCursor = 0x1;
constexpr uint32_t kLockEntireBuffer = 0x2;

// How a 3-D setting is applied: at once, or at the listener's next commitDeferredSettings.
constexpr uint32_t kApplyImmediate = 0;
constexpr uint32_t kApplyDeferred = 1;

// 3-D processing modes of a buffer.
constexpr uint32_t kMode3DNormal = 0;        // world position, relative to the listener
constexpr uint32_t kMode3DHeadRelative = 1;  // position in the listener's own axes
constexpr uint32_t kMode3DDisable = 2;       // no 3-D processing

// Volumes in hundredths of a decibel.
constexpr int32_t kVolumeMin = -10000;
constexpr int32_t kVolumeMax = 0;
constexpr int32_t kPanLeft = -10000;
constexpr int32_t kPanRight = 10000;

// Frequencies in Hz; 0 sets the format's own rate again.
constexpr uint32_t kFrequencyOriginal = 0;
constexpr uint32_t kFrequencyMin = 100;
constexpr uint32_t kFrequencyMax = 200000;

// Buffer sizes in bytes.
constexpr uint32_t kBufferSizeMin = 4;
constexpr uint32_t kBufferSizeMax = 0x0FFFFFFF;

// Defaults and limits of the 3-D settings.
constexpr float kDefaultMinDistance = 1.0f;
constexpr float kDefaultMaxDistance = 1e9f;
constexpr uint32_t kDefaultConeAngle = 360;
constexpr float kMaxRolloffFactor = 10.0f;
constexpr float kMaxDopplerFactor = 10.0f;
// The speed of sound in metres per second; the distance factor gives metres per unit.
constexpr float kSpeedOfSound = 343.0f;

// A notification position that stands for "the buffer stopped".
constexpr uint32_t kOffsetStop = 0xFFFFFFFFu;

constexpr uint16_t kFormatPcm = 1;

// The sample format of a buffer (the fields of a wave file's "fmt " chunk).
struct WaveFormat {
    uint16_t formatTag = kFormatPcm;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
};

struct BufferDesc {
    uint32_t flags = 0;
    uint32_t bytes = 0;                  // 0 for the primary buffer
    const WaveFormat* format = nullptr;  // null for the primary buffer
    int32_t algorithm = kAlgorithmDefault;
};

// Vectors in the sound layer's own axes: x right, y up, z forward (left-handed).
struct Vector {
    float x = 0;
    float y = 0;
    float z = 0;
};

// An event to set when the play cursor passes a byte offset (or kOffsetStop: when the buffer stops).
struct PositionNotify {
    uint32_t offset = 0;
    plat::os::Event* event = nullptr;
};

}  // namespace plat::ad8

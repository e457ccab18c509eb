/*
 * Creates the sound object and its primary and secondary buffers. The object and its buffers share
 * one DeviceState, whose mutex guards the window, the level, the primary pointer and the buffer
 * list. Requests are checked before anything is allocated, and a secondary buffer is set up before
 * it joins the list. The first setCooperativeLevel call also attaches the output.
 */
#include "platform/ad8/audio.h"

#include <algorithm>
#include <new>

#include "platform/ad8/device_state.h"
#include "platform/win/window.h"

namespace plat::ad8 {

namespace {

// The block alignment must agree with the other fields: 2 channels of 16 bits need 2 * 16 / 8 = 4.
bool validPcm(const WaveFormat& f) {
    return f.formatTag == kFormatPcm && (f.channels == 1 || f.channels == 2) &&
           (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
           f.blockAlign == f.channels * f.bitsPerSample / 8 && f.samplesPerSec >= kFrequencyMin &&
           f.samplesPerSec <= kFrequencyMax;
}

}  // namespace

Audio::Audio() : device_(std::make_shared<DeviceState>()) {}

// Buffers hold their own reference to the state, so it can outlive this object.
Audio::~Audio() { device_->detach(); }

uint32_t Audio::addRef() { return ++refs_; }

uint32_t Audio::release() {
    // The count is kept in a local because members are gone after the delete.
    const uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
}

Result createAudio(Audio** out) {
    if (out == nullptr) return kErrInvalidParam;
    *out = new (std::nothrow) Audio;
    return *out ? kOk : kErrOutOfMemory;
}

Result Audio::setCooperativeLevel(void* window, uint32_t level) {
    if (window == nullptr || level < kCoopNormal || level > kCoopWritePrimary) return kErrInvalidParam;
    bool first;
    {
        std::lock_guard<std::mutex> lock(device_->mutex);
        first = device_->window == nullptr;
        device_->window = window;
        device_->level = level;
    }
    // Only the call that found no window attaches, after the lock's scope has ended; later calls
    // just replace window and level.
    if (first) device_->attach(plat::win::windowFromHandle(window)->audioOutput());
    return kOk;
}

Result Audio::createBuffer(const BufferDesc& desc, Buffer** out) {
    if (out == nullptr) return kErrInvalidParam;
    *out = nullptr;
    if (desc.flags & kBufPrimary) {
        if (desc.bytes != 0 || desc.format != nullptr ||
            (desc.flags & (kBufCtrlFrequency | kBufCtrlPositionNotify)))
            return kErrInvalidParam;
        std::lock_guard<std::mutex> lock(device_->mutex);
        if (device_->primary != nullptr) {
            device_->primary->addRef();
            // Flags accumulate on the shared primary, so a later caller can add a control but not
            // remove one.
            device_->primary->voice_.flags |= desc.flags;
            *out = device_->primary;
            return kOk;
        }
        auto* b = new (std::nothrow) Buffer(device_, true);
        if (b == nullptr) return kErrOutOfMemory;
        b->voice_.flags = desc.flags;
        b->voice_.format = device_->primaryFormat;
        device_->primary = b;
        *out = b;
        return kOk;
    }
    if (desc.format == nullptr) return kErrInvalidParam;
    if (!validPcm(*desc.format)) return kErrBadFormat;
    if (desc.bytes < kBufferSizeMin || desc.bytes > kBufferSizeMax || desc.bytes < desc.format->blockAlign)
        return kErrInvalidParam;
    if ((desc.flags & kBufCtrl3D) && (desc.flags & kBufCtrlPan)) return kErrInvalidParam;
    auto* b = new (std::nothrow) Buffer(device_, false);
    if (b == nullptr) return kErrOutOfMemory;
    Voice& v = b->voice_;
    try {
        // 8-bit PCM is unsigned with its midpoint at 128, while 16-bit PCM is signed and silent at
        // 0.
        const uint8_t silence = desc.format->bitsPerSample == 8 ? 128 : 0;
        v.data = std::make_shared<std::vector<uint8_t>>(desc.bytes, silence);
    } catch (...) {
        delete b;
        return kErrOutOfMemory;
    }
    v.flags = desc.flags;
    v.format = *desc.format;
    v.format.extraSize = 0;
    v.bytes = desc.bytes;
    // Rounds down to whole frames: 1001 bytes at alignment 4 give 250 frames, and the last byte
    // belongs to none.
    v.frames = desc.bytes / desc.format->blockAlign;
    v.frequency = desc.format->samplesPerSec;
    std::lock_guard<std::mutex> lock(device_->mutex);
    device_->buffers.push_back(b);
    *out = b;
    return kOk;
}

Result Audio::duplicateBuffer(Buffer* original, Buffer** out) {
    // The original must belong to this device, since only this device's mutex protects the copy
    // below.
    if (original == nullptr || out == nullptr || original->primary_ || original->device_ != device_)
        return kErrInvalidParam;
    auto* b = new (std::nothrow) Buffer(device_, false);
    if (b == nullptr) return kErrOutOfMemory;
    std::lock_guard<std::mutex> lock(device_->mutex);
    // Copies the settings but shares the sample storage, so samples written through one buffer
    // change the other; the playback state and notifications are then reset.
    b->voice_ = original->voice_;
    b->voice_.playing = false;
    b->voice_.looping = false;
    b->voice_.position = 0;
    b->voice_.notifies.clear();
    device_->buffers.push_back(b);
    *out = b;
    return kOk;
}

}  // namespace plat::ad8

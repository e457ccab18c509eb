/*
 * Carries out the calls common to the input devices and leaves state layout, object lists and
 * event decoding to virtual hooks. A caller sets a data format, may set a cooperative level and a
 * buffer size, then acquires; only then can state and buffered reads succeed. Window events arrive
 * in onRawInput, which handles focus and device loss itself and hands the rest to handleRaw, from
 * where a subclass can queue changes through record for getDeviceData. acquired_ and lost_
 * together decide what a refused read answers.
 */
#include "platform/id8/device_base.h"

#include <algorithm>
#include <cstring>

namespace plat::id8 {

// With a size of 8, "Keyboard" is cut to "Keyboar", since one byte is kept for the terminator. A
// null text gives an empty name; a size of 0 writes nothing.
void copyName(char* out, size_t size, const char* text) {
    if (size == 0) return;
    // The rest of the field is zeroed, as a device description's fixed-size names are.
    const size_t n = text != nullptr ? strnlen(text, size - 1) : 0;
    std::memset(out, 0, size);
    if (n > 0) std::memcpy(out, text, n);
}

DeviceBase::DeviceBase(Input* input, const DeviceInstance& instance)
    : input_(input), instance_(instance), window_(input->window()) {
    // This reference keeps the input object alive for nextSequence, even if its creator releases
    // it first.
    input_->addRef();
    window_->addInputListener(this);
}

DeviceBase::~DeviceBase() {
    // The listener is removed first so that the window keeps no pointer to a freed device; the
    // release below may delete the input object.
    window_->removeInputListener(this);
    input_->release();
}

uint32_t DeviceBase::addRef() { return ++refs_; }

uint32_t DeviceBase::release() {
    if (--refs_ > 0) return refs_;
    unacquire();
    delete this;
    return 0;
}

Result DeviceBase::getCapabilities(Capabilities* out) {
    if (out == nullptr) return kErrInvalidParam;
    *out = Capabilities{};
    fillCapabilities(out);
    out->type = instance_.type;
    if (attached()) out->flags |= kCapsAttached;
    if (polled()) out->flags |= kCapsPolled;
    return kOk;
}

Result DeviceBase::enumObjects(EnumObjectsCallback callback, void* context, uint32_t filter) {
    if (callback == nullptr) return kErrInvalidParam;
    std::vector<ObjectInstance> objects;
    listObjects(objects);
    for (const ObjectInstance& o : objects) {
        // kObjAll is 0 and would match no bits, so it is tested by itself. A filter of 0x3 passes
        // axes and buttons alike.
        if (filter != kObjAll && (o.filter & filter) == 0) continue;
        if (callback(o, context) == kEnumStop) break;
    }
    return kOk;
}

Result DeviceBase::getObjectInfo(ObjectInstance* out, uint32_t offset) {
    if (out == nullptr) return kErrInvalidParam;
    std::vector<ObjectInstance> objects;
    listObjects(objects);
    for (const ObjectInstance& o : objects) {
        if (o.offset == offset) {
            *out = o;
            return kOk;
        }
    }
    return kErrObjectNotFound;
}

Result DeviceBase::getDeviceInfo(DeviceInstance* out) {
    if (out == nullptr) return kErrInvalidParam;
    *out = instance_;
    return kOk;
}

Result DeviceBase::setDataFormat(uint32_t format) {
    if (acquired_) return kErrAcquired;
    // Each kind of device takes its own standard format.
    if (format != instance_.type) return kErrInvalidParam;
    format_ = format;
    return kOk;
}

Result DeviceBase::setCooperativeLevel(void* window, uint32_t flags) {
    if (acquired_) return kErrAcquired;
    const bool exclusive = flags & kCoopExclusive, nonExclusive = flags & kCoopNonExclusive;
    const bool foreground = flags & kCoopForeground, background = flags & kCoopBackground;
    // Equal booleans mean that both or neither of a pair was given: 0x6 (non-exclusive,
    // foreground) passes, while 0x3 names both sharing modes and fails.
    if (window == nullptr || exclusive == nonExclusive || foreground == background) return kErrInvalidParam;
    if (flags & ~(kCoopExclusive | kCoopNonExclusive | kCoopForeground | kCoopBackground | kCoopNoWinKey))
        return kErrInvalidParam;
    if (exclusive && background && instance_.type != kTypeJoystick) return kErrUnsupported;
    win::Window* w = win::windowFromHandle(window);
    if (w != window_) {
        window_->removeInputListener(this);
        window_ = w;
        window_->addInputListener(this);
    }
    cooperative_ = flags;
    return kOk;
}

Result DeviceBase::setProperty(uint32_t property, uint32_t how, uint32_t object, int32_t value) {
    switch (property) {
    case kPropBufferSize:
        if (how != kHowDevice || object != 0 || value < 0 || static_cast<uint32_t>(value) > kMaxBufferSize)
            return kErrInvalidParam;
        if (acquired_) return kErrAcquired;
        // An accepted size, even the present one, empties the queue and clears the overflow mark;
        // 0 turns buffering off.
        bufferSize_ = static_cast<uint32_t>(value);
        buffer_.clear();
        overflow_ = false;
        return kOk;
    case kPropDeadZone:
    case kPropSaturation:
        if (value < 0 || value > 10000) return kErrInvalidParam;
        return setAxisProperty(property, how, object, value, 0);
    case kPropRange: return kErrInvalidParam;      // a range has two values: setRangeProperty
    case kPropJoystickId: return kErrUnsupported;  // read only
    default: return kErrInvalidParam;
    }
}

Result DeviceBase::getProperty(uint32_t property, uint32_t how, uint32_t object, int32_t* value) {
    if (value == nullptr) return kErrInvalidParam;
    switch (property) {
    case kPropBufferSize:
        if (how != kHowDevice || object != 0) return kErrInvalidParam;
        *value = static_cast<int32_t>(bufferSize_);
        return kOk;
    case kPropDeadZone:
    case kPropSaturation:
    case kPropJoystickId: {
        int32_t unused = 0;
        return getAxisProperty(property, how, object, value, &unused);
    }
    default: return kErrInvalidParam;
    }
}

Result DeviceBase::setRangeProperty(uint32_t how, uint32_t object, int32_t min, int32_t max) {
    if (min >= max) return kErrInvalidParam;
    return setAxisProperty(kPropRange, how, object, min, max);
}

Result DeviceBase::getRangeProperty(uint32_t how, uint32_t object, int32_t* min, int32_t* max) {
    if (min == nullptr || max == nullptr) return kErrInvalidParam;
    return getAxisProperty(kPropRange, how, object, min, max);
}

Result DeviceBase::setAxisProperty(uint32_t, uint32_t, uint32_t, int32_t, int32_t) { return kErrUnsupported; }
Result DeviceBase::getAxisProperty(uint32_t, uint32_t, uint32_t, int32_t*, int32_t*) {
    return kErrUnsupported;
}

Result DeviceBase::acquire() {
    if (format_ == 0) return kErrInvalidParam;
    if (!attached()) return kErrUnplugged;
    // Tested after attached(), so an acquired device that is no longer attached answers
    // kErrUnplugged, not kNoEffect.
    if (acquired_) return kNoEffect;
    if ((cooperative_ & kCoopForeground) && !window_->isForeground()) return kErrOtherHasPriority;
    acquired_ = true;
    lost_ = false;
    // Changes left from an earlier acquisition are dropped here, because unacquire and lose keep
    // the queue. acquired_ is already true when onAcquire runs, so the hook may call record.
    buffer_.clear();
    overflow_ = false;
    onAcquire();
    return kOk;
}

Result DeviceBase::unacquire() {
    const bool was = acquired_;
    acquired_ = false;
    // After this, reads answer kErrNotAcquired instead of kErrInputLost, even when the device had
    // been lost.
    lost_ = false;
    return was ? kOk : kNoEffect;
}

void DeviceBase::lose() {
    if (!acquired_) return;
    acquired_ = false;
    lost_ = true;
}

Result DeviceBase::readable() const {
    if (format_ == 0) return kErrNotInitialized;
    if (!acquired_) return lost_ ? kErrInputLost : kErrNotAcquired;
    return kOk;
}

Result DeviceBase::poll() {
    Result r = readable();
    if (failed(r)) return r;
    return polled() ? kOk : kNoEffect;
}

Result DeviceBase::getDeviceState(uint32_t size, void* out) {
    if (out == nullptr || size != kStateSize[instance_.type]) return kErrInvalidParam;
    // Readiness is checked before writeState runs, so a refused read does not use up relative
    // movement such as a mouse's.
    Result r = readable();
    if (failed(r)) return r;
    writeState(out);
    return kOk;
}

Result DeviceBase::getDeviceData(DeviceObjectData* out, uint32_t* count, uint32_t flags) {
    if (count == nullptr || (flags & ~kDataPeek) != 0) return kErrInvalidParam;
    Result r = readable();
    if (failed(r)) return r;
    if (bufferSize_ == 0) return kErrNotBuffered;
    // On entry *count is the limit: with 10 asked for and 4 queued, n is 4. A *count of 0 moves no
    // records, yet still reports an overflow and, without kDataPeek, clears it.
    const size_t n = std::min<size_t>(*count, buffer_.size());
    if (out != nullptr) std::copy(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(n), out);
    Result result = overflow_ ? kBufferOverflow : kOk;
    if (!(flags & kDataPeek)) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(n));
        overflow_ = false;
    }
    *count = static_cast<uint32_t>(n);
    return result;
}

void DeviceBase::record(uint32_t offset, uint32_t data, uint32_t timeMs) {
    if (!acquired_ || bufferSize_ == 0) return;
    if (buffer_.size() >= bufferSize_) {
        // The buffer keeps the oldest changes; later ones are dropped until it is read.
        overflow_ = true;
        return;
    }
    // The sequence number is taken only for a stored record; dropped changes use none.
    buffer_.push_back(DeviceObjectData{offset, data, timeMs, input_->nextSequence()});
}

void DeviceBase::onRawInput(const win::RawInputEvent& event) {
    if (event.kind == win::RawInputEvent::kFocus) {
        if (event.value == 0 && (cooperative_ & kCoopForeground)) lose();
        return;
    }
    if (event.kind == win::RawInputEvent::kDeviceLost) {
        if (lostEventIsMine(event)) lose();
        return;
    }
    // Reached whether or not the device is acquired, so a subclass can follow the state at any
    // time; record ignores changes while not acquired.
    handleRaw(event);
}

}  // namespace plat::id8

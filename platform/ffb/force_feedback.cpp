/*
 * Opens the motors of a controller and plays the effects of a loaded project on them. A Device is
 * initialized first, a Project is then loaded, and the compound effects it creates start and stop
 * their parts on the haptic device. The Device and the compound effects share ownership of the
 * motors, so effects keep working on them after the Device has moved to another controller. The
 * Project owns the effects it hands out, and closing it or loading again destroys them.
 */
#include "platform/ffb/force_feedback.h"

#include <algorithm>

#include "platform/id8/input.h"
#include "platform/win/haptics.h"
#include "platform/win/window.h"

namespace plat::ffb {

// The opened motors of one controller; closed when the last device or effect lets go of them.
class Motors {
public:
    Motors(win::HapticDevice* device, int controller) : device_(device), controller_(controller) {}
    ~Motors() { device_->release(); }
    // Copying is ruled out because the destructor of a second copy would release the same device
    // again.
    Motors(const Motors&) = delete;
    Motors& operator=(const Motors&) = delete;
    win::HapticDevice* device() const { return device_; }
    int controller() const { return controller_; }

private:
    win::HapticDevice* device_;
    int controller_;
};

namespace {

// Returns null unless the controller is attached, has force feedback and can be opened, so callers
// can simply try one index after another.
std::shared_ptr<Motors> openMotors(win::Window* window, int controller) {
    win::ControllerInfo info;
    if (window == nullptr || !window->controllerInfo(controller, &info) || !info.attached ||
        !info.forceFeedback)
        return nullptr;
    win::HapticDevice* device = window->openHaptic(controller);
    if (device == nullptr) return nullptr;
    return std::make_shared<Motors>(device, controller);
}

}  // namespace

Device::Device() = default;
Device::~Device() = default;

bool Device::initialize(void* instanceHandle, void* windowHandle, id8::Input* input, id8::Device* device) {
    // The old motors are let go before anything is checked, so a failed call leaves the device
    // without motors.
    motors_.reset();
    if (device != nullptr) {
        id8::DeviceInstance instance;
        if (device->getDeviceInfo(&instance) != id8::kOk || instance.controllerIndex < 0) return false;
        win::Window* window = input != nullptr ? input->window() : nullptr;
        // The handles are a fallback for a missing input or one without a window; the instance
        // handle is preferred.
        if (window == nullptr) window = win::windowFromHandle(instanceHandle ? instanceHandle : windowHandle);
        motors_ = openMotors(window, instance.controllerIndex);
        return ready();
    }
    // No controller given: the first one with motors.
    win::Window* window = input != nullptr
                              ? input->window()
                              : win::windowFromHandle(instanceHandle ? instanceHandle : windowHandle);
    if (window == nullptr) return false;
    for (int i = 0; i < window->controllerCount() && !ready(); ++i) motors_ = openMotors(window, i);
    return ready();
}

int Device::controller() const { return motors_ ? motors_->controller() : -1; }

bool Effect::changeGain(int32_t gain) {
    gain = std::clamp(gain, 0, 10000);
    if (motors_ == nullptr || !motors_->device()->setEffectGain(id_, gain)) return false;
    // Stored after the device has accepted the value, so a refused change leaves the old gain on
    // record. A request of 12000 is clamped and recorded as 10000.
    shape_.gain = gain;
    return true;
}

bool CompoundEffect::start(uint32_t iterations, uint32_t /*flags*/) {
    const uint32_t count = iterations >= kRepeatForever ? win::kHapticRepeatForever : iterations;
    for (size_t i = 0; i < parts_.size(); ++i) {
        if (!motors_->device()->startEffect(parts_[i].id_, count)) {
            // Undoes a partial start, so the parts do not play incompletely. If the second of
            // three fails, i is 1: parts 0 and 1 are stopped and the third was not started.
            for (size_t j = 0; j <= i; ++j) motors_->device()->stopEffect(parts_[j].id_);
            return false;
        }
    }
    return true;
}

bool CompoundEffect::stop() {
    bool all = true;
    // The stop call stands left of the && so that it runs for every part, even after an earlier
    // one has failed.
    for (Effect& part : parts_) all = motors_->device()->stopEffect(part.id_) && all;
    return all;
}

Effect* CompoundEffect::containedEffect(int index) {
    if (index < 0 || index >= containedCount()) return nullptr;
    return &parts_[static_cast<size_t>(index)];
}

Project::~Project() { close(); }

bool Project::loadFromMemory(const void* data, size_t size, Device* device) {
    // Closing comes before the checks, so even a failed load destroys the effects created earlier.
    close();
    error_ = ProjectError();
    if (device == nullptr || !device->ready()) {
        error_.message = "no force-feedback device";
        return false;
    }
    return parseProject(data, size, &data_, &error_);
}

const char* Project::effectName(int index) const {
    if (index < 0 || index >= numEffects()) return nullptr;
    // The text belongs to the loaded data and is valid until the next load or close.
    return data_.effects[static_cast<size_t>(index)].name.c_str();
}

CompoundEffect* Project::createEffectByIndex(int index, Device* device, uint32_t /*flags*/) {
    if (index < 0 || index >= numEffects() || device == nullptr || !device->ready()) return nullptr;
    std::unique_ptr<CompoundEffect> effect(new CompoundEffect());
    effect->motors_ = device->motors_;
    win::HapticDevice* motors = effect->motors_->device();
    for (const win::HapticEffect& shape : data_.effects[static_cast<size_t>(index)].parts) {
        Effect part;
        part.shape_ = shape;
        part.id_ = motors->createEffect(shape);
        // A plain pointer is enough here, because the compound effect that holds the part also
        // shares ownership of the motors.
        part.motors_ = effect->motors_.get();
        // A negative id means the part was not created. The parts made so far are destroyed here,
        // since the unfinished effect is not in created_ and close would not reach them.
        if (part.id_ < 0) {
            for (const Effect& made : effect->parts_) motors->destroyEffect(made.id_);
            return nullptr;
        }
        effect->parts_.push_back(part);
    }
    created_.push_back(std::move(effect));
    return created_.back().get();
}

void Project::close() {
    for (const std::unique_ptr<CompoundEffect>& effect : created_) {
        // The device effects must go before created_ is cleared, since clearing may drop the last
        // hold on the motors and release the device.
        for (const Effect& part : effect->parts_) effect->motors_->device()->destroyEffect(part.id_);
    }
    created_.clear();
    data_.effects.clear();
}

}  // namespace plat::ffb

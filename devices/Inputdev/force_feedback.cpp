/*
 * Plays the effects of one loaded project on the controller selected last. start() probes once for
 * any force-feedback device, ffbSelectDevice opens the current one, and ffbLoadEffects creates the
 * project's effects on it, so selecting has to come before loading. The effects sit in an array in
 * project order, and the index that ffbFindEffect gives is what the start, stop, gain and query
 * calls take. Those calls go through playable(), which turns them into no-ops while nothing is
 * available or loaded.
 */
#include "devices/Inputdev/force_feedback.h"

#include <algorithm>

#include "devices/Inputdev/input_manager.h"
#include "support/interfaces/fmg.h"
#include "support/module_globals.h"
#include "support/module_new.h"
#include "support/strings.h"

namespace inputdev {

ForceFeedback::~ForceFeedback() = default;

void ForceFeedback::start(InputManager* input, void* instanceHandle, void* windowHandle) {
    input_ = input;
    instance_ = instanceHandle;
    window_ = windowHandle;
    device_ = nullptr;
    loaded_ = 0;
    // A temporary device on no controller in particular: is there any with force feedback?
    plat::ffb::Device probe;
    // One of the two handles is enough to try. The probe dies with this function, so device_ stays
    // null until ffbSelectDevice.
    available_ = (instance_ != nullptr || window_ != nullptr) &&
                 probe.initialize(instance_, window_, nullptr, nullptr);
}

void ForceFeedback::exit() {
    // The effects were created on device_, so they are stopped and the project closed before the
    // device is deleted.
    ffbUnloadEffects();
    modDelete(device_);
    device_ = nullptr;
}

// The caller owns the returned block and frees it with modFree. *size can be written even when
// null is returned, so it counts only with a block.
char* ForceFeedback::readFile(const char* file, int32_t* size) {
    FmgInterface* fmg = moduleGlobals().fmg;
    if (fmg == nullptr || file == nullptr || !fmg->fmgFileExists(file, 0)) return nullptr;
    *size = fmg->fmgGetFileSize(file);
    if (*size <= 0) return nullptr;
    char* buffer = static_cast<char*>(modAlloc(static_cast<size_t>(*size)));
    if (buffer == nullptr) return nullptr;
    const int32_t handle = fmg->fmgOpenFile(file, 0);
    const int32_t read = handle != -1 ? fmg->fmgReadFile(handle, buffer, *size) : 0;
    if (handle != -1) fmg->fmgCloseFile(handle);
    // A failed open leaves read at 0, which can't equal the positive size, so it ends here
    // together with short reads.
    if (read != *size) {
        modFree(buffer);
        return nullptr;
    }
    return buffer;
}

int ForceFeedback::ffbLoadEffects(const char* file) {
    if (!available_) return loaded_;
    // The old project goes before the new file is read, so a missing file leaves nothing loaded
    // and the call returns 0.
    if (loaded_) ffbUnloadEffects();
    int32_t size = 0;
    char* buffer = readFile(file, &size);
    if (buffer == nullptr) return loaded_;
    if (project_.loadFromMemory(buffer, static_cast<size_t>(size), device_)) {
        const int32_t count = project_.numEffects();
        effects_ =
            count > 0
                ? static_cast<EffectRecord*>(modAlloc(sizeof(EffectRecord) * static_cast<size_t>(count)))
                : nullptr;
        // A project without effects counts as loaded, with a null array; null with a positive
        // count means the allocation failed.
        if (count == 0 || effects_ != nullptr) {
            count_ = count;
            // An effect that could not be created keeps its slot as null, so the indexes still
            // match the project's names.
            for (int32_t i = 0; i < count; ++i)
                effects_[i] = {0, project_.createEffectByIndex(i, device_, 0)};
            loaded_ = 1;
        } else {
            project_.close();
        }
    }
    modFree(buffer);
    return loaded_;
}

// A second call finds count_ at 0 and stops nothing, so loading and exit can both call this
// without checking first.
void ForceFeedback::ffbUnloadEffects() {
    for (int32_t i = 0; i < count_; ++i) {
        if (effects_[i].effect != nullptr) effects_[i].effect->stop();
    }
    modFree(effects_);
    effects_ = nullptr;
    count_ = 0;
    project_.close();
    loaded_ = 0;
}

int ForceFeedback::ffbIsAvailable() { return available_; }

bool ForceFeedback::initializeOn(plat::ffb::Device* device, const ControlDescriptor* control) const {
    if (control == nullptr || control->type != kControlJoystickAxis || input_ == nullptr) return false;
    // A controller outside the list (or whose set-up failed) has no device to open motors on.
    plat::id8::Device* controller = input_->controllerDevice(control->device);
    if (controller == nullptr || input_->inputObject() == nullptr) return false;
    return device->initialize(instance_, window_, input_->inputObject(), controller);
}

int ForceFeedback::ffbIsForceFeedbackControl(const ControlDescriptor* control) {
    plat::ffb::Device probe;
    return initializeOn(&probe, control) ? 1 : 0;
}

// The previous device goes first, even when the descriptor is then refused: null or a button
// descriptor simply deselects.
int ForceFeedback::ffbSelectDevice(const ControlDescriptor* control) {
    modDelete(device_);
    device_ = nullptr;
    if (control == nullptr || control->type != kControlJoystickAxis) return 0;
    device_ = modNew<plat::ffb::Device>();
    return device_ != nullptr && initializeOn(device_, control) ? 1 : 0;
}

// With duplicate names the lowest index wins.
int ForceFeedback::ffbFindEffect(const char* name) {
    if (!loaded_ || name == nullptr || name[0] == 0) return -1;
    for (int32_t i = 0; i < count_; ++i) {
        if (strEqual(project_.effectName(i), name, 0)) return i;
    }
    return -1;
}

// The record returned may still hold a null effect, so callers that use the effect test it
// themselves.
ForceFeedback::EffectRecord* ForceFeedback::playable(int index) const {
    if (!available_ || !loaded_ || index < 0 || index >= count_) return nullptr;
    return &effects_[index];
}

int ForceFeedback::ffbStartEffect(int index) {
    EffectRecord* r = playable(index);
    if (r == nullptr || r->effect == nullptr || !r->effect->start(kFfbIterations, 0)) return 0;
    r->playing = 1;
    return 1;
}

void ForceFeedback::ffbStopEffect(int index) {
    EffectRecord* r = playable(index);
    if (r == nullptr || !r->playing) return;
    if (r->effect != nullptr) r->effect->stop();
    r->playing = 0;
}

// Reports what the start and stop calls recorded; the device is not asked.
int ForceFeedback::ffbIsEffectPlaying(int index) {
    EffectRecord* r = playable(index);
    return r != nullptr ? r->playing : 0;
}

void ForceFeedback::ffbSetEffectGain(int index, int percent) {
    EffectRecord* r = playable(index);
    if (r == nullptr || r->effect == nullptr) return;
    // Percent becomes hundredths of a percent: 45 gives 4500, 150 is held at 10000 and -5 at 0.
    const int32_t gain = std::clamp(percent, 0, 100) * 100;
    for (int i = 0; i < r->effect->containedCount(); ++i) r->effect->containedEffect(i)->changeGain(gain);
}

// Unlike ffbStopEffect, this stops each created effect whatever its playing flag says.
void ForceFeedback::ffbStopAllEffects() {
    if (!available_ || !loaded_) return;
    for (int32_t i = 0; i < count_; ++i) {
        if (effects_[i].effect != nullptr) effects_[i].effect->stop();
        effects_[i].playing = 0;
    }
}

}  // namespace inputdev

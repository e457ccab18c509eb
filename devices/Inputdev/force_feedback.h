// Force feedback behind FFB, registered by the Inputdev module next to INP: the effects of one
// effect project played on the controller the player flies with (plat::ffb over the window's
// controller motors). The flight engine selects the controller bound to a control and loads the
// project its start-up file names; the aircraft starts, stops and scales effects by name.
//
// The module keeps one instance; it reaches the controllers through the input manager. Every
// operation fails quietly (0, -1 or nothing) and logs nothing. Game thread only; no lock.
#pragma once

#include <cstdint>

#include "platform/ffb/force_feedback.h"
#include "support/interfaces/ffb.h"

namespace inputdev {

class InputManager;

// The iteration count effects are started with: repeat until stopped.
constexpr uint32_t kFfbIterations = 0x80000000u;

class ForceFeedback final : public FfbInterface {
public:
    ForceFeedback() = default;
    ~ForceFeedback();
    ForceFeedback(const ForceFeedback&) = delete;
    ForceFeedback& operator=(const ForceFeedback&) = delete;

    // Module start, after the input manager's start and before FFB is registered: looks for a
    // force-feedback device (the available flag).
    void start(InputManager* input, void* instanceHandle, void* windowHandle);
    // Module exit, before the input manager's exit: the effects and the current device go.
    void exit();

    int ffbLoadEffects(const char* file) override;
    void ffbUnloadEffects() override;
    int ffbIsAvailable() override;
    int ffbIsForceFeedbackControl(const ControlDescriptor* control) override;
    int ffbSelectDevice(const ControlDescriptor* control) override;
    int ffbFindEffect(const char* name) override;
    int ffbStartEffect(int index) override;
    void ffbStopEffect(int index) override;
    int ffbIsEffectPlaying(int index) override;
    void ffbSetEffectGain(int index, int percent) override;
    void ffbStopAllEffects() override;

private:
    // One effect of the project, in the project's order.
    struct EffectRecord {
        int32_t playing;
        plat::ffb::CompoundEffect* effect;  // null when the device could not create it
    };

    // Initialises a device on the controller of an axis descriptor; false for any other descriptor.
    bool initializeOn(plat::ffb::Device* device, const ControlDescriptor* control) const;
    // The record of an index when a device is available and a project loaded, else null.
    EffectRecord* playable(int index) const;
    // Reads the whole file through FMG into a module block; null when it is missing or empty.
    static char* readFile(const char* file, int32_t* size);

    int32_t loaded_ = 0;
    int32_t available_ = 0;
    plat::ffb::Project project_;
    plat::ffb::Device* device_ = nullptr;
    EffectRecord* effects_ = nullptr;
    int32_t count_ = 0;
    InputManager* input_ = nullptr;
    void* instance_ = nullptr;
    void* window_ = nullptr;
};

}  // namespace inputdev
